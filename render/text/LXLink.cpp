// Internal links: the shared link patterns and verse parsers under the link lock, ParseLink with every action,
// IsLink, the link text codec, the link builders and the file-URL conversions.
#include "render/text/LXLink.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/refs/VerseLinkRegex.h"
#include "engine/text/PerlRegEx.h"
#include "platform/LXThread.h"
#include "platform/SysUtils.h"

#include <QCoreApplication>
#include <QRecursiveMutex>
#include <QThread>
#include <QUrl>

#include <memory>

namespace {

// Turns link text into a TLXLink and builds link text for verses, word trees and files. ParseLink
// takes the lock, decodes the text, matches it against the old and then the current pattern, and
// stores the groups as action, resource, entry and anchor. ParseAction then picks the handler that
// resolves modules and verses; a failure leaves its message in Error. The patterns and verse
// parsers are shared and keep the state of their last match, so they are used only under the link
// lock, which also rebuilds them when the reference Bible changes.
constexpr char CurrentLinkPattern[] =
    R"((?i)(?:lectrix:|^)/*(bible|activeverselist|verselist|strongs|book|cmty|commentary|image|search|tvg|edit|)"
    R"(tskrefs|tree|esi)[|+]?([^/\s]*)[/]([^#\r\n]+)#?(.*))";
// The lookahead takes a resource only when a "|" follows it: "lxbook:SGreek|5485" gives resource
// "SGreek" and entry "5485", while "lxbook:Grace" has no resource and the entry "Grace".
constexpr char LegacyLinkPattern[] = R"((?i)\b(lxcmt|lxbook|lximage):([^|\s]*(?=\|))?\|?([^#\r\n]+)#?(.*))";
// Finds the search range inside a resource: "KJV[r=Matt-John]" gives "Matt-John". The group ends
// at the first "]".
constexpr char SearchRangePattern[] = R"(\[r=([^]]+)\])";

// The shared link patterns and verse parsers, built for one reference Bible.
class TLXLinkRegexes
{
public:
    explicit TLXLinkRegexes(const TLXBibleModule &bible)
        : Bible(&bible), BibleFile(bible.FileName()),
          LinkRegex(std::make_unique<TPerlRegEx>(QByteArray(CurrentLinkPattern), true)),
          LegacyLinkRegex(std::make_unique<TPerlRegEx>(QByteArray(LegacyLinkPattern), true)),
          VerseLinkParser(NewParser(bible)), SearchRangeParser(NewParser(bible)),
          SearchRangeRegex(std::make_unique<TPerlRegEx>(QByteArray(SearchRangePattern), true))
    {
        // Only the search range parser gets these two settings, so ranges may span books there,
        // while the verses of ordinary links are read without them.
        SearchRangeParser->PartialFullChapters = pehAllow;
        SearchRangeParser->AllowBookSpans = true;
    }

    // The file name is compared as well, because a newly loaded module can lie at the address of a
    // deleted one. Only the caller's pointer is followed; the stored one may no longer be valid.
    bool BuiltFor(const TLXBibleModule *bible) const { return bible == Bible && bible->FileName() == BibleFile; }

    // Runs on each unlock, nested ones included, so results needed later must be copied out before
    // the lock is released or other link functions are called.
    void Clear()
    {
        VerseLinkParser->Clear();
        SearchRangeParser->Clear();
        LinkRegex->ClearSubject();
        LegacyLinkRegex->ClearSubject();
        SearchRangeRegex->ClearSubject();
    }

    // Kept for its address only, to be compared in BuiltFor.
    const TLXBibleModule *Bible;
    QString BibleFile;
    std::unique_ptr<TPerlRegEx> LinkRegex;
    std::unique_ptr<TPerlRegEx> LegacyLinkRegex;
    std::unique_ptr<TVerseLinkRegex> VerseLinkParser;
    std::unique_ptr<TVerseLinkRegex> SearchRangeParser;
    std::unique_ptr<TPerlRegEx> SearchRangeRegex;

private:
    static std::unique_ptr<TVerseLinkRegex> NewParser(const TLXBibleModule &bible)
    {
        auto parser = std::make_unique<TVerseLinkRegex>(bible, true, QStringList(), false, false, false, true);
        // Chapters and verses beyond the end of a book are let through by both parsers instead of
        // being refused here.
        parser->OutOfRangeChapters = pehAllow;
        parser->OutOfRangeVerses = pehAllow;
        return parser;
    }
};

// The link lock.
QRecursiveMutex &LinkLock()
{
    // Recursive, so that a thread that already holds the lock through LockLinkRegexes can call
    // ParseLink or IsLink, which take it again.
    static QRecursiveMutex lock;
    return lock;
}

// Guarded by LinkLock(); null while no reference Bible is loaded.
std::unique_ptr<TLXLinkRegexes> &SharedRegexes()
{
    static std::unique_ptr<TLXLinkRegexes> regexes;
    return regexes;
}

// Holds the link lock for a scope and gives the shared patterns (null without a reference Bible).
class TLinkLockGuard
{
public:
    TLinkLockGuard() { LockLinkRegexes(); }
    ~TLinkLockGuard() { UnlockLinkRegexes(); }
    TLinkLockGuard(const TLinkLockGuard &) = delete;
    TLinkLockGuard &operator=(const TLinkLockGuard &) = delete;

    // The pointer is good only while the guard lives; a later lock may delete the patterns and
    // build new ones.
    TLXLinkRegexes *Regexes() const { return SharedRegexes().get(); }
};

// The main window, only when it may be asked from here.
ILXMain *MainWindowForThisThread()
{
    // Other threads get null and must not touch the views. A link without a resource then depends
    // on the default module alone and fails when there is none.
    return OnMainThread() ? MainFormIntf : nullptr;
}

bool SameTitle(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString NotFound(const char *opening, const QString &resource)
{
    return QLatin1String(opening) + u'"' + resource + u'"' + QStringLiteral(" not found.");
}

// Parses Text with the shared verse parser into the link's ranges and list; false without a reference.
bool ParseVerses(TLXLinkRegexes &regexes, const QString &text, TLXLink &link)
{
    // Link is changed only when a reference was found, so ParseEdit can go on to try the same
    // entry as a number after a false result.
    regexes.VerseLinkParser->ParseFull(text, false);
    const TVerseRangeList ranges = regexes.VerseLinkParser->GetAllParsedVerseRanges();
    if (ranges.empty())
        return false;
    link.ParsedVerseRanges = ranges;
    link.ParsedVerseList = regexes.VerseLinkParser->GetParsedVerseList();
    return true;
}

QString ReferenceOfVerse(int32_t verse)
{
    // Verse counts from 1. ReferenceBible must be loaded, which holds for the handlers here:
    // ParseLink goes no further when there are no patterns, and those need a reference Bible.
    return ReferenceBible->ReadableVerseRef(verse, false, DefaultOmitSingleBookChapterNumber);
}

// Index of the title in the book's entry titles ignoring letter case, or -1.
int32_t IndexOfTitle(const TLXDictionaryModule &book, const QString &title)
{
    const QStringList &titles = book.EntryTitles();
    // The first of several equal titles wins.
    for (int32_t i = 0; i < titles.size(); ++i)
        if (SameTitle(titles[i], title))
            return i;
    return -1;
}

int32_t IndexInArray(const TLXCommentaryModuleArray &array, const TLXDictionaryModule *module)
{
    for (size_t i = 0; i < array.size(); ++i)
        if (array[i] == module)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t IndexInArray(const TLXDictionaryModuleArray &array, const TLXDictionaryModule *module)
{
    for (size_t i = 0; i < array.size(); ++i)
        if (array[i] == module)
            return static_cast<int32_t>(i);
    return -1;
}

// "SGreek|5485" and "SHebrew|430" book links become Strong's links.
void TurnStrongsBookLinks(TLXLink &link)
{
    // Changing the action here, before ParseAction looks at it, is what sends the link to
    // ParseStrongs. "SGreek|5485" ends up with action "strongs" and entry "G5485".
    if (link.Action != u"lxbook" && link.Action != u"book")
        return;
    QChar letter;
    if (SameText(link.Resource, u"SGreek"))
        letter = u'G';
    else if (SameText(link.Resource, u"SHebrew"))
        letter = u'H';
    else
        return;
    // Only the leading digits count, and converting them drops leading zeros: "0430a" under
    // SHebrew becomes "H430".
    qsizetype digits = 0;
    while (digits < link.Entry.size() && link.Entry[digits] >= u'0' && link.Entry[digits] <= u'9')
        ++digits;
    bool ok = false;
    const int number = link.Entry.left(digits).toInt(&ok);
    // Without leading digits, or with a number too large for an int, the link stays a book link
    // and its entry is looked up as a title.
    if (digits == 0 || !ok)
        return;
    link.Action = QStringLiteral("strongs");
    link.Entry = letter + QString::number(number);
}

void ReadSearchRange(TLXLinkRegexes &regexes, TLXLink &link)
{
    if (link.Resource.isEmpty())
        return;
    TPerlRegEx &regex = *regexes.SearchRangeRegex;
    const QByteArray resource = link.Resource.toUtf8();
    regex.SetSubject(resource);
    if (!regex.Match())
        return;
    // The range text is taken out before ReplaceAll uses the same pattern object again.
    const QString rangeText = regex.GroupText(1);
    // The range part has to leave the resource, as the handlers compare what remains with module
    // titles: "KJV[r=Matt-John]" becomes "KJV". It is removed even when no verses can be read from
    // it; BibleSearchRange then keeps its default.
    link.Resource = Trim(QString::fromUtf8(regex.ReplaceAll(resource, QByteArray())));
    regexes.SearchRangeParser->ParseFullAndPartial(rangeText, false, false);
    const TVerseRangeList ranges = regexes.SearchRangeParser->GetAllParsedVerseRanges();
    if (!ranges.empty())
        link.BibleSearchRange = ranges;
}

// Lets a handler record its message and return in one statement. Fields filled before the failure
// keep their values, so a failed link may still have an action, an entry or even a target module.
bool Fail(TLXLink &link, const QString &message)
{
    link.Error = message;
    return false;
}

bool ParseEdit(TLXLinkRegexes &regexes, TLXLink &link)
{
    link.Entry = Trim(link.Entry);
    if (link.Entry.isEmpty())
        return Fail(link, QStringLiteral("No entry specified for editing."));
    if (link.Resource.isEmpty())
        return Fail(link, QStringLiteral("No module specified for editing."));
    link.TargetSpecified = true;
    TLXDictionaryModule *module = nullptr;
    bool isCommentary = false;
    // Commentaries are asked first, so a commentary wins over a book with the same short title.
    if (TLXCommentaryModule *commentary = FindCommentaryByShortTitle(link.Resource)) {
        module = commentary;
        isCommentary = true;
        int32_t number = 0;
        if (ParseVerses(regexes, link.Entry, link)) {
            // Commentary entries count from 0 and verses from 1, hence the minus one: verse 1 is
            // entry 0. The entry text is rewritten as a readable reference to that first verse.
            link.EntryNum = link.ParsedVerseRanges.front().First - 1;
            link.Entry = ReferenceOfVerse(link.ParsedVerseRanges.front().First);
        } else if (TryStrToInt(link.Entry, number)) {
            // A plain number is already an entry index, so 0 stands for verse 1. An index outside
            // the reference Bible's verses becomes -1 and is refused further down, after the
            // module checks.
            link.EntryNum = number;
            if (number < 0 || number >= ReferenceBible->NumberOfVerses())
                link.EntryNum = -1;
            else
                link.Entry = ReferenceOfVerse(number + 1);
        } else {
            link.EntryNum = -1;
        }
    } else if (TLXDictionaryModule *book = FindBookByShortTitle(link.Resource)) {
        module = book;
        // A title that is not in the book gives -1, which is accepted for books; only commentaries
        // are refused for it below. The caller has to expect EntryNum -1 after a successful parse.
        link.EntryNum = IndexOfTitle(*book, link.Entry);
    }
    if (module == nullptr)
        return Fail(link, QStringLiteral("Book or Commentary module not found."));
    link.TargetModule = module;
    // The target is already set at this point, so the caller can still tell which module was
    // refused.
    if (module->IsReadOnly())
        return Fail(link, QStringLiteral("Module is not editable."));
    if (isCommentary && link.EntryNum < 0)
        return Fail(link, QStringLiteral("Unrecognized verse reference for commentary module."));
    link.ModuleNum = ModuleIndex(link.TargetModule);
    return true;
}

bool ParseTSKRefs(TLXLinkRegexes &regexes, TLXLink &link)
{
    link.TargetModule = ReferenceTSKBible != nullptr ? ReferenceTSKBible : ReferenceBible;
    link.TargetSpecified = true;
    // The entry has the form verse number, description, references, divided by slashes.
    // "5/light/John1.4" has its slashes at 1 and 7, which gives verse 5, the description "light"
    // and the references "John1.4".
    const qsizetype p1 = link.Entry.indexOf(u'/');
    const qsizetype p2 = p1 < 0 ? -1 : link.Entry.indexOf(u'/', p1 + 1);
    int32_t verse = 0;
    // The slash test must come first: with p1 at -1, left() would return the whole entry.
    if (p2 < 0 || !TryStrToInt(link.Entry.left(p1), verse) || verse < 1 || verse > ReferenceBible->NumberOfVerses())
        return Fail(link, QStringLiteral("Bad TSK reference URL"));
    link.TSKFromVerseNum = verse;
    // Both values go into one arg() call, so a "%1" or "%2" inside the description is not taken
    // for a placeholder.
    link.TSKDesc = QStringLiteral("TSK: %1, %2").arg(ReferenceOfVerse(verse), link.Entry.mid(p1 + 1, p2 - p1 - 1));
    if (!ParseVerses(regexes, link.Entry.mid(p2 + 1), link))
        return Fail(link, QStringLiteral("Count not recognize links in TSK reference URL."));
    // This is a verse number counted from 1, as in ParseBible, and not an entry index as in the
    // commentary handlers.
    link.EntryNum = link.ParsedVerseRanges.front().First;
    return true;
}

bool ParseBible(TLXLinkRegexes &regexes, TLXLink &link, TLXModuleRef defaultModule)
{
    if (!ParseVerses(regexes, link.Entry, link))
        return Fail(link, QStringLiteral("Could not recognize verse(s) in link:\n") + link.Entry);
    link.EntryNum = link.ParsedVerseRanges.front().First;
    TLXBibleModule *bible = nullptr;
    // The Bible comes from the link, then from the default module, then from the Bible panel. A
    // Bible that is named but not found fails the link and does not fall back to the others.
    // TargetSpecified stays false when the link names none.
    if (!link.Resource.isEmpty()) {
        link.TargetSpecified = true;
        bible = FindBibleByShortTitle(link.Resource);
    } else if (defaultModule.Bible() != nullptr) {
        bible = defaultModule.Bible();
    } else if (ILXMain *main = MainWindowForThisThread()) {
        if (ILXBibleViewer *panel = main->FrameBible())
            bible = panel->CurrentBible();
    }
    if (bible == nullptr)
        return Fail(link, NotFound("Requested Bible module ", link.Resource));
    link.TargetModule = bible;
    return true;
}

bool ParseStrongs(TLXLink &link)
{
    const QString invalid = QStringLiteral("Invalid Strong's number ") + link.Entry;
    if (link.Entry.size() < 2)
        return Fail(link, invalid);
    const QChar letter = link.Entry[0].toUpper();
    if (letter != u'G' && letter != u'H')
        return Fail(link, invalid);
    TLXDictionaryModule *lexicon = letter == u'G' ? GreekLexicon : HebrewLexicon;
    if (lexicon == nullptr) {
        // A lexicon that is not loaded does not count as a bad link: the result is true with Error
        // set, and neither TargetModule nor EntryNum is assigned. Callers cannot take a true
        // result as proof of a target.
        link.Error = QStringLiteral("Requested Strong's lexicon not loaded.");
        return true;
    }
    link.TargetModule = lexicon;
    int32_t number = 0;
    // Strong's numbers count from 1 and lexicon entries from 0, so "G5485" is entry 5484. Zero and
    // numbers beyond the last entry are refused, which keeps EntryNum a valid index.
    if (!TryStrToInt(QStringView(link.Entry).mid(1, 10), number) || number < 1 || number - 1 >= lexicon->EntryCount())
        return Fail(link, invalid);
    link.EntryNum = number - 1;
    return true;
}

bool ParseTree(TLXLink &link, const QString &workingText)
{
    // A word tree has no fallback to a default or open Bible; the link must name one. The word
    // itself stays in Entry unchecked.
    if (link.Resource.isEmpty())
        return Fail(link, QStringLiteral("No library resource specified for word tree in link: \n") + workingText);
    link.TargetSpecified = true;
    TLXBibleModule *bible = FindBibleByShortTitle(link.Resource);
    if (bible == nullptr)
        return Fail(link, NotFound("Requested resource ", link.Resource));
    link.TargetModule = bible;
    return true;
}

bool ParseSearch(TLXLink &link, const QString &workingText)
{
    // The link pattern cuts the entry at the first "#", but in a search that character belongs to
    // the text. Entry "a" with anchor "b" is joined again to "a#b".
    if (!link.NamedAnchor.isEmpty()) {
        link.Entry += u'#' + link.NamedAnchor;
        link.NamedAnchor.clear();
    }
    if (link.Resource.isEmpty())
        return Fail(link, QStringLiteral("No library resource specified for search in link: \n") + workingText);
    link.TargetSpecified = true;
    // Bibles come before books and books before commentaries. The "!target" tests keep the first
    // hit, so a later module with the same title does not replace it.
    TLXModuleRef target = FindBibleByShortTitle(link.Resource);
    for (TLXDictionaryModule *book : BookModules)
        if (!target && SameTitle(book->ShortTitle(), link.Resource))
            target = book;
    for (TLXCommentaryModule *commentary : CommentaryModules)
        if (!target && SameTitle(commentary->ShortTitle(), link.Resource))
            target = static_cast<TLXDictionaryModule *>(commentary);
    if (!target)
        return Fail(link, NotFound("Requested resource ", link.Resource));
    link.TargetModule = target;
    return true;
}

bool ParseCommentary(TLXLinkRegexes &regexes, TLXLink &link, TLXModuleRef defaultModule)
{
    // "lxcmt" and "commentary" also become "cmty", so code that uses the parsed link has one name
    // to test for.
    link.Action = QStringLiteral("cmty");
    if (!ParseVerses(regexes, link.Entry, link))
        return Fail(link, QStringLiteral("Could not recognize verse in link:\n") + link.Entry);
    // Turns the verse number into an entry index counted from 0.
    link.EntryNum = link.ParsedVerseRanges.front().First - 1;
    if (CommentaryModules.empty())
        return Fail(link, QStringLiteral("No commentaries available."));
    TLXCommentaryModule *target = nullptr;
    if (!link.Resource.isEmpty()) {
        link.TargetSpecified = true;
        // The loop goes on after a hit, so of several equal titles the last one counts; target and
        // ModuleNum are set together and stay in step.
        for (size_t i = 0; i < CommentaryModules.size(); ++i)
            if (SameTitle(CommentaryModules[i]->ShortTitle(), link.Resource)) {
                target = CommentaryModules[i];
                link.ModuleNum = static_cast<int32_t>(i);
            }
    } else {
        target = defaultModule.Commentary();
        if (target == nullptr)
            if (ILXMain *main = MainWindowForThisThread())
                if (ILXCommentViewer *panel = main->FrameComment())
                    target = panel->CurrentCommentary();
        // When no commentary was found the index is -1, and the test below fails the link.
        link.ModuleNum = IndexInArray(CommentaryModules, target);
    }
    if (target == nullptr)
        return Fail(link, NotFound("Requested commentary ", link.Resource));
    link.TargetModule = static_cast<TLXDictionaryModule *>(target);
    return true;
}

// Old names of the two dictionaries that now ship as one module each.
void MapDictionaryNames(TLXLink &link)
{
    // These two names are replaced whenever Dictionary1828 is loaded, without asking whether a
    // book of that name exists.
    if (Dictionary1828 != nullptr &&
        (SameText(link.Resource, u"QuorranA-J") || SameText(link.Resource, u"QuorranK-Z"))) {
        link.Resource = Dictionary1828->ShortTitle();
        return;
    }
    if (Dictionary1913 == nullptr)
        return;
    for (const char *oldName : {"Q13AJ", "Q13KZ"})
        if (SameText(link.Resource, QString::fromLatin1(oldName))) {
            // Here the old name is kept if a book with that title is still loaded; only otherwise
            // does the link go to the newer module.
            if (FindBookByShortTitle(link.Resource) == nullptr)
                link.Resource = Dictionary1913->ShortTitle();
            return;
        }
}

bool ParseBook(TLXLink &link, TLXModuleRef defaultModule)
{
    link.Action = QStringLiteral("book");
    // Must run before the title search below, which would not find a module under its old name.
    MapDictionaryNames(link);
    if (BookModules.empty())
        return Fail(link, QStringLiteral("No books available."));
    TLXDictionaryModule *target = nullptr;
    if (!link.Resource.isEmpty()) {
        link.TargetSpecified = true;
        for (size_t i = 0; i < BookModules.size(); ++i)
            if (SameTitle(BookModules[i]->ShortTitle(), link.Resource)) {
                target = BookModules[i];
                link.ModuleNum = static_cast<int32_t>(i);
            }
    } else {
        // A commentary given as default module is passed over, even though it may also count as a
        // library module; the link then goes to the book open in the dictionary panel, if the main
        // window may be asked.
        if (defaultModule.Library() != nullptr && defaultModule.Commentary() == nullptr)
            target = defaultModule.Library();
        else if (ILXMain *main = MainWindowForThisThread())
            if (ILXDictViewer *panel = main->FrameDict())
                target = panel->CurrentDictionary();
        link.ModuleNum = IndexInArray(BookModules, target);
    }
    if (target == nullptr)
        return Fail(link, NotFound("Requested book ", link.Resource));
    link.TargetModule = target;
    // Entry titles may contain "#", where the link pattern splits. The joined form is tried first:
    // entry "C" and anchor "4" match a title "C#4", and the anchor is cleared because it was part
    // of the title. Otherwise the entry is looked up alone and the anchor remains a place within
    // it.
    const QString withAnchor = link.Entry + u'#' + link.NamedAnchor;
    link.EntryNum = IndexOfTitle(*target, withAnchor);
    if (link.EntryNum >= 0) {
        link.Entry = withAnchor;
        link.NamedAnchor.clear();
    } else {
        link.EntryNum = IndexOfTitle(*target, link.Entry);
    }
    if (link.EntryNum < 0)
        return Fail(link,
                    QStringLiteral("Entry \"%1\" not found in book \"%2\".").arg(link.Entry, target->ShortTitle()));
    return true;
}

bool ParseAction(TLXLinkRegexes &regexes, TLXLink &link, TLXModuleRef defaultModule, const QString &workingText)
{
    // A reference, not a copy: handlers that rewrite link.Action change it too. Each branch
    // therefore returns at once, so that no later comparison sees the new value.
    const QString &action = link.Action;
    if (action == u"edit")
        return ParseEdit(regexes, link);
    if (action == u"tvg") {
        link.Entry = Trim(link.Entry);
        return link.Entry.isEmpty()
                   ? Fail(link, QStringLiteral("No topic or verse specified for Topic and Verse Guide."))
                   : true;
    }
    if (action == u"tskrefs")
        return ParseTSKRefs(regexes, link);
    if (action == u"bible" || action == u"verselist" || action == u"activeverselist")
        return ParseBible(regexes, link, defaultModule);
    if (action == u"strongs")
        return ParseStrongs(link);
    if (action == u"tree")
        return ParseTree(link, workingText);
    // Accepted as matched, with no look at the resource or entry.
    if (action == u"esi")
        return true;
    if (action == u"search")
        return ParseSearch(link, workingText);
    if (action == u"lxcmt" || action == u"cmty" || action == u"commentary")
        return ParseCommentary(regexes, link, defaultModule);
    if (action == u"lxbook" || action == u"book")
        return ParseBook(link, defaultModule);
    // No module is looked up for images; the resource and entry are passed on as written, and
    // TargetSpecified is set even when the resource is empty.
    if (action == u"lximage" || action == u"image") {
        link.TargetSpecified = true;
        link.Action = QStringLiteral("image");
        return true;
    }
    // Each action in the two patterns has a branch above, so this is reached only when a pattern
    // gains an action that is not handled here.
    return Fail(link, QStringLiteral("Invalid link format.\n") + workingText);
}

// The matching pattern with its groups, or null when neither matches.
TPerlRegEx *MatchLink(TLXLinkRegexes &regexes, const QByteArray &text)
{
    // The old form is tried first. The result points to a shared pattern, so its groups must be
    // read before the pattern is used again or the lock is released.
    for (TPerlRegEx *regex : {regexes.LegacyLinkRegex.get(), regexes.LinkRegex.get()}) {
        regex->SetSubject(text);
        if (regex->Match())
            return regex;
    }
    return nullptr;
}

bool IsHex(QChar c)
{
    return HexDigitValue(c) >= 0;
}

// Length of the valid UTF-8 sequence starting at Bytes[I] (2 to 4), or 0.
int Utf8SequenceLength(const QByteArray &bytes, qsizetype i)
{
    const auto byte = [&](qsizetype k) { return static_cast<uint8_t>(bytes[k]); };
    const uint8_t lead = byte(i);
    int length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    // C0 and C1 are left out because they could only start an overlong form; 80 to BF are
    // continuation bytes and cannot lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte has narrower limits after some leads: E0 and F0 would otherwise allow
        // overlong forms, ED surrogates, and F4 values above 10FFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test comes first, so that a sequence cut off at the end is not read past the
    // array.
    if (i + length > bytes.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (int k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

void AppendDecodedBytes(QString &out, const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = Utf8SequenceLength(bytes, i);
        if (length > 0) {
            out += QString::fromUtf8(bytes.constData() + i, length);
            i += length;
        } else {
            // ASCII also comes this way, since the length function returns 0 for it. Other bytes
            // that start no valid sequence are read as Latin-1, so "%C3%A9" and "%E9" both give
            // "é". Only one byte is skipped, and the next may start a valid sequence again.
            out += QChar(static_cast<uint8_t>(bytes[i]));
            ++i;
        }
    }
}

bool KeptByLinkEncode(char16_t c)
{
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return true;
    // The separators of a link stay readable, among them the brackets of "[r=...]". "%" is not in
    // the list and becomes "%25", so that it is not read as the start of an escape when decoded.
    return QStringView(u"-$&=?@_.+!*'(),:/#|][").contains(QChar(c));
}

} // namespace

void LockLinkRegexes()
{
    // The lock is still held on return, also when no patterns could be made, so each call needs
    // its UnlockLinkRegexes.
    LinkLock().lock();
    std::unique_ptr<TLXLinkRegexes> &regexes = SharedRegexes();
    if (ReferenceBible == nullptr) {
        regexes.reset();
        return;
    }
    if (!regexes || !regexes->BuiltFor(ReferenceBible)) {
        // The old patterns go first, so that a failed build leaves null and not patterns for
        // another Bible.
        regexes.reset();
        try {
            regexes = std::make_unique<TLXLinkRegexes>(*ReferenceBible);
        } catch (const Exception &) {
            // Left without patterns: every parse then reports that links cannot be read.
        }
    }
}

void UnlockLinkRegexes()
{
    // Cleared while the lock is still held, because another thread may use the patterns as soon as
    // it is released.
    if (TLXLinkRegexes *regexes = SharedRegexes().get())
        regexes->Clear();
    LinkLock().unlock();
}

QString LinkParserUnavailableMessage()
{
    return QStringLiteral("Links cannot be read: the reference Bible (KJV) is not loaded.");
}

bool ParseLink(TLXLink &link, const QString &linkText, TLXModuleRef defaultModule)
{
    TLinkLockGuard lock;
    // Decoded before link is reset, so linkText may refer to a string inside link itself.
    const QString workingText = LinkDecode(Trim(linkText));
    link = TLXLink();
    link.OriginalLink = workingText;
    TLXLinkRegexes *regexes = lock.Regexes();
    if (regexes == nullptr)
        return Fail(link, LinkParserUnavailableMessage());
    const TPerlRegEx *match = MatchLink(*regexes, workingText.toUtf8());
    if (match == nullptr)
        return Fail(link, QStringLiteral("Invalid link format.\n") + workingText);
    // The patterns ignore letter case but ParseAction compares with lower-case names, so "BIBLE"
    // has to be lowered here.
    link.Action = Trim(match->GroupText(1)).toLower();
    link.Resource = Trim(match->GroupText(2));
    link.Entry = match->GroupText(3);
    link.NamedAnchor = match->GroupText(4);
    // Exceptions of type Exception from the parsers or modules become an ordinary failure with
    // their message in Error.
    try {
        TurnStrongsBookLinks(link);
        ReadSearchRange(*regexes, link);
        return ParseAction(*regexes, link, defaultModule, workingText);
    } catch (const Exception &e) {
        return Fail(link, e.Message());
    }
}

bool IsLink(const QString &text)
{
    TLinkLockGuard lock;
    TLXLinkRegexes *regexes = lock.Regexes();
    // Only the form is tested, on the text as given and without decoding. A true result does not
    // promise that ParseLink will find the module or the verses.
    return regexes != nullptr && MatchLink(*regexes, text.toUtf8()) != nullptr;
}

QString LinkEncode(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (QChar c : text) {
        const char16_t code = c.unicode();
        // The quote gets its own mark, which LinkDecode turns back: say "hi" becomes
        // say%20[q]hi[q]. A no-break space is written like a blank and comes back as one; other
        // characters from 127 up stay as they are.
        if (code == u'"')
            out += QStringLiteral("[q]");
        else if (code < 127 && !KeptByLinkEncode(code))
            out += u'%' + QStringLiteral("%1").arg(code, 2, 16, QChar(u'0')).toUpper();
        else if (code == 0x00A0)
            out += QStringLiteral("%20");
        else
            out += c;
    }
    return out;
}

QString LinkDecode(const QString &text)
{
    QString source = text;
    source.replace(QStringLiteral("[q]"), QStringLiteral("\""), Qt::CaseInsensitive);
    QString out;
    out.reserve(source.size());
    const qsizetype n = source.size();
    const auto escapeAt = [&](qsizetype i) {
        // The length test guards the two reads after it, so an incomplete escape such as "%4" at
        // the end is copied as text.
        return i + 2 < n && source[i] == u'%' && IsHex(source[i + 1]) && IsHex(source[i + 2]);
    };
    for (qsizetype i = 0; i < n;) {
        if (!escapeAt(i)) {
            out += source[i++];
            continue;
        }
        QByteArray bytes;
        // Neighbouring escapes are collected first, because one character may take several bytes,
        // as in "%C3%A9". Decoded text is not scanned again: "%2541" gives "%41" and not "A".
        for (; escapeAt(i); i += 3)
            bytes.append(static_cast<char>(HexDigitValue(source[i + 1]) * 16 + HexDigitValue(source[i + 2])));
        AppendDecodedBytes(out, bytes);
    }
    return out;
}

QString BibleLinkReferences(const TVerseRangeList &verseRangeList, const TLXBibleModule &bible)
{
    QString refs = bible.ReadableVerseRefs(verseRangeList, false, false, false, false);
    // Blanks have to go because the link pattern allows no white space in a resource, where
    // BuildWordTreeLink puts these references. "John 3:16" becomes "John3.16".
    refs.remove(u' ');
    refs.replace(u':', u'.');
    return refs;
}

QString BuildBibleLink(const TVerseRangeList &verseRangeList, const TLXBibleModule &bible, bool withModule, bool active)
{
    const QString action = active ? QStringLiteral("activeverselist") : QStringLiteral("bible");
    const QString refs = BibleLinkReferences(verseRangeList, bible);
    // The title between "+" and "/" is what ParseLink reads back as the resource, as in
    // "bible+KJV/John3.16". Without it, the link opens in the default or current Bible.
    if (withModule)
        return QLatin1String(LectrixLinkPrefix) + action + u'+' + bible.ShortTitle() + u'/' + refs;
    return QLatin1String(LectrixLinkPrefix) + action + u'/' + refs;
}

QString BuildBibleLink(int32_t verse, const TLXBibleModule &bible, bool withModule, bool active)
{
    return BuildBibleLink(TVerseRangeList{{verse, verse}}, bible, withModule, active);
}

QString BuildBibleLink(const TVerseRange &verseRange, const TLXBibleModule &bible, bool withModule, bool active)
{
    return BuildBibleLink(TVerseRangeList{verseRange}, bible, withModule, active);
}

QString BuildWordTreeLink(const TVerseRangeList &verseRangeList, const TLXBibleModule &bible, const QString &word)
{
    const QString escaped = URLEscape(Trim(word));
    const QString prefix = QLatin1String(LectrixLinkPrefix) + QStringLiteral("tree+") + bible.ShortTitle();
    // An empty list leaves the range out; otherwise the link ends like "tree+KJV[r=John3]/love",
    // and ReadSearchRange takes the bracket part off again when the link is parsed.
    if (verseRangeList.empty())
        return prefix + u'/' + escaped;
    return prefix + QStringLiteral("[r=") + BibleLinkReferences(verseRangeList, bible) + QStringLiteral("]/") + escaped;
}

QString FilePathToURL(const QString &path)
{
    // An empty path gives an empty string and not a bare file URL.
    if (path.isEmpty())
        return {};
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QString URLEscape(const QString &text)
{
    // The encoded bytes are plain ASCII, so reading them as Latin-1 loses nothing; "é" becomes
    // "%C3%A9".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString URLToFilePath(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    // Strict mode refuses malformed URLs instead of repairing them. A file URL with a host name is
    // refused as well, so network paths give an empty string.
    if (!parsed.isValid() || !parsed.isLocalFile() || !parsed.host().isEmpty())
        return {};
    const QString path = parsed.toLocalFile();
    // Only paths that begin with "/" are returned; for the caller, an empty result means that
    // there is no usable local file.
    return path.startsWith(u'/') ? path : QString();
}
