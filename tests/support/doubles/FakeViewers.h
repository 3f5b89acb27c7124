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
    explicit TFakeViewerOf(const QString &name, QWidget *parent) : QWidget(parent) { setObjectName(name); }

    bool ContainsControl(const QWidget *control) const override
    {
        return control && (control == this || isAncestorOf(control));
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
    explicit TFakeBibleViewer(TLXBibleModule *bible = nullptr, QWidget *parent = nullptr);

    TLXModuleRef GetCurrentViewerModule() const override;
    TLXBibleModule *CurrentBible() const override { return FBible; }
    void SetCurrentBible(TLXBibleModule *value) override;
    int Verse() const override { return FVerse; }
    TVerseRangeList Chapter() const override;
    TLXBibleModule *CurrentCompareBible() const override { return FCompareBible; }
    void SetCurrentCompareBible(TLXBibleModule *value) override;
    void SetActiveViewProperties(const TPropertiesBibleView &value) override;
    TPropertiesBibleView ActiveViewProperties() const override { return FViewProperties; }
    // A verse outside the Bible becomes the last valid verse set on any fake Bible panel, else 1.
    void SetVerse(int verse, bool allowEased, bool animateHighlightOut) override;
    void SetVerseQuietly(int aVerseNum) override;
    TVerseRange CurrentVerseRange() const override;

private:
    int ValidVerse(int verse) const;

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
    explicit TFakeCommentViewer(TLXCommentaryModule *commentary = nullptr, QWidget *parent = nullptr);

    TLXModuleRef GetCurrentViewerModule() const override { return FCommentary; }
    TLXCommentaryModule *CurrentCommentary() const override { return FCommentary; }
    int Entry() const override { return FEntry; }
    void LoadEntryTextByNum(int value, bool wantShow) override;
    void LoadEntryTextByVerse0(int vNum0base, bool wantShow) override;
    // The entry becomes the first verse's.
    void LoadEntryTextByVerseRange(int firstVerse, int lastVerse, bool wantShow) override;
    // A module number outside CommentaryModules keeps the current commentary.
    void LoadModuleAndEntryByVerse0(int mNum, int verseIndex0, bool force, int highLightVerseLow, int highLightVerseHi,
                                    int throughVerseIndex0, bool wantShow) override;

private:
    TLXCommentaryModule *FCommentary;
    int FEntry = -1;
};

// The book panel: the book and entry last selected. Books are found by name in BookModules.
class TFakeDictViewer : public TFakeViewerOf<ILXDictViewer>
{
public:
    explicit TFakeDictViewer(TLXDictionaryModule *book = nullptr, QWidget *parent = nullptr);

    TLXModuleRef GetCurrentViewerModule() const override { return FBook; }
    TLXDictionaryModule *CurrentDictionary() const override { return FBook; }
    int Entry() const override { return FEntry; }
    void SetDictByName(const QString &dictName) override;
    void SetDictByClass(TLXDictionaryModule *newDict) override;
    void SetDictAndEntry(TLXDictionaryModule *newDict, int entryNum, int hiLightVerseLow, int hiLightVerseHi) override;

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
