// Small builders and loaders the preferences pages share: headings, boxes, radio groups, code lists and size lists.
#pragma once

#include "uikit/ovWrapCheckBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QString>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

// The vertical layout of a page's inner widget (made on first use).
inline QVBoxLayout *PrefsPageLayout(QScrollArea *page)
{
    QWidget *inner = page->widget();
    if (auto *layout = qobject_cast<QVBoxLayout *>(inner->layout()))
        return layout;
    auto *layout = new QVBoxLayout(inner);
    layout->setAlignment(Qt::AlignTop);
    return layout;
}

inline QLabel *PrefsHeading(QVBoxLayout *layout, const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(label);
    return label;
}

inline QLabel *PrefsText(QVBoxLayout *layout, const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    return label;
}

// A long caption wraps rather than widening the page.
// A text drawn as a link (another page, a web page...), placed at the left.
inline QPushButton *PrefsLink(QBoxLayout *layout, const QString &caption)
{
    auto *link = new QPushButton(caption);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("QPushButton { color: palette(highlight); text-decoration: underline; "
                                       "text-align: left; border: none; padding: 0; }"));
    layout->addWidget(link, 0, Qt::AlignLeft);
    return link;
}

inline QCheckBox *PrefsCheck(QVBoxLayout *layout, const char *name, const QString &caption)
{
    auto *box = new TovWrapCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
}

// Radio buttons whose ids are the stored codes, in the order given.
inline QButtonGroup *PrefsRadios(QVBoxLayout *layout, QObject *owner, const char *name,
                                 std::initializer_list<std::pair<int, QString>> items)
{
    auto *group = new QButtonGroup(owner);
    group->setObjectName(QString::fromLatin1(name));
    for (const auto &[code, caption] : items) {
        auto *radio = new QRadioButton(caption);
        group->addButton(radio, code);
        layout->addWidget(radio);
    }
    return group;
}

// Checks the radio of the code, else the radio of fallback.
inline void PrefsCheckRadio(QButtonGroup *group, int code, int fallback)
{
    QAbstractButton *button = group->button(code);
    if (!button)
        button = group->button(fallback);
    if (button)
        button->setChecked(true);
}

inline int PrefsCheckedCode(const QButtonGroup *group, int fallback)
{
    const int id = group->checkedId();
    return id == -1 ? fallback : id;
}

// A list of texts whose item data are the stored codes.
inline QComboBox *PrefsCodeList(const char *name, std::initializer_list<std::pair<int, QString>> items)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    // Long item texts are cut in the closed box rather than widening the page.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(28);
    for (const auto &[code, caption] : items)
        box->addItem(caption, code);
    return box;
}

// Selects the item of the code; with no match the first item.
inline void PrefsSelectCode(QComboBox *box, int code)
{
    const int index = box->findData(code);
    box->setCurrentIndex(index < 0 ? 0 : index);
}

inline int PrefsSelectedCode(const QComboBox *box)
{
    return box->currentData().toInt();
}

// Point sizes first..last; item = size - first.
inline QComboBox *PrefsSizeList(const char *name, int first, int last)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    for (int size = first; size <= last; ++size)
        box->addItem(QString::number(size));
    return box;
}

// Selects the size's item; a size outside the list selects no item.
inline void PrefsSelectSize(QComboBox *box, int size, int first)
{
    const int index = size - first;
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

// The size of the selected item; fallback when none is selected.
inline int PrefsSelectedSize(const QComboBox *box, int first, int fallback)
{
    const int index = box->currentIndex();
    return index < 0 ? fallback : index + first;
}

// A labelled row: "caption" then the control.
inline void PrefsRow(QVBoxLayout *layout, const QString &caption, QWidget *control)
{
    auto *form = qobject_cast<QFormLayout *>(layout->property("lxForm").value<QObject *>());
    if (!form) {
        form = new QFormLayout;
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        layout->addLayout(form);
        layout->setProperty("lxForm", QVariant::fromValue<QObject *>(form));
    }
    form->addRow(caption, control);
}

// Ends the current labelled rows so the next PrefsRow starts a new block below other widgets.
inline void PrefsEndRows(QVBoxLayout *layout)
{
    layout->setProperty("lxForm", QVariant());
}
