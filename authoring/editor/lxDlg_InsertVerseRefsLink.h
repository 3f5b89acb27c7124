// The "Insert Verse References" dialog of the entry editor: references typed in any common form are shown as they
// were recognised, and come back in the standard form that verse recognition reads best.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "uikit/ovDlgBase.h"

#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class TVerseLinkRegex;

class TFormInsertVerseRefs : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormInsertVerseRefs(QWidget *owner = nullptr);
    ~TFormInsertVerseRefs() override;

    // The reference field, trimmed.
    QString RefsEntered() const;
    // Fills the reference field and selects all of it.
    void SetRefsEntered(const QString &value);
    // The references recognised, in the standard form ("Gen 1:1, 31; Exo 20:11"); empty when none.
    QString StandardizedRefs() const;

    QLineEdit *EditRefs;
    QLabel *LabelPreview;

protected:
    void showEvent(QShowEvent *event) override;
    // The preview is cut to the label's width.
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdatePreview();

    // Over the reference Bible; null without one (nothing is then recognised).
    std::unique_ptr<TVerseLinkRegex> VerseParser;
    TVerseRangeList FRanges;
};
