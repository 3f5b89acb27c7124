// The module name dialog.
#include "authoring/windows/lxDlg_ImportOldModule.h"

#include "authoring/LXModuleNameRules.h"
#include "engine/bible/LX5Bible.h"
#include "engine/core/LXModuleLocations.h"
#include "library/LXModules.h"
#include "platform/SysUtils.h"
#include "settings/LXSettings.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Provides the dialog that names a user module and picks its folder. On each show the folder list
// is refilled from the writable module locations; on OK the names are trimmed, compared with the
// loaded modules and, if asked, with module files on disk, and the dialog closes only when no rule
// is broken. Long paths are shortened for drawing alone, so the combo box text stays the full path
// that callers read. The caller sets the edits and the collision options before showing the
// dialog.
const QString Separator = QStringLiteral("/");
const QString Ellipsis = QStringLiteral("...");

QString Shortened(const QFontMetrics &metrics, int width, const QString &path)
{
    return ShortenFolderPath(path, [&](const QString &text) { return metrics.horizontalAdvance(text) <= width; });
}

// Folder items: the selected one on the highlight colour, the others on the window colour, each path shortened to
// the width.
class TFolderItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Zero means not yet measured, and sizeHint then keeps the style's own height. The dialog sets
    // it on every show and rescales it when the display scale changes.
    int ItemHeight = 0;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette &palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->setFont(option.font);
        // The text is measured against this inner width, not the full item, so a path that fits
        // also keeps its one pixel margin on both sides.
        const QRect inner = option.rect.adjusted(1, 1, -1, -1);
        painter->drawText(inner, Qt::AlignLeft | Qt::AlignTop,
                          Shortened(option.fontMetrics, inner.width(), index.data().toString()));
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (ItemHeight > 0)
            size.setHeight(ItemHeight);
        return size;
    }
};

// The closed box shows the chosen folder shortened the same way.
class TFolderComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // Only the style option's copy of the text is shortened. currentText() of the box keeps
        // the full path, and FileLocation depends on that.
        option.currentText = Shortened(fontMetrics(), field.width(), option.currentText);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

// Collects the names the new one may not collide with. Commentaries and books can be the module
// being renamed and are compared with except by pointer; Bibles go in without that test. A null
// except leaves nothing out.
std::vector<TNamedModule> LoadedModulesExcept(const TLXDictionaryModule *except)
{
    std::vector<TNamedModule> modules;
    for (const TLXBibleModule *bible : BibleModules)
        modules.push_back({bible->Title(), bible->ShortTitle()});
    for (const TLXCommentaryModule *commentary : CommentaryModules)
        if (commentary != except)
            modules.push_back({commentary->Title(), commentary->ShortTitle()});
    for (const TLXDictionaryModule *book : BookModules)
        if (book != except)
            modules.push_back({book->Title(), book->ShortTitle()});
    return modules;
}

// The edit keeps at most limit UTF-8 bytes (the header's field).
void LimitUtf8Bytes(QLineEdit *edit, int limit)
{
    // setMaxLength counts UTF-16 units, not bytes, so it is only a first barrier. With a limit of
    // 10, six "é" pass it as 6 units but take 12 bytes; the handler below then cuts them to five,
    // which is 10 bytes.
    edit->setMaxLength(limit);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, limit](const QString &text) {
        // setText emits textChanged again and so re-enters this handler. The second pass finds the
        // text already within the limit and equal to its clamped form, which ends the recursion.
        const QString clamped = ClampToUtf8Bytes(text, limit);
        if (clamped != text)
            edit->setText(clamped);
    });
}

} // namespace

// With "/home/user/notes/" the tries are the full path, "/.../user/notes/" and "/.../notes/"; the
// first that fits wins. If none does, ".../notes/" is returned without asking fits, so the result
// can still be too wide. A path made only of separators has no parts and comes back unchanged.
QString ShortenFolderPath(const QString &path, const std::function<bool(const QString &text)> &fits)
{
    if (fits(path))
        return path;
    const QString root = path.startsWith(Separator) ? Separator : QString();
    const QString trailing = path.endsWith(Separator) ? Separator : QString();
    const QStringList parts = path.mid(root.size()).split(Separator, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return path;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString text = root + Ellipsis + Separator + parts.mid(i).join(Separator) + trailing;
        if (fits(text))
            return text;
    }
    return Ellipsis + Separator + parts.last() + trailing;
}

TImportNameDlg::TImportNameDlg(QWidget *owner)
    : TovDlg_Base(owner), LabelOldName(new QLabel(this)), LabelNewName(new QLabel(QStringLiteral("New Title:"), this)),
      EditNewName(new QLineEdit(this)), LabelNewAbbreviation(new QLabel(QStringLiteral("New Abbreviation:"), this)),
      EditNewAbbreviation(new QLineEdit(this)), LabelLocation(new QLabel(QStringLiteral("File Location:"), this)),
      ComboBoxLocation(new TFolderComboBox(this))
{
    setObjectName(QStringLiteral("ImportNameDlg"));
    setWindowTitle(QStringLiteral("New Note Set Title"));
    LabelOldName->setObjectName(QStringLiteral("LabelOldName"));
    // The callers put titles from old files here, so markup in them must not be interpreted.
    LabelOldName->setTextFormat(Qt::PlainText);
    EditNewName->setObjectName(QStringLiteral("EditNewName"));
    EditNewAbbreviation->setObjectName(QStringLiteral("EditNewAbbreviation"));
    ComboBoxLocation->setObjectName(QStringLiteral("ComboBoxLocation"));
    LimitUtf8Bytes(EditNewName, ModuleTitleByteLimit);
    LimitUtf8Bytes(EditNewAbbreviation, ModuleAbbreviationByteLimit);
    // The view does not take ownership of a delegate, so the combo box is made its parent.
    // showEvent and ScaleChanged cast the box's delegate to this class without a test: another
    // delegate type here would break them.
    ComboBoxLocation->setItemDelegate(new TFolderItemDelegate(ComboBoxLocation));
    // Keeps a long folder path from setting the width of the box and with it that of the dialog;
    // the drawing shortens the path instead.
    ComboBoxLocation->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBoxLocation->setMinimumContentsLength(30);
    LabelNewName->setBuddy(EditNewName);
    LabelNewAbbreviation->setBuddy(EditNewAbbreviation);
    LabelLocation->setBuddy(ComboBoxLocation);

    QVBoxLayout *content = ContentLayout();
    content->setContentsMargins(12, 12, 12, 8);
    content->addWidget(LabelOldName);
    content->addSpacing(6);
    content->addWidget(LabelNewName);
    content->addWidget(EditNewName);
    content->addWidget(LabelNewAbbreviation);
    auto *abbreviationRow = new QHBoxLayout;
    abbreviationRow->addWidget(EditNewAbbreviation);
    abbreviationRow->addStretch(2);
    EditNewAbbreviation->setMinimumWidth(110);
    content->addLayout(abbreviationRow);
    content->addWidget(LabelLocation);
    content->addWidget(ComboBoxLocation);
    content->addStretch(1);

    // Removes the connections from the OK button to this dialog, so that a click is handled by
    // OKBtnClick alone and cannot accept unchecked names. It must come before the connect, or it
    // would remove that one as well.
    disconnect(OKBtn, &QPushButton::clicked, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, &TImportNameDlg::OKBtnClick);
    resize(420, 250);
}

QString TImportNameDlg::FileLocation() const
{
    return ComboBoxLocation->currentText();
}

void TImportNameDlg::SetNoLocationPick(bool value)
{
    FNoLocationPick = value;
    LabelLocation->setVisible(!value);
    ComboBoxLocation->setVisible(!value);
}

void TImportNameDlg::FillLocations()
{
    QStringList folders;
    if (ModuleLocations)
        ModuleLocations->ListWritableLocations(folders);
    // The list is rebuilt on each show, so a reopened dialog does not collect the same folders
    // twice.
    ComboBoxLocation->clear();
    ComboBoxLocation->addItems(folders);
    // The folder of the last accepted OK is selected again if it is still offered, compared as an
    // exact string. Otherwise indexOf gives -1 and the first folder is taken; with an empty list
    // the box stays without a selection.
    const int previous = int(folders.indexOf(FPreviousUsedPath));
    ComboBoxLocation->setCurrentIndex(previous >= 0 ? previous : 0);
    // This only hides the choice and does not bring it back when there are more folders. hideEvent
    // does that, so a caller that wants the choice hidden has to ask for it before each show.
    if (folders.size() < 2)
        SetNoLocationPick(true);
}

void TImportNameDlg::showEvent(QShowEvent *event)
{
    FillLocations();
    auto *delegate = static_cast<TFolderItemDelegate *>(ComboBoxLocation->itemDelegate());
    // The two extra pixels make up for the one pixel margin that paint leaves above and below the
    // text.
    delegate->ItemHeight = ComboBoxLocation->fontMetrics().boundingRect(QStringLiteral("|")).height() + 2;
    TovDlg_Base::showEvent(event);
    EditNewName->setFocus(Qt::OtherFocusReason);
}

void TImportNameDlg::hideEvent(QHideEvent *event)
{
    SetNoLocationPick(false);
    TovDlg_Base::hideEvent(event);
}

void TImportNameDlg::ScaleChanged(int m, int d)
{
    TovDlg_Base::ScaleChanged(m, d);
    auto *delegate = static_cast<TFolderItemDelegate *>(ComboBoxLocation->itemDelegate());
    // Multiplying before dividing keeps the fraction until the end: a height of 21 scaled by 3/2
    // becomes 63/2 and so 31. A height still at 0 stays 0 until the first show measures it.
    if (d > 0)
        delegate->ItemHeight = delegate->ItemHeight * m / d;
}

QString TImportNameDlg::NameErrors() const
{
    TModuleNameInput input;
    input.Title = EditNewName->text();
    input.Abbreviation = EditNewAbbreviation->text();
    input.LoadedModules = LoadedModulesExcept(NameChangingModule);
    // With folders to test, the program's own module folder comes first. Without them
    // FileTestFolders stays empty and the names are compared with the loaded modules only.
    if (TestFileExistPaths != nullptr) {
        input.FileTestFolders.append(TLXModuleLocations::AppModulePath());
        for (const QString &folder : *TestFileExistPaths)
            input.FileTestFolders.append(folder);
    }
    // When renaming, the module's own file is passed along so that the file test can tell it from
    // a foreign one.
    if (NameChangingModule != nullptr)
        input.OwnFileName = NameChangingModule->FileName();
    return ModuleNameErrors(input);
}

void TImportNameDlg::OKBtnClick()
{
    // The trimmed text is written back into the edits, so the names checked here are the same ones
    // a caller reads after the dialog closes.
    EditNewName->setText(Trim(EditNewName->text()));
    EditNewAbbreviation->setText(Trim(EditNewAbbreviation->text()));
    const QString errors = NameErrors();
    if (errors.isEmpty()) {
        FPreviousUsedPath = FileLocation();
        SetModalResult(mrOk);
        return;
    }
    // mrNone keeps the dialog open with the user's input, so the names can be corrected and OK
    // pressed again.
    SetModalResult(mrNone);
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Critical;
    request.Caption = ApplicationTitle();
    request.Text = errors;
    request.Buttons = QMessageBox::Ok;
    request.DefaultButton = QMessageBox::Ok;
    request.TextFormat = Qt::PlainText;
    ovMessageBox(this, request);
}
