// Message boxes, file dialogs and text prompts through one place.
#include "uikit/ovDialogSeams.h"

#include "uikit/ovFormBase.h"
#include "uikit/ovUnaskedWindow.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpacerItem>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

TovMessageBoxHook &MessageBoxHook()
{
    static TovMessageBoxHook hook;
    return hook;
}

TovFileDialogHook &FileDialogHook()
{
    static TovFileDialogHook hook;
    return hook;
}

TovTextPromptHook &TextPromptHook()
{
    static TovTextPromptHook hook;
    return hook;
}

TovModalFormHook &ModalFormHook()
{
    static TovModalFormHook hook;
    return hook;
}

// The property that marks a save dialog whose default suffix follows its name filter.
constexpr char SuffixFollowsFilter[] = "lxSuffixFollowsFilter";

// Height a box's text may take: the screen's, less the box's title bar, buttons, margins and the details area of a cut
// text.
constexpr int BoxFrameReserve = 320;
// A paragraph cut in its middle keeps at least this many characters.
constexpr qsizetype ShortestCutParagraph = 80;
const QString CutMark = QStringLiteral(" … ");

// The width a box's text wraps at: a message box widens up to half the screen or 500 pixels, and its icon takes some
// of that. A longer word widens it further, up to its limit (the whole width of a small screen).
int WrapWidth(const QRect &screen)
{
    return std::max(200, std::min(screen.width() / 2, 500) - 80);
}

// The widest word that leaves the box, its icon and its frame on the screen.
int WidestWord(const QRect &screen)
{
    const int boxLimit = screen.width() <= 1024 ? screen.width() : std::min(screen.width() - 480, 1000);
    return std::max(WrapWidth(screen), boxLimit - 120);
}

// The text's height at the narrowest width it wraps at; a word wider than that is broken anywhere, as the box does.
int TextHeight(const QFontMetrics &metrics, int width, const QStringList &paragraphs)
{
    return metrics
        .boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap | Qt::TextWrapAnywhere, paragraphs.join(u'\n'))
        .height();
}

// The paragraph with its middle left out, keeping about keep characters.
QString CutMiddle(const QString &paragraph, qsizetype keep)
{
    qsizetype head = keep / 2;
    qsizetype tail = keep - head;
    if (head > 0 && paragraph[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && paragraph[paragraph.size() - tail].isLowSurrogate())
        --tail;
    return paragraph.left(head) + CutMark + paragraph.right(tail);
}

// A word wider than the screen leaves the box would widen the box past it: its middle is left out.
QString CutLongWords(const QString &paragraph, const QFontMetrics &metrics, int width)
{
    QStringList words = paragraph.split(u' ');
    for (QString &word : words)
        if (word.size() > 8 && metrics.horizontalAdvance(word) > width)
            word = metrics.elidedText(word, Qt::ElideMiddle, width);
    return words.join(u' ');
}

// The text as a box shows it on the screen: words wider than the box and the middles of the longest paragraphs, then
// of the list of paragraphs, are left out (marked "…") until the text fits the room the screen leaves.
QString FittedBoxText(const QString &text, const QFont &font, const QRect &screen)
{
    const QFontMetrics metrics(font);
    const int width = WrapWidth(screen);
    const int room = std::max(metrics.lineSpacing() * 4, screen.height() - BoxFrameReserve);
    // No paragraph needs more characters than the room's lines hold, whatever the words: cut those first, cheaply.
    const qsizetype mostCharacters = qsizetype(room / std::max(1, metrics.lineSpacing()) + 1) *
                                     (width / std::max(1, metrics.averageCharWidth()) + 1);
    QStringList paragraphs = text.split(u'\n');
    for (QString &paragraph : paragraphs) {
        if (paragraph.size() > mostCharacters)
            paragraph = CutMiddle(paragraph, mostCharacters);
        paragraph = CutLongWords(paragraph, metrics, WidestWord(screen));
    }
    while (TextHeight(metrics, width, paragraphs) > room) {
        const auto longest = std::max_element(paragraphs.begin(), paragraphs.end(),
                                              [](const QString &a, const QString &b) { return a.size() < b.size(); });
        if (longest->size() > 2 * ShortestCutParagraph) {
            *longest = CutMiddle(*longest, longest->size() / 2);
        } else if (paragraphs.size() > 3) {
            // Many short lines: those in the middle go, one mark stands for them.
            const qsizetype middle = paragraphs.size() / 2;
            paragraphs.removeAt(middle);
            if (paragraphs[middle - 1] != CutMark.trimmed() && paragraphs[middle] != CutMark.trimmed())
                paragraphs.insert(middle, CutMark.trimmed());
            else if (paragraphs[middle - 1] == CutMark.trimmed() && paragraphs[middle] == CutMark.trimmed())
                paragraphs.removeAt(middle);
        } else {
            break;
        }
    }
    return paragraphs.join(u'\n');
}

// A box with a short text is as wide as its title needs beside the title bar's icon and buttons (Qt leaves room for
// fewer of them, and the window manager cuts the title in the middle).
void KeepTitleReadable(QMessageBox &box, const QString &caption)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid || caption.isEmpty())
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int width = std::min(metrics.horizontalAdvance(caption) + 8 * metrics.height(),
                               box.screen()->availableGeometry().width() / 2);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// Whether the box shows its text as plain text: only then may the text be cut anywhere.
bool ShownAsPlainText(const TovMessageBoxRequest &request)
{
    return request.TextFormat == Qt::PlainText ||
           (request.TextFormat == Qt::AutoText && !Qt::mightBeRichText(request.Text));
}

// The button that Escape and the title bar's close button stand for: closing a box is never its destructive choice.
// Cancel, else Ignore, No, Close or Retry, else the only button, the one rejecting button other than Abort, else OK. Qt
// finds none among OK and Help, and would then ignore both; among Abort and Ignore it would take Abort.
QAbstractButton *EscapeButtonOf(const QMessageBox &box)
{
    for (const QMessageBox::StandardButton harmless :
         {QMessageBox::Cancel, QMessageBox::Ignore, QMessageBox::No, QMessageBox::Close, QMessageBox::Retry}) {
        if (QAbstractButton *button = box.button(harmless))
            return button;
    }
    const QList<QAbstractButton *> buttons = box.buttons();
    if (buttons.size() == 1)
        return buttons.front();
    const auto rejecting = [&box](QAbstractButton *button) {
        return box.buttonRole(button) == QMessageBox::RejectRole && box.standardButton(button) != QMessageBox::Abort;
    };
    if (std::count_if(buttons.begin(), buttons.end(), rejecting) == 1)
        return *std::find_if(buttons.begin(), buttons.end(), rejecting);
    return box.button(QMessageBox::Ok);
}

} // namespace

QMessageBox::StandardButton ovMessageBox(QWidget *parent, const TovMessageBoxRequest &request, bool *read)
{
    if (read)
        *read = true;
    if (MessageBoxHook())
        return MessageBoxHook()(request);
    QMessageBox box(request.Icon, request.Caption, QString(), request.Buttons, parent);
    box.setTextFormat(request.TextFormat);
    // A text that holds a user's or a file's text may be of any length: the box always fits the screen with its
    // buttons on it. A text cut to fit is whole, and scrolls, under "Show Details...".
    const QString shown = ShownAsPlainText(request)
                              ? FittedBoxText(request.Text, box.font(), box.screen()->availableGeometry())
                              : request.Text;
    box.setText(shown);
    if (shown != request.Text)
        box.setDetailedText(request.Text);
    KeepTitleReadable(box, request.Caption);
    if (request.DefaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.DefaultButton);
    box.setEscapeButton(EscapeButtonOf(box));
    KeepAboveBlockedWindow(box);
    std::optional<TovUnaskedWindowGuard> guard;
    if (request.Unasked)
        guard.emplace(box);
    box.exec();
    if (read && guard)
        *read = guard->ClosedAfterReading();
    return box.standardButton(box.clickedButton());
}

QString ovExecFileDialog(QFileDialog &dialog)
{
    // The filter the program selected before the dialog runs (selectNameFilter tells no one) gives the extension.
    const QVariant preferred = dialog.property(SuffixFollowsFilter);
    const bool followsFilter = preferred.isValid();
    if (followsFilter)
        dialog.setDefaultSuffix(NameFilterSuffix(dialog.selectedNameFilter(), preferred.toString()));
    if (FileDialogHook())
        return FileDialogHook()(dialog);
    KeepAboveBlockedWindow(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // A dialog of the desktop's adds the extension when the name is read: the filter as it was closed gives it.
    if (followsFilter)
        dialog.setDefaultSuffix(NameFilterSuffix(dialog.selectedNameFilter(), preferred.toString()));
    return dialog.selectedFiles().value(0);
}

QString NameFilterSuffix(const QString &filter, const QString &preferred)
{
    // "Name (*.a *.b)" or the bare patterns "*.a *.b".
    const qsizetype open = filter.lastIndexOf(u'(');
    const qsizetype close = filter.lastIndexOf(u')');
    const QString patterns = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    const QStringList each = patterns.split(u' ', Qt::SkipEmptyParts);
    if (!preferred.isEmpty() && each.contains(QStringLiteral("*.") + preferred, Qt::CaseInsensitive))
        return preferred;
    const QString first = each.value(0);
    if (!first.startsWith(QLatin1String("*.")))
        return {};
    const QString suffix = first.mid(2);
    const bool wild = suffix.isEmpty() || suffix.contains(u'*') || suffix.contains(u'?') || suffix.contains(u'[');
    return wild ? QString() : suffix;
}

void FollowNameFilterWithSuffix(QFileDialog &dialog)
{
    const QString preferred = dialog.defaultSuffix();
    dialog.setProperty(SuffixFollowsFilter, preferred);
    dialog.setDefaultSuffix(NameFilterSuffix(dialog.selectedNameFilter(), preferred));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, preferred](const QString &filter) {
        dialog.setDefaultSuffix(NameFilterSuffix(filter, preferred));
    });
}

bool ovTextPrompt(QWidget *parent, const TovTextPromptRequest &request, QString &value)
{
    if (TextPromptHook())
        return TextPromptHook()(request, value);
    QDialog dialog(parent);
    dialog.setWindowTitle(request.Caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(request.Prompt, &dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto *edit = new QLineEdit(request.Value, &dialog);
    edit->selectAll();
    label->setBuddy(edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(360);
    KeepAboveBlockedWindow(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = edit->text();
    return true;
}

int ovShowModal(TovForm_Base &form)
{
    if (ModalFormHook())
        return ModalFormHook()(form);
    return form.ShowModal();
}

int ovShowUnaskedModal(TovForm_Base &form, bool *read)
{
    if (read)
        *read = true;
    if (ModalFormHook())
        return ModalFormHook()(form);
    const TovUnaskedWindowGuard guard(form);
    const int result = form.ShowModal();
    if (read)
        *read = guard.ClosedAfterReading();
    return result;
}

TovMessageBoxHook SetMessageBoxHook(TovMessageBoxHook hook)
{
    return std::exchange(MessageBoxHook(), std::move(hook));
}

TovFileDialogHook SetFileDialogHook(TovFileDialogHook hook)
{
    return std::exchange(FileDialogHook(), std::move(hook));
}

TovTextPromptHook SetTextPromptHook(TovTextPromptHook hook)
{
    return std::exchange(TextPromptHook(), std::move(hook));
}

TovModalFormHook SetModalFormHook(TovModalFormHook hook)
{
    return std::exchange(ModalFormHook(), std::move(hook));
}
