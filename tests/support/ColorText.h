// Colours as readable text in test failure messages.
#pragma once

#include <QColor>
#include <QString>

#include <string>

// "(r, g, b)" of a colour.
inline std::string Describe(const QColor &color)
{
    return QStringLiteral("(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue()).toStdString();
}
