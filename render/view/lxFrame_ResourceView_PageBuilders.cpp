// The page builds of the load operations: the inputs copied on the main thread, the builders run on a worker, their
// outputs applied on the main thread.
#include "render/view/lxFrame_ResourceView.h"

#include "engine/bible/LX5Bible.h"
#include "render/view/LXPageBuildTask.h"

// Scaffold until the page builders are available: one container per verse.
void TFrameResourceView::StartVersePageBuild()
{
    TLXBibleModule *bible = Bible;
    const TVerseList verses = FBibleTextVerseList;
    const int first = NextPrev.First;
    const int last = NextPrev.Last;
    const QString styles = FStylesB;
    StartPageBuild([bible, verses, first, last, styles](const std::atomic<int64_t> *cancel) {
        TLXBuiltPage page;
        if (!bible)
            return page;
        QString html = QStringLiteral("<!DOCTYPE html><html><head>") + styles + QStringLiteral("</head><body><table>");
        for (int j = first; j <= last; ++j) {
            if (cancel->load() != 0)
                return TLXBuiltPage();
            const int verse = verses[j];
            html += QStringLiteral("<tr id=\"Zlxbidvctnr%1\" class=\"Wlxvli%2\"><td>%1</td><td>%3</td></tr>\n")
                        .arg(verse)
                        .arg(j)
                        .arg(bible->GetVerseText(verse));
        }
        html += QStringLiteral("</table></body></html>");
        page.Valid = true;
        page.Source = html;
        return page;
    });
}

void TFrameResourceView::LoadResourceText(const QString &Text, const QString &Title, const QStringList &,
                                          int HiLightVerseLow, int HiLightVerseHi, const QString &,
                                          TLXDictionaryModule *)
{
    CancelBuildingSource(false);
    QMutexLocker section(&FBuild->BuildingSection);
    ResetForNewDocument();
    FTitle = Title;
    FHilightVerseHi = HiLightVerseHi;
    FHilightVerseLo = HiLightVerseLow;
    FResourceTextType = rttBookCmty;
    EnsureBrowser();
    FLoadingState = true;
    const QString styles = FStylesR;
    StartPageBuild([Text, styles](const std::atomic<int64_t> *) {
        TLXBuiltPage page;
        page.Valid = true;
        page.Source = styles + Text;
        return page;
    });
}

void TFrameResourceView::CopyVerseToClipboard(int)
{
}
