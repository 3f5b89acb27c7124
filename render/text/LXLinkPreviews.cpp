// Link previews and hover hints: verse previews with and without context, entry previews, link hints.
#include "render/text/LXLinkPreviews.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/text/LXItalicMarks.h"
#include "platform/LXThread.h"
#include "platform/SysUtils.h"
#include "render/text/LXBaseStyleSheet.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXLink.h"
#include "render/text/LXStrongsHTML.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QFileInfo>
#include <QPalette>
#include <QThread>

#include <algorithm>

std::function<bool()> PreviewHighContrast = [] { return IsHighContrast(); };

namespace {

const QString CutMark = QStringLiteral(" <b>[...]</b>");

bool HighContrast()
{
    return PreviewHighContrast && PreviewHighContrast();
}

QColor ToolTipText()
{
    return HighContrast() ? QApplication::palette().color(QPalette::ToolTipText)
                          : ColorFromTColor(MiscColors.ToolTipTextColor);
}

QColor ToolTipBackground()
{
    return HighContrast() ? QApplication::palette().color(QPalette::ToolTipBase)
                          : ColorFromTColor(MiscColors.ToolTipBGColor);
}

// The plain verse text of a preview: without "<<" ">>", italics in the view's mode, trimmed.
QString PreviewVerseText(const TLXBibleModule &bible, int32_t verse)
{
    if (verse < 1 || verse > bible.NumberOfVerses())
        return {};
    QString text = bible.GetVerseText(verse);
    text.remove(QStringLiteral("<<"));
    text.remove(QStringLiteral(">>"));
    ApplyItalicsModePlain(text, bible);
    return Trim(text);
}

// The verse text with its italics in the view's mode, trimmed; "<<" and ">>" stay for the preview of verse ranges
// to turn into markup as a whole. Italics are applied per verse, not to the whole preview, so that the cut mark
// "[...]" and brackets in references stay as they are.
QString RawVerseText(const TLXBibleModule &bible, int32_t verse)
{
    if (verse < 1 || verse > bible.NumberOfVerses())
        return {};
    QString text = bible.GetVerseText(verse);
    ApplyItalicsModePlain(text, bible);
    return Trim(text);
}

// The cut of TrimPreviewText without the mark; true when anything was cut.
bool CutPreviewText(QString &text)
{
    bool cut = false;
    if (text.size() > 1700) {
        text.truncate(SafeCutLength(text, 1700, false));
        cut = true;
    }
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        QString kept = line;
        if (kept.endsWith(u'\r'))
            kept.chop(1);
        if (!Trim(kept).isEmpty())
            lines.append(kept);
    }
    const bool moreLines = lines.size() > 10;
    if (moreLines)
        lines = lines.mid(0, 10);
    text.clear();
    for (const QString &line : lines)
        text += line + u'\n';
    if (text.size() > 700) {
        text.truncate(SafeCutLength(text, 700, false));
        cut = true;
    } else if (moreLines) {
        cut = true;
    }
    text = Trim(text);
    return cut;
}

// The plain preview text of a library entry, prepared and cut, as HTML.
QString EntryPreviewHTML(const TLXDictionaryModule &module, int32_t entry)
{
    const QString text =
        PrepareEntryHTML(module.GetEntryText(entry), &module, ReferenceBible, true, true, true, true, true, false);
    return PreviewTextHTML(text);
}

QString ReadableRange(const TVerseRangeList &ranges)
{
    const TLXBibleModule *bible = ReferenceBible;
    return bible != nullptr
               ? EscapeHTMLText(bible->ReadableVerseRefs(ranges, true, true, true, DefaultOmitSingleBookChapterNumber))
               : QString();
}

// Orders and clamps a range to the Bible.
TVerseRange Clamped(const TVerseRange &range, const TLXBibleModule &bible)
{
    TVerseRange r{std::min(range.First, range.Last), std::max(range.First, range.Last)};
    r.First = std::clamp(r.First, 1, bible.NumberOfVerses());
    r.Last = std::clamp(r.Last, r.First, bible.NumberOfVerses());
    return r;
}

void CutVersePreview(QString &text, bool &cut)
{
    if (text.size() <= 1500)
        return;
    text.truncate(SafeCutLength(text, 1500, true));
    while (!text.isEmpty() && text.back() != u' ')
        text.chop(1);
    const auto ends = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'>'; };
    while (!text.isEmpty() && (text.size() < 2 || !ends(text[text.size() - 2])))
        text.chop(1);
    text.truncate(SafeCutLength(text, text.size(), true));
    cut = true;
}

QString OneRangePreview(const TVerseRange &range, const TLXBibleModule &bible, const QString &headerHtml, bool &cut)
{
    const TLXVerseReference first = bible.Reference(range.First);
    const TLXVerseReference last = bible.Reference(range.Last);
    const bool oneChapter = first.Book == last.Book && first.Chapter == last.Chapter;
    const QString refs = EscapeHTMLText(bible.ReadableVerseRefs(range.First, range.Last, true, true, true));
    const QString title = EscapeHTMLText(bible.ShortTitle());
    QString out = headerHtml.isEmpty() ? QStringLiteral("<b>%1</b> (%2)<hr><br>").arg(refs, title)
                                       : QStringLiteral("%1<br><b>%2</b> (%3)<hr><br>").arg(headerHtml, refs, title);
    const int32_t end = std::min(range.Last, range.First + 15);
    for (int32_t verse = range.First; verse <= end; ++verse) {
        const TLXVerseReference ref = bible.Reference(verse);
        if (verse > range.First)
            out += QStringLiteral("<br>");
        out += oneChapter
                   ? QStringLiteral("  <b>%1</b> %2").arg(QString::number(ref.Verse), RawVerseText(bible, verse))
                   : QStringLiteral("  <b>%1:%2</b> %3")
                         .arg(QString::number(ref.Chapter), QString::number(ref.Verse), RawVerseText(bible, verse));
    }
    cut = range.Last > range.First + 15;
    return out;
}

QString SeveralRangesPreview(const TVerseRangeList &ranges, const TLXBibleModule &bible, const QString &headerHtml)
{
    QString out = headerHtml.isEmpty() ? EscapeHTMLText(bible.ShortTitle()) : headerHtml;
    for (const TVerseRange &given : ranges) {
        const TVerseRange range = Clamped(given, bible);
        out += QStringLiteral("<br><br><b>%1</b>")
                   .arg(EscapeHTMLText(bible.ReadableVerseRefs(range.First, range.Last, false, true, true)));
        const int32_t end = std::min(range.Last, range.First + 25);
        if (end - range.First + 1 < 7) {
            for (int32_t verse = range.First; verse <= end; ++verse)
                out += u' ' + RawVerseText(bible, verse);
        } else {
            out += u' ' + RawVerseText(bible, range.First) + CutMark;
        }
    }
    return out;
}

} // namespace

TLXBibleModule *GetPopupVerseBible()
{
    TLXBibleModule *found = nullptr;
    if (!PopUpVerseTextVersion.isEmpty())
        for (TLXBibleModule *bible : BibleModules)
            if (bible->ShortTitle() == PopUpVerseTextVersion)
                found = bible;
    if (found == nullptr && OnMainThread() && MainFormIntf != nullptr)
        if (ILXBibleViewer *panel = MainFormIntf->FrameBible())
            found = panel->CurrentBible();
    return found != nullptr ? found : ReferenceBible;
}

void TrimPreviewText(QString &text)
{
    if (CutPreviewText(text))
        text += CutMark;
}

QString PreviewTextHTML(const QString &plainText)
{
    QString text = plainText;
    const bool cut = CutPreviewText(text);
    return EscapeHTMLText(text) + (cut ? CutMark : QString());
}

void ApplyItalicsModePlain(QString &text, const TLXBibleModule &bible)
{
    if (bible.HasItalics())
        FormatVerseItalics(text, BibleViewProperties.ItalicsMode, false, false, false, true);
}

QString ContextPreviewHTML(const TVerseRangeList &ranges, const TLXBibleModule &bible, const QString &prefix)
{
    return ContextPreviewHTMLWithHeader(ranges, bible, EscapeHTMLText(prefix));
}

QString ContextPreviewHTMLWithHeader(const TVerseRangeList &ranges, const TLXBibleModule &bible,
                                     const QString &headerHtml)
{
    if (ranges.empty())
        return QStringLiteral("Error: No verses defined.");
    const TVerseRange range = Clamped(ranges.front(), bible);
    const QString refs = EscapeHTMLText(bible.ReadableVerseRefs(ranges, true, true, true, true));
    const QString title = EscapeHTMLText(bible.ShortTitle());
    QString out = headerHtml.isEmpty() ? QStringLiteral("<b>%1</b> (%2)").arg(refs, title)
                                       : QStringLiteral("%1<br><b>%2</b> (%3)").arg(headerHtml, refs, title);
    out += QStringLiteral("<hr>");
    const TLXVerseReference a = bible.Reference(range.First);
    const TLXVerseReference b = bible.Reference(range.Last);
    if (a.Book == b.Book && a.Chapter == b.Chapter) {
        const int32_t last = bible.GetMaxVerse(a.Book, a.Chapter);
        int32_t lo = a.Verse >= 3 ? a.Verse - 2 : 1;
        int32_t hi = std::max(lo + 4, b.Verse);
        if (hi > last) {
            hi = last;
            lo = last > 4 ? last - 4 : 1;
        }
        if (hi - lo > 4)
            lo = hi - 4;
        if (a.Verse < lo)
            lo = a.Verse;
        const bool context = lo < a.Verse || b.Verse < hi;
        // The hint window lays the preview out as Qt rich text, which knows a background only as a style.
        const QString markStart = context ? QStringLiteral("<span style=\"color:%1; background-color:%2\"> ")
                                                .arg(WebColor(ToolTipBackground()), WebColor(ToolTipText()))
                                          : QString();
        const QString markEnd = context ? QStringLiteral(" </span>") : QString();
        const QString otherColor = WebColor(LightenLuminance(ToolTipText(), 55));
        for (int32_t v = lo; v <= hi; ++v) {
            const QString text = PreviewVerseText(bible, bible.GetVerseNum(a.Book, a.Chapter, v));
            if (v >= a.Verse && v <= b.Verse)
                out += QStringLiteral("<br><b> %1%2%3</b> %4").arg(markStart, QString::number(v), markEnd, text);
            else if (HighContrast())
                out += QStringLiteral("<br>  %1 %2").arg(QString::number(v), text);
            else
                out +=
                    QStringLiteral("<br><font color=\"%1\">  %2 %3</font>").arg(otherColor, QString::number(v), text);
        }
    } else {
        for (int32_t verse = range.First; verse <= std::min(range.First + 4, range.Last); ++verse) {
            const TLXVerseReference ref = bible.Reference(verse);
            out += QStringLiteral("<br>  <b>%1:%2</b> %3")
                       .arg(QString::number(ref.Chapter), QString::number(ref.Verse), PreviewVerseText(bible, verse));
        }
    }
    return Trim(out);
}

QString VerseRangesPreviewHTML(const TVerseRangeList &ranges, const TLXBibleModule &bible, const QString &prefix)
{
    return VerseRangesPreviewHTMLWithHeader(ranges, bible, EscapeHTMLText(prefix));
}

QString VerseRangesPreviewHTMLWithHeader(const TVerseRangeList &ranges, const TLXBibleModule &bible,
                                         const QString &headerHtml)
{
    QString out;
    bool cut = false;
    if (ranges.empty()) {
        out = QStringLiteral("Error: No verses defined.");
    } else if (ranges.size() == 1) {
        const TVerseRange range = Clamped(ranges.front(), bible);
        const TLXVerseReference a = bible.Reference(range.First);
        const TLXVerseReference b = bible.Reference(range.Last);
        if (AlwaysUseContextPreview && a.Book == b.Book && a.Chapter == b.Chapter && b.Verse - a.Verse < 4)
            return ContextPreviewHTMLWithHeader({range}, bible, headerHtml);
        out = OneRangePreview(range, bible, headerHtml, cut);
    } else {
        out = SeveralRangesPreview(ranges, bible, headerHtml);
    }
    const QString fontSize = QString::number(std::max(ToolTipFontSize - 1, 6));
    out.replace(QStringLiteral("<<"), QStringLiteral("<font size=\"%1\">").arg(fontSize));
    out.replace(QStringLiteral(">>"), QStringLiteral("</font>"));
    CutVersePreview(out, cut);
    if (cut)
        out += QStringLiteral("<br><b>[...]</b>");
    return Trim(out);
}

QString VerseNumberPreviewHTML(const QString &text, const TLXBibleModule &bible)
{
    const qsizetype dash = text.indexOf(u'-');
    bool okFirst = false;
    bool okLast = true;
    const int32_t first = (dash < 0 ? text : text.left(dash)).toInt(&okFirst);
    const int32_t last = dash < 0 ? first : text.mid(dash + 1, 5).toInt(&okLast);
    if (!okFirst || !okLast || first < 1 || last < 1 || first > bible.NumberOfVerses() || last > bible.NumberOfVerses())
        return {};
    return ContextPreviewHTML({{first, last}}, bible, QString());
}

QString CommentaryPreviewHTML(int32_t verseNum, const QString &commentaryShortTitle)
{
    const TLXCommentaryModule *commentary = nullptr;
    for (const TLXCommentaryModule *module : CommentaryModules)
        if (module->ShortTitle() == commentaryShortTitle) {
            commentary = module;
            break;
        }
    if (commentary == nullptr || ReferenceBible == nullptr)
        return QStringLiteral("Error");
    const QString ref = EscapeHTMLText(ReferenceBible->ReadableVerseRef(verseNum, true, true));
    const QString title = EscapeHTMLText(commentary->Title());
    const bool exists = commentary->DoesEntryExist(verseNum - 1);
    if (commentary->IsReadOnly())
        return exists ? QStringLiteral("<b>%1:<br>%2</b> (preview)<hr><br>").arg(title, ref) +
                            EntryPreviewHTML(*commentary, verseNum - 1)
                      : QStringLiteral("<b>%1:<br>%2</b><hr><br>No comment on this verse.").arg(title, ref);
    return exists ? QStringLiteral("Shift+Click to edit.<br><b>%1:<br>%2</b> (preview)<hr><br>").arg(title, ref) +
                        EntryPreviewHTML(*commentary, verseNum - 1)
                  : QStringLiteral("<b>%1:<br>%2</b><hr><br>No comment on this verse.<br>Click to create a comment.")
                        .arg(title, ref);
}

QString LinkHintHTML(const QString &linkText, TLXLink &link, TLXModuleRef contextModule)
{
    if (!ParseLink(link, linkText, contextModule))
        return EscapeHTMLText(link.Error);
    TLXBibleModule *bible =
        link.TargetSpecified && link.TargetModule.Bible() != nullptr ? link.TargetModule.Bible() : GetPopupVerseBible();
    const QString action = link.Action;
    const QString entry = EscapeHTMLText(link.Entry);
    if (action == u"edit") {
        const TLXDictionaryModule *module = link.TargetModule.Library();
        QString body;
        if (module->IsCommentary())
            body = static_cast<const TLXCommentaryModule *>(module)->DoesEntryExist(link.EntryNum)
                       ? EntryPreviewHTML(*module, link.EntryNum) + QStringLiteral("<br><br>Click to edit this entry.")
                       : QStringLiteral("Entry does not exist. Click to create and edit an entry for this verse.");
        else
            body = link.EntryNum < 0
                       ? QStringLiteral("Entry does not exist. Click to create and edit this entry.")
                       : EntryPreviewHTML(*module, link.EntryNum) + QStringLiteral("<br><br>Click to edit this entry.");
        return QStringLiteral("Edit <b>%1</b>: %2<hr><br>").arg(EscapeHTMLText(module->ShortTitle()), entry) + body;
    }
    if (action == u"tvg")
        return QStringLiteral("Topic and Verse Guide<br>%1").arg(entry);
    if (action == u"tskrefs" && bible != nullptr)
        return VerseRangesPreviewHTML(link.ParsedVerseRanges, *bible, link.TSKDesc);
    if ((action == u"bible" || action == u"verselist" || action == u"activeverselist") && bible != nullptr)
        return VerseRangesPreviewHTML(link.ParsedVerseRanges, *bible, QString());
    if (action == u"cmty") {
        const TLXDictionaryModule *module = link.TargetModule.Library();
        const QString ref = link.ParsedVerseList.empty()
                                ? QString()
                                : ReferenceBible->ReadableVerseRef(link.ParsedVerseList.front(), true, true);
        return QStringLiteral("<b>%1:<br>%2</b> (preview)<hr><br>")
                   .arg(EscapeHTMLText(module->Title()), EscapeHTMLText(ref)) +
               EntryPreviewHTML(*module, link.EntryNum);
    }
    if (action == u"book") {
        const TLXDictionaryModule *module = link.TargetModule.Library();
        return QStringLiteral("<b>%1:<br>%2</b> (preview)<hr><br>")
                   .arg(EscapeHTMLText(module->Title()), EscapeHTMLText(module->EntryTitles().value(link.EntryNum))) +
               EntryPreviewHTML(*module, link.EntryNum);
    }
    if (action == u"strongs")
        return StrongsDefinitionHTML(link.Entry);
    if (action == u"image")
        return QStringLiteral("Image viewer:<br>%1")
            .arg(EscapeHTMLText(QFileInfo(QString(link.Entry).replace(u'\\', u'/')).completeBaseName()));
    if (action == u"search") {
        QString hint = QStringLiteral("Search %1:<br><b>%2</b>").arg(EscapeHTMLText(link.Resource), entry);
        if (link.BibleSearchRange.empty()) {
            if (link.TargetModule.Bible() != nullptr && OnMainThread() && MainFormIntf != nullptr)
                hint += u' ' + MainFormIntf->GetHoverClickBibleSearchPreview(link.TargetModule.Bible(), link.Entry,
                                                                             true, false);
        } else {
            hint += QStringLiteral("<br>(%1)").arg(ReadableRange(link.BibleSearchRange));
            if (hint.size() > 200)
                hint = hint.left(SafeCutLength(hint, 200, true)) + QStringLiteral("...");
        }
        return hint;
    }
    if (action == u"tree") {
        QString hint = QStringLiteral("Word Tree<br><b>%1</b> (%2)").arg(entry, EscapeHTMLText(link.Resource));
        if (!link.BibleSearchRange.empty())
            hint += QStringLiteral("<br>(%1)").arg(ReadableRange(link.BibleSearchRange));
        return hint;
    }
    if (action == u"esi") {
        QString hint = QStringLiteral("English-Strong's Indexer<br><b>%1</b>").arg(entry);
        if (!link.BibleSearchRange.empty())
            hint += QStringLiteral("<br>(%1)").arg(ReadableRange(link.BibleSearchRange));
        return hint;
    }
    return EscapeHTMLText(linkText);
}
