// Verse lines of word hints.
#include "wordanalysis/LXWordHints.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/search/LX5BibleHitMarkup.h"
#include "engine/text/LXParseWords.h"
#include "render/text/LXLinkPreviews.h"

QString WordHintVerseHTML(const TLXBibleModule &bible, int32_t verse, const TLXSearchKeysData &keys)
{
    QString text = bible.GetVerseText(verse);
    text.remove(QStringLiteral("<<"));
    text.remove(QStringLiteral(">>"));
    // Escaped before the italics go in as markup, which the matching then passes over.
    text = text.toHtmlEscaped();
    ApplyItalicsModePlain(text, bible);
    HighlightSearchMatches(text, WordSeparatorChars, keys, QStringLiteral("<b>"), QStringLiteral("</b>"), nullptr, true,
                           true, false, false, nullptr, false, false, -1, false);
    return QStringLiteral("<b>%1</b> ")
               .arg(bible.ReadableVerseRef(verse, false, DefaultOmitSingleBookChapterNumber).toHtmlEscaped()) +
           text;
}
