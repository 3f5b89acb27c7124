// The passage-control doubles.
#include "tests/support/doubles/FakePassageControls.h"

#include "contracts/lxBibleInfoHelperIntf.h"
#include "engine/bible/LX5Bible.h"
#include "tests/support/doubles/FakeCallLog.h"

#include <utility>

TFakePassageSelector::TFakePassageSelector(QWidget *parent, const TlxPassageSelectorOptions &options)
    : QLineEdit(parent), Options(options)
{
    setObjectName(QStringLiteral("FakePassageSelector"));
}

// Stands for a user edit. The passage is stored first because the callback gets no argument and
// has to read the new value from the control; SetPassage alone notifies nobody through this
// callback.
void TFakePassageSelector::UserSetsPassage(const TVerseRangeList &value)
{
    SetPassage(value);
    if (FOnPassageChanged)
        FOnPassageChanged();
}

void TFakePassageSelector::SetPassage(const TVerseRangeList &value)
{
    FPassage = value;
    // An empty passage shows no text. Otherwise the caption comes from the Bible info helper if
    // one is installed, and from the log's argument format if not.
    if (FPassage.empty())
        clear();
    else if (BibleInfoHelperIntf)
        setText(BibleInfoHelperIntf->BIHGetVRLCaption(FPassage, false, FBibleModule));
    else
        setText(FakeArg(FPassage));
}

void TFakePassageSelector::Clear()
{
    // The inherited clear() empties only the text, so the stored passage has to be dropped
    // separately.
    FPassage.clear();
    clear();
}

TFakeBibleSelectButton::TFakeBibleSelectButton(QWidget *parent, const TlxBibleSelectButtonOptions &options)
    : QPushButton(parent), Options(options)
{
    setObjectName(QStringLiteral("FakeBibleSelectButton"));
    // Gives a new button its "(none)" caption without calling the selection callback.
    SetModuleQuietly(nullptr);
}

void TFakeBibleSelectButton::UserChoosesBible(TLXBibleModule *bible)
{
    SetModuleQuietly(bible);
    if (FOnModuleSelected)
        FOnModuleSelected(bible);
}

void TFakeBibleSelectButton::SetModuleQuietly(TLXBibleModule *value)
{
    FModule = value;
    setText(value ? value->ShortTitle() : QStringLiteral("(none)"));
}

// A hidden button declines even a shortcut it knows. A match on a visible one selects the Bible
// and notifies, just like a user's choice.
bool TFakeBibleSelectButton::IsModuleShortcut(TShortCut shortcut)
{
    const auto found = Shortcuts.find(shortcut);
    if (!isVisible() || found == Shortcuts.end())
        return false;
    UserChoosesBible(found->second);
    return true;
}

// The previous factories are saved in the initializer, before the body replaces them. The new ones
// capture this, so they must not be called after the destructor has put the old ones back.
TFakePassageControls::TFakePassageControls() : FOldFactories(PassageControlFactories())
{
    TlxPassageControlFactories &factories = PassageControlFactories();
    factories.NewPassageSelector = [this](QWidget *parent, const TlxPassageSelectorOptions &options) {
        auto *selector = new TFakePassageSelector(parent, options);
        FSelectors.emplace_back(selector);
        return static_cast<IlxPassageSelector *>(selector);
    };
    factories.NewBibleSelectButton = [this](QWidget *parent, const TlxBibleSelectButtonOptions &options) {
        auto *button = new TFakeBibleSelectButton(parent, options);
        FButtons.emplace_back(button);
        return static_cast<IlxBibleSelectButton *>(button);
    };
}

TFakePassageControls::~TFakePassageControls()
{
    PassageControlFactories() = std::move(FOldFactories);
}

// Searches from the newest entry and skips null ones: with three entries and the third null, the
// second is returned.
TFakePassageSelector *TFakePassageControls::LastSelector() const
{
    for (auto it = FSelectors.rbegin(); it != FSelectors.rend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

TFakeBibleSelectButton *TFakePassageControls::LastButton() const
{
    for (auto it = FButtons.rbegin(); it != FButtons.rend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}
