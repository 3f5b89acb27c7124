// The book strings that the reference recognizer accepts and the book-name patterns built from them.
#include "engine/refs/VerseLinkBookNames.h"

#include "platform/SysUtils.h"

#include <algorithm>

namespace {

// Collects the spellings of book names in a sorted table that maps each lower-case string to a
// book number, and turns that table into a regular expression. BuildBookStringTable feeds short
// names, long-name forms, abbreviations and short prefixes to TBookStringTable::Add, where the
// first book to claim a string keeps it, so the order of those steps settles every shared string.
// BuildBookRegex then groups the strings by common beginning, which depends on the sorted order.
// The pattern carries no book numbers: the matched text has to be looked up again with BookOf.
struct TOrdinalForm
{
    QChar Digit;
    const char *Ordinal;
    // Whether the blank after the digit is kept: "1 john" gives "1st john" with it and "1stjohn"
    // without.
    bool WithBlank;
    // Shortest prefix to add, counted with the ordinal and its blank. Both tables leave two
    // letters of the name: 6 for "1st" with a blank stops at "1st jo" (3 + 1 + 2).
    int MinLength;
};

constexpr TOrdinalForm FullOrdinals[] = {{u'1', "1st", true, 6},    {u'1', "1st", false, 5},  {u'1', "first", true, 8},
                                         {u'1', "i", true, 4},      {u'1', "i.", true, 5},    {u'1', "i", false, 3},
                                         {u'1', "i.", false, 4},    {u'2', "2nd", true, 6},   {u'2', "2nd", false, 5},
                                         {u'2', "second", true, 9}, {u'2', "ii", true, 5},    {u'2', "ii.", true, 6},
                                         {u'2', "ii", false, 4},    {u'2', "ii.", false, 5},  {u'3', "3rd", true, 6},
                                         {u'3', "3rd", false, 5},   {u'3', "third", true, 8}, {u'3', "iii", true, 6},
                                         {u'3', "iii.", true, 7},   {u'3', "iii", false, 5},  {u'3', "iii.", false, 6}};

// A subset of FullOrdinals without the written-out words and without the joined forms that lack a
// dot: "i.john" stays, "ijohn" and "1stjohn" go.
constexpr TOrdinalForm MinimalOrdinals[] = {{u'1', "1st", true, 6}, {u'1', "i", true, 4},    {u'1', "i.", true, 5},
                                            {u'1', "i.", false, 4}, {u'2', "2nd", true, 6},  {u'2', "ii", true, 5},
                                            {u'2', "ii.", true, 6}, {u'2', "ii.", false, 5}, {u'3', "3rd", true, 6},
                                            {u'3', "iii", true, 6}, {u'3', "iii.", true, 7}, {u'3', "iii.", false, 6}};

struct TAbbreviation
{
    const char *Text;
    int Book;
    int PrefixMinLength; // 0: the string alone
};

// These strings are added after the module's short names and long-name forms, so an equal string
// from the module wins. The two entries with a prefix length add a series: "canticles" goes down
// to "ca", "solomon" down to "sol".
constexpr TAbbreviation BuiltInAbbreviations[] = {
    {"gn", 1, 0},
    {"dt", 5, 0},
    {"1kgs", 11, 0},
    {"1 kgs", 11, 0},
    {"2kgs", 12, 0},
    {"2 kgs", 12, 0},
    {"jdg", 7, 0},
    {"rth", 8, 0},
    {"jb", 18, 0},
    {"pss", 19, 0},
    {"canticles", 22, 2},
    {"ct", 22, 0},
    {"solomon", 22, 3},
    {"sos", 22, 0},
    {"song of songs", 22, 0},
    {"is", 23, 0},
    {"ezk", 26, 0},
    {"dn", 27, 0},
    {"zp", 36, 0},
    {"hb", 35, 0},
    {"zc", 38, 0},
    {"jnh", 32, 0},
    {"jna", 32, 0},
    {"mtt", 40, 0},
    {"mk", 41, 0},
    {"lk", 42, 0},
    {"jn", 43, 0},
    {"tts", 56, 0},
    {"phlm", 57, 0},
    {"1jn", 62, 0},
    {"1 jn", 62, 0},
    {"2jn", 63, 0},
    {"2 jn", 63, 0},
    {"3jn", 64, 0},
    {"3 jn", 64, 0},
    {"jde", 65, 0},
    {"rv", 66, 0},
    // The short forms that the default search-range presets use ("Mt-Joh", "Jos-Jg", "Ro-Phm"), so that the presets
    // work whatever short book names a Bible module carries.
    {"mt", 40, 0},
    {"jg", 7, 0},
    {"phm", 57, 0}};

constexpr int FirstNewTestamentBook = 40;

bool StartsWithBookDigit(const QString &name)
{
    return !name.isEmpty() && (name.at(0) == u'1' || name.at(0) == u'2' || name.at(0) == u'3');
}

// Looks at the first character alone and expects a lower-case string from the table. "iii john"
// passes, and so does the built-in "is".
bool IsNumberedBookString(const QString &name)
{
    return StartsWithBookDigit(name) || (!name.isEmpty() && name.at(0) == u'i');
}

// Books in the order that lets the New Testament claim shared strings first.
std::vector<int> NewTestamentFirstOrder(int numberOfBooks)
{
    std::vector<int> order;
    // With 66 books the order is 40 to 66, then 1 to 39. With English names Jude therefore takes
    // "jud" before Judges can.
    for (int book = FirstNewTestamentBook; book <= numberOfBooks; ++book)
        order.push_back(book);
    for (int book = 1; book < FirstNewTestamentBook && book <= numberOfBooks; ++book)
        order.push_back(book);
    return order;
}

QString LowerLongName(const TBookNameSource &source, int book)
{
    // A missing long name gives an empty string, which adds nothing in the later steps.
    return book - 1 < source.LongNames.size() ? source.LongNames.at(book - 1).toLower() : QString();
}

// Blanks in a book string match any run of blanks; every other character stands for itself.
QString PatternText(const QString &text)
{
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}#");
    QString pattern;
    for (QChar c : text) {
        // The table holds single blanks, so a match such as "1  john" must have its blanks
        // collapsed before BookOf can find it.
        if (c == u' ')
            pattern += QStringLiteral(" +");
        else if (special.contains(c))
            pattern += u'\\' + QString(c);
        else
            pattern += c;
    }
    return pattern;
}

// Strings that share a beginning. "ge", "gen" and "genesis" become Head "ge" with Rests "n" and
// "nesis"; strings of different books may share one group.
struct TBookGroup
{
    QString Head;
    QStringList Rests; // ascending
};

std::vector<TBookGroup> GroupByHead(const TBookStringTable &table)
{
    std::vector<TBookGroup> groups;
    for (int i = 0; i < table.Count(); ++i) {
        const QString &item = table.Item(i);
        // Comparing with the last group is enough because the extensions of a string follow it
        // directly in the sorted table. Head is not empty, since Add refuses empty strings; an
        // empty one would swallow all later items.
        if (!groups.empty() && item.startsWith(groups.back().Head))
            groups.back().Rests.append(item.mid(groups.back().Head.size()));
        else
            groups.push_back({item, {}});
    }
    return groups;
}

// The regex engine takes the first alternative that lets the rest match. Full gives
// "(?:ge)(?:nesis|n|)" and Minimal "(?:ge)(?:|n|nesis)"; the latter still reaches "genesis"
// because the look-ahead in BuildBookRegex rejects a name followed by a letter, which forces the
// longer alternatives.
QString GroupPattern(const TBookGroup &group, TBookTableForm form)
{
    QString pattern = QStringLiteral("(?:") + PatternText(group.Head) + u')';
    if (group.Rests.isEmpty())
        return pattern;
    pattern += QStringLiteral("(?:");
    if (form == TBookTableForm::Full) {
        // Longest extensions first, then the empty alternative.
        for (auto rest = group.Rests.crbegin(); rest != group.Rests.crend(); ++rest)
            pattern += PatternText(*rest) + u'|';
    } else {
        for (const QString &rest : group.Rests)
            pattern += u'|' + PatternText(rest);
    }
    return pattern + u')';
}

} // namespace

// Returns the first item not less than lowerName, so a caller must check for the end and for
// equality before taking it as a hit.
std::vector<TBookStringTable::TItem>::const_iterator TBookStringTable::Find(const QString &lowerName) const
{
    return std::lower_bound(FItems.begin(), FItems.end(), lowerName,
                            [](const TItem &item, const QString &name) { return item.Name < name; });
}

bool TBookStringTable::Add(const QString &name, int book)
{
    const QString lower = name.toLower();
    // An empty book string would match everywhere.
    if (lower.isEmpty())
        return false;
    // One search serves both the duplicate test and the insertion, which at this position keeps
    // the items sorted.
    const auto at = Find(lower);
    if (at != FItems.end() && at->Name == lower)
        return false;
    FItems.insert(at, TItem{lower, book});
    return true;
}

void TBookStringTable::AddBookNamePrefixes(const QString &name, int book, int minLength)
{
    const int shortest = std::max(1, std::min(minLength, static_cast<int>(name.size())));
    // Trimming can repeat a string: "song of solomon" cut to five characters gives "song", and so
    // does the cut to four. Add ignores the repeat.
    for (int length = static_cast<int>(name.size()); length >= shortest; --length)
        Add(Trim(name.left(length)), book);
}

void TBookStringTable::Delete(const QString &name)
{
    const int index = IndexOf(name);
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
}

int TBookStringTable::IndexOf(const QString &name) const
{
    const QString lower = name.toLower();
    const auto at = Find(lower);
    return at != FItems.end() && at->Name == lower ? static_cast<int>(at - FItems.begin()) : -1;
}

int TBookStringTable::BookOf(const QString &name) const
{
    const int index = IndexOf(name);
    return index >= 0 ? FItems.at(index).Book : 0;
}

void AddLongBookNameForms(TBookStringTable &table, const QString &longName, int book, TBookTableForm form)
{
    QString name = longName.toLower();
    // For "1 john" this branch adds "1 john" down to "1 jo" and the ordinal forms; the last line
    // then adds "1john" down to "1j". A numbered name without a blank after the digit gets plain
    // prefixes alone.
    if (name.size() >= 2 && StartsWithBookDigit(name) && name.at(1) == u' ') {
        table.AddBookNamePrefixes(name, book, 4);
        const QString restWithBlank = name.mid(1);
        const QString rest = name.mid(2);
        const auto addOrdinals = [&](const auto &ordinals) {
            for (const TOrdinalForm &ordinal : ordinals) {
                if (ordinal.Digit == name.at(0))
                    table.AddBookNamePrefixes(QLatin1String(ordinal.Ordinal) +
                                                  (ordinal.WithBlank ? restWithBlank : rest),
                                              book, ordinal.MinLength);
            }
        };
        if (form == TBookTableForm::Full)
            addOrdinals(FullOrdinals);
        else
            addOrdinals(MinimalOrdinals);
        name.remove(1, 1);
    }
    // Unnumbered names stop at three letters here, because their two-letter forms have lower
    // priority and come after the built-in abbreviations.
    table.AddBookNamePrefixes(name, book, StartsWithBookDigit(name) ? 2 : 3);
}

void AddBuiltInBookAbbreviations(TBookStringTable &table)
{
    for (const TAbbreviation &abbreviation : BuiltInAbbreviations) {
        const QString text = QLatin1String(abbreviation.Text);
        if (abbreviation.PrefixMinLength > 0)
            table.AddBookNamePrefixes(text, abbreviation.Book, abbreviation.PrefixMinLength);
        else
            table.Add(text, abbreviation.Book);
    }
}

void BuildBookStringTable(TBookStringTable &table, const TBookNameSource &source, TBookTableForm form,
                          bool allowSingleCharBookNames, const QStringList &exclusions)
{
    for (int book = 1; book <= source.NumberOfBooks && book - 1 < source.ShortNames.size(); ++book)
        table.Add(source.ShortNames.at(book - 1), book);
    const std::vector<int> order = NewTestamentFirstOrder(source.NumberOfBooks);
    for (int book : order)
        AddLongBookNameForms(table, LowerLongName(source, book), book, form);
    AddBuiltInBookAbbreviations(table);
    // Names that begin with a digit are skipped, since two characters of "1 john" would leave just
    // the digit and a blank. With English names "jo" goes to John, ahead of Joshua, Job, Joel and
    // Jonah.
    for (int book : order) {
        const QString name = LowerLongName(source, book);
        if (!name.isEmpty() && !name.at(0).isDigit())
            table.Add(name.left(2), book);
    }
    if (allowSingleCharBookNames) {
        for (int book : order) {
            const QString name = LowerLongName(source, book);
            if (!name.isEmpty() && !name.at(0).isDigit())
                table.Add(name.left(1), book);
        }
    }
    // Exclusions come last, because a step after them could add a dropped string again. The
    // Minimal form ignores them.
    if (form == TBookTableForm::Full) {
        for (const QString &excluded : exclusions)
            table.Delete(excluded);
    }
}

QString BuildBookRegex(const TBookStringTable &table, bool numbered, TBookTableForm form, const QString &delimiter)
{
    QStringList alternatives;
    for (const TBookGroup &group : GroupByHead(table)) {
        // Testing the head decides for the whole group, as its longer strings begin with the same
        // character.
        if (!numbered || IsNumberedBookString(group.Head))
            alternatives.append(GroupPattern(group, form));
    }
    // With no book strings the group must match nothing, not the empty text.
    const QString body = alternatives.isEmpty() ? QStringLiteral("(?!)") : alternatives.join(u'|');
    // The look-behind keeps a verse number from being taken as a book digit: in "3:1 john" the "1"
    // after the colon does not start a numbered book.
    const QString start = numbered ? QStringLiteral("(?<![.:])\\b(") : QStringLiteral("\\b(");
    // The delimiter stands outside the group, so "gen." captures "gen". A digit may follow the
    // name directly, as in "gen1".
    return start + body + u')' + delimiter + QStringLiteral("?(?![a-z])");
}
