// Small helpers that the study tool windows share.
#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QObject;
class TRzRegIniFile;

// The preferences store of the main window; null without one.
TRzRegIniFile *StudyPrefs();
// A named action of a tool window whose shortcut works anywhere in that window.
QAction *NewStudyAction(QObject *owner, const QString &name, const QString &caption, const QKeySequence &key = {});
