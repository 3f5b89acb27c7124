// The two word trees of a phrase over the default library's KJV: what precedes it above, what follows it below, each
// in a scrolling viewer. build/bin/wordtree-viewer-demo [--phrase love] [--book John] [--colors
// light|mustang|river|dark]
// [--select WORD] [--screenshot file.png]; with a screenshot the picture is written once both trees have faded in
// (and the selection, when asked, has animated), and the program ends.
#include "engine/bible/LX5Bible.h"
#include "engine/text/LXParseWords.h"
#include "tests/support/DefaultLibrary.h"
#include "wordanalysis/LXWordTokenModuleUtils.h"
#include "wordanalysis/ovWordTreePreviewList.h"
#include "wordanalysis/ovWordTreeViewer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QSplitter>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Loads the default King James module, turns a book or the whole Bible into one shared word token
// content, and shows it either as two word trees or as preview tiles. The content is built once in
// main; each tree is then grown from it, pruned and sorted before its viewer receives it. Pictures
// are taken by a timer that polls the widgets inside the event loop, so nothing is written until
// app.exec() runs. Running is the flag handed to the builders, and it stays zero for the whole
// program.
const std::atomic<int64_t> Running{0};

// The comparison is case-sensitive, and an unknown name falls through to csMustang just as
// "mustang" does. "Light" with a capital therefore gives the mustang style.
TWTVColorStyle StyleNamed(const QString &name)
{
    if (name == QLatin1String("light"))
        return csLight;
    if (name == QLatin1String("river"))
        return csRiver;
    if (name == QLatin1String("dark"))
        return csDark;
    return csMustang;
}

// Book numbers start at 1, which leaves 0 free to mean no match; main reads 0 as a request for the
// whole Bible.
int BookNamed(const TLXBibleModule &bible, const QString &name)
{
    for (int book = 1; book <= bible.NumberOfBooks(); ++book)
        if (bible.GetLongBookTitle(book).compare(name, Qt::CaseInsensitive) == 0)
            return book;
    return 0;
}

std::shared_ptr<IovImmutableWordTokenTree> Tree(const std::shared_ptr<IovImmutableWordTokenContent> &content,
                                                const QString &phrase, bool reverse)
{
    // With reverse set, the tree holds what precedes the phrase. Pruning comes before sorting, so
    // only the branches that remain are put in order of hit count.
    auto tree = NewWordTokenTree(content, phrase, reverse, Running);
    tree->Prune(0.005);
    tree->Sort(smHitCountDesc);
    return tree;
}

// The child of the phrase node whose run starts with word.
TovWordTokenTreeNode *ChildStartingWith(const IovImmutableWordTokenTree &tree, const QString &word)
{
    // An empty tree has no phrase node, so this test must come before First() is called on the
    // root's children.
    if (tree.IsEmpty())
        return nullptr;
    // The root's first child is the phrase node and its children are the branches. Only the first
    // word of each run is compared, and since Tree() sorts by descending hit count, the most
    // frequent match wins.
    for (TovWordTokenTreeNode *child : tree.RootNode()->Children().First()->Children())
        if (tree.WordTokenDictionary()->value(child->FirstWordToken()).compare(word, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

// Writes the widget's picture once ready() holds, then ends the program.
void ScreenshotWhen(QApplication &app, QWidget &window, const QString &file, const std::function<bool()> &ready)
{
    // The window owns the timer and is also the connection's context, so no tick can reach a
    // destroyed window. The file name and ready are copied into the lambda because this function
    // returns before the first tick.
    auto *poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&app, &window, file, ready, poll] {
        if (!ready())
            return;
        // app.exit() only asks the event loop to return, so the timer is stopped first to keep a
        // further tick from saving again.
        poll->stop();
        const bool saved = window.grab().toImage().save(file);
        QTextStream(stdout) << (saved ? "wrote " : "could not write ") << file << Qt::endl;
        app.exit(saved ? 0 : 1);
    });
    poll->start(20);
}

// The tiles of the passage's words, leaving out punctuation and English stop words as the Word Trees window does.
int ShowPreviews(QApplication &app, const std::shared_ptr<IovImmutableWordTokenContent> &content, TWTVColorStyle style,
                 const QString &screenshot)
{
    TovWordTreePreviewList list;
    list.setWindowTitle(QStringLiteral("Word tree previews"));
    list.resize(900, 640);
    list.SetPadding(QMargins(0, 0, 5, 5));
    list.SetColorStyle(style);
    const std::shared_ptr<const TWordTokenDictionary> dictionary = content->GetWordTokenDictionary();
    // The callback keeps its own shared pointer to the dictionary, and it is installed before
    // PreviewContent() hands over the words to be filtered. A lone "," falls to the punctuation
    // test and "'s" to the leading apostrophe test.
    list.OnIncludeToken = [dictionary](uint32_t token, bool &include) {
        const QString word = dictionary->value(token);
        include = !word.isEmpty() && !(word.size() == 1 && word[0].isPunct()) && !word.startsWith(u'\'') &&
                  !StopWordList().Contains(word);
    };
    list.show();
    list.PreviewContent(content);
    if (screenshot.isEmpty())
        return app.exec();
    ScreenshotWhen(app, list, screenshot, [&] { return !list.Working(); });
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(
        {{QStringLiteral("phrase"), QStringLiteral("The phrase."), QStringLiteral("text"), QStringLiteral("love")},
         {QStringLiteral("book"), QStringLiteral("The book (long name)."), QStringLiteral("name"),
          QStringLiteral("John")},
         {QStringLiteral("colors"), QStringLiteral("The colour style: light, mustang, river or dark."),
          QStringLiteral("style"), QStringLiteral("light")},
         {QStringLiteral("select"), QStringLiteral("Click the forward branch starting with WORD."),
          QStringLiteral("word")},
         {QStringLiteral("previews"), QStringLiteral("Show the previews of the book's words.")},
         {QStringLiteral("screenshot"), QStringLiteral("Write the window to a picture and end."),
          QStringLiteral("file")}});
    parser.addHelpOption();
    // process() ends the program itself after --help or an unknown option, so the code below sees
    // only valid options.
    parser.process(app);

    TLXBibleModule bible(DefaultKJVFile());
    const int book = BookNamed(bible, parser.value(QStringLiteral("book")));
    // A misspelled book name is not reported; BookNamed() returns 0 and the full verse range is
    // used.
    const TVerseRangeList passage = book > 0 ? bible.GetVRLForBookNum(book) : bible.GetFullVerseRange();
    const auto content = BuildModuleWordTokenContent(bible, false, passage, Running);
    const QString phrase = parser.value(QStringLiteral("phrase"));
    const TWTVColorStyle style = StyleNamed(parser.value(QStringLiteral("colors")));
    const QString screenshot = parser.value(QStringLiteral("screenshot"));
    if (parser.isSet(QStringLiteral("previews")))
        return ShowPreviews(app, content, style, screenshot);

    QSplitter window(Qt::Vertical);
    window.setWindowTitle(QStringLiteral("Word trees: %1").arg(phrase));
    window.resize(1000, 640);
    auto *top = new TovScrollingWordTreeViewer(&window);
    auto *bottom = new TovScrollingWordTreeViewer(&window);
    window.addWidget(top);
    window.addWidget(bottom);
    QFont font = window.font();
    font.setPointSize(10);
    for (TovScrollingWordTreeViewer *viewer : {top, bottom}) {
        viewer->SetColorStyle(style);
        viewer->Viewer()->setFont(font);
        viewer->Viewer()->SetNoContentCaption(QStringLiteral("\"%1\" does not appear.").arg(phrase));
    }
    window.show();
    top->Viewer()->SetWordTree(Tree(content, phrase, true), false);
    bottom->Viewer()->SetWordTree(Tree(content, phrase, false), false);

    if (screenshot.isEmpty())
        return app.exec();
    // Polls the viewers' state (not a wait for time): first both fade in, then the selection animates.
    bool selected = !parser.isSet(QStringLiteral("select"));
    // The lambda refers to locals of main, which stay alive because app.exec() below returns
    // before they are destroyed. An empty viewer keeps the poll waiting unless it also reports
    // NoContent, so a phrase without a tree does not hold up the picture.
    ScreenshotWhen(app, window, screenshot, [&] {
        for (TovScrollingWordTreeViewer *viewer : {top, bottom})
            if (viewer->Viewer()->Building() || viewer->Viewer()->Animating() ||
                (viewer->Viewer()->Empty() && !viewer->Viewer()->NoContent()))
                return false;
        if (selected)
            return true;
        // The flag is set before the click so that the branch is selected once. Returning false
        // afterwards sends the poll round again, and the Animating() test then holds the picture
        // back until the selection has settled.
        selected = true;
        bottom->Viewer()->SelectNode(
            ChildStartingWith(*bottom->Viewer()->WordTree(), parser.value(QStringLiteral("select"))));
        return false;
    });
    return app.exec();
}
