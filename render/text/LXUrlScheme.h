// The one URL grammar of the "lectrix" scheme: link actions, the reserved hosts of pages and assets, and the
// asset URL pair that maps module asset files to URLs and back.
#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>

// Every URL of the scheme is absolute and starts with LectrixLinkPrefix ("lectrix://"). The part before the first
// "/" after the prefix (the "host") decides what the URL is:
//
// - A link action (LXLink.h): "bible", "activeverselist", "verselist", "strongs", "book", "cmty", "commentary",
//   "image", "search", "tvg", "edit", "tskrefs", "tree" and "esi", optionally followed by "+" or "|" and a module
//   abbreviation and by "[r=RANGES]": lectrix://bible/John3.16, lectrix://bible+KJV/John3.16,
//   lectrix://book+Naves/ABIDING, lectrix://strongs/G5485, lectrix://search+KJV[r=Mt-Jn]/love. The rest of the URL
//   is the link's entry in LinkEncode's form, not a URL path: a link must reach ParseLink as written, so a browser
//   host has to keep these URLs verbatim (no host canonicalisation: letter case, "+", "|" and "[" stay).
// - The reserved host "page": lectrix://page/VIEW/GENERATION, one generated document of one view. Served by the
//   view's scheme handler only.
// - The reserved host "asset": lectrix://asset/FOLDER/PATH, one file inside a registered asset folder (a module's
//   asset folder or the image store). Served by the view's scheme handler only, through AssetURLToFilePath.
//
// No link action is or begins with a reserved host name, so ParseLink and IsLink never take a page or asset URL
// for a link, and a scheme handler that serves only the reserved hosts passes every link on.

inline constexpr char LectrixScheme[] = "lectrix";
inline constexpr char LectrixLinkPrefix[] = "lectrix://";
inline constexpr char LectrixPageHost[] = "page";
inline constexpr char LectrixAssetHost[] = "asset";

// lectrix://page/VIEW/GENERATION.
QString PageURL(uint32_t viewId, uint64_t generation);
// Reads a page URL (a fragment is allowed, a query is not); false for anything else.
bool ParsePageURL(const QUrl &url, uint32_t &viewId, uint64_t &generation);
// True when the URL's scheme is "lectrix" and its host is one of the reserved hosts.
bool IsReservedLectrixURL(const QUrl &url);

// The absolute asset URL of a file at RelativePath ("/"-separated, no leading "/") inside Folder. The folder is
// registered for the process under a key derived from its name; AssetURLToFilePath serves only registered
// folders. Every segment is percent-encoded. Empty when the folder or the path is empty or the path names a place
// outside the folder ("..", an absolute path, a back-slash).
QString AssetURL(const QString &folder, const QString &relativePath);
// The registered folder and the decoded, normalised relative path of an asset URL, without looking at the disk;
// false for any other URL.
bool SplitAssetURL(const QUrl &url, QString &folder, QString &relativePath);
// The file an asset URL names: an existing regular file inside its registered folder after symbolic links are
// resolved; empty for any other URL (unknown folder key, "..", a link leading out of the folder, a missing file).
QString AssetURLToFilePath(const QUrl &url);
// The relative path cleaned of "." segments and repeated "/"; false when it is empty, absolute, holds "\" or a
// NUL, or climbs out with "..".
bool NormalizeAssetRelativePath(const QString &relativePath, QString &normalized);
