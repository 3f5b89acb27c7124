// The test fonts of tests/data/fonts, known to the application for the life of an object.
#pragma once

#include <QFontDatabase>
#include <QString>

// Stand-ins under the design fonts' family names ("Segoe UI", "Tahoma") with box glyphs whose metrics are round
// numbers: at a pixel size of n the text height is n.
class TTestFont
{
public:
    explicit TTestFont(const char *fileName)
        : FId(QFontDatabase::addApplicationFont(QStringLiteral(LECTRIX_SOURCE_DIR "/tests/data/fonts/") +
                                                QLatin1String(fileName)))
    {
    }
    ~TTestFont() { QFontDatabase::removeApplicationFont(FId); }
    TTestFont(const TTestFont &) = delete;
    TTestFont &operator=(const TTestFont &) = delete;
    bool Loaded() const { return FId >= 0; }

private:
    int FId;
};
