/*
 * Turns the address of a link into verse ranges and menu captions, and those into a grid of
 * passages. An address that parses as a "bible" or "verselist" link is used as parsed; any other
 * goes to the reader of legacy links. The two halves share nothing but the list of caption and
 * verse pairs, so the grid works without knowing the link, and an empty list simply means no grid.
 */
#include "panels/lxLinkMenu.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "panels/lxBibleMenuLogic.h"
#include "render/text/LXLink.h"
#include "uikit/lxMenuGrid.h"

#include <QMenu>

QString ShortVerseRef(int verse)
{
    // Verse numbers start at 1 and run through the whole Bible, so both ends are checked before
    // the number is split into book, chapter and verse.
    if (!ReferenceBible || verse < 1 || verse > ReferenceBible->NumberOfVerses())
        return QString();
    int32_t book = 0, chapter = 0, inChapter = 0;
    ReferenceBible->GetReference(verse, book, chapter, inChapter);
    return QStringLiteral("%1 %2:%3").arg(ReferenceBible->GetShortBookTitle(book)).arg(chapter).arg(inChapter);
}

TLinkMenuVerses LinkMenuVerses(const QString &url, TLXDictionaryModule *module, bool compactBooks)
{
    TLinkMenuVerses result;
    TLXLink link;
    if (!url.isEmpty() && ParseLink(link, url, module) && (link.Action == u"bible" || link.Action == u"verselist")) {
        result.CanCopy = true;
        result.Ranges = link.ParsedVerseRanges;
        // A plain "bible" link leaves GoTo empty and so gets no grid, even when it can be copied.
        if (link.Action == u"verselist" && ReferenceBible)
            for (const TVerseRange &range : result.Ranges)
                result.GoTo.emplace_back(
                    MenuCaptionText(ReferenceBible->ReadableVerseRefs(range.First, range.Last, true, compactBooks,
                                                                      DefaultOmitSingleBookChapterNumber)),
                    range.First);
        return result;
    }
    // Pieces that are no verse of the Bible are skipped rather than reaching the copy routines.
    const TLXBibleModule *panelBible =
        MainFormIntf && MainFormIntf->FrameBible() ? MainFormIntf->FrameBible()->CurrentBible() : ReferenceBible;
    // With neither a Bible in the panel nor a reference Bible the limit passed on is 0.
    const TLegacyLinkVerses legacy = LegacyLinkVerses(url, panelBible ? panelBible->NumberOfVerses() : 0);
    result.CanCopy = legacy.IsVerseLink;
    result.Ranges = legacy.Ranges;
    // Captions name just the first verse of a range here, while those of a "verselist" link spell
    // out the range. ShortVerseRef counts by the reference Bible, so a verse beyond its end gets
    // an item with an empty caption.
    if (legacy.IsList)
        for (const TVerseRange &range : legacy.Ranges)
            result.GoTo.emplace_back(MenuCaptionText(ShortVerseRef(range.First)), range.First);
    return result;
}

bool AddGoToPassageGrid(QMenu *menu, const std::vector<std::pair<QString, int>> &goTo)
{
    if (goTo.empty())
        return false;
    std::vector<TlxMenuGrid::TItem> items;
    for (size_t i = 0; i < goTo.size(); ++i) {
        TlxMenuGrid::TItem item;
        item.Caption = goTo[i].first;
        item.Tag = goTo[i].second;
        // The first item never starts a new column. With a column length of 10, for example, the
        // breaks would come before items 10 and 20, counted from 0.
        item.ColumnBreak = i > 0 && i % GoToPassageColumnLength == 0;
        items.push_back(item);
    }
    TlxMenuGrid *grid = TlxMenuGrid::AddToMenu(menu, std::move(items), -1);
    grid->setObjectName(QStringLiteral("GoToPassageGrid"));
    // The items were moved into the grid, so the handler reads the verse back from there. The
    // Bible panel is looked up when an item is chosen, not when the menu is built.
    QObject::connect(grid, &TlxMenuGrid::ItemChosen, grid, [grid](int index) {
        if (MainFormIntf && MainFormIntf->FrameBible())
            MainFormIntf->FrameBible()->SetVerse(grid->Items().at(static_cast<size_t>(index)).Tag, true, false);
    });
    return true;
}
