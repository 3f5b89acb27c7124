// The module select button: looks like a drop-down box showing the chosen module, opens a filterable module tree under
// itself, and takes the user's module shortcut keys while it has the focus. It knows nothing of the tree or the
// shortcut store itself: four hooks, installed at start-up, do that.
#pragma once

#include "library/LXModules.h"
#include "platform/EnumSet.h"
#include "platform/ShortCut.h"

#include <QPushButton>

#include <functional>
#include <optional>

class QMenu;
class TLXModuleSelectButton;

enum TLXModuleSelectionType { mstBibles, mstBooks, mstCommentaries };
// Bit 0 Bibles, bit 1 books, bit 2 commentaries.
using TLXModuleSelectionTypes = TEnumSet<TLXModuleSelectionType, uint8_t, mstCommentaries>;

// What the drop-down calls when it closes: the module chosen, or canceled with none.
using TLXModuleSelectButtonSelectionComplete =
    std::function<void(TLXModuleRef selection, bool canceled, const QString &newCaption)>;

// The process-wide hooks; unset, the button shows "(none)" or "module" and does nothing when pressed.
struct TLXModuleSelectButtonHooks
{
    // Shows the module tree under the button and calls its SelectionComplete when the tree closes.
    std::function<void(TLXModuleSelectButton *button, TLXModuleRef activeModule, TLXModuleSelectionTypes types,
                       const QString &startFilter, int popupWidth, int popupHeight)>
        DropDown;
    // Replaces caption by the module's short or long caption.
    std::function<void(TLXModuleSelectButton *button, TLXModuleRef module, QString &caption, bool shortCaption)>
        Caption;
    // Adds one action per module shortcut of an accepted kind to the menu (its key, triggering calls onClick with its
    // module), owned by owner.
    std::function<void(TLXModuleSelectButton *button, QMenu *popupMenu, TLXModuleSelectionTypes types,
                       const std::function<void(TLXModuleRef module)> &onClick, QObject *owner)>
        ShortcutMenu;
    // Sets found and module when the key is a module shortcut of an accepted kind.
    std::function<void(TLXModuleSelectButton *button, TLXModuleSelectionTypes types, TShortCut shortcut, bool &found,
                       TLXModuleRef &module)>
        ShortcutLookup;
};
TLXModuleSelectButtonHooks &ModuleSelectButtonHooks();

// Windows place it, read the choice from ModuleSelected and set it with SetModule; their shortcut handling passes keys
// to IsModuleShortcut. Keys are taken by answering the shortcut check, never by actions of their own, so that a key the
// main window binds reaches the focused button first. Main thread only.
class TLXModuleSelectButton : public QPushButton
{
    Q_OBJECT

public:
    // Presses this soon (in ms) after the drop-down was opened by the mouse only close it.
    static constexpr int FastPressMs = 100;

    explicit TLXModuleSelectButton(QWidget *owner = nullptr);

    TLXModuleRef Module() const { return FModule; }
    // Sets the module and its caption; raises no signal.
    void SetModule(TLXModuleRef value);
    // Sets the module and its caption, then emits ModuleSelected.
    void DoModuleSelect(TLXModuleRef selection);
    // The drop-down's completion: the pressed look ends; unless canceled, DoModuleSelect. newCaption is not used.
    void SelectionComplete(TLXModuleRef selection, bool canceled, const QString &newCaption);
    // Opens the drop-down through its hook with startFilter in its filter box; nothing without the hook.
    void DoDropDown(const QString &startFilter);
    // When the button shows and the key is a module shortcut of an accepted kind: DoModuleSelect and True.
    bool IsModuleShortcut(TShortCut shortcut);

    TLXModuleSelectionTypes ModuleSelectionTypes() const { return FModuleSelectionTypes; }
    void SetModuleSelectionTypes(TLXModuleSelectionTypes value) { FModuleSelectionTypes = value; }
    // The short caption ("KJV", drawn smaller rather than cut) instead of the long one ("[KJV] King James ...").
    bool ShortCaption() const { return FShortCaption; }
    void SetShortCaption(bool value);
    bool LeftAlignPopup() const { return FLeftAlignPopup; }
    void SetLeftAlignPopup(bool value) { FLeftAlignPopup = value; }
    bool ProcessShortcuts() const { return FProcessShortcuts; }
    void SetProcessShortcuts(bool value) { FProcessShortcuts = value; }
    // Drop-down size in pixels at 96 DPI.
    int PopupWidth() const { return FPopupWidth; }
    void SetPopupWidth(int value) { FPopupWidth = value; }
    int PopupHeight() const { return FPopupHeight; }
    void SetPopupHeight(int value) { FPopupHeight = value; }
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment value);

    // The whole caption; the button draws it cut (long style) or in a smaller font (short style) to fit.
    QString Caption() const { return FCaption; }
    // What is drawn at the current size: the caption cut with an ellipsis, or whole in the shrunk font.
    QString DisplayedCaption() const;
    QFont CaptionFont() const;
    // Between DoDropDown and SelectionComplete: the drop-down is open and the button is drawn pressed.
    bool DroppedDown() const { return FDroppedDown; }
    // The menu that carries the shortcut keys while the button has the focus; never shown.
    QMenu *ShortcutPopupMenu() const { return FShortcutPopupMenu; }
    // Milliseconds of a steady clock, for the fast-press rule; tests replace it.
    std::function<qint64()> Clock;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user chose a module (also the one already shown).
    void ModuleSelected(TLXModuleRef selection);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void UpdateCaption();
    void Clicked();
    void PressToDropDown();
    void FillShortcutMenu();
    QAction *ShortcutAction(const QKeyEvent &key) const;
    QRect CaptionArea() const;
    // Letters and digits without Ctrl or Alt open the drop-down with the character typed.
    static QString StartFilterOf(const QKeyEvent &key);

    TLXModuleRef FModule;
    TLXModuleSelectionTypes FModuleSelectionTypes = TLXModuleSelectionTypes::All();
    bool FShortCaption = false;
    bool FLeftAlignPopup = false;
    bool FProcessShortcuts = true;
    int FPopupWidth = 450;
    int FPopupHeight = 300;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    QString FCaption;
    QMenu *FShortcutPopupMenu;
    std::optional<qint64> FDropTime;
    bool FDropping = false;
    bool FDroppedDown = false;
    bool FKeyClicking = false;
};
