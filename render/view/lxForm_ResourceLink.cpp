// The reference-links window.
#include "render/view/lxForm_ResourceLink.h"

#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "settings/LXSettings.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovStyleSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

TDlgResourceLink2 *DlgResourceLink2 = nullptr;

TDlgResourceLink2::TDlgResourceLink2(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("DlgResourceLink2"));
    setWindowTitle(QStringLiteral("Reference Links"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(145, 196);
    Panel1 = new QWidget(this);
    Panel1->setAutoFillBackground(true);
    LabelTitle = new QLabel(QStringLiteral("Book title"), Panel1);
    LabelRef = new QLabel(QStringLiteral("Verse Ref"), Panel1);
    QFont bold = LabelRef->font();
    bold.setBold(true);
    LabelRef->setFont(bold);
    auto *labels = new QVBoxLayout(Panel1);
    labels->setContentsMargins(5, 5, 5, 5);
    labels->setSpacing(0);
    labels->addWidget(LabelTitle);
    labels->addWidget(LabelRef);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setFrameShape(QFrame::NoFrame);
    QFont larger = ListBox->font();
    larger.setPointSizeF(larger.pointSizeF() + 1);
    ListBox->setFont(larger);
    connect(ListBox, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { ListBoxClick(item); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(ListBox, 1);
    UpdateColors();
}

void TDlgResourceLink2::Fill(TLXDictionaryModule &book, int verse, const TLXBibleModule &bible)
{
    ListBox->setCurrentRow(-1);
    ListBox->clear();
    CurBook = &book;
    Ref = verse;
    const QStringList titles = book.EntryTitles();
    for (const auto entry : book.GetVerseLinks(verse - 1))
        ListBox->addItem(titles.value(static_cast<int>(entry)));
    int32_t bookNumber = 0, chapter = 0, verseNumber = 0;
    bible.GetReference(verse, bookNumber, chapter, verseNumber);
    setWindowTitle(QStringLiteral("%1: %2 %3:%4")
                       .arg(book.ShortTitle(), bible.GetShortBookTitle(bookNumber))
                       .arg(chapter)
                       .arg(verseNumber));
    // The full title is cut with an ellipsis where the window is too narrow for it.
    LabelTitle->setText(LabelTitle->fontMetrics().elidedText(book.Title(), Qt::ElideRight, width() - 10));
    LabelTitle->setToolTip(book.Title());
    LabelRef->setText(
        QStringLiteral("%1 %2:%3").arg(bible.GetLongBookTitleForRef(bookNumber)).arg(chapter).arg(verseNumber));
}

void TDlgResourceLink2::ListBoxClick(QListWidgetItem *item)
{
    if (!item || ListBox->currentRow() < 0 || !CurBook || !MainFormIntf)
        return;
    // A user book deleted since the list was filled is gone from the open books.
    if (std::find(BookModules.begin(), BookModules.end(), CurBook) == BookModules.end())
        return;
    const bool ctrl = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    const int index = static_cast<int>(CurBook->EntryTitles().indexOf(item->text()));
    if (index < 0) {
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Critical;
        request.Caption = windowTitle();
        request.Text = QStringLiteral("Error: Entry title not found.");
        request.Buttons = QMessageBox::Ok;
        ovMessageBox(this, request);
        return;
    }
    ILXDictViewer *target = MainFormIntf->FrameDict();
    // The clone panel may not come (no clone panels yet): the main book panel serves then.
    if (ctrl && ResourceLinkCtrlClickAction == 1 && target) {
        if (auto *clone = dynamic_cast<ILXDictViewer *>(MainFormIntf->SpawnClonePanel(target, false, true)))
            target = clone;
    }
    if (!target)
        return;
    target->SetDictAndEntry(CurBook, index, Ref, Ref);
    target->FocusViewer();
}

void TDlgResourceLink2::UpdateColors()
{
    QPalette panel = Panel1->palette();
    const QColor border = palette().color(QPalette::Mid);
    panel.setColor(QPalette::Window,
                   TovStyleSupport::GetLightOrDarkThemeColor(palette().color(QPalette::Button), border));
    Panel1->setPalette(panel);
    QPalette window = palette();
    window.setColor(QPalette::Window, border);
    setPalette(window);
}

void TDlgResourceLink2::showEvent(QShowEvent *event)
{
    TovForm_Base::showEvent(event);
    UpdateColors();
}

void TDlgResourceLink2::changeEvent(QEvent *event)
{
    TovForm_Base::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        UpdateColors();
}
