// Building the word table of a library module from its stored word list.
#include "library/LXResourceWordTable.h"

#include "platform/StringLists.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cstring>

namespace {

// Words without capitals or letters past ASCII are their own lower case in every locale.
bool NeedsLowerCasing(QStringView word)
{
    return std::any_of(word.begin(), word.end(),
                       [](QChar c) { return c.unicode() > 0x7F || (c >= u'A' && c <= u'Z'); });
}

} // namespace

TLXResourceWordTable::TLXResourceWordTable(QString commaText, qsizetype expectedCount)
{
    FStarts.reserve(size_t(std::max<qsizetype>(expectedCount, 0)) + 1);
    FStarts.push_back(0);
    if (commaText.isEmpty())
        return;
    // The words are moved to the front of the text's own buffer, each behind the place it is read from (a word
    // never grows when its quotes and delimiter go), so the table needs no second copy of them.
    QChar *out = commaText.data();
    qsizetype written = 0;
    ForEachDelimitedItem(commaText, u',', u'"', true, [&](QStringView word) {
        // The word is read before it moves: its old place may be written over.
        if (NeedsLowerCasing(word)) {
            const QString lower = AnsiLowerCase(word.toString());
            if (lower != word) {
                FLowerForms.push_back({uint32_t(FStarts.size() - 1), uint32_t(FLowerText.size())});
                FLowerText += lower;
            }
        }
        if (!word.isEmpty())
            std::memmove(static_cast<void *>(out + written), word.data(), size_t(word.size()) * sizeof(QChar));
        written += word.size();
        FStarts.push_back(uint32_t(written));
    });
    commaText.truncate(written);
    FWords = std::move(commaText);
}

QStringView TLXResourceWordTable::TLowerCaseReader::Word(qsizetype i)
{
    const std::vector<TLowerForm> &forms = FTable.FLowerForms;
    while (FNext < forms.size() && forms[FNext].Item < uint32_t(i))
        ++FNext;
    if (FNext == forms.size() || forms[FNext].Item != uint32_t(i))
        return FTable.Word(i);
    const qsizetype start = forms[FNext].Start;
    const qsizetype end = FNext + 1 < forms.size() ? qsizetype(forms[FNext + 1].Start) : FTable.FLowerText.size();
    return QStringView(FTable.FLowerText).sliced(start, end - start);
}
