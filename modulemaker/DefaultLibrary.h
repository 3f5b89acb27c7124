// Builds the default library (KJV and WEB Bibles, paragraph map, Strong's data) from the Debian SWORD packages.
#pragma once

#include "modulemaker/LXBibleModuleWriter.h"
#include "modulemaker/SwordBibleConversion.h"

#include <QString>
#include <QStringList>

// A written module does not read back as it was described.
LX_DECLARE_EXCEPTION(EModuleVerifyError, Exception);

// The SWORD modules the default library is made from.
struct TDefaultLibrarySources
{
    QString KJV = QStringLiteral("engKJV2006eb");
    QString WEB = QStringLiteral("engWEB2015eb");
    QString StrongsGreek = QStringLiteral("StrongsGreek");
    QString StrongsHebrew = QStringLiteral("StrongsHebrew");
    QString Nave = QStringLiteral("Nave");
    // The folder of the installed modules (its mods.d and modules); MHCC is exported through a corrected copy.
    QString SwordFolder = QStringLiteral("/usr/share/sword");
    QString Mod2Imp = QStringLiteral("mod2imp");
};

// Writes "Modules/KJV.lx8bible", "Modules/WEB.lx8bible", "pmap.dat", "stgdat.lx8" and the library modules
// "Modules/MHCC.lx8cmty", "Modules/Nave.lx8book", "Modules/StrGrk.lx8book" and "Modules/StrHeb.lx8book" into
// outputFolder. Every module is read back after writing and compared with what was written. Returns the log lines
// (remarks of the conversion, file sizes). Raises on any failure; files already written stay.
QStringList BuildDefaultLibrary(const QString &outputFolder, const TDefaultLibrarySources &sources = {});

// The module descriptions of the two Bibles for converted text.
TLXBibleModuleDescription KJVDescription(const TConvertedBible &bible);
TLXBibleModuleDescription WEBDescription(const TConvertedBible &bible);

// Opens the module file with the module reader and compares every verse (place and text with all markup kept)
// and the pairing of the Strong's list with its verses. Raises EModuleVerifyError naming the first difference.
void VerifyBibleModule(const QString &fileName, const TLXBibleModuleDescription &description);
