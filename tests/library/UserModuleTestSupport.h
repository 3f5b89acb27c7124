// What the user-module tests share: user modules written by the builder, the stored bytes of their files, and a
// progress window that records what it is told.
#pragma once

#include "library/LXDictionaryModule.h"
#include "platform/LXBuildProgress.h"
#include "tests/support/LibraryFixture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TLXBibleModule;

// Fixture with the user-module checksum (the builder's default is official).
TLibraryFixture UserBookFixture(const TLXBuildEntryList &entries);
TLibraryFixture UserCommentaryFixture(const TLXBuildEntryList &entries);

QByteArray FileBytes(const QString &path);
// The compressed bytes of each entry's stored text block (empty for an entry without one), read from the file.
std::vector<QByteArray> StoredTextBlocks(const QString &path);
// The header as stored in the file.
TLXResourceInfo StoredHeader(const QString &path);

// Each entry's title and text as the module reads them (a commentary: only the verses with text, titled by verse).
struct TEntryContent
{
    QString Title;
    QString Text;
    bool operator==(const TEntryContent &) const = default;
};
std::vector<TEntryContent> BookContent(const TLXDictionaryModule &module);

// Expects the module's word list, word index and verse index to be those of a module freshly built from its
// entries by the builder: the edits keep both indexes exactly as a full build would make them.
void ExpectIndexesLikeFreshBuild(const TLXDictionaryModule &module, const TLXBibleModule &bible);
// Expects what every edit leaves: a user-module checksum, no stored stemmed hashes, no backup left, and after an edit
// that wrote the entries anew (every edit but the module rename) the author detail of an edit.
void ExpectSoundUserModule(const TLXDictionaryModule &module, bool entriesRewritten = true);

// A build progress window that records each call as text ("Show", "Pass:...", "Prog:...", "Bounds:0-5", "Hide";
// meter positions are counted, not recorded), installed as the program's window for its lifetime.
class TRecordingProgressWindow : public ILXBuildProgressWindow
{
public:
    TRecordingProgressWindow();
    ~TRecordingProgressWindow() override;

    void Show() override { Calls.append(QStringLiteral("Show")); }
    void Hide() override { Calls.append(QStringLiteral("Hide")); }
    void UpdatePass(const QString &s) override { Calls.append(QStringLiteral("Pass:") + s); }
    void UpdateProg(const QString &s) override { Calls.append(QStringLiteral("Prog:") + s); }
    void SetMeterBounds(int min, int max) override { Calls.append(QStringLiteral("Bounds:%1-%2").arg(min).arg(max)); }
    void UpdateMeterPos(int) override { ++MeterMoves; }
    void UpdateMeterPosAndProgCaption(int, const QString &s) override
    {
        ++MeterMoves;
        Calls.append(QStringLiteral("Prog:") + s);
    }

    QStringList Calls;
    int MeterMoves = 0;
};
