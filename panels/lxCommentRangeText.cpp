// The combined text of a commentary's entries over a verse range.
#include "panels/lxCommentRangeText.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXModules.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXLink.h"

#include <algorithm>

QString CommentaryRangeHeading(const TLXCommentaryModule &Commentary, int VerseIndex0)
{
    const QString heading = QStringLiteral("lxmulticmtheading");
    QString verseLink, verseText;
    if (ReferenceBible) {
        verseLink = BuildBibleLink(VerseIndex0 + 1, *ReferenceBible, false, false);
        verseText = ReferenceBible->ReadableVerseRef(VerseIndex0 + 1, true, DefaultOmitSingleBookChapterNumber);
    }
    return QStringLiteral("<div id=\"#%1vid%2\" class=\"%1\"><b>[<a href=\"%3\">%4</a>]</b> [<a href=\"%5\">%6</a>]"
                          "</div>")
        .arg(heading)
        .arg(VerseIndex0)
        .arg(EscapeHTMLText(verseLink), EscapeHTMLText(verseText),
             EscapeHTMLText(ModuleEntryLink(Commentary, VerseIndex0)), QStringLiteral("View only this comment"));
}

QString CommentaryRangeText(int FirstVerse, int LastVerse, const TLXCommentaryModule &Commentary, int &EntriesFound)
{
    EntriesFound = 0;
    QString text;
    const int first = std::max(FirstVerse - 1, 0);
    const int last = std::min(LastVerse - 1, BibleVerseCount - 1);
    for (int index = first; index <= last; ++index) {
        if (!Commentary.DoesEntryExist(index))
            continue;
        ++EntriesFound;
        text += QStringLiteral("\r\n") + CommentaryRangeHeading(Commentary, index) + QStringLiteral("\r\n") +
                Commentary.GetEntryText(index);
    }
    return text;
}

bool CommentaryRangeHasContent(const TLXCommentaryModule &Commentary, int FirstIndex0, int LastIndex0)
{
    return Commentary.DoesEntryExistInRange(FirstIndex0, std::max(FirstIndex0, LastIndex0));
}
