// The page "Module File Locations": the user's module folders in scan order, drawn on two lines, with adding,
// removing, reordering, the data-file folder and "Show in File Manager"; Apply stores the list and moves the data
// files.
#include "contracts/lxIntf_MainForm.h"
#include "engine/core/LXModuleLocations.h"
#include "platform/LXTryFileAccessRoutines.h"
#include "platform/RzRegIniFile.h"
#include "render/text/BibleHighlighter.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "shell/prefs/LXDataFileMove.h"
#include "shell/prefs/PrefsPageWidgets.h"
#include "shell/prefs/lxDlg_Prefs.h"
#include "uikit/LXFileManager.h"
#include "uikit/ovDialogSeams.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <optional>

namespace {

const int LocationsHelpContext = 1722;
// Each list item carries under this role its index in ModulePathInfoList, not its visible row. The
// two differ after a move: with rows A, B, C, moving A down gives the roles 1, 0, 2 while the
// vector stays as it was.
const int LocationRowRole = Qt::UserRole;
// Pixels between a row's edge and its inner frame, and between the frame and the text.
const int LocationRowInset = 4;
const QString ParagraphBreak = QStringLiteral("\n\n");
const QString ModulePathsSection = QStringLiteral("ModulePaths");

// Folder paths are kept with a closing slash so that they can be compared as text. A path that has
// one already, the root included, is returned unchanged.
QString WithTrailingSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

// The folder as the file system resolves it (links followed), for comparing folders exactly.
QString CanonicalFolder(const QString &path)
{
    const QFileInfo info(path);
    // canonicalFilePath returns an empty string for a folder that does not exist. The cleaned
    // absolute path is used then, so an unavailable folder in the list can still be recognised as
    // a duplicate.
    const QString canonical = info.canonicalFilePath();
    return WithTrailingSlash(canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical);
}

// Compares where two paths lead, not how they are written: "/a/b" equals "/a/b/", and a link
// equals its target. Both paths go through the file system on every call, so the answer can change
// when a folder disappears.
bool SameFolder(const QString &a, const QString &b)
{
    return CanonicalFolder(a) == CanonicalFolder(b);
}

// Control characters of a folder name (a newline, say) are drawn as replacement marks, so a row keeps one line.
QString DrawableName(const QString &path)
{
    // Works on a copy for display. The real path stays in TModulePathInfo, so file operations must
    // never take the item's text as the folder.
    QString drawable = path;
    for (QChar &each : drawable)
        if (each.unicode() < 0x20 || each.unicode() == 0x7f)
            each = QChar(QChar::ReplacementCharacter);
    return drawable;
}

// Takes a snapshot of the folder's state. It is not refreshed by itself, so later steps test the
// folder again where that matters. Whether the folder holds the data files is for the caller to
// set.
TModulePathInfo PathInfoOf(const QString &path)
{
    TModulePathInfo info;
    info.Path = path;
    info.PathIsValid = QFileInfo(path).isDir();
    info.Writable = IsFolderWritable(path);
    info.DriveType = DriveTypeOfPath(path);
    return info;
}

// Draws each row from the dialog's own vector, which it reaches through the index stored in the
// item. Since FRows is a reference, a changed flag shows at the next repaint, but the model knows
// nothing of it and the caller has to request that repaint.
class TModulePathDelegate : public QStyledItemDelegate
{
public:
    TModulePathDelegate(const std::vector<TModulePathInfo> &rows, QObject *parent)
        : QStyledItemDelegate(parent), FRows(rows)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The list lays rows out across its whole width; the width asked for here only must not exceed it.
        return {0, 2 * option.fontMetrics.height() + 4 * LocationRowInset + 1};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.data(LocationRowRole).toInt();
        // An index outside the vector draws nothing, which keeps a paint during a reload from
        // reading past the end.
        if (row < 0 || size_t(row) >= FRows.size())
            return;
        const TModulePathInfo &info = FRows[size_t(row)];
        const QPalette &palette = option.palette;
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->save();
        // The whole row is filled first and the inner rectangle over it, so the inset shows as a
        // gap between neighbouring rows.
        painter->fillRect(option.rect, palette.button());
        const QRect inner =
            option.rect.adjusted(LocationRowInset, LocationRowInset, -LocationRowInset, -LocationRowInset);
        painter->fillRect(inner, selected ? palette.highlight() : palette.base());
        DrawFrame(painter, option, inner);
        const QRect text = inner.adjusted(LocationRowInset, 0, -LocationRowInset, 0);
        const int lineHeight = option.fontMetrics.height();
        painter->setFont(option.font);
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // The first line starts half an inset, 2 pixels, below the frame. The note uses the same
        // rectangle moved down by one line height, so both lines share their margins.
        const QRect first(text.left(), text.top() + LocationRowInset / 2, text.width(), lineHeight);
        painter->drawText(first, Qt::AlignLeft | Qt::AlignVCenter,
                          MinimizeFolderName(DrawableName(info.Path), option.fontMetrics, text.width()));
        TModulePathNoteKind kind = TModulePathNoteKind::None;
        const QString note = ModulePathNote(info, &kind);
        if (!note.isEmpty()) {
            // A selected row keeps the highlighted text colour for its note too, because the note
            // colours are chosen for the normal background.
            painter->setPen(selected ? palette.color(QPalette::HighlightedText) : NoteColor(kind, palette));
            painter->drawText(first.translated(0, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                              option.fontMetrics.elidedText(note, Qt::ElideRight, text.width()));
        }
        painter->restore();
    }

private:
    static void DrawFrame(QPainter *painter, const QStyleOptionViewItem &option, const QRect &inner)
    {
        if (option.state.testFlag(QStyle::State_HasFocus)) {
            QStyleOptionFocusRect focus;
            // Calling the base class operator copies the common fields, such as palette and state,
            // without touching the type that marks this as a focus option. The rectangle has to be
            // set afterwards, as the copy overwrites it.
            focus.QStyleOption::operator=(option);
            focus.rect = inner;
            const QWidget *widget = option.widget;
            (widget ? widget->style() : QApplication::style())
                ->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
            return;
        }
        // Without focus a thin frame takes the place of the focus rectangle. drawRect with a
        // one-pixel pen covers one pixel more than the given width and height, hence the -1 on
        // both.
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawRect(inner.adjusted(0, 0, -1, -1));
    }

    static QColor NoteColor(TModulePathNoteKind kind, const QPalette &palette)
    {
        // The colours depend on the current colour style, since a red that reads well on a light
        // background is too dark on a dark one.
        switch (kind) {
        case TModulePathNoteKind::Error:
            return CurrentColorStyle == cpsDark ? QColor(0xff, 0x6b, 0x6b) : QColor(0xd0, 0x00, 0x00);
        case TModulePathNoteKind::Quiet:
            return palette.color(QPalette::Disabled, QPalette::Text);
        case TModulePathNoteKind::Marked:
            // The dark profile's highlight colour is too dark for text on the window colour; its link colour is not.
            return palette.color(CurrentColorStyle == cpsDark ? QPalette::Link : QPalette::Highlight);
        case TModulePathNoteKind::None:
            break;
        }
        return palette.color(QPalette::Text);
    }

    const std::vector<TModulePathInfo> &FRows;
};

} // namespace

// Picks the second line of a row, and its kind for the colour, by the first condition that holds.
// Problems are tested before plain facts: a data folder that is valid but not writable gets the
// error, while the same folder without data files is merely called read-only. The kind pointer may
// be null.
QString ModulePathNote(const TModulePathInfo &info, TModulePathNoteKind *kind)
{
    auto result = [kind](TModulePathNoteKind noteKind, const QString &text) {
        if (kind)
            *kind = noteKind;
        return text;
    };
    const QString stored = QStringLiteral("Highlighter and Reading Schedule data stored here.");
    // Tested first because the other flags say little about a folder that is not there. If it
    // holds the data files, both facts are told in one line.
    if (!info.PathIsValid)
        return result(TModulePathNoteKind::Error,
                      (info.Highlighter ? stored + u' ' : QString()) +
                          QStringLiteral("This location has been deleted or is unavailable."));
    if (info.Highlighter && !info.Writable)
        return result(TModulePathNoteKind::Error,
                      QStringLiteral("This location is not writable but contains the highlighter and schedule data "
                                     "files."));
    if (!info.Writable)
        return result(TModulePathNoteKind::Quiet, QStringLiteral("This is a read-only location."));
    if (info.Highlighter)
        return result(TModulePathNoteKind::Marked, stored);
    return result(TModulePathNoteKind::None, QString());
}

// Shortens a path by leaving out folders from the middle. "/home/ann/books/lx/" is tried as
// "/home/.../books/lx/", then as "/home/.../lx/", and last as ".../lx/", which is itself elided if
// still too wide. The first candidate that fits wins, so as much of the end as possible stays
// readable.
QString MinimizeFolderName(const QString &path, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    // Empty parts are skipped, so the leading and closing slashes are lost in the split and are
    // put back through root and end.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    const QString root = path.startsWith(u'/') ? QStringLiteral("/") : QString();
    const QString end = path.endsWith(u'/') ? QStringLiteral("/") : QString();
    // The first directory stays while directories after it give way to "...", the last one going last.
    for (qsizetype first = 2; first < parts.size(); ++first) {
        const QString candidate = root + parts.front() + QStringLiteral("/.../") + parts.mid(first).join(u'/') + end;
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    // Reached when no candidate fits, and also for paths of fewer than three parts, for which the
    // loop does not run at all.
    const QString last = QStringLiteral(".../") + (parts.isEmpty() ? QString() : parts.back()) + end;
    return metrics.elidedText(last, Qt::ElideMiddle, width);
}

void TDlgPrefs::BuildModuleLocationsPage()
{
    QVBoxLayout *page =
        PrefsPageLayout(AddPage(ppModuleFileLocations, QStringLiteral("Module File Locations"), LocationsHelpContext));
    PrefsText(page, QStringLiteral("You may add additional folder paths for Lectrix to use for loading resource "
                                   "modules and for user-created module storage. Folders you add to this list must "
                                   "already exist. You may also change where your Bible highlighting and Reading "
                                   "Schedule data files are stored. Please click Help for details."));
    auto *row = new QHBoxLayout;
    RzRankListBoxModulePaths = new QListWidget;
    RzRankListBoxModulePaths->setObjectName(QStringLiteral("RzRankListBoxModulePaths"));
    // setItemDelegate does not take ownership, so the list is passed as parent to delete the
    // delegate with it. The vector is handed over by reference and has to stay the same object.
    RzRankListBoxModulePaths->setItemDelegate(new TModulePathDelegate(ModulePathInfoList, RzRankListBoxModulePaths));
    RzRankListBoxModulePaths->setDragDropMode(QAbstractItemView::InternalMove);
    RzRankListBoxModulePaths->setDefaultDropAction(Qt::MoveAction);
    RzRankListBoxModulePaths->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse events of an item view arrive at its viewport, so a filter on the list itself would
    // not see them.
    RzRankListBoxModulePaths->viewport()->installEventFilter(this);
    RzRankListBoxModulePaths->setMinimumHeight(260);
    // Rows never ask for width and the delegate shortens text to the space it has, so there is
    // nothing to scroll to.
    RzRankListBoxModulePaths->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(RzRankListBoxModulePaths, 1);
    auto *arrows = new QVBoxLayout;
    ButtonLocationUp = new QToolButton;
    ButtonLocationUp->setObjectName(QStringLiteral("ButtonLocationUp"));
    ButtonLocationUp->setArrowType(Qt::UpArrow);
    ButtonLocationDown = new QToolButton;
    ButtonLocationDown->setObjectName(QStringLiteral("ButtonLocationDown"));
    ButtonLocationDown->setArrowType(Qt::DownArrow);
    arrows->addStretch();
    arrows->addWidget(ButtonLocationUp);
    arrows->addWidget(ButtonLocationDown);
    arrows->addStretch();
    row->addLayout(arrows);
    page->addLayout(row, 1);

    auto *buttons = new QHBoxLayout;
    ButtonLocationAdd = new QPushButton(QStringLiteral("Add..."));
    ButtonLocationAdd->setObjectName(QStringLiteral("ButtonLocationAdd"));
    ButtonLocationRemove = new QPushButton(QStringLiteral("Remove"));
    ButtonLocationRemove->setObjectName(QStringLiteral("ButtonLocationRemove"));
    ButtonLocationHighlighter = new QPushButton(QStringLiteral("Move Highlighter and Schedule Here"));
    ButtonLocationHighlighter->setObjectName(QStringLiteral("ButtonLocationHighlighter"));
    buttons->addWidget(ButtonLocationAdd);
    buttons->addWidget(ButtonLocationRemove);
    buttons->addStretch();
    buttons->addWidget(ButtonLocationHighlighter);
    page->addLayout(buttons);
    CheckBoxNoForceUserFolder = PrefsCheck(page, "CheckBoxNoForceUserFolder",
                                           QStringLiteral("Do not create default user module location on startup."));
    RzURLLabelModuleErrorLog = new QLabel(QStringLiteral("View module load error log..."));
    RzURLLabelModuleErrorLog->setObjectName(QStringLiteral("RzURLLabelModuleErrorLog"));
    QFont linkFont = RzURLLabelModuleErrorLog->font();
    linkFont.setUnderline(true);
    RzURLLabelModuleErrorLog->setFont(linkFont);
    RzURLLabelModuleErrorLog->setForegroundRole(QPalette::Highlight);
    RzURLLabelModuleErrorLog->setCursor(Qt::PointingHandCursor);
    RzURLLabelModuleErrorLog->installEventFilter(this);
    RzURLLabelModuleErrorLog->hide();
    page->addWidget(RzURLLabelModuleErrorLog, 0, Qt::AlignLeft);

    // Makes an action owned by the dialog and connected to a member that takes no arguments. The
    // two move actions are built by hand below because LocationMove needs a direction.
    auto action = [this](const QString &text, const char *name, void (TDlgPrefs::*slot)()) {
        auto *made = new QAction(text, this);
        made->setObjectName(QString::fromLatin1(name));
        connect(made, &QAction::triggered, this, slot);
        return made;
    };
    ActionLocationShow =
        action(QStringLiteral("Show in File Manager"), "ActionLocationShow", &TDlgPrefs::LocationShowInFileManager);
    ActionLocationAdd = action(QStringLiteral("Add..."), "ActionLocationAdd", &TDlgPrefs::LocationAdd);
    ActionLocationRemove = action(QStringLiteral("Remove"), "ActionLocationRemove", &TDlgPrefs::LocationRemove);
    ActionLocationHighlighter = action(QStringLiteral("Move Highlighter and Schedule Here"),
                                       "ActionLocationHighlighter", &TDlgPrefs::LocationHighlighter);
    ActionLocationUp = new QAction(QStringLiteral("Move Up"), this);
    ActionLocationUp->setObjectName(QStringLiteral("ActionLocationUp"));
    connect(ActionLocationUp, &QAction::triggered, this, [this] { LocationMove(-1); });
    ActionLocationDown = new QAction(QStringLiteral("Move Down"), this);
    ActionLocationDown->setObjectName(QStringLiteral("ActionLocationDown"));
    connect(ActionLocationDown, &QAction::triggered, this, [this] { LocationMove(1); });
    // As default action it gives the tool button its enabled state, so UpdateLocationActions needs
    // to switch only the action. The push buttons below are merely connected by their click and
    // are switched separately.
    ButtonLocationUp->setDefaultAction(ActionLocationUp);
    ButtonLocationUp->setArrowType(Qt::UpArrow);
    ButtonLocationDown->setDefaultAction(ActionLocationDown);
    ButtonLocationDown->setArrowType(Qt::DownArrow);
    // The buttons trigger the actions instead of calling the slots, so a click and the context
    // menu take the same path.
    connect(ButtonLocationAdd, &QPushButton::clicked, ActionLocationAdd, &QAction::trigger);
    connect(ButtonLocationRemove, &QPushButton::clicked, ActionLocationRemove, &QAction::trigger);
    connect(ButtonLocationHighlighter, &QPushButton::clicked, ActionLocationHighlighter, &QAction::trigger);

    PopupMenuLocations = new QMenu(this);
    PopupMenuLocations->setObjectName(QStringLiteral("PopupMenuLocations"));
    PopupMenuLocations->addAction(ActionLocationShow);
    PopupMenuLocations->addSeparator();
    PopupMenuLocations->addAction(ActionLocationAdd);
    PopupMenuLocations->addAction(ActionLocationRemove);
    PopupMenuLocations->addSeparator();
    PopupMenuLocations->addAction(ActionLocationHighlighter);
    PopupMenuLocations->addSeparator();
    PopupMenuLocations->addAction(ActionLocationUp);
    PopupMenuLocations->addAction(ActionLocationDown);
    connect(RzRankListBoxModulePaths, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // A right click first selects the row under the mouse, so the menu acts on what was
        // clicked. Over empty space the current row stays. The position is in viewport
        // coordinates, which is why the viewport maps it to the screen.
        if (QListWidgetItem *item = RzRankListBoxModulePaths->itemAt(at))
            RzRankListBoxModulePaths->setCurrentItem(item);
        PopupMenuLocations->popup(RzRankListBoxModulePaths->viewport()->mapToGlobal(at));
    });
    connect(RzRankListBoxModulePaths, &QListWidget::currentRowChanged, this, &TDlgPrefs::UpdateLocationActions);
    // Covers reordering by drag and drop. LocationMove takes the item out and inserts it again,
    // which the model does not report as a move, so that method sets the flag itself.
    connect(RzRankListBoxModulePaths->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        ModulePathsModified = true;
        UpdateLocationActions();
    });
    UpdateLocationActions();
}

// Rebuilds the list and the vector from the stored locations. Both are emptied together, since the
// items of the old list hold indexes into the old vector.
void TDlgPrefs::LoadModulePathList()
{
    RzRankListBoxModulePaths->clear();
    ModulePathInfoList.clear();
    int index = 0;
    for (const QString &folder : *ModuleLocations) {
        TModulePathInfo info = PathInfoOf(folder);
        // The running index counts the stored locations, so it can be compared with the stored
        // index of the data folder; at this moment it also equals the visible row.
        info.Highlighter = index == ModuleLocations->HighlighterFileLocationIndex();
        ModulePathInfoList.push_back(info);
        auto *item = new QListWidgetItem(DrawableName(folder), RzRankListBoxModulePaths);
        item->setData(LocationRowRole, index);
        ++index;
    }
    // This option is written back by ApplyChanges itself, not with the folder list, so changing it
    // does not have to set ModulePathsModified.
    CheckBoxNoForceUserFolder->setChecked(NoForceUserFolder);
    UpdateLocationActions();
}

// Leads from the current row to its entry, or to null when no row is current or its index is out
// of range. The pointer goes into the vector, so it must not be used after an entry has been
// added.
TModulePathInfo *TDlgPrefs::SelectedPathInfo()
{
    QListWidgetItem *item = RzRankListBoxModulePaths->currentItem();
    if (!item)
        return nullptr;
    const int row = item->data(LocationRowRole).toInt();
    return row >= 0 && size_t(row) < ModulePathInfoList.size() ? &ModulePathInfoList[size_t(row)] : nullptr;
}

// Brings the actions, buttons and tooltip in line with the selected row. It has to be called after
// each change to the selection, the order or the data-folder flag; without a selection every
// action here is disabled.
void TDlgPrefs::UpdateLocationActions()
{
    const int row = RzRankListBoxModulePaths->currentRow();
    const TModulePathInfo *info = SelectedPathInfo();
    // The ends of the list are judged by the visible row, not by the stored index: with three
    // rows, row 0 can only go down and row 2 only up.
    ActionLocationUp->setEnabled(info && row > 0);
    ActionLocationDown->setEnabled(info && row < RzRankListBoxModulePaths->count() - 1);
    ActionLocationRemove->setEnabled(info);
    ActionLocationShow->setEnabled(info && info->PathIsValid);
    // The data files can go to a folder that exists, is writable and does not hold them already.
    // LocationHighlighter tests the same conditions again before it acts.
    const bool canHold = info && info->PathIsValid && info->Writable && !info->Highlighter;
    ActionLocationHighlighter->setEnabled(canHold);
    QString hint = QStringLiteral("You may relocate your Bible highlighter and Reading Schedule data file by selecting "
                                  "a new module location above and clicking this.");
    if (info && info->Highlighter)
        hint += ParagraphBreak +
                QStringLiteral("The selected location is already the highlighter and schedule data file location.");
    else if (!canHold)
        hint +=
            ParagraphBreak + QStringLiteral("The highlighter and schedule data file cannot be moved to this location.");
    ButtonLocationHighlighter->setToolTip(hint);
    // These two are ordinary push buttons without a default action, so their state has to follow
    // the actions by hand.
    ButtonLocationRemove->setEnabled(ActionLocationRemove->isEnabled());
    ButtonLocationHighlighter->setEnabled(canHold);
}

void TDlgPrefs::UpdateLocationRowHeights()
{
    // Rows are sized by the delegate from the list's font; a new font or scale lays them out again.
    RzRankListBoxModulePaths->doItemsLayout();
}

// Shows each question and message of this page under the dialog's title and returns the button
// pressed. Callers compare with the answer they need, so closing the box in another way counts as
// a refusal.
QMessageBox::StandardButton TDlgPrefs::AskLocation(QMessageBox::Icon icon, const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton)
{
    TovMessageBoxRequest request;
    request.Icon = icon;
    request.Caption = windowTitle();
    request.Text = text;
    // Folder and module names are inserted into these texts. As plain text, characters such as <
    // or & in them appear as they are and are not read as markup.
    request.TextFormat = Qt::PlainText;
    request.Buttons = buttons;
    request.DefaultButton = defaultButton;
    const QMessageBox::StandardButton answer = ovMessageBox(this, request);
    // The help page opens after the box has closed, and the caller still receives Help as its
    // answer.
    if (answer == QMessageBox::Help)
        ShowApplicationHelp(LocationsHelpContext);
    return answer;
}

// Moves the current row by delta, -1 for up and 1 for down. Only the items change places; the
// vector keeps its order, so the stored indexes stay valid.
void TDlgPrefs::LocationMove(int delta)
{
    const int row = RzRankListBoxModulePaths->currentRow();
    const int target = row + delta;
    // Nothing happens without a current row or at either end of the list.
    if (row < 0 || target < 0 || target >= RzRankListBoxModulePaths->count())
        return;
    // The target needs no correction after the removal. With A, B, C and B moved down, taking row
    // 1 leaves A, C, and inserting at 2 gives A, C, B. The item belongs to nobody between the two
    // calls.
    QListWidgetItem *item = RzRankListBoxModulePaths->takeItem(row);
    RzRankListBoxModulePaths->insertItem(target, item);
    // Taking the item out passes the selection to a neighbour, so it is set back to let repeated
    // clicks move the same folder.
    RzRankListBoxModulePaths->setCurrentItem(item);
    ModulePathsModified = true;
    UpdateLocationActions();
}

// Asks for a folder, rules out duplicates and the application's own module folder, warns about
// slow or removable drives, and then appends the entry. The settings are not touched until Apply.
void TDlgPrefs::LocationAdd()
{
    QString start;
    // The dialog opens at the selected folder if it still exists now; the stored validity may be
    // out of date.
    if (const TModulePathInfo *info = SelectedPathInfo(); info && QFileInfo(info->Path).isDir())
        start = info->Path;
    QString chosen;
    // Repeats until an existing folder is chosen. An empty result means that the dialog was
    // cancelled and ends the whole action.
    for (;;) {
        QFileDialog dialog(this, QStringLiteral("Add Module File Location"), start);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        chosen = ovExecFileDialog(dialog);
        if (chosen.isEmpty())
            return;
        if (QFileInfo(chosen).isDir())
            break;
        AskLocation(QMessageBox::Warning,
                    QStringLiteral("Please select a folder location. If you are trying to use a library location, you "
                                   "must select a folder within the library."),
                    QMessageBox::Ok, QMessageBox::Ok);
    }
    const QString folder = WithTrailingSlash(chosen);
    for (int row = 0; row < RzRankListBoxModulePaths->count(); ++row) {
        QListWidgetItem *item = RzRankListBoxModulePaths->item(row);
        // The folder is already listed, perhaps written differently or reached through a link. Its
        // row is selected instead, and the list does not count as modified.
        if (SameFolder(ModulePathInfoList[size_t(item->data(LocationRowRole).toInt())].Path, folder)) {
            RzRankListBoxModulePaths->setCurrentItem(item);
            return;
        }
    }
    if (SameFolder(folder, TLXModuleLocations::AppModulePath())) {
        AskLocation(QMessageBox::Warning,
                    QStringLiteral("You cannot add the application installed modules folder because it is always the "
                                   "first folder Lectrix scans for modules."),
                    QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    const TModulePathInfo info = PathInfoOf(folder);
    QString warning;
    if (info.DriveType == TLXDriveType::Removable)
        warning =
            QStringLiteral("You have selected a removable drive. Lectrix can use this location, but you should be "
                           "careful not to remove the device while Lectrix is running.");
    else if (info.DriveType == TLXDriveType::Remote)
        warning = QStringLiteral("You have selected a location on a network. Lectrix can use this location to read and "
                                 "edit modules, but performance depends on the quality and speed of the network.");
    else if (info.DriveType == TLXDriveType::Optical)
        warning = QStringLiteral("You have selected an optical media drive. Loading modules from this location may "
                                 "adversely affect performance in Lectrix and is not recommended.");
    // Fixed drives give no warning and are added without a question. For the others, anything but
    // Yes leaves the list unchanged.
    if (!warning.isEmpty() &&
        AskLocation(QMessageBox::Question,
                    warning + ParagraphBreak + QStringLiteral("Are you sure you want to add this location?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    // The entry goes in before the item so that the item's index is valid. That index comes from
    // the vector, not from the list: after one of three folders was removed, a new one gets index
    // 3 although it appears in row 2.
    ModulePathInfoList.push_back(info);
    auto *item = new QListWidgetItem(DrawableName(folder), RzRankListBoxModulePaths);
    item->setData(LocationRowRole, int(ModulePathInfoList.size() - 1));
    RzRankListBoxModulePaths->setCurrentItem(item);
    ModulePathsModified = true;
    UpdateLocationActions();
}

// Takes a folder out of the list; the folder and its modules stay on the disk. The default user
// folder is refused, and a folder that contains modules needs a confirmation.
void TDlgPrefs::LocationRemove()
{
    QListWidgetItem *item = RzRankListBoxModulePaths->currentItem();
    TModulePathInfo *info = SelectedPathInfo();
    if (!item || !info)
        return;
    const QString defaultFolder = TLXModuleLocations::DefaultUserModulePath();
    if (SameFolder(info->Path, defaultFolder)) {
        AskLocation(QMessageBox::Critical,
                    QStringLiteral("This is the default user module location and cannot be removed from the location "
                                   "list.") +
                        ParagraphBreak +
                        QStringLiteral("If you wish to remove this folder from your hard drive, check \"Do not create "
                                       "default user module location on startup,\" close Lectrix, and delete the "
                                       "folder from within your file manager. Be sure to keep a backup of any user "
                                       "modules in this folder or the Bible highlighting data file. Please note that "
                                       "this folder will be re-created if you create a new user module or save "
                                       "highlighting data and no alternative writable location exists.") +
                        ParagraphBreak + QStringLiteral("Please click Help for more information."),
                    QMessageBox::Ok | QMessageBox::Help, QMessageBox::Ok);
        return;
    }
    // An empty result means that no modules were found, and the folder is then removed without a
    // question.
    if (const QString modules = ModulesInFolder(info->Path);
        !modules.isEmpty() &&
        AskLocation(QMessageBox::Question,
                    QStringLiteral("This location contains the resource modules listed below. If you remove this "
                                   "location, these modules will not be loaded the next time Lectrix starts. Are you "
                                   "sure you want to remove this location?") +
                        ParagraphBreak + modules,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    // The data files need another home when their folder leaves the list, so the mark passes to
    // the default user folder. The loop also clears the mark on the entry being removed, as that
    // one cannot be the default folder at this point.
    if (info->Highlighter)
        for (TModulePathInfo &each : ModulePathInfoList)
            each.Highlighter = SameFolder(each.Path, defaultFolder);
    // Deleting the item takes its row out of the list. The entry stays behind in the vector on
    // purpose: erasing it would shift the later entries and make the indexes of their items wrong.
    delete item;
    ModulePathsModified = true;
    // The note of another row may have changed with the mark. The model was not told, so the view
    // has to be repainted explicitly.
    RzRankListBoxModulePaths->viewport()->update();
    UpdateLocationActions();
}

// Marks the selected folder as the new place of the data files. No file is moved before
// ApplyLocationChanges runs.
void TDlgPrefs::LocationHighlighter()
{
    TModulePathInfo *info = SelectedPathInfo();
    if (!info || !info->PathIsValid || !info->Writable || info->Highlighter)
        return;
    // A drive that may be absent at the next start needs a confirmation, with No as the default
    // answer, whereas adding such a folder to the list defaults to Yes.
    if ((info->DriveType == TLXDriveType::Removable || info->DriveType == TLXDriveType::Remote) &&
        AskLocation(QMessageBox::Warning,
                    QStringLiteral("You are about to move your Bible highlighting and Reading Schedule data file "
                                   "location to a removable drive or network path.") +
                        ParagraphBreak +
                        QStringLiteral("If this device is unavailable when Lectrix starts, you will not be able to use "
                                       "Bible highlighting and Reading Schedule features. Also, using multiple "
                                       "removable devices with the same path name would create multiple data files "
                                       "that cannot be merged.") +
                        ParagraphBreak +
                        QStringLiteral("Are you sure you want to use this location? (NOT RECOMMENDED.)"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Comparing addresses sets the mark on exactly one entry and clears all others, including
    // those of removed rows that are still in the vector.
    for (TModulePathInfo &each : ModulePathInfoList)
        each.Highlighter = &each == info;
    RzRankListBoxModulePaths->viewport()->update();
    ModulePathsModified = true;
    UpdateLocationActions();
}

void TDlgPrefs::LocationShowInFileManager()
{
    const TModulePathInfo *info = SelectedPathInfo();
    // The folder is looked up again, since it may have gone after its state was recorded.
    if (info && info->PathIsValid && !info->Path.isEmpty() && QFileInfo(info->Path).isDir())
        ShowInFileManager(info->Path);
}

// Moves the data files if their folder changed, then stores the list. On a cancel or an error it
// returns false before the stored locations are touched, and ModulePathsModified stays set, so the
// next Apply tries again.
bool TDlgPrefs::ApplyLocationChanges()
{
    if (!ModulePathsModified)
        return true;
    TLXModuleLocations locations;
    locations.Clear();
    QString dataFolder;
    // Goes through the visible rows, which gives the order chosen by the user and passes over
    // entries whose rows were removed.
    for (int row = 0; row < RzRankListBoxModulePaths->count(); ++row) {
        const TModulePathInfo &info =
            ModulePathInfoList[size_t(RzRankListBoxModulePaths->item(row)->data(LocationRowRole).toInt())];
        locations.Add(info.Path);
        if (info.Highlighter)
            dataFolder = info.Path;
    }
    // The data folder is found again by its path, because its position in the new list is what has
    // to be stored, not its index in ModulePathInfoList.
    for (int index = 0; index < locations.Count(); ++index)
        if (locations[index] == WithTrailingSlash(dataFolder))
            locations.SetHighlighterFileLocationIndex(index);
    // Order counts as a difference: A, B against B, A is not the same list. Moving only the data
    // files leaves it true, so no restart is announced for that.
    bool sameList = locations.Count() == ModuleLocations->Count();
    for (int index = 0; sameList && index < locations.Count(); ++index)
        sameList = SameFolder(locations[index], (*ModuleLocations)[index]);

    // Stays empty when no move is needed, and the messages about moved files below are then left
    // out.
    TLXDataFileMoveResult moved;
    const QString newDataFolder = locations.HighlighterFilePath();
    // The folders are compared as the file system resolves them, so another spelling of the
    // present data folder does not start a move.
    if (!newDataFolder.isEmpty() && !SameFolder(newDataFolder, ModuleLocations->HighlighterFilePath())) {
        const TLXHeldDataFiles files = ProgramDataFiles();
        // Remains None when the new folder holds no such files; only then is there no question to
        // answer.
        TLXDataFileConflict conflict = TLXDataFileConflict::None;
        // Asked before the highlighter is locked: page builders keep reading highlights while the user thinks.
        if (DataFilesConflict(files, newDataFolder)) {
            const QMessageBox::StandardButton answer = AskLocation(
                QMessageBox::Question,
                QStringLiteral("The new location for Bible highlighting and Reading Schedule data appears to already "
                               "contain one or more of those data files.") +
                    ParagraphBreak +
                    QStringLiteral("Do you want to overwrite the existing file(s) with your active data?") +
                    ParagraphBreak +
                    QStringLiteral("Click \"Yes\" to overwrite the new location with your active Bible highlighting "
                                   "and/or Reading Schedule data. The existing data file(s) will be moved to the "
                                   "recycle bin.") +
                    ParagraphBreak +
                    QStringLiteral(
                        "Click \"No\" to switch to using the Bible highlighting and/or Reading Schedule data "
                        "in the new location. Your active Bible highlighting and Reading Schedule data file "
                        "will be moved to the recycle bin.") +
                    ParagraphBreak +
                    QStringLiteral("Click \"Cancel\" to abort module file location modifications and change nothing."),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
            // Cancel and any other way of closing the box end here, before a file has been moved
            // or a setting written.
            if (answer != QMessageBox::Yes && answer != QMessageBox::No)
                return false;
            conflict = answer == QMessageBox::Yes ? TLXDataFileConflict::Overwrite : TLXDataFileConflict::UseExisting;
        }
        try {
            // The lock is optional because there may be no highlighter to lock. It is held until
            // the move has ended, and on an exception it is released before the handler shows its
            // message.
            std::optional<TBibleHighlighterLock> lock;
            if (GlobalBibleHighlighter)
                lock.emplace(*GlobalBibleHighlighter);
            moved = MoveDataFiles(files, newDataFolder, conflict);
        } catch (const Exception &e) {
            AskLocation(QMessageBox::Critical,
                        QStringLiteral("An error occurred while trying to move your Bible highlighter or Reading "
                                       "Schedule data file. Module file location update aborted.") +
                            ParagraphBreak + e.Message(),
                        QMessageBox::Ok, QMessageBox::Ok);
            return false;
        }
    }
    *ModuleLocations = locations;
    // Written only after the move succeeded, so the stored data folder does not point to a place
    // the files never reached.
    ModuleLocations->WriteToRegIni(*MainFormIntf->GetRzRegIniFilePrefs(), ModulePathsSection);
    ModulePathsModified = false;

    // What happened is collected first and told in one box. Each part is independent: a move with
    // an unchanged list brings no word about restarting, and a changed order alone brings nothing
    // but that.
    QStringList message;
    if (moved.Moved)
        message.append(QStringLiteral("Your highlighter and schedule data has been moved to the new location."));
    for (const QString &setAside : moved.SetAside)
        message.append(QStringLiteral("Your previous data file could not be moved to the recycle bin, so it has been "
                                      "renamed to \"%1\".")
                           .arg(setAside));
    for (const QString &left : moved.LeftInPlace)
        message.append(QStringLiteral("Your previous data file \"%1\" could not be removed.").arg(left));
    // The new list is already in memory and in the settings, but loaded modules are not rescanned
    // here.
    if (!sameList)
        message.append(QStringLiteral("Changes to your module file locations will take effect the next time you "
                                      "restart Lectrix."));
    if (!message.isEmpty())
        AskLocation(QMessageBox::Information, message.join(ParagraphBreak), QMessageBox::Ok, QMessageBox::Ok);
    // Comes after the new locations are in place, so that the reading schedule's status is worked
    // out with them.
    MainFormIntf->UpdateScheduleStatus();
    return true;
}
