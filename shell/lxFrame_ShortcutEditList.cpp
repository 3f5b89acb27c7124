// The module shortcut list and its rows.
#include "shell/lxFrame_ShortcutEditList.h"

#include "panels/lxPanelHooks.h"
#include "settings/CustomShortcuts.h"
#include "shell/lxDlg_EditCustomShortcut.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovScrollBox.h"
#include "uikit/ovShortCutKeys.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int IconNew = 101;
constexpr int IconDelete = 5;
constexpr int IconEdit = 114;
constexpr int IconWarning = 116;
constexpr int IconSize = 16;

QPixmap IconPixmap(int index)
{
    return GlobalIconSet && index >= 0 ? GlobalIcon(GlobalIconSet, index).pixmap(IconSize, IconSize) : QPixmap();
}

QToolButton *RowButton(QWidget *parent, const char *name, int icon, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setToolTip(hint);
    if (GlobalIconSet)
        button->setIcon(GlobalIcon(GlobalIconSet, icon));
    return button;
}

} // namespace

// --- one row

TFrameShortcutItem::TFrameShortcutItem(QWidget *owner) : TovDPIAwareFrame_Base(owner)
{
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    PaintBoxShortcutIcon = new QLabel(this);
    PaintBoxShortcutIcon->setObjectName(QStringLiteral("PaintBoxShortcutIcon"));
    PaintBoxShortcutIcon->setFixedSize(IconSize + 4, IconSize + 4);
    PaintBoxShortcutIcon->setAlignment(Qt::AlignCenter);
    QFont larger = font();
    larger.setPointSizeF(larger.pointSizeF() * 10 / 9);
    RzLabelCaption = new QLabel(this);
    RzLabelCaption->setObjectName(QStringLiteral("RzLabelCaption"));
    RzLabelCaption->setTextFormat(Qt::PlainText);
    RzLabelCaption->setFont(larger);
    RzLabelCaption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    PaintBoxWarn = new QLabel(this);
    PaintBoxWarn->setObjectName(QStringLiteral("PaintBoxWarn"));
    PaintBoxWarn->setPixmap(IconPixmap(IconWarning));
    PaintBoxWarn->setAlignment(Qt::AlignCenter);
    RzLabelShortcutText = new QLabel(this);
    RzLabelShortcutText->setObjectName(QStringLiteral("RzLabelShortcutText"));
    QFont bold = larger;
    bold.setBold(true);
    RzLabelShortcutText->setFont(bold);
    RzToolButtonDelete = RowButton(this, "RzToolButtonDelete", IconDelete, QStringLiteral("Delete this shortcut"));
    RzToolButtonEdit = RowButton(this, "RzToolButtonEdit", IconEdit, QStringLiteral("Change shortcut key"));
    layout->addWidget(PaintBoxShortcutIcon);
    layout->addWidget(RzLabelCaption, 1);
    layout->addWidget(PaintBoxWarn);
    layout->addWidget(RzLabelShortcutText);
    layout->addWidget(RzToolButtonDelete);
    layout->addWidget(RzToolButtonEdit);
    PaintBoxWarn->hide();
    connect(RzToolButtonDelete, &QToolButton::clicked, this, [this]() {
        if (OnDelete)
            OnDelete(this);
    });
    connect(RzToolButtonEdit, &QToolButton::clicked, this, [this]() {
        if (OnEdit)
            OnEdit(this);
    });
}

void TFrameShortcutItem::SetCustomShortcutManager(TlxCustomShortcutManager *value)
{
    FCustomShortcutManager = value;
    UpdateDisplay();
}

void TFrameShortcutItem::SetCustomShortcutIndex(int value)
{
    FCustomShortcutIndex = value;
    UpdateDisplay();
}

void TFrameShortcutItem::SetWarnText(const QString &value)
{
    if (value == FWarnText)
        return;
    FWarnText = value;
    UpdateDisplay();
}

void TFrameShortcutItem::UpdateDisplay()
{
    if (!FCustomShortcutManager || FCustomShortcutIndex < 0 || FCustomShortcutIndex >= FCustomShortcutManager->Count())
        return;
    TlxCustomShortcut shortcut = FCustomShortcutManager->GetItem(FCustomShortcutIndex);
    RzToolButtonEdit->setEnabled(bool(OnEdit));
    const bool resolved = !shortcut.Module().IsNull();
    RzLabelCaption->setEnabled(resolved);
    RzLabelShortcutText->setEnabled(resolved);
    // The warning is the program's own HTML (bold marks, line breaks).
    QString hint;
    if (!FWarnText.isEmpty())
        hint = QStringLiteral("<qt>") + QString(FWarnText).replace(QStringLiteral("\r\n"), QStringLiteral("<br>")) +
               QStringLiteral("</qt>");
    PaintBoxWarn->setToolTip(hint);
    RzLabelShortcutText->setToolTip(hint);
    PaintBoxWarn->setVisible(!FWarnText.isEmpty());
    RzLabelShortcutText->setText(shortcut.ShortcutCaption());
    FCaption = shortcut.Caption();
    RzLabelCaption->setText(
        RzLabelCaption->fontMetrics().elidedText(FCaption, Qt::ElideRight, std::max(0, RzLabelCaption->width())));
    RzLabelCaption->setToolTip(FCaption);
    PaintBoxShortcutIcon->setPixmap(IconPixmap(shortcut.GlobalIconIndex()));
}

void TFrameShortcutItem::resizeEvent(QResizeEvent *event)
{
    TovDPIAwareFrame_Base::resizeEvent(event);
    RzLabelCaption->setText(
        RzLabelCaption->fontMetrics().elidedText(FCaption, Qt::ElideRight, std::max(0, RzLabelCaption->width())));
}

void TFrameShortcutItem::enterEvent(QEnterEvent *event)
{
    TovDPIAwareFrame_Base::enterEvent(event);
    QPalette hover = palette();
    hover.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    setPalette(hover);
}

void TFrameShortcutItem::leaveEvent(QEvent *event)
{
    TovDPIAwareFrame_Base::leaveEvent(event);
    setPalette(parentWidget() ? parentWidget()->palette() : QApplication::palette());
}

// --- the list

TFrameShortcutEditList::TFrameShortcutEditList(QWidget *owner) : TovDPIAwareFrame_Base(owner)
{
    setObjectName(QStringLiteral("FrameShortcutEditList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ButtonNew = new QPushButton(QStringLiteral("New Shortcut"), this);
    ButtonNew->setObjectName(QStringLiteral("ButtonNew"));
    if (GlobalIconSet)
        ButtonNew->setIcon(GlobalIcon(GlobalIconSet, IconNew));
    // A new shortcut needs the module chooser.
    ButtonNew->setVisible(bool(PanelHooks().SelectModuleFromTreeAt));
    ovScrollBoxItems = new TovScrollBox(this);
    ovScrollBoxItems->setObjectName(QStringLiteral("ovScrollBoxItems"));
    ovScrollBoxItems->setWidgetResizable(true);
    FItems = new QWidget(ovScrollBoxItems);
    FItemsLayout = new QVBoxLayout(FItems);
    FItemsLayout->setContentsMargins(2, 2, 2, 2);
    FItemsLayout->setSpacing(2);
    FSpacerLabel = new QLabel(FItems);
    FSpacerLabel->setObjectName(QStringLiteral("SpacerLabel"));
    FItemsLayout->addWidget(FSpacerLabel);
    FItemsLayout->addStretch(1);
    ovScrollBoxItems->setWidget(FItems);
    auto *buttonRow = new QHBoxLayout();
    buttonRow->addWidget(ButtonNew);
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);
    layout->addWidget(ovScrollBoxItems, 1);
    connect(ButtonNew, &QPushButton::clicked, this, &TFrameShortcutEditList::NewClick);
}

TFrameShortcutEditList::~TFrameShortcutEditList()
{
    ClearItems();
}

void TFrameShortcutEditList::Init(TlxCustomShortcutManager *customShortcutManager,
                                  const TovShortcutList *applicationShortcutList)
{
    ClearItems();
    FCustomShortcutManager = customShortcutManager;
    FApplicationShortcutList = applicationShortcutList;
    FillItems();
}

void TFrameShortcutEditList::UnInit()
{
    ClearItems();
    FCustomShortcutManager = nullptr;
    FApplicationShortcutList = nullptr;
}

QList<TFrameShortcutItem *> TFrameShortcutEditList::Rows() const
{
    return FItems->findChildren<TFrameShortcutItem *>(Qt::FindDirectChildrenOnly);
}

QString TFrameShortcutEditList::SpacerText() const
{
    return FSpacerLabel->text();
}

void TFrameShortcutEditList::ClearItems()
{
    const auto rows = Rows();
    for (TFrameShortcutItem *row : rows)
        delete row;
}

void TFrameShortcutEditList::FillItems()
{
    ClearItems();
    if (!FCustomShortcutManager)
        return;
    const int count = FCustomShortcutManager->Count();
    FSpacerLabel->setText(count > 0 ? QString()
                                    : QStringLiteral("You do not have any module shortcuts.\r\nClick New Shortcut to "
                                                     "create one."));
    for (int i = 0; i < count; ++i) {
        auto *row = new TFrameShortcutItem(FItems);
        row->setObjectName(QStringLiteral("ShortcutItem%1").arg(i));
        FItemsLayout->insertWidget(i, row);
        row->SetCustomShortcutManager(FCustomShortcutManager);
        row->SetCustomShortcutIndex(i);
        row->OnDelete = [this](TFrameShortcutItem *item) { DeleteClick(item); };
        row->OnEdit = [this](TFrameShortcutItem *item) { EditClick(item); };
        TlxCustomShortcut shortcut = FCustomShortcutManager->GetItem(i);
        QString collisions;
        if (shortcut.Module().IsNull()) {
            row->OnEdit = nullptr;
            row->SetWarnText(QStringLiteral("<b>This shortcut module cannot be found.</b>\r\n\r\nIt may have been "
                                            "deleted externally or in a location no longer accessible to Lectrix.  "
                                            "If you no longer have this module, you should delete this shortcut."));
        } else if (FApplicationShortcutList && TlxCustomShortcutManager::ShortcutInAppShortcuts(
                                                   shortcut.Shortcut, *FApplicationShortcutList, collisions)) {
            row->SetWarnText(QStringLiteral("<b>This shortcut conflicts with pre-set shortcuts in Lectrix.</b> It may "
                                            "work in some places, but may fail to work or override other "
                                            "functionality.\r\n\r\n<b>You should change this shortcut.</b>\r\n\r\n") +
                             collisions);
        }
        row->UpdateDisplay();
        row->show();
    }
    // The spacer sits below the last row (at the top when there is none).
    FItemsLayout->removeWidget(FSpacerLabel);
    FItemsLayout->insertWidget(count, FSpacerLabel);
}

void TFrameShortcutEditList::DeleteClick(TFrameShortcutItem *row)
{
    if (!FCustomShortcutManager)
        return;
    const int index = row->CustomShortcutIndex();
    TlxCustomShortcut shortcut = FCustomShortcutManager->GetItem(index);
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Question;
    request.Caption = ApplicationTitle();
    request.Text =
        QStringLiteral("Delete shortcut \"%1\" for \"%2?\"").arg(shortcut.ShortcutCaption(), shortcut.Caption());
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    request.DefaultButton = QMessageBox::No;
    if (ovMessageBox(this, request) != QMessageBox::Yes)
        return;
    // After the click: the row whose button was pressed goes only once its handling has ended.
    QMetaObject::invokeMethod(
        this,
        [this, index]() {
            if (!FCustomShortcutManager || index >= FCustomShortcutManager->Count())
                return;
            ClearItems();
            FCustomShortcutManager->Delete(index);
            FillItems();
        },
        Qt::QueuedConnection);
}

void TFrameShortcutEditList::EditClick(TFrameShortcutItem *row)
{
    const int index = row->CustomShortcutIndex();
    QMetaObject::invokeMethod(
        this,
        [this, index, row = QPointer<TFrameShortcutItem>(row)]() {
            if (!FCustomShortcutManager || index >= FCustomShortcutManager->Count())
                return;
            if (EditCustomShortcut(*FCustomShortcutManager, FApplicationShortcutList, index) && row)
                row->UpdateDisplay();
        },
        Qt::QueuedConnection);
}

void TFrameShortcutEditList::NewClick()
{
    if (FCustomShortcutManager && NewCustomShortcut(*FCustomShortcutManager, FApplicationShortcutList, nullptr))
        FillItems();
}
