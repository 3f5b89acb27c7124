// The editor's registration and the accessors that wrap its getter.
#include "contracts/lxIntf_Editor.h"

#include "engine/bible/LX5Bible.h"

namespace {

// Main thread only.
EditorFormGetter RegisteredGetter;
TEditorFormClass RegisteredClass;

// The accessors that need the editor go through this check, so a missing registration raises
// instead of calling an empty function.
const EditorFormGetter &Getter()
{
    if (!RegisteredGetter)
        throw EEditorNotRegistered(QStringLiteral("Form getter not registered."));
    return RegisteredGetter;
}

// The existing editor, or null; never creates one.
ILXModuleEntryEditor *ExistingEditor()
{
    // Passing false keeps a mere query from opening an editor window.
    return Getter()(false);
}

} // namespace

void RegisterEditorFormGetter(EditorFormGetter getter, TEditorFormClass formClass)
{
    RegisteredGetter = std::move(getter);
    RegisteredClass = std::move(formClass);
}

bool EditorAvailable()
{
    // Reads the getter directly instead of through Getter(), so that asking never raises.
    return static_cast<bool>(RegisteredGetter);
}

TEditorFormClass GetEditorFormClass()
{
    // Called only for its check: after the editor has registered a null getter at the end, the
    // class is still stored, but this raises instead of returning it.
    Getter();
    return RegisteredClass;
}

void EditorStartEditor(TLXModuleRef module, int entry)
{
    // The one accessor that passes true and so may create the window.
    if (ILXModuleEntryEditor *editor = Getter()(true))
        editor->StartEditor(module, entry);
}

bool EditorIsEditing()
{
    const ILXModuleEntryEditor *editor = ExistingEditor();
    return editor && editor->Editing();
}

TLXModuleRef GetEditorEditingModule()
{
    const ILXModuleEntryEditor *editor = ExistingEditor();
    // A window that is open but idle gives the empty reference, the same as no window.
    return editor && editor->Editing() ? editor->EditingModule() : TLXModuleRef();
}

void EditorInsertText(const QString &text, bool focus)
{
    ILXModuleEntryEditor *editor = ExistingEditor();
    if (!editor)
        return;
    editor->InsertResourceLink(text);
    if (focus)
        editor->FocusEditor();
}

void EditorInsertVerseRef(int verseNum)
{
    // EditorIsEditing comes first, so a missing registration raises even for a bad verse number.
    // Verses 0 and 31103 are both refused.
    if (!EditorIsEditing() || verseNum < 1 || verseNum > BibleVerseCount || !ReferenceBible)
        return;
    // A reference written as "Gen 1:1" goes in as "#Gen 1:1# "; the trailing space lets the user
    // type on after the closing mark.
    EditorInsertText(QStringLiteral("#%1# ").arg(ReferenceBible->ReadableVerseRef(verseNum, false, true)), true);
}

void EditorFocus()
{
    if (ILXModuleEntryEditor *editor = ExistingEditor())
        editor->FocusEditor();
}

bool EditorIsShowing()
{
    const ILXModuleEntryEditor *editor = ExistingEditor();
    return editor && editor->GetEditorShowing();
}

bool EditorCloseQuery()
{
    ILXModuleEntryEditor *editor = ExistingEditor();
    // Without an editor there is nothing to save, so closing may go on.
    return !editor || editor->CloseQuery();
}

void EditorUpdateDesignScale()
{
    if (ILXModuleEntryEditor *editor = ExistingEditor())
        editor->UpdateDesignScale();
}

void EditorDoPaste()
{
    if (ILXModuleEntryEditor *editor = ExistingEditor())
        editor->DoPaste();
}

bool EditorSameHWND(const QWidget *window)
{
    const ILXModuleEntryEditor *editor = ExistingEditor();
    return editor && editor->SameHWND(window);
}
