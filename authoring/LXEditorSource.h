// The entry editor's source pipeline without a window: the base style block put into a document for the design view
// and taken out again, the whole document written in the editor's form, images brought into the module's asset
// folder, and the text that is saved (references tagged, asset paths relative, empty kept empty).
#pragma once

#include "settings/LXSettingsRecords.h"

#include <QString>

#include <functional>

class ILXImageDownloader;
class TLXDictionaryModule;
class TVerseLinkRegex;

// ForDesign: the base style block of props (BuildBaseStyleSheet) put before the first "</head>" (any case), or at
// the very start when there is none; a blank source becomes the seven-line skeleton "<HTML>", "<HEAD>", the block,
// "</HEAD>", "<BODY>", "</BODY>", "</HTML>", each ended by CR LF. Not ForDesign (cleaning), for a source that is
// not blank: every style element holding "internallectrixbasestyles" removed, then every empty style or title
// element with the white space before it. Main thread (the style block reads the settings).
void AdjustBaseStyles(QString &source, bool forDesign, const TPropertiesResourceView &props);

// A document whose body shows nothing (no element, only white space) and whose head holds no element.
bool IsEmptyEntryDocument(const QString &html);

// What saving does to a text that is not empty: references tagged (MarkVerseRefsInHTML with the no-parse markers for
// "/ref/"), file URLs and asset URLs into the module's asset folder written as "{ModuleAssets}/...", trimmed.
QString LinkVerseReferences(const QString &text, TVerseLinkRegex &parser, const TLXDictionaryModule &module);

// The text stored for a design document's source: the base styles removed, written in the editor's form
// (WriteHTMLDocument), then empty for an empty document and LinkVerseReferences otherwise.
QString DesignSourceToEntryText(const QString &designSource, TVerseLinkRegex &parser,
                                const TLXDictionaryModule &module);
// The text stored from the code view: empty stays empty, anything else LinkVerseReferences.
QString CodeSourceToEntryText(const QString &codeSource, TVerseLinkRegex &parser, const TLXDictionaryModule &module);
// The text to store over the stored one with the line breaks the entry had: the stored text itself when the two
// differ only in line breaks and in blanks at their ends; else the text with CR LF where the stored text breaks lines
// mostly with CR LF and the text with LF only, with LF alone where the stored text mostly uses LF alone.
QString WithStoredLineBreaks(const QString &text, const QString &stored);

// One image src of the design document brought into the module: a web address (http or https) downloaded into the
// asset folder under URLToCacheFileName unless that file exists, a file: source that is a regular image file outside
// the asset folder copied there under URLToCacheFileName (replacing an older copy); the result is the new file's
// URL, or src unchanged when nothing could be done. Blocking (downloads): a worker thread, or the caller accepts
// the wait.
QString LocalizeImageSource(const QString &src, const QString &assetFolder, ILXImageDownloader &downloader,
                            const std::function<bool()> &stopRequested = {});
// Every img src of a document's source passed through LocalizeImageSource.
QString LocalizeDocumentImages(const QString &html, const QString &assetFolder, ILXImageDownloader &downloader,
                               const std::function<bool()> &stopRequested = {});
