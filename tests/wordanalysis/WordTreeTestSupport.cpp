// Shared helpers of the word-analysis tests: contents written as text, small fixture Bibles and tree lookups.
#include "tests/wordanalysis/WordTreeTestSupport.h"

#include "platform/Exception.h"

#include <algorithm>

// The dictionary is shared with the contents made by Build, so it stays alive with them and tokens
// mean the same words in each.
TTestContent::TTestContent(bool caseSensitive)
    : FCaseSensitive(caseSensitive), FDictionary(std::make_shared<TWordTokenDictionary>())
{
}

// Only stores the section; a content comes into being in Build. Returning the object lets calls be
// chained.
TTestContent &TTestContent::Add(const QString &text, bool hardStop)
{
    auto tokens = std::make_shared<TWordTokenList>();
    TextToWordTokens(text, FCaseSensitive, *tokens, *FDictionary, true);
    FSections.push_back({tokens, hardStop});
    return *this;
}

// A count of zero or less adds nothing. The hard stop is on by default here, while Add leaves it
// off.
TTestContent &TTestContent::Repeat(int count, const QString &text, bool hardStop)
{
    for (int i = 0; i < count; ++i)
        Add(text, hardStop);
    return *this;
}

std::shared_ptr<IovImmutableWordTokenContent> TTestContent::Build()
{
    // Each call makes a new content from the sections added so far, so sections added later do not
    // reach a content built earlier.
    auto content = NewWordTokenContent(FDictionary, FCaseSensitive);
    int32_t index = 1;
    // Sections are numbered from 1 in the order they were added. Finalize comes after the last
    // one, before the content is handed out as immutable.
    for (const auto &[tokens, hardStop] : FSections)
        content->AddContent(tokens, this, index++, hardStop);
    content->Finalize();
    return content;
}

// Extends the dictionary if need be, but adds no section, so the words do not become part of the
// text.
TWordTokenList TTestContent::Tokens(const QString &text)
{
    TWordTokenList tokens;
    TextToWordTokens(text, FCaseSensitive, tokens, *FDictionary, true);
    return tokens;
}

QString TTestContent::Words(const TWordTokenList &tokens) const
{
    return WordTokenListToText(tokens, *FDictionary);
}

std::shared_ptr<IovImmutableWordTokenTree> BuildTree(TTestContent &content, const QString &phrase, bool reverse)
{
    // The counter stays at zero for the whole call, so the build is not cancelled.
    const std::atomic<int64_t> running{0};
    return NewWordTokenTree(content.Build(), phrase, reverse, running);
}

// Accepts null, so lookups can be nested without a check at each level. The comparison is exact,
// so contents that ignore case need the caption in capitals, such as "ALPHA".
TovWordTokenTreeNode *ChildByCaption(TovWordTokenTreeNode *node, const QString &caption)
{
    if (node == nullptr || !node->HasChildren())
        return nullptr;
    for (TovWordTokenTreeNode *child : node->Children())
        if (child->Caption() == caption)
            return child;
    return nullptr;
}

// The root itself carries no phrase; its first child does. An empty tree gives null.
TovWordTokenTreeNode *PhraseNode(const IovImmutableWordTokenTree &tree)
{
    return tree.IsEmpty() ? nullptr : tree.RootNode()->Children().First();
}

// A null node and a node without children both give an empty list.
QStringList ChildSummary(TovWordTokenTreeNode *node)
{
    QStringList summary;
    if (node != nullptr && node->HasChildren())
        for (TovWordTokenTreeNode *child : node->Children())
            summary.append(QStringLiteral("%1 (%2)").arg(child->Caption()).arg(child->HitCount()));
    return summary;
}

namespace {

// Wraps the verses of each book in a chapter of its own: two books become two entries holding one
// chapter each.
std::vector<std::vector<QStringList>> OneChapterEach(const std::vector<QStringList> &books)
{
    std::vector<std::vector<QStringList>> chapters;
    for (const QStringList &verses : books)
        chapters.push_back({verses});
    return chapters;
}

} // namespace

TTreeBible::TTreeBible(const std::vector<QStringList> &books) : TTreeBible(TChapters(), OneChapterEach(books))
{
}

TTreeBible::TTreeBible(TChapters, const std::vector<std::vector<QStringList>> &books)
{
    TLXBibleModuleDescription d;
    d.Title = QStringLiteral("Tree Bible");
    d.ShortTitle = QStringLiteral("TREE");
    // There are four names, so a Bible can have at most four books. Short names are the first two
    // letters: "Al", "Be", "Ga", "De".
    const QStringList names = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"),
                               QStringLiteral("Delta")};
    for (size_t book = 0; book < books.size(); ++book) {
        d.LongBooks.append(names[qsizetype(book)]);
        d.ShortBooks.append(names[qsizetype(book)].left(2));
        for (size_t chapter = 0; chapter < books[book].size(); ++chapter) {
            const QStringList &verses = books[book][chapter];
            // Books, chapters and verses count from 1 and are stored as bytes, so none may go
            // beyond 255. The last field is false for an empty text, which makes it a verse
            // without text.
            for (qsizetype verse = 0; verse < verses.size(); ++verse)
                d.Verses.push_back({uint8_t(book + 1), uint8_t(chapter + 1), uint8_t(verse + 1), verses[verse],
                                    !verses[verse].isEmpty()});
        }
    }
    // The module is read from a file in FFolder, which is declared before FModule and therefore
    // outlives it.
    FModule = std::make_unique<TLXBibleModule>(WriteBibleFixture(FFolder, d));
}

// Catches only Exception and what derives from it; anything else passes through and fails the
// test.
QString MessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("(no exception)");
}
