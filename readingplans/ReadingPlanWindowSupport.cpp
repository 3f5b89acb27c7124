// Helpers of the reading-plan windows.
#include "readingplans/ReadingPlanWindowSupport.h"

#include "contracts/lxIntf_MainForm.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateEdit>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalBlocker>
#include <QWidget>

namespace {

// Opening and saving share this key, so a template exported to a folder makes that folder the
// start for the next load.
const QString TemplateDirectorySetting = QStringLiteral("_LastReadingPlanTemplateDirectory");
const QString TemplateFileFilter = QStringLiteral("Lectrix Reading Plan Templates (*.lxplan);;Daily Reading Per Line "
                                                  "Text Files (*.txt);;All Files (*.*)");

// The part common to both dialogs; the caller has already set the accept mode and file mode, which
// decide whether the file must exist.
QString RunTemplateDialog(QFileDialog &dialog, const QString &proposedName)
{
    dialog.setNameFilter(TemplateFileFilter);
    // A name given without an extension becomes an lxplan file; day-list text needs .txt in the
    // name, which is what IsDayListTextFileName looks for.
    dialog.setDefaultSuffix(QStringLiteral("lxplan"));
    MainFormIntf->LoadOpenDialogInitialDir(&dialog, TemplateDirectorySetting);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    const QString fileName = ovExecFileDialog(dialog);
    // Cancelling gives an empty name, and the remembered folder then stays as it was.
    if (!fileName.isEmpty())
        MainFormIntf->SaveOpenDialogInitialDirFromFilename(fileName, TemplateDirectorySetting);
    return fileName;
}

} // namespace

QIcon PlanWindowIcon(int index)
{
    return GlobalIconSet ? GlobalIcon(GlobalIconSet, index) : QIcon();
}

QIcon PlanWindowSmallInfoIcon(int index)
{
    return GlobalSmallInfoIconSet ? GlobalIcon(GlobalSmallInfoIconSet, index) : QIcon();
}

QPixmap PlanWindowSmallInfoPixmap(int index, const QWidget *widget, int size)
{
    // The size is in logical pixels and the ratio scales it: 16 on a screen with ratio 2 asks for
    // a picture of 32 device pixels that still takes up 16 in the layout.
    return PlanWindowSmallInfoIcon(index).pixmap(QSize(size, size), widget->devicePixelRatioF());
}

QLabel *PlanWindowIconLabel(int smallInfoIndex, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The height comes from the label's own font, so the icon grows with the text size. The parent
    // is used for its screen ratio and therefore must not be null.
    const int size = label->fontMetrics().height();
    label->setPixmap(PlanWindowSmallInfoPixmap(smallInfoIndex, parent, size));
    // Keeps the icon level with the first line when a layout stretches the label beside text of
    // several lines.
    label->setAlignment(Qt::AlignTop);
    return label;
}

void SetBoldFont(QWidget *widget, bool bold)
{
    QFont font = widget->font();
    // Leaves the widget alone when the weight is already right, so repeated calls during a refresh
    // do not set its font again.
    if (font.bold() == bold)
        return;
    font.setBold(bold);
    widget->setFont(font);
}

void ShowPlanMessage(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    TovMessageBoxRequest request;
    request.Icon = icon;
    request.Caption = ApplicationTitle();
    request.Text = text;
    request.Buttons = QMessageBox::Ok;
    // Without this the box could take text that looks like markup, such as a name with angle
    // brackets, for rich text.
    request.TextFormat = Qt::PlainText;
    ovMessageBox(parent, request);
}

TReadingPlanDate PickerDate(const QDateEdit *picker)
{
    return ReadingPlanDateFromQDate(picker->date());
}

void SetPickerDateQuietly(QDateEdit *picker, TReadingPlanDate date)
{
    // Holds back the picker's signals until the function returns, so code that reacts to the user
    // changing the date does not run when the program sets it.
    const QSignalBlocker blocker(picker);
    picker->setDate(ReadingPlanDateToQDate(date));
}

void BindButtonToAction(QAbstractButton *button, QAction *action)
{
    // The one place where the button takes over the action's state, used for the first copy and
    // for each later change, so the two cannot drift apart.
    const auto follow = [button, action] {
        button->setText(action->text());
        button->setIcon(action->icon());
        // An action without a hint of its own offers its text as one; repeating the caption in a
        // hint tells the user nothing, so it is left out.
        button->setToolTip(action->toolTip() == action->text() ? QString() : action->toolTip());
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    };
    // Needed once by hand, because the changed signal reports later changes only.
    follow();
    // The button is the context object of this connection, so destroying it ends the connection
    // and the lambda does not run with a dangling button.
    QObject::connect(action, &QAction::changed, button, follow);
    QObject::connect(button, &QAbstractButton::clicked, action, [action] {
        if (action->isEnabled())
            action->trigger();
    });
}

QWidget *PlanWindowOwner()
{
    // The interface is not itself known to be a widget, so the cast asks the object at run time
    // and gives null when it is not one.
    return MainFormIntf ? dynamic_cast<QWidget *>(MainFormIntf) : nullptr;
}

QString ChooseTemplateFileToOpen(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Load Plan Template"));
    dialog.setObjectName(QStringLiteral("OpenDialogTemplate"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Limits the choice to one file that exists; the save dialog uses AnyFile instead, so that a
    // new name can be entered.
    dialog.setFileMode(QFileDialog::ExistingFile);
    return RunTemplateDialog(dialog, QString());
}

QString ChooseTemplateFileToSave(QWidget *parent, const QString &proposedName)
{
    QFileDialog dialog(parent, QStringLiteral("Export Reading Plan Template"));
    dialog.setObjectName(QStringLiteral("SaveDialogTemplate"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Asking before overwriting is the save dialog's default.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    return RunTemplateDialog(dialog, proposedName);
}

bool IsDayListTextFileName(const QString &fileName)
{
    // Judged by the name alone, in any letter case: "Plan.TXT" counts as text, and a name without
    // .txt at its end does not, whatever the file holds.
    return fileName.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
}
