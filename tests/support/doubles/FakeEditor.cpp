// An entry editor for tests and its registration guard.
#include "tests/support/doubles/FakeEditor.h"

// Stands in for the entry editor by logging calls, tracking the module and entry being edited, and
// answering the close question from a flag. The registration guard gives the program a getter that
// makes a window on request and returns the same one until it is closed. That getter captures the
// guard, so the guard's destructor unregisters it before the window is freed.
TFakeEditor::TFakeEditor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FakeEditor"));
}

void TFakeEditor::StartEditor(TLXModuleRef module, int entry)
{
    Log.Record(QStringLiteral("StartEditor"), {FakeArg(module), FakeArg(entry)});
    // A null module is logged but leaves an edit already in progress as it was.
    if (!module)
        return;
    FEditing = true;
    FModule = module;
    EditingEntry = entry;
}

void TFakeEditor::InsertResourceLink(const QString &link)
{
    Log.Record(QStringLiteral("InsertResourceLink"), {link});
    Inserted << link;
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

bool TFakeEditor::SameHWND(const QWidget *window) const
{
    return window == this;
}

void TFakeEditor::StopEditing()
{
    FEditing = false;
    FModule = nullptr;
    EditingEntry = -1;
}

TFakeEditorRegistration::TFakeEditorRegistration()
{
    // Windows made through this factory belong to its caller; Editor and Created do not see them.
    TEditorFormClass formClass{&TFakeEditor::staticMetaObject, [] { return std::make_unique<TFakeEditor>(); }};
    RegisterEditorFormGetter(
        [this](bool create) -> ILXModuleEntryEditor * {
            // After CloseEditor the next request with create makes a new window, so FCreated can
            // reach 2 while only one window exists.
            if (!FEditor && create) {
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
