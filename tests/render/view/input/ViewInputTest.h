// The resource view's input, selection, copying, marks, printing and reference links in a real browser, on the
// default library's KJV: one QtTest class over one browser profile, its cases spread over the files of this folder.
// Mouse events go through the window system's path (QTEST_QPA_MOUSE_HANDLING), so that the pointer, the buttons
// held and the keys held are what the program reads from real input.
#pragma once

#include "engine/bible/LX5Bible.h"
#include "render/text/BibleHighlighter.h"
#include "render/view/lxFrame_ResourceView.h"
#include "tests/support/doubles/FakeMain.h"
#include "tests/support/web/ViewWaits.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class TLXCommentaryModule;
class TLXDictionaryModule;

class TViewInputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Selection and copying (SelectionCopyTest.cpp).
    void ShiftDragSelectsExactly();
    void ShiftDragEndStaysInsideAMarkedWord_data();
    void ShiftDragEndStaysInsideAMarkedWord();
    void PlainDragSelectsWholeWords();
    void QuickReleaseSelectsUpToTheReleasePoint();
    void DragFromVerseNumberToVerseNumberTakesBoth();
    void MarginStaysUnpaintedAndOutOfTheCopy();
    void SelectionTurnsGreyWithoutFocus();
    void FocusBorderFollowsOnceOtherPagesAreIn();
    void DragBelowTheViewScrolls_data();
    void DragBelowTheViewScrolls();
    void CopiesVersesAsHtmlAndText();
    void CopyKeepsHitMarkupWhenAsked();
    void CopyAppendsToTheClipboard();
    void CopyAllTakesTheWholePage();
    void EntryPageCopiesWithoutTheStudyLink();

    // Keys, clicks and menus (InputKeysTest.cpp).
    void KeysOfTheBrowser_data();
    void KeysOfTheBrowser();
    void WindowShortcutsComeFirst();
    void CustomShortcutRunsOnRelease();
    void DoubleClickOnAVerseNumber();
    void CopyVerseMenuOfAChapter_data();
    void CopyVerseMenuOfAChapter();
    void CopyWidgetOfAVerseListCopiesAtOnce();
    void RightClickWithoutEventsAsksForTheMenu();

    // Marks, study clicks, find, audio, printing and reference links (MarksTest.cpp).
    void MarginWidgetsShowAsSet();
    void StudyLinks_data();
    void StudyLinks();
    void StudyLinkClickReachesTheOwner();
    void ReleasingCtrlTakesTheStudyLinkAway_data();
    void ReleasingCtrlTakesTheStudyLinkAway();
    void EveryHoldOfCtrlShowsTheStudyHint();
    void FindFirstMarksAndLiftsTheHit();
    void FindDialogCountsMatches();
    void StringMatchesOfAVerseList();
    void AudioScrollsOnlyFromTheLowerHalf();
    void NavesLinkListsItsTopics();
    void ThreeChaptersPrintToPdf();

    // A new chapter in the same document (NewChapterTest.cpp).
    void NextChapterLeavesNothingOfTheLastOne();
    void OtherHeadLoadsANewDocument_data();
    void OtherHeadLoadsANewDocument();

private:
    TFrameResourceView *NewView();
    // Loads a chapter of the KJV (book, chapter) as a Bible page, or as a verse list.
    void LoadChapter(int book, int chapter, bool asVerseList = false);
    // The centre of the character at offset within the first occurrence of text inside the element (ids or a CSS
    // selector), in the browser's widget coordinates, after scrolling it into view when asked.
    QPoint TextPoint(const QString &selector, const QString &text, int offset, bool scroll = true);
    QPoint ElementCentre(const QString &selector);
    QWidget *Target() const;
    // Presses the left button at from, moves in steps to to and releases, with the keys given held.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {});
    // The selection's text as the view copies it (plain text).
    QString SelectionText();
    // Waits for the clipboard to change while action runs.
    bool WaitForClipboard(const std::function<void()> &action);
    bool WaitForSelection(const std::function<bool()> &condition);

    std::unique_ptr<TFakeMain> FMain;
    std::unique_ptr<QWidget> FWindow;
    QLineEdit *FOtherFocus = nullptr;
    QWidget *FBelow = nullptr;
    TMouseTracker FTracker;
    TLXBibleModule *FKJV = nullptr;
    TLXCommentaryModule *FMHCC = nullptr;
    TLXDictionaryModule *FNave = nullptr;
    // Given to the pages as GlobalBibleHighlighter by the cases that want word spans.
    std::unique_ptr<TBibleHighlighter> FHighlighter;
    QPointer<TFrameResourceView> FView;
    TVerseList FVerses;
};
