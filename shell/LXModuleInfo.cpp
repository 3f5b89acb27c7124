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

QString Caption(const QString &shortTitle, const QString &title)
{
    return QStringLiteral("[%1] %2").arg(shortTitle, title);
}

QString FileTime(const QDateTime &time)
{
    return QStringLiteral("Module file time: %1 UTC").arg(QLocale().toString(time.toUTC(), QLocale::ShortFormat));
}

QString AuthorPage(const QString &authorDetail)
{
    return authorDetail.isEmpty() ? QStringLiteral("<br>No additional details available.") : authorDetail;
}

QString ReadOnlyNotice(const TLXDictionaryModule &module)
{
    return QStringLiteral("\r\n<p><b>Editing functions are disabled for this user module because the operating system "
                          "has denied write-access to the file.</b>") +
           QStringLiteral("<p>System error message: <tt>") + EscapeHTMLText(module.OpenWritableFailedOSError()) +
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

void BibleInfo(const TLXBibleModule &bible, TLXModuleInfoPage &page)
{
    page.Caption = Caption(bible.ShortTitle(), bible.Title());
    QString sub;
    if (bible.ComputeHeaderHash(LXModuleHashStartOfficial) != bible.StoredHeaderHash())
        sub = ThirdPartyNotice + QStringLiteral("<br>");
    sub += QStringLiteral("<br>Module file location: ") + EscapeHTMLText(bible.FileName());
    const QDateTime time = bible.BuildTime();
    if (time.isValid() && time.toMSecsSinceEpoch() != 0)
        sub += QStringLiteral("<br>") + FileTime(time);
    page.SubCaption = sub;
    page.Html = AuthorPage(bible.AuthorDetail());
    if (!bible.AuthorDetail().isEmpty() && (bible.StrongsAvailable() || bible.SupportsTSKLinking()))
        page.Html = FilterMarkedSections(page.Html, bible.LinkTSK(), bible.ShowStrongs());
}

void BookInfo(const TLXDictionaryModule &module, TLXModuleInfoPage &page)
{
    page.Caption = Caption(module.ShortTitle(), module.Title());
    QString sub;
    if (module.ComputeHeaderHash(LXModuleHashStartOfficial) == module.StoredHeaderHash())
        sub.clear();
    else if (module.ComputeHeaderHash(LXModuleHashStartUserModule) == module.StoredHeaderHash())
        sub = QStringLiteral("This is a user-editable module and was created by a third party. The authors and "
                             "publishers of Lectrix are not responsible for the content of this module.");
    else
        sub = ThirdPartyNotice;
    sub += QStringLiteral("<br>Module file location: ") + EscapeHTMLText(module.FileName());
    if (module.IsUserEditableReadOnlyFile())
        sub += ReadOnlyNotice(module);
    const QDateTime time = module.BuildTime();
    if (time.isValid() && time.toMSecsSinceEpoch() != 0) {
        sub += QStringLiteral("<br><br>") + FileTime(time);
        if (!module.IsReadOnly())
            sub += QStringLiteral("<br>Minimum Lectrix version: %1").arg(module.MinLXVersion());
    }
    page.SubCaption = sub;
    page.Html = AuthorPage(module.AuthorDetail());
}

} // namespace

QString FilterMarkedSections(const QString &text, bool keepTsk, bool keepSl)
{
    static const QRegularExpression marked(QStringLiteral("<!--([^-]+)-->.*?<!--end-->"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype from = 0;
    for (auto it = marked.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        const bool keep = (name == QStringLiteral("TSK") && keepTsk) || (name == QStringLiteral("SL") && keepSl);
        out += text.mid(from, match.capturedStart() - from);
        if (keep)
            out += match.captured();
        from = match.capturedEnd();
    }
    return out + text.mid(from);
}

bool BuildModuleInfo(TLXModuleRef module, TLXModuleInfoPage &page)
{
    if (const TLXBibleModule *bible = module.Bible()) {
        BibleInfo(*bible, page);
        return true;
    }
    if (const TLXDictionaryModule *library = module.Library()) {
        BookInfo(*library, page);
        return true;
    }
    return false;
}

void ShowModuleInfo(TLXModuleRef module)
{
    TLXModuleInfoPage page;
    if (BuildModuleInfo(module, page))
        TFormInfoWindow::Execute(page.Html, page.Caption, page.SubCaption, QString());
}

void ShowModuleLoadErrorLog(const QStringList &errors)
{
    if (errors.isEmpty())
        return;
    TFormInfoWindow::Execute(ModuleLoadErrorLogHtml(errors), ModuleLoadErrorLogCaption(), ModuleLoadErrorLogHeading(),
                             QString());
}

void ShowInstalledModules()
{
    TFormInfoWindow::Execute(InstalledModulesHtml(), QStringLiteral("Installed Modules"), QString(), QString());
}

TLXModuleInfoActions CreateModuleInfoActions(QWidget *parent, ILXMain &main)
{
    TLXModuleInfoActions actions;
    actions.ActionModuleErrorLog = new QAction(QStringLiteral("Module Error Log"), parent);
    actions.ActionModuleErrorLog->setObjectName(QStringLiteral("ActionShowModuleLoadErrorLog"));
    QObject::connect(actions.ActionModuleErrorLog, &QAction::triggered, actions.ActionModuleErrorLog,
                     [&main] { main.ShowModuleLoadErrorLog(); });
    actions.ActionInstalledModules = new QAction(QStringLiteral("Installed Modules"), parent);
    actions.ActionInstalledModules->setObjectName(QStringLiteral("ActionShowInstalledModules"));
    QObject::connect(actions.ActionInstalledModules, &QAction::triggered, actions.ActionInstalledModules,
                     [] { ShowInstalledModules(); });
    UpdateModuleInfoActions(actions, main);
    return actions;
}

void UpdateModuleInfoActions(const TLXModuleInfoActions &actions, ILXMain &main)
{
    actions.ActionModuleErrorLog->setVisible(main.GetHasModuleLoadErrors());
}
