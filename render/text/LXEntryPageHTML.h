// Parts of the entry page builder used on their own: marking the links to verses being studied.
#pragma once

#include "render/text/LXPageBuild.h"

#include <QBitArray>
#include <QColor>
#include <QString>

class IVerseRefStringParser;

// Finds the Bible and verse-list links after the title block, records every verse they point to in Bits (bit
// v - 1) and HasVersesLinked, and wraps the text of each link that touches Low..High in a bold span of the hit colour
// with the placeholder id "lxskeyhFFFF". One pass.
void MarkVerseLinksInRange(QString &text, int32_t low, int32_t high, IVerseRefStringParser &parser, QBitArray &bits,
                           bool &hasVersesLinked, const QColor &keyHilightColor);
