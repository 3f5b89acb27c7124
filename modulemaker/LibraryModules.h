// The library modules of the default library: Matthew Henry's commentary, Nave's topics and the two Strong's
// lexicons, made from SWORD exports with the module builder and read back after writing.
#pragma once

#include "library/ModuleBuildProcs.h"
#include "modulemaker/SwordExport.h"

#include <QString>
#include <QStringList>

#include <vector>

class TLXBibleModule;

// A SWORD export is not what the maker expects (wrong key count, a key outside the versification).
LX_DECLARE_EXCEPTION(ELibrarySourceError, Exception);

// Everything the builder needs for one module file.
struct TLibraryModuleSpec
{
    QString FileName;
    QString Title;
    QString ShortTitle;
    QString AuthorDetail;
    bool IsCommentary = false;
    bool WriteStemmedHashes = false;
    TLXBuildEntryList Entries;
};

// MHCC's packaged configuration names the wrong driver; exporting through it repeats entries without end. The
// export runs on a private SWORD folder whose copy of the configuration says "ModDrv=zCom" and which links the
// package's data. swordFolder holds the system's mods.d and modules.
std::vector<TSwordEntry> ExportMhcc(const QString &swordFolder, const QString &mod2Imp);
// The number of keys of the MHCC export of the Debian package.
constexpr int MhccExpectedKeys = 5304;

// One entry per verse with a comment, titled "<short book> C:V" in the KJV's names; the text of an introduction
// ("Leviticus 19:0"; a book's introduction counts as chapter 1) goes before the text of verse 1 of its chapter.
// Raises ELibrarySourceError for a key count other than MhccExpectedKeys or a key outside the versification.
TLibraryModuleSpec MhccModule(const std::vector<TSwordEntry> &entries, const TLXBibleModule &kjv);
// One entry per topic, titled as given. Topic references are resolved to existing titles (exactly, ignoring case,
// as the start of a title followed by ", " or " (", as singular or plural, else by the program's own title lookup
// when it finds a good match); unresolvedLinks receives how many stayed plain text.
TLibraryModuleSpec NaveModule(const std::vector<TSwordEntry> &entries, const TLXBibleModule &kjv,
                              int *unresolvedLinks = nullptr);
// One entry per number from 1 to the highest, titled "G0001" / "H0001"; a repeated key is kept once.
TLibraryModuleSpec StrongsLexiconModule(const std::vector<TSwordEntry> &entries, bool hebrew);

// Builds the module (official, version 8, KJV as the Bible), writes it into folder, opens it again and compares
// counts, titles, a sample of texts and their verse links with what spec describes. Returns the log line of the file.
// Raises EModuleVerifyError on a difference.
QString WriteLibraryModule(const TLibraryModuleSpec &spec, const TLXBibleModule &kjv, const QString &folder);
