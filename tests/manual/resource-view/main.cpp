// A window around one resource view on the default library's KJV: pick a chapter, glide to a verse and back, zoom
// from 25 to 400 %, rest the mouse on a verse label for its preview (the verse-list mode has label links), and
// write a screenshot. "--screenshot FILE" shows John 3 with its margin widgets, a find hit, a selection made by a drag
// and a study link under Ctrl, and writes the window to FILE ("--markup": an editable page with references and
// misspellings marked live instead; "--dark": the dark colours); "--glide" loads Genesis 1 (or --chapter) and glides
// to verse 20 (at --zoom) instead; with "--hover-verse N" it shows the chapter as a verse list, moves the real
// pointer onto verse N's label, waits for the verse preview and writes the whole screen. "--print FILE" prints John
// 1 to 3 to the PDF file FILE.
#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "render/text/LXSpellChecker.h"
#include "render/view/DOMMarkupSupport.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/manual/resource-view/Scenes.h"
#include "tests/support/doubles/FakeMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cstdio>
#include <memory>

namespace {

// Prefers a Modules folder beside the program and falls back to the one under LECTRIX_BIN. The
// fallback path is returned untested, so the caller must check that the file exists; with the
// variable unset it becomes /Modules/KJV.lx8bible. Call it only once QApplication exists, because
// applicationDirPath() needs it.
QString KJVFile()
{
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/Modules/KJV.lx8bible");
    return QFileInfo::exists(besideProgram)
               ? besideProgram
               : qEnvironmentVariable("LECTRIX_BIN") + QStringLiteral("/Modules/KJV.lx8bible");
}

// Walks the module's running verse numbers from 1 to NumberOfVerses and keeps those whose
// reference falls in the chapter, so the result is in ascending order, and empty when the module
// has no such chapter. Callers take entry N - 1 as verse N: verse 20 is verses[19]. The list
// stores 16-bit numbers, so running numbers must not exceed 65535.
TVerseList ChapterVerses(const TLXBibleModule &bible, int book, int chapter)
{
    TVerseList verses;
    for (int verse = 1; verse <= bible.NumberOfVerses(); ++verse) {
        int32_t b = 0, c = 0, v = 0;
        bible.GetReference(verse, b, c, v);
        if (b == book && c == chapter)
            verses.push_back(static_cast<uint16_t>(verse));
    }
    return verses;
}

// Keeps the pointer's screen position as the main window does, for the view's link hints.
class TMouseTracker : public QObject
{
public:
    using QObject::QObject;

protected:
    // Installed on the application, this sees events before the widgets they are meant for. It
    // only notes mouse moves; the base class returns false, so the event still reaches its target.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove)
            LastMouseScreenPos = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        return QObject::eventFilter(watched, event);
    }
};

// The spin boxes hold the chosen book, chapter and verse, and both the buttons and the
// command-line runs work through them: SetChapter fills the boxes, ShowChapter and GlideToVerse
// read them back. The Bible is borrowed from main and must outlive the window.
class TDemoWindow : public QWidget
{
public:
    explicit TDemoWindow(TLXBibleModule *bible) : FBible(bible)
    {
        setWindowTitle(QStringLiteral("Resource view"));
        resize(1000, 760);
        auto *layout = new QVBoxLayout(this);
        auto *bar = new QHBoxLayout();
        layout->addLayout(bar);
        FBook = AddSpin(bar, QStringLiteral("Book"), 1, 66, 1);
        FChapter = AddSpin(bar, QStringLiteral("Chapter"), 1, 150, 1);
        FList = new QCheckBox(QStringLiteral("Verse list"), this);
        bar->addWidget(FList);
        AddButton(bar, QStringLiteral("Show"), [this] { ShowChapter(); });
        FVerse = AddSpin(bar, QStringLiteral("Verse"), 1, 176, 20);
        AddButton(bar, QStringLiteral("Glide to verse"), [this] { GlideToVerse(); });
        // The button actions reach the view through this, not through a copied pointer, so they
        // may be wired up before FView is created: no click can arrive until the event loop runs.
        AddButton(bar, QStringLiteral("Back to top"), [this] { FView->SetPosition(0, true); });
        AddButton(bar, QStringLiteral("Zoom -"), [this] { Zoom(-1); });
        AddButton(bar, QStringLiteral("Zoom +"), [this] { Zoom(1); });
        AddButton(bar, QStringLiteral("100 %"), [this] { Zoom(0); });
        FZoom = new QLabel(this);
        bar->addWidget(FZoom);
        bar->addStretch();
        AddButton(bar, QStringLiteral("Screenshot..."),
                  [this] { WriteScreenshot(QDir::home().filePath(QStringLiteral("resource-view.png"))); });

        FView = new TFrameResourceView(this);
        layout->addWidget(FView, 1);
        FStatus = new QStatusBar(this);
        layout->addWidget(FStatus);
        TPropertiesBibleView props;
        props.Colors = DefaultColors;
        props.Font.FontName = QStringLiteral("DejaVu Serif");
        props.Font.Size = 13;
        FView->SetViewProperties(props);
        FView->Bible = FBible;
        FView->HighlightActiveVerse = true;
        QObject::connect(FView, &TFrameResourceView::PageStateChanged, this, [this] { ShowState(); });
        QObject::connect(FView, &TFrameResourceView::PageLoaded, this, [this] { ShowState(); });
    }

    TFrameResourceView *View() const { return FView; }

    void ShowChapter()
    {
        const TVerseList verses = ChapterVerses(*FBible, FBook->value(), FChapter->value());
        if (verses.empty()) {
            FStatus->showMessage(QStringLiteral("No such chapter."));
            return;
        }
        // QSpinBox lowers its value to a new maximum: with verse 100 set, switching to a chapter
        // of 31 verses leaves 31.
        FVerse->setMaximum(int(verses.size()));
        FView->CoverForReload();
        FView->LoadVerses(verses, FList->isChecked());
    }

    // "BOOK:CHAPTER" as numbers, e.g. "19:119".
    void SetChapter(const QString &text)
    {
        const QStringList parts = text.split(u':');
        // Text without exactly one colon leaves the boxes alone. A part that is no number becomes
        // 0 and the box clamps it to its range, so "x:200" selects book 1, chapter 150. Nothing
        // loads until ShowChapter is called.
        if (parts.size() == 2) {
            FBook->setValue(parts[0].toInt());
            FChapter->setValue(parts[1].toInt());
        }
    }

    void GlideToVerse()
    {
        const TVerseList verses = ChapterVerses(*FBible, FBook->value(), FChapter->value());
        // The verse maximum dates from the last loaded chapter, while this list follows the boxes
        // as they are now, so the number is checked before it is used as an index.
        if (FVerse->value() <= int(verses.size())) {
            FView->SetTopVerse(verses[FVerse->value() - 1], true);
            FView->SetActiveVerse(verses[FVerse->value() - 1]);
        }
    }

    void Zoom(int delta)
    {
        FView->AdjustZoom(delta);
        ShowState();
    }

    void SetVerseList(bool on) { FList->setChecked(on); }

    // Scrolls verse N's label (a verse list's link) into view and moves the real pointer onto it.
    void PointAtVerseLabel(int verse)
    {
        const TVerseList verses = ChapterVerses(*FBible, FBook->value(), FChapter->value());
        if (verse < 1 || verse > int(verses.size()))
            return;
        // The element's id holds the module's running verse number, not N itself. The rectangle is
        // measured after the scroll, because it is relative to the visible area. The point lies at
        // half the label's height and at most 8 CSS pixels in from its left edge: a label 40 wide
        // gives left + 8, one 10 wide left + 5.
        const QString script =
            QStringLiteral("(function(){var e=document.getElementById('Xlxbidvt%1');if(!e)return null;"
                           "e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();"
                           "return [r.left+Math.min(r.width/2,8),r.top+r.height/2];})()")
                .arg(verses[verse - 1]);
        QWebEngineView *browser = FView->BrowserFrame()->Browser();
        // runJavaScript returns at once and delivers the point to the callback later.
        // ApplicationWorld keeps the script apart from the page's own scripts, on the same
        // document.
        FView->BrowserFrame()->Page()->runJavaScript(
            script, QWebEngineScript::ApplicationWorld, [this, browser](const QVariant &value) {
                const QVariantList point = value.toList();
                // A null from the script turns into an empty list here.
                if (point.size() != 2) {
                    FStatus->showMessage(QStringLiteral("No label for that verse."));
                    return;
                }
                // The rectangle is in CSS pixels, while mapToGlobal expects widget pixels: at zoom
                // 1.5 a point at 100, 60 lies at 150, 90 in the widget.
                const double zoom = browser->zoomFactor();
                const QPoint local(qRound(point[0].toDouble() * zoom), qRound(point[1].toDouble() * zoom));
                // A step beside the label first, so that the move onto it is a real change under the pointer.
                QCursor::setPos(browser->mapToGlobal(local + QPoint(0, -40)));
                // The pause lets the first move be handled as an event of its own; set back to
                // back, the two could merge into one. With this as the context, the step is
                // dropped if the window goes first.
                QTimer::singleShot(100, this, [browser, local] { QCursor::setPos(browser->mapToGlobal(local)); });
            });
    }

    bool WriteScreenPicture(const QString &file)
    {
        // Window id 0 stands for the whole screen. The tool tip is a window of its own, so grab()
        // on this widget would leave it out.
        const bool ok = screen()->grabWindow(0).save(file);
        FStatus->showMessage(ok ? QStringLiteral("Screenshot written to ") + file
                                : QStringLiteral("Could not write ") + file);
        return ok;
    }

    bool WriteScreenshot(const QString &file)
    {
        // Renders this widget and its children, without the window frame or other windows lying
        // over it.
        const bool ok = grab().save(file);
        FStatus->showMessage(ok ? QStringLiteral("Screenshot written to ") + file
                                : QStringLiteral("Could not write ") + file);
        return ok;
    }

private:
    QSpinBox *AddSpin(QHBoxLayout *bar, const QString &caption, int low, int high, int value)
    {
        bar->addWidget(new QLabel(caption, this));
        auto *spin = new QSpinBox(this);
        spin->setRange(low, high);
        spin->setValue(value);
        bar->addWidget(spin);
        return spin;
    }

    void AddButton(QHBoxLayout *bar, const QString &caption, std::function<void()> action)
    {
        auto *button = new QPushButton(caption, this);
        QObject::connect(button, &QPushButton::clicked, this, std::move(action));
        bar->addWidget(button);
    }

    void ShowState()
    {
        FZoom->setText(QStringLiteral("%1 %").arg(FView->ZoomPct()));
        // A top verse of 0 or less means there is no verse to name, and the message is cleared.
        // The status line is shared with ShowChapter and the picture writers, so the next page
        // change replaces their messages.
        const int top = FView->TopVerse();
        FStatus->showMessage(top > 0 ? QStringLiteral("Top verse: ") + FBible->ReadableVerseRef(top, true, true)
                                     : QString());
    }

    TLXBibleModule *FBible;
    TFrameResourceView *FView;
    QSpinBox *FBook;
    QSpinBox *FChapter;
    QSpinBox *FVerse;
    QCheckBox *FList;
    QLabel *FZoom;
    QStatusBar *FStatus;
};

} // namespace

int main(int argc, char **argv)
{
    // Qt WebEngine takes custom URL schemes only before the application object is created, so this
    // must stay ahead of QApplication.
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Show Genesis 1, glide to verse 20, write the window to FILE."),
                                        QStringLiteral("FILE"));
    parser.addOption(screenshot);
    const QCommandLineOption zoom(QStringLiteral("zoom"), QStringLiteral("Zoom to PCT (25 to 400) before the picture."),
                                  QStringLiteral("PCT"));
    parser.addOption(zoom);
    const QCommandLineOption chapter(QStringLiteral("chapter"), QStringLiteral("Show BOOK:CHAPTER first."),
                                     QStringLiteral("BOOK:CHAPTER"));
    parser.addOption(chapter);
    const QCommandLineOption hoverVerse(
        QStringLiteral("hover-verse"),
        QStringLiteral(
            "With --screenshot: rest the pointer on verse N's label and picture the screen with its preview."),
        QStringLiteral("N"));
    parser.addOption(hoverVerse);
    const QCommandLineOption glide(QStringLiteral("glide"),
                                   QStringLiteral("With --screenshot: glide to verse 20 of Genesis 1 (or --chapter)."));
    parser.addOption(glide);
    const QCommandLineOption markupOption(QStringLiteral("markup"),
                                          QStringLiteral("With --screenshot: an editable page marked live."));
    parser.addOption(markupOption);
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("The dark colours."));
    parser.addOption(dark);
    const QCommandLineOption print(QStringLiteral("print"), QStringLiteral("Print John 1 to 3 to the PDF file FILE."),
                                   QStringLiteral("FILE"));
    parser.addOption(print);
    // For --help, an unknown option or a missing value this prints its text and ends the program
    // itself.
    parser.process(app);

    if (!QFileInfo::exists(KJVFile())) {
        QMessageBox::critical(nullptr, QStringLiteral("Resource view"),
                              QStringLiteral("The default library's KJV was not found beside the program."));
        return 1;
    }
    ApplyKeyDefaults();
    // The style is chosen before the colours are applied, and both come before TDemoWindow is
    // built, because its constructor reads DefaultColors.
    if (parser.isSet(dark))
        CurrentColorStyle = cpsDark;
    TLXColorProfile::ApplyStartupDefaultColors();
    TLXColorProfile::ApplyColorStyle();
    TFakeMain fakeMain;
    TMouseTracker mouseTracker;
    app.installEventFilter(&mouseTracker);
    ApplicationIsActive = true;
    auto bible = std::make_unique<TLXBibleModule>(KJVFile());
    // ReferenceBible and the global lists hold plain pointers to modules owned by the unique_ptrs
    // here, so both ways out below must empty them before main returns and the modules are
    // destroyed.
    ReferenceBible = bible.get();
    BibleModules.push_back(bible.get());
    const QString library = QFileInfo(KJVFile()).absolutePath();
    auto commentary = std::make_unique<TLXCommentaryModule>(library + QStringLiteral("/MHCC.lx8cmty"), false);
    auto topics = std::make_unique<TLXDictionaryModule>(library + QStringLiteral("/Nave.lx8book"), false);
    CommentaryModules.push_back(commentary.get());
    BookModules.push_back(topics.get());
    // MarkupScene fills both through references. They stand outside the window's block, so the
    // checker is destroyed after the window and its view.
    std::unique_ptr<TLXDOMMarkup> markup;
    std::unique_ptr<TLXSpellChecker> checker;
    int result = 0;
    {
        TDemoWindow window(bible.get());
        window.show();
        // --screenshot alone or with --markup gives a posed scene; with --glide or --hover-verse
        // the picture is taken from the event loop further down instead. --markup without
        // --screenshot has no effect.
        const bool scene = parser.isSet(screenshot) && !parser.isSet(glide) && !parser.isSet(hoverVerse);
        // --print wins over the scenes. This branch does not enter app.exec(): the scene functions
        // report success by their return value, which decides the exit code.
        if (parser.isSet(print) || scene) {
            bool ok = false;
            if (parser.isSet(print))
                ok = PrintChapters(window.View(), *bible, parser.value(print));
            else if (parser.isSet(markupOption))
                ok = MarkupScene(window.View(), markup, checker);
            else
                ok = StudyScene(window.View(), *bible, commentary.get(), topics.get());
            if (ok && scene)
                ok = window.WriteScreenshot(parser.value(screenshot));
            // The markup goes first, while the view still exists; the browsers follow, and the
            // global lists are emptied last.
            markup.reset();
            TFrameResourceView::KillBrowsersForever();
            BibleModules.clear();
            CommentaryModules.clear();
            BookModules.clear();
            ReferenceBible = nullptr;
            return ok ? 0 : 1;
        }
        if (parser.isSet(chapter))
            window.SetChapter(parser.value(chapter));
        const bool hovering = parser.isSet(screenshot) && parser.isSet(hoverVerse);
        // Set before ShowChapter, which reads the box. Only the hover run needs the list mode, for
        // its label links.
        window.SetVerseList(hovering);
        window.ShowChapter();
        if (hovering) {
            const QString file = parser.value(screenshot);
            const int verse = parser.value(hoverVerse).toInt();
            QObject::connect(window.View(), &TFrameResourceView::PageLoaded, &window,
                             [&window, verse] { window.PointAtVerseLabel(verse); });
            // The preview is the view's tool tip; the picture is taken once the hint window is up and painted.
            auto *poll = new QTimer(&window);
            QObject::connect(poll, &QTimer::timeout, &window, [&window, &file, poll] {
                if (!QToolTip::isVisible() || window.View()->toolTip().isEmpty())
                    return;
                poll->stop();
                QTimer::singleShot(300, &window,
                                   [&window, &file] { QApplication::exit(window.WriteScreenPicture(file) ? 0 : 1); });
            });
            poll->start(50);
            QTimer::singleShot(30000, &window, [] {
                std::fprintf(stderr, "The verse preview did not show within 30 s.\n");
                QApplication::exit(1);
            });
        } else if (parser.isSet(screenshot)) {
            const QString file = parser.value(screenshot);
            // A page opens at the global zoom: the zoom asked for is set once it is loaded, then the glide starts.
            const int zoomPct = parser.isSet(zoom) ? parser.value(zoom).toInt() : 0;
            QObject::connect(window.View(), &TFrameResourceView::PageLoaded, &window, [&window, zoomPct] {
                // zoomPct is 0 without --zoom or when its value is no number, and the page then
                // keeps the zoom it opened with. The zoom comes before the glide because it
                // changes the layout and with it where the verse lies.
                if (zoomPct > 0)
                    window.View()->SetZoomPct(zoomPct);
                window.GlideToVerse();
            });
            QObject::connect(window.View(), &TFrameResourceView::AnimationFinished, &window, [&window, &file] {
                // The fade of the active verse ends last; then the picture is taken.
                if (window.View()->IsSmoothScrolling())
                    return;
                // A moment for the compositor to present the last frame of the glide.
                QTimer::singleShot(300, &window,
                                   [&window, &file] { QApplication::exit(window.WriteScreenshot(file) ? 0 : 1); });
            });
        }
        // Returns the code passed to QApplication::exit, or 0 when the user closes the window.
        result = app.exec();
        TFrameResourceView::KillBrowsersForever();
    }
    // By now the window is gone, while the modules still exist until main returns.
    BibleModules.clear();
    CommentaryModules.clear();
    BookModules.clear();
    ReferenceBible = nullptr;
    return result;
}
