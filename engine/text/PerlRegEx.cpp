// A compiled 8-bit regular expression over PCRE2 with match and depth limits.
#include "engine/text/PerlRegEx.h"

// Must come before the include: pcre2.h uses it to map the generic names to the functions for
// 8-bit code units.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <QMutex>
#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

// One compiled form of the pattern; members are freed in reverse order (the JIT stack before its context).
struct TPerlRegExCompiled
{
    // Frees one PCRE2 object with its own free function. A member, not a file-local type: the struct has external
    // linkage, so its fields must not use a type of an unnamed namespace.
    template <auto Free> struct TPcreFree
    {
        template <class T> void operator()(T *object) const { Free(object); }
    };

    // Shared by the expressions of one pattern and options (SharedCode); matching never changes it.
    std::shared_ptr<pcre2_code> Code;
    // Each match writes its offsets here, so one expression must not match in two threads at once,
    // even though Code may be shared between them.
    std::unique_ptr<pcre2_match_data, TPcreFree<pcre2_match_data_free>> MatchData;
    // Carries the match and depth limits and the pointer to JitStack into each call.
    std::unique_ptr<pcre2_match_context, TPcreFree<pcre2_match_context_free>> Context;
    std::unique_ptr<pcre2_jit_stack, TPcreFree<pcre2_jit_stack_free>> JitStack;
};

namespace {

// The JIT stack grows from 32 KiB up to 1 MiB. A match that needs more fails with an error that
// IsLimitError counts as a limit.
constexpr PCRE2_SIZE JitStackStart = 32 * 1024;
constexpr PCRE2_SIZE JitStackMax = 1024 * 1024;

QString PcreErrorText(int code)
{
    PCRE2_UCHAR buffer[256];
    // A negative result means PCRE2 knows no text for the code or the buffer is too short; the
    // number is reported instead.
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0)
        return QStringLiteral("error %1").arg(code);
    return QString::fromUtf8(reinterpret_cast<const char *>(buffer));
}

bool IsLimitError(int rc)
{
    // Tells a search that gave up from one that found nothing; PCRE2_ERROR_NOMATCH is deliberately
    // not among these.
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
           rc == PCRE2_ERROR_JIT_STACKLIMIT;
}

// Strict UTF-8 as PCRE2 reads it: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const QByteArray &text)
{
    const auto *p = reinterpret_cast<const uint8_t *>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const uint8_t c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length;
        uint32_t minimum;
        uint32_t value;
        // The lead byte gives the length and the first bits of the value; minimum is the smallest
        // code point that needs so many bytes. A continuation byte in lead position fits no branch
        // and is rejected.
        if ((c & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, value = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid; the test also keeps the loop below
        // from reading past the end.
        if (i + length > n)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (p[i + k] & 0x3F);
        }
        // C0 80 decodes to 0, below the minimum of 0x80, and is rejected as overlong; ED A0 80
        // decodes to the surrogate 0xD800.
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The compiled (and, where the platform allows, JIT-compiled) code of pattern with options, shared while an
// expression uses it: every view compiles the same large reference-link patterns, tens of milliseconds each.
// Compiled code is only read by matching, so threads share it; raises ERegExCompileError.
std::shared_ptr<pcre2_code> SharedCode(const QByteArray &pattern, uint32_t options)
{
    using TKey = std::pair<QByteArray, uint32_t>;
    static QMutex lock; // codes
    // Weak pointers, so the map keeps no code alive: it is freed with the last expression that
    // uses it. The options belong to the key because the same pattern compiles differently with
    // each set.
    static std::map<TKey, std::weak_ptr<pcre2_code>> codes;
    const TKey key(pattern, options);
    {
        // Held for the lookup only, so a slow compilation does not block other threads. Two
        // threads may then compile the same pattern; the later one takes the map entry, and both
        // codes stay valid for their holders.
        const QMutexLocker locker(&lock);
        if (const auto found = codes.find(key); found != codes.end())
            if (std::shared_ptr<pcre2_code> live = found->second.lock())
                return live;
    }
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code *made = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()), size_t(pattern.size()), options,
                                     &error, &errorOffset, nullptr);
    if (!made)
        throw ERegExCompileError(
            QStringLiteral("%1 at offset %2 of the regular expression").arg(PcreErrorText(error)).arg(errorOffset));
    std::shared_ptr<pcre2_code> code(made, pcre2_code_free);
    // The result is ignored because the code also runs without JIT. This must happen before the
    // code enters the map, since it changes code that other threads may only read afterwards.
    pcre2_jit_compile(made, PCRE2_JIT_COMPLETE);
    const QMutexLocker locker(&lock);
    // Drops the entries of freed codes, which would otherwise pile up as patterns come and go.
    std::erase_if(codes, [](const auto &entry) { return entry.second.expired(); });
    codes[key] = code;
    return code;
}

} // namespace

TPerlRegEx::TPerlRegEx() = default;

TPerlRegEx::TPerlRegEx(const QByteArray &pattern, bool caseLess) : FRegEx(pattern), FCaseLess(caseLess)
{
    Compile();
}

TPerlRegEx::~TPerlRegEx() = default;

void TPerlRegEx::DropCode()
{
    FCode.reset();
    FCodeInvalidUtf8.reset();
    // Points to one of the two forms just freed, so it must go with them.
    FMatchCode = nullptr;
    ResetMatch();
}

void TPerlRegEx::SetRegEx(const QByteArray &pattern)
{
    FRegEx = pattern;
    // The new pattern is compiled by the next search through CodeFor, so a faulty pattern raises
    // its error there and not here. The constructor compiles at once.
    DropCode();
}

std::unique_ptr<TPerlRegExCompiled> TPerlRegEx::NewCompiled(bool tolerateInvalidUtf8) const
{
    uint32_t options = PCRE2_UTF;
    if (tolerateInvalidUtf8)
        options |= PCRE2_MATCH_INVALID_UTF;
    if (FCaseLess)
        options |= PCRE2_CASELESS;
    auto compiled = std::make_unique<TPerlRegExCompiled>();
    compiled->Code = SharedCode(FRegEx, options);
    pcre2_code *code = compiled->Code.get();
    compiled->MatchData.reset(pcre2_match_data_create_from_pattern(code, nullptr));
    compiled->Context.reset(pcre2_match_context_create(nullptr));
    if (!compiled->MatchData || !compiled->Context)
        throw ERegExCompileError(QStringLiteral("Out of memory for the regular expression"));
    // Without JIT the interpreter runs the same pattern, only slower.
    size_t jitSize = 0;
    if (pcre2_pattern_info(code, PCRE2_INFO_JITSIZE, &jitSize) == 0 && jitSize > 0) {
        compiled->JitStack.reset(pcre2_jit_stack_create(JitStackStart, JitStackMax, nullptr));
        if (compiled->JitStack)
            pcre2_jit_stack_assign(compiled->Context.get(), nullptr, compiled->JitStack.get());
    }
    // The limits are copied into the context, which is why SetMatchLimit also has to update the
    // forms that already exist.
    pcre2_set_match_limit(compiled->Context.get(), FMatchLimit);
    pcre2_set_depth_limit(compiled->Context.get(), FDepthLimit);
    return compiled;
}

void TPerlRegEx::Compile()
{
    // Old code goes first, so if the compilation throws, no code of an earlier pattern is left to
    // match with.
    DropCode();
    FCode = NewCompiled(false);
}

TPerlRegExCompiled &TPerlRegEx::CodeFor(bool validUtf8)
{
    if (!FCode)
        Compile();
    if (validUtf8)
        return *FCode;
    // Built only when the first invalid subject arrives, so expressions that meet valid text alone
    // pay for one form.
    if (!FCodeInvalidUtf8)
        FCodeInvalidUtf8 = NewCompiled(true);
    return *FCodeInvalidUtf8;
}

void TPerlRegEx::SetMatchLimit(uint32_t limit)
{
    FMatchLimit = limit;
    // Either form may not exist yet; one made later takes the limit from FMatchLimit in
    // NewCompiled.
    for (TPerlRegExCompiled *code : {FCode.get(), FCodeInvalidUtf8.get()}) {
        if (code)
            pcre2_set_match_limit(code->Context.get(), limit);
    }
}

void TPerlRegEx::SetSubject(const QByteArray &subject)
{
    SetSubject(subject, ::IsValidUtf8(subject));
}

void TPerlRegEx::SetSubject(const QByteArray &subject, bool validUtf8)
{
    // The caller answers for validUtf8: when it is true, Search turns PCRE2's own check off, and
    // PCRE2 leaves the behaviour on broken text undefined.
    FSubject = subject;
    FSubjectValidUtf8 = validUtf8;
    ResetMatch();
    // Cleared with a new subject and not by each search, so it tells whether any search since then
    // hit a limit.
    FLimitReached = false;
}

bool TPerlRegEx::IsValidUtf8(const QByteArray &text)
{
    return ::IsValidUtf8(text);
}

void TPerlRegEx::ClearSubject()
{
    FSubject = QByteArray();
    FSubjectValidUtf8 = true;
    ResetMatch();
    FLimitReached = false;
}

void TPerlRegEx::ResetMatch()
{
    FFound = false;
    FGroupCount = 0;
}

bool TPerlRegEx::Search(const QByteArray &text, bool validUtf8, qsizetype offset, uint32_t options, bool keepMatch)
{
    TPerlRegExCompiled &code = CodeFor(validUtf8);
    if (keepMatch)
        ResetMatch();
    // An offset equal to the size is allowed, because an empty match can lie at the very end.
    if (offset < 0 || offset > text.size())
        return false;
    // Checked once per subject instead of by PCRE2 on every call (which makes anchored searches quadratic).
    if (validUtf8)
        options |= PCRE2_NO_UTF_CHECK;
    // A null QByteArray has no data pointer; PCRE2 wants one even for an empty subject.
    const char *data = text.isNull() ? "" : text.constData();
    const int rc = pcre2_match(code.Code.get(), reinterpret_cast<PCRE2_SPTR>(data), text.size(), offset, options,
                               code.MatchData.get(), code.Context.get());
    if (rc < 0) {
        if (IsLimitError(rc))
            FLimitReached = true;
        return false;
    }
    if (keepMatch) {
        FMatchCode = &code;
        FFound = true;
        // PCRE2 returns one more than the highest group that took part. For (a)|(b) on "a" it
        // returns 2, so the count is 1 and group 2 is out of range.
        FGroupCount = rc - 1;
    }
    return true;
}

bool TPerlRegEx::MatchFrom(qsizetype offset)
{
    // Passes the whole subject with an offset, not a cut-off copy, so lookbehinds and "^" still
    // see what stands before it. The offset counts bytes and must fall on the start of a
    // character.
    return Search(FSubject, FSubjectValidUtf8, offset, 0, true);
}

bool TPerlRegEx::MatchAt(qsizetype offset)
{
    return Search(FSubject, FSubjectValidUtf8, offset, PCRE2_ANCHORED, true);
}

bool TPerlRegEx::MatchAgain()
{
    if (!FFound)
        return false;
    qsizetype next = MatchedOffset() + MatchedLength();
    // After an empty match, searching from the same place would find it again without end, so the
    // search moves on by one character.
    if (MatchedLength() == 0) {
        if (next >= FSubject.size()) {
            ResetMatch();
            return false;
        }
        ++next;
        // Skips continuation bytes, so the search restarts on a whole character: after an empty
        // match before a two-byte "é" at 0, next goes to 1 and then to 2.
        while (next < FSubject.size() && (static_cast<uint8_t>(FSubject.at(next)) & 0xC0) == 0x80)
            ++next;
    }
    return MatchFrom(next);
}

bool TPerlRegEx::MatchesWhole(const QByteArray &text)
{
    // Anchoring both ends makes PCRE2 try other alternatives until one covers the text: a|ab
    // matches "ab", which testing the length of a first match would miss.
    return Search(text, IsValidUtf8(text), 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED, false);
}

qsizetype TPerlRegEx::GroupOffset(int index) const
{
    if (!FFound || index < 0 || index > FGroupCount)
        return -1;
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(FMatchCode->MatchData.get());
    // A group below the highest one may still be unset: for (a)|(b) on "b", group 1 has no offset.
    if (ovector[2 * index] == PCRE2_UNSET)
        return -1;
    return static_cast<qsizetype>(ovector[2 * index]);
}

qsizetype TPerlRegEx::GroupLength(int index) const
{
    const qsizetype offset = GroupOffset(index);
    // Length 0 stands for an unset group as well as an empty one; only GroupOffset, with -1, tells
    // them apart.
    if (offset < 0)
        return 0;
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(FMatchCode->MatchData.get());
    return static_cast<qsizetype>(ovector[2 * index + 1]) - offset;
}

QByteArray TPerlRegEx::Group(int index) const
{
    const qsizetype offset = GroupOffset(index);
    if (offset < 0)
        return QByteArray();
    return FSubject.mid(offset, GroupLength(index));
}

QString TPerlRegEx::GroupText(int index) const
{
    return QString::fromUtf8(Group(index));
}

QByteArray TPerlRegEx::ReplaceAll(const QByteArray &text, const QByteArray &replacement)
{
    const bool valid = IsValidUtf8(text);
    TPerlRegExCompiled &code = CodeFor(valid);
    // Unchecked only when the replacement is valid too; otherwise PCRE2 rejects it and the text stays as it is.
    const bool unchecked = valid && IsValidUtf8(replacement);
    const char *data = text.isNull() ? "" : text.constData();
    const char *replacementData = replacement.isNull() ? "" : replacement.constData();
    const uint32_t options =
        PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | (unchecked ? PCRE2_NO_UTF_CHECK : 0);
    // A first guess with 64 spare bytes, enough for most replacements that add little; otherwise
    // the loop makes a second attempt.
    QByteArray out(text.size() + 64, Qt::Uninitialized);
    for (int attempt = 0; attempt < 2; ++attempt) {
        PCRE2_SIZE outLength = out.size();
        // Without match data of ours PCRE2 makes its own, so the offsets that Group reads stay
        // untouched. In the replacement "$1" stands for group 1 and "$$" for a dollar sign.
        const int rc = pcre2_substitute(code.Code.get(), reinterpret_cast<PCRE2_SPTR>(data), text.size(), 0, options,
                                        nullptr, code.Context.get(), reinterpret_cast<PCRE2_SPTR>(replacementData),
                                        replacement.size(), reinterpret_cast<PCRE2_UCHAR *>(out.data()), &outLength);
        if (rc >= 0) {
            out.truncate(static_cast<qsizetype>(outLength));
            return out;
        }
        if (rc != PCRE2_ERROR_NOMEMORY) {
            if (IsLimitError(rc))
                FLimitReached = true;
            // On failure the caller gets the text unchanged; FLimitReached shows when a limit was
            // the cause.
            return text;
        }
        // With the overflow option PCRE2 has stored the size it needs, including a final zero, so
        // the second attempt has room. On success the length leaves the zero out.
        out.resize(static_cast<qsizetype>(outLength));
    }
    return text;
}
