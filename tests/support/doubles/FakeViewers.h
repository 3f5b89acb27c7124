// Document panels for tests: the Bible panel and a verse-list panel, keeping the state the panel contracts describe
// and recording every call.
#pragma once

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "tests/support/doubles/FakeCallLog.h"

#include <QWidget>

// What every fake panel does: a widget (so a caller holding it as a widget finds it with dynamic_cast<ILXViewer *>)
// that records the operations every panel offers.
template <typename TViewer> class TFakeViewerOf : public QWidget, public TViewer
{
public:
    explicit TFakeViewerOf(const QString &Name, QWidget *Parent) : QWidget(Parent) { setObjectName(Name); }

    bool ContainsControl(const QWidget *Control) const override
    {
        return Control && (Control == this || isAncestorOf(Control));
    }
    void ShowAllTabs() override { Log.Record(QStringLiteral("ShowAllTabs")); }
    void ShowFavoriteTabs() override { Log.Record(QStringLiteral("ShowFavoriteTabs")); }
    void InitTabHints() override { Log.Record(QStringLiteral("InitTabHints")); }
    void DoEdit() override { Log.Record(QStringLiteral("DoEdit")); }
    void FocusViewer() override { Log.Record(QStringLiteral("FocusViewer")); }

    TFakeCallLog Log;
};

class TFakeBibleViewer : public TFakeViewerOf<ILXBibleViewer>
{
public:
    explicit TFakeBibleViewer(TLXBibleModule *Bible = nullptr, QWidget *Parent = nullptr);

    TLXModuleRef GetCurrentViewerModule() const override;
    TLXBibleModule *CurrentBible() const override { return FBible; }
    void SetCurrentBible(TLXBibleModule *Value) override;
    int Verse() const override { return FVerse; }
    TVerseRangeList Chapter() const override;
    TLXBibleModule *CurrentCompareBible() const override { return FCompareBible; }
    void SetCurrentCompareBible(TLXBibleModule *Value) override;
    void SetActiveViewProperties(const TPropertiesBibleView &Value) override;
    TPropertiesBibleView ActiveViewProperties() const override { return FViewProperties; }
    // A verse outside the Bible becomes the last valid verse set on any fake Bible panel, else 1.
    void SetVerse(int Verse, bool AllowEased, bool AnimateHighlightOut) override;
    void SetVerseQuietly(int AVerseNum) override;
    TVerseRange CurrentVerseRange() const override;

private:
    int ValidVerse(int Verse) const;

    TLXBibleModule *FBible;
    TLXBibleModule *FCompareBible = nullptr;
    int FVerse = 0;
    TPropertiesBibleView FViewProperties;
};

// The commentary panel: the commentary and entry (0-based verse index) last loaded. A module number is an index in
// CommentaryModules.
class TFakeCommentViewer : public TFakeViewerOf<ILXCommentViewer>
{
public:
    explicit TFakeCommentViewer(TLXCommentaryModule *Commentary = nullptr, QWidget *Parent = nullptr);

    TLXModuleRef GetCurrentViewerModule() const override { return FCommentary; }
    TLXCommentaryModule *CurrentCommentary() const override { return FCommentary; }
    int Entry() const override { return FEntry; }
    void LoadEntryTextByNum(int Value, bool WantShow) override;
    void LoadEntryTextByVerse0(int VNum0base, bool WantShow) override;
    // The entry becomes the first verse's.
    void LoadEntryTextByVerseRange(int FirstVerse, int LastVerse, bool WantShow) override;
    // A module number outside CommentaryModules keeps the current commentary.
    void LoadModuleAndEntryByVerse0(int MNum, int VerseIndex0, bool Force, int HighLightVerseLow, int HighLightVerseHi,
                                    int ThroughVerseIndex0, bool WantShow) override;

private:
    TLXCommentaryModule *FCommentary;
    int FEntry = -1;
};

// The book panel: the book and entry last selected. Books are found by name in BookModules.
class TFakeDictViewer : public TFakeViewerOf<ILXDictViewer>
{
public:
    explicit TFakeDictViewer(TLXDictionaryModule *Book = nullptr, QWidget *Parent = nullptr);

    TLXModuleRef GetCurrentViewerModule() const override { return FBook; }
    TLXDictionaryModule *CurrentDictionary() const override { return FBook; }
    int Entry() const override { return FEntry; }
    void SetDictByName(const QString &DictName) override;
    void SetDictByClass(TLXDictionaryModule *NewDict) override;
    void SetDictAndEntry(TLXDictionaryModule *NewDict, int EntryNum, int HiLightVerseLow, int HiLightVerseHi) override;

private:
    TLXDictionaryModule *FBook;
    int FEntry = -1;
};

// A verse-list panel: only ILXViewer; its tab operations and DoEdit do nothing but are recorded.
class TFakeVerseListViewer : public TFakeViewerOf<ILXViewer>
{
public:
    explicit TFakeVerseListViewer(TLXBibleModule *bible = nullptr, QWidget *parent = nullptr);

    // Its Bible.
    TLXModuleRef GetCurrentViewerModule() const override;

    TLXBibleModule *Bible = nullptr;
};
