// The widget-free decisions of the Bible panel's context and markup menus.
#include "panels/lxBibleMenuLogic.h"

#include "platform/SysUtils.h"

namespace {

constexpr int WordTreeSelectionLimit = 40;
constexpr int CopyFromColumnLength = 20;

bool RangeValid(const TVerseRange &range)
{
    return range.First >= 1 && range.Last >= range.First;
}

} // namespace

TBibleRightClickRanges RightClickRanges(const TBibleRightClickInput &input)
{
    TBibleRightClickRanges result;
    const TVerseRange selection = input.Selection;
    if (input.ClickedVerse < 1 || input.ClickedVerse > input.NumberOfVerses) {
        result.Clicked = input.PanelVerse;
        result.MarkupWork = {0, 0};
        result.SelectionUsed = RangeValid(selection);
    } else {
        result.Clicked = input.ClickedVerse;
        result.MarkupWork = {input.ClickedVerse, input.ClickedVerse};
        result.SelectionUsed = RangeValid(selection) && selection.Last > selection.First &&
                               input.ClickedVerse >= selection.First && input.ClickedVerse <= selection.Last;
    }
    result.Copy = result.SelectionUsed ? selection : TVerseRange{result.Clicked, result.Clicked};
    result.QuickConcordanceEnabled = !result.SelectionUsed && input.ViewHasSelection;
    return result;
}

TStrongsLinkNumber StrongsLinkNumber(const QString &url)
{
    TStrongsLinkNumber result;
    static const QString marker = QStringLiteral("strongs/");
    const qsizetype at = url.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0 || at + marker.size() >= url.size())
        return result;
    result.Found = true;
    result.Letter = url.at(at + marker.size()).toLower();
    result.NumberText = url.mid(at + marker.size() + 1);
    int32_t number = 0;
    // Only plain decimal digits: the letter already says which lexicon.
    bool digits = !result.NumberText.isEmpty();
    for (const QChar c : result.NumberText)
        digits = digits && c >= u'0' && c <= u'9';
    result.Valid = digits && TryStrToInt(result.NumberText, number);
    result.Number = result.Valid ? number : 0;
    return result;
}

QString WordTreeText(const QString &selectedText, const QString &clickedWord)
{
    QString text = selectedText.trimmed();
    if (selectedText.isEmpty() || selectedText.size() > WordTreeSelectionLimit)
        text = clickedWord;
    if (text.size() == 1 && text.at(0).isPunct())
        text.clear();
    return text;
}

std::vector<TCopyFromItem> CopyFromItems(int clicked, int verseInChapter, int lastInChapter)
{
    std::vector<TCopyFromItem> items;
    for (int n = verseInChapter + 1; n <= lastInChapter; ++n)
        items.push_back(
            {QString::number(n), clicked + n - verseInChapter, !items.empty() && n % CopyFromColumnLength == 0});
    return items;
}

QString ClearMarkupVerseCaption(int firstInChapter, int lastInChapter)
{
    if (firstInChapter == lastInChapter)
        return QStringLiteral("Clear Markup From Verse ") + QString::number(firstInChapter);
    return QStringLiteral("Clear Markup From Verses %1-%2").arg(firstInChapter).arg(lastInChapter);
}

QString BookmarkCaption(int n, const TBookmark &bookmark, const QString &title)
{
    const QString prefix = n != 0 ? QStringLiteral("&%1").arg(n) : QStringLiteral("1&0");
    const QString suffix = title.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(MenuCaptionText(title));
    const QChar quote(u'"');
    if (bookmark.ModuleType == -1)
        return prefix + suffix + QStringLiteral(", not currently used");
    if (bookmark.ModuleType == 0)
        return prefix + suffix + QStringLiteral(": currently ") + quote + MenuCaptionText(bookmark.EntryTitle) + quote;
    return prefix + suffix + QStringLiteral(": currently ") + quote + MenuCaptionText(bookmark.ModuleName) +
           QStringLiteral(": ") + MenuCaptionText(bookmark.EntryTitle) + quote;
}

QString MenuCaptionText(const QString &text)
{
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

namespace {

bool ReadHex(QStringView text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok, 16);
    return ok && !text.isEmpty() && value >= 0;
}

} // namespace

TLegacyLinkVerses LegacyLinkVerses(const QString &url, int numberOfVerses)
{
    TLegacyLinkVerses result;
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    const QString prefix = colon >= 0 ? url.left(colon) : QString();
    const QString rest = colon >= 0 ? url.mid(colon + 1) : url;
    result.IsVerseLink = prefix == u"vr" || prefix == u"vrl";
    result.IsList = prefix == u"vrl";
    if (!result.IsVerseLink)
        return result;
    QStringList pieces = rest.split(QLatin1Char(','));
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    TVerseRange last{0, 0};
    for (int i = 0; i < pieces.size() && i < LegacyLinkPieceLimit; ++i) {
        const QString &piece = pieces.at(i);
        const qsizetype plus = piece.indexOf(QLatin1Char('+'));
        int first = 0;
        if (!ReadHex(QStringView(piece).left(plus >= 0 ? plus : piece.size()), first) || first < 1 ||
            first > numberOfVerses)
            continue;
        TVerseRange range{first, first};
        if (plus >= 0) {
            int distance = 0;
            if (!ReadHex(QStringView(piece).mid(plus + 1).left(4), distance))
                continue;
            range.Last = first + distance <= numberOfVerses ? first + distance : first;
        }
        last = range;
        if (result.IsList)
            result.Ranges.push_back(range);
    }
    if (!result.IsList && last.First > 0)
        result.Ranges.push_back(last);
    return result;
}
