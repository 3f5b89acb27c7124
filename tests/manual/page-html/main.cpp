// Writes one whole page of the default library to an .html file to open in a browser: a Bible chapter (table or
// paragraph layout, Strong's numbers, search words, dark colours) or a commentary or book entry, with the real base
// style sheet. Usage:
//   page-html [output.html] [--ref "John 3"] [--para] [--strongs] [--footnotes] [--search "word word|Word"] [--dark]
//   page-html [output.html] --entry MHCC|Nave|StrGrk|StrHeb --ref "Gen 1:1" | --topic LIGHT [--search ...] [--dark]
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXStrongs.h"
#include "engine/refs/VerseRefStringParser.h"
#include "library/LXCommentaryModule.h"
#include "library/LXModules.h"
#include "render/text/LXBaseStyleSheet.h"
#include "render/text/LXPageBuild.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace {

// Builds one HTML page with the library's own text builders and writes it to disk, so the output
// can be judged in a browser. Command-line options set global settings and colours first, then the
// Bible module is opened and published through global pointers, and the reference is parsed
// against it. From there control goes either to a whole chapter or to a single commentary or book
// entry. Both builders hand back an empty string on failure, which ends the run with exit code 1.
// Every library file is looked up beside the executable.
QString LibraryFile(const QString &name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

// Turns the search option into one node per space-separated word, each holding its alternatives as
// a sorted list. For example, "faith hope|love" gives two nodes: the first lists faith, the second
// hope and love. Empty text gives no nodes, so nothing is marked.
TLXSearchKeysData KeysOf(const QString &words)
{
    TLXSearchKeysData keys;
    for (const QString &word : words.split(u' ', Qt::SkipEmptyParts)) {
        TLXSearchKeyNode node;
        node.GrowSequence();
        node.MatchSequence.back().WordList = word.split(u'|');
        node.MatchSequence.back().Sort();
        keys.SearchNodes.push_back(node);
    }
    return keys;
}

struct TColors
{
    TColor Background;
    TColor Text;
    TColor Link;
};

// The page body's colours and scroll bars, as the view adds them.
QString BodyStyle(const TColors &colors)
{
    return QStringLiteral("<style>%1</style>")
        .arg(BuildScrollbarStyleSheet(colors.Background, colors.Text, false, false));
}

// Lays out the whole chapter that contains firstVerse; the verse itself only picks the book and
// chapter. Returns an empty string when the builder reports that nothing was built. strongs may be
// null, since its data file is optional.
QString ChapterPage(const TLXBibleModule &kjv, const TLXStrongsDataModule *strongs, const QCommandLineParser &args,
                    const TColors &colors, int32_t firstVerse)
{
    int book = 0;
    int chapter = 0;
    int verse = 0;
    kjv.GetReference(firstVerse, book, chapter, verse);
    TLXVersePageInput input;
    input.Bible = &kjv;
    // Verses count from 1 within the chapter, while the page input wants the module's running
    // verse numbers, so each one is converted.
    for (int v = 1; v <= kjv.GetMaxVerse(book, chapter); ++v)
        input.VerseList.push_back(kjv.GetVerseNum(book, chapter, v));
    input.ViewProperties = BibleViewProperties;
    // The command-line switches must be in place before FromGlobals below, because it derives the
    // page settings from these view properties.
    input.ViewProperties.ParaMode = args.isSet(QStringLiteral("para"));
    input.ViewProperties.ShowFootnotes = args.isSet(QStringLiteral("footnotes"));
    input.Settings = TLXVersePageSettings::FromGlobals(input.ViewProperties);
    input.StrongsData = strongs;
    input.SearchKeys = KeysOf(args.value(QStringLiteral("search")));
    // The body rules follow the base sheet, so they win wherever both set the same property with
    // equal weight.
    input.StylesB = BuildBaseStyleSheet(colors.Background, colors.Text, colors.Link, 0x008000, 12,
                                        QStringLiteral("DejaVu Serif"), true, false, true) +
                    BodyStyle(colors);
    const TLXVersePageResult result = BuildBibleTextSource(input);
    return result.Built ? result.Page : QString();
}

// Builds the page of one entry for commentaries and books alike, through their common base type.
// markLow and markHigh bound the verses to highlight, as running verse numbers; the caller passes
// 0 for both when no reference was parsed. Returns an empty string on failure.
QString EntryPage(const TLXDictionaryModule &module, int32_t entry, const QString &title, int32_t markLow,
                  int32_t markHigh, const QCommandLineParser &args, const TColors &colors)
{
    TLXEntryPageInput input;
    input.Text = module.GetEntryText(entry);
    input.Title = title;
    input.Module = &module;
    input.HiLightVerseLow = markLow;
    input.HiLightVerseHi = markHigh;
    input.StylesR = BuildBaseStyleSheet(colors.Background, colors.Text, colors.Link, 0x008000, 12,
                                        QStringLiteral("DejaVu Sans"), false, false, true) +
                    BodyStyle(colors);
    input.SearchKeys = KeysOf(args.value(QStringLiteral("search")));
    input.MainColor = ColorFromTColor(colors.Text);
    input.KeyHilightColor = ColorFromTColor(MiscColors.KeyHilightColor);
    input.GreekFontName = GreekFontName;
    input.HebrewFontName = HebrewFontName;
    const TLXEntryPageResult result = BuildResourceTextSource(input);
    return result.Built ? result.Page : QString();
}

} // namespace

int main(int argc, char **argv)
{
    // The application object has to come first: the folder that LibraryFile searches is taken from
    // it.
    QApplication app(argc, argv);
    QCommandLineParser args;
    args.addHelpOption();
    args.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The .html file (page.html)."));
    args.addOptions(
        {{QStringLiteral("ref"), QStringLiteral("Chapter or verse."), QStringLiteral("ref"),
          QStringLiteral("Genesis 1")},
         {QStringLiteral("para"), QStringLiteral("Paragraph layout.")},
         {QStringLiteral("strongs"), QStringLiteral("Strong's numbers under the words.")},
         {QStringLiteral("footnotes"), QStringLiteral("Footnotes in the margin.")},
         {QStringLiteral("search"), QStringLiteral("Words to mark (alternatives joined by |)."),
          QStringLiteral("words")},
         {QStringLiteral("dark"), QStringLiteral("Dark colours.")},
         {QStringLiteral("entry"), QStringLiteral("MHCC, Nave, StrGrk or StrHeb."), QStringLiteral("module")},
         {QStringLiteral("topic"), QStringLiteral("The book entry's title."), QStringLiteral("title")}});
    args.process(app);
    const QString output = args.positionalArguments().value(0, QStringLiteral("page.html"));
    const bool dark = args.isSet(QStringLiteral("dark"));

    // The order matters: defaults are filled in, the colour style is chosen over them, and only
    // then are the startup colours applied for that style. EntryPage later reads its search
    // highlight colour from these globals.
    InitSettingsDefaults();
    CurrentColorStyle = dark ? cpsDark : cpsLight;
    TLXColorProfile::ApplyStartupDefaultColors();
    if (!QFileInfo::exists(LibraryFile(QStringLiteral("Modules/KJV.lx8bible")))) {
        std::fprintf(stderr, "the default library is missing beside the program\n");
        return 1;
    }
    auto kjv = std::make_unique<TLXBibleModule>(LibraryFile(QStringLiteral("Modules/KJV.lx8bible")));
    kjv->SetShortTitle(QStringLiteral("KJV"));
    kjv->SetShowStrongs(args.isSet(QStringLiteral("strongs")));
    std::unique_ptr<TLXStrongsDataModule> strongs;
    // This data file is optional. Without it the pointer stays null and the chapter is still
    // built.
    if (QFileInfo::exists(LibraryFile(QStringLiteral("stgdat.lx8"))))
        strongs = std::make_unique<TLXStrongsDataModule>(LibraryFile(QStringLiteral("stgdat.lx8")));
    // These globals only borrow the module that kjv owns. They are set before any page is built
    // and emptied again below, before kjv is destroyed.
    ReferenceBible = kjv.get();
    BibleModules = {kjv.get()};
    const TColors colors = dark ? TColors{0x202020, 0xE0E0E0, 0x60B0FF} : TColors{0xFFFFFF, 0x000000, 0x0000C0};

    // The option defaults to "Genesis 1", so there is text to parse even when no reference was
    // given.
    const TVerseRangeList refs =
        NewVerseRefStringParser(*kjv, false)->ParseString(args.value(QStringLiteral("ref")), false, true);
    // Only the first range counts. Text that yields no range falls back to running verse 1, the
    // first verse of the module.
    const int32_t verse = refs.empty() ? 1 : refs.front().First;
    QString page;
    const QString entryModule = args.value(QStringLiteral("entry"));
    if (entryModule.isEmpty()) {
        page = ChapterPage(*kjv, strongs.get(), args, colors, verse);
    } else {
        // Only MHCC is opened as a commentary; any other name is taken as a book. StrGrk, for
        // instance, becomes Modules/StrGrk.lx8book, and a name without such a file ends the run
        // just below.
        const bool commentary = entryModule == u"MHCC";
        const QString file = QStringLiteral("Modules/") + entryModule +
                             (commentary ? QStringLiteral(".lx8cmty") : QStringLiteral(".lx8book"));
        if (!QFileInfo::exists(LibraryFile(file))) {
            std::fprintf(stderr, "%s is missing\n", qPrintable(LibraryFile(file)));
            return 1;
        }
        std::unique_ptr<TLXDictionaryModule> module =
            commentary ? std::make_unique<TLXCommentaryModule>(LibraryFile(file), false)
                       : std::make_unique<TLXDictionaryModule>(LibraryFile(file), false);
        const QString topic = args.value(QStringLiteral("topic"));
        // Commentary entries are numbered from 0 and follow the running verse numbers, so verse 1
        // is entry 0. A book entry is found by its exact title, capitals included, and an unknown
        // title gives -1.
        const int32_t entry = commentary ? verse - 1
                                         : static_cast<int32_t>(module->EntryTitles().indexOf(
                                               topic.isEmpty() ? QStringLiteral("LIGHT") : topic));
        // Catches the -1 of a title that was not found as well as a verse beyond the commentary's
        // last entry.
        if (entry < 0 || entry >= module->EntryCount()) {
            std::fprintf(stderr, "no such entry\n");
            return 1;
        }
        const QString title =
            commentary ? kjv->ReadableVerseRef(verse, true, true) : module->EntryTitles().value(entry);
        // The upper end of the marked range. A reference to three verses marks from First to Last;
        // without a parsed range both ends are 0.
        const int32_t markHigh = refs.empty() ? 0 : refs.front().Last;
        page = EntryPage(*module, entry, title, refs.empty() ? 0 : verse, markHigh, args, colors);
    }
    BibleModules.clear();
    ReferenceBible = nullptr;
    // Either builder may have returned an empty string. Checking before the file is opened leaves
    // an earlier output file untouched.
    if (page.isEmpty()) {
        std::fprintf(stderr, "the page was not built\n");
        return 1;
    }
    QFile file(output);
    // Truncating keeps the tail of a longer earlier page from surviving behind a shorter new one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    // The byte-order mark tells a browser the encoding; the page itself carries no charset.
    file.write(QByteArrayLiteral("\xEF\xBB\xBF") + page.toUtf8());
    std::printf("wrote %s\n", qPrintable(QFileInfo(output).absoluteFilePath()));
    return 0;
}
