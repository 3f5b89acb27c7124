// The two word trees of a phrase over the default library's KJV: what precedes it above, what follows it below, each
// in a scrolling viewer. build/bin/wordtree-viewer-demo [--phrase love] [--book John] [--colors
// light|mustang|river|dark]
// [--select WORD] [--screenshot file.png]; with a screenshot the picture is written once both trees have faded in
// (and the selection, when asked, has animated), and the program ends.
#include "engine/bible/LX5Bible.h"
#include "tests/support/DefaultLibrary.h"
#include "wordanalysis/LXWordTokenModuleUtils.h"
#include "wordanalysis/ovWordTreeViewer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QSplitter>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

const std::atomic<int64_t> Running{0};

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
    auto tree = NewWordTokenTree(content, phrase, reverse, Running);
    tree->Prune(0.005);
    tree->Sort(smHitCountDesc);
    return tree;
}

// The child of the phrase node whose run starts with word.
TovWordTokenTreeNode *ChildStartingWith(const IovImmutableWordTokenTree &tree, const QString &word)
{
    if (tree.IsEmpty())
        return nullptr;
    for (TovWordTokenTreeNode *child : tree.RootNode()->Children().First()->Children())
        if (tree.WordTokenDictionary()->value(child->FirstWordToken()).compare(word, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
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
         {QStringLiteral("screenshot"), QStringLiteral("Write the window to a picture and end."),
          QStringLiteral("file")}});
    parser.addHelpOption();
    parser.process(app);

    TLXBibleModule bible(DefaultKJVFile());
    const int book = BookNamed(bible, parser.value(QStringLiteral("book")));
    const TVerseRangeList passage = book > 0 ? bible.GetVRLForBookNum(book) : bible.GetFullVerseRange();
    const auto content = BuildModuleWordTokenContent(bible, false, passage, Running);
    const QString phrase = parser.value(QStringLiteral("phrase"));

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
        viewer->SetColorStyle(StyleNamed(parser.value(QStringLiteral("colors"))));
        viewer->Viewer()->setFont(font);
        viewer->Viewer()->SetNoContentCaption(QStringLiteral("\"%1\" does not appear.").arg(phrase));
    }
    window.show();
    top->Viewer()->SetWordTree(Tree(content, phrase, true), false);
    bottom->Viewer()->SetWordTree(Tree(content, phrase, false), false);

    const QString screenshot = parser.value(QStringLiteral("screenshot"));
    if (screenshot.isEmpty())
        return app.exec();
    // Polls the viewers' state (not a wait for time): first both fade in, then the selection animates.
    bool selected = !parser.isSet(QStringLiteral("select"));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        for (TovScrollingWordTreeViewer *viewer : {top, bottom})
            if (viewer->Viewer()->Building() || viewer->Viewer()->Animating() ||
                (viewer->Viewer()->Empty() && !viewer->Viewer()->NoContent()))
                return;
        if (!selected) {
            selected = true;
            bottom->Viewer()->SelectNode(
                ChildStartingWith(*bottom->Viewer()->WordTree(), parser.value(QStringLiteral("select"))));
            return;
        }
        poll.stop();
        const bool saved = window.grab().toImage().save(screenshot);
        QTextStream(stdout) << (saved ? "wrote " : "could not write ") << screenshot << Qt::endl;
        app.exit(saved ? 0 : 1);
    });
    poll.start(20);
    return app.exec();
}
