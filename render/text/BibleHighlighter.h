// The user's word highlights in Bible text for every Bible module, the word-span ids of generated verse HTML, and
// the highlighting file "Highlighting.lx6hilite" that keeps them.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "platform/EnumSet.h"
#include "platform/LXAtomicFile.h"

#include <QByteArray>
#include <QRecursiveMutex>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TPerlRegEx;

enum TBHBorderSides : uint8_t { hbsNone, hbsBottom, hbsTopBottom, hbsAll };
enum TBHBorderStyle : uint8_t {
    hbstNone,
    hbstDotted,
    hbstDashed,
    hbstSolid,
    hbstDouble,
    hbstGroove,
    hbstRidge,
    hbstInset,
    hbstOutset
};

// One highlight style; also its 14-byte on-disk record. Colours hold red in the lowest byte, then green, then blue;
// -1 means no colour.
struct TBHHighlightProperties
{
    int32_t BackColorRGB = -1;
    int32_t TextColorRGB = -1;
    int32_t BorderColorRGB = -1;
    TBHBorderSides BorderSides = hbsNone;
    TBHBorderStyle BorderStyle = hbstNone;

    static constexpr int Size = 14;

    bool HasUnderlineAndHighlight() const
    {
        return BackColorRGB != -1 && BorderColorRGB != -1 && BorderSides != hbsNone;
    }
    // The 14 bytes, little-endian.
    QByteArray Bytes() const;
    // The Size bytes of Bytes() written at bytes.
    void Write(uint8_t *bytes) const;
    static TBHHighlightProperties Read(const uint8_t *bytes);
    // Byte-wise equality of the records.
    friend bool operator==(const TBHHighlightProperties &, const TBHHighlightProperties &) = default;
};

// Which parts of an existing style a newly applied style replaces.
enum TBHReplacementItem : uint8_t {
    hbReplaceAll,
    hbReplaceBackColor,
    hbReplaceTextColor,
    hbReplaceBorderColor,
    hbReplaceBorderSides,
    hbReplaceBorderStyle
};
using TBHReplacements = TEnumSet<TBHReplacementItem, uint8_t, hbReplaceBorderStyle>;

// One word id found in selected HTML.
struct TBHSelectedWordInfo
{
    QString Version;
    int32_t VerseNum = 0;
    int32_t WordIndex = 0;
};
using TBHSelectedWordInfoArray = std::vector<TBHSelectedWordInfo>;

// Word index (0-based, among the words of the verse) to style.
using TBHWordStyles = std::map<int32_t, TBHHighlightProperties>;

// The word highlights of all Bible modules: module key (the Bible's short title, compared exactly) to global verse to
// word index to style. Every public operation takes the object lock itself, so single calls are safe from any
// thread; a caller that needs several calls to agree holds a TBibleHighlighterLock around them.
//
// Word-span ids: every word of a verse in a generated page sits in <span id="lx_vw_VERSE_KEY_WORD">. Words are what
// the word splitter finds in the verse HTML outside tags, outside "{...}" footnotes and outside "<a ...</a>" links;
// Strong's codes are not words.
//
// The file is held open with an exclusive lock from the first load or save. A save writes the whole file beside the
// old one (GUID + "_new-" + name, locked and synced), renames it over the old one and syncs the folder, so the old
// file stays whole until the new one is complete.
class TBibleHighlighter
{
public:
    explicit TBibleHighlighter(const QString &friendlyName);
    ~TBibleHighlighter();
    TBibleHighlighter(const TBibleHighlighter &) = delete;
    TBibleHighlighter &operator=(const TBibleHighlighter &) = delete;

    // The object lock (re-entrant); see TBibleHighlighterLock.
    QRecursiveMutex &ObjectLock() const { return FLock; }

    const QString &FriendlyName() const { return FFriendlyName; }
    static const TBHHighlightProperties &EmptyPropertiesRec();

    // --- the store
    void Clear();
    void ClearHighlighting(const QString &version, int32_t verseNum);
    // Each verse of the inclusive range; nothing for a reversed range.
    void ClearHighlighting(const QString &version, int32_t verseNumFirst, int32_t verseNumLast);
    void ClearHighlighting(const QString &version);
    // Applies a style to the words whose ids occur in RawSelText. Without hbReplaceAll, a word that has a style keeps
    // what Replacements does not name; a result equal to the empty style removes the word. Emptied verse entries stay
    // until the next Clear or load.
    void SetHighlightingFromSelection(const QString &rawSelText, const TBHHighlightProperties &highlightProps,
                                      TBHReplacements replacements);
    // Removes the words whose ids occur in RawSelText; emptied verses and modules go.
    void ClearHighlightingFromSelection(const QString &rawSelText);
    // The smallest and the largest verse of the word ids; 0 and 0 without any.
    TVerseRange GetSelectionVerseRange(const QString &rawSelText) const;
    // The word ids of a selection in document order; ids whose verse or word number does not fit 16 bits are left
    // out.
    TBHSelectedWordInfoArray SelectedWords(const QString &rawSelText) const;
    bool ContainsMarkup(const QString &version, const TVerseRange &verseRange) const;
    bool ContainsMarkup(const QString &version, int32_t verseNum) const;
    bool ContainsMarkup(const QString &version) const;
    // A copy of the verse's word styles; empty when the verse has none.
    TBHWordStyles GetHilighterData(const QString &version, int32_t verseNum) const;
    // The verses of the module that have an entry, ascending.
    void GetMarkedVerses(std::vector<int32_t> &list, const QString &version) const;
    bool MarkupExists() const;
    static bool PropertiesEmpty(const TBHHighlightProperties &highlightProps);
    static bool SameProperties(const TBHHighlightProperties &a, const TBHHighlightProperties &b) { return a == b; }

    // Adds the highlight spans and the word-span ids to the HTML of one verse; True when a word of the verse carries
    // a highlight. Highlight runs never straddle a span: a run is closed before a span's tags and reopened after
    // them. With a BracketClass, words inside square brackets get that class in their id span. A module key holding
    // ">" or '"' changes nothing and gives False.
    bool MarkupVerseHTML(QString &html, int32_t verseNum, const QString &version, const QString &bracketClass) const;
    // The inline style of a highlight in the current colour profile: "color:black;background-color:#RRGGBB;" with a
    // background, and "border-bottom:1.5pt STYLE #RRGGBB;" for a bottom border.
    static QString HighlightStyleCSS(const TBHHighlightProperties &highlightProps);

    // --- the file
    const QString &FileName() const { return FFileName; }
    // A different name closes the open file.
    void SetFileName(const QString &fileName);
    bool FileOpen() const { return FFileHandle.IsOpen(); }
    // Opens and locks an existing file unless it is open; nothing when it does not exist. Raises EOSError when the
    // file cannot be opened, "The highlighting file <name> is in use by another program." when another holds it.
    void SetFileHandle();
    void CloseFile();
    // True when there is no file name or the file exists.
    bool TestFileStillExists() const;
    // Replaces the store with the file's content. A missing file gives an empty store and creates nothing. A damaged
    // file raises "Invalid highlighter data file in <name>" (shorter than the header) or "Invalid or corrupt
    // highlighter data file <name>", a word twice in one verse "Duplicates not allowed"; the store is then left as
    // it was, the file is not written to (until it is set aside) and the next save first sets it aside.
    void LoadFromFile();
    // Sets the file that the last load rejected aside (FileName + ".corrupt", numbered) and returns the new name;
    // empty when nothing was set aside. Raises EOSError when the file cannot be renamed.
    QString SetAsideRejectedFile();
    // A load that failed for another reason than a damaged file (the file could not be read) makes the highlighter
    // read-only, as MakeReadOnly does: the store then refuses every change and WriteToFile writes nothing, so
    // highlights that could not be read are never written over. A load that succeeds, or another file name, ends it.
    bool ReadOnly() const;
    void MakeReadOnly();
    // The program's start: takes fileName as the file and, when it exists, makes it writable for its owner, opens
    // and loads it. Returns the message the user is to see, empty when all went well: a file that cannot be opened
    // leaves no file name and an empty store; one that cannot be read leaves the highlighter read-only; a damaged
    // one is set aside with the store emptied, or, when it cannot be renamed, is left as it is with the highlighter
    // read-only. Never raises.
    QString OpenAtStartup(const QString &fileName);
    // Writes the whole store; nothing while read-only. OnSave is called first. Any failure goes to OnSaveFailure when
    // it is assigned, else to the caller; the old file stays as it was and open. A failure before the rename removes
    // the partial copy (BackupFileName empty); a failed rename keeps the whole copy and names it in BackupFileName.
    void WriteToFile();
    // The file image of the store.
    QByteArray FileImage() const;
    // Takes the file other holds (its name and lock) together with other's store and friendly name; other is left
    // without a file and with an empty store. For a move of the file: other loads the new file first (LoadFromFile),
    // so a file that cannot be read leaves this highlighter as it was. Never raises.
    void TakeFileAndStore(TBibleHighlighter &other);
    // Takes fileName, already held (locked) through handle and holding this store's image, as the file; the file
    // held before is closed. Never raises.
    void TakeFile(const QString &fileName, TLXFileHandle handle);
    std::function<void(TBibleHighlighter &)> OnSave;
    std::function<void(TBibleHighlighter &)> OnSaveFailure;
    const QString &BackupFileName() const { return FBackupFileName; }
    // Why the last save failed, for OnSaveFailure; empty after a save that went well.
    const QString &SaveError() const { return FSaveError; }

private:
    using TVerseStyles = std::map<int32_t, TBHWordStyles>;
    using TStore = std::map<QString, TVerseStyles>;

    TStore ReadImage(const QByteArray &image) const;
    // The file's bytes through the held (now taken) handle.
    QByteArray ReadWholeFile();
    void WriteImage();

    // Guards every member below.
    mutable QRecursiveMutex FLock;
    QString FFriendlyName;
    QString FFileName;
    std::unique_ptr<TPerlRegEx> SelTextParse;
    TStore VersionHighlighters;
    TLXFileHandle FFileHandle;
    QString FBackupFileName;
    QString FSaveError;
    // The last load rejected the file that is still under FFileName.
    bool FRejectedFile = false;
    // See ReadOnly.
    bool FReadOnly = false;
};

// Holds the object lock of a highlighter for a scope.
class TBibleHighlighterLock
{
public:
    explicit TBibleHighlighterLock(const TBibleHighlighter &highlighter) : FLock(highlighter.ObjectLock())
    {
        FLock.lock();
    }
    ~TBibleHighlighterLock() { FLock.unlock(); }
    TBibleHighlighterLock(const TBibleHighlighterLock &) = delete;
    TBibleHighlighterLock &operator=(const TBibleHighlighterLock &) = delete;

private:
    QRecursiveMutex &FLock;
};

// The highlighter of the program: created, given its file and loaded by the main window at start-up ("Default
// Highlighter"), freed at shut-down. Null before and after.
extern TBibleHighlighter *GlobalBibleHighlighter;

// The name of the highlighting file in the folder of the setting HighlightPath.
inline constexpr char HighlightingFileName[] = "Highlighting.lx6hilite";
// The banner every highlighting file starts with (90 ASCII characters).
QByteArray HighlightingFileBanner();
