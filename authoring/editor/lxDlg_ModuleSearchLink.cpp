// The "Insert Module Search Link" dialog: module, expression, anchor and (for Bibles) passage make the link.
#include "authoring/editor/lxDlg_ModuleSearchLink.h"

#include "authoring/LXEditorLinks.h"
#include "authoring/editor/LXEditorDialog.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "panels/lxCtrl_PassageSelector.h"
#include "platform/SysUtils.h"
#include "uikit/ovBottomFormButtonsPanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QGroupBox *Group(QWidget *parent, const QString &title, const char *name)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(QLatin1String(name));
    new QVBoxLayout(group);
    return group;
}

QLineEdit *Edit(QGroupBox *group, const char *name)
{
    auto *edit = new QLineEdit(group);
    edit->setObjectName(QLatin1String(name));
    group->layout()->addWidget(edit);
    return edit;
}

void TwoLines(QGroupBox *group, const QString &first, const QString &second)
{
    auto *label = new QLabel(first + u'\n' + second, group);
    label->setTextFormat(Qt::PlainText);
    group->layout()->addWidget(label);
}

bool IsBook(TLXModuleRef module)
{
    return module.Library() && !module.Commentary();
}

} // namespace

TFormModuleSearchLink::TFormModuleSearchLink(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormModuleSearchLink"));
    setWindowTitle(QStringLiteral("Insert Module Search Link"));
    SetHelpContext(1704);

    QGroupBox *module = Group(this, QStringLiteral("Module"), "GroupBoxModule");
    LXModuleSelectButton1 = new TLXModuleSelectButton(module);
    LXModuleSelectButton1->setObjectName(QStringLiteral("LXModuleSelectButton1"));
    module->layout()->addWidget(LXModuleSelectButton1);
    QGroupBox *expression = Group(this, QStringLiteral("Search Expression"), "GroupBoxExpression");
    EditSearchExpression = Edit(expression, "EditSearchExpression");
    QGroupBox *anchor = Group(this, QStringLiteral("Anchor Text"), "GroupBoxAnchor");
    TwoLines(anchor, QStringLiteral("Enter the text for the visible portion of the link."),
             QStringLiteral("Leave blank for default."));
    EditAnchorText = Edit(anchor, "EditAnchorText");
    GroupBoxRange = Group(this, QStringLiteral("Range"), "GroupBoxRange");
    TwoLines(GroupBoxRange, QStringLiteral("Enter a range for the Bible search."),
             QStringLiteral("Leave blank for entire Bible."));
    lxPassageSelector1 = new TlxPassageSelector(GroupBoxRange);
    lxPassageSelector1->setObjectName(QStringLiteral("lxPassageSelector1"));
    lxPassageSelector1->MenuPassageTypes = PassageTypeBit(ptEntireBible) | PassageTypeBit(ptOldTestament) |
                                           PassageTypeBit(ptNewTestament) | PassageTypeBit(ptBook) |
                                           PassageTypeBit(ptPresets);
    GroupBoxRange->layout()->addWidget(lxPassageSelector1);

    ContentLayout()->setContentsMargins(10, 10, 10, 6);
    for (QGroupBox *group : {module, expression, anchor, GroupBoxRange})
        ContentLayout()->addWidget(group);
    ContentLayout()->addStretch(1);

    ButtonTest = new QPushButton(QStringLiteral("Test"), PanelBottomButtons);
    ButtonTest->setObjectName(QStringLiteral("ButtonTest"));
    ButtonTest->setAutoDefault(false);
    ButtonTest->setMinimumSize(75, 25);
    PanelBottomButtons->ButtonLayout()->addWidget(ButtonTest);

    // OK checks the passage first: the dialog stays open when it is not readable.
    disconnect(OKBtn, &QPushButton::clicked, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(ButtonTest, &QPushButton::clicked, this, [this] { Test(); });
    connect(LXModuleSelectButton1, &TLXModuleSelectButton::ModuleSelected, this,
            [this](TLXModuleRef selection) { SetModule(selection); });
    connect(EditSearchExpression, &QLineEdit::textChanged, this, [this] { UpdateLink(); });
    connect(EditAnchorText, &QLineEdit::textChanged, this, [this] { UpdateLink(); });
    connect(lxPassageSelector1, &TlxPassageSelector::PassageChanged, this, [this] {
        FPassageCaption = lxPassageSelector1->text();
        UpdateLink();
    });
    // Typing is read by the selector itself (PassageChanged while the text is readable); OK reads the text once more
    // unless it is what the selector last accepted or wrote ("Entire Bible" from its menu).
    connect(lxPassageSelector1, &QLineEdit::textChanged, this, [this] { UpdateLink(); });
    resize(420, 400);
    UpdateLink();
}

void TFormModuleSearchLink::InitializeBibles()
{
    setWindowTitle(QStringLiteral("Insert Bible Search Link"));
    LXModuleSelectButton1->SetModuleSelectionTypes({mstBibles});
    TLXBibleModule *bible = nullptr;
    if (MainFormIntf && MainFormIntf->FrameBible())
        bible = MainFormIntf->FrameBible()->CurrentBible();
    SetModule(bible);
    ShowRange(true);
}

void TFormModuleSearchLink::InitializeBooks()
{
    setWindowTitle(QStringLiteral("Insert Book Search Link"));
    LXModuleSelectButton1->SetModuleSelectionTypes({mstBooks});
    TLXDictionaryModule *book = nullptr;
    if (!BookModules.empty() && MainFormIntf && MainFormIntf->FrameDict())
        book = MainFormIntf->FrameDict()->CurrentDictionary();
    SetModule(book);
    ShowRange(false);
}

void TFormModuleSearchLink::InitializeCommentaries()
{
    setWindowTitle(QStringLiteral("Insert Commentary Search Link"));
    LXModuleSelectButton1->SetModuleSelectionTypes({mstCommentaries});
    TLXDictionaryModule *commentary = nullptr;
    if (!CommentaryModules.empty() && MainFormIntf && MainFormIntf->FrameComment())
        commentary = MainFormIntf->FrameComment()->CurrentCommentary();
    SetModule(commentary);
    ShowRange(false);
}

void TFormModuleSearchLink::SetModule(TLXModuleRef module)
{
    FModule = module;
    LXModuleSelectButton1->SetModule(module);
    UpdateLink();
}

void TFormModuleSearchLink::ShowRange(bool show)
{
    if (GroupBoxRange->isHidden() != show)
        return;
    // The dialog grows or shrinks by the range group, so the other groups keep their size.
    const int change = GroupBoxRange->sizeHint().height() + ContentLayout()->spacing();
    GroupBoxRange->setVisible(show);
    resize(width(), height() + (show ? change : -change));
    UpdateLink();
}

QString TFormModuleSearchLink::Link() const
{
    return FLink;
}

QString TFormModuleSearchLink::AnchorText() const
{
    return SearchAnchorText(EditAnchorText->text(), EditSearchExpression->text());
}

void TFormModuleSearchLink::SetAnchorText(const QString &value)
{
    EditAnchorText->setText(value);
}

void TFormModuleSearchLink::UpdateLink()
{
    FLink.clear();
    const QString expression = Trim(EditSearchExpression->text());
    const bool usable = FModule.Bible() || IsBook(FModule) || FModule.Commentary();
    if (!expression.isEmpty() && usable) {
        QString rangePart;
        if (FModule.Bible() && ReferenceBible)
            rangePart = BibleSearchRangePart(lxPassageSelector1->Passage(), *ReferenceBible);
        FLink = SearchLinkText(ModuleShortTitle(FModule), rangePart, expression);
    }
    OKBtn->setEnabled(!FLink.isEmpty());
    ButtonTest->setEnabled(!FLink.isEmpty());
}

bool TFormModuleSearchLink::PassageShown() const
{
    return !FPassageCaption.isEmpty() && lxPassageSelector1->text() == FPassageCaption;
}

bool TFormModuleSearchLink::PassageReadable()
{
    return !FModule.Bible() || PassageShown() || lxPassageSelector1->ValidatePassageText(true, true, false);
}

void TFormModuleSearchLink::Test()
{
    if (FLink.isEmpty() || !MainFormIntf || !PassageReadable())
        return;
    UpdateLink();
    MainFormIntf->LoadResourceLink(FLink, false, true, nullptr);
}

void TFormModuleSearchLink::Confirm()
{
    if (!PassageReadable())
        return;
    UpdateLink();
    if (!FLink.isEmpty())
        SetModalResult(mrOk);
}

void TFormModuleSearchLink::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    PlaceOverEditor(this);
    EditAnchorText->selectAll();
    EditSearchExpression->selectAll();
    EditSearchExpression->setFocus();
}
