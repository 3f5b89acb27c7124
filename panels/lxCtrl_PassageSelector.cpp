// The passage edit and the reference routines.
#include "panels/lxCtrl_PassageSelector.h"

#include "contracts/lxBibleInfoHelperIntf.h"
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "panels/lxMenuGrid.h"
#include "platform/SysUtils.h"
#include "uikit/ovDialogSeams.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QStyle>

#include <iterator>

QString BookAbbreviationError;

namespace {

// The book submenu's columns: new columns start at these books, the second with a bar before it.
constexpr int BookColumnStart2 = 21;
constexpr int BookColumnStartBar = 40;
constexpr int BookColumnStart4 = 60;

QString CutWithEllipsis(const QString &Text, int MaxChars)
{
    if (Text.size() <= MaxChars)
        return Text;
    qsizetype cut = MaxChars;
    if (Text[cut - 1].isHighSurrogate())
        --cut;
    return Text.left(cut) + QChar(0x2026);
}

// Menu captions show "&" as written.
QString MenuCaption(QString Text)
{
    return Text.replace(u'&', QStringLiteral("&&"));
}

TlxBibleInfoPassage InfoPassage(TlxPassageType Type)
{
    switch (Type) {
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

void TlxPassageSelector::SetPassage(const TVerseRangeList &Value)
{
    FPassage = Value;
    ShowPassage();
}

void TlxPassageSelector::Clear()
{
    clear();
    FPassage.clear();
}

void TlxPassageSelector::ShowPassage()
{
    if (!BibleInfoHelperIntf)
        return;
    if (FPassage.empty()) {
        clear();
        return;
    }
    setText(BibleInfoHelperIntf->BIHGetVRLCaption(FPassage, false, FBibleModule));
    selectAll();
}

// AllowEmpty: a blank text empties the passage (True). Otherwise every reference in the text counts; none found gives
// False with the passage unchanged, and with Prompt a beep, the helper's explanation and the text selected. Normalize
// rewrites the text as the passage's caption.
bool TlxPassageSelector::ValidatePassageText(bool AllowEmpty, bool Prompt, bool Normalize)
{
    if (!BibleInfoHelperIntf)
        return false;
    const QString typed = text();
    const bool blank = Trim(typed).isEmpty();
    if (AllowEmpty && blank) {
        FPassage.clear();
        if (Normalize)
            ShowPassage();
        return true;
    }
    const TVerseRangeList ranges = BibleInfoHelperIntf->BIHGetVRLFromText(typed, FBibleModule);
    if (ranges.empty()) {
        if (Prompt) {
            QApplication::beep();
            if (!blank) {
                const QString message = BibleInfoHelperIntf->BIHGetUserTextErrorMessage(typed);
                if (!message.isEmpty()) {
                    TovMessageBoxRequest request;
                    request.Caption = QApplication::applicationDisplayName();
                    request.Text = message;
                    request.Buttons = QMessageBox::Ok;
                    ovMessageBox(this, request);
                }
            }
            selectAll();
        }
        return false;
    }
    FPassage = ranges;
    if (Normalize)
        ShowPassage();
    return true;
}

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
            if (text().isEmpty())
                QApplication::beep();
            Q_EMIT PassageChanged();
        }
        return;
    default:
        FNeedKeyUpChangeCall = true;
        QLineEdit::keyPressEvent(event);
    }
}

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
    if (!FNeedKeyUpChangeCall || !LiveUpdate)
        return;
    FNeedKeyUpChangeCall = false;
    if (ValidatePassageText(true, false, false))
        Q_EMIT PassageChanged();
}

void TlxPassageSelector::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The drop-down menu and a switch to another window do not leave the control.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (BibleInfoHelperIntf && !FPassage.empty())
        setText(BibleInfoHelperIntf->BIHGetVRLCaption(FPassage, false, FBibleModule));
}

void TlxPassageSelector::ChoosePassage(const TVerseRangeList &Value)
{
    FPassage = Value;
    ShowPassage();
    Q_EMIT PassageChanged();
}

QMenu *TlxPassageSelector::BuildMenu()
{
    if (!FPopupMenu)
        FPopupMenu = new QMenu(this);
    FPopupMenu->clear();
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
    menu->popup(mapToGlobal(QPoint(-1, height() - 1)));
}

// The Bible-panel captions carry the passage they stand for; the whole-Bible ones are fixed.
void TlxPassageSelector::AddPassageGroup(QMenu *Menu, const TPassageItem *Items, size_t Count)
{
    bool added = false;
    for (size_t i = 0; i < Count; ++i) {
        const TlxPassageType type = Items[i].Type;
        if (!Offers(type))
            continue;
        QString caption = QString::fromLatin1(Items[i].Caption);
        if (caption.contains(QStringLiteral("%1"))) {
            const TVerseRangeList vrl = BibleInfoHelperIntf->BIHGetPassageVRL(InfoPassage(type), FBibleModule);
            caption = caption.arg(BibleInfoHelperIntf->BIHGetVRLCaption(vrl, true, FBibleModule));
        }
        QAction *action = Menu->addAction(MenuCaption(caption));
        connect(action, &QAction::triggered, this, [this, type] {
            ChoosePassage(BibleInfoHelperIntf ? BibleInfoHelperIntf->BIHGetPassageVRL(InfoPassage(type), FBibleModule)
                                              : TVerseRangeList());
        });
        added = true;
    }
    if (added)
        Menu->addSeparator();
}

void TlxPassageSelector::AddBookMenu(QMenu *Menu)
{
    if (!Offers(ptBook))
        return;
    QMenu *books = Menu->addMenu(QStringLiteral("Book"));
    books->setObjectName(QStringLiteral("BookMenu"));
    std::vector<TlxMenuGrid::TItem> items;
    const int count = BibleInfoHelperIntf->BIHGetBibleBookCount(FBibleModule);
    for (int book = 1; book <= count; ++book) {
        TlxMenuGrid::TItem item;
        item.Caption = BibleInfoHelperIntf->BIHGetBookName(book, FBibleModule);
        item.ColumnBreak = book == BookColumnStart2 || book == BookColumnStartBar || book == BookColumnStart4;
        item.Bar = book == BookColumnStartBar;
        items.push_back(item);
    }
    TlxMenuGrid *grid = TlxMenuGrid::AddToMenu(books, std::move(items), -1);
    grid->setObjectName(QStringLiteral("BookGrid"));
    connect(grid, &TlxMenuGrid::ItemChosen, this, [this](int Index) {
        if (BibleInfoHelperIntf)
            ChoosePassage(BibleInfoHelperIntf->BIHGetVRLFromBookNumber(Index + 1, FBibleModule));
    });
    Menu->addSeparator();
}

void TlxPassageSelector::AddPresetItems(QMenu *Menu)
{
    if (!Offers(ptPresets))
        return;
    const int count = BibleInfoHelperIntf->BIHGetPresetRangesCount();
    for (int i = 0; i < count; ++i) {
        QString label;
        QString rangeText;
        TVerseRangeList ranges;
        BibleInfoHelperIntf->BIHGetPresetRangeData(i, label, rangeText, ranges);
        rangeText = CutWithEllipsis(rangeText, MaxPresetRangeChars);
        const QString caption = label.isEmpty() ? rangeText : QStringLiteral("%1 (%2)").arg(label, rangeText);
        QAction *action = Menu->addAction(MenuCaption(CutWithEllipsis(caption, MaxPresetCaptionChars)));
        action->setEnabled(!ranges.empty());
        connect(action, &QAction::triggered, this, [this, ranges] {
            if (!ranges.empty())
                ChoosePassage(ranges);
        });
    }
    if (ShowConfigurePresetsInMenu) {
        Menu->addSeparator();
        QAction *configure = Menu->addAction(QStringLiteral("Edit Pre-defined Ranges..."));
        connect(configure, &QAction::triggered, this, [] {
            if (BibleInfoHelperIntf)
                BibleInfoHelperIntf->BIHConfigurePresetRanges();
        });
    }
}

// --- reference routines

bool IsAsciiLetter(QChar Ch)
{
    return (Ch >= u'A' && Ch <= u'Z') || (Ch >= u'a' && Ch <= u'z');
}

bool ValidateBookAbbreviation(const TLXBibleModule &Bible, int BookNumber, const QString &Abbreviation)
{
    const qsizetype counted =
        Abbreviation.size() > 1 && Abbreviation.endsWith(u'.') ? Abbreviation.size() - 1 : Abbreviation.size();
    if (counted < 2) {
        BookAbbreviationError = QStringLiteral("Abbreviations must be at least two characters long.");
        return false;
    }
    static const QRegularExpression form(QStringLiteral("\\A\\d?[\\p{Ll}\\p{Lu}]+\\.?\\z"));
    if (!form.match(Abbreviation).hasMatch()) {
        BookAbbreviationError = QStringLiteral(
            "Invalid book name abbreviation. Abbreviations must:\r\n\r\n\u2022\tBe at least two characters long.\r\n"
            "\u2022\tContain only letters, except for book names which start with a number.\r\n\u2022\tMay not "
            "contain spaces.\r\n\u2022 May not contain punctuation, except for an optional period at the end.");
        return false;
    }
    TVerseLinkRegex parser(Bible, true, QStringList(), false, false, false, false);
    const int nodes = parser.ParseFullAndPartial(Abbreviation, false, true);
    // The book whose first verse the single reference starts at; 0 when it is not a whole-book reference.
    int resolvedBook = 0;
    if (nodes == 1) {
        const TVerseRangeList ranges = parser.GetParseNode(0).VerseRangeList;
        if (!ranges.empty()) {
            int32_t book = 0, chapter = 0, verse = 0;
            Bible.GetReference(ranges.front().First, book, chapter, verse);
            if (chapter == 1 && verse == 1)
                resolvedBook = book;
        }
    }
    if (resolvedBook == BookNumber && BookNumber > 0) {
        BookAbbreviationError.clear();
        return true;
    }
    BookAbbreviationError =
        u'"' + Abbreviation + QStringLiteral("\" does not resolve to ") + Bible.GetLongBookTitle(BookNumber) + u'.';
    if (resolvedBook > 0)
        BookAbbreviationError +=
            QStringLiteral("\r\n\r\n(It resolves to ") + Bible.GetLongBookTitle(resolvedBook) + QStringLiteral(".)");
    return false;
}

TVerseRangeList ParseLabeledReferences(TVerseLinkRegex &Parser, const QString &Text, QString &Label,
                                       QString &References)
{
    static const QRegularExpression bracketed(QStringLiteral("\\[([^\\]]+)\\]"));
    References = Text;
    Label.clear();
    const QRegularExpressionMatch first = bracketed.match(Text);
    if (first.hasMatch()) {
        Label = first.captured(1);
        References.remove(bracketed);
    }
    Label = Trim(Label);
    References = Trim(References);
    Parser.ParseFullAndPartialLow(ToParseTextEx(References, References.size(), false, '~'), false);
    return Parser.GetAllParsedVerseRanges();
}
