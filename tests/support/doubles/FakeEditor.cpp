// An entry editor for tests and its registration guard.
#include "tests/support/doubles/FakeEditor.h"

TFakeEditor::TFakeEditor(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FakeEditor"));
}

void TFakeEditor::StartEditor(TLXModuleRef Module, int Entry)
{
    Log.Record(QStringLiteral("StartEditor"), {FakeArg(Module), FakeArg(Entry)});
    if (!Module)
        return;
    FEditing = true;
    FModule = Module;
    EditingEntry = Entry;
}

void TFakeEditor::InsertResourceLink(const QString &Link)
{
    Log.Record(QStringLiteral("InsertResourceLink"), {Link});
    Inserted << Link;
}

void TFakeEditor::FocusEditor()
{
    Log.Record(QStringLiteral("FocusEditor"));
}

bool TFakeEditor::CloseQuery()
{
    Log.Record(QStringLiteral("CloseQuery"));
    return CloseAllowed;
}

void TFakeEditor::UpdateDesignScale()
{
    Log.Record(QStringLiteral("UpdateDesignScale"));
}

void TFakeEditor::DoPaste()
{
    Log.Record(QStringLiteral("DoPaste"));
}

bool TFakeEditor::SameHWND(const QWidget *Window) const
{
    return Window == this;
}

void TFakeEditor::StopEditing()
{
    FEditing = false;
    FModule = nullptr;
    EditingEntry = -1;
}

TFakeEditorRegistration::TFakeEditorRegistration()
{
    TEditorFormClass formClass{&TFakeEditor::staticMetaObject, [] { return std::make_unique<TFakeEditor>(); }};
    RegisterEditorFormGetter(
        [this](bool Create) -> ILXModuleEntryEditor * {
            if (!FEditor && Create) {
                FEditor = std::make_unique<TFakeEditor>();
                ++FCreated;
            }
            return FEditor.get();
        },
        formClass);
}

TFakeEditorRegistration::~TFakeEditorRegistration()
{
    RegisterEditorFormGetter(nullptr, GetEditorFormClass());
}
