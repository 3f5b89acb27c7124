// The two exports of a user module: the module compiler's text format and one HTML document, each written in one
// step at its end (atomically), and the worker that runs them.
#pragma once

#include "authoring/LXMaintenanceWorker.h"

#include <QString>
#include <QStringList>

#include <functional>

class TLXBibleModule;
class TLXDictionaryModule;

enum class TExportModuleType { emBrelm, emHTML };

// Called once per exported entry with Final false and once before writing with Final true; false means stop (the
// export then writes nothing).
using TExportProgress = std::function<bool(bool final)>;

// The compiler line's fixed text; the address of the maker's web page for the tool is not written.
inline constexpr char BrelmCompilerLine[] = "; Compile with Brelm 3.1 or later. ";

// The lines of the module-compiler text (without line ends): the header lines, then per entry a "$$ " name line and
// the prepared HTML; a damaged module starts with the warning line, and text beyond ASCII gets the encoding line as
// the third line. damaged tells whether an entry could not be read. Raises "Invalid module for export." for a
// module that is read-only or not a genuine user module. Returns an empty list when progress stopped the export.
QStringList ExportModuleBrelmLines(const TLXDictionaryModule &module, const TLXBibleModule &bible,
                                   const QString &version, bool scripRefTags, const TExportProgress &progress,
                                   bool &stopped);
// Writes those lines, each ended by CR LF: as UTF-8 with a byte-order mark when any character is beyond ASCII,
// else as code page 1252 without one. The file is replaced atomically; a failed write raises and leaves any old
// file as it was. False when progress stopped the export (nothing written).
bool ExportModuleBrelmText(const TLXDictionaryModule &module, const TLXBibleModule &bible, const QString &fileName,
                           const QString &version, bool scripRefTags, const TExportProgress &progress);

// The HTML document: the title block, then per entry a heading with the escaped entry name and the entry's prepared
// HTML (verse tags expanded into linked references, asset and image-store placeholders as file: URLs, each entry
// parsed so it closes its own elements). Raises as above, and for any entry that cannot be read. Empty when
// progress stopped the export.
QString ExportModuleHTMLDocument(const TLXDictionaryModule &module, const TLXBibleModule &bible,
                                 const TExportProgress &progress, bool &stopped);
// Writes the document as UTF-8 with a byte-order mark, lines ended by CR LF; atomically, as above. False when
// progress stopped the export.
bool ExportModuleHTML(const TLXDictionaryModule &module, const TLXBibleModule &bible, const QString &fileName,
                      const TExportProgress &progress);

// The export worker: the label and bar per entry, "Writing file..." in the marquee style at the end.
class TExportModuleThread : public TMaintenanceWorker
{
    Q_OBJECT

public:
    // version is the program's file version (asked of the main window before the worker starts).
    TExportModuleThread(TExportModuleType exportType, bool scripRefTags, const QString &fileName,
                        const TLXDictionaryModule &module, const TLXBibleModule &bible, const QString &version,
                        IMaintenanceProgress *progress);

    // The file was written.
    bool Written() const { return FWritten; }

protected:
    void Work() override;

private:
    bool Step(bool final);

    TExportModuleType FExportType;
    bool FScripRefTags;
    QString FFileName;
    const TLXDictionaryModule &FModule;
    const TLXBibleModule &FBible;
    QString FVersion;
    int FProgressStep = 0;
    bool FWritten = false;
};
