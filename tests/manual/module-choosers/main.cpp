// The module choosers over the default library: the module tree, select buttons, the Module Sets editor, "Select a
// Module", "Module in Module Sets" and "Select Library Module". With --screenshot FILE it writes one picture of all of
// them (a drop-down open, a filter typed), light above dark, and ends.
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "panels/lxDlg_ModuleRefSetList.h"
#include "panels/lxDlg_ResourceChooser.h"
#include "panels/lxDlg_SelectModuleFromTree.h"
#include "panels/lxDlg_SelectModulePopup.h"
#include "panels/lxDlg_UserSets.h"
#include "panels/lxFrame_ResourceTreeList.h"
#include "panels/lxIntf_ModuleRefSetList.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXColorProfile.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovCategoryButtonsFork.h"
#include "uikit/ovFormBase.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

// The launcher: a check-list tree filtered by "str", two select buttons and the commands that open the windows.
class TChoosersWindow : public QWidget
{
public:
    TChoosersWindow()
    {
        setWindowTitle(QStringLiteral("Module choosers"));
        auto *layout = new QGridLayout(this);
        Tree = new TFrameResourceTreeList(this);
        Tree->Init(vtModuleType, true, true, true, true, true, false, true, false, false, false);
        // Passing the address of the module list addresses the whole group of Bibles, while the
        // next line checks a single module. Both follow Init, which sets the tree up.
        Tree->SetChecked(&BibleModules, true);
        Tree->SetChecked(GreekLexicon, true);
        Tree->SetFilterText(QStringLiteral("str"));
        layout->addWidget(Tree, 0, 0, 1, 2);
        BibleButton = new TLXModuleSelectButton(this);
        // Limits this button to Bibles before its module is set. The second button gets no such
        // limit and takes modules of other kinds.
        BibleButton->SetModuleSelectionTypes({mstBibles});
        BibleButton->SetModule(ReferenceBible);
        AnyButton = new TLXModuleSelectButton(this);
        AnyButton->SetModule(GreekLexicon);
        layout->addWidget(new QLabel(QStringLiteral("Bible:"), this), 1, 0);
        layout->addWidget(BibleButton, 1, 1);
        layout->addWidget(new QLabel(QStringLiteral("Any module:"), this), 2, 0);
        layout->addWidget(AnyButton, 2, 1);
        auto *commands = new QHBoxLayout();
        // Makes one button for a command. The lambda captures the constructor's locals by
        // reference and is used only in here, but connect keeps its own copy of run, so the click
        // handlers remain valid afterwards.
        auto add = [&](const QString &caption, std::function<void()> run) {
            auto *button = new QPushButton(caption, this);
            connect(button, &QPushButton::clicked, this, run);
            commands->addWidget(button);
        };
        add(QStringLiteral("Module Sets..."), [] { FormUserSetsInstance()->Execute(false); });
        add(QStringLiteral("Select a Module..."), [this] {
            // Receives the choice and is then dropped: the demo shows the window and does nothing
            // with the answer.
            TLXModuleRef selected;
            SelectModuleFromTreeAt(BibleButton, false, QStringLiteral("Select Compare Version"),
                                   QStringLiteral("Select a Bible Module to use as the Compare Version."),
                                   QStringLiteral("Disable"), true, false, false, false, true, ReferenceBible,
                                   selected);
        });
        add(QStringLiteral("StrGrk in Module Sets..."), [] { ShowModuleRefSetList(GreekLexicon, true); });
        add(QStringLiteral("Select Library Module..."), [] { TFormResourceChooser::Execute(rkAll); });
        auto *dark = new QCheckBox(QStringLiteral("Dark"), this);
        connect(dark, &QCheckBox::toggled, this, [](bool on) {
            // The style is a global of the whole application, so the switch recolours more than
            // this window. It has to be set before ApplyColorStyle, which takes no argument.
            CurrentColorStyle = on ? cpsDark : cpsLight;
            TLXColorProfile::ApplyColorStyle();
        });
        commands->addWidget(dark);
        layout->addLayout(commands, 3, 0, 1, 2);
        resize(560, 420);
    }

    // The three are children of this widget, which deletes them. They are public because ThemeRow
    // opens the windows from the buttons.
    TFrameResourceTreeList *Tree;
    TLXModuleSelectButton *BibleButton;
    TLXModuleSelectButton *AnyButton;
};

// Lets layouts, queued scrolls and paints run.
void Settle()
{
    // processEvents returns as soon as nothing is pending, so one call could end before later
    // timers and repaints are due. The loop repeats it for 300 ms, with at most about 50 ms
    // allowed for each call.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The visible top-level window of that class.
template <class TWindow> TWindow *Shown()
{
    // Returns the first match or null. Some choosers are kept after closing, and the isVisible
    // test passes over such hidden ones; no two windows of the class should be visible at once.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<TWindow *>(window); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Runs open (which shows a modal window and returns when it closes), pictures the window of that class once it
// has settled (after prepare), and closes it.
template <class TWindow>
QImage ShotOfModal(const std::function<void()> &open, const std::function<void(TWindow &)> &prepare = {})
{
    QImage image;
    // Has to be queued before open(), which does not return while the window is up. The timer then
    // fires inside the modal window's own event loop, and the captured references are still valid
    // because this function is waiting in open().
    QTimer::singleShot(0, qApp, [&] {
        TWindow *window = Shown<TWindow>();
        if (!window)
            return;
        if (prepare)
            prepare(*window);
        // Comes after prepare, so that a new size or filter is laid out and painted before the
        // picture is taken.
        Settle();
        image = window->grab().toImage();
        // Closing ends the modal loop; only then does open() return and the image reach the
        // caller.
        window->close();
    });
    open();
    return image;
}

// One row of pictures for the current palette.
std::vector<QImage> ThemeRow(bool dark)
{
    // Set before any window is made, so that the launcher and the choosers are created in these
    // colours.
    CurrentColorStyle = dark ? cpsDark : cpsLight;
    TLXColorProfile::ApplyColorStyle();
    std::vector<QImage> row;
    TChoosersWindow window;
    window.move(20, 20);
    window.show();
    Settle();
    // The launcher with the Bible button's drop-down open below it, pictured together.
    QTimer::singleShot(0, qApp, [&] {
        TSelectModulePopupForm *popup = Shown<TSelectModulePopupForm>();
        if (!popup)
            return;
        // The timer runs while DoDropDown below is waiting on its popup, so this picture is the
        // first in the row.
        Settle();
        const QImage launcher = window.grab().toImage();
        const QImage drop = popup->grab().toImage();
        // The popup's place relative to the launcher's corner. With the launcher at (20, 20) and
        // the popup at, say, (100, 470), this is (80, 450). For a 560 x 420 launcher and a 300 x
        // 200 popup the picture becomes 560 wide, as 80 + 300 is less, and 450 + 200 = 650 high.
        // It grows only to the right and downwards, which suits a popup that opens below its
        // button.
        const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0));
        QImage both(std::max(launcher.width(), at.x() + drop.width()),
                    std::max(launcher.height(), at.y() + drop.height()), QImage::Format_RGB32);
        both.fill(QColor(0x80, 0x80, 0x88));
        QPainter painter(&both);
        painter.drawImage(0, 0, launcher);
        painter.drawImage(at, drop);
        painter.end();
        row.push_back(both);
        // Lets DoDropDown return, after which the modal windows are pictured one by one.
        popup->close();
    });
    window.AnyButton->DoDropDown(QStringLiteral("s"));
    row.push_back(ShotOfModal<TFormUserSets>([] { FormUserSetsInstance()->Execute(true); }));
    // Uses the second Bible in the list, so at least two have to be loaded.
    row.push_back(ShotOfModal<TFormSelectModuleFromTree>([&] {
        TLXModuleRef selected;
        SelectModuleFromTreeAt(window.BibleButton, false, QStringLiteral("Select Compare Version"),
                               QStringLiteral("Select a Bible Module to use as the Compare Version."),
                               QStringLiteral("Disable"), true, false, false, false, true, BibleModules[1], selected);
    }));
    row.push_back(ShotOfModal<TFormModuleRefSetList>([] { ShowModuleRefSetList(GreekLexicon, true); }));
    row.push_back(ShotOfModal<TFormResourceChooser>([] { TFormResourceChooser::Execute(rkAll); },
                                                    [](TFormResourceChooser &chooser) {
                                                        // Only the height is changed. The filter is typed
                                                        // here because this window has no argument for it.
                                                        chooser.resize(chooser.width(), 520);
                                                        chooser.SetFilterText(QStringLiteral("s"));
                                                    }));
    // These two windows survive being closed. Freeing them makes the next row build them again in
    // its own colours.
    FreeResourceChooser();
    FreeFormUserSets();
    return row;
}

// Works in two passes, one to measure and one to draw, and both must add up gaps in the same way.
// Two images 560 and 300 wide need 12 + 572 + 312 = 896 pixels; two rows 650 high need 12 + 662 +
// 662 = 1336. The result is the exit code.
int WriteScreenshot(const QString &fileName)
{
    // The elements of a braced list are evaluated from left to right, so the light row is made
    // first and drawn on top.
    const std::vector<QImage> rows[] = {ThemeRow(false), ThemeRow(true)};
    constexpr int gap = 12;
    int width = 0, height = gap;
    for (const auto &row : rows) {
        int rowWidth = gap, rowHeight = 0;
        for (const QImage &image : row) {
            rowWidth += image.width() + gap;
            rowHeight = std::max(rowHeight, image.height());
        }
        width = std::max(width, rowWidth);
        height += rowHeight + gap;
    }
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(0x80, 0x80, 0x88));
    QPainter painter(&picture);
    int y = gap;
    for (const auto &row : rows) {
        int x = gap, rowHeight = 0;
        // Taken by value, because the pixel ratio is changed on the copy and the rows are const.
        for (QImage image : row) {
            // width() counts pixels, but drawImage shrinks an image by its pixel ratio. At ratio 2
            // a picture 1120 pixels wide would cover only 560 of the space measured for it; with
            // ratio 1 both agree.
            image.setDevicePixelRatio(1);
            painter.drawImage(x, y, image);
            x += image.width() + gap;
            rowHeight = std::max(rowHeight, image.height());
        }
        y += rowHeight + gap;
    }
    painter.end();
    return picture.save(fileName) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lectrix module choosers"));
    SetApplicationDefaultFont();
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write a picture of every chooser, light and dark, then end."),
                                        QStringLiteral("FILE"));
    parser.addOption(screenshot);
    parser.process(app);

    InitSettingsDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    TFormGlobalImageLists imageLists;
    // In place before the first select button can open its drop-down.
    InstallModuleSelectPopupHooks();
    auto library = std::make_unique<TPanelsLibrary>();
    if (!library->Complete()) {
        QTextStream(stderr) << "The default library was not found in " << TPanelsLibrary::ModulesFolder() << ".\n";
        return 1;
    }
    auto main = std::make_unique<TPanelsTestMain>();
    // Two module sets, one controlling the tabs and one the margin links, and a module shortcut.
    TLXReferenceSet *greek = GlobalReferenceSets->New(QStringLiteral("Greek"));
    greek->AddModule(library->StrGrk);
    greek->AddModule(library->StrHeb);
    TLXReferenceSet *study = GlobalReferenceSets->New(QStringLiteral("Study Set"));
    study->SetAllBibles(true);
    study->AddModule(library->MHCC);
    // Each choice is stored twice, as an id in the settings and as a pointer in the main object.
    // The two have to name the same set.
    RefSetControlTabs = greek->Guid();
    RefSetControlLinks = study->Guid();
    main->RefSetControllingTabs = greek;
    main->RefSetControllingLinks = study;
    // The key code is the modifier bits plus the letter, here Ctrl+Alt+K, and opens the way to the
    // KJV module.
    GlobalCustomShortcuts.Add(scCtrl | scAlt | 'K', csaModule, library->KJV);

    int result = 0;
    if (parser.isSet(screenshot)) {
        result = WriteScreenshot(parser.value(screenshot));
    } else {
        // Local to this branch, so the launcher is destroyed before the sets and modules it shows
        // are released.
        TChoosersWindow window;
        window.show();
        result = QApplication::exec();
    }
    // After a screenshot run ThemeRow has already freed both windows; after an interactive run
    // they may still exist.
    FreeResourceChooser();
    FreeFormUserSets();
    // The sets refer to modules of the library, so they are cleared before it is released. The
    // main object goes in between.
    GlobalReferenceSets->Clear();
    main.reset();
    library.reset();
    return result;
}
