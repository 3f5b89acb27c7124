// The "Insert Module Entry Link" dialog: the module button or a fixed module, the entry box with its suggestions
// (references for a commentary), and the anchor text.
#include "authoring/editor/lxDlg_EntryLinkSelection.h"

#include "authoring/editor/LXEditorDialog.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/refs/VerseLinkRegex.h"
#include "library/LXModules.h"
#include "panels/lxCommentEntrySteps.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "panels/lxModuleShortcutKeys.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFormEntryLinkSelection::TFormEntryLinkSelection(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormEntryLinkSelection"));
    setWindowTitle(QStringLiteral("Insert Module Entry Link"));
    SetHelpContext(1704);

    GroupBoxModule = new QGroupBox(QStringLiteral("Module"), this);
    GroupBoxModule->setObjectName(QStringLiteral("GroupBoxModule"));
    auto *moduleLayout = new QVBoxLayout(GroupBoxModule);
    LXModuleSelectButton1 = new TLXModuleSelectButton(GroupBoxModule);
    LXModuleSelectButton1->setObjectName(QStringLiteral("LXModuleSelectButton1"));
    LXModuleSelectButton1->SetModuleSelectionTypes({mstBooks, mstCommentaries});
    LXModuleSelectButton1->SetPopupWidth(450);
    RzLabelReadOnlyModule = new QLabel(GroupBoxModule);
    RzLabelReadOnlyModule->setObjectName(QStringLiteral("RzLabelReadOnlyModule"));
    RzLabelReadOnlyModule->setTextFormat(Qt::PlainText);
    RzLabelReadOnlyModule->setVisible(false);
    moduleLayout->addWidget(LXModuleSelectButton1);
    moduleLayout->addWidget(RzLabelReadOnlyModule);

    auto *entry = new QGroupBox(QStringLiteral("Entry"), this);
    auto *entryLayout = new QVBoxLayout(entry);
    LXVirtualComboEdit1 = new TovVirtualComboEdit(entry);
    LXVirtualComboEdit1->setObjectName(QStringLiteral("LXVirtualComboEdit1"));
    LXVirtualComboEdit1->SetMode(mNormal);
    LXVirtualComboEdit1->SetButtonVisible(true);
    LXVirtualComboEdit1->BoldSuggestionMatches = true;
    LXVirtualComboEdit1->AnimateDropDown = true;
    LXVirtualComboEdit1->SetSizable(true);
    // Unmatched text is reported to us (a beep and an empty box) rather than silently put back.
    LXVirtualComboEdit1->AllowUnlistedTextEntry = true;
    entryLayout->addWidget(LXVirtualComboEdit1);

    auto *anchor = new QGroupBox(QStringLiteral("Anchor Text"), this);
    auto *anchorLayout = new QVBoxLayout(anchor);
    auto *anchorNote = new QLabel(
        QStringLiteral("Enter the text for the visible portion of the link.\nLeave blank for default."), anchor);
    anchorNote->setTextFormat(Qt::PlainText);
    EditAnchorText = new QLineEdit(anchor);
    EditAnchorText->setObjectName(QStringLiteral("EditAnchorText"));
    anchorLayout->addWidget(anchorNote);
    anchorLayout->addWidget(EditAnchorText);

    ContentLayout()->setContentsMargins(10, 10, 10, 6);
    ContentLayout()->addWidget(GroupBoxModule);
    ContentLayout()->addWidget(entry);
    ContentLayout()->addWidget(anchor);
    ContentLayout()->addStretch(1);

    connect(LXModuleSelectButton1, &TLXModuleSelectButton::ModuleSelected, this, [this](TLXModuleRef selection) {
        if (!selection.Library())
            return;
        FModule = selection.Library();
        UpdateEntryList();
    });
    connect(LXVirtualComboEdit1, &TovVirtualComboEdit::ItemSelect, this,
            [this](int index, Qt::KeyboardModifiers) { FSelectedEntry = index >= 0 ? ItemText(index) : QString(); });
    connect(LXVirtualComboEdit1, &TovVirtualComboEdit::Change, this, [this] { TextChanged(); });
    connect(LXVirtualComboEdit1, &TovVirtualComboEdit::InvalidItemSelected, this, [this] { UnmatchedEntry(); });
    LXVirtualComboEdit1->OnGettingListItemText = [this](int index, QString &text) {
        if (FModule && FModule->IsCommentary())
            text = ItemText(index);
    };
    new TModuleShortcutKeyFilter(
        this,
        [this](TShortCut shortcut) {
            bool found = false;
            TLXModuleRef module;
            if (const auto &lookup = ModuleSelectButtonHooks().ShortcutLookup; lookup && ModuleSelectable())
                lookup(LXModuleSelectButton1, LXModuleSelectButton1->ModuleSelectionTypes(), shortcut, found, module);
            return found ? module : TLXModuleRef();
        },
        [this](TLXModuleRef module) { LXModuleSelectButton1->DoModuleSelect(module); });
    resize(420, 330);
}

TFormEntryLinkSelection::~TFormEntryLinkSelection() = default;

void TFormEntryLinkSelection::SetSelectedModule(TLXDictionaryModule *module)
{
    Loading = true;
    LXVirtualComboEdit1->SetStringList(nullptr);
    LXVirtualComboEdit1->setText(QString());
    LXModuleSelectButton1->SetModule(module);
    FModule = module;
    UpdateEntryList();
    Loading = false;
    SelectionInitialized = true;
}

bool TFormEntryLinkSelection::ModuleSelectable() const
{
    return !LXModuleSelectButton1->isHidden();
}

void TFormEntryLinkSelection::SetModuleSelectable(bool value)
{
    LXModuleSelectButton1->setVisible(value);
    RzLabelReadOnlyModule->setVisible(!value);
}

void TFormEntryLinkSelection::UpdateEntryList()
{
    const QString name = ModuleDisplayName(FModule);
    RzLabelReadOnlyModule->setText(
        RzLabelReadOnlyModule->fontMetrics().elidedText(name, Qt::ElideRight, std::max(100, width() - 60)));
    RzLabelReadOnlyModule->setToolTip(name);
    FModuleCommentsVerseList.clear();
    FSelectedEntry.clear();
    const bool commentary = FModule && FModule->IsCommentary();
    LXVirtualComboEdit1->AllowSuggestions = !commentary;
    if (commentary)
        LXVirtualComboEdit1->OnGetCustomSuggestList = [this](const QStringList &list, std::vector<int> &suggest,
                                                             const QString &text) {
            return Suggestions(list, suggest, text);
        };
    else
        LXVirtualComboEdit1->OnGetCustomSuggestList = nullptr;
    FTitles = FModule ? FModule->EntryTitles() : QStringList();
    LXVirtualComboEdit1->SetStringList(FModule ? &FTitles : nullptr);
}

const TVerseList &TFormEntryLinkSelection::ModuleCommentsVerseList()
{
    auto *commentary = dynamic_cast<TLXCommentaryModule *>(FModule);
    if (!commentary || !ReferenceBible) {
        FModuleCommentsVerseList.clear();
    } else if (FModuleCommentsVerseList.size() != size_t(FTitles.size())) {
        FModuleCommentsVerseList =
            BuildEntryVerseList(int(FTitles.size()), int(ReferenceBible->NumberOfVerses()),
                                [commentary](int index) { return commentary->DoesEntryExist(index); });
    }
    return FModuleCommentsVerseList;
}

QString TFormEntryLinkSelection::ItemText(int index)
{
    if (!FModule || index < 0 || index >= FTitles.size())
        return {};
    if (!FModule->IsCommentary())
        return FTitles.at(index);
    const TVerseList &verses = ModuleCommentsVerseList();
    if (size_t(index) >= verses.size() || verses[size_t(index)] <= 0 || !ReferenceBible)
        return {};
    return ReferenceBible->ReadableVerseRef(verses[size_t(index)], false, DefaultOmitSingleBookChapterNumber);
}

bool TFormEntryLinkSelection::Suggestions(const QStringList &list, std::vector<int> &suggestList, const QString &text)
{
    suggestList.clear();
    if (list.isEmpty() || !ReferenceBible)
        return false;
    if (!FVerseParseForSuggestionDropDown) {
        FVerseParseForSuggestionDropDown =
            std::make_unique<TVerseLinkRegex>(*ReferenceBible, true, QStringList(), true, true, false, true);
        FVerseParseForSuggestionDropDown->OutOfRangeChapters = pehFail;
        FVerseParseForSuggestionDropDown->OutOfRangeVerses = pehFail;
        FVerseParseForSuggestionDropDown->AllowBookSpans = true;
    }
    FVerseParseForSuggestionDropDown->ParseFullAndPartialLow(ToParseTextEx(text, text.size(), false, '~'), false);
    const TVerseRangeList ranges = FVerseParseForSuggestionDropDown->GetAllParsedVerseRanges();
    const TVerseList &verses = ModuleCommentsVerseList();
    for (int i = 0; i < list.size(); ++i) {
        const bool inRanges = !ranges.empty() && size_t(i) < verses.size() && verses[size_t(i)] > 0 &&
                              VerseInRangeList(verses[size_t(i)], ranges);
        if (inRanges || list[i].startsWith(text, Qt::CaseInsensitive))
            suggestList.push_back(i);
    }
    return !suggestList.empty();
}

void TFormEntryLinkSelection::TextChanged()
{
    if (Loading)
        return;
    // The text is the choice: an item's text chooses that item, any other text chooses nothing.
    const QString typed = LXVirtualComboEdit1->text().trimmed();
    FSelectedEntry.clear();
    for (int i = 0; i < FTitles.size() && !typed.isEmpty(); ++i) {
        const QString item = ItemText(i);
        if (item.compare(typed, Qt::CaseInsensitive) == 0) {
            FSelectedEntry = item;
            return;
        }
    }
}

void TFormEntryLinkSelection::UnmatchedEntry()
{
    QApplication::beep();
    LXVirtualComboEdit1->setText(QString());
    FSelectedEntry.clear();
}

void TFormEntryLinkSelection::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    PlaceOverEditor(this);
    FModuleCommentsVerseList.clear();
    if (!SelectionInitialized)
        UpdateEntryList();
    LXVirtualComboEdit1->setFocus();
}

void TFormEntryLinkSelection::hideEvent(QHideEvent *event)
{
    // The title list belongs to the module; the box lets go of it (the choice stays).
    const QString chosen = FSelectedEntry;
    Loading = true;
    LXVirtualComboEdit1->SetStringList(nullptr);
    Loading = false;
    FSelectedEntry = chosen;
    TovDlg_Base::hideEvent(event);
}
