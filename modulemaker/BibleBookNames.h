// Book names of the 66-book Bible and the verse skeleton of the fixed versification, for modules we write.
#pragma once

#include "modulemaker/LXBibleModuleWriter.h"

#include <QStringList>

#include <vector>

// "Genesis" .. "Revelation", numbered books as "1 Samuel".
const QStringList &BibleLongBookNames();
// "Gen" .. "Rev"; each is a prefix of its long name, so the reference recognizer reads it back as that book.
const QStringList &BibleShortBookNames();
// 31,102 records in canonical order with book, chapter and verse from the built-in chapter index, all without text.
std::vector<TLXWriterVerse> WholeBibleVerses();
