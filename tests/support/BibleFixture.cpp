// Hand-made Bible modules for tests.
#include "tests/support/BibleFixture.h"

#include "modulemaker/BibleBookNames.h"

// Builds Bible module descriptions in memory and writes them to disk. One builder starts from the
// complete verse list and fills in the chosen texts; the other pushes a handful of verses by hand.
// Either description, adjusted by a test if needed, then goes through the module writer into the
// test folder.
TLXBibleModuleDescription WholeBibleFixture(const std::map<int, QString> &texts)
{
    TLXBibleModuleDescription d;
    d.Title = QStringLiteral("Fixture Bible");
    d.ShortTitle = QStringLiteral("FIX");
    d.LongBooks = BibleLongBookNames();
    d.ShortBooks = BibleShortBookNames();
    d.Verses = WholeBibleVerses();
    for (const auto &[verse, text] : texts) {
        // Keys count from 1 and the list from 0; at() throws for a verse outside the list.
        d.Verses.at(verse - 1).Text = text;
        d.Verses.at(verse - 1).HasText = true;
    }
    return d;
}

TLXBibleModuleDescription SmallBibleFixture()
{
    TLXBibleModuleDescription d;
    d.Title = QStringLiteral("Small Bible");
    d.ShortTitle = QStringLiteral("SMALL");
    d.LongBooks = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    d.ShortBooks = {QStringLiteral("Al"), QStringLiteral("Be")};
    const QStringList numbers = {"zero", "one", "two", "three"};
    auto add = [&](int book, int chapter, int verse) {
        // "zero" only keeps the words aligned with 1-based numbers: add(2, 1, 2) gives "Beta one
        // two".
        const QString text = QStringLiteral("%1 %2 %3").arg(d.LongBooks[book - 1], numbers[chapter], numbers[verse]);
        d.Verses.push_back({uint8_t(book), uint8_t(chapter), uint8_t(verse), text, true});
    };
    for (int v = 1; v <= 3; ++v)
        add(1, 1, v);
    for (int v = 1; v <= 2; ++v)
        add(1, 2, v);
    for (int v = 1; v <= 2; ++v)
        add(2, 1, v);
    return d;
}

QString WriteBibleFixture(const TTestFolder &folder, const TLXBibleModuleDescription &description, const QString &name)
{
    return folder.write(name, WriteBibleModule(description));
}
