// Hand-made Bible modules for tests: descriptions to adjust, written into a test folder.
#pragma once

#include "modulemaker/LXBibleModuleWriter.h"
#include "tests/support/TestSupport.h"

#include <QChar>
#include <QString>

#include <map>

// The marks in raw verse text before a Hebrew (H) and a Greek (G) Strong's number.
inline const QChar H(2);
inline const QChar G(3);

// A whole 66-book, 31,102-verse Bible with the standard book names, official build, UTF-8 text, title "Fixture
// Bible" and short title "FIX". Verses listed in texts (global verse number to stored text) have text; all others
// have none.
TLXBibleModuleDescription WholeBibleFixture(const std::map<int, QString> &texts = {});

// A small module of two books ("Alpha"/"Al" with chapters of 3 and 2 verses, "Beta"/"Be" with one chapter of
// 2 verses), every verse with a short text that names its place ("Alpha one one", ...).
TLXBibleModuleDescription SmallBibleFixture();

// Writes the module into the folder under name and returns the file's full path.
QString WriteBibleFixture(const TTestFolder &folder, const TLXBibleModuleDescription &description,
                          const QString &name = QStringLiteral("Fixture.lx8bible"));
