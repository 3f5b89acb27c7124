// The entry editor of user commentaries and user books, reached only through these procedures: the editor registers a
// getter at start-up, and callers never create, find or name the editor window themselves.
#pragma once

#include "library/LXModules.h"
#include "platform/Exception.h"

#include <QString>

#include <functional>
#include <memory>

class QMetaObject;
class QWidget;

// The editor window. At most one exists and it edits one entry at a time. Not owning: holding it never keeps the
// window alive. Main thread only.
class ILXModuleEntryEditor
{
public:
    // An entry is being edited.
    virtual bool Editing() const = 0;
    // The module whose entry is being edited; none when none.
    virtual TLXModuleRef EditingModule() const = 0;
    virtual bool GetEditorShowing() const = 0;
    // Opens an entry: of a user commentary when entry is a 0-based verse index, of a user book when it is a title
    // index; nothing for no module. While another entry is open it refuses with "You are already using the
    // editor. You must finish your current editing before editing something else." and focuses the editor; the same
    // entry is only focused.
    virtual void StartEditor(TLXModuleRef module, int entry) = 0;
    // Inserts at the caret: plain text in the code view when that is visible, else HTML into the design view.
    virtual void InsertResourceLink(const QString &link) = 0;
    // Restores, shows and focuses the visible view.
    virtual void FocusEditor() = 0;
    // Offers to save unsaved changes; False when the user cancelled.
    virtual bool CloseQuery() = 0;
    // Re-applies the global zoom to the design view.
    virtual void UpdateDesignScale() = 0;
    // Pastes the clipboard into the visible view.
    virtual void DoPaste() = 0;
    // window is the editor window itself.
    virtual bool SameHWND(const QWidget *window) const = 0;

protected:
    virtual ~ILXModuleEntryEditor() = default;
};

// Returns the editor; with create, makes the window (owned by the application) when none exists. Null when no window
// exists and create is False.
using EditorFormGetter = std::function<ILXModuleEntryEditor *(bool create)>;

// The registered editor window class: its meta object (to recognise the editor among open windows) and a factory of
// a temporary instance, owned by the caller, for reading the editor's shortcuts while no editor is open.
struct TEditorFormClass
{
    const QMetaObject *MetaObject = nullptr;
    std::function<std::unique_ptr<QWidget>()> CreateTemporary;
};

// Every accessor below raises this with "Form getter not registered." while no getter is registered (a start-up
// order fault; callers do not catch it).
LX_DECLARE_EXCEPTION(EEditorNotRegistered, Exception);

// Stores both. The editor registers at start-up with its getter and class, and at the end with a null getter and the
// same class.
void RegisterEditorFormGetter(EditorFormGetter getter, TEditorFormClass formClass);
TEditorFormClass GetEditorFormClass();
// True while an editor is registered: callers ask this before the accessors below that raise without one.
bool EditorAvailable();

// Creates the editor when needed and opens the entry (StartEditor).
void EditorStartEditor(TLXModuleRef module, int entry);
// False when no editor exists; never creates one.
bool EditorIsEditing();
// Null when no editor exists or it is not editing.
TLXModuleRef GetEditorEditingModule();
// When an editor exists: InsertResourceLink, then FocusEditor when focus.
void EditorInsertText(const QString &text, bool focus);
// While an entry is being edited and 1 <= verseNum <= 31102: inserts "#<reference># " and focuses the editor. The
// reference is written by the reference Bible with its short book names (the user's own abbreviation first),
// "%s %d:%d", or "%s %d" for a one-chapter book. Anything else (or no reference Bible) does nothing.
void EditorInsertVerseRef(int verseNum);
void EditorFocus();
bool EditorIsShowing();
// True when no editor exists.
bool EditorCloseQuery();
void EditorUpdateDesignScale();
void EditorDoPaste();
// False when no editor exists.
bool EditorSameHWND(const QWidget *window);
