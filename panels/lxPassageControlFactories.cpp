// The passage selector and the module select button behind their contract interfaces.
#include "panels/lxPassageControlFactories.h"

#include "contracts/lxPassageControls.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "panels/lxCtrl_PassageSelector.h"

#include <utility>

namespace {

// The menu groups of both types have the same values in the same order.
constexpr bool SameValue(TlxPassageMenuKind kind, TlxPassageType type)
{
    return static_cast<int>(kind) == static_cast<int>(type);
}
static_assert(SameValue(pmkActiveVerse, ptActiveVerse) && SameValue(pmkActiveChapter, ptActiveChapter) &&
              SameValue(pmkActiveBook, ptActiveBook) && SameValue(pmkEntireBible, ptEntireBible) &&
              SameValue(pmkOldTestament, ptOldTestament) && SameValue(pmkNewTestament, ptNewTestament) &&
              SameValue(pmkBook, ptBook) && SameValue(pmkPresets, ptPresets));

class TContractPassageSelector final : public TlxPassageSelector, public IlxPassageSelector
{
public:
    TContractPassageSelector(QWidget *parent, const TlxPassageSelectorOptions &options) : TlxPassageSelector(parent)
    {
        MenuPassageTypes = options.MenuKinds.Bits();
        LiveUpdate = options.LiveUpdate;
        connect(this, &TlxPassageSelector::PassageChanged, this, [this] {
            if (FOnPassageChanged)
                FOnPassageChanged();
        });
    }

    QWidget *Widget() override { return this; }
    TVerseRangeList Passage() const override { return TlxPassageSelector::Passage(); }
    void SetPassage(const TVerseRangeList &value) override { TlxPassageSelector::SetPassage(value); }
    TLXBibleModule *BibleModule() const override { return TlxPassageSelector::BibleModule(); }
    void SetBibleModule(TLXBibleModule *value) override { TlxPassageSelector::SetBibleModule(value); }
    void Clear() override { TlxPassageSelector::Clear(); }
    void SetTextHint(const QString &value) override { setPlaceholderText(value); }
    void SetOnPassageChanged(std::function<void()> handler) override { FOnPassageChanged = std::move(handler); }

private:
    std::function<void()> FOnPassageChanged;
};

class TContractBibleSelectButton final : public TLXModuleSelectButton, public IlxBibleSelectButton
{
public:
    TContractBibleSelectButton(QWidget *parent, const TlxBibleSelectButtonOptions &options)
        : TLXModuleSelectButton(parent)
    {
        SetModuleSelectionTypes({mstBibles});
        SetShortCaption(options.ShortCaption);
        SetLeftAlignPopup(options.LeftAlignPopup);
        SetPopupWidth(options.PopupWidth);
        connect(this, &TLXModuleSelectButton::ModuleSelected, this, [this](TLXModuleRef selection) {
            if (FOnModuleSelected)
                FOnModuleSelected(selection.Bible());
        });
    }

    QWidget *Widget() override { return this; }
    TLXBibleModule *Module() const override { return TLXModuleSelectButton::Module().Bible(); }
    void SetModuleQuietly(TLXBibleModule *value) override { SetModule(value); }
    void SetOnModuleSelected(std::function<void(TLXBibleModule *bible)> handler) override
    {
        FOnModuleSelected = std::move(handler);
    }
    bool IsModuleShortcut(TShortCut shortcut) override { return TLXModuleSelectButton::IsModuleShortcut(shortcut); }

private:
    std::function<void(TLXBibleModule *bible)> FOnModuleSelected;
};

} // namespace

void InstallPassageControlFactories()
{
    TlxPassageControlFactories &factories = PassageControlFactories();
    factories.NewPassageSelector = [](QWidget *parent, const TlxPassageSelectorOptions &options) {
        return static_cast<IlxPassageSelector *>(new TContractPassageSelector(parent, options));
    };
    factories.NewBibleSelectButton = [](QWidget *parent, const TlxBibleSelectButtonOptions &options) {
        return static_cast<IlxBibleSelectButton *>(new TContractBibleSelectButton(parent, options));
    };
}
