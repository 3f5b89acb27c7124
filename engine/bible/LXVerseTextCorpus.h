// The verse texts of a module in one form, prepared once for scans that read every verse: each verse's text as
// UTF-8 in one buffer with where it starts, and the error of each verse whose text could not be read.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <exception>
#include <map>
#include <vector>

struct TLXVerseTextCorpus
{
    // Names the form of the texts (what their maker removed or kept); a corpus of another key is another form.
    QByteArray Key;
    QByteArray Text;
    // One entry per verse and one past the last: verse v is Text[Starts[v - 1], Starts[v]).
    std::vector<qsizetype> Starts;
    // Text is strict UTF-8 throughout, as its maker checked.
    bool ValidUtf8 = false;
    // Verses whose text raised an error when read, with that error; their text is empty.
    std::map<int32_t, std::exception_ptr> Failures;

    int32_t VerseCount() const { return Starts.empty() ? 0 : int32_t(Starts.size() - 1); }
    // Empty outside 1..VerseCount().
    QByteArrayView VerseText(int32_t verse) const
    {
        if (verse < 1 || verse > VerseCount())
            return {};
        const auto v = size_t(verse);
        return QByteArrayView(Text.constData() + Starts[v - 1], Starts[v] - Starts[v - 1]);
    }
    // Raises the error of verse, if reading it failed.
    void RaiseFailure(int32_t verse) const
    {
        if (Failures.empty())
            return;
        if (const auto found = Failures.find(verse); found != Failures.end())
            std::rethrow_exception(found->second);
    }
};
