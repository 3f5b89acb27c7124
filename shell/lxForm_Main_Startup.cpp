// The start-up body of the main window: settings, data files, the highlighter, the library, the panels and the layout,
// one splash line per step.
#include "shell/lxForm_Main.h"

#include "audio/BibleAudioPlayer.h"
#include "audio/LXChapterAudioCollection.h"
#include "authoring/editor/lxForm_Editor.h"
#include "contracts/MainFormSettingsHost.h"
#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXStrongs.h"
#include "engine/core/LXModuleLocations.h"
#include "platform/LXProgramFolder.h"
#include "platform/LXRegistryStore.h"
#include "platform/RzRegIniFile.h"
#include "render/text/BibleHighlighter.h"
#include "render/text/LXEntryHTML.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsFiles.h"
#include "settings/LXSettingsHost.h"
#include "settings/LXSettingsRegistry.h"
#include "settings/LXSettingsSaveFailure.h"
#include "shell/LXModuleLoader.h"
#include "shell/LXReadingScheduleActions.h"
#include "shell/lxForm_Splash.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "uikit/LXStyleFixes.h"
#include "uikit/ovUIUtils.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcStartup, "lectrix.layout")

const QString SettingsFolderName = QStringLiteral("Lectrix/");

QString WithSeparator(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

// What the load of the settings file met, followed by the automatic backups (newest first) that can bring the
// settings back.
QString SettingsLoadMessage(const QString &loadError, const QString &backupFolder)
{
    std::vector<TAutoSettingsFileInfo> backups;
    GetAutoSettingsBackupFiles(backupFolder, backups, false);
    if (backups.empty())
        return loadError + QStringLiteral("\n\nThere is no automatic backup of your settings to restore them from.");
    QString message = loadError + QStringLiteral("\n\nYou can restore your settings from one of these automatic "
                                                 "backups with File > \"Save, Load, or Restore Settings...\":");
    const QLocale locale;
    for (const TAutoSettingsFileInfo &backup : backups)
        message += QStringLiteral("\n    %1 (%2)")
                       .arg(locale.toString(backup.SaveTime, QLocale::ShortFormat), backup.Description);
    return message;
}

} // namespace

bool TMain::RunStartup()
{
    try {
        StartupBody();
    } catch (const TStartupRefused &) {
        return false;
    } catch (const Exception &e) {
        Refuse(e.Message());
        return false;
    } catch (const std::exception &e) {
        Refuse(QString::fromLocal8Bit(e.what()));
        return false;
    }
    return true;
}

void TMain::Refuse(const QString &message)
{
    FStartupRefused = true;
    FStartupError = message;
    ShowStartupMessage(message);
}

void TMain::ShowStartupMessage(const QString &message)
{
    // The splash stays on top of everything: it goes before a message must be seen.
    SplashHide();
    ShowUnaskedMessage(message);
}

void TMain::StartupStep(const QString &splashText)
{
    if (!splashText.isEmpty())
        SplashSetStatus(splashText);
    SplashRepaint();
    // Painting only: no user input is taken while the library loads.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMain::StartupBody()
{
    // The load-error log exists first: every later step may write to it.
    FModuleLoader = std::make_unique<TLXModuleLoader>();
    FModuleLoader->OnFileStep = [this](const QString &) { StartupStep(QString()); };
    FStatusAutoHint = true;
    UpdateStatusBarHeight();
    ChooseSettingsFolder();
    SettingsEnvironment.DesktopPixelsPerInch = DesktopPixelsPerInch(QGuiApplication::primaryScreen());
    ReadTouchSettings();
    // The colour mode the user left (or the desktop's, the first time) chooses the profile the defaults come from.
    TLXColorProfile::StartupInit();
    // Over the style the profile chose: scroll bars in the profile's colours, dialogs that follow the palette.
    InstallStyleFixes();
    FStyleFixesInstalled = true;
    ReadAllSettings();
    RegisterEntryEditor();
    VerifyModuleFolders();
    SetToolTipFontsColors();
    StartupStep(QStringLiteral("Initializing"));
    ReadParagraphMap();
    ReadDevotionIndex();
    StartupStep(QStringLiteral("Initializing Strong's Data"));
    OpenStrongsData();
    StartupStep(QStringLiteral("Initializing Highlighter"));
    OpenHighlighter();
    ConnectHighlighterEvents();
    WatchUserModuleBackups();
    StartupStep(QStringLiteral("Initializing Schedule"));
    if (const QString message = FScheduleActions->OpenScheduleFile(); !message.isEmpty())
        ShowStartupMessage(message);
    LoadLibrary();
    if (!FavoriteCmtsDefaultsAssigned) {
        AddMostRecentUserCommentaryToFavoriteWidgets();
        FavoriteCmtsDefaultsAssigned = true;
    }
    StartupStep(QStringLiteral("Initializing Audio Bibles"));
    if (RememberPlaybackSpeed)
        BAP_SetPlaybackSpeed(SavedPlaybackSpeed);
    InitializeAudio(true);
    StartupStep(QStringLiteral("Initializing"));
    SettingsReadBibleMarginLinks();
    SettingsReadVisibleTabs();
    UpdateTopicGuideEnabled();
    InitializePanels();
    RestoreLastVerse();
    RestoreLastModules();
    ShowFavoriteTabsExecute();
    ReadUserLayouts();
    CreateMenus();
    StartupComplete = true;
    InStartup = false;
    SetVersePasteHotkeyEnabled(HookVersePasteHotKey);
    RestoreLayout();
    StartImageViewer();
    aqDockingControlBibles->show();
    FrameOmniSearch1->vcEdit->SetEditText(QString());
    if (!RzPanelOmniSearch->isHidden())
        FrameOmniSearch1->vcEdit->setFocus();
    UpdateScheduleStatus();
    if (LoadDefaultModuleShortcuts) {
        AddDefaultBibleShortcut();
        LoadDefaultModuleShortcuts = false;
    }
    GlobalCustomShortcuts.ValidateAllModules();
    ColorStyleChangeHook = [this]() { SetResourceTabSettings(false); };
    UpdateColorModeActionImage();
    SetAutoHideEnabled(AllowAutoHide && !LayoutLocked);
    SetAqSplitterSizes();
    SetResourceTabSettings(false);
    UpdateMinimumSize();
    WatchMounts();
    FActionUpdateTimer.start();
    FIdleUpdates |= iuCopyAction | iuZoomStatus;
}

void TMain::ChooseSettingsFolder()
{
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    FSaveSettingsPath = dataFolder.isEmpty() ? ProgramFolder() : WithSeparator(dataFolder) + SettingsFolderName;
    QDir().mkpath(FSaveSettingsPath);
    AppPath = ProgramFolder();
    // Entry pages are built off the main thread: the image store's folder is known to them before the first one.
    SetImageStoreFolder(GetImageStoreDir(false));
    FLastLayoutFile = FSaveSettingsPath + QStringLiteral("LastLayout6");
    RzRegIniFilePrefs = std::make_unique<TRzRegIniFile>(QStringLiteral("Software\\Lectrix"));
    RzRegIniFilePrefs->SetPath(FSaveSettingsPath + QStringLiteral("settings"));
    OpenSettingsRegistry(*RzRegIniFilePrefs);
    AudioLinksFileName = FSaveSettingsPath + QStringLiteral("audiolinks");
    RzRegIniFileLayout = std::make_unique<TRzRegIniFile>(QStringLiteral("Software\\Lectrix\\CustomLayout"));
    FSettingsHost = std::make_unique<TMainFormSettingsHost>();
    SettingsHost = FSettingsHost.get();
}

void TMain::ReadAllSettings()
{
    // A settings value that cannot be read, or a backup that cannot be written, leaves the defaults.
    InitSettingsDefaults();
    // A new run: settings that cannot be saved are told once in it.
    ResetSettingsNotSavedTold();
    try {
        ReadSettings(*RzRegIniFilePrefs, TLXSettingsSections{lxssAll});
    } catch (const std::exception &) {
    }
    // A settings file that could not be loaded is reported once; its reset settings are not backed up, so that the
    // backups the user may restore from stay the ones made before.
    const QString loadError =
        TLXRegistryStore::TakeLoadError(TLXRegistryStore::RootFileName(TLXRegistryRoot::CurrentUser));
    if (!loadError.isEmpty()) {
        ShowStartupMessage(SettingsLoadMessage(loadError, AutoSaveSettingsFolder()));
        return;
    }
    BackupSettingsTellingOnce(QStringLiteral("Lectrix Startup"), AutoSaveSettingsFolder(),
                              [this](const QString &message) {
                                  // Told as the same failure is told later in the run: as a warning.
                                  SplashHide();
                                  ShowUnaskedWarning(message);
                              });
    try {
        PruneAutoSettingsBackups(AutoSaveSettingsFolder());
    } catch (const std::exception &) {
    }
}

void TMain::VerifyModuleFolders()
{
    if (!NoForceUserFolder)
        QDir().mkpath(TLXModuleLocations::DefaultUserModulePath());
    const QString highlighterFolder = ModuleLocations->HighlighterFilePath();
    if (!QFileInfo(highlighterFolder).isDir())
        ModuleLog().append(QStringLiteral("The Bible highlighting data file location \"%1\" is not available.")
                               .arg(highlighterFolder));
    for (const QString &folder : *ModuleLocations) {
        StartupStep(QStringLiteral("Verifying ") + folder);
        if (!QFileInfo(folder).isDir())
            ModuleLog().append(QStringLiteral("The module location \"%1\" is not available.").arg(folder));
    }
}

void TMain::ReadParagraphMap()
{
    ParagraphMap.fill(0);
    QFile file(AppPath + QStringLiteral("pmap.dat"));
    if (!file.open(QIODevice::ReadOnly))
        throw EOSError(file.error(), file.fileName());
    const QByteArray bytes = file.read(BibleVerseCount);
    // A short map marks no paragraphs rather than reading past what is there.
    if (bytes.size() < BibleVerseCount) {
        ModuleLog().append(QStringLiteral("The paragraph map \"%1\" holds %2 of %3 bytes; paragraphs are not "
                                          "marked.")
                               .arg(file.fileName())
                               .arg(bytes.size())
                               .arg(BibleVerseCount));
        return;
    }
    std::copy(bytes.cbegin(), bytes.cend(), ParagraphMap.begin());
}

void TMain::ReadDevotionIndex()
{
    FDevotionIndex.clear();
    QFile file(AppPath + QStringLiteral("devotion.dys"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    while (!stream.atEnd())
        FDevotionIndex.append(stream.readLine());
    FDevotionIndex.sort(Qt::CaseInsensitive);
}

void TMain::OpenStrongsData()
{
    const QString fileName = AppPath + QStringLiteral("stgdat.lx8");
    const QString notFound = AppPath + QStringLiteral("stgdat.lx8 not found. Cannot continue loading.");
    if (!QFileInfo::exists(fileName)) {
        Refuse(notFound);
        throw TStartupRefused();
    }
    try {
        GlobalStrongsData = new TLXStrongsDataModule(fileName);
    } catch (const Exception &e) {
        // A file that cannot be read ends the start like a missing one, and says why.
        Refuse(notFound + QStringLiteral("\n\n") + e.Message());
        throw TStartupRefused();
    }
}

void TMain::OpenHighlighter()
{
    auto highlighter = std::make_unique<TBibleHighlighter>(QStringLiteral("Default Highlighter"));
    const QString fileName = ModuleLocations->HighlighterFilePath() + QString::fromLatin1(HighlightingFileName);
    GlobalBibleHighlighter = highlighter.release();
    const QString message = GlobalBibleHighlighter->OpenAtStartup(fileName);
    if (!message.isEmpty())
        ShowStartupMessage(message);
}

void TMain::RestoreLayout()
{
    // A last layout that cannot be read is reported and dropped; the start goes on with the built-in layout.
    if (QFile::exists(FLastLayoutFile)) {
        try {
            LoadDockingLayout(QString());
            return;
        } catch (const Exception &e) {
            qCWarning(lcStartup, "%s", qUtf8Printable(e.Message()));
            ModuleLog().append(QStringLiteral("The saved window layout could not be restored (%1); the built-in "
                                              "layout was applied.")
                                   .arg(e.Message()));
            QFile::remove(FLastLayoutFile);
        }
    }
    try {
        ApplyBuiltInLayout(LastSetLayout);
    } catch (const Exception &e) {
        // The custom layout named last cannot be read either.
        ModuleLog().append(QStringLiteral("The custom layout could not be restored (%1); the built-in layout was "
                                          "applied.")
                               .arg(e.Message()));
        ApplyBuiltInLayout(blBibleLeft);
    }
}
