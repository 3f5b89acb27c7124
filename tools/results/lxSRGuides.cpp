// The Verse Guide and the Topic Guide as node lists.
#include "tools/results/lxSRGuides.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/core/LXUserModulesLock.h"
#include "engine/core/ovBooleanArray.h"
#include "engine/text/LXParseWords.h"
#include "engine/text/LXPorterStem.h"
#include "engine/text/ujwStrcomp.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "library/ModuleBuildProcs.h"
#include "platform/SysUtils.h"
#include "tools/results/SearchResultTitles.h"

#include <QLocale>

#include <map>

namespace {
// Group keys compare without regard to letter case.
struct TKeyOrder
{
    // Builds the trees that list library entries for a range of verses or for a topic. In both
    // guides the book entries found go into a map of groups, keyed by module title or entry title,
    // and AppendGroups then moves them into the result in key order. The Verse Guide puts
    // commentary entries ahead of them, first those on the range, then those that refer to it.
    // TTopicMatcher decides whether a title belongs to a topic. Both builders hold the read lock
    // on the user modules for their whole run, and count reports entries, not tree nodes.
    bool operator()(const QString &a, const QString &b) const
    {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    }
};
struct TEntryGroup
{
    QString Caption;
    TVirtualTreeNodeList Entries;
};
using TEntryGroups = std::map<QString, TEntryGroup, TKeyOrder>;

bool Stopped(const std::atomic<int64_t> &stop)
{
    return stop.load(std::memory_order_acquire) != 0;
}

std::unique_ptr<TVirtualTreeNodeInfo> GroupNode(const QString &caption, TVirtualTreeNodeInfoCaptionType type)
{
    auto node = std::make_unique<TVirtualTreeNodeInfo>();
    node->Caption = caption;
    node->CaptionType = type;
    node->ShowChildCount = true;
    node->ChildNodeList = std::make_unique<TVirtualTreeNodeList>();
    return node;
}

std::unique_ptr<TVirtualTreeNodeInfo> CommentaryEntryNode(TLXCommentaryModule *module, int verseIndex, bool noHighlight,
                                                          TVirtualTreeNodeInfoCaptionType type)
{
    auto node = std::make_unique<TVirtualTreeNodeInfo>();
    node->CmtyModule = module;
    node->EntryNum = verseIndex;
    node->NoHighlight = noHighlight;
    node->CaptionType = type;
    return node;
}

std::unique_ptr<TVirtualTreeNodeInfo> BookEntryNode(TLXDictionaryModule *module, int entry, bool noHighlight,
                                                    bool sortByBook)
{
    auto node = std::make_unique<TVirtualTreeNodeInfo>();
    node->BookModule = module;
    // A module that is not read-only is addressed by title instead of number, so the node does not
    // depend on the entry's position.
    if (module->IsReadOnly())
        node->EntryNum = entry;
    else
        node->EntryTitle = module->EntryTitles()[entry];
    node->NoHighlight = noHighlight;
    node->CaptionType = sortByBook ? ctEntryTitle : ctEntryTitleModuleTitle;
    return node;
}

// A book entry into its group: the module's (found by title) or its title's.
void AddToGroup(TEntryGroups &groups, std::unique_ptr<TVirtualTreeNodeInfo> node, const QString &title, bool sortByBook,
                const QString &groupCaption)
{
    const QString key = sortByBook ? node->BookModule->Title() : TitleGroupKey(title);
    TEntryGroup &group = groups[key];
    // The first entry fixes the caption: if the keys Grace and GRACE come in, in that order, they
    // share one group shown as Grace when sorted by title.
    if (group.Entries.empty())
        group.Caption = sortByBook ? groupCaption : key;
    group.Entries.push_back(std::move(node));
}

// The groups as top-level nodes in key order: module groups, or by title single entries and title groups.
void AppendGroups(TVirtualTreeNodeList &list, TEntryGroups &groups, bool sortByBook,
                  TVirtualTreeNodeInfoCaptionType moduleGroupType, const std::atomic<int64_t> *stop, int *exactMatch,
                  const QString &topic)
{
    // Entries are moved out, so the groups are used up afterwards. A stop keeps what was appended
    // so far.
    for (auto &[key, group] : groups) {
        if (stop && Stopped(*stop))
            return;
        // Taken before the node is pushed, so the list size is the index it will get. Only the
        // first match counts, which needs *exactMatch to start at -1.
        if (exactMatch && *exactMatch < 0 && !sortByBook && SameText(key, topic))
            *exactMatch = static_cast<int>(list.size());
        // By title, a lone entry stands at the top level itself; by book, even a single entry
        // stays under its module.
        if (!sortByBook && group.Entries.size() == 1) {
            list.push_back(std::move(group.Entries.front()));
            continue;
        }
        auto node = GroupNode(group.Caption, sortByBook ? moduleGroupType : ctCaptionPropertyEntryTitle);
        for (auto &entry : group.Entries)
            node->ChildNodeList->push_back(std::move(entry));
        list.push_back(std::move(node));
    }
}

QString RangeCaption(int first, int last, bool compact)
{
    if (!ReferenceBible)
        return QString();
    return ReferenceBible->ReadableVerseRefs(TVerseRangeList{TVerseRange{first, last}}, true, compact, true,
                                             DefaultOmitSingleBookChapterNumber);
}

void AddCommentariesOnRange(TVirtualTreeNodeList &list, int first, int last, const std::atomic<int64_t> &stop,
                            int &count)
{
    std::unique_ptr<TVirtualTreeNodeInfo> group;
    for (TLXCommentaryModule *module : CommentaryModules) {
        if (Stopped(stop))
            break;
        std::unique_ptr<TVirtualTreeNodeInfo> moduleGroup;
        for (int verse = first; verse <= last; ++verse) {
            // Verse numbers count from 1 and entry indexes from 0, hence the minus 1 here and in
            // the MarkVerseLinks calls.
            if (!module->DoesEntryExist(verse - 1))
                continue;
            // Groups are made at the first hit, so no empty group reaches the tree.
            if (!group)
                group = GroupNode(QStringLiteral("Commentaries ON ") + RangeCaption(first, last, true),
                                  ctCaptionPropertyNormal);
            // For one verse a module adds at most one entry, which goes straight under the main
            // group; a range gets a subgroup per module.
            if (first == last) {
                group->ChildNodeList->push_back(CommentaryEntryNode(module, verse - 1, true, ctLongModuleTitle));
            } else {
                if (!moduleGroup)
                    moduleGroup = GroupNode(AdjustModuleTitle(module->Title()), ctCaptionPropertyModuleTitle);
                moduleGroup->ChildNodeList->push_back(CommentaryEntryNode(module, verse - 1, true, ctEntryTitle));
            }
            ++count;
        }
        if (moduleGroup)
            group->ChildNodeList->push_back(std::move(moduleGroup));
    }
    if (group)
        list.push_back(std::move(group));
}

void AddCommentariesReferring(TVirtualTreeNodeList &list, int first, int last, const std::atomic<int64_t> &stop,
                              int &count)
{
    std::unique_ptr<TVirtualTreeNodeInfo> group;
    for (TLXCommentaryModule *module : CommentaryModules) {
        if (Stopped(stop))
            break;
        // One bit per commentary entry, shared by the whole range, so an entry that refers to
        // several of the verses is listed and counted once.
        TBooleanArray bits(BibleVerseCount);
        for (int verse = first; verse <= last; ++verse)
            module->MarkVerseLinks(verse - 1, bits);
        std::unique_ptr<TVirtualTreeNodeInfo> moduleGroup;
        bits.ForEachSetItem([&](int32_t entry) {
            if (!group)
                group = GroupNode(QStringLiteral("Commentaries REFERENCING ") + RangeCaption(first, last, true),
                                  ctCaptionPropertyNormal);
            if (!moduleGroup)
                moduleGroup = GroupNode(AdjustModuleTitle(module->Title()), ctCaptionPropertyModuleTitle);
            moduleGroup->ChildNodeList->push_back(CommentaryEntryNode(module, entry, false, ctEntryTitle));
            ++count;
        });
        if (moduleGroup)
            group->ChildNodeList->push_back(std::move(moduleGroup));
    }
    if (group)
        list.push_back(std::move(group));
}

// The stems of a text's words, lower-cased, without stop words.
QStringList WordStems(const QString &text)
{
    TLXParsedStringLocations locations;
    QStringList words;
    SplitIntoWords(locations, text, ModuleWordSeparators, words, false, false, false);
    QStringList stems;
    const QLocale locale;
    for (const QString &word : words) {
        const QString stem = PorterStem(locale.toLower(word));
        if (!StopWordList().Contains(stem))
            stems << stem;
    }
    return stems;
}

bool AllBelow0080(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Applied to topic and title alike, so that first-born and firstborn compare equal. Only the plain
// hyphen and the straight apostrophe are removed.
QString WithoutDashesAndApostrophes(QString text)
{
    text.remove(u'-');
    text.remove(u'\'');
    return text;
}

double Similarity(const QString &a, const QString &b)
{
    TjwStrComp2k comparer;
    comparer.SetConvertUpper(true);
    comparer.SetString1(a);
    comparer.SetString2(b);
    return comparer.Match();
}
} // namespace

TVirtualTreeNodeList BuildVerseGuide(int first, int last, bool sortByBook, const std::atomic<int64_t> &stop, int &count)
{
    const TUserModulesReadGuard lock;
    count = 0;
    TVirtualTreeNodeList list;
    if (!CommentaryModules.empty()) {
        AddCommentariesOnRange(list, first, last, stop, count);
        // A commentary entry on the range that also refers to it appears in both groups and is
        // counted twice.
        AddCommentariesReferring(list, first, last, stop, count);
    }
    TEntryGroups groups;
    for (TLXDictionaryModule *module : BookModules) {
        if (Stopped(stop))
            break;
        TBooleanArray bits(module->EntryCount());
        for (int verse = first; verse <= last; ++verse)
            module->MarkVerseLinks(verse - 1, bits);
        bits.ForEachSetItem([&](int32_t entry) {
            AddToGroup(groups, BookEntryNode(module, entry, false, sortByBook), module->EntryTitles()[entry],
                       sortByBook, AdjustModuleTitle(module->Title()));
            ++count;
        });
    }
    AppendGroups(list, groups, sortByBook, ctCaptionPropertyModuleTitle, &stop, nullptr, QString());
    // The message node keeps the tree from being empty and is not counted.
    if (list.empty()) {
        auto node = std::make_unique<TVirtualTreeNodeInfo>();
        node->Caption =
            QStringLiteral("No library entries referencing %1 found.").arg(RangeCaption(first, last, false));
        list.push_back(std::move(node));
    }
    return list;
}

TTopicMatcher::TTopicMatcher(const QString &topic, bool doLoose, bool doVeryLoose)
    : FTopic(WithoutDashesAndApostrophes(topic)), FDoLoose(doLoose), FDoVeryLoose(doVeryLoose)
{
    // Stems are made only for ASCII topics; for others FStems stays empty and Matches skips the
    // stem test.
    if (AllBelow0080(FTopic))
        FStems = WordStems(FTopic);
    const QString escaped = QRegularExpression::escape(FTopic);
    // Loose search accepts the topic as whole words anywhere in the title, with an optional s:
    // angel finds Angels of God but not Archangel. The start, end and white space alternatives are
    // needed because \b knows only ASCII word characters here and sees no boundary between a space
    // and a Greek letter. Without loose search the whole title must equal the topic, apart from
    // letter case.
    FTitleExpression =
        QRegularExpression(doLoose ? QStringLiteral("(?<=\\b|^|\\s)") + escaped + QStringLiteral("s?(?=\\b|$|\\s)")
                                   : QStringLiteral("\\A") + escaped + QStringLiteral("\\z"),
                           QRegularExpression::CaseInsensitiveOption);
    const auto length = static_cast<int>(FTopic.size());
    // Picks title words within two characters of the topic's length: 2 to 6 for a topic of 4. The
    // lower bound stays at 1 for short topics, so a topic of 2 takes 1 to 4.
    FWordExpression =
        QRegularExpression(QStringLiteral("\\b\\w{%1,%2}\\b").arg(std::max(length - 2, 1)).arg(length + 2),
                           QRegularExpression::CaseInsensitiveOption);
}

bool TTopicMatcher::Matches(const QString &title) const
{
    const QString text = WithoutDashesAndApostrophes(title);
    if (FTitleExpression.match(text).hasMatch())
        return true;
    // Does not depend on FDoLoose. The whole title is compared first, then its words of fitting
    // length, so that a near miss within a long title is still found.
    if (FDoVeryLoose) {
        if (Similarity(FTopic, text) >= 0.9)
            return true;
        for (auto words = FWordExpression.globalMatch(text); words.hasNext();)
            if (Similarity(FTopic, words.next().captured()) >= 0.9)
                return true;
    }
    if (FDoLoose && !FStems.isEmpty()) {
        const QStringList stems = WordStems(text);
        // Every topic stem must occur in the title, in any order, so praying saints finds Saints
        // who pray. A title with fewer stems is refused without comparing.
        if (stems.size() >= FStems.size() &&
            std::all_of(FStems.begin(), FStems.end(), [&stems](const QString &stem) { return stems.contains(stem); }))
            return true;
    }
    return false;
}

TVirtualTreeNodeList BuildTopicGuide(const QString &topic, bool sortByBook, bool doLoose, bool doVeryLoose,
                                     const std::function<void(const QString &)> &status, int &count, int &exactMatch)
{
    const TUserModulesReadGuard lock;
    count = 0;
    // Stays -1 when no group key equals the topic, and whenever the guide is sorted by book.
    exactMatch = -1;
    TVirtualTreeNodeList list;
    if (BookModules.empty())
        return list;
    const TTopicMatcher matcher(topic, doLoose, doVeryLoose);
    TEntryGroups groups;
    for (TLXDictionaryModule *module : BookModules) {
        // Calling an empty std::function would throw, so callers may leave status unset.
        if (status)
            status(QStringLiteral("Searching ") + module->ShortTitle());
        const QStringList &titles = module->EntryTitles();
        for (int entry = 0; entry < titles.size(); ++entry) {
            if (!matcher.Matches(titles[entry]))
                continue;
            AddToGroup(groups, BookEntryNode(module, entry, true, sortByBook), titles[entry], sortByBook,
                       module->Title());
            ++count;
        }
    }
    // This guide takes no stop flag and runs to its end. The topic is passed as given, dashes
    // included, not in the matcher's stripped form.
    AppendGroups(list, groups, sortByBook, ctCaptionPropertyEntryTitle, nullptr, &exactMatch, topic);
    return list;
}
