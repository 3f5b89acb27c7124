// The "Reference Pattern Search" dialog.
#include "tools/search/lxDlg_ReferencePatternSearch.h"

#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "platform/SysUtils.h"
#include "tools/search/lxSearchSupport.h"
#include "uikit/lxMenuGrid.h"
#include "uikit/ovDialogSeams.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace {

// Finds verses by their position, such as every Nth verse or the last verse of each chapter, and
// loads them as a verse list in the main window. Execute gives the shared dialog its Bible before
// showing it, because the scope caption, the book menu and the search depend on it. A "Go" button,
// or Enter in a number box, leads to Go, which gathers the numbers with Values, searches the
// current scope and closes the dialog only when verses were found. The scope is a list of verse
// number ranges that is changed through SetScope and stays set between runs.
TFormReferencePattern *ReferencePatternForm = nullptr;

} // namespace

TFormReferencePattern::TFormReferencePattern(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormReferencePattern"));
    setWindowTitle(QStringLiteral("Reference Pattern Search"));
    SetHelpContext(1714);
    // Set directly, as there is no Bible yet to make a caption from; SetBible fills in the button
    // text later.
    FScope = {TVerseRange{1, BibleVerseCount}};
    auto *intro =
        new QLabel(QStringLiteral("Choose among the patterns below by setting the desired numerical value(s). "
                                  "Click the \"Go\" button to the right of the pattern you want to examine."),
                   this);
    intro->setWordWrap(true);
    ContentLayout()->setContentsMargins(12, 12, 12, 8);
    ContentLayout()->setSpacing(8);
    ContentLayout()->addWidget(intro);

    auto *grid = new QGridLayout();
    auto *scopeLabel = new QLabel(QStringLiteral("Scope:"), this);
    QFont bold = scopeLabel->font();
    bold.setBold(true);
    scopeLabel->setFont(bold);
    RzMenuButtonScope = new QToolButton(this);
    RzMenuButtonScope->setObjectName(QStringLiteral("RzMenuButtonScope"));
    RzMenuButtonScope->setFont(bold);
    RzMenuButtonScope->setPopupMode(QToolButton::InstantPopup);
    RzMenuButtonScope->setToolButtonStyle(Qt::ToolButtonTextOnly);
    PopupMenuScope = new QMenu(this);
    PopupMenuScope->setObjectName(QStringLiteral("PopupMenuScope"));
    RzMenuButtonScope->setMenu(PopupMenuScope);
    grid->addWidget(scopeLabel, 0, 0);
    grid->addWidget(RzMenuButtonScope, 0, 1, 1, 3);

    RzSpinEditEveryNthVerse = AddRow(grid, 1, QStringLiteral("Find every Nth verse:"), "RzSpinEditEveryNthVerse",
                                     BibleVerseCount, 2, rpEveryNthVerse);
    RzSpinEditNthVerse =
        AddRow(grid, 2, QStringLiteral("Find the Nth verse:"), "RzSpinEditNthVerse", BibleVerseCount, 1, rpNthVerse);
    RzSpinEditNthVerseInBook = AddRow(grid, 3, QStringLiteral("Find the Nth verse of each book:"),
                                      "RzSpinEditNthVerseInBook", BibleVerseCount, 2, rpNthVerseOfEachBook);
    RzSpinEditEveryNthVerseInBook =
        AddRow(grid, 4, QStringLiteral("Find every Nth verse of each book:"), "RzSpinEditEveryNthVerseInBook",
               BibleVerseCount, 2, rpEveryNthVerseOfEachBook);
    RzSpinEditNthVerseInChapter = AddRow(grid, 5, QStringLiteral("Find the Nth verse of each chapter:"),
                                         "RzSpinEditNthVerseInChapter", 256, 2, rpNthVerseOfEachChapter);
    RzSpinEditEveryNthVerseInChapter = AddRow(grid, 6, QStringLiteral("Find every Nth verse of each chapter:"),
                                              "RzSpinEditEveryNthVerseInChapter", 256, 2, rpEveryNthVerseOfEachChapter);
    // This row has two boxes. AddRow makes the chapter box in column 1, and the verse box is added
    // by hand in column 2 with the same event filters.
    RzSpinEditChap = AddRow(grid, 7, QStringLiteral("Find references in each book matching Chapter:Verse:"),
                            "RzSpinEditChap", 256, 1, rpChapterVerseOfEachBook);
    RzSpinEditChap->setToolTip(QStringLiteral("Chapter"));
    RzSpinEditVerse = new QSpinBox(this);
    RzSpinEditVerse->setObjectName(QStringLiteral("RzSpinEditVerse"));
    RzSpinEditVerse->setRange(1, 256);
    RzSpinEditVerse->setToolTip(QStringLiteral("Verse"));
    RzSpinEditVerse->installEventFilter(this);
    RzSpinEditVerse->findChild<QLineEdit *>()->installEventFilter(this);
    grid->addWidget(RzSpinEditVerse, 7, 2);
    // No spin name means a row without a number box; the null that AddRow returns is not needed.
    AddRow(grid, 8, QStringLiteral("Find the last verse of each chapter:"), nullptr, 0, 0, rpLastVerseOfEachChapter);
    AddRow(grid, 9, QStringLiteral("Find the last verse of each book:"), nullptr, 0, 0, rpLastVerseOfEachBook);
    RzSpinEditNRandomVerses = AddRow(grid, 10, QStringLiteral("Find N random verses:"), "RzSpinEditNRandomVerses",
                                     BibleVerseCount, 1, rpRandomVerses);
    grid->setColumnStretch(0, 1);
    ContentLayout()->addLayout(grid);
    ContentLayout()->addStretch(1);

    // The dialog's own OK has no use: each pattern has its "Go".
    OKBtn->hide();
    OKBtn->setEnabled(false);

    PopupMenuScope->addAction(QStringLiteral("Entire Bible"), this, [this] {
        SetScope({TVerseRange{1, BibleVerseCount}});
    });
    PopupMenuScope->addAction(QStringLiteral("Old Testament"), this, [this] {
        SetScope({TVerseRange{1, OldTestamentLastVerse}});
    });
    PopupMenuScope->addAction(QStringLiteral("New Testament"), this, [this] {
        SetScope({TVerseRange{NewTestamentFirstVerse, BibleVerseCount}});
    });
    BookMenu = PopupMenuScope->addMenu(QStringLiteral("Book"));
    BookMenu->setObjectName(QStringLiteral("BookMenu"));
    PopupMenuScope->addSeparator();
    PopupMenuScope->addAction(QStringLiteral("Custom Scope"), this, &TFormReferencePattern::CustomScope);
    adjustSize();
}

// Builds one pattern's row: label, optional number box and a "Go" button bound to the pattern.
// Without spinName no box is made, maximum and value are ignored and the result is null. A new
// pattern with a box also needs a case in SpinOf, or its number never reaches Values.
QSpinBox *TFormReferencePattern::AddRow(QGridLayout *grid, int row, const QString &label, const char *spinName,
                                        int maximum, int value, TReferencePattern pattern)
{
    grid->addWidget(new QLabel(label, this), row, 0);
    QSpinBox *spin = nullptr;
    if (spinName) {
        spin = new QSpinBox(this);
        spin->setObjectName(QLatin1String(spinName));
        spin->setRange(1, maximum);
        spin->setValue(value);
        // Both the box and its inner line edit are watched, because mouse clicks in the text go to
        // the line edit and not to the box.
        spin->installEventFilter(this);
        spin->findChild<QLineEdit *>()->installEventFilter(this);
        grid->addWidget(spin, row, 1);
    }
    auto *go = new QPushButton(QStringLiteral("Go"), this);
    go->setObjectName(QStringLiteral("ButtonGo%1").arg(int(pattern)));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // the "Go" of some other row.
    go->setAutoDefault(false);
    grid->addWidget(go, row, 3);
    GoButtons.push_back(go);
    connect(go, &QPushButton::clicked, this, [this, pattern] { Go(pattern); });
    return spin;
}

TFormReferencePattern *TFormReferencePattern::Instance()
{
    // Null until the first Execute and again after FreeInstance.
    return ReferencePatternForm;
}

void TFormReferencePattern::FreeInstance()
{
    delete ReferencePatternForm;
    ReferencePatternForm = nullptr;
}

void TFormReferencePattern::Execute(TLXBibleModule *bible)
{
    // Raised before any window shows: an event handler must never raise.
    if (!bible)
        throw Exception(QStringLiteral("Bible module not assigned"));
    if (!ReferencePatternForm)
        ReferencePatternForm = new TFormReferencePattern(nullptr);
    // The Bible is set on each call, so a dialog left from an earlier run switches to the new one
    // while its numbers and scope stay.
    ReferencePatternForm->SetBible(bible);
    ReferencePatternForm->ShowModal();
}

void TFormReferencePattern::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    if (QSpinBox *first = RzSpinEditEveryNthVerse)
        first->setFocus(Qt::OtherFocusReason);
}

void TFormReferencePattern::SetBible(TLXBibleModule *value)
{
    FBible = value;
    // The grid belongs to the previous Bible, so it is dropped before a new one is added; with a
    // null Bible the menu stays empty.
    BookMenu->clear();
    if (FBible) {
        TlxMenuGrid *grid = AddBookGridMenu(BookMenu, *FBible);
        grid->setObjectName(QStringLiteral("BookGrid"));
        connect(grid, &TlxMenuGrid::ItemChosen, this, [this](int index) {
            // The grid counts from 0 and books count from 1, so the first cell, index 0, is book
            // 1.
            const int book = index + 1;
            SetScope({TVerseRange{FBible->GetBookFirstVerse(book), FBible->GetVerseNum(book, 255, 255)}});
        });
    }
    // The scope itself does not change here; the call renews the button's caption, which is worded
    // for the new Bible.
    SetScope(FScope);
}

void TFormReferencePattern::SetScope(const TVerseRangeList &value)
{
    FScope = value;
    // Scope and caption are changed together so the button shows what Go will search. Without a
    // Bible the caption is empty.
    RzMenuButtonScope->setText(FBible ? ReferencePatternScopeCaption(*FBible, FScope) : QString());
}

// Asks for a passage until one is recognized or the prompt is cancelled; a cancel leaves the scope
// as it was. Only the first range of the entry is used, so of two separate passages the second is
// ignored.
void TFormReferencePattern::CustomScope()
{
    if (!FBible)
        return;
    TVerseLinkRegex parser(*FBible, true, QStringList(), false, false, false, true);
    parser.OutOfRangeChapters = pehAllow;
    parser.OutOfRangeVerses = pehAllow;
    parser.AllowBookSpans = true;
    TovTextPromptRequest request;
    request.Caption = QStringLiteral("Custom Scope");
    request.Prompt = QStringLiteral("Enter book name or custom verse range:");
    QString text;
    while (true) {
        // Offers the last entry again, trimmed, so the user can correct it instead of retyping it.
        request.Value = text;
        if (!ovTextPrompt(this, request, text))
            return;
        text = Trim(text);
        if (text.isEmpty()) {
            ShowSearchMessage(this, QStringLiteral("Please enter a book name or passage reference."));
            continue;
        }
        parser.ParseFullAndPartialLow(ToParseTextEx(text, text.size(), false, '~'), false);
        const TVerseRangeList ranges = parser.GetAllParsedVerseRanges();
        // The ranges are already copied out, so clearing the parser for the next attempt does not
        // affect them.
        parser.Clear();
        if (!ranges.empty()) {
            SetScope({ranges.front()});
            return;
        }
        ShowSearchMessage(this,
                          QStringLiteral("Sorry, \"%1\" is not a recognized verse or passage reference.\n\nSpecify a "
                                         "book with the first two or three letters of the book name.\nFor books "
                                         "with numbers, use a digit like this: 2Ti (for Second Timothy).")
                              .arg(text));
    }
}

// Maps a pattern to the box that holds its number; the two "last verse" patterns have none and
// give null. For chapter and verse it gives the chapter box only, so Values and eventFilter treat
// RzSpinEditVerse separately.
QSpinBox *TFormReferencePattern::SpinOf(TReferencePattern pattern) const
{
    switch (pattern) {
    case rpEveryNthVerse:
        return RzSpinEditEveryNthVerse;
    case rpNthVerse:
        return RzSpinEditNthVerse;
    case rpNthVerseOfEachBook:
        return RzSpinEditNthVerseInBook;
    case rpEveryNthVerseOfEachBook:
        return RzSpinEditEveryNthVerseInBook;
    case rpNthVerseOfEachChapter:
        return RzSpinEditNthVerseInChapter;
    case rpEveryNthVerseOfEachChapter:
        return RzSpinEditEveryNthVerseInChapter;
    case rpChapterVerseOfEachBook:
        return RzSpinEditChap;
    case rpRandomVerses:
        return RzSpinEditNRandomVerses;
    default:
        return nullptr;
    }
}

TReferencePatternValues TFormReferencePattern::Values(TReferencePattern pattern) const
{
    TReferencePatternValues values;
    // N keeps its initial value for a pattern without a box. Chapter and Verse are filled in for
    // every pattern; with 3 and 16 entered, the chapter and verse pattern gets N 3, Chapter 3 and
    // Verse 16.
    if (QSpinBox *spin = SpinOf(pattern))
        values.N = spin->value();
    values.Chapter = RzSpinEditChap->value();
    values.Verse = RzSpinEditVerse->value();
    return values;
}

void TFormReferencePattern::Go(TReferencePattern pattern)
{
    if (!FBible)
        return;
    const TReferencePatternValues values = Values(pattern);
    const QString scopeText = ReferencePatternScopeText(*FBible, FScope);
    // Asking for more random verses than the scope holds is refused before the search: 30 from a
    // scope of 25 is turned down, while exactly 25 goes through. The other patterns have no such
    // condition.
    if (pattern == rpRandomVerses && ScopeVerseCount(FScope) < values.N) {
        ShowSearchMessage(this,
                          QStringLiteral("The scope \"%1\" does not contain %2 verses. Please change the scope or "
                                         "reduce the number of random verses to find.")
                              .arg(scopeText, QString::number(values.N)));
        return;
    }
    const TVerseList verses = FindReferencePattern(pattern, *FBible, FScope, values, Random);
    // The dialog stays open here, so the user can change a number or the scope and try again.
    if (verses.empty()) {
        ShowSearchMessage(this, QStringLiteral("No verses match reference pattern."));
        return;
    }
    const QString caption =
        pattern == rpRandomVerses ? QStringLiteral("Random Verses") : QStringLiteral("Reference Pattern");
    MainFormIntf->LoadVerseList(verses, caption, ReferencePatternDescription(pattern, values, scopeText), FBible);
    // Closes the dialog only after the list is loaded; the earlier returns leave it open.
    SetModalResult(mrOk);
}

// Gives the number boxes two habits: Enter runs the box's pattern, and a mouse click selects its
// whole text. Other events go on to the base class.
bool TFormReferencePattern::eventFilter(QObject *watched, QEvent *event)
{
    auto *spin = qobject_cast<QSpinBox *>(watched);
    // The event may come from the inner line edit, whose parent is the spin box.
    if (!spin && watched->parent())
        spin = qobject_cast<QSpinBox *>(watched->parent());
    if (spin && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Takes over the typed text now; the key press is swallowed below, so the box would
            // not do it itself and value() could still be the old number.
            spin->interpretText();
            // Enter in the chapter box moves on to the verse box, since the pattern needs both
            // numbers; Enter there starts the search.
            if (spin == RzSpinEditChap) {
                RzSpinEditVerse->setFocus(Qt::TabFocusReason);
                RzSpinEditVerse->selectAll();
            } else {
                // Finds the pattern by asking SpinOf for each value in turn, which needs
                // rpEveryNthVerse and rpRandomVerses to be the first and last of the patterns with
                // a box. The verse box is matched by name because SpinOf never returns it.
                for (int pattern = rpEveryNthVerse; pattern <= rpRandomVerses; ++pattern) {
                    if (SpinOf(TReferencePattern(pattern)) == spin ||
                        (spin == RzSpinEditVerse && pattern == rpChapterVerseOfEachBook)) {
                        Go(TReferencePattern(pattern));
                        break;
                    }
                }
            }
            // Swallowed even if no pattern matched, so Enter does not also reach the box or the
            // dialog's own key handling.
            return true;
        }
    }
    if (spin && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, spin, [spin] { spin->selectAll(); });
    return TovDlg_Base::eventFilter(watched, event);
}
