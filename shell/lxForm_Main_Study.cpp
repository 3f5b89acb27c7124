// The main window's part in the study tools: the indexer, related-verse and scan-text commands, the indexer link,
// the related-verse members of ILXMain, and the tools' start and end.
#include "shell/lxForm_Main.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_EnglishStrongsIndexer.h"
#include "library/LXModules.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "tools/study/StudyTools.h"
#include "tools/study/lxDlg_RelatedVerseSearch.h"
#include "tools/study/lxForm_ParseVersesFromText.h"

#include <QAction>
#include <QIcon>

// Gives the main window its study commands and lets other parts open the tools through callbacks.
// CreateStudyTools first installs the tools, then builds three actions and fills one callback in
// the search panel and one in the link hooks. The related-verse routes, from the command, the
// search panel or the ILXMain members, end in ShowRelatedVerseSearch, while indexer links go to
// the form that GetESIForm returns. FreeStudyTools takes the callbacks back before it frees the
// windows.
void TMain::CreateStudyTools()
{
    // The panels and lists below the tools reach the indexer through its factory.
    InstallStudyTools();
    QAction *esi =
        NewAction("ActionESI", QStringLiteral("English-Strong's Indexer..."), {QKeySequence(Qt::CTRL | Qt::Key_F2)});
    // The tool bar shows the tool windows' own icons.
    esi->setIcon(QIcon(QStringLiteral(":/icons/own/esi.svg")));
    connect(esi, &QAction::triggered, this, []() {
        if (ILXEnglishStrongsIndexer *indexer = GetESIForm())
            indexer->ForceShow(true);
    });
    QAction *related = NewAction("ActionRelatedVerseSearch", QStringLiteral("Find Related Verses..."));
    connect(related, &QAction::triggered, this, [this]() {
        // With no Bible panel or no current Bible there is nothing to search from, and the command
        // does nothing.
        TLXBibleModule *bible = FFrameBible ? FFrameBible->CurrentBible() : nullptr;
        if (!bible)
            return;
        const int verse = FFrameBible->Verse();
        // The current verse becomes a range that starts and ends on itself: verse 100 gives the
        // single range 100 to 100.
        ShowRelatedVerseSearch(bible, TVerseRangeList{TVerseRange{verse, verse}}, false);
    });
    QAction *scan = NewAction("ActionParseVersesFromText", QStringLiteral("Scan Text for Verse References..."),
                              {QKeySequence(Qt::ALT | Qt::Key_F5)});
    scan->setIcon(QIcon(QStringLiteral(":/icons/own/scan-text-verse-refs.svg")));
    connect(scan, &QAction::triggered, this, []() {
        TFormParseVersesFromText *form = GetParseVersesFromTextForm();
        form->SetBibleForRegex(ReferenceBible);
        form->ForceShow(true);
    });
    FrameOmniSearch1->Tools.ShowRelatedVerseSearch = [](TLXBibleModule *bible, const TVerseRangeList &vrl) {
        ShowRelatedVerseSearch(bible, vrl, false);
    };
    FLinkHooks.ShowEnglishStrongsIndexer = [](const QString &word, const TVerseRangeList &ranges) {
        ILXEnglishStrongsIndexer *indexer = GetESIForm();
        if (!indexer)
            return;
        // A link without verse ranges opens the indexer on the word alone.
        if (ranges.empty())
            indexer->InitESI(word);
        else
            indexer->InitESIWithVRL(word, ranges);
    };
}

void TMain::FreeStudyTools()
{
    // The callbacks go first, so that no click can ask for a tool window while the windows are
    // being freed.
    if (FrameOmniSearch1)
        FrameOmniSearch1->Tools.ShowRelatedVerseSearch = nullptr;
    FLinkHooks.ShowEnglishStrongsIndexer = nullptr;
    FreeStudyToolWindows();
}

void TMain::ExecuteRelatedVerseSearch(TLXBibleModule *bibleModule, int startVerse, int endVerse)
{
    ExecuteRelatedVerseSearch(bibleModule, TVerseRangeList{TVerseRange{startVerse, endVerse}});
}

void TMain::ExecuteRelatedVerseSearch(TLXBibleModule *bibleModule, const TVerseRangeList &vrl)
{
    ShowRelatedVerseSearch(bibleModule, vrl, false);
}

void TMain::ExecuteRelatedVerseSearchFromResults(TLXBibleModule *bibleModule, const TVerseRangeList &vrl)
{
    // The last argument is the one difference from ExecuteRelatedVerseSearch: true here, false
    // there.
    ShowRelatedVerseSearch(bibleModule, vrl, true);
}
