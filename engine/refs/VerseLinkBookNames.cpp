// The book strings that the reference recognizer accepts and the book-name patterns built from them.
#include "engine/refs/VerseLinkBookNames.h"

#include "platform/SysUtils.h"

#include <algorithm>

namespace {

struct TOrdinalForm
{
    QChar Digit;
    const char *Ordinal;
    bool WithBlank;
    int MinLength;
};

constexpr TOrdinalForm FullOrdinals[] = {{u'1', "1st", true, 6},    {u'1', "1st", false, 5},  {u'1', "first", true, 8},
                                         {u'1', "i", true, 4},      {u'1', "i.", true, 5},    {u'1', "i", false, 3},
                                         {u'1', "i.", false, 4},    {u'2', "2nd", true, 6},   {u'2', "2nd", false, 5},
                                         {u'2', "second", true, 9}, {u'2', "ii", true, 5},    {u'2', "ii.", true, 6},
                                         {u'2', "ii", false, 4},    {u'2', "ii.", false, 5},  {u'3', "3rd", true, 6},
                                         {u'3', "3rd", false, 5},   {u'3', "third", true, 8}, {u'3', "iii", true, 6},
                                         {u'3', "iii.", true, 7},   {u'3', "iii", false, 5},  {u'3', "iii.", false, 6}};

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

constexpr TAbbreviation BuiltInAbbreviations[] = {
    {"gn", 1, 0},         {"dt", 5, 0},   {"1kgs", 11, 0},    {"1 kgs", 11, 0}, {"2kgs", 12, 0},
    {"2 kgs", 12, 0},     {"jdg", 7, 0},  {"rth", 8, 0},      {"jb", 18, 0},    {"pss", 19, 0},
    {"canticles", 22, 2}, {"ct", 22, 0},  {"solomon", 22, 3}, {"sos", 22, 0},   {"song of songs", 22, 0},
    {"is", 23, 0},        {"ezk", 26, 0}, {"dn", 27, 0},      {"zp", 36, 0},    {"hb", 35, 0},
    {"zc", 38, 0},        {"jnh", 32, 0}, {"jna", 32, 0},     {"mtt", 40, 0},   {"mk", 41, 0},
    {"lk", 42, 0},        {"jn", 43, 0},  {"tts", 56, 0},     {"phlm", 57, 0},  {"1jn", 62, 0},
    {"1 jn", 62, 0},      {"2jn", 63, 0}, {"2 jn", 63, 0},    {"3jn", 64, 0},   {"3 jn", 64, 0},
    {"jde", 65, 0},       {"rv", 66, 0}};

constexpr int FirstNewTestamentBook = 40;

bool StartsWithBookDigit(const QString &Name)
{
    return !Name.isEmpty() && (Name.at(0) == u'1' || Name.at(0) == u'2' || Name.at(0) == u'3');
}

bool IsNumberedBookString(const QString &Name)
{
    return StartsWithBookDigit(Name) || (!Name.isEmpty() && Name.at(0) == u'i');
}

// Books in the order that lets the New Testament claim shared strings first.
std::vector<int> NewTestamentFirstOrder(int NumberOfBooks)
{
    std::vector<int> order;
    for (int book = FirstNewTestamentBook; book <= NumberOfBooks; ++book)
        order.push_back(book);
    for (int book = 1; book < FirstNewTestamentBook && book <= NumberOfBooks; ++book)
        order.push_back(book);
    return order;
}

QString LowerLongName(const TBookNameSource &Source, int Book)
{
    return Book - 1 < Source.LongNames.size() ? Source.LongNames.at(Book - 1).toLower() : QString();
}

// Blanks in a book string match any run of blanks; every other character stands for itself.
QString PatternText(const QString &Text)
{
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}#");
    QString pattern;
    for (QChar c : Text) {
        if (c == u' ')
            pattern += QStringLiteral(" +");
        else if (special.contains(c))
            pattern += u'\\' + QString(c);
        else
            pattern += c;
    }
    return pattern;
}

struct TBookGroup
{
    QString Head;
    QStringList Rests; // ascending
};

std::vector<TBookGroup> GroupByHead(const TBookStringTable &Table)
{
    std::vector<TBookGroup> groups;
    for (int i = 0; i < Table.Count(); ++i) {
        const QString &item = Table.Item(i);
        if (!groups.empty() && item.startsWith(groups.back().Head))
            groups.back().Rests.append(item.mid(groups.back().Head.size()));
        else
            groups.push_back({item, {}});
    }
    return groups;
}

QString GroupPattern(const TBookGroup &Group, TBookTableForm Form)
{
    QString pattern = QStringLiteral("(?:") + PatternText(Group.Head) + u')';
    if (Group.Rests.isEmpty())
        return pattern;
    pattern += QStringLiteral("(?:");
    if (Form == TBookTableForm::Full) {
        // Longest extensions first, then the empty alternative.
        for (auto rest = Group.Rests.crbegin(); rest != Group.Rests.crend(); ++rest)
            pattern += PatternText(*rest) + u'|';
    } else {
        for (const QString &rest : Group.Rests)
            pattern += u'|' + PatternText(rest);
    }
    return pattern + u')';
}

} // namespace

std::vector<TBookStringTable::TItem>::const_iterator TBookStringTable::Find(const QString &LowerName) const
{
    return std::lower_bound(FItems.begin(), FItems.end(), LowerName,
                            [](const TItem &item, const QString &name) { return item.Name < name; });
}

bool TBookStringTable::Add(const QString &Name, int Book)
{
    const QString lower = Name.toLower();
    // An empty book string would match everywhere.
    if (lower.isEmpty())
        return false;
    const auto at = Find(lower);
    if (at != FItems.end() && at->Name == lower)
        return false;
    FItems.insert(at, TItem{lower, Book});
    return true;
}

void TBookStringTable::AddBookNamePrefixes(const QString &Name, int Book, int MinLength)
{
    const int minLength = std::max(1, std::min(MinLength, static_cast<int>(Name.size())));
    for (int length = static_cast<int>(Name.size()); length >= minLength; --length)
        Add(Trim(Name.left(length)), Book);
}

void TBookStringTable::Delete(const QString &Name)
{
    const int index = IndexOf(Name);
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
}

int TBookStringTable::IndexOf(const QString &Name) const
{
    const QString lower = Name.toLower();
    const auto at = Find(lower);
    return at != FItems.end() && at->Name == lower ? static_cast<int>(at - FItems.begin()) : -1;
}

int TBookStringTable::BookOf(const QString &Name) const
{
    const int index = IndexOf(Name);
    return index >= 0 ? FItems.at(index).Book : 0;
}

void AddLongBookNameForms(TBookStringTable &Table, const QString &LongName, int Book, TBookTableForm Form)
{
    QString name = LongName.toLower();
    if (name.size() >= 2 && StartsWithBookDigit(name) && name.at(1) == u' ') {
        Table.AddBookNamePrefixes(name, Book, 4);
        const QString restWithBlank = name.mid(1);
        const QString rest = name.mid(2);
        const auto addOrdinals = [&](const auto &Ordinals) {
            for (const TOrdinalForm &form : Ordinals) {
                if (form.Digit == name.at(0))
                    Table.AddBookNamePrefixes(QLatin1String(form.Ordinal) + (form.WithBlank ? restWithBlank : rest),
                                              Book, form.MinLength);
            }
        };
        if (Form == TBookTableForm::Full)
            addOrdinals(FullOrdinals);
        else
            addOrdinals(MinimalOrdinals);
        name.remove(1, 1);
    }
    Table.AddBookNamePrefixes(name, Book, StartsWithBookDigit(name) ? 2 : 3);
}

void AddBuiltInBookAbbreviations(TBookStringTable &Table)
{
    for (const TAbbreviation &abbreviation : BuiltInAbbreviations) {
        const QString text = QLatin1String(abbreviation.Text);
        if (abbreviation.PrefixMinLength > 0)
            Table.AddBookNamePrefixes(text, abbreviation.Book, abbreviation.PrefixMinLength);
        else
            Table.Add(text, abbreviation.Book);
    }
}

void BuildBookStringTable(TBookStringTable &Table, const TBookNameSource &Source, TBookTableForm Form,
                          bool AllowSingleCharBookNames, const QStringList &Exclusions)
{
    for (int book = 1; book <= Source.NumberOfBooks && book - 1 < Source.ShortNames.size(); ++book)
        Table.Add(Source.ShortNames.at(book - 1), book);
    const std::vector<int> order = NewTestamentFirstOrder(Source.NumberOfBooks);
    for (int book : order)
        AddLongBookNameForms(Table, LowerLongName(Source, book), book, Form);
    AddBuiltInBookAbbreviations(Table);
    for (int book : order) {
        const QString name = LowerLongName(Source, book);
        if (!name.isEmpty() && !name.at(0).isDigit())
            Table.Add(name.left(2), book);
    }
    if (AllowSingleCharBookNames) {
        for (int book : order) {
            const QString name = LowerLongName(Source, book);
            if (!name.isEmpty() && !name.at(0).isDigit())
                Table.Add(name.left(1), book);
        }
    }
    if (Form == TBookTableForm::Full) {
        for (const QString &excluded : Exclusions)
            Table.Delete(excluded);
    }
}

QString BuildBookRegex(const TBookStringTable &Table, bool Numbered, TBookTableForm Form, const QString &Delimiter)
{
    QStringList alternatives;
    for (const TBookGroup &group : GroupByHead(Table)) {
        if (!Numbered || IsNumberedBookString(group.Head))
            alternatives.append(GroupPattern(group, Form));
    }
    // With no book strings the group must match nothing, not the empty text.
    const QString body = alternatives.isEmpty() ? QStringLiteral("(?!)") : alternatives.join(u'|');
    const QString start = Numbered ? QStringLiteral("(?<![.:])\\b(") : QStringLiteral("\\b(");
    return start + body + u')' + Delimiter + QStringLiteral("?(?![a-z])");
}
