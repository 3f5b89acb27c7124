// An entry editor for tests, and a guard that registers it as the program's editor for a test's life.
#pragma once

#include "contracts/lxIntf_Editor.h"
#include "tests/support/doubles/FakeCallLog.h"

#include <QStringList>
#include <QWidget>

#include <memory>

// Records every call; StartEditor begins editing (a null module does nothing), InsertResourceLink collects the texts.
class TFakeEditor : public QWidget, public ILXModuleEntryEditor
{
    Q_OBJECT

public:
    explicit TFakeEditor(QWidget *parent = nullptr);

    bool Editing() const override { return FEditing; }
    TLXModuleRef EditingModule() const override { return FModule; }
    bool GetEditorShowing() const override { return isVisible(); }
    void StartEditor(TLXModuleRef module, int entry) override;
    void InsertResourceLink(const QString &link) override;
    void FocusEditor() override;
    bool CloseQuery() override;
    void UpdateDesignScale() override;
    void DoPaste() override;
    bool SameHWND(const QWidget *window) const override;

    // Ends the editing of the entry; the window stays.
    void StopEditing();

    // What CloseQuery answers.
    bool CloseAllowed = true;
    // Every text inserted, in order.
    QStringList Inserted;
    int EditingEntry = -1;
    TFakeCallLog Log;

private:
    bool FEditing = false;
    TLXModuleRef FModule = nullptr;
};

// Registers a getter that creates a TFakeEditor on request (owned by the guard), and unregisters again (a null getter,
// the class kept) when the guard goes.
class TFakeEditorRegistration
{
public:
    TFakeEditorRegistration();
    ~TFakeEditorRegistration();
    TFakeEditorRegistration(const TFakeEditorRegistration &) = delete;
    TFakeEditorRegistration &operator=(const TFakeEditorRegistration &) = delete;

    // The editor window; null until a getter call with Create made it, and again after CloseEditor.
    TFakeEditor *Editor() const { return FEditor.get(); }
    // How many windows the getter made.
    int Created() const { return FCreated; }
    // The window closes and is freed.
    void CloseEditor() { FEditor.reset(); }

private:
    std::unique_ptr<TFakeEditor> FEditor;
    int FCreated = 0;
};
