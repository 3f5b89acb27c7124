// A passage selector and a Bible select button for tests, made through the passage-control factories while a
// TFakePassageControls lives: the test sets passages and Bibles as the user would and reads what the window set.
#pragma once

#include "contracts/lxPassageControls.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <map>
#include <vector>

// Shows its passage as readable references when BibleInfoHelperIntf is set, else as "first-last" ranges.
class TFakePassageSelector : public QLineEdit, public IlxPassageSelector
{
public:
    TFakePassageSelector(QWidget *parent, const TlxPassageSelectorOptions &options);

    // What the window asked for.
    const TlxPassageSelectorOptions Options;

    // The user sets the passage (types it and presses Enter, or picks it from the menu): stored, shown, reported.
    void UserSetsPassage(const TVerseRangeList &value);

    QWidget *Widget() override { return this; }
    TVerseRangeList Passage() const override { return FPassage; }
    void SetPassage(const TVerseRangeList &value) override;
    TLXBibleModule *BibleModule() const override { return FBibleModule; }
    void SetBibleModule(TLXBibleModule *value) override { FBibleModule = value; }
    void Clear() override;
    void SetTextHint(const QString &value) override { setPlaceholderText(value); }
    void SetOnPassageChanged(std::function<void()> handler) override { FOnPassageChanged = std::move(handler); }

private:
    TVerseRangeList FPassage;
    TLXBibleModule *FBibleModule = nullptr;
    std::function<void()> FOnPassageChanged;
};

// Shows the Bible's short title, or "(none)".
class TFakeBibleSelectButton : public QPushButton, public IlxBibleSelectButton
{
public:
    TFakeBibleSelectButton(QWidget *parent, const TlxBibleSelectButtonOptions &options);

    const TlxBibleSelectButtonOptions Options;
    // The user's Bible shortcuts.
    std::map<TShortCut, TLXBibleModule *> Shortcuts;

    // The user chooses a Bible from the module tree.
    void UserChoosesBible(TLXBibleModule *bible);

    QWidget *Widget() override { return this; }
    TLXBibleModule *Module() const override { return FModule; }
    void SetModuleQuietly(TLXBibleModule *value) override;
    void SetOnModuleSelected(std::function<void(TLXBibleModule *bible)> handler) override
    {
        FOnModuleSelected = std::move(handler);
    }
    bool IsModuleShortcut(TShortCut shortcut) override;

private:
    TLXBibleModule *FModule = nullptr;
    std::function<void(TLXBibleModule *bible)> FOnModuleSelected;
};

// Fills the factories for its life (and puts back what was there), keeping the controls it made.
class TFakePassageControls
{
public:
    TFakePassageControls();
    ~TFakePassageControls();
    TFakePassageControls(const TFakePassageControls &) = delete;
    TFakePassageControls &operator=(const TFakePassageControls &) = delete;

    // The latest control made that still exists; null when none.
    TFakePassageSelector *LastSelector() const;
    TFakeBibleSelectButton *LastButton() const;

private:
    TlxPassageControlFactories FOldFactories;
    std::vector<QPointer<TFakePassageSelector>> FSelectors;
    std::vector<QPointer<TFakeBibleSelectButton>> FButtons;
};
