// Image sources of entry HTML: the one resolution of a src value that the asset scan and the rewrite of localised
// images share (so their keys meet), file addresses as paths, the "{ModuleAssets}" form, and the rewrite itself.
#pragma once

#include <QHash>
#include <QString>

class TLXDictionaryModule;

// The new src of a localised image: "file:///{ModuleAssets}/" followed by the asset file's name.
inline constexpr char ModuleAssetsSrcPrefix[] = "file:///{ModuleAssets}/";

// A src value as the entry's page resolves it: trimmed of blanks and control characters; a value with a scheme
// stays as written (scheme in lower case); a drive path ("C:\x.png") becomes a file address; any other (relative)
// value is written in the engine's form for a page without an address, "about:" followed by the value.
QString ResolveImageSource(const QString &value);

// The local path of a file address without a host ("file:///home/a%20b.png", "file:///{ModuleAssets}\x.png"),
// percent escapes decoded and "\" read as "/"; empty for any other text.
QString FileAddressToPath(const QString &url);

// The key under which a src value is known to localisation: the resolved address for a web address (beginning with
// "http", any case), else the local path of the resolved file address (empty when it is none).
QString ImageSourceKey(const QString &value);

// Where a path names a file of the module's asset folder through the placeholder: the part after "{ModuleAssets}"
// and the "/" or "\" that follows it (any case); false when the path has no placeholder.
bool SplitModuleAssetsPath(const QString &path, QString &rest);

// The file of the asset folder that a rest names ("/" and "\" as separators), or empty when the rest climbs out of
// the folder ("..", an absolute path, a NUL).
QString AssetFileForRest(const QString &assetFolder, const QString &rest);

// Rewrites the src values of one entry's HTML whose key (ImageSourceKey) the map holds to the mapped address; a value
// may be single- or double-quoted and holds no ">" and no quote of its own kind. The text is first brought to the
// current link forms (UpgradeLegacyLinks with module), which are kept only when a src changed. True when anything
// changed.
bool ReplaceImageSources(QString &text, const TLXDictionaryModule *module, const QHash<QString, QString> &map);
