// Combined commentary text, boilerplate removal of known commentaries and the entry content test.
#include "render/text/LXCombinedCommentary.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/text/PerlRegEx.h"
#include "library/LXCommentaryModule.h"
#include "library/LXModules.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXHtmlDocument.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXLink.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <map>
#include <memory>
#include <utility>

namespace {

// The boilerplate of each known commentary (multi-line; entries end their lines in CR LF, so "$" and "^" know CR,
// LF and CR LF); index = TKnownCommentaryMorph.
const std::array<const char *, 15> MorphPatterns = {
    nullptr,
    R"re(^(?:<hr> *)?\v*^(?:<p>)?(?:<a href="lectrix://cmty/[^>]*>See comment[^>]+>(?:<br>)?\s*(?:</p>)?\s*)+?$\v*)re",
    R"re(^(?:<hr> *)?\v*^(?:<p>)?(?:<a href="lectrix://cmty/[^>]*>See comment[^>]+>(?:<br>)?\s*(?:</p>)?\s*)+?$\v*)re",
    R"re(^(?:<hr> *)?\v*^(?:<p>)?(?:<a href="lectrix://cmty[^>]*>See Note[^>]+>(?:<br>)?\s*(?:</p>)?\s*)+?$\v*)re",
    R"re(^(?:<hr> *)?\v*^(?:(?:(?:<p>)?(?:See <a href="lxcmt[^>]*>commentary on[^>]+>\.(?:<br>)?\s*(?:</p>)?\s*)+?)|<div style="margin:20px;[^>]+>Commentary on\V+</div>)$\v*)re",
    R"re(\v*^<P><a href="lectrix://cmty/[^>]+>Continues on\V+</P> *$\v*)re",
    R"re(^(?:<hr> *)?\v*^<p><a href="lxcmt[^>]+>Comments for this[^<]+</a> *$\v*)re",
    R"re(\v*^<p>See(?: also)?: <a href="lectrix://cmty[^>]+>Commentary on[^<]+</a> *</p>$\v*)re",
    R"re(\v*^<p>See <a href="lxcmt[^>]+>comments on[^<]+</a>\.</p>$\v*)re",
    R"re(^(?:<hr> *)?\v*^(?:(?:(?:<p>)?(?:<p><a href="lectrix://cmty[^>]*>See [^>]+>(?:<br>)?\s*(?:</p>)?\s*)+?)|<p style="margin[^>]+><a href="lectrix://cmty[^>]+>Tovrin continues on[^>]+></p> *)$\v*)re",
    R"re((?:<p>|\v*^)<b>[^<]+</b> *<a href="lxcmt[^>]+>Cmt\. on[^<]+</a>\. *$\v*)re",
    R"re((?:\v*<P>\[Commentary continues[^]]+\]\s*)|(?:\v*^<P>See comments on <a href="lectrix://cmty[^>]+>[^<]+</a>\. *$\s*))re",
    R"re(<p><a(?: style="font-variant:small-caps")? href="lectrix://cmty\+Zentharo/[^"]+">[^<]+</a>\v*)re",
    R"re(<p><a(?: style="font-variant:small-caps")? href="lectrix://cmty\+ObriandB/[^"]+">[^<]+</a>\v*)re",
    R"re((?:<hr>)?\v*<p><a href="lectrix://cmty\+Cavelle[^"]+">[^<]+</a></p>)re",
};

// An entry stored longer than this has content without being stripped first.
constexpr int32_t LongEntryLength = 1000;
// A stripped entry must be longer than this to have content.
constexpr qsizetype BoilerplateOnlyLength = 5;

// Written twice in each heading: as the start of the id and as the class. For index 0 the id comes
// out as "#lxmulticmtheadingvid0", so changing this text changes both.
const QString HeadingClass = QStringLiteral("lxmulticmtheading");

// The process-wide caches of this unit.
struct TMorphCaches
{
    // Guards every member.
    QMutex Lock;
    // Internal identifier to morph. kcNone is never stored here because registering it erases the
    // entry, so a missing identifier and kcNone mean the same.
    std::map<QString, TKnownCommentaryMorph> KnownIDs;
    // Module file path to its morph.
    std::map<QString, TKnownCommentaryMorph> Morphs;
    // (module file path, entry index) to whether the entry has content.
    std::map<std::pair<QString, int32_t>, bool> Content;
    // Indexed by morph and filled on first use. Slot 0 stays empty: StripBoilerplate returns
    // before it would ask for the pattern of kcNone, whose pattern text is null.
    std::array<std::unique_ptr<TPerlRegEx>, 15> Patterns;
};

// The caches are a function-local static, so they are built on the first call, and C++ makes that
// safe when several threads make it at once.
TMorphCaches &Caches()
{
    static TMorphCaches caches;
    return caches;
}

// The compiled pattern of a known commentary; the caches' lock must be held while it is used.
TPerlRegEx &PatternOf(TMorphCaches &caches, TKnownCommentaryMorph morph)
{
    std::unique_ptr<TPerlRegEx> &pattern = caches.Patterns[morph];
    // PCRE accepts "(*ANYCRLF)" only at the very start of a pattern, so it must stay in front of
    // "(?m)" and the pattern text. "(?m)" lets "^" and "$" match at each line instead of only at
    // the ends of the entry.
    if (!pattern)
        pattern = std::make_unique<TPerlRegEx>(QByteArray("(*ANYCRLF)(?m)") + MorphPatterns[morph], false);
    return *pattern;
}

// Takes the caches' lock and holds it through the whole replacement, because the compiled pattern
// is shared and carries the state of its current match. The lock is not recursive, so a caller
// that already holds it would deadlock here.
QString StripBoilerplate(const QString &text, TKnownCommentaryMorph morph)
{
    if (morph == kcNone)
        return text;
    TMorphCaches &caches = Caches();
    const QMutexLocker locker(&caches.Lock);
    return QString::fromUtf8(PatternOf(caches, morph).ReplaceAll(text.toUtf8(), QByteArray()));
}

// The element form of verse tags as the attribute form and back, so that the HTML parser keeps their lists.
QString VerseTagsToAttributeForm(const QString &text)
{
    // "<vrl:1A,2B>" becomes "<vrl refs="1A,2B">"; the text and the closing tag are left as they
    // are. The list must be commas, plus signs and hexadecimal digits, otherwise the tag is not
    // touched.
    static const QByteArray pattern = QByteArrayLiteral(R"re((?m)<vrl:([,+\da-fA-F]+)>)re");
    TPerlRegEx regex(pattern, false);
    return QString::fromUtf8(regex.ReplaceAll(text.toUtf8(), QByteArrayLiteral("<vrl refs=\"$1\">")));
}

// Accepts the tag and attribute names in all lower or all upper case and writes them in lower
// case. The element's content must be plain, non-empty text: an element with another tag inside it
// does not match and keeps its attribute form.
QString VerseTagsToElementForm(const QString &text)
{
    static const QByteArray pattern =
        QByteArrayLiteral(R"re((?m)<(?:vrl|VRL) (?:refs|REFS)="([^"]+)">([^<]+)</(?:vrl|VRL)>)re");
    TPerlRegEx regex(pattern, false);
    return QString::fromUtf8(regex.ReplaceAll(text.toUtf8(), QByteArrayLiteral("<vrl:$1>$2</vrl>")));
}

// The busy cursor for the scope, in a GUI application only.
class TBusyCursor
{
public:
    // With no application object the instance is null, the cast gives null and no cursor is shown.
    // The answer is kept in FShown so that the destructor undoes exactly what the constructor did.
    TBusyCursor() : FShown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (FShown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TBusyCursor()
    {
        if (FShown)
            QGuiApplication::restoreOverrideCursor();
    }
    // Qt keeps override cursors on a stack, so each one set needs one restore. A copy would
    // restore a second time and take off a cursor that someone else had set.
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;

private:
    bool FShown;
};

} // namespace

// Changes KnownIDs alone. Answers already stored in Morphs and Content are not dropped, so a
// registration has to come before the first question about a module to have an effect on it.
void RegisterKnownCommentary(const QString &internalID, TKnownCommentaryMorph morph)
{
    TMorphCaches &caches = Caches();
    const QMutexLocker locker(&caches.Lock);
    if (morph == kcNone)
        caches.KnownIDs.erase(internalID);
    else
        caches.KnownIDs[internalID] = morph;
}

TKnownCommentaryMorph GetKnownCommentaryMorph(const TLXCommentaryModule &commentary)
{
    // Decided before the cache is looked at, so nothing is stored for these modules and the check
    // is made afresh on each call.
    if (!commentary.IsReadOnly() || commentary.ModuleBuildType() == TModuleBuildType::mbtUserModule)
        return kcNone;
    TMorphCaches &caches = Caches();
    const QMutexLocker locker(&caches.Lock);
    const auto cached = caches.Morphs.find(commentary.FileName());
    if (cached != caches.Morphs.end())
        return cached->second;
    // The result is stored even when the identifier is unknown, so kcNone is also remembered for
    // the file and the identifier is looked up once per path.
    const auto known = caches.KnownIDs.find(commentary.InternalID());
    const TKnownCommentaryMorph morph = known == caches.KnownIDs.end() ? kcNone : known->second;
    caches.Morphs.emplace(commentary.FileName(), morph);
    return morph;
}

QString GetMorphedCommentaryEntryText(const TLXCommentaryModule &commentary, int32_t index)
{
    return StripBoilerplate(commentary.GetEntryText(index), GetKnownCommentaryMorph(commentary));
}

// The tests run from cheap to expensive: existence, stored length, kind of commentary, cached
// answer, and only then reading and stripping the text. Long entries are answered before any lock
// is taken.
bool CommentaryEntryHasContent(const TLXCommentaryModule &commentary, int32_t index)
{
    if (!commentary.DoesEntryExist(index))
        return false;
    if (commentary.GetEntryUncompressedLength(index) > LongEntryLength)
        return true;
    const TKnownCommentaryMorph morph = GetKnownCommentaryMorph(commentary);
    // Without a pattern there is nothing to strip, so any existing entry counts as content,
    // however short it is.
    if (morph == kcNone)
        return true;
    TMorphCaches &caches = Caches();
    // The lock is held for the lookup only and released at the end of the inner block.
    // StripBoilerplate takes the same lock, so keeping it any longer would deadlock.
    const std::pair<QString, int32_t> key{commentary.FileName(), index};
    {
        const QMutexLocker locker(&caches.Lock);
        const auto cached = caches.Content.find(key);
        if (cached != caches.Content.end())
            return cached->second;
    }
    // The stripped text is counted with its markup and line ends: a remaining "\r\n" is 2
    // characters and gives false, while "<p>x</p>" is 8 and gives true. Exactly 5 still counts as
    // nothing.
    const bool content = StripBoilerplate(commentary.GetEntryText(index), morph).size() > BoilerplateOnlyLength;
    const QMutexLocker locker(&caches.Lock);
    // Two threads may both have missed the cache and worked out the same entry. emplace then keeps
    // the first stored answer and ignores the second.
    caches.Content.emplace(key, content);
    return content;
}

// Stops at the first entry with content. The first index is tested outside the loop, so a
// LastIndex below FirstIndex still gives an answer for that one entry.
bool CommentaryHasContentInRange(const TLXCommentaryModule &commentary, int32_t firstIndex, int32_t lastIndex)
{
    if (CommentaryEntryHasContent(commentary, firstIndex))
        return true;
    for (int32_t index = firstIndex + 1; index <= lastIndex; ++index)
        if (CommentaryEntryHasContent(commentary, index))
            return true;
    return false;
}

QString CombinedCommentaryHeading(const TLXCommentaryModule &commentary, int32_t index)
{
    QString verseLink;
    QString reference;
    // Indexes are 0-based and Bible verses 1-based, hence index + 1 below. Without a reference
    // Bible, or with an index outside it, the verse link and its text stay empty but the heading
    // is still written.
    if (ReferenceBible != nullptr && index >= 0 && index < ReferenceBible->NumberOfVerses()) {
        verseLink = BuildBibleLink(index + 1, *ReferenceBible, false, false);
        reference =
            EscapeHTMLText(ReferenceBible->ReadableVerseRef(index + 1, true, DefaultOmitSingleBookChapterNumber));
    }
    // All values go in through a single arg call, which fills the places in one pass. With chained
    // calls a percent sign inside an encoded link, such as "%20", could be taken for a further
    // place to fill.
    return QStringLiteral(
               "<div id=\"#%1vid%2\" class=\"%3\"><b>[<a href=\"%4\">%5</a>]</b> [<a href=\"%6\">%7</a>]</div>")
        .arg(HeadingClass, QString::number(index), HeadingClass, verseLink, reference,
             ModuleEntryLink(commentary, index), QStringLiteral("View only this comment"));
}

// Walks the verse range once, skips entries without content and puts a heading before each of the
// others. The build type of the module decides whether the pieces are joined as text or parsed one
// by one and wrapped into a page.
QString GetCombinedCommentaryText(int32_t firstVerse, int32_t lastVerse, const TLXCommentaryModule &commentary,
                                  int32_t &entriesFound)
{
    entriesFound = 0;
    const TBusyCursor busy;
    const bool join = commentary.ModuleBuildType() == TModuleBuildType::mbtOfficial;
    QString text;
    // The verse numbers are 1-based and inclusive: verses 1 to 3 visit indexes 0, 1 and 2.
    for (int32_t index = firstVerse - 1; index <= lastVerse - 1; ++index) {
        if (!CommentaryEntryHasContent(commentary, index))
            continue;
        ++entriesFound;
        const QString heading = CombinedCommentaryHeading(commentary, index);
        const QString entry = GetMorphedCommentaryEntryText(commentary, index);
        // In the parsed branch the verse tags take their attribute form before the parser sees
        // them; the joined branch never parses and so leaves the tags alone.
        if (join)
            text += QStringLiteral("\r\n") + heading + QStringLiteral("\r\n") + entry;
        else
            text += QStringLiteral("<div>") + NormalizeBodyFragment(heading) + QStringLiteral("</div>") +
                    NormalizeBodyFragment(VerseTagsToAttributeForm(entry));
    }
    // Joined text is returned without a page around it. With no entries found the result is an
    // empty string in both branches, so a caller doesn't get an empty page.
    if (join || entriesFound == 0)
        return text;
    // The tags are turned back once over the finished page, after the last fragment has been
    // parsed.
    return VerseTagsToElementForm(QStringLiteral("<html><head></head><body> ") + text +
                                  QStringLiteral("</body></html>"));
}
