// Saving and restoring docking layouts: the last layout of a clean exit, named custom layouts with their window
// placement and toolbars, the layout index, and the initial folders of file dialogs.
#include "shell/lxForm_Main.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXModules.h"
#include "platform/Exception.h"
#include "platform/LXAtomicFile.h"
#include "platform/RzRegIniFile.h"
#include "platform/StringLists.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsSaveFailure.h"
#include "shell/LXDockAutoHide.h"
#include "shell/LXLayoutStream.h"
#include "shell/LXResultsPanels.h"
#include "shell/lxDlg_CustomLayoutManager.h"
#include "uikit/lxCtrl_FlowBar.h"
#include "uikit/lxDlg_WarnInfo.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovUIUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QStandardPaths>
#include <QToolBar>
#include <QUuid>

#include <algorithm>
#include <map>

namespace {

// Section of the layout store for the layout of the last exit. It also holds LastSetUserLayout,
// the id of the custom layout set last, so ReadUserLayouts has to leave this section out of the
// custom layouts.
const QString LastLayoutSection = QStringLiteral("LastLayout");
// Appended to a custom layout's id to name the section with its toolbar visibility.
// DeleteCustomLayout must therefore erase two sections for one layout.
const QString ControlBarSuffix = QStringLiteral("ControlBar70");
// The three kind names are written to the store by SaveLayoutPanels and compared literally by
// LoadLayoutPanels. Renaming one makes the entries already stored an unknown kind, which is passed
// over.
const QString KindSearchResults = QStringLiteral("SearchResults");
const QString KindClonePanel = QStringLiteral("ClonePanel");
const QString KindVerseGuide = QStringLiteral("VerseGuide");
const QString VerseGuideCaption = QStringLiteral("Verse Guide");
// The auto-hidden panels of a layout: their docking keys and, paired by position, the side each is hidden to.
const QString AutoHidePanelsKey = QStringLiteral("AutoHidePanels");
// The sides are stored as names, through AutoHideSideName and AutoHideSideFromName, and not as
// enumeration numbers.
const QString AutoHideSidesKey = QStringLiteral("AutoHideSides");
// And, paired the same way, the size each had docked: "width x height", empty when not known.
const QString AutoHideSizesKey = QStringLiteral("AutoHideSizes");
// Default passed to ReadInteger for each edge of the window, so that a missing edge can be told
// from a real coordinate such as 0 or a negative one on a second screen.
constexpr int NoPlacement = 2147483647;
// The ellipsis counts towards this limit: a title of 25 characters becomes its first 19 and the
// ellipsis, while one of exactly 20 stays whole.
constexpr int RestoreCaptionMax = 20;

// The five toolbar panels and their keys.
const std::pair<const char *, const char *> ToolbarKeys[] = {
    {"RzPanelOmniSearch", "osVisible"},     {"RzPanelLayoutToolbar", "tblVisible"},
    {"RzPanelSearchButtons", "tbsVisible"}, {"RzPanelDevotionalToolbar", "tbdVisible"},
    {"RzPanelCopyToolbar", "tbcVisible"},
};

// A docking key in the registry's text form: braces around the hexadecimal groups, 38 characters.
bool IsDockingKey(const QString &key)
{
    // The 38 characters are two braces, 32 hexadecimal digits and four hyphens. QUuid::fromString
    // gives a null id for malformed text, so the last test refuses both bad text and the all-zero
    // id.
    return key.size() == 38 && key.startsWith(u'{') && !QUuid::fromString(key).isNull();
}

// "width x height" of positive numbers; anything else gives an empty size.
QSize DockedSizeFromText(const QString &text)
{
    const QStringList parts = text.split(u'x');
    bool wide = false;
    bool high = false;
    // parts.value() gives an empty string past the end, so text without an "x" fails the number
    // test instead of reading out of range. "320x240" gives 320 by 240; "320x", "0x240" and
    // "320x240x1" all give an empty size.
    const QSize size(parts.value(0).toInt(&wide), parts.value(1).toInt(&high));
    return parts.size() == 2 && wide && high && !size.isEmpty() ? size : QSize();
}

// Makes a fresh key in the form IsDockingKey accepts. The same form serves as the object name of a
// dock and as the section id of a new custom layout.
QString NewDockingKey()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

} // namespace

// --- the layout actions

void TMain::CreateLayoutActions()
{
    // Paired by position with the captions below, so both arrays must be changed together.
    // UpdateRestoreLayoutCaption looks the same action names up again, and a renamed action would
    // no longer lend its caption there.
    const std::pair<const char *, int> layouts[] = {{"ActionSetLayoutClassic", blClassic},
                                                    {"ActionSetLayoutBibleLeft", blBibleLeft},
                                                    {"ActionSetLayoutBibleLeft_RightTabbed", blBibleLeftRightTabbed},
                                                    {"ActionSetLayoutlsBibleResultsCmtyBooks", blBibleResultsCmtyBooks},
                                                    {"ActionSetLayoutAllTabbed", blAllTabbed}};
    const char *const captions[] = {
        "Lectrix Classic", "Bible on Left", "Bible on Left; Results on Right; Books and Commentaries below Results",
        "Bible on Left; Results on Right; Books below Bible; Commentaries below Results", "Single Panel View"};
    for (size_t i = 0; i < std::size(layouts); ++i) {
        // Copied into a local so that the lambda holds the number itself; the array is gone by the
        // time the action is triggered.
        const int index = layouts[i].second;
        QAction *action = NewAction(layouts[i].first, QString::fromLatin1(captions[i]));
        connect(action, &QAction::triggered, this, [this, index]() { ApplyBuiltInLayout(index); });
    }
    QAction *restore =
        NewAction("ActionRestoreLayout", QStringLiteral("Restore Layout"), {QKeySequence(Qt::ALT | Qt::Key_A)}, 35);
    restore->setToolTip(QStringLiteral("Restores most recently set layout"));
    // LastSetLayout is read when the action is triggered, not when it is created, so the action
    // follows each later change of layout.
    connect(restore, &QAction::triggered, this, [this]() { ApplyBuiltInLayout(LastSetLayout); });
    QAction *custom = NewAction("ActionLayoutCustom", QStringLiteral("Enable Layout Customization"));
    custom->setCheckable(true);
    connect(custom, &QAction::triggered, this, &TMain::LayoutCustomExecute);
    QAction *splitters = NewAction("ActionUseBigSplitters", QStringLiteral("Use Touch-Size Splitters"));
    splitters->setCheckable(true);
    // Offered where a finger or pen meets the splitters; the preferences offer it everywhere.
    splitters->setVisible(HasDigitizer());
    // The handler flips the setting itself and does not take the checked state the action passes,
    // then has the splitters resized at once.
    connect(splitters, &QAction::triggered, this, [this]() {
        UseBigSplitters = !UseBigSplitters;
        SetAqSplitterSizes();
    });
    QAction *save = NewAction("ActionSaveLayout", QStringLiteral("Save Current Layout..."));
    connect(save, &QAction::triggered, this, &TMain::ShowSaveLayoutDialog);
    SetAqSplitterSizes();
}

// --- loading

void TMain::LoadDockingLayout(const QString &id)
{
    // An empty id loads the last layout if its file exists, and an id with a section in the store
    // loads that custom layout. Otherwise nothing is read and the panels keep their places; only
    // the titles, the activation and the hiding of empty panels at the end still run.
    FPanelsPlaced = false;
    ShowLayoutShroud();
    // Put back however the load ends: a stream that cannot be read must not leave the layout unlocked.
    struct TOnExit
    {
        // The destructor runs on every way out, including the exceptions thrown below.
        // LayoutLocked is put back first because the auto-hide line after it depends on the
        // restored value.
        TMain &Main;
        bool WasLocked;
        ~TOnExit()
        {
            LayoutLocked = WasLocked;
            Main.FIgnorePanelHideDestroy = false;
            // Auto-hidden panels of the layout stay on their side bars only where auto-hide is allowed now.
            Main.SetAutoHideEnabled(AllowAutoHide && !LayoutLocked);
            Main.UpdateRestoreLayoutCaption();
            Main.ScheduleIdle();
        }
    } onExit{*this, LayoutLocked};
    // The guard above has already copied the old value, so unlocking must stay after its
    // declaration; otherwise the layout would end up unlocked for good.
    LayoutLocked = false;
    // Raised for the whole load because LoadLayoutPanels hides all docks and deletes results
    // docks, which is not the user closing them. The guard lowers it again.
    FIgnorePanelHideDestroy = true;
    // Old auto-hide records are dropped before docks are deleted and renamed. Auto-hide is then
    // switched on even where the user does not allow it, so that RestoreAutoHidden can work; the
    // guard applies the real setting at the end.
    FAutoHide->ForgetAll();
    FAutoHide->SetEnabled(true);
    if (FMaximizedDock) {
        FMaximizedDock = nullptr;
        FstrmDockLayout.clear();
        ApplyDockingStyle();
    }
    // LoadLayoutPanels fills both lists. releaseList holds empty docks made only so that the saved
    // state finds their keys, and dockList holds docks with content that the saved state does not
    // know.
    std::vector<QDockWidget *> releaseList;
    std::vector<QDockWidget *> dockList;
    QString section;
    QByteArray state;
    if (id.isEmpty() && QFile::exists(FLastLayoutFile)) {
        QFile file(FLastLayoutFile);
        // A file that cannot be opened or is larger than MaxLayoutStreamSize is never read into
        // memory; the decoder then gets empty bytes.
        const bool readable = file.open(QIODevice::ReadOnly) && file.size() <= MaxLayoutStreamSize;
        const QByteArray bytes = readable ? file.readAll() : QByteArray();
        file.close();
        if (!DecodeLayoutStream(bytes, state))
            throw ELayoutError(QStringLiteral("The layout file \"%1\" cannot be read.").arg(FLastLayoutFile));
        if (ReadWindowPlacement(*RzRegIniFilePrefs, QStringLiteral("MainForm")))
            ForceFormOnDesktop(this);
        ReadToolbarVisibility(*RzRegIniFilePrefs, QStringLiteral("ControlBar70"));
        // The docks must exist under their saved keys before restoreState, because Qt matches dock
        // widgets to the saved state by object name and can only place those it finds.
        LoadLayoutPanels(LastLayoutSection, releaseList, dockList);
        section = LastLayoutSection;
        // Qt also answers false when the version number differs from the one passed to saveState,
        // so raising LayoutStateVersion turns away states saved earlier.
        const bool restored = aqDockingSite1->restoreState(state, LayoutStateVersion);
        // Removed before the result is tested, so a state that Qt refuses is not tried again at
        // the next start.
        QFile::remove(FLastLayoutFile);
        if (!restored)
            throw ELayoutError(QStringLiteral("The layout file \"%1\" cannot be read.").arg(FLastLayoutFile));
    } else if (!id.isEmpty() && RzRegIniFileLayout->SectionExists(id)) {
        // The stream is checked before anything is rearranged.
        if (!DecodeLayoutStream(RzRegIniFileLayout->ReadBinary(id, QStringLiteral("DockingBin")), state))
            throw ELayoutError(QStringLiteral("The custom layout cannot be read."));
        if (IncludeMainFormInCustomLayout) {
            if (ReadWindowPlacement(*RzRegIniFileLayout, id))
                ForceFormOnDesktop(this);
            ReadToolbarVisibility(*RzRegIniFileLayout, id + ControlBarSuffix);
        }
        LoadLayoutPanels(id, releaseList, dockList);
        section = id;
        // Recorded before the restore, so the layout counts as the last set one even when the
        // state is refused. The caption update in the exit guard reads this id and the index set
        // on the next line.
        RzRegIniFileLayout->WriteString(LastLayoutSection, QStringLiteral("LastSetUserLayout"), id);
        SetLayoutIndex(blCustom);
        const bool restored = aqDockingSite1->restoreState(state, LayoutStateVersion);
        // The stored placement is applied a second time after the panels are in place, so the
        // window rectangle of the layout has the last word.
        if (IncludeMainFormInCustomLayout && ReadWindowPlacement(*RzRegIniFileLayout, id))
            ForceFormOnDesktop(this);
        if (!restored)
            throw ELayoutError(QStringLiteral("The custom layout cannot be read."));
    }
    // Released at once: the stream has placed what it knows, and nothing of theirs is running now.
    for (auto it = releaseList.rbegin(); it != releaseList.rend(); ++it) {
        // Taken out of FResultsPanels before the delete, so that the list does not keep a dangling
        // pointer.
        std::erase(FResultsPanels, *it);
        aqDockingSite1->removeDockWidget(*it);
        delete *it;
    }
    for (QDockWidget *dock : dockList)
        DockInResultsContainer(dock);
    // Comes after restoreState and the docking of leftover panels, since it looks the docks up by
    // the object names they have now. section is still empty when no layout was read, and then no
    // panel is hidden.
    if (!section.isEmpty())
        RestoreAutoHidden(section);
    const std::vector<QDockWidget *> results = ResultsPanels();
    if (FResults->MainResultsPanelFree())
        aqDockingControlResults->setWindowTitle(QStringLiteral("Search Results"));
    // Docks made during the load start with the general title "Results", so each takes its title
    // from the tree or list it now holds. An empty caption leaves the title as it is.
    for (QDockWidget *dock : results) {
        if (auto *tree = dock->findChild<TFrameSearchResultsTree *>(); tree && !tree->PanelCaption().isEmpty())
            dock->setWindowTitle(tree->PanelCaption());
        if (auto *list = dock->findChild<TFrameVerseListView *>(); list && !list->PanelCaption().isEmpty())
            dock->setWindowTitle(list->PanelCaption());
    }
    for (QDockWidget *dock : results)
        if (dock->findChild<TFrameVerseListView *>() || dock->findChild<TFrameSearchResultsTree *>())
            FResults->ActivatePanel(dock);
    // The saved state may show a books or commentaries panel that was filled when it was saved. If
    // it has nothing to show now, it is hidden again rather than left as an empty pane.
    if (HasNothingToShow(aqDockingControlBooks, BookModules.empty()) && aqDockingControlBooks->isVisible())
        HideDictionary();
    if (HasNothingToShow(aqDockingControlCommentaries, CommentaryModules.empty()) &&
        aqDockingControlCommentaries->isVisible())
        HideCommentary();
}

// Makes an empty results dock under the given key. The key becomes its object name, which is what
// saveState, restoreState and RestoreAutoHidden know it by, so it must be unique among the docks.
// The dock deletes itself when closed.
QDockWidget *TMain::NewResultsDock(const QString &key)
{
    auto *dock = new QDockWidget(QStringLiteral("Results"), aqDockingSite1);
    dock->setObjectName(key);
    dock->setAttribute(Qt::WA_DeleteOnClose);
    PlaceResultsDockingControl(dock, true);
    return dock;
}

// Puts a left-over guide into a new dock or, when spareGuide is null, has a new guide panel built
// and loaded with LastBibleVerse. Returns null only when no results tree could be made.
QDockWidget *TMain::NewVerseGuideDock(const QString &key, QWidget *spareGuide)
{
    if (spareGuide) {
        QDockWidget *dock = NewResultsDock(key);
        dock->setWindowTitle(VerseGuideCaption);
        FResults->PutFrame(spareGuide, dock);
        return dock;
    }
    // No guide left over: a new one of the current verse.
    auto *tree =
        dynamic_cast<TFrameSearchResultsTree *>(FResults->NewResultsTreePanel(VerseGuideCaption, true, true, false));
    if (!tree)
        return nullptr;
    QDockWidget *dock = DockingControlOf(tree);
    // The panel was created without knowing the key, so it gets its name here, still before
    // restoreState looks for it.
    dock->setObjectName(key);
    const QString description =
        QStringLiteral("Verse Guide: ") +
        (ReferenceBible ? ReferenceBible->ReadableVerseRef(LastBibleVerse, true, DefaultOmitSingleBookChapterNumber)
                        : QString());
    tree->LoadVerseGuide(LastBibleVerse, LastBibleVerse, description, VGPSortByBook);
    return dock;
}

// Rebuilds the set of results docks so that it matches the keys of the section, reusing the frames
// already open. It runs in steps: read the entries, take the frames out, delete the old docks,
// fill the docks named in the layout, and then give the remaining frames docks of their own. It
// must run before restoreState.
void TMain::LoadLayoutPanels(const QString &section, std::vector<QDockWidget *> &releaseList,
                             std::vector<QDockWidget *> &dockList)
{
    for (QDockWidget *dock : AllDocks())
        dock->hide();
    // Keys and kinds are paired by position; a list longer than the other, a key that is no docking key and an
    // unknown kind are passed over.
    const QStringList keys =
        SplitCommaText(RzRegIniFileLayout->ReadString(section, QStringLiteral("Panels"), QString()));
    const QStringList kinds =
        SplitCommaText(RzRegIniFileLayout->ReadString(section, QStringLiteral("PanelContents"), QString()));
    std::vector<std::pair<QString, QString>> entries;
    for (int i = 0; i < std::min(keys.size(), kinds.size()); ++i)
        if (IsDockingKey(keys[i]) &&
            (kinds[i] == KindSearchResults || kinds[i] == KindClonePanel || kinds[i] == KindVerseGuide))
            entries.emplace_back(keys[i], kinds[i]);

    // From here on these vectors are the only holders of the frames taken out. The two loops over
    // the spares further down put every frame not yet used into a dock, so no open result is lost
    // by changing the layout.
    std::vector<QWidget *> spareResults;
    std::vector<QWidget *> spareGuides;
    for (QDockWidget *dock : ResultsPanels())
        if (QWidget *frame = FResults->TakeFrame(dock)) {
            auto *tree = qobject_cast<TFrameSearchResultsTree *>(frame);
            (tree && TLXResultsPanels::IsVerseGuideTree(tree) ? spareGuides : spareResults).push_back(frame);
        }
    // The old docks go only after their frames were taken out, since deleting a dock deletes the
    // widgets inside it. The main results dock is kept, as other code holds it as a member.
    const std::vector<QDockWidget *> panels = ResultsPanels();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (*it != aqDockingControlResults) {
            std::erase(FResultsPanels, *it);
            aqDockingSite1->removeDockWidget(*it);
            delete *it;
        }
    FResults->ForgetActivePanels();
    const auto takeFrom = [](std::vector<QWidget *> &spares) -> QWidget * {
        if (spares.empty())
            return nullptr;
        QWidget *frame = spares.front();
        // Taken from the front, so the frames are handed out in the order in which their docks
        // stood.
        spares.erase(spares.begin());
        return frame;
    };
    const auto takeSpare = [&]() { return takeFrom(spareResults); };

    const auto mainEntry = std::find_if(entries.begin(), entries.end(), [this](const auto &entry) {
        return entry.first == aqDockingControlResults->objectName();
    });
    // The main dock is served first wherever it stands in the list, so it gets the first spare
    // frame. Without a spare result it stays empty, while a verse guide is built anew if none is
    // left over.
    if (mainEntry != entries.end()) {
        if (mainEntry->second == KindSearchResults) {
            if (QWidget *frame = takeSpare())
                FResults->PutFrame(frame, aqDockingControlResults);
        } else if (mainEntry->second == KindVerseGuide) {
            if (QWidget *frame = takeFrom(spareGuides))
                FResults->PutFrame(frame, aqDockingControlResults);
            else if (auto *tree = dynamic_cast<TFrameSearchResultsTree *>(
                         FResults->NewResultsTreePanel(VerseGuideCaption, true, true, true)))
                tree->LoadVerseGuide(LastBibleVerse, LastBibleVerse, VerseGuideCaption, VGPSortByBook);
        }
        // Erased even when nothing was put in, or the loop below would create a second dock with
        // the object name of the main one.
        entries.erase(mainEntry);
    }
    std::vector<QDockWidget *> keyedClones;
    for (const auto &[key, kind] : entries) {
        if (kind == KindClonePanel) {
            // Existing clone panels are given the saved keys in order, each at most once; the null
            // test passes over clones that were destroyed meanwhile. With saved keys A and B and
            // one live clone, the clone becomes A and B gets an empty dock that is released after
            // the restore.
            const auto clone = std::find_if(FClonePanels.begin(), FClonePanels.end(), [&](const auto &each) {
                return each && std::find(keyedClones.begin(), keyedClones.end(), each) == keyedClones.end();
            });
            if (clone != FClonePanels.end()) {
                (*clone)->setObjectName(key);
                keyedClones.push_back(*clone);
            } else {
                releaseList.push_back(NewResultsDock(key));
            }
            continue;
        }
        if (kind == KindVerseGuide) {
            NewVerseGuideDock(key, takeFrom(spareGuides));
            continue;
        }
        QDockWidget *dock = NewResultsDock(key);
        if (QWidget *frame = takeSpare())
            FResults->PutFrame(frame, dock);
        else
            releaseList.push_back(dock);
    }
    // More guides are open than the layout has places for. Each gets a dock with a new key, which
    // the saved state cannot know, so it waits hidden in dockList until LoadDockingLayout docks it
    // among the results.
    for (QWidget *frame : spareGuides) {
        QDockWidget *dock = NewResultsDock(NewDockingKey());
        dock->setWindowTitle(VerseGuideCaption);
        FResults->PutFrame(frame, dock);
        dock->hide();
        dockList.push_back(dock);
    }
    for (QWidget *frame : spareResults) {
        // The first left-over frame fills the main dock if that is still free, and the others get
        // new docks. With three open results and a layout that names one other dock only, the
        // first goes there, the second to the free main dock and the third to a new one.
        QDockWidget *dock =
            FResults->MainResultsPanelFree() ? aqDockingControlResults : NewResultsDock(NewDockingKey());
        FResults->PutFrame(frame, dock);
        if (dock != aqDockingControlResults) {
            dock->hide();
            dockList.push_back(dock);
        }
    }
    // Clones that received no saved key keep their old object name and are docked with the other
    // leftovers.
    for (const QPointer<QDockWidget> &clone : FClonePanels)
        if (clone && std::find(keyedClones.begin(), keyedClones.end(), clone) == keyedClones.end())
            dockList.push_back(clone);
}

// --- saving

void TMain::WriteLastLayoutFile(const QByteArray &stream)
{
    // The settings folder may have gone since the start, or never have been made (a read-only home): then the layout
    // is lost with the settings, and the user hears it once, as of the settings.
    QString failure;
    // mkpath also succeeds when the folder exists already, so only a folder that cannot be made
    // ends here. In either case of failure the reason is collected in one string and reported once
    // below, and no exception of type Exception leaves the method.
    if (!QDir().mkpath(QFileInfo(FLastLayoutFile).absolutePath())) {
        failure = QStringLiteral("cannot create the folder");
    } else {
        try {
            TLXAtomicFile::WriteFile(FLastLayoutFile, stream);
        } catch (const Exception &e) {
            failure = FailureReason(e);
        }
    }
    if (!failure.isEmpty())
        TellSettingsNotSaved(QStringLiteral("The window layout could not be saved to \"%1\" (%2).")
                                 .arg(QDir::toNativeSeparators(FLastLayoutFile), failure),
                             QFileInfo(FLastLayoutFile).absolutePath());
}

// Saves the present arrangement, as the last layout for an empty id and otherwise as the custom
// layout with that id. The title of a custom layout is not written here; ShowSaveLayoutDialog adds
// it afterwards.
void TMain::SaveDockingLayout(const QString &id)
{
    const QByteArray stream = EncodeLayoutStream(aqDockingSite1->saveState(LayoutStateVersion));
    // The last layout is spread over three places: the docking state in its own file, the panel
    // lists in the layout store, and toolbars and window placement in the preferences.
    // LoadDockingLayout reads them back from the same places. A custom layout stays wholly in the
    // layout store.
    if (id.isEmpty()) {
        WriteLastLayoutFile(stream);
        SaveLayoutPanels(*RzRegIniFileLayout, LastLayoutSection);
        SaveAutoHidden(*RzRegIniFileLayout, LastLayoutSection);
        WriteToolbarVisibility(*RzRegIniFilePrefs, QStringLiteral("ControlBar70"));
        WriteWindowPlacement(*RzRegIniFilePrefs, QStringLiteral("MainForm"));
        return;
    }
    RzRegIniFileLayout->WriteBinary(id, QStringLiteral("DockingBin"), stream);
    SaveLayoutPanels(*RzRegIniFileLayout, id);
    SaveAutoHidden(*RzRegIniFileLayout, id);
    WriteToolbarVisibility(*RzRegIniFileLayout, id + ControlBarSuffix);
    WriteWindowPlacement(*RzRegIniFileLayout, id);
}

// Writes the keys and kinds that LoadLayoutPanels reads. Both lists are appended to together, so
// position i in one belongs to position i in the other. A results dock with neither tree nor verse
// list in it is left out.
void TMain::SaveLayoutPanels(TRzRegIniFile &store, const QString &section)
{
    QStringList keys;
    QStringList kinds;
    for (QDockWidget *dock : ResultsPanels()) {
        auto *tree = dock->findChild<TFrameSearchResultsTree *>();
        if (tree && TLXResultsPanels::IsVerseGuideTree(tree)) {
            keys.append(dock->objectName());
            kinds.append(KindVerseGuide);
        } else if (tree || dock->findChild<TFrameVerseListView *>()) {
            keys.append(dock->objectName());
            kinds.append(KindSearchResults);
        }
    }
    for (const QPointer<QDockWidget> &clone : FClonePanels)
        if (clone) {
            keys.append(clone->objectName());
            kinds.append(KindClonePanel);
        }
    store.WriteString(section, QStringLiteral("Panels"), JoinCommaText(keys));
    store.WriteString(section, QStringLiteral("PanelContents"), JoinCommaText(kinds));
}

// Writes three lists paired by position. A docked size of 320 by 240 becomes "320x240"; an unknown
// size is still appended as empty text, because skipping it would shift the sizes of all later
// panels.
void TMain::SaveAutoHidden(TRzRegIniFile &store, const QString &section)
{
    QStringList keys;
    QStringList sides;
    QStringList sizes;
    for (QDockWidget *dock : FAutoHide->Panels()) {
        keys.append(dock->objectName());
        sides.append(AutoHideSideName(FAutoHide->SideOf(dock)));
        const QSize docked = FAutoHide->DockedSize(dock);
        sizes.append(docked.isEmpty() ? QString() : QStringLiteral("%1x%2").arg(docked.width()).arg(docked.height()));
    }
    store.WriteString(section, AutoHidePanelsKey, JoinCommaText(keys));
    store.WriteString(section, AutoHideSidesKey, JoinCommaText(sides));
    store.WriteString(section, AutoHideSizesKey, JoinCommaText(sizes));
}

// Hides the listed panels to their sides again. Keys without a side and keys without a dock in the
// docking site are passed over, while a missing or unreadable size only becomes an empty one, so
// lists stored without sizes still work.
void TMain::RestoreAutoHidden(const QString &section)
{
    const QStringList keys = SplitCommaText(RzRegIniFileLayout->ReadString(section, AutoHidePanelsKey, QString()));
    const QStringList sides = SplitCommaText(RzRegIniFileLayout->ReadString(section, AutoHideSidesKey, QString()));
    const QStringList sizes = SplitCommaText(RzRegIniFileLayout->ReadString(section, AutoHideSizesKey, QString()));
    for (int i = 0; i < std::min(keys.size(), sides.size()); ++i)
        if (auto *dock = aqDockingSite1->findChild<QDockWidget *>(keys[i], Qt::FindDirectChildrenOnly))
            FAutoHide->AutoHide(dock, AutoHideSideFromName(sides[i]), DockedSizeFromText(sizes.value(i)));
}

// --- toolbars and window placement

void TMain::ReadToolbarVisibility(TRzRegIniFile &store, const QString &section)
{
    // Without the section the toolbars stay as they are. Within it, a missing key counts as
    // visible.
    if (!store.SectionExists(section))
        return;
    for (const auto &[panel, key] : ToolbarKeys)
        SetToolbarVisible(ToolbarPanel(QString::fromLatin1(panel)),
                          store.ReadBool(section, QString::fromLatin1(key), true));
    lxFlowBar1->AutoSizeLow();
}

// Stores the lxUserVisible property and not isVisible(), which in Qt is also false for a widget
// whose window is hidden. A toolbar panel that does not exist is written as not visible.
void TMain::WriteToolbarVisibility(TRzRegIniFile &store, const QString &section)
{
    for (const auto &[panel, key] : ToolbarKeys) {
        const QWidget *widget = ToolbarPanel(QString::fromLatin1(panel));
        store.WriteBool(section, QString::fromLatin1(key), widget && widget->property("lxUserVisible").toBool());
    }
}

void TMain::WriteWindowPlacement(TRzRegIniFile &store, const QString &section)
{
    // While the window is minimized the stored Maximized value is left alone, so the state from an
    // earlier save stays in force.
    if (!isMinimized())
        store.WriteBool(section, QStringLiteral("Maximized"), isMaximized());
    // The normal rectangle, right and bottom exclusive.
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    store.WriteInteger(section, QStringLiteral("Left"), normal.left());
    store.WriteInteger(section, QStringLiteral("Top"), normal.top());
    // QRect::right() is left + width - 1. A window at 100 with a width of 800 has right() 899 and
    // is stored as 900; ReadWindowPlacement takes the 1 off again.
    store.WriteInteger(section, QStringLiteral("Right"), normal.right() + 1);
    store.WriteInteger(section, QStringLiteral("Bottom"), normal.bottom() + 1);
}

// Applies a stored placement and tells whether there was a usable one. All values are checked
// before the window is touched, so false means that it did not move. After true the callers still
// run ForceFormOnDesktop, since the screens may have changed.
bool TMain::ReadWindowPlacement(TRzRegIniFile &store, const QString &section)
{
    if (!store.ValueExists(section, QStringLiteral("Maximized")))
        return false;
    const int left = store.ReadInteger(section, QStringLiteral("Left"), NoPlacement);
    const int top = store.ReadInteger(section, QStringLiteral("Top"), NoPlacement);
    const int right = store.ReadInteger(section, QStringLiteral("Right"), NoPlacement);
    const int bottom = store.ReadInteger(section, QStringLiteral("Bottom"), NoPlacement);
    if (left == NoPlacement || top == NoPlacement || right == NoPlacement || bottom == NoPlacement || right <= left ||
        bottom <= top)
        return false;
    const bool maximized = store.ReadBool(section, QStringLiteral("Maximized"), false);
    // The window is made normal first, so that the rectangle becomes its normal geometry.
    // Maximizing comes last; the user then returns to the stored rectangle when leaving the
    // maximized state.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    setGeometry(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    return true;
}

// --- custom layouts

void TMain::ReadUserLayouts()
{
    FUserLayouts.clear();
    const QStringList sections = RzRegIniFileLayout->ReadSections();
    // Only a section with a docking state is a custom layout. This test also drops the toolbar
    // sections, whose names are a layout id with ControlBarSuffix.
    for (const QString &section : sections)
        if (section != LastLayoutSection && RzRegIniFileLayout->ValueExists(section, QStringLiteral("DockingBin")))
            FUserLayouts.push_back({section, RzRegIniFileLayout->ReadString(section, QStringLiteral("Title"),
                                                                            QStringLiteral("Untitled"))});
    // Sorted by title regardless of case; equal titles keep the order of the store. The indexes
    // used by the save dialog and by DeleteCustomLayout are positions in this sorted list.
    std::stable_sort(FUserLayouts.begin(), FUserLayouts.end(), [](const TUserLayoutRec &a, const TUserLayoutRec &b) {
        return QString::compare(a.Title, b.Title, Qt::CaseInsensitive) < 0;
    });
}

void TMain::SetLayoutIndex(int index)
{
    LastSetLayout = index;
}

int TMain::AppliedLayout() const
{
    return LastSetLayout;
}

// Puts the name of the last set layout into the caption of the restore action. A custom layout
// gives its stored title and a built-in one the text of its action, so no second list of captions
// is needed.
void TMain::UpdateRestoreLayoutCaption()
{
    QAction *restore = Action(QStringLiteral("ActionRestoreLayout"));
    if (!restore)
        return;
    QString name;
    const std::map<int, const char *> actions{{blClassic, "ActionSetLayoutClassic"},
                                              {blBibleLeft, "ActionSetLayoutBibleLeft"},
                                              {blBibleLeftRightTabbed, "ActionSetLayoutBibleLeft_RightTabbed"},
                                              {blBibleResultsCmtyBooks, "ActionSetLayoutlsBibleResultsCmtyBooks"},
                                              {blAllTabbed, "ActionSetLayoutAllTabbed"}};
    if (LastSetLayout == blCustom) {
        const QString id =
            RzRegIniFileLayout->ReadString(LastLayoutSection, QStringLiteral("LastSetUserLayout"), QString());
        if (!id.isEmpty())
            name = RzRegIniFileLayout->ReadString(id, QStringLiteral("Title"), QStringLiteral("Untitled"));
    } else if (const auto it = actions.find(LastSetLayout); it != actions.end()) {
        if (QAction *layout = Action(QString::fromLatin1(it->second)))
            name = layout->text();
    }
    // Shortened before the ampersands are doubled. The other way round, doubled characters would
    // count towards the limit and a pair could be cut in half, leaving a single "&" that Qt takes
    // for a mnemonic.
    if (name.size() > RestoreCaptionMax)
        name = name.left(RestoreCaptionMax - 1) + QChar(0x2026);
    restore->setText(QStringLiteral("Restore Layout (%1)").arg(name.replace(u'&', QStringLiteral("&&"))));
}

void TMain::ShowSaveLayoutDialog()
{
    // Done before anything is saved, so that the layout stored is the full arrangement and not the
    // one with a single panel maximized.
    RestoreMaximizedPanel();
    TFormCustomLayoutManager dialog(this);
    QStringList titles;
    for (const TUserLayoutRec &layout : FUserLayouts)
        titles.append(layout.Title);
    dialog.SetTitles(titles);
    if (LastSetLayout == blCustom) {
        const QString id =
            RzRegIniFileLayout->ReadString(LastLayoutSection, QStringLiteral("LastSetUserLayout"), QString());
        if (!id.isEmpty())
            dialog.SelectTitle(RzRegIniFileLayout->ReadString(id, QStringLiteral("Title"), QStringLiteral("Untitled")));
    }
    if (dialog.ShowModal() != mrOk)
        return;
    const int selected = dialog.SelectedIndex();
    // The titles were passed in the order of FUserLayouts, so the selected index leads straight to
    // the record. Choosing an existing layout reuses its id and overwrites it; a selection outside
    // the list gives a new id.
    const QString id = selected >= 0 && selected < static_cast<int>(FUserLayouts.size())
                           ? FUserLayouts[static_cast<size_t>(selected)].ID
                           : NewDockingKey();
    SaveDockingLayout(id);
    RzRegIniFileLayout->WriteString(id, QStringLiteral("Title"), dialog.Title());
    SetLayoutIndex(blCustom);
    RzRegIniFileLayout->WriteString(LastLayoutSection, QStringLiteral("LastSetUserLayout"), id);
    // Comes last because it reads the layouts from the store again, and the new title and index
    // must be there by then for the list and the menus.
    LayoutDataReloaded();
}

void TMain::DeleteCustomLayout(int index)
{
    if (index < 0 || index >= static_cast<int>(FUserLayouts.size()))
        return;
    // A copy and not a reference, because ReadUserLayouts clears the vector and the record is
    // needed across the message box.
    const TUserLayoutRec layout = FUserLayouts[static_cast<size_t>(index)];
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Question;
    request.Caption = ApplicationTitle();
    request.Text = QStringLiteral("Are you sure you wish to delete custom layout \"%1\"?").arg(layout.Title);
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    if (ovMessageBox(this, request) != QMessageBox::Yes)
        return;
    // If the deleted layout was the last set one, its id is removed from the store and the index
    // falls back to blBibleLeft. Otherwise Restore Layout would point to a section that no longer
    // exists.
    if (RzRegIniFileLayout->ReadString(LastLayoutSection, QStringLiteral("LastSetUserLayout"), QString()) ==
        layout.ID) {
        RzRegIniFileLayout->DeleteKey(LastLayoutSection, QStringLiteral("LastSetUserLayout"));
        if (LastSetLayout == blCustom)
            SetLayoutIndex(blBibleLeft);
    }
    RzRegIniFileLayout->EraseSection(layout.ID);
    RzRegIniFileLayout->EraseSection(layout.ID + ControlBarSuffix);
    ReadUserLayouts();
    UpdateMenus();
}

// Brings the list and the menus in line with the store. When no custom layout is left but the
// index still says custom, it falls back to blBibleLeft.
void TMain::LayoutDataReloaded()
{
    ReadUserLayouts();
    if (LastSetLayout == blCustom && FUserLayouts.empty())
        SetLayoutIndex(blBibleLeft);
    UpdateMenus();
}

// Toggles the layout lock. The explanation appears only when the layout is about to be unlocked
// and the user has not switched it off.
void TMain::LayoutCustomExecute()
{
    if (LayoutLocked && WarnLayoutCustom) {
        TFormWarnInfo box(this);
        box.setWindowTitle(QStringLiteral("Layout customization"));
        box.SetHelpContext(1650);
        box.CheckBoxNoShowAgain->setChecked(false);
        box.SetHTMLText(QStringLiteral(
            "Layout customization is an advanced feature that allows you to undock or move the Bible, Books, "
            "Commentaries, and Search panels by clicking and dragging their <i>caption bars</i>. Click Help for "
            "detailed instructions.<br><br>At any time, you can use the <b>Restore Layout</b> function on the View "
            "menu or toolbar to reset the locations of the panels."));
        const int answer = box.ShowModal();
        // Stored before the answer is looked at, so ticking the box counts even if the user then
        // cancels. Cancelling leaves the layout locked.
        WarnLayoutCustom = !box.CheckBoxNoShowAgain->isChecked();
        if (answer == mrCancel)
            return;
    }
    LayoutLocked = !LayoutLocked;
    UpdateLayoutLocked();
    UpdateMinimumSize();
}

// --- initial folders of file dialogs

namespace {

// Builds the settings key from class name, owner name and dialog name. A QFileDialog named
// OpenNotes with an owner named Main gives "QFileDialog_Main_OpenNotes", without an owner
// "QFileDialog_OpenNotes". Renaming the dialog or its owner loses the remembered folder.
QString DialogSettingsName(const QFileDialog *dialog)
{
    QString name = QString::fromLatin1(dialog->metaObject()->className()) + u'_';
    if (const QObject *owner = dialog->parent())
        name += owner->objectName() + u'_';
    return name + dialog->objectName();
}

} // namespace

bool TMain::LoadOpenDialogInitialDir(QFileDialog *openDialog)
{
    return LoadOpenDialogInitialDir(openDialog, DialogSettingsName(openDialog));
}

// Starts the dialog in the remembered folder, or in the user's documents folder when none is
// stored or it no longer exists. The result is true only for the remembered folder. A null dialog
// is allowed and just asks whether there is one.
bool TMain::LoadOpenDialogInitialDir(QFileDialog *openDialog, const QString &settingsName)
{
    const QString stored = RzRegIniFilePrefs->ReadString(QStringLiteral("InitialDirs"), settingsName, QString());
    const bool usable = !stored.isEmpty() && QFileInfo(stored).isDir();
    const QString folder = usable ? stored : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (openDialog)
        openDialog->setDirectory(folder);
    return usable;
}

// Remembers the folder of the first selected file, under the same key that
// LoadOpenDialogInitialDir builds from the dialog. With no selection the stored folder stays.
void TMain::SaveOpenDialogInitialDirFromFilename(QFileDialog *openDialog)
{
    const QStringList chosen = openDialog->selectedFiles();
    if (!chosen.isEmpty())
        SaveOpenDialogInitialDirFromFilename(chosen.front(), DialogSettingsName(openDialog));
}

void TMain::SaveOpenDialogInitialDirFromFilename(const QString &fileName, const QString &settingsName)
{
    QString folder = QFileInfo(fileName).absolutePath();
    // absolutePath() leaves out the closing slash except for a root folder, so "/home/texts/a.txt"
    // is stored as "/home/texts/" while "/" is not doubled.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    RzRegIniFilePrefs->WriteString(QStringLiteral("InitialDirs"), settingsName, folder);
}
