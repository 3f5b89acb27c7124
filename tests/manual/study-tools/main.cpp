// The study tools over the default library, each written to a picture: the English-Strong's Indexer on G26 once its
// page has loaded, related verses of John 3:16 with two words ticked, a text scanned for verse references and the
// marked verses of the KJV (a highlighting file in a temporary folder). "--screenshot DIR" writes esi.png,
// related-verses.png, scan-text.png and marked-verses.png into DIR; with "--verify" the program then fails when a
// picture is blank.
#include "contracts/ShellGlobals.h"
#include "contracts/lxBibleInfoHelperIntf.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXStrongs.h"
#include "library/LXModules.h"
#include "panels/lxDlg_SelectModulePopup.h"
#include "render/text/BibleHighlighter.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/TestSupport.h"
#include "tests/support/doubles/FakeBibleInfoHelper.h"
#include "tools/study/StudyTools.h"
#include "tools/study/lxDlg_RelatedVerseSearch.h"
#include "tools/study/lxForm_ESI.h"
#include "tools/study/lxForm_ListMarkupVerses.h"
#include "tools/study/lxForm_ParseVersesFromText.h"
#include "uikit/lxForm_GlobalImageLists.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

namespace {

// A picture is blank when it shows (almost) a single colour.
bool HasContent(const QImage &image)
{
    // Samples every second pixel both ways and needs more than 16 distinct colours, so a plain
    // area with a little text smoothing can still count as blank. A null image gives false.
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            colors.insert(image.pixel(x, y));
            if (colors.size() > 16)
                return true;
        }
    return false;
}

// Writes the window into file once the part of it that matters has content and has stayed the same for half a second
// (fonts and late layout settled; at most a minute), then calls next.
void WriteWhenDrawn(QWidget *window, QWidget *part, const QString &file, bool verify, std::function<void(bool)> next)
{
    // The function returns at once and the work goes on in timer ticks. The timer is a child of
    // the window, so it ends with the window.
    auto *look = new QTimer(window);
    look->setInterval(100);
    // The lambda copies what it captures and cannot change the copies, so the counters and the
    // last picture live behind shared pointers and last from one tick to the next.
    auto attempts = std::make_shared<int>(0);
    auto steady = std::make_shared<int>(0);
    auto last = std::make_shared<QImage>();
    QObject::connect(look, &QTimer::timeout, window, [=] {
        const QImage image = window->grab().toImage();
        // Only this part is tested for content, while the whole window is compared with the last
        // look. A drawn frame around an empty page therefore does not count as ready.
        const QImage area = part->grab().toImage();
        *steady = HasContent(area) && image == *last ? *steady + 1 : 0;
        *last = image;
        // Ends after five looks in a row that equal the one before, or at the 600th attempt, 600
        // times 100 ms being a minute. If nothing changes from the first tick, the first look
        // leaves the count at 0 and the sixth brings it to 5. At the limit the latest picture is
        // written all the same.
        if (*steady < 5 && ++*attempts < 600)
            return;
        // Stopped before next runs, since next may open windows and a further tick would write the
        // file again. The timer is deleted later because this code runs inside its own signal.
        look->stop();
        look->deleteLater();
        bool ok = image.save(file);
        // Reads the file back and tests only the rectangle of the part, so the check covers what
        // was written, not what was in memory. When part is the window itself, the rectangle is
        // the whole picture.
        if (ok && verify && !HasContent(QImage(file).copy(QRect(part->mapTo(window, QPoint(0, 0)), part->size())))) {
            QTextStream(stderr) << "The picture " << file << " is blank.\n";
            ok = false;
        }
        // Called once per picture, also after a failure, so the chain of tools goes on to its end.
        next(ok);
    });
    look->start();
}

} // namespace

// Sets up the library and the global helpers, then runs the tools as a chain: the indexer's
// ResultReady starts showRelated, which leads to showScan and then showMarked. With a folder
// given, each step waits for its picture to be written and the last one ends the program.
int main(int argc, char **argv)
{
    // Comes before the QApplication, the order Qt's web engine needs for custom URL schemes.
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lectrix study tools"));
    TFormGlobalImageLists imageLists;
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write a picture of each tool into DIR, then end."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption verify(QStringLiteral("verify"), QStringLiteral("Fail when a picture is blank."));
    parser.addOption(screenshot);
    parser.addOption(verify);
    // Ends the program itself for "--help" or an unknown option.
    parser.process(app);
    // A blinking caret would keep the pictures from settling.
    QApplication::setCursorFlashTime(0);

    InitSettingsDefaults();
    ApplyKeyDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    auto library = std::make_unique<TPanelsLibrary>();
    if (!library->Complete()) {
        QTextStream(stderr) << "The default library was not found in " << TPanelsLibrary::ModulesFolder() << ".\n";
        return 1;
    }
    // The global below points at this local, so it has to be cleared before main returns.
    TLXStrongsDataModule strongs(BuiltProgramFolder() + QStringLiteral("/stgdat.lx8"));
    GlobalStrongsData = &strongs;
    auto main = std::make_unique<TPanelsTestMain>();
    BibleInfoHelperIntf = std::make_shared<TFakeBibleInfoHelper>(*library->KJV);
    // Declared before the highlighter, so the temporary folder is removed only after the
    // highlighter is gone.
    QTemporaryDir highlightFolder;
    TBibleHighlighter highlighter(QStringLiteral("Study tools"));
    highlighter.SetFileName(highlightFolder.filePath(QLatin1String(HighlightingFileName)));
    GlobalBibleHighlighter = &highlighter;
    InstallModuleSelectPopupHooks();
    InstallStudyTools();
    ESI_Stemming = false;

    TLXBibleModule *kjv = library->KJV;
    const int john316 = kjv->GetVerseNum(43, 3, 16);
    // Empty without "--screenshot". Each step then opens the next tool at once, no picture is
    // written, "--verify" has no effect and the windows stay open for use.
    const QString dir = parser.value(screenshot);
    const bool check = parser.isSet(verify);
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    int result = 0;

    // The indexer, then the others in turn once each picture is written.
    TFormESI2 *esi = GetESIWindow();
    esi->resize(760, 640);
    TDlgRelatedVerseSearch *related = GetRelatedVerseSearchDialog();
    TFormParseVersesFromText *scan = GetParseVersesFromTextForm();

    // The steps are defined last to first, because each calls the one after it. They capture
    // locals of main by reference, which holds because they run while main is still in its event
    // loop or before it.
    const auto showMarked = [&] {
        TBHHighlightProperties yellow;
        yellow.BackColorRGB = 0x00FFFF;
        QString words;
        // Builds the markup of a selection with one word in each verse; verse 1 gets the id
        // "lx_vw_1_KJV_0". The others are John 3:16, Psalm 23:1 and Romans 8:28.
        for (const int verse : {1, john316, kjv->GetVerseNum(19, 23, 1), kjv->GetVerseNum(45, 8, 28)})
            words += QStringLiteral("<span id=\"lx_vw_%1_KJV_0\">w</span>").arg(verse);
        highlighter.SetHighlightingFromSelection(words, yellow, {hbReplaceAll});
        // Opened after the highlighting is set, so that there are marked verses to list.
        TFormListMarkupVerses *marked = TFormListMarkupVerses::InitShow(kjv, nullptr);
        if (dir.isEmpty())
            return;
        WriteWhenDrawn(marked, marked, dir + QStringLiteral("/marked-verses.png"), check, [&](bool ok) {
            // Once a step has failed, the result stays 1 whatever the later steps return.
            result |= ok ? 0 : 1;
            QApplication::exit(result);
        });
    };
    const auto showScan = [&] {
        scan->SetBibleForRegex(kjv);
        scan->resize(560, 400);
        scan->show();
        // The sample mixes forms that are harder to recognise: a double space, a chapter alone, an
        // en dash followed by a space, a book with a single chapter and a list of verses.
        scan->SetText(
            QStringLiteral("Read Jn  3:16 and Ps 23.\nAlso Gen 1:1\u2013 3 and 2 Tim 3:16; Jude 3.\n\nLove is "
                           "patient (1 Cor 13:4-7); see also Rom 5:8 and 1 John 4:8, 16."));
        scan->PlusMemo1->moveCursor(QTextCursor::Start);
        // Puts the caret before "Jn", the start of the first reference.
        scan->PlusMemo1->moveCursor(QTextCursor::NextWord);
        if (dir.isEmpty())
            return showMarked();
        WriteWhenDrawn(scan, scan->PlusMemo1, dir + QStringLiteral("/scan-text.png"), check, [&](bool ok) {
            result |= ok ? 0 : 1;
            showMarked();
        });
    };
    const auto showRelated = [&] {
        // A single verse is given as a range whose start and end are the same.
        related->SetData(kjv, {{john316, john316}}, false);
        related->RadioButtonAND->setChecked(true);
        related->show();
        // The words are looked up by their text, since their row numbers depend on the verse data.
        const auto &rows = related->WordListModel->Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Word == QStringLiteral("only") || rows[i].Word == QStringLiteral("begotten"))
                related->WordListModel->SetChecked(static_cast<int>(i), true);
        if (dir.isEmpty())
            return showScan();
        WriteWhenDrawn(related, related->CBLWordList, dir + QStringLiteral("/related-verses.png"), check, [&](bool ok) {
            result |= ok ? 0 : 1;
            showScan();
        });
    };
    // Connected before InitESI starts the lookup, so the signal cannot be missed. The single-shot
    // connection keeps a later lookup by hand from starting the chain again.
    QObject::connect(
        esi, &TFormESI2::ResultReady, esi,
        [&] {
            if (dir.isEmpty())
                return showRelated();
            WriteWhenDrawn(esi, esi->FrameResourceView, dir + QStringLiteral("/esi.png"), check, [&](bool ok) {
                result |= ok ? 0 : 1;
                showRelated();
            });
        },
        Qt::SingleShotConnection);
    esi->InitESI(QStringLiteral("G26"));
    const int code = app.exec();

    // The tool windows go first, while the library, the Strong's data and the highlighter still
    // exist. The global pointers are cleared next, before the objects behind them are destroyed.
    FreeStudyToolWindows();
    TFrameResourceView::KillBrowsersForever();
    GlobalBibleHighlighter = nullptr;
    GlobalStrongsData = nullptr;
    BibleInfoHelperIntf.reset();
    main.reset();
    library.reset();
    return code;
}
