// Find and replace in the entry editor: the find dialog, the confirmation window and the messages; the code view
// searches its text here, the design view through our page script, one reply after another.
#include "authoring/LXEditorFind.h"
#include "authoring/editor/LXEditorCodeView.h"
#include "authoring/editor/LXEditorDesignView.h"
#include "authoring/editor/LXEditorDialog.h"
#include "authoring/editor/lxForm_Editor.h"
#include "platform/SysUtils.h"
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>

namespace {

// The code view as a view that finds forward and replaces its selection.
class TMemoFindView : public IEditorFindView
{
public:
    explicit TMemoFindView(QPlainTextEdit &memo) : FMemo(memo) {}

    bool FindFirst(const QString &text, unsigned options) override { return FindFrom(0, text, options); }
    bool FindNext(const QString &text, unsigned options) override
    {
        return FindFrom(FMemo.textCursor().selectionEnd(), text, options);
    }
    qsizetype SelectionStart() const override { return FMemo.textCursor().selectionStart(); }
    void SetSelectionStart(qsizetype position) override
    {
        QTextCursor cursor = FMemo.textCursor();
        cursor.setPosition(static_cast<int>(position));
        FMemo.setTextCursor(cursor);
    }
    void ReplaceSelection(const QString &text) override { FMemo.textCursor().insertText(text); }

private:
    bool FindFrom(qsizetype from, const QString &text, unsigned options)
    {
        const qsizetype at = FindInText(FMemo.toPlainText(), text, from, options);
        if (at < 0)
            return false;
        QTextCursor cursor = FMemo.textCursor();
        cursor.setPosition(static_cast<int>(at));
        cursor.setPosition(static_cast<int>(at + text.size()), QTextCursor::KeepAnchor);
        FMemo.setTextCursor(cursor);
        FMemo.ensureCursorVisible();
        return true;
    }

    QPlainTextEdit &FMemo;
};

std::function<TReplaceAnswer()> &ReplaceAnswerHook()
{
    static std::function<TReplaceAnswer()> hook;
    return hook;
}

} // namespace

void TEditorForm::SetReplaceAnswerForTesting(std::function<TReplaceAnswer()> answer)
{
    ReplaceAnswerHook() = std::move(answer);
}

void TEditorForm::ShowEditorMessage(const TEditorMessage &message)
{
    if (message.Title.isEmpty())
        return;
    if (message.Beep)
        QApplication::beep();
    TovMessageBoxRequest request;
    request.Caption = message.Title;
    request.Text = message.Line2.isEmpty() ? message.Line1 : message.Line1 + u'\n' + message.Line2;
    request.Buttons = QMessageBox::Ok;
    request.TextFormat = Qt::PlainText;
    ovMessageBox(this, request);
}

TReplaceAnswer TEditorForm::AskReplace()
{
    if (ReplaceAnswerHook())
        return ReplaceAnswerHook()();
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("Replace this occurrence?"),
                    QMessageBox::NoButton, this);
    QPushButton *yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    QPushButton *all = box.addButton(QStringLiteral("&All"), QMessageBox::YesRole);
    QPushButton *cancel = box.addButton(QStringLiteral("&Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return TReplaceAnswer::Yes;
    if (box.clickedButton() == no)
        return TReplaceAnswer::No;
    if (box.clickedButton() == all)
        return TReplaceAnswer::All;
    return TReplaceAnswer::Cancel;
}

void TEditorForm::StartFind(bool replace)
{
    if (!Memo->isHidden()) {
        const QString selected = Trim(Memo->textCursor().selectedText());
        if (!selected.isEmpty())
            FDialogFindText = selected;
        FindDialog(replace);
        return;
    }
    if (!DesignVisible())
        return;
    QPointer<TEditorForm> self(this);
    ProfDHTMLEdit->Call(QStringLiteral("selectionText"), {}, [self, replace](const QVariant &selection) {
        if (!self)
            return;
        const QString selected = Trim(selection.toString());
        if (!selected.isEmpty())
            self->FDialogFindText = selected;
        self->FindDialog(replace);
    });
}

void TEditorForm::FindDialog(bool replace)
{
    TLXEditorDialog dialog(this);
    dialog.setWindowTitle(replace ? QStringLiteral("Replace Text in Editor") : QStringLiteral("Find Text in Editor"));
    auto *form = new QFormLayout();
    auto *findEdit = new QLineEdit(FDialogFindText, &dialog);
    auto *replaceEdit = new QLineEdit(FReplacementText, &dialog);
    findEdit->setObjectName(QStringLiteral("LabeledEditFind"));
    replaceEdit->setObjectName(QStringLiteral("LabeledEditReplace"));
    form->addRow(QStringLiteral("Text to Find:"), findEdit);
    if (replace)
        form->addRow(QStringLiteral("Replace With:"), replaceEdit);
    else
        replaceEdit->hide();
    auto *matchCase = new QCheckBox(QStringLiteral("Match Case"), &dialog);
    auto *wholeWords = new QCheckBox(QStringLiteral("Whole Words Only"), &dialog);
    matchCase->setChecked(FFindTextOptions & ftoMatchCase);
    wholeWords->setChecked(FFindTextOptions & ftoWholeWords);
    form->addRow(QString(), matchCase);
    form->addRow(QString(), wholeWords);
    dialog.ContentLayout()->addLayout(form);
    findEdit->selectAll();
    findEdit->setFocus();
    if (ovShowModal(dialog) != mrOk)
        return;
    FDialogFindText = findEdit->text();
    FFindTextOptions = (matchCase->isChecked() ? ftoMatchCase : 0) | (wholeWords->isChecked() ? ftoWholeWords : 0);
    const QString text = Trim(findEdit->text());
    if (text.isEmpty()) {
        ShowEditorMessage({QStringLiteral("Error"), QStringLiteral("Please enter text to find."), QString(), true});
        return;
    }
    FTextToFind = text;
    UpdateDesignActions();
    if (!replace) {
        FindInEditor(true);
        return;
    }
    FReplacementText = replaceEdit->text();
    if (!Memo->isHidden()) {
        TMemoFindView view(*Memo);
        bool found = false;
        ShowEditorMessage(ReplaceInEditor(
            view, FTextToFind, FReplacementText, FFindTextOptions, [this] { return AskReplace(); }, found));
        return;
    }
    DesignReplaceStep(false, -1, -1);
}

void TEditorForm::FindInEditor(bool fromStart)
{
    if (FTextToFind.isEmpty())
        return;
    if (!Memo->isHidden()) {
        TMemoFindView view(*Memo);
        const bool found = fromStart ? view.FindFirst(FTextToFind, FFindTextOptions)
                                     : FindNextInEditor(view, FTextToFind, FFindTextOptions);
        if (!found) {
            if (fromStart)
                ShowEditorMessage(
                    {QStringLiteral("Text not found"), QStringLiteral("Text not found:"), FTextToFind, true});
            else
                QApplication::beep();
        }
        return;
    }
    if (!DesignVisible())
        return;
    QPointer<TEditorForm> self(this);
    const QVariantList arguments{FTextToFind, bool(FFindTextOptions & ftoMatchCase),
                                 bool(FFindTextOptions & ftoWholeWords), fromStart};
    ProfDHTMLEdit->Call(QStringLiteral("find"), arguments, [self, fromStart](const QVariant &at) {
        if (!self || at.toInt() >= 0)
            return;
        if (fromStart) {
            self->ShowEditorMessage(
                {QStringLiteral("Text not found"), QStringLiteral("Text not found:"), self->FTextToFind, true});
            return;
        }
        // Find Again wraps once to the top.
        const QVariantList again{self->FTextToFind, bool(self->FFindTextOptions & ftoMatchCase),
                                 bool(self->FFindTextOptions & ftoWholeWords), true};
        self->ProfDHTMLEdit->Call(QStringLiteral("find"), again, [](const QVariant &second) {
            if (second.toInt() < 0)
                QApplication::beep();
        });
    });
}

void TEditorForm::DesignReplaceStep(bool findNext, qlonglong previous, int replacedByAll)
{
    QPointer<TEditorForm> self(this);
    const QVariantList arguments{FTextToFind, bool(FFindTextOptions & ftoMatchCase),
                                 bool(FFindTextOptions & ftoWholeWords), !findNext};
    ProfDHTMLEdit->Call(
        QStringLiteral("find"), arguments, [self, findNext, previous, replacedByAll](const QVariant &at) {
            if (!self)
                return;
            const qlonglong position = at.toLongLong();
            // Replacing never wraps: a match that is not further on ends the run.
            const bool found = position >= 0 && (!findNext || position > previous);
            if (!found) {
                if (replacedByAll >= 0)
                    self->ShowEditorMessage({QStringLiteral("Replace All"),
                                             QStringLiteral("Replaced %1 occurrence(s).").arg(replacedByAll), QString(),
                                             false});
                else
                    self->ShowEditorMessage(
                        {QStringLiteral("Text not found"),
                         findNext ? QStringLiteral("No more matches for:") : QStringLiteral("Text not found:"),
                         self->FTextToFind, true});
                return;
            }
            const auto replaceThen = [self, position](int count) {
                self->ProfDHTMLEdit->Call(QStringLiteral("insertText"), {self->FReplacementText},
                                          [self, position, count](const QVariant &) {
                                              if (self)
                                                  self->DesignReplaceStep(true, position, count);
                                          });
            };
            if (replacedByAll >= 0) {
                replaceThen(replacedByAll + 1);
                return;
            }
            switch (self->AskReplace()) {
            case TReplaceAnswer::Yes:
                replaceThen(-1);
                return;
            case TReplaceAnswer::No:
                self->DesignReplaceStep(true, position, -1);
                return;
            case TReplaceAnswer::All:
                replaceThen(1);
                return;
            case TReplaceAnswer::Cancel:
                return;
            }
        });
}
