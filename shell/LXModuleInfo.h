// The module information page: titles, origin notice, file location and time, editing notice and author details.
#pragma once

#include "library/LXModules.h"

#include <QString>
#include <QStringList>

class ILXMain;
class QAction;
class QWidget;

// What the information window shows for one module.
struct TLXModuleInfoPage
{
    QString Caption;
    // HTML below the page title.
    QString SubCaption;
    QString Html;
};

// False (page untouched) for no module. File names and system error texts are escaped; author details are the
// module's own HTML.
bool BuildModuleInfo(TLXModuleRef module, TLXModuleInfoPage &page);
// Removes the marked sections ("<!--NAME-->...<!--end-->") of a Bible's author details, keeping "TSK" sections when
// keepTsk and "SL" sections when keepSl.
QString FilterMarkedSections(const QString &text, bool keepTsk, bool keepSl);
// The load-error log in the information window ("Module Load Error Log" with its heading); nothing for an empty log.
void ShowModuleLoadErrorLog(const QStringList &errors);
// The "Installed Modules" page in the information window.
void ShowInstalledModules();
// Shows the module's information in the information window; nothing for no module.
void ShowModuleInfo(TLXModuleRef module);

// "Module Error Log" (shown only while the log has lines) and "Installed Modules", owned by parent.
struct TLXModuleInfoActions
{
    QAction *ActionModuleErrorLog = nullptr;
    QAction *ActionInstalledModules = nullptr;
};
TLXModuleInfoActions CreateModuleInfoActions(QWidget *parent, ILXMain &main);
// Before the menu holding them opens.
void UpdateModuleInfoActions(const TLXModuleInfoActions &actions, ILXMain &main);
