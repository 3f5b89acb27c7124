// The colour drop-down of the preferences and the shared custom colours of the colour dialog.
#include "uikit/lxColorComboBox.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QWheelEvent>

namespace {

// Fills a combo box with colour swatches and turns the user's choice into a colour, and converts
// the colour dialog's custom colours to and from text. Rebuild recreates the whole list whenever
// the colour or the default changes, and each row carries its kind and, except for the last, its
// colour as item data. RowActivated reads that data back, so behaviour depends on the data and not
// on row numbers or texts.
struct TNamedColor
{
    const char *Name;
    QRgb Rgb;
};

// The colours a colour box lists by name.
constexpr TNamedColor NamedColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000},  {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080},  {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},     {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
};

constexpr int RoleColor = Qt::UserRole + 1;
// Row kinds: a colour row carries its colour; the last row opens the dialog.
constexpr int RoleKind = Qt::UserRole + 2;
constexpr int KindColor = 0;
constexpr int KindDefault = 1;
constexpr int KindCustom = 2;

// The rectangle is one pixel short each way because drawRect's outline reaches one pixel further
// right and down: 15 by 11 fills the 16 by 12 pixmap exactly.
QIcon Swatch(const QColor &color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect().adjusted(0, 0, -1, -1), color);
    painter.setPen(Qt::gray);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

TLXColorComboBox::TLXColorComboBox(QWidget *parent) : QComboBox(parent), FColor(Qt::black), FDefaultColor(Qt::black)
{
    // StrongFocus leaves out focus by wheel, in keeping with wheelEvent passing the wheel on.
    setFocusPolicy(Qt::StrongFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Rebuild();
    connect(this, &QComboBox::activated, this, &TLXColorComboBox::RowActivated);
}

void TLXColorComboBox::SetColor(const QColor &color)
{
    FColor = color;
    Rebuild();
}

void TLXColorComboBox::SetDefaultColor(const QColor &color)
{
    FDefaultColor = color;
    Rebuild();
}

void TLXColorComboBox::wheelEvent(QWheelEvent *event)
{
    // The page under the mouse scrolls instead.
    event->ignore();
}

// The first match wins, so a colour equal to the default selects the "Default" row even when a
// named row has it too. The "Custom..." row holds no colour and is skipped.
int TLXColorComboBox::RowOf(const QColor &color) const
{
    for (int row = 0; row < count(); ++row)
        if (itemData(row, RoleKind).toInt() != KindCustom && itemData(row, RoleColor).value<QColor>() == color)
            return row;
    return -1;
}

void TLXColorComboBox::Rebuild()
{
    // Clearing and refilling moves the current index; listeners must not take that for a choice.
    const QSignalBlocker blocker(this);
    clear();
    auto add = [this](const QString &text, const QColor &color, int kind) {
        addItem(Swatch(color), text);
        setItemData(count() - 1, color, RoleColor);
        setItemData(count() - 1, kind, RoleKind);
    };
    add(QStringLiteral("Default"), FDefaultColor, KindDefault);
    for (const TNamedColor &named : NamedColors)
        add(QString::fromLatin1(named.Name), QColor::fromRgb(named.Rgb), KindColor);
    int row = RowOf(FColor);
    // An unlisted colour gets row 17, after the default and the sixteen names; the next rebuild
    // drops it unless it is still current.
    if (row < 0) {
        add(FColor.name(QColor::HexRgb).toUpper(), FColor, KindColor);
        row = count() - 1;
    }
    addItem(QStringLiteral("Custom..."));
    setItemData(count() - 1, KindCustom, RoleKind);
    setCurrentIndex(row);
    FLastRow = row;
}

void TLXColorComboBox::RowActivated(int index)
{
    QColor chosen;
    if (itemData(index, RoleKind).toInt() == KindCustom) {
        const QColor picked = QColorDialog::getColor(FColor, this, QString());
        if (!picked.isValid()) {
            // The box already shows "Custom..." when the dialog is cancelled, so the row of the
            // unchanged colour is put back.
            const QSignalBlocker blocker(this);
            setCurrentIndex(FLastRow);
            return;
        }
        chosen = picked;
    } else {
        chosen = itemData(index, RoleColor).value<QColor>();
    }
    // Compared before SetColor overwrites FColor. SetColor runs even for an equal colour, to move
    // the box off "Custom...".
    const bool changed = chosen != FColor;
    SetColor(chosen);
    if (changed)
        Q_EMIT ColorChanged(chosen);
}

QString CustomColorsToCommaText()
{
    QStringList entries;
    for (int slot = 0; slot < QColorDialog::customCount(); ++slot) {
        const QColor color = QColorDialog::customColor(slot);
        // Red goes in the low byte: red 255, green 128, blue 0 in slot 0 gives "ColorA=0080FF",
        // padded to six digits.
        const uint bgr = uint(color.blue()) << 16 | uint(color.green()) << 8 | uint(color.red());
        entries << QStringLiteral("Color%1=%2")
                       .arg(QChar(u'A' + slot), QString::number(bgr, 16).rightJustified(6, u'0').toUpper());
    }
    return entries.join(u',');
}

void CustomColorsFromCommaText(const QString &commaText)
{
    for (const QString &entry : commaText.split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = entry.trimmed().remove(u'"');
        const int equals = trimmed.indexOf(u'=');
        // "Color" and one slot letter put the equals sign at index 6, which also makes at(5) valid
        // below.
        if (equals != 6 || !trimmed.startsWith(QStringLiteral("Color"), Qt::CaseInsensitive))
            continue;
        const int slot = trimmed.at(5).toUpper().unicode() - u'A';
        bool ok = false;
        const uint bgr = trimmed.mid(equals + 1).toUInt(&ok, 16);
        if (!ok || slot < 0 || slot >= QColorDialog::customCount() || bgr > 0xFFFFFF)
            continue;
        QColorDialog::setCustomColor(slot, QColor(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF)));
    }
}
