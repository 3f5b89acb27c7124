// The tagged fixture Bible of the study-tool tests.
#include "tests/tools/study/StudyTestSupport.h"

TLXBibleModuleDescription TaggedFixtureBible()
{
    auto g = [](const char *number) { return G + QString::fromLatin1(number); };
    auto h = [](const char *number) { return H + QString::fromLatin1(number); };
    TLXBibleModuleDescription d = WholeBibleFixture({
        {10, QStringLiteral("Love") + h("$1D32") + " is here."},
        {11, QStringLiteral("my love") + h("$06C2") + " and love" + h("$00A0") + "."},
        {12, QStringLiteral("[the] love") + g("$001A") + g("$0E04") + " of God" + g("$090C") + "."},
        {40, QStringLiteral("love") + g("$001A") + ", love" + g("$0019") + " and love" + g("$14F8") + "; I love" +
                 g("$001A") + "."},
        {80, QStringLiteral("God") + g("$090C") + " is" + g("$081C") + " love" + g("$001A") + "."},
        {120, QStringLiteral("Zeal love") + g("$001A") + "; abide love" + g("$001A") + "."},
        {160, QStringLiteral("love") + h("$01AE") + h("$01AE") + h("$0002") + "."},
        {200, QStringLiteral("R&D love") + g("$0026") + "; love's" + h("$1D32") + "."},
    });
    d.StrongsAvailable = true;
    return d;
}

void TStudyFixtureBibleTest::SetUpTestSuite()
{
    Folder = new TTestFolder;
    Bible = new TLXBibleModule(WriteBibleFixture(*Folder, TaggedFixtureBible()));
}

void TStudyFixtureBibleTest::TearDownTestSuite()
{
    delete Bible;
    Bible = nullptr;
    delete Folder;
    Folder = nullptr;
}

std::unique_ptr<TLXEsiIndex> TStudyFixtureBibleTest::Collated(const QString &text, const TVerseRangeList &ranges)
{
    auto index = std::make_unique<TLXEsiIndex>();
    index->Collate(*Bible, ranges, {}, text, 1, nullptr);
    return index;
}
