// Shared helpers of the word-analysis tests: contents written as text, small fixture Bibles and tree lookups.
#pragma once

#include "engine/bible/LX5Bible.h"
#include "tests/support/BibleFixture.h"
#include "wordanalysis/ovWordTokenContent.h"
#include "wordanalysis/ovWordTokenTree.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// An abort counter that never moves: builds that are never cancelled.
inline const std::atomic<int64_t> Running{0};

// A content of sections written as text ("a b c"), one dictionary for all; case kept unless asked otherwise.
class TTestContent
{
public:
    explicit TTestContent(bool caseSensitive = true);

    TTestContent &Add(const QString &text, bool hardStop = false);
    // The same section count times.
    TTestContent &Repeat(int count, const QString &text, bool hardStop = true);
    std::shared_ptr<IovImmutableWordTokenContent> Build();
    // Tokens of the words of text in this content's dictionary (added when new).
    TWordTokenList Tokens(const QString &text);
    // The words of tokens, as the content's dictionary has them.
    QString Words(const TWordTokenList &tokens) const;

private:
    bool FCaseSensitive;
    std::shared_ptr<TWordTokenDictionary> FDictionary;
    std::vector<std::pair<std::shared_ptr<const TWordTokenList>, bool>> FSections;
};

// A tree built from the sections of content for the phrase (reversed for a reverse tree).
std::shared_ptr<IovImmutableWordTokenTree> BuildTree(TTestContent &content, const QString &phrase, bool reverse);

// The child of node whose caption is caption; null when none.
TovWordTokenTreeNode *ChildByCaption(TovWordTokenTreeNode *node, const QString &caption);
// The phrase node of a tree.
TovWordTokenTreeNode *PhraseNode(const IovImmutableWordTokenTree &tree);
// "caption (hits)" of each child in list order.
QStringList ChildSummary(TovWordTokenTreeNode *node);

// A Bible of books whose verses have the texts given (an empty text is a verse without text). Books are "Alpha"
// ("Al"), "Beta", "Gamma" and "Delta"; global verse numbers run on from book to book.
class TTreeBible
{
public:
    // Books of one chapter each.
    explicit TTreeBible(const std::vector<QStringList> &books);
    // Books of chapters.
    struct TChapters
    {
    };
    TTreeBible(TChapters, const std::vector<std::vector<QStringList>> &books);
    TLXBibleModule &Module() const { return *FModule; }

private:
    TTestFolder FFolder;
    std::unique_ptr<TLXBibleModule> FModule;
};

// The message of the exception action raises; "(no exception)" when it raises none.
QString MessageOf(const std::function<void()> &action);
