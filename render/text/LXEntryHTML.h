// Module entry HTML: a stored entry turned into display HTML or plain text, old links rewritten into the
// "lectrix://" scheme, the editor's form of entries, asset paths, and the link builders for entries.
#pragma once

#include "render/text/LXHtmlText.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class TLXBibleModule;
class TLXDictionaryModule;

// The program's image store folder, what "{lximagestorepath}" in entries stands for. The main window sets it at
// start-up, before any page is built; while it is empty the token is left in the links. Any thread may read it.
void SetImageStoreFolder(const QString &folder);
QString ImageStoreFolder();

// A stored entry prepared for display, or as plain text with PlainText. In order: a plain-text preview (Truncate)
// is cut at 30,000 characters before any tag, character reference or surrogate pair that the cut would split; old
// links are rewritten (UpgradeLegacyLinks); vrl tags are expanded into linked references (ExpandVRL; else the "#"
// marks inside them are removed); "<lxgreek>" and "<lxhebrew>" become font tags of GreekFontName and
// HebrewFontName; asset placeholders are resolved (ResolveAssets, with a Module); active content is removed
// (RemoveActiveContent); white space is collapsed (CollapseSpaces). Plain text then comes from the body's
// rendered text (PlainTextFromHTML), or with UseBodyText from the body with its tags removed. Module and Bible may
// be null (Bible null: ReferenceBible). The cancel counter is read between the steps; a cancelled preparation
// returns the text so far (plain text: "Canceled"). Never raises for any text. Any thread.
QString PrepareEntryHTML(const QString &source, const TLXDictionaryModule *module, const TLXBibleModule *bible,
                         bool plainText, bool expandVRL, bool resolveAssets, bool collapseSpaces, bool truncate,
                         bool useBodyText, const TLXCancelCounter *cancelCounter = nullptr);

// Rewrites the old link forms of module HTML: "cen:$HEX" (entry of Module), "stgsrch:gN" (a search in
// StrongsLinkedBible), "g:N"/"h:N" (lexicon entries), "lxcmt:", "lxbook:", "lximage:" (with an optional
// "ABBR|"), "vr:LIST" and "vrl:LIST" (verses). Links that cannot be read stay as they are. One pass per link kind;
// callers are serialised on one lock (the shared reference parser). Any thread.
void UpgradeLegacyLinks(QString &html, const TLXDictionaryModule *module);
// Scheme-less internal links ("bible/...", "/book+X/...", "lectrix:bible/...") completed to "lectrix://...",
// "g:N"/"h:N" rewritten as Strong's links and, with ResolveAssets, "{ModuleAssets}" paths in src and href values
// resolved (src to an asset URL, href to a file URL) in AssetFolder.
void CanonicalizeLinksInHTML(QString &html, const QString &assetFolder, bool resolveAssets);
// Stored HTML in the editor's form: vrl tags removed (their text kept), "vr:"/"vrl:" links as "#references#",
// no-parse markers back to "/", and with Canonicalize the links canonicalised and assets resolved.
QString StripVRLTagsForEditor(const QString &html, bool canonicalize, const QString &assetFolder);
// File URLs into the module's asset folder (any folder whose name is the module's asset folder name) and asset
// URLs of such a folder back to "{ModuleAssets}/..."; True when anything changed.
bool MakeAssetPathsRelative(const TLXDictionaryModule &module, QString &html);
// "{lximagestorepath}" in src values becomes an asset URL into ImageStoreFolder(); "{ModuleAssets}/PATH" in src
// values an asset URL into AssetFolder and in href values a file URL. A path that leaves its folder ("..", an
// absolute path, a symbolic link pointing out) is refused: the value becomes empty. A placeholder without a folder
// to resolve to stays.
void ResolveImageAndAssetPaths(QString &html, const QString &assetFolder);
// The body's rendered text, trimmed, after the spacing fixes (a blank between a word and a tag, " [Image] " for
// images, cells apart); "Canceled" when cancelled, "PlainTextFromHTML Error" for a document without a body.
QString PlainTextFromHTML(const QString &html, const TLXCancelCounter *cancelCounter = nullptr);

// True when any character of any string is above U+007F.
bool StringListHasNonASCII(const QStringList &list);
// A file name for a cached copy of a URL: the FNV-1a hash of the URL without its scheme as eight hexadecimal
// digits, "_" and at most the last 31 characters of its last segment, unsafe runs as "_".
QString URLToCacheFileName(const QString &url);
// "lectrix://bible/REFS" or "lectrix://bible+ABBR/REFS", encoded.
QString EncodedBibleLink(int32_t firstVerse, int32_t lastVerse, const TLXBibleModule &bible, bool withAbbreviation);
// The encoded link to one entry: a Strong's link for the lexicons, a commentary link by verse (EntryIndex is the
// 0-based verse index), a book link by title.
QString ModuleEntryLink(const TLXDictionaryModule &module, int32_t entryIndex);
