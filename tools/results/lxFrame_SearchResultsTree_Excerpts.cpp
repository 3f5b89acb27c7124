// The search results tree's excerpt pages: the matching entries of the selected module, the page selector, the page
// document, the background excerpt tasks and the preview's links.
#include "tools/results/lxFrame_SearchResultsTree.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/core/LXUserModulesLock.h"
#include "library/LibrarySearchResultStore.h"
#include "platform/LXErrorReport.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXLink.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QThreadPool>
#include <QtConcurrent>

namespace {
// The first character of HtmlColor's string is cut off. FCKey and FCText of an excerpt list hold
// their colours in this shorter form.
QString HexRGB(const QColor &color)
{
    return HtmlColor(color).mid(1);
}

// "Book chapter:verse" of a 0-based verse index in the reference Bible, the user's abbreviation honoured.
QString ShortReference(int32_t verseIndex)
{
    // Without a reference Bible the result is empty, so a page selector item then shows empty
    // places where its references would be.
    if (!ReferenceBible)
        return QString();
    int32_t book = 0;
    int32_t chapter = 0;
    int32_t verse = 0;
    // GetReference counts verses from 1 while search results count from 0, so index 0 is looked up
    // as verse 1.
    ReferenceBible->GetReference(verseIndex + 1, book, chapter, verse);
    if (book <= 0)
        return QString();
    return QStringLiteral("%1 %2:%3").arg(ReferenceBible->GetShortBookTitle(book)).arg(chapter).arg(verse);
}

// The reference part of a Bible or commentary link: short book name, chapter "." verse.
QString LinkReference(int32_t verse)
{
    int32_t book = 0;
    int32_t chapter = 0;
    int32_t verseInChapter = 0;
    ReferenceBible->GetReference(verse, book, chapter, verseInChapter);
    return QStringLiteral("%1%2.%3").arg(ReferenceBible->GetShortBookTitle(book)).arg(chapter).arg(verseInChapter);
}

// The link is put into the attribute as it stands, so the caller must have HTML-escaped it
// already, as EntryHeading does.
QString EditBox(const QString &editLink)
{
    return QStringLiteral("<div style=\"font-size:0.8em; float:right;\">[<a href=\"") + editLink +
           QStringLiteral("\">Edit</a>]</div>");
}

std::atomic<int64_t> &BackgroundTasks()
{
    return RunningBackgroundTaskCount;
}
} // namespace

// False also when no node is selected, so callers have to test FCurrentBigSearchNode themselves
// before they use the module.
bool TFrameSearchResultsTree::CurrentModuleDeleted() const
{
    return FCurrentBigSearchNode && !FCurrentBigSearchNode->Module;
}

// Dropping the pointer alone would stop nothing, because each running task holds its own reference
// to the list. Cancel has to come first: its flag is what the tasks and ShowExcerpt check.
void TFrameSearchResultsTree::CancelExcerpts()
{
    if (FExcerptList)
        FExcerptList->Cancel();
    FExcerptList.reset();
}

// Needs a selected node. A node without a match set leaves the list empty, and LoadView then shows
// no page.
void TFrameSearchResultsTree::FillCurrentResultEntries()
{
    FCurrentResultEntries.clear();
    if (FCurrentBigSearchNode->HasMatchedEntryTitlesByStringList()) {
        // Matches kept as titles have no entry numbers, so each gets the placeholder -1. Only the
        // length of the list counts here: it drives the paging, and the titles themselves are
        // fetched by position.
        FCurrentResultEntries.assign(
            static_cast<size_t>(FCurrentBigSearchNode->GetMatchedEntryTitlesStringList().size()), -1);
        return;
    }
    if (FCurrentBigSearchNode->Matches)
        FCurrentBigSearchNode->Matches->ForEachSetItem([this](int32_t item) { FCurrentResultEntries.push_back(item); });
}

// Both positions are 0-based and inclusive, while the label counts from 1: positions 0 and 19 give
// "1 - 20", followed by the first and last entry in brackets.
QString TFrameSearchResultsTree::PageItemText(int first, int last) const
{
    const TLXModuleRef module = FCurrentBigSearchNode->Module;
    if (module.Bible() || module.Commentary()) {
        return QStringLiteral("%1 - %2 (%3 - %4)")
            .arg(first + 1)
            .arg(last + 1)
            .arg(ShortReference(FCurrentResultEntries[static_cast<size_t>(first)]),
                 ShortReference(FCurrentResultEntries[static_cast<size_t>(last)]));
    }
    const auto title = [this, &module](int position) {
        if (FCurrentBigSearchNode->HasMatchedEntryTitlesByStringList())
            return FCurrentBigSearchNode->GetMatchedEntryTitlesStringList().value(position);
        return module.Library()->EntryTitles().value(FCurrentResultEntries[static_cast<size_t>(position)]);
    };
    // Both titles go into a single arg call, which replaces %3 and %4 in one pass. With two
    // chained calls, a first title that itself contains "%4" would be altered by the second.
    return QStringLiteral("%1 - %2 (%3 - %4)").arg(first + 1).arg(last + 1).arg(title(first), title(last));
}

void TFrameSearchResultsTree::FillPageSelector()
{
    // Clearing, adding and selecting items can each change the current index. The flag makes
    // ComboBoxIndexChange ignore that, otherwise pages would be loaded while the selector is still
    // being filled.
    FFillingPageSelector = true;
    ComboBoxIndex->clear();
    const int count = static_cast<int>(FCurrentResultEntries.size());
    for (const int start : ExcerptPageStarts(count))
        ComboBoxIndex->addItem(PageItemText(start, ExcerptPageLast(start, count)));
    if (ComboBoxIndex->count() > 0)
        ComboBoxIndex->setCurrentIndex(0);
    FFillingPageSelector = false;
}

void TFrameSearchResultsTree::LoadCurrentSearchNode()
{
    CancelExcerpts();
    FCurrentResultEntries.clear();
    {
        const TUserModulesReadGuard lock;
        if (!FCurrentBigSearchNode) {
            FFillingPageSelector = true;
            ComboBoxIndex->clear();
            FFillingPageSelector = false;
            return;
        }
        if (CurrentModuleDeleted()) {
            FFillingPageSelector = true;
            ComboBoxIndex->clear();
            FFillingPageSelector = false;
        } else {
            // The entries must be collected first, since FillPageSelector takes both the page
            // count and the labels from them.
            FillCurrentResultEntries();
            FillPageSelector();
        }
    }
    // The selector was filled with its change handler muted, so the first page has to be loaded
    // explicitly. For a deleted module this call shows the message instead.
    LoadView(0);
}

// Besides returning the heading's HTML, this sets the excerpt's module pointer and EntryIndex, by
// which LoadEntryTexts later finds the text. FActiveKeyData and FExcerptList must already belong
// to the new page, because marking a title reads both.
QString TFrameSearchResultsTree::EntryHeading(TExcerpt &excerpt, int position, int32_t entry) const
{
    const TLXModuleRef module = FCurrentBigSearchNode->Module;
    const QString scheme = QStringLiteral("lectrix://");
    QString link;
    QString editLink;
    if (TLXBibleModule *bible = module.Bible()) {
        excerpt.Bible = bible;
        // Bible verses are kept 1-based, so result 0 becomes EntryIndex 1. The commentary branch
        // keeps the 0-based entry for reading and editing, and adds 1 only for the visible
        // reference and its link.
        excerpt.EntryIndex = entry + 1;
        link =
            QStringLiteral("<a href=\"%1bible+%2/%3\">%4</a>")
                .arg(scheme, EscapeHTMLText(bible->ShortTitle()), EscapeHTMLText(LinkReference(entry + 1)),
                     HTMLEscape(ReferenceBible->ReadableVerseRef(entry + 1, true, DefaultOmitSingleBookChapterNumber)));
    } else if (TLXCommentaryModule *commentary = module.Commentary()) {
        excerpt.Commentary = commentary;
        excerpt.EntryIndex = entry;
        link =
            QStringLiteral("<a href=\"%1cmty+%2/%3\">%4</a>")
                .arg(scheme, EscapeHTMLText(commentary->ShortTitle()), EscapeHTMLText(LinkReference(entry + 1)),
                     HTMLEscape(ReferenceBible->ReadableVerseRef(entry + 1, true, DefaultOmitSingleBookChapterNumber)));
        if (!commentary->IsReadOnly())
            editLink = LinkEncode(QStringLiteral("%1edit+%2/%3").arg(scheme, commentary->ShortTitle()).arg(entry));
    } else {
        TLXDictionaryModule *book = module.Library();
        excerpt.Book = book;
        QString title;
        if (FCurrentBigSearchNode->HasMatchedEntryTitlesByStringList()) {
            title = FCurrentBigSearchNode->GetMatchedEntryTitlesStringList().value(position);
            // The entry argument is only the -1 placeholder here, so the index is looked up by
            // title. A title no longer in the module gives -1, which LoadEntryTexts turns into the
            // "deleted or renamed" text.
            excerpt.EntryIndex = static_cast<int32_t>(book->EntryTitles().indexOf(title));
        } else {
            title = book->EntryTitles().value(entry);
            excerpt.EntryIndex = entry;
        }
        int hits = 0;
        const QString marked = MarkedEntryTitle(title, FActiveKeyData, FExcerptList->FCText, FExcerptList->FCKey, hits);
        excerpt.MatchCount = excerpt.MatchesShow = hits;
        // The address is link-encoded first and then escaped for the attribute. The marked title
        // goes in without HTMLEscape, so MarkedEntryTitle has to return finished HTML.
        link =
            QStringLiteral("<a href=\"%1\">%2</a>")
                .arg(EscapeHTMLText(LinkEncode(QStringLiteral("%1book+%2/%3").arg(scheme, book->ShortTitle(), title))),
                     marked);
        if (!book->IsReadOnly())
            editLink = LinkEncode(QStringLiteral("%1edit+%2/%3").arg(scheme, book->ShortTitle(), title));
    }
    const QString edit = editLink.isEmpty() ? QString() : EditBox(EscapeHTMLText(editLink));
    return QStringLiteral("<div class=\"entryheading\">") + edit + link + QStringLiteral("</div>");
}

// Reads the texts in parallel but returns only when every excerpt is done, so the caller's module
// read guard covers all the reading. Each worker writes only to its own excerpt, hence no lock
// around the vector.
void TFrameSearchResultsTree::LoadEntryTexts(std::vector<TExcerpt> &excerpts) const
{
    QtConcurrent::blockingMap(QThreadPool::globalInstance(), excerpts, [](TExcerpt &excerpt) {
        // Failures are recorded per entry. An exception leaving the lambda would be passed on to
        // the waiting caller and end the loading of the whole page because of one unreadable
        // entry.
        try {
            if (excerpt.Bible)
                excerpt.EntryText = excerpt.Bible->GetVerseText(excerpt.EntryIndex, false, true);
            else if (excerpt.Commentary)
                excerpt.EntryText = excerpt.Commentary->GetEntryText(excerpt.EntryIndex);
            else if (excerpt.EntryIndex < 0)
                excerpt.EntryText = QStringLiteral("This entry has been deleted or renamed.");
            else
                excerpt.EntryText = excerpt.Book->GetEntryText(excerpt.EntryIndex);
        } catch (const EDamagedData &error) {
            excerpt.ReadError =
                QStringLiteral("The text of this entry could not be read: the module file is damaged (%1).")
                    .arg(error.Cause());
        } catch (const std::exception &error) {
            qWarning("Reading an entry for its excerpt failed: %s", error.what());
            excerpt.ReadError = QStringLiteral("The text of this entry could not be read: %1")
                                    .arg(QString::fromLocal8Bit(error.what()));
        }
    });
}

// The start is a 0-based position in FCurrentResultEntries and need not be the first of a selector
// page. The old page's tasks are cancelled and the viewer cleared before anything else, so the
// early returns leave no outdated excerpts on screen.
void TFrameSearchResultsTree::LoadView(int start)
{
    CancelExcerpts();
    ExcerptThreadPool();
    FFrameResourceView1->ClearViewer();
    const TPropertiesResourceView props = DefaultResourceViewProperties();
    FFrameResourceView1->SetViewProperties(props);
    const QColor background = ColorFromTColor(props.Colors.BackgroundColor);
    const QColor text = ColorFromTColor(props.Colors.TextColor);
    FPageDocument.clear();
    if (!FCurrentBigSearchNode)
        return;
    if (CurrentModuleDeleted()) {
        FPageDocument = QStringLiteral("This module was deleted.");
        FFrameResourceView1->LoadGenericText(FPageDocument);
        return;
    }
    const int count = static_cast<int>(FCurrentResultEntries.size());
    // With no results count is 0, so even start 0 ends here and the viewer stays empty.
    if (start < 0 || start >= count)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TUserModulesReadGuard lock;
    const int last = ExcerptPageLast(start, count);
    // Ownership is shared between the frame and the tasks, so changing the page never frees a list
    // that a task is still working on.
    auto list = std::make_shared<TSRExcerptList>();
    // The keys are copied into the list, which lets the tasks work without touching the search
    // node. A node without keys gets an empty default set.
    list->FSearchKeysData =
        FCurrentBigSearchNode->SearchKeysData ? *FCurrentBigSearchNode->SearchKeysData : TLXSearchKeysData();
    list->FCKey = HexRGB(ColorFromTColor(MiscColors.KeyHilightColor));
    list->FCText = HexRGB(text);
    // The vector gets its final size here, one element per entry: start 20 and last 34 give 15.
    // Tasks address their excerpt by index, so it must not be resized once they run.
    list->FExcerptList.resize(static_cast<size_t>(last - start + 1));
    FActiveKeyData = list->FSearchKeysData;
    FExcerptList = list;
    const TLXModuleRef module = FCurrentBigSearchNode->Module;
    const QString moduleTitle = module.Bible() ? module.Bible()->Title() : module.Library()->Title();
    const QString navigation = ExcerptNavigationText(start, last, count, moduleTitle, module.Bible() != nullptr);
    QStringList headings;
    for (int i = 0; i <= last - start; ++i)
        headings << EntryHeading(list->FExcerptList[static_cast<size_t>(i)], start + i,
                                 FCurrentResultEntries[static_cast<size_t>(start + i)]);
    for (int i = 0; i <= last - start; ++i)
        list->FExcerptList[static_cast<size_t>(i)].Heading = headings[i];
    LoadEntryTexts(list->FExcerptList);
    FPageDocument = ExcerptPageDocument(navigation, headings, module.Bible() != nullptr, background, text);
    // The page is loaded before the tasks start, because their results are written into its divs
    // by id.
    FFrameResourceView1->LoadGenericText(FPageDocument);
    StartExcerptTasks(list);
    QApplication::restoreOverrideCursor();
}

void TFrameSearchResultsTree::StartExcerptTasks(const std::shared_ptr<TSRExcerptList> &list)
{
    // Tasks carry the frame's ID instead of a pointer, as the frame may be gone by the time a
    // result arrives. The lookup then returns null and the result is dropped.
    const int64_t frameID = FFrameID;
    for (int i = 0; i < static_cast<int>(list->FExcerptList.size()); ++i) {
        // Counted before the task is queued, so tasks still waiting for a thread are included. The
        // matching decrement is the task's last step and is also reached after a caught exception.
        BackgroundTasks().fetch_add(1);
        ExcerptThreadPool()->start([list, i, frameID] {
            try {
                if (!list->Cancelled() && !AppClosing.load())
                    list->BuildExcerpt(i);
            } catch (const std::exception &error) {
                qWarning("Building an excerpt failed: %s", error.what());
            }
            if (!list->Cancelled())
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [list, i, frameID] {
                        if (TFrameSearchResultsTree *frame = SearchResultsTreeFrameByID(frameID))
                            frame->ShowExcerpt(list, i);
                    },
                    Qt::QueuedConnection);
            BackgroundTasks().fetch_sub(1);
        });
    }
}

void TFrameSearchResultsTree::ShowExcerpt(const std::shared_ptr<TSRExcerptList> &list, int i)
{
    // Div ids start again at excerpt0 on each page, so a late result of an earlier page would
    // overwrite an excerpt of the current one. Comparing the list with FExcerptList rules that
    // out.
    if (AppClosing.load() || list->Cancelled() || FDestroying || list != FExcerptList)
        return;
    const TExcerpt &excerpt = list->FExcerptList[static_cast<size_t>(i)];
    FFrameResourceView1->UpdateDivHTML(QStringLiteral("excerpt%1").arg(i), excerpt.ExcerptText, true);
    if (!excerpt.Bible)
        FFrameResourceView1->UpdateDivHTML(QStringLiteral("footer%1").arg(i), excerpt.ExcerptFooter, true);
}

void TFrameSearchResultsTree::ComboBoxIndexChange()
{
    if (FFillingPageSelector)
        return;
    const int index = ComboBoxIndex->currentIndex();
    if (index >= 0)
        LoadView(index * ExcerptPageSize);
}

// Only the selector is moved here; the page itself is loaded through ComboBoxIndexChange. On the
// first page, or with the selector hidden, nothing happens.
void TFrameSearchResultsTree::PreviousPage()
{
    if (!ComboBoxIndex->isVisible() || ComboBoxIndex->currentIndex() <= 0)
        return;
    ComboBoxIndex->setCurrentIndex(ComboBoxIndex->currentIndex() - 1);
    FFrameResourceView1->FocusViewer();
}

void TFrameSearchResultsTree::NextPage()
{
    if (!ComboBoxIndex->isVisible() || ComboBoxIndex->currentIndex() + 1 >= ComboBoxIndex->count())
        return;
    ComboBoxIndex->setCurrentIndex(ComboBoxIndex->currentIndex() + 1);
    FFrameResourceView1->FocusViewer();
}

void TFrameSearchResultsTree::PreviewLinkClick(bool ctrl, const QString &linkSrc, bool &done)
{
    // Set before the link is examined, so links that are ignored further down are reported as
    // handled too.
    done = true;
    if (IsLink(linkSrc)) {
        if (MainFormIntf)
            MainFormIntf->LoadResourceLink(linkSrc, FActiveKeyData, ctrl, true, nullptr);
        return;
    }
    if (linkSrc.compare(QStringLiteral("srtf:loadbiblesearch"), Qt::CaseInsensitive) == 0) {
        ViewAsBibleSearch();
        return;
    }
    const QString prefix = QStringLiteral("loadview:");
    if (!linkSrc.startsWith(prefix))
        return;
    // A number the page never made (not a number, past the entries) is ignored.
    bool ok = false;
    const int start = linkSrc.mid(prefix.size()).trimmed().toInt(&ok);
    if (!ok || start < 0 || start >= static_cast<int>(FCurrentResultEntries.size()))
        return;
    // The division picks the selector item containing the entry: three entries into the third page
    // gives index 2. The handler is muted because it would load that page from its beginning,
    // whereas LoadView below starts exactly at the requested entry.
    FFillingPageSelector = true;
    ComboBoxIndex->setCurrentIndex(start / ExcerptPageSize);
    FFillingPageSelector = false;
    LoadView(start);
}
