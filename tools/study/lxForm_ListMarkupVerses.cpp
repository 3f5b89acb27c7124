// The marked-verses window: the list from the highlighter, clicks that show a verse, and the clearing of markup.
#include "tools/study/lxForm_ListMarkupVerses.h"

#include "contracts/ToolWindowPlacement.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "platform/RzRegIniFile.h"
#include "render/text/BibleHighlighter.h"
#include "tools/study/StudySupport.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovFormState.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shows one list window that is reused for whichever Bible it is opened on. InitShow makes or
// reuses it, and Reload fetches the verse numbers from the shared highlighter under its lock,
// drops those outside the Bible and hands the rest to the model, which turns a number into text
// when the view asks for it. A click sends the verse to the main window's Bible panel. The clear
// commands ask first, then change and write the markup under the lock, and finally close the
// window or reload it. Closing empties the list, so a later opening has to go through InitShow to
// be filled again.
const QString MarkupFormSection = QStringLiteral("VerseWithUserMarkupForm");

// Rows as high as a line of the list's font and two pixels.
class TRowHeightDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The height comes from the font in the style option, so rows follow a font change: a font 15
    // pixels high gives rows of 17. The width stays that of the base class.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(option.fontMetrics.height() + 2);
        return size;
    }
};

// A QPointer turns null when the window is destroyed, also when its owner deletes it. InitShow
// then makes a new window instead of using a dangling pointer.
QPointer<TFormListMarkupVerses> &TheWindow()
{
    static QPointer<TFormListMarkupVerses> window;
    return window;
}

} // namespace

// --- the list

void TMarkedVersesModel::SetVerses(const TLXBibleModule *bible, std::vector<int32_t> verses)
{
    // Bible and verses change together inside one reset, so the view never asks for a verse number
    // of one Bible while the model already holds another. The reset also drops the selection.
    beginResetModel();
    FBible = bible;
    FVerses = std::move(verses);
    endResetModel();
}

int TMarkedVersesModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: the invalid root index has the rows, and a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(FVerses.size());
}

QVariant TMarkedVersesModel::data(const QModelIndex &index, int role) const
{
    // Other roles get an empty value, which leaves colours, font and alignment to the view's
    // defaults. Without a Bible a number cannot be turned into a reference.
    if (!index.isValid() || role != Qt::DisplayRole || !FBible)
        return {};
    return FBible->ReadableVerseRef(FVerses[static_cast<size_t>(index.row())], true,
                                    DefaultOmitSingleBookChapterNumber);
}

// --- the window

TFormListMarkupVerses::TFormListMarkupVerses(QWidget *owner)
    : TovForm_Base(owner), LabelInfo(new QLabel(this)), ListBox1(new QListView(this)),
      Model(new TMarkedVersesModel(this)), ButtonClearSelected(new QPushButton(QStringLiteral("Clear Selected"), this)),
      ButtonClearAll(new QPushButton(QStringLiteral("Clear All"), this)),
      ButtonClose(new QPushButton(QStringLiteral("Close"), this))
{
    setObjectName(QStringLiteral("FormListMarkupVerses"));
    // A window of the main window: above it, not above other programs, and only the close button in its frame.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("Verses with User Markup"));
    setMinimumSize(237, 350);
    resize(260, 420);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setModel(Model);
    ListBox1->setItemDelegate(new TRowHeightDelegate(ListBox1));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view may measure one row and use it for the rest, which holds because the delegate's
    // height depends on the font and not on the verse.
    ListBox1->setUniformItemSizes(true);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(ListBox1, &QListView::clicked, this, [this](const QModelIndex &index) { ItemClicked(index.row()); });
    // This must come after setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    ButtonClearSelected->setObjectName(QStringLiteral("ButtonClearSelected"));
    ButtonClearAll->setObjectName(QStringLiteral("ButtonClearAll"));
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    connect(ButtonClearSelected, &QPushButton::clicked, this, [this] { ClearSelected(); });
    connect(ButtonClearAll, &QPushButton::clicked, this, [this] { ClearAll(); });
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
    auto *close = new QAction(QStringLiteral("Close"), this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonClearSelected);
    buttons->addWidget(ButtonClearAll);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(LabelInfo);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);
    layout->addWidget(ButtonClose, 0, Qt::AlignRight);
    // The tool window calls, such as the ones for closing and colour changes, need this
    // registration. The destructor takes it back, so that no call reaches a deleted window.
    RegisterToolWindow(this);
}

TFormListMarkupVerses::~TFormListMarkupVerses()
{
    UnregisterToolWindow(this);
}

TFormListMarkupVerses *TFormListMarkupVerses::InitShow(TLXBibleModule *bible, QWidget *owner)
{
    // Without an owner the main window is used. The dynamic_cast gives null when there is no main
    // window, and the list then becomes a window without a parent. The owner counts on the first
    // call; later calls reuse the window as it is.
    if (!TheWindow())
        TheWindow() = new TFormListMarkupVerses(owner ? owner : dynamic_cast<QWidget *>(MainFormIntf));
    TFormListMarkupVerses *window = TheWindow();
    window->FBible = bible;
    const QString shortTitle = bible ? bible->ShortTitle() : QString();
    window->setWindowTitle(QStringLiteral("%1 User Markup").arg(shortTitle));
    window->LabelInfo->setText(QStringLiteral("%1 verses with user markup:").arg(shortTitle));
    // Emptying the model first makes Reload find no top row, so the new list starts at its
    // beginning and not at the scroll position left from the Bible shown before.
    window->Model->SetVerses(bible, {});
    window->Reload();
    window->show();
    return window;
}

void TFormListMarkupVerses::ReloadIfShowing()
{
    // A hidden window is skipped because its list was emptied on closing and InitShow loads it
    // afresh.
    if (TheWindow() && TheWindow()->isVisible())
        TheWindow()->Reload();
}

TFormListMarkupVerses *TFormListMarkupVerses::Instance()
{
    return TheWindow();
}

void TFormListMarkupVerses::FreeInstance()
{
    // Deleting null does nothing, so this may be called when no window was made or when its owner
    // has already destroyed it.
    delete TheWindow().data();
}

void TFormListMarkupVerses::Reload()
{
    std::vector<int32_t> verses;
    if (GlobalBibleHighlighter && FBible) {
        // The lock covers the reading alone and ends with this block, before the model and the
        // view are touched.
        const TBibleHighlighterLock lock(*GlobalBibleHighlighter);
        GlobalBibleHighlighter->GetMarkedVerses(verses, FBible->ShortTitle());
    }
    // A verse number the Bible does not have has no reference to show.
    const int32_t last = FBible ? FBible->NumberOfVerses() : 0;
    std::erase_if(verses, [last](int32_t verse) { return verse < 1 || verse > last; });
    // The top row is noted before the reset loses the scroll position; it is -1 for an empty list.
    // If row 40 was on top and 39 rows remain, the check below fails and no scrolling is done.
    const int top = ListBox1->indexAt(QPoint(0, 0)).row();
    Model->SetVerses(FBible, std::move(verses));
    if (top >= 0 && top < Model->rowCount())
        ListBox1->scrollTo(Model->index(top), QAbstractItemView::PositionAtTop);
    // Needed here because a model reset clears the selection without a selectionChanged signal,
    // which would leave Clear Selected enabled with nothing selected.
    UpdateButtons();
}

void TFormListMarkupVerses::UpdateButtons()
{
    ButtonClearSelected->setEnabled(ListBox1->selectionModel()->hasSelection());
    ButtonClearAll->setEnabled(Model->rowCount() > 0);
}

void TFormListMarkupVerses::ItemClicked(int row)
{
    UpdateButtons();
    if (row < 0 || row >= Model->rowCount() || !MainFormIntf || !MainFormIntf->FrameBible())
        return;
    ILXBibleViewer *panel = MainFormIntf->FrameBible();
    // The panel is switched to this window's Bible before the verse is set, since the verse number
    // counts in that Bible and could be another verse elsewhere.
    if (panel->CurrentBible() != FBible)
        panel->SetCurrentBible(FBible);
    panel->SetVerse(Verses()[static_cast<size_t>(row)], true, false);
}

bool TFormListMarkupVerses::Confirm(const QString &text)
{
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Warning;
    request.Caption = windowTitle();
    request.Text = text;
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    // No is the default, so pressing Enter by habit does not remove anything.
    request.DefaultButton = QMessageBox::No;
    request.TextFormat = Qt::PlainText;
    return ovMessageBox(this, request) == QMessageBox::Yes;
}

void TFormListMarkupVerses::ClearAll()
{
    if (!FBible || !GlobalBibleHighlighter)
        return;
    // The question comes before the lock: page builds wait for the highlighter while it is held.
    if (!Confirm(
            QStringLiteral("You are about to remove ALL user highlighting and underlining from Bible text %1 (%2). "
                           "This cannot be undone. Continue?")
                .arg(FBible->ShortTitle(), FBible->Title())))
        return;
    {
        // Clearing and writing happen under one lock, so another holder of the lock cannot change
        // the markup between the two. The block releases it before the window closes.
        const TBibleHighlighterLock lock(*GlobalBibleHighlighter);
        GlobalBibleHighlighter->ClearHighlighting(FBible->ShortTitle());
        GlobalBibleHighlighter->WriteToFile();
    }
    close();
}

void TFormListMarkupVerses::ClearSelected()
{
    if (!FBible || !GlobalBibleHighlighter)
        return;
    // Verse numbers are collected before the question is asked. Rows would be a weaker key,
    // because a reload while the dialog is open could move them.
    std::vector<int32_t> chosen;
    for (const QModelIndex &index : ListBox1->selectionModel()->selectedRows())
        chosen.push_back(Verses()[static_cast<size_t>(index.row())]);
    if (chosen.empty())
        return;
    if (!Confirm(
            QStringLiteral("You are about to remove user highlighting and underlining from %1 selected verse(s) in "
                           "Bible text %2 (%3). This cannot be undone. Continue?")
                .arg(chosen.size())
                .arg(FBible->ShortTitle(), FBible->Title())))
        return;
    {
        const TBibleHighlighterLock lock(*GlobalBibleHighlighter);
        // The verses are cleared one by one, and the file is written once after the last, still
        // under the lock.
        for (const int32_t verse : chosen)
            GlobalBibleHighlighter->ClearHighlighting(FBible->ShortTitle(), verse);
        GlobalBibleHighlighter->WriteToFile();
    }
    // The list reloads itself after its own writes.
    Reload();
    if (Model->rowCount() == 0)
        close();
}

void TFormListMarkupVerses::showEvent(QShowEvent *event)
{
    // The saved placement is applied on the first show alone; later shows keep the place the
    // window has. FHasBeenShown also tells SaveFormState that there is a placement worth saving.
    if (!FHasBeenShown) {
        FHasBeenShown = true;
        PlaceToolWindow(*this, StudyPrefs(), MarkupFormSection);
    }
    TovForm_Base::showEvent(event);
}

void TFormListMarkupVerses::closeEvent(QCloseEvent *event)
{
    SaveFormState();
    Model->SetVerses(FBible, {});
    TovForm_Base::closeEvent(event);
}

void TFormListMarkupVerses::SaveFormState()
{
    if (FHasBeenShown)
        TovFormState::Save(this, StudyPrefs(), MarkupFormSection);
}

void TFormListMarkupVerses::NotifyPropsChanged(TPropsChangeTypes)
{
}

void TFormListMarkupVerses::NotifyGlobalZoomChanged(int)
{
}

void TFormListMarkupVerses::NotifyAppClosing()
{
    // A closed window has already saved its placement in closeEvent, so a visible one is what
    // remains to be saved.
    if (isVisible())
        SaveFormState();
}

void TFormListMarkupVerses::NotifyAppBeforeChangeColorMode()
{
    if (isVisible())
        SaveFormState();
}
