// The passage edit and the reference routines.
#include "panels/lxCtrl_PassageSelector.h"

#include "contracts/lxBibleInfoHelperIntf.h"
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "platform/SysUtils.h"
#include "uikit/lxMenuGrid.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QStyle>

#include <iterator>

// Turns typed or picked Bible references into a verse range list and shows that list as a caption
// in a line edit. Typed text runs from the key events through ValidatePassageText into FPassage,
// menu choices run through ChoosePassage, and both routes end in PassageChanged, while SetPassage
// and Clear stay silent. The menu is rebuilt whenever it drops down, so its captions follow the
// current Bible data. Parsing, captions and book lists come from BibleInfoHelperIntf, which may be
// null. The free functions at the end check book abbreviations and split labelled lines; this
// string carries the reason from a failed abbreviation check to its caller.
QString BookAbbreviationError;

namespace {

// The book submenu's columns: new columns start at these books, the second with a bar before it.
constexpr int BookColumnStart2 = 21;
constexpr int BookColumnStartBar = 40;
constexpr int BookColumnStart4 = 60;

// The ellipsis comes on top of maxChars: with 40, a text of 40 characters is returned whole and
// one of 41 becomes 40 plus "…". maxChars must be at least 1, because the character before the cut
// is read.
QString CutWithEllipsis(const QString &text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    qsizetype cut = maxChars;
    // A character outside the 16-bit range takes two QChars; cutting between them would leave half
    // a character, so the cut moves one place left.
    if (text[cut - 1].isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

// Menu captions show "&" as written.
QString MenuCaption(QString text)
{
    // In a menu a single "&" marks the next letter as the shortcut and disappears, so "A & B" has
    // to be passed as "A && B".
    return text.replace(u'&', QStringLiteral("&&"));
}

// ptBook and ptPresets have no counterpart here and would fall into the whole-Bible default; the
// callers pass only types from the two fixed tables in BuildMenu.
TlxBibleInfoPassage InfoPassage(TlxPassageType type)
{
    switch (type) {
    case ptActiveVerse:
        return bipActiveVerse;
    case ptActiveChapter:
        return bipActiveChapter;
    case ptActiveBook:
        return bipActiveBook;
    case ptOldTestament:
        return bipOldTestament;
    case ptNewTestament:
        return bipNewTestament;
    default:
        return bipEntireBible;
    }
}

} // namespace

TlxPassageSelector::TlxPassageSelector(QWidget *parent) : QLineEdit(parent)
{
    QAction *dropDown = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    dropDown->setObjectName(QStringLiteral("DropDownButton"));
    connect(dropDown, &QAction::triggered, this, &TlxPassageSelector::DropDown);
}

void TlxPassageSelector::SetPassage(const TVerseRangeList &value)
{
    FPassage = value;
    ShowPassage();
}

void TlxPassageSelector::Clear()
{
    clear();
    // The passage is emptied along with the text, otherwise leaving the field would write the old
    // caption back.
    FPassage.clear();
}

void TlxPassageSelector::ShowPassage()
{
    // Without the helper the text stays as it is, even though the caller may already have stored a
    // new passage.
    if (!BibleInfoHelperIntf)
        return;
    if (FPassage.empty()) {
        clear();
        return;
    }
    setText(BibleInfoHelperIntf->BIHGetVRLCaption(FPassage, false, FBibleModule));
    // With the caption selected, the next typed character replaces it as a whole.
    selectAll();
}

// allowEmpty: a blank text empties the passage (True). Otherwise every reference in the text counts; none found gives
// False with the passage unchanged, and with prompt a beep, the helper's explanation and the text selected. normalize
// rewrites the text as the passage's caption.
bool TlxPassageSelector::ValidatePassageText(bool allowEmpty, bool prompt, bool normalize)
{
    if (!BibleInfoHelperIntf)
        return false;
    const QString typed = text();
    // Blank text with allowEmpty false still goes to the parser; when that finds nothing, the user
    // gets the beep but no message box, as there is no text to explain.
    const bool blank = Trim(typed).isEmpty();
    if (allowEmpty && blank) {
        FPassage.clear();
        if (normalize)
            ShowPassage();
        return true;
    }
    const TVerseRangeList ranges = BibleInfoHelperIntf->BIHGetVRLFromText(typed, FBibleModule);
    if (ranges.empty()) {
        if (prompt) {
            QApplication::beep();
            if (!blank) {
                const QString message = BibleInfoHelperIntf->BIHGetUserTextErrorMessage(typed);
                if (!message.isEmpty()) {
                    TovMessageBoxRequest request;
                    request.Caption = ApplicationTitle();
                    request.Text = message;
                    request.Buttons = QMessageBox::Ok;
                    ovMessageBox(this, request);
                }
            }
            selectAll();
        }
        return false;
    }
    // Assigned only after a successful parse, so a half-typed reference leaves the last good
    // passage in force.
    FPassage = ranges;
    if (normalize)
        ShowPassage();
    return true;
}

// Down and Up are taken from the line edit: Down opens the menu and Up does nothing. Enter is
// accepted here, so it does not travel on to the parent, where a dialog would press its default
// button.
void TlxPassageSelector::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
        event->accept();
        DropDown();
        return;
    case Qt::Key_Up:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (ValidatePassageText(true, true, true)) {
            // Normalizing has already turned blank input into an empty text. The beep points that
            // out, but an empty passage is still a valid result and is announced like any other.
            if (text().isEmpty())
                QApplication::beep();
            Q_EMIT PassageChanged();
        }
        return;
    default:
        // The text changes inside the base call, so the live check waits for the key release; this
        // flag tells that release that a press happened here.
        FNeedKeyUpChangeCall = true;
        QLineEdit::keyPressEvent(event);
    }
}

// The keys listed first are swallowed without a check; for Enter this avoids a second
// PassageChanged right after the one sent on the press.
void TlxPassageSelector::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QLineEdit::keyReleaseEvent(event);
    }
    // A release without a press in this control, for example when the focus arrived while the key
    // was down, must not trigger a check. Clearing the flag below gives one check for a press, not
    // one for each release.
    if (!FNeedKeyUpChangeCall || !LiveUpdate)
        return;
    FNeedKeyUpChangeCall = false;
    // Neither prompt nor normalize is set while typing: a message box or a rewritten text would
    // interrupt the user in the middle of a reference.
    if (ValidatePassageText(true, false, false))
        Q_EMIT PassageChanged();
}

void TlxPassageSelector::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The drop-down menu and a switch to another window do not leave the control.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // Rejected or unfinished text is replaced by the caption of the last valid passage.
    // ShowPassage is not used, because it would also select the text, and would clear it when the
    // passage is empty.
    if (BibleInfoHelperIntf && !FPassage.empty())
        setText(BibleInfoHelperIntf->BIHGetVRLCaption(FPassage, false, FBibleModule));
}

// Differs from SetPassage in the signal: this is the route for user choices, so listeners are
// told.
void TlxPassageSelector::ChoosePassage(const TVerseRangeList &value)
{
    FPassage = value;
    ShowPassage();
    Q_EMIT PassageChanged();
}

QMenu *TlxPassageSelector::BuildMenu()
{
    // One menu object is reused. FPopupMenu is a QPointer, so it turns null if the menu is
    // destroyed elsewhere and a new one is made.
    if (!FPopupMenu)
        FPopupMenu = new QMenu(this);
    FPopupMenu->clear();
    // The Add methods below use the helper without testing it and rely on this return.
    if (!BibleInfoHelperIntf)
        return FPopupMenu;
    static const TPassageItem biblePanel[] = {
        {ptActiveVerse, "Bible Panel Verse (%1)"},
        {ptActiveChapter, "Bible Panel Chapter (%1)"},
        {ptActiveBook, "Bible Panel Book (%1)"},
    };
    static const TPassageItem wholeBible[] = {
        {ptEntireBible, "Entire Bible"},
        {ptOldTestament, "Old Testament"},
        {ptNewTestament, "New Testament"},
    };
    AddPassageGroup(FPopupMenu, biblePanel, std::size(biblePanel));
    AddPassageGroup(FPopupMenu, wholeBible, std::size(wholeBible));
    AddBookMenu(FPopupMenu);
    AddPresetItems(FPopupMenu);
    return FPopupMenu;
}

void TlxPassageSelector::DropDown()
{
    QMenu *menu = BuildMenu();
    if (menu->isEmpty())
        return;
    // popup returns at once, unlike exec; the choice arrives later through the connected actions.
    menu->popup(mapToGlobal(QPoint(-1, height() - 1)));
}

// The Bible-panel captions carry the passage they stand for; the whole-Bible ones are fixed.
void TlxPassageSelector::AddPassageGroup(QMenu *menu, const TPassageItem *items, size_t count)
{
    bool added = false;
    for (size_t i = 0; i < count; ++i) {
        const TlxPassageType type = items[i].Type;
        if (!Offers(type))
            continue;
        QString caption = QString::fromLatin1(items[i].Caption);
        if (caption.contains(QStringLiteral("%1"))) {
            // This lookup serves the caption alone; the action looks the passage up again when it
            // is chosen.
            const TVerseRangeList vrl = BibleInfoHelperIntf->BIHGetPassageVRL(InfoPassage(type), FBibleModule);
            caption = caption.arg(BibleInfoHelperIntf->BIHGetVRLCaption(vrl, true, FBibleModule));
        }
        // Ampersands are doubled after the passage caption has been filled in, so those inside it
        // are covered too.
        QAction *action = menu->addAction(MenuCaption(caption));
        // The type is captured by value because the action outlives this loop. The helper is
        // tested again since it may have gone while the menu was open; an empty passage is then
        // chosen.
        connect(action, &QAction::triggered, this, [this, type] {
            ChoosePassage(BibleInfoHelperIntf ? BibleInfoHelperIntf->BIHGetPassageVRL(InfoPassage(type), FBibleModule)
                                              : TVerseRangeList());
        });
        added = true;
    }
    if (added)
        menu->addSeparator();
}

void TlxPassageSelector::AddBookMenu(QMenu *menu)
{
    if (!Offers(ptBook))
        return;
    QMenu *books = menu->addMenu(QStringLiteral("Book"));
    books->setObjectName(QStringLiteral("BookMenu"));
    std::vector<TlxMenuGrid::TItem> items;
    const int count = BibleInfoHelperIntf->BIHGetBibleBookCount(FBibleModule);
    for (int book = 1; book <= count; ++book) {
        TlxMenuGrid::TItem item;
        item.Caption = BibleInfoHelperIntf->BIHGetBookName(book, FBibleModule);
        // With 66 books the columns hold books 1 to 20, 21 to 39, 40 to 59 and 60 to 66. A Bible
        // with fewer books simply gets fewer columns.
        item.ColumnBreak = book == BookColumnStart2 || book == BookColumnStartBar || book == BookColumnStart4;
        item.Bar = book == BookColumnStartBar;
        items.push_back(item);
    }
    TlxMenuGrid *grid = TlxMenuGrid::AddToMenu(books, std::move(items), -1);
    grid->setObjectName(QStringLiteral("BookGrid"));
    // The grid counts items from 0 and books count from 1, so item 0 is book 1.
    connect(grid, &TlxMenuGrid::ItemChosen, this, [this](int index) {
        if (BibleInfoHelperIntf)
            ChoosePassage(BibleInfoHelperIntf->BIHGetVRLFromBookNumber(index + 1, FBibleModule));
    });
    menu->addSeparator();
}

void TlxPassageSelector::AddPresetItems(QMenu *menu)
{
    if (!Offers(ptPresets))
        return;
    const int count = BibleInfoHelperIntf->BIHGetPresetRangesCount();
    for (int i = 0; i < count; ++i) {
        QString label;
        QString rangeText;
        TVerseRangeList ranges;
        BibleInfoHelperIntf->BIHGetPresetRangeData(i, label, rangeText, ranges);
        // A line "-" divides the presets into groups.
        if (label.isEmpty() && rangeText == u'-') {
            menu->addSeparator();
            continue;
        }
        // The range is cut before it goes into the brackets, so a long range does not by itself
        // cost the closing bracket. A 10-character label with a 60-character range gives 10 + 2 +
        // 41 + 1 = 54 characters, below the second limit of 80.
        rangeText = CutWithEllipsis(rangeText, MaxPresetRangeChars);
        // The two-argument arg fills both places in one pass, so a "%2" inside a label is left as
        // text.
        const QString caption = label.isEmpty() ? rangeText : QStringLiteral("%1 (%2)").arg(label, rangeText);
        QAction *action = menu->addAction(MenuCaption(CutWithEllipsis(caption, MaxPresetCaptionChars)));
        // A preset without ranges stays visible but cannot be chosen.
        action->setEnabled(!ranges.empty());
        // The action keeps its own copy of the ranges as they were when the menu was built.
        connect(action, &QAction::triggered, this, [this, ranges] {
            if (!ranges.empty())
                ChoosePassage(ranges);
        });
    }
    if (ShowConfigurePresetsInMenu) {
        menu->addSeparator();
        QAction *configure = menu->addAction(QStringLiteral("Edit Pre-defined Ranges..."));
        connect(configure, &QAction::triggered, this, [] {
            if (BibleInfoHelperIntf)
                BibleInfoHelperIntf->BIHConfigurePresetRanges();
        });
    }
}

// --- reference routines

bool IsAsciiLetter(QChar ch)
{
    // Compares against fixed ranges because QChar::isLetter would also accept letters such as "é".
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

// The checks run from form to meaning, and the first failure sets the message. The parser is
// reached only by text that already looks like an abbreviation.
bool ValidateBookAbbreviation(const TLXBibleModule &bible, int bookNumber, const QString &abbreviation)
{
    // A final period is not counted: "Gn." counts as 2 and passes, "G." counts as 1 and fails. A
    // lone "." keeps its length of 1 and fails as well.
    const qsizetype counted =
        abbreviation.size() > 1 && abbreviation.endsWith(u'.') ? abbreviation.size() - 1 : abbreviation.size();
    if (counted < 2) {
        BookAbbreviationError = QStringLiteral("Abbreviations must be at least two characters long.");
        return false;
    }
    // Matches the whole text: "1Sam." fits, while "1 Sam" fails on the space and "12Sam" on the
    // second digit.
    static const QRegularExpression form(QStringLiteral("\\A\\d?[\\p{Ll}\\p{Lu}]+\\.?\\z"));
    if (!form.match(abbreviation).hasMatch()) {
        BookAbbreviationError = QStringLiteral(
            "Invalid book name abbreviation. Abbreviations must:\r\n\r\n\u2022\tBe at least two characters long.\r\n"
            "\u2022\tContain only letters, except for book names which start with a number.\r\n\u2022\tMay not "
            "contain spaces.\r\n\u2022 May not contain punctuation, except for an optional period at the end.");
        return false;
    }
    TVerseLinkRegex parser(bible, true, QStringList(), false, false, false, false);
    const int nodes = parser.ParseFullAndPartial(abbreviation, false, true);
    // The book whose first verse the single reference starts at; 0 when it is not a whole-book reference.
    int resolvedBook = 0;
    // More than one node means that the text was read as several references, so it cannot stand
    // for a single book.
    if (nodes == 1) {
        const TVerseRangeList ranges = parser.GetParseNode(0).VerseRangeList;
        if (!ranges.empty()) {
            int32_t book = 0, chapter = 0, verse = 0;
            bible.GetReference(ranges.front().First, book, chapter, verse);
            if (chapter == 1 && verse == 1)
                resolvedBook = book;
        }
    }
    // The test for a positive number stops a bookNumber of 0 from matching the 0 that means
    // unresolved.
    if (resolvedBook == bookNumber && bookNumber > 0) {
        BookAbbreviationError.clear();
        return true;
    }
    BookAbbreviationError =
        u'"' + abbreviation + QStringLiteral("\" does not resolve to ") + bible.GetLongBookTitle(bookNumber) + u'.';
    // A book found here differs from the wanted one, since a match has returned above; naming it
    // shows the user where the conflict lies.
    if (resolvedBook > 0)
        BookAbbreviationError +=
            QStringLiteral("\r\n\r\n(It resolves to ") + bible.GetLongBookTitle(resolvedBook) + QStringLiteral(".)");
    return false;
}

// For "[Creation] Gen 1:1 [note]" the label is "Creation" and the references are "Gen 1:1". An
// unclosed bracket is no match, so the whole text is then parsed and the label stays empty. label
// must not be the same string as text, because it is cleared before the match.
TVerseRangeList ParseLabeledReferences(TVerseLinkRegex &parser, const QString &text, QString &label,
                                       QString &references)
{
    static const QRegularExpression bracketed(QStringLiteral("\\[([^\\]]+)\\]"));
    references = text;
    label.clear();
    const QRegularExpressionMatch first = bracketed.match(text);
    if (first.hasMatch()) {
        label = first.captured(1);
        references.remove(bracketed);
    }
    label = Trim(label);
    references = Trim(references);
    // The result is read back from the parser, so this call has to come before
    // GetAllParsedVerseRanges.
    parser.ParseFullAndPartialLow(ToParseTextEx(references, references.size(), false, '~'), false);
    return parser.GetAllParsedVerseRanges();
}
