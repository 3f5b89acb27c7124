// The quick concordance window's factory and the request it builds from typed text.
#include "contracts/lxIntf_QuickConcordance.h"

#include "engine/bible/LX5Bible.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "settings/LXSettings.h"

#include <utility>

namespace {

TLXQuickConcordanceFactory &ConcordanceFactory()
{
    // Built on the first call, so even a static initialiser in another source file can install a
    // factory.
    static TLXQuickConcordanceFactory factory;
    return factory;
}

} // namespace

void SetQuickConcordanceFactory(TLXQuickConcordanceFactory factory)
{
    ConcordanceFactory() = std::move(factory);
}

bool QuickConcordanceAvailable()
{
    return static_cast<bool>(ConcordanceFactory());
}

ILXQuickConcordance *GetQuickConcordanceForm()
{
    return ConcordanceFactory() ? ConcordanceFactory()() : nullptr;
}

void InitQuickConcordanceSearchData(TLXBibleSearchDataStruct &data, const TLXBibleModule *bible,
                                    const TVerseRangeList &ranges, const QString &text)
{
    // Resets a reused struct first, because the code below only switches Evaluate and options on
    // and never off.
    data = TLXBibleSearchDataStruct();
    data.Ranges = ranges;
    data.Bible = bible;
    data.Text = text;
    if (QuickConcordanceSearchStemming && bible && !bible->NonEnglish())
        data.Options.Include(bsoStemming);
    // One such character anywhere is enough: "grace & faith" sets Evaluate and returns before the
    // default setting is read, so bsoDefaultOR is not added, while stemming chosen above stays.
    const bool expression = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == u'!' || c == u'&' || c == u'^' || c == u'|' || c == u'"';
    });
    if (expression) {
        data.Evaluate = true;
        return;
    }
    switch (QuickConcordanceSearchDefault) {
    case 0:
    case 3:
        data.Evaluate = true;
        break;
    case 1:
        data.Options.Include(bsoDefaultOR);
        data.Evaluate = true;
        break;
    // Evaluate and bsoDefaultOR keep their values from the reset, so other settings leave the text
    // a phrase.
    default:
        break;
    }
}
