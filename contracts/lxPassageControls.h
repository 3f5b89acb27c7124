// The passage selector and the Bibles-only module select button of the module panels, as the windows of lower
// subsystems (word trees, word cloud, passage statistics, the plan designer) place them: two small interfaces and the
// one record of factories that the shell fills at start-up.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "platform/EnumSet.h"
#include "platform/ShortCut.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;
class TLXBibleModule;

// The groups the passage selector's drop-down menu offers, in the menu's order: the Bible panel's verse, chapter and
// book; the entire Bible, the Old and the New Testament; a book; the user's pre-defined ranges.
enum TlxPassageMenuKind : uint8_t {
    pmkActiveVerse,
    pmkActiveChapter,
    pmkActiveBook,
    pmkEntireBible,
    pmkOldTestament,
    pmkNewTestament,
    pmkBook,
    pmkPresets,
};
using TlxPassageMenuKinds = TEnumSet<TlxPassageMenuKind, uint8_t, pmkPresets>;

// A passage edit: references typed, or picked from its drop-down menu, held as a verse range list. The control is
// owned by the parent it was made for; the interface lives exactly as long as the control. Main thread only.
class IlxPassageSelector
{
public:
    virtual QWidget *Widget() = 0;
    virtual TVerseRangeList Passage() const = 0;
    // Stores and shows the passage; the changed handler is not called.
    virtual void SetPassage(const TVerseRangeList &value) = 0;
    // The Bible whose book names and captions are used; null stands for the reference Bible.
    virtual TLXBibleModule *BibleModule() const = 0;
    virtual void SetBibleModule(TLXBibleModule *value) = 0;
    // Empties the text and the passage.
    virtual void Clear() = 0;
    // The grey text shown while the edit is empty.
    virtual void SetTextHint(const QString &value) = 0;
    // Called after the user set the passage: Enter, a valid edit while typing (when live), a menu choice.
    virtual void SetOnPassageChanged(std::function<void()> handler) = 0;

protected:
    ~IlxPassageSelector() = default;
};

// A button that shows the chosen Bible and opens the module tree of the Bibles when pressed. Owned and living like the
// passage selector. Main thread only.
class IlxBibleSelectButton
{
public:
    virtual QWidget *Widget() = 0;
    // The Bible shown; null when none.
    virtual TLXBibleModule *Module() const = 0;
    // Shows the Bible (null: none); the selected handler is not called.
    virtual void SetModuleQuietly(TLXBibleModule *value) = 0;
    // Called with the Bible the user chose (also when it is the one already shown).
    virtual void SetOnModuleSelected(std::function<void(TLXBibleModule *bible)> handler) = 0;
    // While the button shows: when the key is the user's shortcut of an open Bible, that Bible is chosen (the handler
    // is called) and the result is True. Windows pass their unhandled shortcut keys here.
    virtual bool IsModuleShortcut(TShortCut shortcut) = 0;

protected:
    ~IlxBibleSelectButton() = default;
};

struct TlxPassageSelectorOptions
{
    TlxPassageMenuKinds MenuKinds = TlxPassageMenuKinds::All();
    // Validate and report while the user types; otherwise only Enter, leaving and the menu set the passage.
    bool LiveUpdate = true;
};

struct TlxBibleSelectButtonOptions
{
    // The Bible's abbreviation ("[none]" without one) instead of its abbreviation and title ("(none)").
    bool ShortCaption = false;
    // The module tree opens aligned with the button's left edge instead of its right edge.
    bool LeftAlignPopup = false;
    // Width of the module tree in pixels at 96 DPI.
    int PopupWidth = 450;
};

// Each factory makes its control as a child of parent and returns the control's interface.
struct TlxPassageControlFactories
{
    std::function<IlxPassageSelector *(QWidget *parent, const TlxPassageSelectorOptions &options)> NewPassageSelector;
    std::function<IlxBibleSelectButton *(QWidget *parent, const TlxBibleSelectButtonOptions &options)>
        NewBibleSelectButton;
};

// The one record: filled by the shell at start-up, before any window that places these controls is made; tests fill
// it with their own. Main thread only.
TlxPassageControlFactories &PassageControlFactories();

// The controls through the record; both raise when the shell has not filled it.
IlxPassageSelector *NewPassageSelector(QWidget *parent, const TlxPassageSelectorOptions &options = {});
IlxBibleSelectButton *NewBibleSelectButton(QWidget *parent, const TlxBibleSelectButtonOptions &options = {});
