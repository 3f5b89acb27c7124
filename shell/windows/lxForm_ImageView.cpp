// The image viewer window: tree, picture, zoom and the Images menu entries.
#include "shell/windows/lxForm_ImageView.h"

#include "contracts/ToolWindowPlacement.h"
#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_MainForm.h"
#include "settings/LXSettings.h"
#include "uikit/VqImageBox.h"
#include "uikit/lxCtrl_FlowBar.h"
#include "uikit/ovFormState.h"
#include "uikit/ovVirtualStringTree.h"
#include "uikit/ovWinHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGestureEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPinchGesture>
#include <QSlider>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Shared by the constructor and ShowNoPicture, so the title is the same before the first picture
// and after a deselection.
const QString NoImageCaption = QStringLiteral("No image selected - Lectrix Image Viewer");
const QString PanelHint = QStringLiteral("Click an image title in the list.");
const QString StateSection = QStringLiteral("ImageViewForm");
// Milliseconds given to each new picture; QualityClick sets the delay to 0 for its own change and
// then puts this value back.
constexpr int ResampleDelayMs = 500;

// The private message the viewer posts to itself for its display update.
QEvent::Type DisplayUpdateEvent()
{
    // The static keeps one registered number for the whole run. Registering on each call would
    // give a new type every time, and event() would not recognise the message that
    // PostDisplayUpdate sent.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// The button follows its action: caption, enabled state and click all come from it, so
// UpdateZoomDisplay only has to switch the actions. Icon text set after the button was made still
// reaches it.
QToolButton *ActionButton(QAction *action, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The steps depend on each other: the controls put the actions on buttons and menus, the tree
// callbacks need the tree, and LoadImages needs all of them.
TImageViewForm::TImageViewForm(const QString &imagePath, QMenu *imagesMenu, QWidget *owner)
    : TovForm_Base(owner), FImagePath(imagePath), FImagesMenu(imagesMenu)
{
    setObjectName(QStringLiteral("ImageViewForm"));
    // A taskbar button of its own, and kept above the main window like every window of the program.
    SetWindowOwnership(woOwnedWithTaskbarButton);
    setWindowTitle(NoImageCaption);
    CreateActions();
    CreateControls();
    ConnectTree();
    // QualityClick listens to clicked, which setChecked does not emit, so taking over the setting
    // here does not run it.
    CheckBoxQuality->setChecked(ImageResample);
    resize(800, 560);
    ShowNoPicture();
    // With a menu, the scan is made only if the folder exists. When no picture was found, or no
    // scan was made, every entry of the menu is greyed out. Without a menu the scan is made in
    // either case.
    if (FImagesMenu) {
        if (QFileInfo(FImagePath).isDir())
            LoadImages();
        if (FTotalRealImages == 0)
            for (QAction *item : FImagesMenu->actions())
                item->setEnabled(false);
    } else {
        LoadImages();
    }
    // Registered last, so that a notification finds the window fully built.
    RegisterToolWindow(this);
}

TImageViewForm::~TImageViewForm()
{
    UnregisterToolWindow(this);
    // The tree is a child widget and outlives the members of this class, so its rows have to go
    // here, before FScan frees the nodes they point to.
    ClearImages();
}

void TImageViewForm::CreateActions()
{
    // Takes the member pointer by reference and fills it in. An empty key leaves the action
    // without a shortcut.
    const auto add = [this](QAction *&action, const char *name, const QString &caption, const QKeySequence &key) {
        action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only for an action that belongs to a widget; on the form itself it
        // answers wherever the focus is in the window.
        addAction(action);
    };
    add(ActionCopy, "ActionCopy", QStringLiteral("Copy Image to Clipboard"), QKeySequence(Qt::CTRL | Qt::Key_C));
    add(ActionPrintImage, "ActionPrintImage", QStringLiteral("Print Image"), QKeySequence(Qt::CTRL | Qt::Key_P));
    add(ActionClose, "ActionClose", QStringLiteral("Close"), QKeySequence(Qt::Key_Escape));
    add(ActionFitToWindow, "ActionFitToWindow", QStringLiteral("Smart Fit"), {});
    add(ActionOriginalSize, "ActionOriginalSize", QStringLiteral("1:1"), {});
    add(ActionFill, "ActionFill", QStringLiteral("Fill"), {});
    add(ActionSendLinkToEditor, "ActionSendLinkToEditor", QStringLiteral("Send Image Link to Editor"), {});
    add(ActionExpandAll, "ActionExpandAll", QStringLiteral("Expand All"), {});
    add(ActionCollapseAll, "ActionCollapseAll", QStringLiteral("Collapse All"), {});
    ActionFitToWindow->setCheckable(true);
    connect(ActionCopy, &QAction::triggered, this, &TImageViewForm::CopyImage);
    connect(ActionPrintImage, &QAction::triggered, this, &TImageViewForm::PrintImage);
    connect(ActionClose, &QAction::triggered, this, &QWidget::close);
    connect(ActionFitToWindow, &QAction::triggered, this, [this] {
        // The click has already flipped the action's own check mark. The posted update sets it
        // again from the state of the box, which is what counts.
        VqImageBox1->SetImageFitToWindow(!VqImageBox1->ImageFitToWindow());
        PostDisplayUpdate();
    });
    // Goes through the track bar, whose change signal reaches TrackBarChange and sets the scale.
    // At 100 no signal would come, and UpdateZoomDisplay keeps the action disabled there.
    connect(ActionOriginalSize, &QAction::triggered, this, [this] { TrackBar1->setValue(100); });
    connect(ActionFill, &QAction::triggered, this, [this] {
        // Holds for the current picture only: ShowPicture turns this option on again for the next
        // one. While it is off, Smart Fit shows no check mark.
        VqImageBox1->SetImageFitOnlyBig(false);
        VqImageBox1->SetImageFitToWindow(true);
        PostDisplayUpdate();
    });
    connect(ActionSendLinkToEditor, &QAction::triggered, this, &TImageViewForm::SendLinkToEditor);
    connect(ActionExpandAll, &QAction::triggered, this, [this] { Tree->expandAll(); });
    connect(ActionCollapseAll, &QAction::triggered, this, [this] {
        Tree->collapseAll();
        // The top row is the image folder itself; opening it again keeps the first level in view
        // instead of a single closed row.
        if (FTotalRealImages > 0)
            Tree->expand(Tree->Model()->index(0, 0));
    });
}

void TImageViewForm::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lxFlowBar1 = new TlxFlowBar(this);
    lxFlowBar1->FlowLayout()->addWidget(ActionButton(ActionCopy, lxFlowBar1));
    lxFlowBar1->FlowLayout()->addWidget(ActionButton(ActionPrintImage, lxFlowBar1));
    ActionCopy->setIconText(QStringLiteral("Copy"));
    ActionPrintImage->setIconText(QStringLiteral("Print"));
    layout->addWidget(lxFlowBar1);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Tree = new TovVirtualStringTree(Splitter1);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setMinimumWidth(150);
    Tree->setHeaderHidden(true);
    // With this policy the context menu consists of the actions added to the widget, in the order
    // they were added.
    Tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    Tree->addAction(ActionExpandAll);
    Tree->addAction(ActionCollapseAll);
    PanelImage = new QWidget(Splitter1);
    PanelImage->setObjectName(QStringLiteral("PanelImage"));
    auto *panelLayout = new QGridLayout(PanelImage);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    LabelPanel = new QLabel(PanelHint, PanelImage);
    LabelPanel->setAlignment(Qt::AlignCenter);
    LabelPanel->setWordWrap(true);
    LabelPanel->setTextFormat(Qt::PlainText);
    VqImageBox1 = new TVqImageBox(PanelImage);
    VqImageBox1->setObjectName(QStringLiteral("VqImageBox1"));
    VqImageBox1->SetImageFitToWindow(true);
    VqImageBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
    VqImageBox1->addActions({ActionFitToWindow, ActionCopy, ActionPrintImage, ActionSendLinkToEditor});
    VqImageBox1->grabGesture(Qt::PinchGesture);
    // The filter sits on the box, its viewport and the picture, so a wheel turn zooms whichever of
    // the three receives it. Pinches are taken from the box alone.
    VqImageBox1->installEventFilter(this);
    VqImageBox1->viewport()->installEventFilter(this);
    VqImageBox1->Image()->installEventFilter(this);
    // Label and picture box share one grid cell; ShowPicture and ShowNoPicture show one and hide
    // the other.
    panelLayout->addWidget(LabelPanel, 0, 0);
    panelLayout->addWidget(VqImageBox1, 0, 0);
    Splitter1->addWidget(Tree);
    Splitter1->addWidget(PanelImage);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({220, 580});
    layout->addWidget(Splitter1, 1);

    auto *statusBar = new QWidget(this);
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    auto *statusLayout = new QHBoxLayout(statusBar);
    statusLayout->setContentsMargins(6, 2, 6, 2);
    LabelZoom = new QLabel(QStringLiteral("Zoom: 100%"), statusBar);
    LabelZoom->setObjectName(QStringLiteral("LabelZoom"));
    LabelZoom->setMinimumWidth(90);
    CheckBoxQuality = new QCheckBox(QStringLiteral("High quality resize"), statusBar);
    CheckBoxQuality->setObjectName(QStringLiteral("CheckBoxQuality"));
    TrackBar1 = new QSlider(Qt::Horizontal, statusBar);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // The same limits as those of PinchZoomScale. Change both together.
    TrackBar1->setRange(5, 500);
    TrackBar1->setPageStep(10);
    TrackBar1->setTickInterval(50);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setValue(100);
    TrackBar1->setMinimumWidth(160);
    statusLayout->addWidget(LabelZoom);
    statusLayout->addWidget(CheckBoxQuality);
    statusLayout->addStretch(1);
    statusLayout->addWidget(TrackBar1);
    statusLayout->addWidget(ActionButton(ActionFill, statusBar));
    statusLayout->addWidget(ActionButton(ActionOriginalSize, statusBar));
    layout->addWidget(statusBar);
    // Connected after the initial setValue(100), so building the controls does not call
    // TrackBarChange.
    connect(TrackBar1, &QSlider::valueChanged, this, &TImageViewForm::TrackBarChange);
    connect(CheckBoxQuality, &QCheckBox::clicked, this, &TImageViewForm::QualityClick);
    connect(VqImageBox1, &TVqImageBox::OnOptionsChange, this, &TImageViewForm::PostDisplayUpdate);
}

// The model asks for rows through these callbacks, and each row's Data is a plain pointer to a
// node owned by FScan. The rows must therefore be removed before FScan is replaced, as ClearImages
// does.
void TImageViewForm::ConnectTree()
{
    TovVirtualTreeModel *model = Tree->Model();
    model->OnInitNode = [this](TovVirtualNode &node) {
        TImageNode *image = nullptr;
        // A row whose parent carries no Data is the top row and stands for the image folder. Any
        // other row takes the child at its own index: row 2 below a folder is ChildNodes[2] of
        // that folder. An index past the end leaves Data null, which gives an empty text and no
        // children.
        if (!node.Parent || !node.Parent->Data)
            image = FRootImageNode;
        else if (auto *parent = static_cast<TImageNode *>(node.Parent->Data);
                 node.Index < int(parent->ChildNodes.size()))
            image = parent->ChildNodes[size_t(node.Index)];
        node.Data = image;
        node.HasChildren = image && !image->ChildNodes.empty();
    };
    model->OnInitChildren = [](TovVirtualNode &node) {
        const auto *image = static_cast<const TImageNode *>(node.Data);
        return image ? int(image->ChildNodes.size()) : 0;
    };
    model->OnGetText = [](const TovVirtualNode &node, int) {
        const auto *image = static_cast<const TImageNode *>(node.Data);
        return image ? image->DisplayName : QString();
    };
    connect(Tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { TreeChange(current); });
}

void TImageViewForm::ClearImages()
{
    // The rows go first because they point into FScan, which is emptied last.
    Tree->Model()->SetRootNodeCount(0);
    FImageLinks.clear();
    FCurrentImageLink.clear();
    FCurrentImageName.clear();
    FCurrentImageFile.clear();
    // While the program ends, the menu goes with the main window.
    if (!QCoreApplication::closingDown() && FImagesMenu)
        for (QAction *item : FImagesMenuItems) {
            // Only entries made by this window are removed; whatever else the menu holds stays.
            FImagesMenu->removeAction(item);
            delete item;
        }
    // Both lists are emptied together, since an entry's tag is its index in FImagesMenuNodes.
    FImagesMenuItems.clear();
    FImagesMenuNodes.clear();
    FRootImageNode = nullptr;
    // Frees all nodes. Pointers kept from before, in the tree, the link table or the menu list,
    // must be gone by now.
    FScan = TImageScan();
}

// Can be called repeatedly: everything from the last scan is dropped first, and afterwards no
// picture is selected.
void TImageViewForm::LoadImages()
{
    ClearImages();
    FScan = ScanImageFolder(FImagePath);
    FRootImageNode = FScan.Root;
    FTotalRealImages = FScan.TotalRealImages;
    FScanErrors = FScan.Errors;
    // Keys are lower-cased because SelectImage looks them up that way. Where two names differ only
    // in case, the later node replaces the earlier one.
    for (const auto &node : FScan.AllNodes)
        FImageLinks.insert(node->LinkName.toLower(), node.get());
    // FRootImageNode has to be set before this, because the model's callback reads it to fill the
    // top row.
    Tree->Model()->SetRootNodeCount(1);
    AddMenuEntries();
    Tree->expandAll();
    // Comes after FScanErrors is set, so the panel lists the folders that could not be read.
    ShowNoPicture();
}

void TImageViewForm::AddMenuEntries()
{
    if (!FImagesMenu)
        return;
    // Deeper folders first: a folder's entry follows those of its subfolders.
    std::function<void(TImageNode *)> add = [&](TImageNode *node) {
        for (TImageNode *child : node->ChildNodes)
            if (child->IsFolder())
                add(child);
        // The image folder itself and folders without content get no entry. With folder A holding
        // pictures and a subfolder B with pictures, the entries are B, then A.
        if (!node->Parent || node->ChildNodes.empty())
            return;
        // The index the node is about to get in FImagesMenuNodes; ImagesMenuClick uses it to find
        // the folder again.
        const int tag = int(FImagesMenuNodes.size());
        auto *item = new QAction(node->DisplayName, FImagesMenu);
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, tag] { ImagesMenuClick(tag); });
        FImagesMenu->addAction(item);
        FImagesMenuNodes.push_back(node);
        FImagesMenuItems.push_back(item);
    };
    add(FRootImageNode);
}

// A tag outside the list scans the folder again instead of choosing a folder. Both ways end with
// the window shown.
void TImageViewForm::ImagesMenuClick(int tag)
{
    if (tag >= 0 && tag < int(FImagesMenuNodes.size())) {
        const QModelIndex index = IndexOf(FImagesMenuNodes[size_t(tag)]);
        // Closing everything first leaves just the chosen folder's branch unfolded. The index
        // stays valid, as collapsing changes the view and not the model.
        Tree->collapseAll();
        Tree->setCurrentIndex(index);
        Tree->expandRecursively(index);
    } else {
        LoadImages();
    }
    ForceShow(true);
    PostDisplayUpdate();
}

// Collects the rows from the node up to the root, then walks them in reverse from the top row. A
// picture at row 2 of the root's first folder gives {2, 0} and is reached by 0, then 2. The root,
// like a null node, gives the top row.
QModelIndex TImageViewForm::IndexOf(const TImageNode *node) const
{
    std::vector<int> rows;
    for (const TImageNode *at = node; at && at->Parent; at = at->Parent)
        rows.push_back(at->Row);
    QModelIndex index = Tree->Model()->index(0, 0);
    for (auto row = rows.rbegin(); row != rows.rend() && index.isValid(); ++row)
        index = Tree->Model()->index(*row, 0, index);
    return index;
}

bool TImageViewForm::SelectImage(const QString &imageLink)
{
    if (FTotalRealImages == 0)
        return false;
    QString key = imageLink;
    // Brings the link into the form of the keys: "Maps\Asia" is looked up as "maps/asia".
    key.replace(u'\\', u'/');
    const auto found = FImageLinks.constFind(key.toLower());
    if (found == FImageLinks.constEnd())
        return false;
    const QModelIndex index = IndexOf(*found);
    Tree->scrollTo(index);
    // Making the row current runs TreeChange, which loads the picture.
    Tree->setCurrentIndex(index);
    ForceShow(true);
    PostDisplayUpdate();
    // True means that the link was found in the scan; the picture file may still have failed to
    // load, which the panel then reports.
    return true;
}

void TImageViewForm::TreeChange(const QModelIndex &current)
{
    // An invalid index, as when the tree has no current row, gives no picture, just as a folder
    // does.
    const TovVirtualNode *node = Tree->Model()->NodeOf(current);
    const auto *image = node ? static_cast<const TImageNode *>(node->Data) : nullptr;
    if (image && !image->IsFolder())
        ShowPicture(*image);
    else
        ShowNoPicture();
    PostDisplayUpdate();
}

void TImageViewForm::ShowPicture(const TImageNode &node)
{
    // Both values go into one arg call, so a "%1" inside a file name is kept as it is and not
    // taken for a placeholder.
    FCurrentImageLink = QStringLiteral("%1image/%2").arg(QStringLiteral("lectrix://"), node.LinkName);
    FCurrentImageName = node.DisplayName;
    FCurrentImageFile = node.FileName;
    setWindowTitle(node.DisplayName + QStringLiteral(" - ") + QStringLiteral("Lectrix") +
                   QStringLiteral(" Image Viewer"));
    QImageReader reader(node.FileName);
    // Applies the orientation stored in the file, such as that of a turned photo. It has to be set
    // before read().
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        // Reported in the panel, with the file it was about.
        VqImageBox1->Image()->SetPicture(QImage());
        VqImageBox1->UpdateImageInfo();
        VqImageBox1->hide();
        // The box is already hidden here, so TrackBarChange ignores the reset and does not rescale
        // anything.
        TrackBar1->setValue(100);
        LabelPanel->setText(reader.errorString() + QStringLiteral(" \n") + node.FileName);
        LabelPanel->show();
        // Without a link and a file, UpdateZoomDisplay disables copying, printing, filling and
        // sending the link.
        FCurrentImageLink.clear();
        FCurrentImageName.clear();
        FCurrentImageFile.clear();
        return;
    }
    LabelPanel->hide();
    VqImageBox1->show();
    VqImageBox1->Image()->SetPicture(picture);
    VqImageBox1->Image()->SetResample(ImageResample);
    VqImageBox1->Image()->SetResampleDelay(ResampleDelayMs);
    VqImageBox1->SetImageFitOnlyBig(true);
    VqImageBox1->SetImageFitToWindow(true);
    VqImageBox1->UpdateImageInfo();
}

// The state for a folder, for an empty selection and after a scan: nothing current, the box
// hidden, and the hint in its place. The box is hidden before the track bar is reset, so that
// TrackBarChange does nothing.
void TImageViewForm::ShowNoPicture()
{
    FCurrentImageLink.clear();
    FCurrentImageName.clear();
    FCurrentImageFile.clear();
    VqImageBox1->Image()->SetPicture(QImage());
    VqImageBox1->UpdateImageInfo();
    VqImageBox1->hide();
    setWindowTitle(NoImageCaption);
    TrackBar1->setValue(100);
    QString text = PanelHint;
    if (!FScanErrors.isEmpty())
        text += QStringLiteral("\n\n") + FScanErrors.join(u'\n');
    LabelPanel->setText(text);
    LabelPanel->show();
    PostDisplayUpdate();
}

QString TImageViewForm::PanelText() const
{
    // isVisibleTo asks whether the label is shown within its panel, so the answer is also right
    // while the window itself is hidden.
    return LabelPanel->isVisibleTo(PanelImage) ? LabelPanel->text() : QString();
}

QString TImageViewForm::ZoomText() const
{
    return LabelZoom->text();
}

// Requests made before the event loop runs are merged into one update, which then sees the final
// state. Choosing a folder asks twice, in ShowNoPicture and in TreeChange, and updates once.
void TImageViewForm::PostDisplayUpdate()
{
    if (FDisplayUpdatePosted)
        return;
    FDisplayUpdatePosted = true;
    // The event queue takes ownership of the event and deletes it.
    QCoreApplication::postEvent(this, new QEvent(DisplayUpdateEvent()));
}

bool TImageViewForm::event(QEvent *event)
{
    if (event->type() == DisplayUpdateEvent()) {
        // Cleared before the update, so that a request made while it runs posts a new message and
        // is not lost.
        FDisplayUpdatePosted = false;
        UpdateZoomDisplay();
        return true;
    }
    return TovForm_Base::event(event);
}

void TImageViewForm::UpdateZoomDisplay()
{
    // Setting the track bar calls TrackBarChange at once; the flag stops it from writing the value
    // back to the picture. For a scale of 620 the bar would stand at 500, and without the flag the
    // picture would jump to 500 too.
    FUpdatingScale = true;
    const int scale = VqImageBox1->ImageScale();
    if (scale != FLastImageScale) {
        LabelZoom->setText(QStringLiteral("Zoom: %1%").arg(scale));
        TrackBar1->setValue(std::clamp(scale, TrackBar1->minimum(), TrackBar1->maximum()));
        FLastImageScale = scale;
    }
    FUpdatingScale = false;
    const bool boxVisible = VqImageBox1->isVisibleTo(PanelImage);
    const bool picture = !FCurrentImageLink.isEmpty();
    LabelZoom->setEnabled(boxVisible);
    TrackBar1->setEnabled(boxVisible);
    ActionCopy->setEnabled(picture);
    ActionPrintImage->setEnabled(picture);
    ActionFitToWindow->setChecked(VqImageBox1->ImageFitToWindow() && VqImageBox1->ImageFitOnlyBig());
    // Read after the bar has been brought in line with the scale above.
    ActionOriginalSize->setEnabled(TrackBar1->value() != 100);
    ActionFill->setEnabled(!FCurrentImageFile.isEmpty() && !VqImageBox1->DidFit());
    // Sending needs a loaded picture and an editor that is available and in editing mode. This is
    // checked at each display update, not at the moment the editor changes.
    ActionSendLinkToEditor->setEnabled(picture && EditorAvailable() && EditorIsEditing());
}

void TImageViewForm::TrackBarChange(int position)
{
    // Acts only on a change that does not come from UpdateZoomDisplay, and only while a picture is
    // shown.
    if (FUpdatingScale || !VqImageBox1->isVisibleTo(PanelImage))
        return;
    {
        // The inner block ends the suspension before the display update is posted.
        TovPaintSuspension suspension(*this);
        VqImageBox1->SetImageScale(position);
    }
    PostDisplayUpdate();
}

void TImageViewForm::WheelZoom(bool up)
{
    {
        TovPaintSuspension suspension(*this);
        VqImageBox1->IncreaseImageScale(up);
        // Called directly and not posted, so the label and track bar change within the same
        // suspension as the picture.
        UpdateZoomDisplay();
    }
    // Requested after the block, when the suspension is over.
    VqImageBox1->Image()->update();
}

void TImageViewForm::QualityClick(bool checked)
{
    // The setting is shared: ShowPicture reads it for each picture and the constructor for the
    // check box.
    ImageResample = checked;
    // The delay is 0 just while the option changes, so the click takes effect without the usual
    // wait; later changes use the normal delay again.
    VqImageBox1->Image()->SetResampleDelay(0);
    VqImageBox1->Image()->SetResample(checked);
    VqImageBox1->Image()->SetResampleDelay(ResampleDelayMs);
}

bool TImageViewForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && VqImageBox1->isVisible()) {
        WheelZoom(static_cast<QWheelEvent *>(event)->angleDelta().y() > 0);
        // The event ends here, so the wheel zooms and does not scroll the box.
        return true;
    }
    if (event->type() == QEvent::Gesture && watched == VqImageBox1 && VqImageBox1->isVisible()) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        // The total scale factor, measured from the start of the gesture, serves as the finger
        // distance. Any state other than started or updated, a cancelled gesture included, ends
        // the pinch.
        if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            if (pinch->state() == Qt::GestureStarted)
                PinchStarted(pinch->totalScaleFactor());
            else if (pinch->state() == Qt::GestureUpdated)
                PinchChanged(pinch->totalScaleFactor());
            else
                PinchFinished();
            gestures->accept(pinch);
            return true;
        }
    }
    return TovForm_Base::eventFilter(watched, event);
}

void TImageViewForm::PinchStarted(double distance)
{
    FTouchZoomStartScale = VqImageBox1->ImageScale();
    // The distance is a divisor in PinchZoomScale, so zero or less is replaced by 1.
    FTouchZoomStartDistance = distance > 0 ? distance : 1;
}

void TImageViewForm::PinchChanged(double distance)
{
    if (FTouchZoomStartScale < 0 || distance == FTouchZoomStartDistance)
        return;
    // Computed from the scale at the start and not from the last one, so rounding does not add up.
    // From 80 at distance 1, a distance of 1.5 gives 120; from 200, a distance of 3 would give 600
    // and is held at 500.
    VqImageBox1->SetImageScale(PinchZoomScale(FTouchZoomStartScale, FTouchZoomStartDistance, distance));
    UpdateZoomDisplay();
}

void TImageViewForm::PinchFinished()
{
    // A negative scale means that no pinch is running; PinchChanged then does nothing.
    FTouchZoomStartScale = -1;
}

void TImageViewForm::ForceShow(bool wantActivate)
{
    TovForm_Base::ForceShow(wantActivate);
    if (wantActivate) {
        // Lets pending window events, and a posted display update, run before the focus moves to
        // the tree. User input stays queued, but other handlers may run inside this call.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Tree->setFocus(Qt::OtherFocusReason);
    }
}

void TImageViewForm::showEvent(QShowEvent *event)
{
    // The stored placement is applied at the first show only; a later show keeps the place the
    // user gave the window.
    if (!FStateRestored) {
        FStateRestored = true;
        RestoreState();
    }
    TovForm_Base::showEvent(event);
    // A pinch cut off by hiding the window must not go on with its old start values.
    FTouchZoomStartScale = -1;
    ApplyTreeFont();
}

void TImageViewForm::RestoreState()
{
    PlaceToolWindow(*this, MainFormIntf ? MainFormIntf->GetRzRegIniFilePrefs() : nullptr, StateSection);
}

void TImageViewForm::ScaleChanged(int m, int d)
{
    TovForm_Base::ScaleChanged(m, d);
    // The font follows the base class's rescaling, so that the configured size is applied at the
    // new scale.
    ApplyTreeFont();
    PostDisplayUpdate();
}

void TImageViewForm::ApplyTreeFont()
{
    // Without a configured name or size the tree keeps its font; the row heights are reset in both
    // cases.
    if (!TreeviewProperties.FontName.isEmpty() && TreeviewProperties.FontSize > 0)
        Tree->SetFontToScale(TreeviewProperties.FontName, TreeviewProperties.FontSize, 100);
    Tree->ResetHeights(0);
}

void TImageViewForm::SaveState()
{
    // A hidden window leaves the stored placement untouched, and without the main form there is no
    // settings store to write to.
    if (isVisible() && MainFormIntf)
        TovFormState::Save(this, MainFormIntf->GetRzRegIniFilePrefs(), StateSection);
}

// Nothing happens at once: ApplyTreeFont reads the tree settings again at the next show or scale
// change.
void TImageViewForm::NotifyPropsChanged(TPropsChangeTypes)
{
}

void TImageViewForm::NotifyGlobalZoomChanged(int)
{
}

void TImageViewForm::NotifyAppClosing()
{
    SaveState();
}

void TImageViewForm::NotifyAppBeforeChangeColorMode()
{
    SaveState();
}
