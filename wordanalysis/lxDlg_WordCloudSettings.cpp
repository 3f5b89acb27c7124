// The word cloud's exclusion list dialog: the memo, its word list and the button that restores the built-in words.
#include "wordanalysis/lxDlg_WordCloudSettings.h"

#include "engine/text/LXParseWords.h"
#include "platform/LXSortedStringList.h"

#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

// Lets the user edit a list of words as plain text and reads it back as a sorted list.
// LoadWordList fills the memo, and GetWordList splits whatever the memo holds at that moment. Each
// text change passes through MemoListChange, which enforces the length limit and restarts a short
// timer; when the timer fires, the text is compared with the built-in words to enable or disable
// the default button. FLoading marks changes made by the program, and FAcceptedText holds the last
// text that was let through.
TDlgWordCloudSettings::TDlgWordCloudSettings(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("DlgWordCloudSettings"));
    setWindowTitle(QStringLiteral("Word Cloud Exclusion List"));
    resize(402, 429);
    SetHelpContext(1723);

    Label1 = new QLabel(
        QStringLiteral("This list of common words is used to make word clouds more effective by excluding words such "
                       "as \"the\" or \"and.\" You can customize this list if you wish other words to be prevented "
                       "from appearing in word clouds."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    ContentLayout()->addWidget(Label1);

    MemoList = new QPlainTextEdit(this);
    MemoList->setObjectName(QStringLiteral("MemoList"));
    MemoList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoList->setLineWrapMode(QPlainTextEdit::NoWrap);
    ContentLayout()->addWidget(MemoList, 1);

    ButtonDefault = new QPushButton(QStringLiteral("Use Default English Common Words"), this);
    ButtonDefault->setObjectName(QStringLiteral("ButtonDefault"));
    ButtonDefault->setAutoDefault(false);
    ContentLayout()->addWidget(ButtonDefault, 0, Qt::AlignLeft);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(300);

    connect(MemoList, &QPlainTextEdit::textChanged, this, &TDlgWordCloudSettings::MemoListChange);
    connect(Timer1, &QTimer::timeout, this, &TDlgWordCloudSettings::UpdateDefaultButton);
    connect(ButtonDefault, &QPushButton::clicked, this, &TDlgWordCloudSettings::ButtonDefaultClick);
    MemoList->setFocus();
}

void TDlgWordCloudSettings::LoadWordList(const QStringList &words)
{
    // The memo reports the change while setPlainText runs; the flag keeps the length limit from
    // rejecting a long list.
    const QScopedValueRollback loading(FLoading, true);
    MemoList->setPlainText(words.join(u'\n'));
    // Read back from the memo, so that later comparisons use the text as the memo returns it.
    FAcceptedText = MemoList->toPlainText();
}

void TDlgWordCloudSettings::GetWordList(TLXSortedStringList &list) const
{
    TLXParsedStringLocations locations;
    QStringList words;
    SplitIntoWords(locations, MemoList->toPlainText(), WordSeparatorChars, words, false, false, false);
    list.Clear();
    const QLocale locale;
    for (const QString &word : words)
        list.Add(locale.toLower(word));
}

void TDlgWordCloudSettings::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    // Sets the button at once instead of waiting for the timer that loading the memo started.
    UpdateDefaultButton();
}

void TDlgWordCloudSettings::MemoListChange()
{
    if (!FLoading) {
        // Typing stops at the limit; a text set by the program may be longer.
        const QString text = MemoList->toPlainText();
        // The second condition lets the user shorten a list that was loaded over the limit: from
        // 2500 characters, deleting down to 2499 is accepted, but typing one more is undone. A
        // paste that takes 1990 characters to 2040 is rejected as a whole.
        if (text.size() > MemoMaxLength && text.size() > FAcceptedText.size()) {
            const QScopedValueRollback loading(FLoading, true);
            // Read before setPlainText, which puts the cursor back at the start. The cursor may
            // stand beyond the end of the shorter text, hence the minimum.
            const int position = std::min(int(FAcceptedText.size()), MemoList->textCursor().position());
            MemoList->setPlainText(FAcceptedText);
            QTextCursor cursor = MemoList->textCursor();
            cursor.setPosition(position);
            MemoList->setTextCursor(cursor);
            return;
        }
        FAcceptedText = text;
    }
    // Restarting on every change means the words are compared once typing pauses for 300 ms.
    Timer1->stop();
    Timer1->start();
}

void TDlgWordCloudSettings::UpdateDefaultButton()
{
    Timer1->stop();
    TLXSortedStringList words;
    GetWordList(words);
    const QStringList &defaults = StopWordList().Words();
    bool same = words.Count() == defaults.size();
    // Words are compared position by position, so the result relies on both lists being in the
    // same order.
    for (int i = 0; same && i < words.Count(); ++i)
        same = words[i].compare(defaults[i], Qt::CaseInsensitive) == 0;
    ButtonDefault->setEnabled(!same);
}

void TDlgWordCloudSettings::ButtonDefaultClick()
{
    LoadWordList(StopWordList().Words());
    // Loading the memo has just started the timer. The result is already known, so the check is
    // dropped and the button disabled directly.
    Timer1->stop();
    ButtonDefault->setEnabled(false);
}
