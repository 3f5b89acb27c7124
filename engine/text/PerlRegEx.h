// A compiled 8-bit regular expression (PCRE2, UTF-8 patterns and subjects, JIT) with match and depth limits,
// used by the reference recognizer and the Bible-link pattern.
#pragma once

#include "platform/Exception.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

// The pattern does not compile; the message names the error and its offset in the pattern.
LX_DECLARE_EXCEPTION(ERegExCompileError, Exception);

class QString;
struct TPerlRegExCompiled;

// One pattern with the state of its last match. Searches never raise: a search that runs into the match or depth
// limit reports no match and sets LimitReached, so hostile subjects cost bounded time. One thread at a time.
class TPerlRegEx
{
public:
    // Per search call; generous for texts of several megabytes, small enough to stop catastrophic backtracking.
    static constexpr uint32_t DefaultMatchLimit = 20'000'000;
    static constexpr uint32_t DefaultDepthLimit = 20'000;

    TPerlRegEx();
    // Compiles pattern (UTF-8) at once; raises ERegExCompileError.
    explicit TPerlRegEx(const QByteArray &pattern, bool caseLess);
    ~TPerlRegEx();
    TPerlRegEx(const TPerlRegEx &) = delete;
    TPerlRegEx &operator=(const TPerlRegEx &) = delete;

    QByteArray RegEx() const { return FRegEx; }
    void SetRegEx(const QByteArray &pattern);
    bool CaseLess() const { return FCaseLess; }
    // Compiles the pattern (and JIT-compiles it when the platform allows); raises ERegExCompileError.
    void Compile();
    bool Compiled() const { return FCode != nullptr; }

    void SetMatchLimit(uint32_t limit);
    // Some search since the subject was set stopped at a limit.
    bool LimitReached() const { return FLimitReached; }

    // Subjects are bytes; invalid UTF-8 never makes a search fail, it just cannot match there.
    void SetSubject(const QByteArray &subject);
    // The same for a subject whose IsValidUtf8 the caller already knows, as for many subjects checked in one pass.
    void SetSubject(const QByteArray &subject, bool validUtf8);
    // Strict UTF-8 as PCRE2 reads it: no overlong forms, no surrogates, nothing above U+10FFFF.
    static bool IsValidUtf8(const QByteArray &text);
    const QByteArray &Subject() const { return FSubject; }
    // Drops the subject and the last match.
    void ClearSubject();

    // The first match starting at or after offset (0-based byte offset). Lookbehinds see the text before offset.
    bool MatchFrom(qsizetype offset);
    bool Match() { return MatchFrom(0); }
    // A match starting exactly at offset.
    bool MatchAt(qsizetype offset);
    // The next match after the last one (an empty match moves on by one character).
    bool MatchAgain();
    // The whole of text (not the subject) matches the pattern; leaves the subject and last match alone.
    bool MatchesWhole(const QByteArray &text);

    bool FoundMatch() const { return FFound; }
    qsizetype MatchedOffset() const { return GroupOffset(0); }
    qsizetype MatchedLength() const { return GroupLength(0); }
    QByteArray MatchedText() const { return Group(0); }
    // The highest group number set by the last match (0 when only the whole match).
    int GroupCount() const { return FGroupCount; }
    // -1 for a group that took no part in the match.
    qsizetype GroupOffset(int index) const;
    qsizetype GroupLength(int index) const;
    QByteArray Group(int index) const;
    // Group decoded from UTF-8.
    QString GroupText(int index) const;

    // text with every match replaced; "$1" in replacement stands for group 1, "$$" for "$".
    QByteArray ReplaceAll(const QByteArray &text, const QByteArray &replacement);

private:
    // The form for text: valid UTF-8 runs unchecked; invalid text runs in a form compiled to tolerate it.
    TPerlRegExCompiled &CodeFor(bool validUtf8);
    std::unique_ptr<TPerlRegExCompiled> NewCompiled(bool tolerateInvalidUtf8) const;
    bool Search(const QByteArray &text, bool validUtf8, qsizetype offset, uint32_t options, bool keepMatch);
    void ResetMatch();
    void DropCode();

    QByteArray FRegEx;
    bool FCaseLess = false;
    uint32_t FMatchLimit = DefaultMatchLimit;
    uint32_t FDepthLimit = DefaultDepthLimit;
    QByteArray FSubject;
    bool FSubjectValidUtf8 = true;
    std::unique_ptr<TPerlRegExCompiled> FCode;
    std::unique_ptr<TPerlRegExCompiled> FCodeInvalidUtf8;
    // The form that ran the last search, whose match data holds the groups.
    TPerlRegExCompiled *FMatchCode = nullptr;
    bool FFound = false;
    int FGroupCount = 0;
    bool FLimitReached = false;
};
