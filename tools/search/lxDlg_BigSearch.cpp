// The "Full Library Search" dialog.
#include "tools/search/lxDlg_BigSearch.h"

#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "library/LibrarySearchResultStore.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "panels/lxModuleShortcutKeys.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "uikit/RzMRUComboBox.h"
#include "uikit/ovTextDropTarget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Collects what a full library search should look for and where, and turns it into a request; the
// search itself is run by the caller. The controls are read in one place, Choices, and
// BuildSearchStore hands that snapshot to NewBigSearchStore. The dialog reports through its modal
// result: mrOk from DoSearch, mrConfigureSets when the sets are to be edited. Two settings outlive
// it, BigSearchRefSet for the chosen set item and BigSearchLastSingleModule for the title of the
// module last picked. Each show reloads the set list, and the one instance keeps its controls
// between shows.
TFormBigSearch *BigSearchForm = nullptr;

} // namespace

TFormBigSearch::TFormBigSearch(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormBigSearch"));
    setWindowTitle(QStringLiteral("Full Library Search"));
    SetHelpContext(1290);

    auto *textGroup = new QGroupBox(QStringLiteral(" Search Text "), this);
    auto *textLayout = new QVBoxLayout(textGroup);
    textLayout->addWidget(
        new QLabel(QStringLiteral("Specify the words, phrase, or boolean expression to search for:"), textGroup));
    RzMRUComboBox1 = new TRzMRUComboBox(textGroup);
    RzMRUComboBox1->setObjectName(QStringLiteral("RzMRUComboBox1"));
    RzMRUComboBox1->SetAutoComplete(false);
    textLayout->addWidget(RzMRUComboBox1);
    // Dropped text replaces the whole content of the box instead of being inserted at the drop
    // point, which the handler ignores.
    new TovTextDropTarget(RzMRUComboBox1->lineEdit(), [this](const QString &text, const QPoint &) {
        RzMRUComboBox1->SetText(DroppedTextForBox(text));
    });

    auto *methodGroup = new QGroupBox(QStringLiteral(" Search Method "), this);
    methodGroup->setObjectName(QStringLiteral("RadioGroupMethod"));
    auto *methodLayout = new QVBoxLayout(methodGroup);
    RadioGroupMethod = new QButtonGroup(this);
    // The position in this list becomes the button's id, and Choices casts that id to
    // TSearchMethod, so the order must match the enum. The PHRASE text is third, gets id 2 and is
    // returned as TSearchMethod(2).
    const QStringList methods = {QStringLiteral("Find entries with ALL of the words specified"),
                                 QStringLiteral("Find entries with ANY of the words specified"),
                                 QStringLiteral("Find entries with the exact PHRASE specified"),
                                 QStringLiteral("Find entries matching the BOOLEAN EXPRESSION specified")};
    for (int i = 0; i < methods.size(); ++i) {
        auto *button = new QRadioButton(methods[i], methodGroup);
        RadioGroupMethod->addButton(button, i);
        methodLayout->addWidget(button);
    }
    RadioGroupMethod->button(0)->setChecked(true);
    CheckBoxCase = new QCheckBox(QStringLiteral("Match case"), this);
    CheckBoxSubstring = new QCheckBox(QStringLiteral("\"Substring\" search (partial word matches)"), this);
    CheckBoxStemming = new QCheckBox(QStringLiteral("Find all word forms (English stemming)"), this);
    CheckBoxFuzzy = new QCheckBox(QStringLiteral("Find close word matches (fuzzy searching)"), this);
    for (QCheckBox *box : {CheckBoxCase, CheckBoxSubstring, CheckBoxStemming, CheckBoxFuzzy})
        methodLayout->addWidget(box);

    auto *inGroup = new QGroupBox(QStringLiteral("Search In"), this);
    auto *inLayout = new QGridLayout(inGroup);
    RadioButtonSet = new QRadioButton(QStringLiteral("Search set of modules:"), inGroup);
    RadioButtonSet->setObjectName(QStringLiteral("RadioButtonSet"));
    ComboBoxRefSet = new QComboBox(inGroup);
    ComboBoxRefSet->setObjectName(QStringLiteral("ComboBoxRefSet"));
    ComboBoxRefSet->setMaxVisibleItems(23);
    // The fixed items come first and carry no item data. LoadRefSetList relies on their being in
    // front, and SelectedSet on the missing data.
    ComboBoxRefSet->addItems(BigSearchFixedSetNames());
    ButtonRefSets = new QPushButton(QStringLiteral("Configure Sets..."), inGroup);
    ButtonRefSets->setObjectName(QStringLiteral("ButtonRefSets"));
    ButtonRefSets->setAutoDefault(false);
    RadioButtonSingle = new QRadioButton(QStringLiteral("Search single module:"), inGroup);
    RadioButtonSingle->setObjectName(QStringLiteral("RadioButtonSingle"));
    LXModuleSelectButton1 = new TLXModuleSelectButton(inGroup);
    LXModuleSelectButton1->setObjectName(QStringLiteral("LXModuleSelectButton1"));
    LXModuleSelectButton1->SetPopupWidth(444);
    inLayout->addWidget(RadioButtonSet, 0, 0);
    inLayout->addWidget(ComboBoxRefSet, 0, 1);
    inLayout->addWidget(ButtonRefSets, 0, 2);
    inLayout->addWidget(RadioButtonSingle, 1, 0);
    inLayout->addWidget(LXModuleSelectButton1, 1, 1, 1, 2);
    inLayout->setColumnStretch(1, 1);
    RadioButtonSet->setChecked(true);

    ContentLayout()->setContentsMargins(10, 10, 10, 6);
    ContentLayout()->setSpacing(8);
    ContentLayout()->addWidget(textGroup);
    ContentLayout()->addWidget(methodGroup);
    ContentLayout()->addWidget(inGroup);

    ButtonSearch = OKBtn;
    ButtonDone = CancelBtn;
    ButtonSearch->setText(QStringLiteral("Do Search"));
    QFont bold = ButtonSearch->font();
    bold.setBold(true);
    ButtonSearch->setFont(bold);
    // Removes the connections from the OK button to this dialog, so a click runs DoSearch alone,
    // which stores the set index before it closes the dialog.
    disconnect(ButtonSearch, nullptr, this, nullptr);
    connect(ButtonSearch, &QPushButton::clicked, this, &TFormBigSearch::DoSearch);
    // Ends the modal run with its own result, so the caller can tell this from a search or a
    // cancel and show the dialog again afterwards.
    connect(ButtonRefSets, &QPushButton::clicked, this, [this] { SetModalResult(mrConfigureSets); });
    // One signal is enough for both radio buttons: they share a parent and exclude each other, so
    // checking either one toggles this one. The button was checked before this connection was
    // made, hence the explicit UpdateSearchDisplay at the end of the constructor.
    connect(RadioButtonSet, &QRadioButton::toggled, this, &TFormBigSearch::UpdateSearchDisplay);
    connect(LXModuleSelectButton1, &TLXModuleSelectButton::ModuleSelected, this, &TFormBigSearch::ModulePicked);
    new TModuleShortcutKeyFilter(
        this,
        [this](TShortCut shortcut) {
            // Without a lookup hook, or when the shortcut belongs to no module, the null module is
            // returned.
            bool found = false;
            TLXModuleRef module;
            if (const auto &lookup = ModuleSelectButtonHooks().ShortcutLookup)
                lookup(LXModuleSelectButton1, LXModuleSelectButton1->ModuleSelectionTypes(), shortcut, found, module);
            return found ? module : TLXModuleRef();
        },
        [this](TLXModuleRef module) {
            LXModuleSelectButton1->DoModuleSelect(module);
            // Checking this unchecks RadioButtonSet, whose toggled signal then enables the select
            // button.
            RadioButtonSingle->setChecked(true);
        });
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    UpdateSearchDisplay();
}

void TFormBigSearch::SetSingleModule(TLXModuleRef module)
{
    FSingleModule = module;
    // A null module only clears the stored one; the radio buttons and the select button stay as
    // they are, and the next showEvent picks a default.
    if (!module)
        return;
    RadioButtonSingle->setChecked(true);
    LXModuleSelectButton1->SetModule(module);
}

void TFormBigSearch::ModulePicked(TLXModuleRef module)
{
    FSingleModule = module;
    // Stored as a title, not a reference, so that showEvent can look the module up again in a
    // later run.
    BigSearchLastSingleModule = ModuleTitle(module);
}

void TFormBigSearch::LoadRefSetList(const TLXReferenceSet *selSet)
{
    // Read before items are removed, because removing the current item changes currentIndex. The
    // choice is kept by position: with two sets after five fixed items, the second set is index 6.
    int index = FRefSetListLoaded ? ComboBoxRefSet->currentIndex() : -1;
    while (ComboBoxRefSet->count() > BigSearchFixedSetCount)
        ComboBoxRefSet->removeItem(ComboBoxRefSet->count() - 1);
    const int sets = GlobalReferenceSets ? GlobalReferenceSets->Count() : 0;
    for (int i = 0; i < sets; ++i) {
        TLXReferenceSet *set = GlobalReferenceSets->GetReferenceSet(i);
        // The item holds a bare pointer to a set owned elsewhere, so the list must be loaded again
        // after sets are added or deleted and before SelectedSet is used.
        ComboBoxRefSet->addItem(GlobalReferenceSets->GetReferenceSetName(i),
                                QVariant::fromValue(static_cast<void *>(set)));
        if (set == selSet)
            index = ComboBoxRefSet->count() - 1;
    }
    if (index < 0)
        index = BigSearchRefSet >= 0 && BigSearchRefSet < ComboBoxRefSet->count() ? BigSearchRefSet : 0;
    // The remembered position may lie past a list that has become shorter: index 6 with only six
    // items left falls back to the first item.
    ComboBoxRefSet->setCurrentIndex(index < ComboBoxRefSet->count() ? index : 0);
    FRefSetListLoaded = true;
}

TLXReferenceSet *TFormBigSearch::SelectedSet() const
{
    // A fixed item has no data, and an invalid QVariant converts to a null pointer.
    return static_cast<TLXReferenceSet *>(ComboBoxRefSet->currentData().value<void *>());
}

void TFormBigSearch::UpdateSearchDisplay()
{
    LXModuleSelectButton1->setEnabled(RadioButtonSingle->isChecked());
}

TBigSearchChoices TFormBigSearch::Choices() const
{
    // Set and single module are both filled in whatever is selected; SearchSet says which of them
    // counts.
    TBigSearchChoices choices;
    choices.Text = RzMRUComboBox1->Text();
    choices.MatchCase = CheckBoxCase->isChecked();
    choices.Substring = CheckBoxSubstring->isChecked();
    choices.Stemming = CheckBoxStemming->isChecked();
    choices.Fuzzy = CheckBoxFuzzy->isChecked();
    choices.Method = TSearchMethod(RadioGroupMethod->checkedId());
    choices.SearchSet = RadioButtonSet->isChecked();
    choices.SetIndex = ComboBoxRefSet->currentIndex();
    choices.Set = SelectedSet();
    choices.SingleModule = FSingleModule;
    return choices;
}

std::unique_ptr<TSearchResultStore> TFormBigSearch::BuildSearchStore() const
{
    return NewBigSearchStore(Choices());
}

void TFormBigSearch::DoSearch()
{
    if (ComboBoxRefSet->currentIndex() < 0)
        ComboBoxRefSet->setCurrentIndex(0);
    // The set choice is saved only when a search is started, so closing with the other button
    // leaves the setting alone.
    BigSearchRefSet = ComboBoxRefSet->currentIndex();
    SetModalResult(mrOk);
}

void TFormBigSearch::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    // The list of recent searches is attached on show, once there is a main form, and again only
    // if its preferences store has changed.
    if (MainFormIntf && RzMRUComboBox1->MruRegIniFile() != MainFormIntf->GetRzRegIniFilePrefs())
        RzMRUComboBox1->SetMruStore(MainFormIntf->GetRzRegIniFilePrefs(), QStringLiteral("MRUs"),
                                    QStringLiteral("BigSearch"));
    // Passing null keeps a set the caller selected by an earlier LoadRefSetList, since only the
    // first load reads the setting.
    LoadRefSetList(nullptr);
    UpdateSearchDisplay();
    // Tries the remembered title first, then the first book, the first commentary and last the
    // reference Bible; each step runs only while no module was found.
    if (!FSingleModule) {
        TLXModuleRef module;
        if (!BigSearchLastSingleModule.isEmpty())
            module = FindModuleByTitle(BigSearchLastSingleModule);
        if (!module && !BookModules.empty())
            module = BookModules.front();
        if (!module && !CommentaryModules.empty())
            module = TLXModuleRef(CommentaryModules.front());
        if (!module)
            module = ReferenceBible;
        // Assigned directly because SetSingleModule would also switch the dialog to "Search single
        // module:".
        FSingleModule = module;
        LXModuleSelectButton1->SetModule(module);
    }
    RzMRUComboBox1->setFocus(Qt::OtherFocusReason);
    RzMRUComboBox1->lineEdit()->selectAll();
}

void TFormBigSearch::hideEvent(QHideEvent *event)
{
    // Runs however the dialog was closed, so the text is offered to the recent list even when no
    // search was started.
    RzMRUComboBox1->UpdateMRUList();
    TovDlg_Base::hideEvent(event);
}

TFormBigSearch *GetBigSearchForm()
{
    if (!BigSearchForm)
        BigSearchForm = new TFormBigSearch(nullptr);
    return BigSearchForm;
}

void FreeBigSearchForm()
{
    delete BigSearchForm;
    // Reset so that a later GetBigSearchForm makes a new dialog instead of returning the deleted
    // one.
    BigSearchForm = nullptr;
}
