// The system information of the support window and the "System Information" window, and the support e-mail link.
#pragma once

#include <QString>

class ILXMain;

// The facts of the system information, one a line.
struct TLXSystemFacts
{
    QString FileVersion;
    int LibraryMajor = 0;
    int LibraryMinor = 0;
    int Bibles = 0;
    int Books = 0;
    int Commentaries = 0;
    QString OSString;
    QString TrueOSBuild;
    QString OSLanguage;
    QString Browser;
    QString QtWebEngine;
    QString QtCore;
    QString CPU;
    QString Display;
    int SystemDPI = 96;
    QString GlobalMemory;
    QString ProcessVirtual;
    QString TotalVirtual;
    // The audio Bible the player has loaded; empty when none.
    QString AudioLoaded;
};

// The facts of this process now; fileVersion is the program's version text.
TLXSystemFacts CurrentSystemFacts(const QString &fileVersion);
// The lines joined with CR LF: program and version, library version, module counts, system, kernel, language,
// browser, Qt, processor, displays, DPI, memory, and the audio Bible when one is loaded.
QString SystemInformationText(const TLXSystemFacts &facts);
// The text of the "System Information" window: the system information and, when the load-error log holds more than
// blanks, the log below it; everything escaped for HTML inside one "<pre>".
QString SystemInformationHtml(const QString &systemInformation, const QString &moduleErrorLog);

// The support address, forum page and web site of the machine's settings (section "Support", "Email", "Forum" and
// "WebSite"); empty when the packager set none, and then the support window and the Help menu leave them out.
struct TLXSupportContacts
{
    QString Email;
    QString Forum;
    QString WebSite;
    static TLXSupportContacts ReadMachineStore();
    // The web site's page of training videos; empty without a web site.
    QString VideoPage() const;
};

// "mailto:" the address with the subject "Lectrix <version> (x64)" and a body asking for a return address and
// carrying the system information, both percent-encoded; empty without an address.
QString EmailLinkText(const QString &address, const QString &fileVersion, const QString &systemInformation);
