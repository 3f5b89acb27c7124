// The editor of the pre-defined Bible search ranges.
#include "tools/search/lxDlg_CustomSearchRanges.h"

#include "settings/LXSettings.h"
#include "uikit/ovBottomFormButtonsPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

// Edits a list of verse ranges as plain text, one range per line, without checking that a line is
// a valid range. The caller fills the memo with SetLines and reads it back with Lines; "Use
// Default" replaces the whole text with the default ranges. Each change of the text passes through
// LimitLength, which keeps it within MaxLength.
TFormCustomRangesList::TFormCustomRangesList(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormCustomRangesList"));
    setWindowTitle(QStringLiteral("Custom Verse Ranges"));
    SetHelpContext(1250);
    Label1 =
        new QLabel(QStringLiteral("Enter custom verse ranges, one per line.\nWrite optional captions for the menu in "
                                  "[brackets]. Example:\n[Pentateuch] Gen-Deu"),
                   this);
    Label1->setObjectName(QStringLiteral("Label1"));
    MemoList = new QPlainTextEdit(this);
    MemoList->setObjectName(QStringLiteral("MemoList"));
    MemoList->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ContentLayout()->setContentsMargins(12, 12, 12, 8);
    ContentLayout()->setSpacing(6);
    ContentLayout()->addWidget(Label1);
    ContentLayout()->addWidget(MemoList, 1);
    ButtonDefault = new QPushButton(QStringLiteral("Use Default"), PanelBottomButtons);
    ButtonDefault->setObjectName(QStringLiteral("ButtonDefault"));
    ButtonDefault->setAutoDefault(false);
    PanelBottomButtons->ButtonLayout()->insertWidget(1, ButtonDefault);
    resize(420, 400);
    connect(ButtonDefault, &QPushButton::clicked, this, [this] { SetLines(DefaultPredefinedBibleSearchRanges()); });
    connect(MemoList, &QPlainTextEdit::textChanged, this, &TFormCustomRangesList::LimitLength);
}

void TFormCustomRangesList::SetLines(const QStringList &lines)
{
    MemoList->setPlainText(lines.join(u'\n'));
}

QStringList TFormCustomRangesList::Lines() const
{
    // Blank lines are kept, and an empty memo gives a list with one empty string, not an empty
    // list.
    return MemoList->toPlainText().split(u'\n');
}

void TFormCustomRangesList::LimitLength()
{
    // The end of the text is cut wherever the typing took place: 10 characters inserted at the
    // start of a full memo push out its last 10.
    const QString text = MemoList->toPlainText();
    if (text.size() <= MaxLength)
        return;
    // Typed or pasted text beyond the limit is dropped, as a memo with a maximum length does.
    QSignalBlocker blocker(MemoList);
    MemoList->setPlainText(text.left(MaxLength));
    // setPlainText puts the cursor at the start, so it is moved back to the end.
    MemoList->moveCursor(QTextCursor::End);
}
