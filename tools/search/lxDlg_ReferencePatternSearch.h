// "Reference Pattern Search": finds verses by their position inside a scope and loads them into a verse-list panel.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "tools/search/lxReferencePatterns.h"
#include "uikit/ovDlgBase.h"

#include <functional>
#include <vector>

class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class TLXBibleModule;

// One instance for the run (made by the first Execute); the scope and the values last between uses.
class TFormReferencePattern : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormReferencePattern(QWidget *owner = nullptr);

    // Makes the dialog on first use, sets its Bible and shows it modally.
    static void Execute(TLXBibleModule *bible);
    // The dialog of the run, or null before the first Execute; freed at shut-down.
    static TFormReferencePattern *Instance();
    static void FreeInstance();

    TLXBibleModule *Bible() const { return FBible; }
    // Sets the Bible and rebuilds the "Book" submenu.
    void SetBible(TLXBibleModule *value);
    // Always one range.
    const TVerseRangeList &Scope() const { return FScope; }
    void SetScope(const TVerseRangeList &value);
    // "Custom Scope": asks until a reference is entered or the prompt is cancelled; the first range is kept.
    void CustomScope();
    // Runs a row's "Go": a found list is loaded and closes the dialog; none says so and the dialog stays.
    void Go(TReferencePattern pattern);

    // Random positions for the random pattern (a number from 0 to bound - 1); tests set their own.
    std::function<int(int bound)> Random;

    QSpinBox *RzSpinEditEveryNthVerse;
    QSpinBox *RzSpinEditNthVerse;
    QSpinBox *RzSpinEditNthVerseInBook;
    QSpinBox *RzSpinEditEveryNthVerseInBook;
    QSpinBox *RzSpinEditNthVerseInChapter;
    QSpinBox *RzSpinEditEveryNthVerseInChapter;
    QSpinBox *RzSpinEditChap;
    QSpinBox *RzSpinEditVerse;
    QSpinBox *RzSpinEditNRandomVerses;
    // The "Go" buttons in the order of TReferencePattern.
    std::vector<QPushButton *> GoButtons;
    QToolButton *RzMenuButtonScope;
    QMenu *PopupMenuScope;
    QMenu *BookMenu;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QSpinBox *AddRow(QGridLayout *grid, int row, const QString &label, const char *spinName, int maximum, int value,
                     TReferencePattern pattern);
    TReferencePatternValues Values(TReferencePattern pattern) const;
    QSpinBox *SpinOf(TReferencePattern pattern) const;

    TLXBibleModule *FBible = nullptr;
    TVerseRangeList FScope;
};
