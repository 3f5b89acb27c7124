// The rows of linked audio Bibles and the list frame around them.
#include "audio/lxFrame_AudioBibleList.h"

#include "audio/lxAudioIcons.h"

#include "audio/lxDlg_LinkBibleAudioProgress.h"
#include "library/LXModules.h"
#include "settings/LXSettings.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovScrollBox.h"

#include <QDir>
#include <QEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace AudioIcons;

// Shows linked audio Bibles as clickable rows and lets the user link, remove and activate them on
// a private copy of the collection. Rows hold plain pointers into that copy and report clicks by
// signals; the list frame changes the collection and then refreshes or rebuilds the rows. Rows
// therefore have to be freed before the entries they point to are replaced or deleted. Linking
// runs from the button through the folder choice and the modal progress form to a new entry, a
// sort and a rebuild. CollectionChanged tells the owner whether the copy was altered since Init.
QIcon IconOf(int index)
{
    // Before the global icon set exists this gives an empty icon, so the buttons still work but
    // show no picture.
    return GlobalIconSet ? GlobalIcon(GlobalIconSet, index) : QIcon();
}

// The warning icon of a row or of the dialog, centred in its box.
class TWarnPaintBox : public QWidget
{
public:
    // The index is kept by reference, so a later change in the row shows at the next repaint
    // without a setter. Pass a variable that lives as long as the widget paints, never a
    // temporary.
    TWarnPaintBox(QWidget *parent, const int &iconIndex) : QWidget(parent), FIconIndex(iconIndex)
    {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A negative index means that there is no warning; the box then stays blank but keeps its
        // space, so the remove buttons line up from row to row.
        if (FIconIndex < 0 || !GlobalIconSet)
            return;
        QPainter painter(this);
        const int side = 16;
        // In the fixed 24 by 24 box the 16 pixel icon starts at (24 - 16) / 2 = 4 on both axes.
        IconOf(FIconIndex).paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
    }

private:
    const int &FIconIndex;
};

// Offers only an OK button and drops the answer, so it suits notices, not questions.
void ShowMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon = QMessageBox::NoIcon)
{
    TovMessageBoxRequest request;
    request.Icon = icon;
    request.Caption = ApplicationTitle();
    request.Text = text;
    request.Buttons = QMessageBox::Ok;
    ovMessageBox(parent, request);
}

// Used both as the row's warning tooltip and in the message after linking, so a change of wording
// reaches both places.
const QString NotRecognised = QStringLiteral(
    "Warning: Lectrix does not recognize this audio Bible. Because verse timing is not known for this audio Bible, "
    "verse playback synchronization features will be limited or estimated when using this audio Bible.");

// What an unrecognised recording still gives, said once it is linked.
const QString UnrecognisedPlayback = QStringLiteral(
    "You can still listen to this audio Bible chapter by chapter: Lectrix plays the chapter you choose and follows "
    "along with estimated verse positions, so the highlighted verse may run a little ahead of or behind the "
    "reader.");

} // namespace

TFrame_AudioBibleItem::TFrame_AudioBibleItem(QWidget *owner) : TovDPIAwareFrame_Base(owner)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PanelBackground = new QWidget(this);
    // Without this the palette colour that SetHovering sets would not be painted.
    PanelBackground->setAutoFillBackground(true);
    outer->addWidget(PanelBackground);
    auto *row = new QHBoxLayout(PanelBackground);
    row->setContentsMargins(4, 4, 4, 4);

    RzToolButton_Active = new QToolButton(PanelBackground);
    RzToolButton_Active->setObjectName(QStringLiteral("RzToolButton_Active"));
    RzToolButton_Active->setAutoRaise(true);
    RzToolButton_Active->setIconSize(QSize(16, 16));
    connect(RzToolButton_Active, &QToolButton::clicked, this, &TFrame_AudioBibleItem::OnWantActive);

    PanelText = new QWidget(PanelBackground);
    auto *text = new QVBoxLayout(PanelText);
    text->setContentsMargins(4, 0, 4, 0);
    text->setSpacing(1);
    RzLabelCaption = new QLabel(PanelText);
    RzLabelCaption->setObjectName(QStringLiteral("RzLabelCaption"));
    QFont bold = font();
    bold.setBold(true);
    // The caption is scaled from the row's own font, so a 10 point font gives a 12 point caption.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    RzLabelCaption->setFont(bold);
    RzLabelPath = new QLabel(PanelText);
    RzLabelPath->setObjectName(QStringLiteral("RzLabelPath"));
    RzLabelPath->setTextInteractionFlags(Qt::NoTextInteraction);
    text->addWidget(RzLabelCaption);
    text->addWidget(RzLabelPath);

    // Hands over the member itself, not its value: SetChapterAudio changes it later and only has
    // to ask for a repaint.
    PaintBoxWarn = new TWarnPaintBox(PanelBackground, FWarnIconIndex);
    PaintBoxWarn->setObjectName(QStringLiteral("PaintBoxWarn"));
    RzToolButtonDelete = new QToolButton(PanelBackground);
    RzToolButtonDelete->setObjectName(QStringLiteral("RzToolButtonDelete"));
    RzToolButtonDelete->setAutoRaise(true);
    RzToolButtonDelete->setIcon(IconOf(IconDelete));
    RzToolButtonDelete->setToolTip(QStringLiteral("Remove (un-link) this Audio Bible"));
    connect(RzToolButtonDelete, &QToolButton::clicked, this, &TFrame_AudioBibleItem::OnRemove);

    row->addWidget(RzToolButton_Active);
    // The stretch factor gives the text all the spare width, which keeps the warning and remove
    // buttons at the right edge.
    row->addWidget(PanelText, 1);
    row->addWidget(PaintBoxWarn);
    row->addWidget(RzToolButtonDelete);
    // The filter turns a press on these widgets into a request to activate the row. The two tool
    // buttons are left out because they have their own click handlers; adding the remove button
    // here would swallow its presses.
    for (QWidget *child : {PanelBackground, PanelText, static_cast<QWidget *>(RzLabelCaption),
                           static_cast<QWidget *>(RzLabelPath), PaintBoxWarn})
        child->installEventFilter(this);
    // Gives the marker its first icon and tooltip, so it has to come after the button is created.
    SetIsActiveAudio(false);
}

// Keeps the pointer without taking ownership; the entry has to outlive the row's use of it. Null
// empties both labels and clears the warning.
void TFrame_AudioBibleItem::SetChapterAudio(TLXChapterAudioData *value)
{
    FChapterAudio = value;
    RzLabelCaption->setText(value ? value->Caption() : QString());
    RzLabelPath->setText(value ? value->BaseFolder() : QString());
    // Both warning fields are reset first, so a row that is given a new entry cannot keep the old
    // entry's warning.
    FWarnMessage.clear();
    FWarnIconIndex = -1;
    // Missing files come before missing verse timing: an entry with both problems shows only the
    // missing files warning, since just one message and one icon fit.
    if (value && !value->FilesAllExist()) {
        FWarnMessage = QStringLiteral("One or more files for this Audio Bible are missing. If these files have moved, "
                                      "you should remove this item and add it again using the new folder.");
        FWarnIconIndex = IconWarning;
    } else if (value && !value->HasVerseTiming()) {
        FWarnMessage = NotRecognised;
        FWarnIconIndex = IconInfo;
    }
    PaintBoxWarn->setToolTip(FWarnMessage);
    // The paint box reads the index only while painting, so a changed icon needs this repaint to
    // appear.
    PaintBoxWarn->update();
}

// Changes only the look of this row. Which entry is active is decided by the collection, and the
// list frame calls this on every row to keep them in step.
void TFrame_AudioBibleItem::SetIsActiveAudio(bool value)
{
    FIsActiveAudio = value;
    RzToolButton_Active->setIcon(IconOf(value ? IconActive : IconInactive));
    RzToolButton_Active->setToolTip(value ? QStringLiteral("This is the active audio Bible.")
                                          : QStringLiteral("Click to make this the active audio Bible."));
}

void TFrame_AudioBibleItem::SetHovering(bool value)
{
    // Skips the palette and icon work when the state is unchanged.
    if (value == FHovering)
        return;
    FHovering = value;
    QPalette palette = PanelBackground->palette();
    // A hot row takes the button colour; otherwise it takes the parent's window colour, so that it
    // blends into the list, or its own when it has no parent.
    palette.setColor(QPalette::Window, value            ? this->palette().color(QPalette::Button)
                                       : parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                                        : this->palette().color(QPalette::Window));
    PanelBackground->setPalette(palette);
    // The hot look of the marker while the row is hot.
    if (!FIsActiveAudio)
        RzToolButton_Active->setIcon(IconOf(value ? IconOkHot : IconInactive));
}

// Qt sends the row no leave event when the pointer moves onto one of its children, so the row
// stays hot over its labels and buttons.
void TFrame_AudioBibleItem::enterEvent(QEnterEvent *event)
{
    SetHovering(true);
    TovDPIAwareFrame_Base::enterEvent(event);
}

void TFrame_AudioBibleItem::leaveEvent(QEvent *event)
{
    SetHovering(false);
    TovDPIAwareFrame_Base::leaveEvent(event);
}

// Catches left presses that reach the row itself; those on the filtered children are handled in
// eventFilter.
void TFrame_AudioBibleItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT OnWantActive();
}

bool TFrame_AudioBibleItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Q_EMIT OnWantActive();
        // Returning true ends the event here. Passed on, a press on a label could travel up
        // through the panels, which carry the same filter, and emit the signal several times for
        // one click.
        return true;
    }
    return TovDPIAwareFrame_Base::eventFilter(watched, event);
}

TFrame_AudioBibleListConfigure::TFrame_AudioBibleListConfigure(QWidget *owner) : TovDPIAwareFrame_Base(owner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ButtonNew = new QPushButton(IconOf(IconAdd), QStringLiteral("Link an Audio Bible"), this);
    ButtonNew->setObjectName(QStringLiteral("ButtonNew"));
    connect(ButtonNew, &QPushButton::clicked, this, &TFrame_AudioBibleListConfigure::ButtonNewClick);
    auto *top = new QHBoxLayout;
    top->addWidget(ButtonNew);
    top->addStretch();
    layout->addLayout(top);

    ovScrollBoxItems = new TovScrollBox(this);
    ovScrollBoxItems->setObjectName(QStringLiteral("ovScrollBoxItems"));
    ovScrollBoxItems->setWidgetResizable(true);
    FItemsHost = new QWidget;
    FItemsLayout = new QVBoxLayout(FItemsHost);
    FItemsLayout->setContentsMargins(4, 4, 4, 4);
    // The hint label and the stretch stay last in the layout for good; BuildList inserts the rows
    // in front of them, and the stretch keeps everything at the top.
    FSpacerLabel = new QLabel(FItemsHost);
    FSpacerLabel->setObjectName(QStringLiteral("SpacerLabel"));
    FSpacerLabel->setWordWrap(true);
    FItemsLayout->addWidget(FSpacerLabel);
    FItemsLayout->addStretch();
    ovScrollBoxItems->setWidget(FItemsHost);
    layout->addWidget(ovScrollBoxItems, 1);
}

TFrame_AudioBibleListConfigure::~TFrame_AudioBibleListConfigure()
{
    // Deletes the rows while FCollection still exists. Left to the widget base class, they would
    // go only after the collection, with their entry pointers already dangling.
    FreeItems();
}

void TFrame_AudioBibleListConfigure::Init(const TLXChapterAudioDataCollection &source)
{
    // The old rows point into the old entries, so they go before Assign replaces those.
    FreeItems();
    FCollectionChanged = false;
    FCollection.Assign(source);
    BuildList();
}

void TFrame_AudioBibleListConfigure::UnInit()
{
    FreeItems();
    FCollection.Clear();
    FCollectionChanged = false;
}

// Deletes the rows at once, so it must not be reached from a signal that one of these rows is
// still emitting; ItemRemove queues its work for that reason.
void TFrame_AudioBibleListConfigure::FreeItems()
{
    for (TFrame_AudioBibleItem *item : FItems)
        delete item;
    FItems.clear();
}

// Makes one row per entry in collection order, so that FItems[i] always belongs to Items(i);
// ScrollActiveIntoView relies on this. Call it after any change to the entries or their order.
void TFrame_AudioBibleListConfigure::BuildList()
{
    FreeItems();
    FSpacerLabel->setText(FCollection.Count() > 0
                              ? QString()
                              : QStringLiteral("You have not linked any Audio Bibles into Lectrix.\r\nClick \"Link an "
                                               "Audio Bible\" above to link an Audio Bible.\r\nClick the Help button "
                                               "below for more information."));
    const int32_t active = FCollection.ActiveAudioIndex();
    for (int32_t i = 0; i < FCollection.Count(); ++i) {
        auto *item = new TFrame_AudioBibleItem(FItemsHost);
        item->setObjectName(QStringLiteral("AudioBibleItem%1").arg(i));
        item->SetChapterAudio(FCollection.Items(i));
        item->SetIsActiveAudio(i == active);
        connect(item, &TFrame_AudioBibleItem::OnRemove, this, [this, item] { ItemRemove(item); });
        connect(item, &TFrame_AudioBibleItem::OnWantActive, this, [this, item] { ItemWantActive(item); });
        // Inserting at i keeps the rows ahead of the hint label: with three entries the rows take
        // places 0 to 2, the label 3 and the stretch 4.
        FItemsLayout->insertWidget(i, item);
        FItems.push_back(item);
    }
    // Sent after every rebuild, even when the active entry is the same, so listeners must accept
    // repeated signals.
    Q_EMIT OnActiveChanged();
}

void TFrame_AudioBibleListConfigure::ScrollActiveIntoView()
{
    const int32_t active = FCollection.ActiveAudioIndex();
    // A negative index, as with no active entry, leaves the scroll position alone.
    if (active >= 0 && active < int32_t(FItems.size()))
        ovScrollBoxItems->ensureWidgetVisible(FItems[size_t(active)]);
}

void TFrame_AudioBibleListConfigure::ItemWantActive(TFrame_AudioBibleItem *item)
{
    // A click on the row that is already active neither marks the collection as changed nor sends
    // a signal.
    if (item->ChapterAudio() == FCollection.ActiveAudio())
        return;
    FCollection.SetActiveAudio(item->ChapterAudio());
    FCollectionChanged = true;
    // Only the markers are updated. A rebuild here would delete the row whose click signal is
    // still running.
    for (TFrame_AudioBibleItem *row : FItems)
        row->SetIsActiveAudio(row->ChapterAudio() == FCollection.ActiveAudio());
    Q_EMIT OnActiveChanged();
}

void TFrame_AudioBibleListConfigure::ItemRemove(TFrame_AudioBibleItem *item)
{
    // The row is not freed inside its own click: the removal runs from the event loop.
    FRemoveItemRequest = item->ChapterAudio();
    // The single request field holds the latest click. If two calls are queued, the first takes
    // the request and the second finds null and returns.
    QMetaObject::invokeMethod(this, &TFrame_AudioBibleListConfigure::RemoveRequested, Qt::QueuedConnection);
}

void TFrame_AudioBibleListConfigure::RemoveRequested()
{
    // The entry is looked up again because the list may have been reloaded between the click and
    // this queued call.
    const int32_t index = FCollection.IndexOf(FRemoveItemRequest);
    if (!FRemoveItemRequest || index < 0)
        return;
    const QString caption = FRemoveItemRequest->Caption();
    // Cleared before the question is shown, because the box runs its own event loop and another
    // queued call could arrive meanwhile.
    FRemoveItemRequest = nullptr;
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Question;
    request.Caption = ApplicationTitle();
    request.Text = QStringLiteral("Are you sure you wish to un-link this Audio Bible from Lectrix? (This will NOT "
                                  "delete any files.)\r\n") +
                   caption;
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    request.DefaultButton = QMessageBox::No;
    if (ovMessageBox(this, request) != QMessageBox::Yes)
        return;
    // The rows go first, since one of them points to the entry about to be deleted.
    FreeItems();
    FCollection.Delete(index);
    FCollectionChanged = true;
    BuildList();
}

QString TFrame_AudioBibleListConfigure::AskFolder()
{
    // A remembered folder that no longer exists, or none at all, falls back to the user's music
    // folder.
    const QString start = QFileInfo(LastBibleAudioFolder).isDir()
                              ? LastBibleAudioFolder
                              : QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    QFileDialog dialog(this, QStringLiteral("Locate Bible Audio Files"), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // An unsuitable choice brings the same dialog back after a message; only a usable folder or a
    // cancel leaves the loop.
    for (;;) {
        const QString chosen = ovExecFileDialog(dialog);
        if (chosen.isEmpty())
            return {};
        const QFileInfo info(chosen);
        if (!info.isDir()) {
            ShowMessage(this, QStringLiteral("You must select a folder from a drive on your computer."));
            continue;
        }
        // The root and the home folder hold far more than an audio Bible.
        const QString canonical = info.canonicalFilePath();
        // Both sides are canonical paths, so a symbolic link to the home folder is refused like
        // the home folder itself. Folders below it are accepted.
        if (canonical == QStringLiteral("/") || canonical == QFileInfo(QDir::homePath()).canonicalFilePath()) {
            ShowMessage(this, QStringLiteral("Please select the folder on your computer containing the audio Bible."));
            continue;
        }
        // Returns the path as the user picked it, not the canonical one, so links in it are kept.
        return chosen;
    }
}

void TFrame_AudioBibleListConfigure::ButtonNewClick()
{
    const QString folder = AskFolder();
    if (folder.isEmpty())
        return;
    // The destructor frees the link form on every way out, also after an exception. It is declared
    // outside the try block, so the form is freed only after the error message has been closed.
    struct TRelease
    {
        ~TRelease() { ReleaseLinkAudioForm(); }
    } release;
    try {
        LinkFolder(folder);
    } catch (const std::exception &e) {
        // Execute raises when the folder or the reference Bible is missing, and that text reaches
        // the user here.
        ShowMessage(this, QString::fromUtf8(e.what()), QMessageBox::Warning);
    }
}

void TFrame_AudioBibleListConfigure::LinkFolder(const QString &folder)
{
    TFormLinkAudio *link = LinkAudioForm(window());
    link->WorkBible = ReferenceBible;
    // Remembered before the linking starts, so the next folder dialog opens here even after a
    // cancelled or failed attempt.
    LastBibleAudioFolder = folder;
    link->SearchBasePath = folder;
    // Any other result means that the user aborted, which needs no message.
    if (link->Execute() != mrOk)
        return;
    // mrOk only says that the thread ended by itself, so a failure has to be read from Error.
    if (!link->Error.isEmpty()) {
        QString error = link->Error;
        // Keeps the message box to a usable size: a text of 800 characters is cut to its first 500
        // plus the truncation note, while one of exactly 500 is shown whole.
        if (error.size() > 500)
            error =
                error.left(500) + QStringLiteral("...") + QStringLiteral("\n\r") + QStringLiteral("(error truncated)");
        ShowMessage(this, QStringLiteral("Unable to link audio files due to the following error:\n\r\n\r") + error,
                    QMessageBox::Warning);
        return;
    }
    if (!link->ChapterAudioFiles)
        return;
    auto audio = std::make_unique<TLXChapterAudioData>();
    audio->Initialize(link->TimingTipe, *link->ChapterAudioFiles);
    link->ChapterAudioFiles.reset();
    // Read before the move below, which leaves the local pointer null.
    const TKnownAudioBible recording = audio->KnownAudioBible();
    FCollection.Add(std::move(audio));
    FCollectionChanged = true;
    // Sorting can move the new entry and others to new positions, so the rows are rebuilt
    // afterwards, not just extended by one.
    FCollection.SortByCaptionAndPath();
    BuildList();
    ShowMessage(this, QStringLiteral("Success!\r\n\r\nBible chapter audio files have been successfully linked into "
                                     "Lectrix.\r\n\r\nPlease do not delete or move the audio files from their current "
                                     "location."));
    // The link itself has succeeded, so this comes as a second message after the success one.
    if (recording == kabNone)
        ShowMessage(this, NotRecognised + QStringLiteral("\r\n\r\n") + UnrecognisedPlayback);
}
