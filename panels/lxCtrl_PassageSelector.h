// The passage edit of search, word-tree and plan windows: references typed (checked while typing) or picked from a
// drop-down menu of pre-defined passages, held as a verse range list; and the reference routines around it (book
// abbreviation check, ASCII letter test, labelled reference lines).
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <cstdint>

class QMenu;
class TLXBibleModule;
class TVerseLinkRegex;

enum TlxPassageType : uint8_t {
    ptActiveVerse,
    ptActiveChapter,
    ptActiveBook,
    ptEntireBible,
    ptOldTestament,
    ptNewTestament,
    ptBook,
    ptPresets,
};
// A set of passage types: bit N is type N.
using TlxPassageTypes = uint8_t;
constexpr TlxPassageTypes PassageTypeBit(TlxPassageType type)
{
    return static_cast<TlxPassageTypes>(1u << type);
}
inline constexpr TlxPassageTypes AllPassageTypes = 0xFF;

// Every Bible fact comes from BibleInfoHelperIntf; while it is null the control shows and validates nothing.
// Main thread only.
class TlxPassageSelector : public QLineEdit
{
    Q_OBJECT

public:
    // Pre-defined range captions are cut to these lengths (then "…" is added).
    static constexpr int MaxPresetRangeChars = 40;
    static constexpr int MaxPresetCaptionChars = 80;

    explicit TlxPassageSelector(QWidget *parent = nullptr);

    // The groups the drop-down menu offers.
    TlxPassageTypes MenuPassageTypes = AllPassageTypes;
    // Validate and report while typing.
    bool LiveUpdate = true;
    // The menu ends with "Edit Pre-defined Ranges...".
    bool ShowConfigurePresetsInMenu = true;

    // The Bible whose book names and captions are used; null: the reference Bible.
    TLXBibleModule *BibleModule() const { return FBibleModule; }
    void SetBibleModule(TLXBibleModule *value) { FBibleModule = value; }
    const TVerseRangeList &Passage() const { return FPassage; }
    // Stores and shows the passage; no PassageChanged.
    void SetPassage(const TVerseRangeList &value);
    // Empties the text and the passage.
    void Clear();
    // Parses the text into the passage; see the algorithm in the source.
    bool ValidatePassageText(bool allowEmpty, bool prompt, bool normalize);
    // Builds the menu anew and opens it below the control's left edge.
    void DropDown();
    // Builds the menu anew without opening it; the menu lives as long as the control.
    QMenu *BuildMenu();

Q_SIGNALS:
    // The user set the passage: Enter, a valid live edit or a menu choice.
    void PassageChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void ShowPassage();
    void ChoosePassage(const TVerseRangeList &value);
    struct TPassageItem
    {
        TlxPassageType Type;
        // "%1" stands for the caption of the passage.
        const char *Caption;
    };
    // The items the menu types allow, then a separator when any was added.
    void AddPassageGroup(QMenu *menu, const TPassageItem *items, size_t count);
    void AddBookMenu(QMenu *menu);
    void AddPresetItems(QMenu *menu);
    bool Offers(TlxPassageType type) const { return (MenuPassageTypes & PassageTypeBit(type)) != 0; }

    TLXBibleModule *FBibleModule = nullptr;
    TVerseRangeList FPassage;
    bool FNeedKeyUpChangeCall = false;
    QPointer<QMenu> FPopupMenu;
};

// The explanation of the last rejection of ValidateBookAbbreviation; empty after a success.
extern QString BookAbbreviationError;

// Whether abbreviation is a usable short name of book bookNumber in bible: at least two characters besides a final
// period, an optional leading digit and letters only, and recognised as exactly that book.
bool ValidateBookAbbreviation(const TLXBibleModule &bible, int bookNumber, const QString &abbreviation);
// A to Z and a to z only.
bool IsAsciiLetter(QChar ch);
// A line of a label in square brackets and references: the first bracketed text becomes label, the text without any
// bracketed part becomes references (both trimmed), and the references recognised in it are the result.
TVerseRangeList ParseLabeledReferences(TVerseLinkRegex &parser, const QString &text, QString &label,
                                       QString &references);
