// The scan-text settings dialog and the exclusion-list dialog of reference recognition.
#include "tools/study/lxDlg_ParseVersesSettings.h"

#include "platform/LXSortedStringList.h"
#include "platform/SysUtils.h"
#include "settings/LXSettings.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovUIUtils.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QVBoxLayout>
#include <algorithm>

namespace {

// The guide's section on reference recognition.
constexpr int RecognitionHelpContext = 1704;

// The hook lives in a function-local static, built on first use and returned by reference, so that
// SetExecuteHook and Execute work on the same object. An empty function tests false, and that is
// how Execute knows to show the real dialog.
std::function<int(TFormParseVersesFromTextSettings &)> &SettingsHook()
{
    static std::function<int(TFormParseVersesFromTextSettings &)> hook;
    return hook;
}

std::function<int(TFormVerseParseExclusionsSet &)> &ExclusionsHook()
{
    static std::function<int(TFormVerseParseExclusionsSet &)> hook;
    return hook;
}

} // namespace

// --- the scan-text settings

TFormParseVersesFromTextSettings::TFormParseVersesFromTextSettings(QWidget *owner)
    : TovDlg_Base(owner), CheckBoxChapterOutRange(new QCheckBox(QStringLiteral("Allow out of range chapters"), this)),
      CheckBoxVerseOutRange(new QCheckBox(QStringLiteral("Allow out of range verses"), this)),
      CheckBoxStrict(new QCheckBox(QStringLiteral("Use strict verse matching"), this)),
      CheckBoxRoman(new QCheckBox(QStringLiteral("Match Roman numerals for chapters"), this)),
      RadioButtonSetBible(new QRadioButton(QStringLiteral("Set the Bible Panel to the passage."), this)),
      RadioButtonLoadVerseList(new QRadioButton(QStringLiteral("Load the verse(s) into a Verse List Panel."), this))
{
    setObjectName(QStringLiteral("FormParseVersesFromTextSettings"));
    setWindowTitle(QStringLiteral("Scan Text for Verse References Settings"));
    SetHelpContext(ScanTextHelpContext);
    auto *clicks = new QGroupBox(QStringLiteral("When I click verse references..."), this);
    // The radio buttons were created as children of the dialog. Adding them to this layout makes
    // the group box their parent, and Qt lets radio buttons with the same parent exclude one
    // another, so choosing one clears the other.
    auto *clickLayout = new QVBoxLayout(clicks);
    clickLayout->addWidget(RadioButtonSetBible);
    clickLayout->addWidget(RadioButtonLoadVerseList);
    QVBoxLayout *content = ContentLayout();
    content->setContentsMargins(12, 12, 12, 12);
    for (QWidget *box : {CheckBoxChapterOutRange, CheckBoxVerseOutRange, CheckBoxStrict, CheckBoxRoman})
        content->addWidget(box);
    content->addWidget(clicks);
    content->addStretch(1);
}

void TFormParseVersesFromTextSettings::SetExecuteHook(std::function<int(TFormParseVersesFromTextSettings &)> hook)
{
    SettingsHook() = std::move(hook);
}

void TFormParseVersesFromTextSettings::LoadSettings()
{
    // An action outside 0 and 1, say 5, is put back to 0 in the setting itself and not just on
    // screen, so the correction stays even after Cancel.
    if (ParseToolClickAction < 0 || ParseToolClickAction > 1)
        ParseToolClickAction = 0;
    CheckBoxChapterOutRange->setChecked(ParseToolAllowChapterOutRange);
    CheckBoxVerseOutRange->setChecked(ParseToolAllowVerseOutRange);
    // The box shows the opposite of the setting: aggressive matching on leaves it clear.
    // StoreSettings inverts it again, so both places must change together.
    CheckBoxStrict->setChecked(!ParseToolAggressiveMatching);
    CheckBoxRoman->setChecked(ParseToolRoman);
    (ParseToolClickAction == 1 ? RadioButtonLoadVerseList : RadioButtonSetBible)->setChecked(true);
}

void TFormParseVersesFromTextSettings::StoreSettings()
{
    ParseToolAllowChapterOutRange = CheckBoxChapterOutRange->isChecked();
    ParseToolAllowVerseOutRange = CheckBoxVerseOutRange->isChecked();
    ParseToolAggressiveMatching = !CheckBoxStrict->isChecked();
    ParseToolRoman = CheckBoxRoman->isChecked();
    // 1 stands for the verse list and 0 for the Bible panel, the same coding that LoadSettings
    // reads.
    ParseToolClickAction = RadioButtonLoadVerseList->isChecked() ? 1 : 0;
}

bool TFormParseVersesFromTextSettings::Execute(QWidget *owner)
{
    TFormParseVersesFromTextSettings dialog(owner);
    dialog.LoadSettings();
    // The dialog is filled before either the hook or the user gets it. The settings are written
    // back after mrOk alone, so any other result leaves what the user ticked behind with the local
    // dialog.
    const int result = SettingsHook() ? SettingsHook()(dialog) : ovShowModal(dialog);
    if (result != mrOk)
        return false;
    dialog.StoreSettings();
    return true;
}

// --- the exclusion list

TFormVerseParseExclusionsSet::TFormVerseParseExclusionsSet(QWidget *owner)
    : TovDlg_Base(owner), CheckBoxRoman(new QCheckBox(QStringLiteral("Enable Roman numerals for chapters."), this)),
      Memo(new QPlainTextEdit(this)), ButtonDefault(new QPushButton(QStringLiteral("Use Default"), this))
{
    setObjectName(QStringLiteral("FormVerseParseExclusionsSet"));
    setWindowTitle(QStringLiteral("Verse Reference Recognition"));
    SetHelpContext(RecognitionHelpContext);
    auto *explanation =
        new QLabel(QStringLiteral("Add a word to this list to prevent it from being recognized as a book name and "
                                  "linked as a verse reference when it appears next to a number. Each word should "
                                  "appear on its own line."),
                   this);
    explanation->setWordWrap(true);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setFixedWidth(300);
    // The whole text is checked after a change, so a paste that takes 1990 characters to 2050
    // loses the last 50 of the text, wherever the paste went in.
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] {
        // The list holds at most MaxChars characters, as typed or pasted.
        const QString text = Memo->toPlainText();
        if (text.size() > MaxChars) {
            // Without the blocker, setPlainText would emit textChanged and enter this handler
            // again.
            const QSignalBlocker quiet(Memo);
            Memo->setPlainText(text.left(MaxChars));
            // setPlainText puts the cursor at the start, so it is moved to the end for typing to
            // go on there.
            Memo->moveCursor(QTextCursor::End);
        }
    });
    ButtonDefault->setObjectName(QStringLiteral("ButtonDefault"));
    // Replaces the whole memo with the two lines "is" and "number". The stored list changes later,
    // in StoreSettings, so Cancel still undoes the button.
    connect(ButtonDefault, &QPushButton::clicked, this,
            [this] { Memo->setPlainText(QStringLiteral("is,number").split(u',').join(u'\n')); });
    QVBoxLayout *content = ContentLayout();
    content->setContentsMargins(12, 12, 12, 12);
    content->addWidget(explanation);
    content->addWidget(CheckBoxRoman);
    content->addWidget(Memo, 1);
    content->addWidget(ButtonDefault, 0, Qt::AlignLeft);
    // The height is what lasts from this call, because showEvent works out the width anew.
    resize(300, 420);
}

void TFormVerseParseExclusionsSet::LoadSettings()
{
    CheckBoxRoman->setChecked(EditorRomanNumeralParse);
    Memo->setPlainText(EditorVerseParseExclusionList.Items().join(u'\n'));
}

void TFormVerseParseExclusionsSet::StoreSettings()
{
    EditorRomanNumeralParse = CheckBoxRoman->isChecked();
    // The list is emptied first because the loop just adds words; otherwise a line deleted in the
    // memo would stay excluded.
    EditorVerseParseExclusionList.Clear();
    for (const QString &line : Memo->toPlainText().split(u'\n')) {
        const QString word = Trim(line);
        if (!word.isEmpty())
            EditorVerseParseExclusionList.Add(word);
    }
}

void TFormVerseParseExclusionsSet::showEvent(QShowEvent *event)
{
    // The width follows the memo's fixed width plus both side margins: 300 + 2 * 12 = 324. The
    // height is left as it is. Changing the memo's width or the margins in the constructor needs
    // no change here.
    TovDlg_Base::showEvent(event);
    const int margin = ContentLayout()->contentsMargins().left();
    resize(Memo->width() + 2 * margin, height());
}

void SetEditVerseParseExclusionsHook(std::function<int(TFormVerseParseExclusionsSet &dialog)> hook)
{
    // Passing an empty function removes the hook and brings the real dialog back.
    ExclusionsHook() = std::move(hook);
}

bool EditVerseParseExclusions(QWidget *parentForm)
{
    TFormVerseParseExclusionsSet dialog(parentForm);
    dialog.LoadSettings();
    // Centring comes before the hook or the modal loop, and is skipped when there is no form to
    // centre on.
    if (parentForm)
        CentreFormOn(dialog, parentForm);
    const int result = ExclusionsHook() ? ExclusionsHook()(dialog) : ovShowModal(dialog);
    if (result != mrOk)
        return false;
    dialog.StoreSettings();
    return true;
}
