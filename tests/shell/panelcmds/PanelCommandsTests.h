// The test classes of the panels' commands in the running program that live in files of their own; the main program
// of PanelCommandsTest.cpp runs them after its own.
#pragma once

#include <QObject>

class TPanelToolsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bibleMenuOpensTheTools();
    void verseListMenuOpensTheTools();
    void omniBoxOffersWordTrees();
};
