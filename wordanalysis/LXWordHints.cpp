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
    ApplyItalicsModePlain(text, bible);
    text = text.toHtmlEscaped();
    HighlightSearchMatches(text, WordSeparatorChars, keys, QStringLiteral("<b>"), QStringLiteral("</b>"), nullptr, true,
                           false, false, false, nullptr, false, false, -1, false);
    return QStringLiteral("<b>%1</b> ")
               .arg(bible.ReadableVerseRef(verse, false, DefaultOmitSingleBookChapterNumber).toHtmlEscaped()) +
           text;
}
