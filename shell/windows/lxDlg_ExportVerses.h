// The verse export dialog: which verses, by typed or dropped references, and from which Bible. One instance serves
// copying, exporting, printing and displaying verses; each caller sets its caption.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "library/LXModules.h"
#include "uikit/ovDlgBase.h"

class QLabel;
class QPushButton;
class TLXBibleModule;
class TLXModuleSelectButton;
class TovMRUComboBox;
class TovTextDropTarget;

class TDLGExportVerses : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TDLGExportVerses(QWidget *owner = nullptr);

    // The parsed ranges: filled by OK, empty after Cancel (and from every showing until OK).
    const TVerseRangeList &RefList() const { return FRefList; }
    // The Bible the verses come from: the chosen one while it is still open, else the Bible panel's, else the
    // reference Bible.
    TLXBibleModule *Module() const;
    // The range box's text (callers prefill it before showing).
    void SetRangeText(const QString &text);
    // The references of a dropped text, as the range box takes them; empty when it names none.
    static QString DroppedReferences(const QString &text);

    QLabel *LabelRange;
    TovMRUComboBox *RzMRUComboBoxRange;
    QLabel *LabelBible;
    TLXModuleSelectButton *LXModuleSelectButton1;
    QPushButton *ButtonFormat;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void OKBtnClick();
    void TextDropped(const QString &text);

    TLXModuleRef FModule;
    TVerseRangeList FRefList;
    TovTextDropTarget *FDropTarget;
};

// The single instance, made on first use and kept until the program ends.
TDLGExportVerses *GetExportVersesDialog();
