// The word trees, word cloud and English-Strong's indexer windows as doubles that record what they are asked, for
// tests of the commands that open them.
#pragma once

#include "contracts/lxIntf_EnglishStrongsIndexer.h"
#include "contracts/lxIntf_PassageCloud.h"
#include "contracts/lxIntf_WordTree.h"
#include "tests/support/doubles/FakeCallLog.h"

// For its life the three windows are what the contracts' accessors return. Calls go to log as "WordTree.InitTree",
// "PassageCloud.SetData", "ESI.InitESI" and so on, with their arguments as FakeArg writes them.
class TRecordingStudyTools
{
public:
    explicit TRecordingStudyTools(TFakeCallLog &log);
    ~TRecordingStudyTools();
    TRecordingStudyTools(const TRecordingStudyTools &) = delete;
    TRecordingStudyTools &operator=(const TRecordingStudyTools &) = delete;

private:
    class TWordTrees final : public IlxWordTreeForm
    {
    public:
        explicit TWordTrees(TFakeCallLog &log) : FLog(log) {}
        void ForceShow(bool wantActivate) override;
        bool IsShowing() const override { return false; }
        void InitTree(const QString &searchText, TLXBibleModule *bible, const TVerseRangeList &vrl, bool caseSensitive,
                      bool fromVerseList) override;

    private:
        TFakeCallLog &FLog;
    };
    class TPassageCloud final : public ILXPassageCloud
    {
    public:
        explicit TPassageCloud(TFakeCallLog &log) : FLog(log) {}
        void SetData(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList) override;
        void ForceShow(bool wantActivate) override;
        bool IsShowing() const override { return false; }

    private:
        TFakeCallLog &FLog;
    };
    class TIndexer final : public ILXEnglishStrongsIndexer
    {
    public:
        explicit TIndexer(TFakeCallLog &log) : FLog(log) {}
        void InitESI(const QString &text) override;
        void InitESIWithVRL(const QString &text, const TVerseRangeList &vrl) override;
        void ForceShow(bool wantActivate) override;

    private:
        TFakeCallLog &FLog;
    };

    TWordTrees FWordTrees;
    TPassageCloud FPassageCloud;
    TIndexer FIndexer;
};
