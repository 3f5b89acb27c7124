// The Porter stemmer on single-byte letters.
#include "engine/text/LXPorterStem.h"

#include "platform/CodePage1252.h"

#include <string>
#include <string_view>

namespace {

// One rule of a step: an ending and its replacement.
struct TRule
{
    std::string_view Ending;
    std::string_view Replacement;
};

// Stems one word held in b: each step looks at the end of b and shortens or rewrites it in place,
// and the next step works on the result. "hopefulness" becomes "hopeful" in Step2 and "hope" in
// Step3, and Step5 keeps that "e". The letter tests know lower-case letters only, so the word must
// arrive lower-cased.
class TStemmer
{
public:
    explicit TStemmer(std::string word) : b(std::move(word)) {}

    std::string Run()
    {
        // The order matters: Step1c turns a final "y" into "i", and endings of Step2 such as "bli"
        // and "enci" are spelled with that "i". "possibly" becomes "possibli", then "possible".
        Step1a();
        Step1b();
        Step1c();
        Step2();
        Step3();
        Step4();
        Step5();
        return b;
    }

private:
    int Size() const { return int(b.size()); }
    // Gives '\0' outside the word, so the steps can look at the third or fourth letter from the
    // end without testing the length first.
    char At(int i) const { return (i >= 0 && i < Size()) ? b[std::size_t(i)] : '\0'; }
    // The letter before the last; chooses the row of steps 1b and 2.
    char Penultimate() const { return At(Size() - 2); }

    static bool IsPlainVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

    bool IsVowel(int i) const
    {
        const char c = At(i);
        if (IsPlainVowel(c))
            return true;
        // A "y" is a vowel only after a letter that is not a plain vowel: it is one in "cry", but
        // not in "toy" or at the start of "yes".
        return c == 'y' && i > 0 && !IsPlainVowel(At(i - 1));
    }

    // Everything that is not a vowel counts, so digits, accented letters and the '\0' of At are
    // consonants here.
    bool IsConsonant(int i) const { return !IsVowel(i); }

    // Number of vowel-consonant transitions in the first length letters.
    int Measure(int length) const
    {
        int m = 0;
        // Both letters of a pair must lie within length, so the ending under test adds nothing.
        // "relat" has the pairs "el" and "at" and measures 2.
        for (int i = 0; i + 1 < length; ++i)
            if (IsVowel(i) && IsConsonant(i + 1))
                ++m;
        return m;
    }

    bool ContainsVowel(int length) const
    {
        for (int i = 0; i < length; ++i)
            if (IsVowel(i))
                return true;
        return false;
    }

    // Consonant-vowel-consonant ending at position i, the last consonant not w, x or y.
    bool IsCVC(int i) const
    {
        if (i < 2 || !IsConsonant(i) || !IsVowel(i - 1) || !IsConsonant(i - 2))
            return false;
        const char c = At(i);
        return c != 'w' && c != 'x' && c != 'y';
    }

    bool EndsWith(std::string_view ending) const
    {
        // The size test comes first because substr throws when its start lies past the end.
        return ending.size() <= b.size() && std::string_view(b).substr(b.size() - ending.size()) == ending;
    }

    int StemLength(std::string_view ending) const { return Size() - int(ending.size()); }

    void Replace(std::string_view ending, std::string_view replacement)
    {
        // The ending must have been matched by EndsWith before; a longer ending than the word
        // would make the new size wrap around.
        b.resize(b.size() - ending.size());
        b.append(replacement);
    }

    // The first rule whose ending matches decides; it replaces only when the stem measure exceeds minMeasure.
    void ApplyRules(std::initializer_list<TRule> rules, int minMeasure)
    {
        // A longer ending must stand before a shorter one that is its tail: with "ation" ahead of
        // "ization", "realization" would become "realizate" instead of "realize".
        for (const TRule &rule : rules) {
            if (!EndsWith(rule.Ending))
                continue;
            if (Measure(StemLength(rule.Ending)) > minMeasure)
                Replace(rule.Ending, rule.Replacement);
            // Stops even when the measure was too small. "element" matches "ement" after "el",
            // which measures 1, and stays whole; going on to "ent" would cut it to "elem".
            return;
        }
    }

    void Step1a()
    {
        if (!EndsWith("s"))
            return;
        // "ponies" becomes "poni" and "caresses" becomes "caress"; otherwise a single "s" goes, as
        // in "cats", while "caress" keeps its double "s".
        if ((Size() >= 4 && EndsWith("ies")) || (Size() >= 5 && EndsWith("sses")))
            b.resize(b.size() - 2);
        else if (Penultimate() != 's')
            b.pop_back();
    }

    // Removes ending when the letters before it contain a vowel; true when it did.
    bool RemoveAfterVowel(std::string_view ending)
    {
        // Keeps "sing" whole, since "s" holds no vowel. The false result lets the caller try its
        // next ending.
        if (!EndsWith(ending) || !ContainsVowel(StemLength(ending)))
            return false;
        Replace(ending, "");
        CleanUp();
        return true;
    }

    // "eed", "eest", "eeth": the double e stays when the stem measure allows; the step ends either way.
    bool DoubleE(std::string_view ending)
    {
        if (!EndsWith(ending))
            return false;
        // "agreed" becomes "agree" because "agr" measures 1. "feed" stays, and the true result
        // below keeps the caller from taking off its "ed".
        if (Measure(StemLength(ending)) > 0)
            Replace(ending, "ee");
        return true;
    }

    void Step1b()
    {
        switch (Penultimate()) {
        case 'e':
            if (DoubleE("eed") || RemoveAfterVowel("ed"))
                return;
            // The length test spares short words: "seven" stays, while "broken" loses "en" and
            // CleanUp makes "broke" of "brok".
            if (Size() >= 6)
                RemoveAfterVowel("en");
            return;
        case 'l':
            if (EndsWith("ingly")) {
                Replace("ingly", "");
                CleanUp();
            }
            return;
        case 'n':
            RemoveAfterVowel("ing");
            return;
        case 's':
            // The older verb form "lovedst" fails the first two endings, loses "edst" and comes
            // out of CleanUp as "love".
            if (!DoubleE("eest") && !RemoveAfterVowel("est"))
                RemoveAfterVowel("edst");
            return;
        case 't':
            if (!DoubleE("eeth"))
                RemoveAfterVowel("eth");
            return;
        default:
            return;
        }
    }

    void CleanUp()
    {
        // Stems of one or two letters stay as they are, such as "go" from "goeth".
        if (Size() < 3)
            return;
        const int last = Size() - 1;
        // Gives back the "e" that the ending had swallowed: "troubl" from "troubled" becomes
        // "trouble". Only one branch of this chain runs, so "hopping" ends as "hop" while "hoping"
        // gets its "e" back and ends as "hope".
        if (EndsWith("at") || EndsWith("bl") || EndsWith("iz")) {
            b.push_back('e');
        } else if (At(last) == At(last - 1) && IsConsonant(last)) {
            const char c = At(last);
            // Double "l", "s" and "z" stay, as in "fall" from "falling"; Step5 may still shorten a
            // double "l".
            if (c != 'l' && c != 's' && c != 'z')
                b.pop_back();
        } else if (Measure(Size()) == 1 && IsCVC(last)) {
            b.push_back('e');
        }
    }

    void Step1c()
    {
        // "happy" becomes "happi", but "sky" stays because no vowel stands before its "y".
        if (EndsWith("y") && ContainsVowel(Size() - 1))
            b.back() = 'i';
    }

    void Step2()
    {
        switch (Penultimate()) {
        case 'a':
            return ApplyRules({{"ational", "ate"}, {"tional", "tion"}}, 0);
        case 'c':
            return ApplyRules({{"enci", "ence"}, {"anci", "ance"}}, 0);
        case 'e':
            return ApplyRules({{"izer", "ize"}}, 0);
        case 'g':
            return ApplyRules({{"logi", "log"}}, 0);
        case 'l':
            return ApplyRules(
                {{"bli", "ble"}, {"alli", "al"}, {"entli", "ent"}, {"antli", "ant"}, {"eli", "e"}, {"ousli", "ou"}}, 0);
        case 'o':
            return ApplyRules({{"ization", "ize"}, {"ation", "ate"}, {"ator", "ate"}}, 0);
        case 's':
            // "ousness" leaves "ou" and not "ous", because Step1a has already cut "-ous" words to
            // "ou": "righteous" and "righteousness" both end as "righteou". The "ou" rule of Step4
            // removes the rest from longer stems.
            return ApplyRules({{"alism", "al"}, {"iveness", "ive"}, {"fulness", "ful"}, {"ousness", "ou"}}, 0);
        case 't':
            return ApplyRules({{"aliti", "al"}, {"iviti", "ive"}, {"biliti", "ble"}}, 0);
        default:
            return;
        }
    }

    void Step3()
    {
        switch (At(Size() - 1)) {
        case 'e':
            return ApplyRules({{"icate", "ic"}, {"ative", ""}, {"alize", "al"}}, 0);
        case 'i':
            return ApplyRules({{"iciti", "ic"}}, 0);
        case 'l':
            return ApplyRules({{"ful", ""}, {"ical", "ic"}}, 0);
        case 's':
            return ApplyRules({{"ness", ""}}, 0);
        default:
            return;
        }
    }

    void Step4()
    {
        // The minimum of 1 asks for a measure of at least 2 before the ending: "immortal" becomes
        // "immort", while "mortal" stays because "mort" measures 1.
        switch (At(Size() - 1)) {
        case 'c':
            return ApplyRules({{"ic", ""}}, 1);
        case 'e':
            return Step4E();
        case 'i':
            return ApplyRules({{"iti", ""}}, 1);
        case 'l':
            return ApplyRules({{"al", ""}}, 1);
        case 'm':
            return ApplyRules({{"ism", ""}}, 1);
        case 'n':
            // The letter before "ion" must be "s" or "t": "adoption" becomes "adopt", but
            // "communion" stays.
            if (At(Size() - 4) == 's' || At(Size() - 4) == 't')
                ApplyRules({{"ion", ""}}, 1);
            return;
        case 'r':
            return ApplyRules({{"er", ""}}, 1);
        case 's':
            return ApplyRules({{"ous", ""}}, 1);
        case 't':
            if (At(Size() - 3) == 'a')
                return ApplyRules({{"ant", ""}}, 1);
            if (At(Size() - 3) == 'e')
                return ApplyRules({{"ement", ""}, {"ment", ""}, {"ent", ""}}, 1);
            return;
        case 'u':
            return ApplyRules({{"ou", ""}}, 1);
        default:
            return;
        }
    }

    void Step4E()
    {
        // The endings in "e" are told apart by their third letter from the end, which the endings
        // of each row share.
        switch (At(Size() - 3)) {
        case 'a':
            return ApplyRules({{"ate", ""}}, 1);
        case 'b':
            return ApplyRules({{"able", ""}, {"ible", ""}}, 1);
        case 'i':
            return ApplyRules({{"ive", ""}, {"ize", ""}}, 1);
        case 'n':
            return ApplyRules({{"ance", ""}, {"ence", ""}}, 1);
        default:
            return;
        }
    }

    void Step5()
    {
        if (EndsWith("e")) {
            const int stem = Size() - 1;
            const int m = Measure(stem);
            // The exception for a consonant-vowel-consonant stem matches the "e" CleanUp adds, so
            // "hope" and "hoping" meet at "hope". "cease" loses its "e".
            if (m > 1 || (m == 1 && !IsCVC(stem - 1)))
                b.pop_back();
        }
        // "controlled" arrives as "controll", measures 2 and becomes "control"; "fall" measures 1
        // and stays.
        if (EndsWith("ll") && Measure(Size()) > 1)
            b.pop_back();
    }

    // One byte for each letter, so indexes and sizes count letters.
    std::string b;
};

} // namespace

QString PorterStem(const QString &word)
{
    const QString lower = word.toLower();
    const QByteArray bytes = CP1252Encode(lower);
    // Returns the lower-cased text and not the encoded bytes, so a short word keeps characters the
    // code page lacks.
    if (bytes.size() < 3)
        return lower;
    std::string stem = TStemmer(bytes.toStdString()).Run();
    // Compares the finished stem and not the word, so "baptisms" is caught as well. The
    // replacements are the stems of "forsake" and "baptize".
    if (stem == "forsook")
        stem = "forsak";
    else if (stem == "baptism")
        stem = "baptiz";
    return CP1252Decode(QByteArrayView(stem.data(), qsizetype(stem.size())));
}
