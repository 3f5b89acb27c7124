// Windows code page 1252, the program's 8-bit code page on every machine, by our own table.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>

// The character a byte stands for. The five bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D that have no character of
// their own stand for U+0081, U+008D, U+008F, U+0090 and U+009D.
char16_t CP1252ToUnicode(uint8_t byte);
// The byte of a character; false when the code page cannot hold it.
bool UnicodeToCP1252(char16_t ch, uint8_t &byte);

QString CP1252Decode(QByteArrayView bytes);
// Characters the code page cannot hold become '?', one per code point (a surrogate pair gives one '?').
QByteArray CP1252Encode(QStringView text);
