// Windows-1252 by our own table, so the result never depends on the machine's locale.
#include "platform/CodePage1252.h"

#include <array>

namespace {

// Characters of the bytes 0x80 to 0x9F; the undefined bytes keep the C1 control of the same number.
constexpr std::array<char16_t, 32> HighTable = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t CP1252ToUnicode(uint8_t byte)
{
    return (byte >= 0x80 && byte <= 0x9F) ? HighTable[byte - 0x80] : char16_t(byte);
}

bool UnicodeToCP1252(char16_t ch, uint8_t &byte)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        byte = uint8_t(ch);
        return true;
    }
    for (std::size_t i = 0; i < HighTable.size(); ++i) {
        if (HighTable[i] == ch) {
            byte = uint8_t(0x80 + i);
            return true;
        }
    }
    return false;
}

QString CP1252Decode(QByteArrayView bytes)
{
    // Latin-1 reads every byte but 0x80 to 0x9F as the code page does, and Qt reads it many bytes at a time.
    QString result = QString::fromLatin1(bytes);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = 0; i < result.size(); ++i)
        if (out[i] >= 0x80 && out[i] <= 0x9F)
            out[i] = HighTable[out[i] - 0x80];
    return result;
}

QByteArray CP1252Encode(QStringView text)
{
    QByteArray result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        uint8_t byte = 0;
        if (UnicodeToCP1252(c, byte)) {
            result.append(char(byte));
            continue;
        }
        result.append('?');
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return result;
}
