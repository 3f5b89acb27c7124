// Module information pages.
#include "shell/LXModuleInfo.h"

#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5BibleFormat.h"
#include "library/LXDictionaryModule.h"
#include "render/text/LXHtmlText.h"
#include "shell/LXModuleLoader.h"
#include "shell/lxDlg_InfoBrowserWindow.h"

#include <QAction>
#include <QLocale>
#include <QRegularExpression>

namespace {

const QString ThirdPartyNotice = QStringLiteral("This module was created by a third party. The authors and publishers "
                                                "of Lectrix are not responsible for the content of this module.");

QString Caption(const QString &ShortTitle, const QString &Title)
{
    return QStringLiteral("[%1] %2").arg(ShortTitle, Title);
}

QString FileTime(const QDateTime &Time)
{
    return QStringLiteral("Module file time: %1 UTC").arg(QLocale().toString(Time.toUTC(), QLocale::ShortFormat));
}

QString AuthorPage(const QString &AuthorDetail)
{
    return AuthorDetail.isEmpty() ? QStringLiteral("<br>No additional details available.") : AuthorDetail;
}

QString ReadOnlyNotice(const TLXDictionaryModule &Module)
{
    return QStringLiteral("\r\n<p><b>Editing functions are disabled for this user module because the operating system "
                          "has denied write-access to the file.</b>") +
           QStringLiteral("<p>System error message: <tt>") + EscapeHTMLText(Module.OpenWritableFailedOSError()) +
           QStringLiteral("</tt></p>") + QStringLiteral("<p>Possible causes:</p>") +
           QStringLiteral("<ul><li>The file may lack write permission. This may occur if you have copied the module "
                          "file from a CD-ROM or other read-only medium. In your file manager, change the file's "
                          "permissions so that you may write to it.</li>") +
           QStringLiteral("<li>Another process may have been reading or otherwise locked the file when Lectrix "
                          "started.</li>") +
           QStringLiteral("<li>Your user account may not have permission to modify the file or the file may be in a "
                          "folder in which you do not have write permissions.</li>") +
           QStringLiteral("<li>The user module may be incorrectly placed in the program's folder or another system "
                          "folder. Module files in these locations cannot be modified.</li>") +
           QStringLiteral("</ul>");
}

void BibleInfo(const TLXBibleModule &Bible, TLXModuleInfoPage &Page)
{
    Page.Caption = Caption(Bible.ShortTitle(), Bible.Title());
    QString sub;
    if (Bible.ComputeHeaderHash(LXModuleHashStartOfficial) != Bible.StoredHeaderHash())
        sub = ThirdPartyNotice + QStringLiteral("<br>");
    sub += QStringLiteral("<br>Module file location: ") + EscapeHTMLText(Bible.FileName());
    const QDateTime time = Bible.BuildTime();
    if (time.isValid() && time.toMSecsSinceEpoch() != 0)
        sub += QStringLiteral("<br>") + FileTime(time);
    Page.SubCaption = sub;
    Page.Html = AuthorPage(Bible.AuthorDetail());
    if (!Bible.AuthorDetail().isEmpty() && (Bible.StrongsAvailable() || Bible.SupportsTSKLinking()))
        Page.Html = FilterMarkedSections(Page.Html, Bible.LinkTSK(), Bible.ShowStrongs());
}

void BookInfo(const TLXDictionaryModule &Module, TLXModuleInfoPage &Page)
{
    Page.Caption = Caption(Module.ShortTitle(), Module.Title());
    QString sub;
    if (Module.ComputeHeaderHash(LXModuleHashStartOfficial) == Module.StoredHeaderHash())
        sub.clear();
    else if (Module.ComputeHeaderHash(LXModuleHashStartUserModule) == Module.StoredHeaderHash())
        sub = QStringLiteral("This is a user-editable module and was created by a third party. The authors and "
                             "publishers of Lectrix are not responsible for the content of this module.");
    else
        sub = ThirdPartyNotice;
    sub += QStringLiteral("<br>Module file location: ") + EscapeHTMLText(Module.FileName());
    if (Module.IsUserEditableReadOnlyFile())
        sub += ReadOnlyNotice(Module);
    const QDateTime time = Module.BuildTime();
    if (time.isValid() && time.toMSecsSinceEpoch() != 0) {
        sub += QStringLiteral("<br><br>") + FileTime(time);
        if (!Module.IsReadOnly())
            sub += QStringLiteral("<br>Minimum Lectrix version: %1").arg(Module.MinLXVersion());
    }
    Page.SubCaption = sub;
    Page.Html = AuthorPage(Module.AuthorDetail());
}

} // namespace

QString FilterMarkedSections(const QString &Text, bool KeepTSK, bool KeepSL)
{
    static const QRegularExpression marked(QStringLiteral("<!--([^-]+)-->.*?<!--end-->"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype from = 0;
    for (auto it = marked.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        const bool keep = (name == QStringLiteral("TSK") && KeepTSK) || (name == QStringLiteral("SL") && KeepSL);
        out += Text.mid(from, match.capturedStart() - from);
        if (keep)
            out += match.captured();
        from = match.capturedEnd();
    }
    return out + Text.mid(from);
}

bool BuildModuleInfo(TLXModuleRef Module, TLXModuleInfoPage &Page)
{
    if (const TLXBibleModule *bible = Module.Bible()) {
        BibleInfo(*bible, Page);
        return true;
    }
    if (const TLXDictionaryModule *library = Module.Library()) {
        BookInfo(*library, Page);
        return true;
    }
    return false;
}

void ShowModuleInfo(TLXModuleRef Module)
{
    TLXModuleInfoPage page;
    if (BuildModuleInfo(Module, page))
        TFormInfoWindow::Execute(page.Html, page.Caption, page.SubCaption, QString());
}

void ShowModuleLoadErrorLog(const QStringList &Errors)
{
    if (Errors.isEmpty())
        return;
    TFormInfoWindow::Execute(ModuleLoadErrorLogHtml(Errors), ModuleLoadErrorLogCaption(), ModuleLoadErrorLogHeading(),
                             QString());
}

void ShowInstalledModules()
{
    TFormInfoWindow::Execute(InstalledModulesHtml(), QStringLiteral("Installed Modules"), QString(), QString());
}

TLXModuleInfoActions CreateModuleInfoActions(QWidget *Parent, ILXMain &Main)
{
    TLXModuleInfoActions actions;
    actions.ActionModuleErrorLog = new QAction(QStringLiteral("Module Error Log"), Parent);
    actions.ActionModuleErrorLog->setObjectName(QStringLiteral("ActionModuleErrorLog"));
    QObject::connect(actions.ActionModuleErrorLog, &QAction::triggered, actions.ActionModuleErrorLog,
                     [&Main] { Main.ShowModuleLoadErrorLog(); });
    actions.ActionInstalledModules = new QAction(QStringLiteral("Installed Modules"), Parent);
    actions.ActionInstalledModules->setObjectName(QStringLiteral("ActionInstalledModules"));
    QObject::connect(actions.ActionInstalledModules, &QAction::triggered, actions.ActionInstalledModules,
                     [] { ShowInstalledModules(); });
    UpdateModuleInfoActions(actions, Main);
    return actions;
}

void UpdateModuleInfoActions(const TLXModuleInfoActions &Actions, ILXMain &Main)
{
    Actions.ActionModuleErrorLog->setVisible(Main.GetHasModuleLoadErrors());
}
