// The colour drop-down of the preferences: named colours, the colour profile's default, and "Custom..." which opens the
// colour dialog (whose process-wide custom colours every drop-down shares).
#pragma once

#include <QColor>
#include <QComboBox>
#include <QString>

// The value is any colour; the list shows the default, sixteen named colours, the current custom colour when it is none
// of those, and "Custom...". Scrolling the wheel over the closed box never changes the value (the page scrolls).
class TLXColorComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TLXColorComboBox(QWidget *parent = nullptr);

    QColor Color() const { return FColor; }
    // Selects the colour, adding a custom row for a colour not listed; emits no signal.
    void SetColor(const QColor &color);
    // The colour of the "Default" row (the colour profile's default for this control).
    QColor DefaultColor() const { return FDefaultColor; }
    void SetDefaultColor(const QColor &color);

Q_SIGNALS:
    // The user chose another colour.
    void ColorChanged(const QColor &color);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void Rebuild();
    void RowActivated(int index);
    int RowOf(const QColor &color) const;

    QColor FColor;
    QColor FDefaultColor;
    int FLastRow = 0;
};

// The colour dialog's sixteen custom colours as comma text ("ColorA=RRGGBB" … "ColorP=…", the colour as 0xBBGGRR
// hexadecimal, as colour dialogs store them) and back; unreadable or missing entries are left as they are.
QString CustomColorsToCommaText();
void CustomColorsFromCommaText(const QString &commaText);
