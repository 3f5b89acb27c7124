// The list of verses that carry the user's own highlighting or underlining in one Bible: a click shows the verse,
// and the markup of the selected verses or of the whole Bible can be removed.
#pragma once

#include "contracts/lxIntf_ToolWindow.h"
#include "uikit/ovFormBase.h"

#include <QAbstractListModel>

#include <vector>

class QLabel;
class QListView;
class QPushButton;
class TLXBibleModule;

// The marked verses as readable references (long book names).
class TMarkedVersesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit TMarkedVersesModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    void SetVerses(const TLXBibleModule *bible, std::vector<int32_t> verses);
    const std::vector<int32_t> &Verses() const { return FVerses; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    const TLXBibleModule *FBible = nullptr;
    std::vector<int32_t> FVerses;
};

class TFormListMarkupVerses : public TovForm_Base, public IlxToolWindow
{
    Q_OBJECT

public:
    // The window made on first use over owner (the main window: above it, not above other programs), loaded for the
    // bible and shown.
    static TFormListMarkupVerses *InitShow(TLXBibleModule *bible, QWidget *owner = nullptr);
    // Reloads the list when the window exists and shows.
    static void ReloadIfShowing();
    // The window when it exists.
    static TFormListMarkupVerses *Instance();
    // Destroys the window when it exists (program end, tests).
    static void FreeInstance();

    ~TFormListMarkupVerses() override;

    TLXBibleModule *Bible() const { return FBible; }
    const std::vector<int32_t> &Verses() const { return Model->Verses(); }
    void Reload();
    // Shows the verse of a row in the Bible panel (in this window's Bible).
    void ItemClicked(int row);
    void ClearAll();
    void ClearSelected();

    // IlxToolWindow: the placement is saved on closing and before a colour change; the rest does nothing.
    void NotifyPropsChanged(TPropsChangeTypes propsTypes) override;
    void NotifyGlobalZoomChanged(int zoom) override;
    void NotifyAppClosing() override;
    void NotifyAppBeforeChangeColorMode() override;

    QLabel *LabelInfo;
    QListView *ListBox1;
    TMarkedVersesModel *Model;
    QPushButton *ButtonClearSelected;
    QPushButton *ButtonClearAll;
    QPushButton *ButtonClose;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit TFormListMarkupVerses(QWidget *owner);
    void UpdateButtons();
    bool Confirm(const QString &text);
    void SaveFormState();

    TLXBibleModule *FBible = nullptr;
    bool FHasBeenShown = false;
};
