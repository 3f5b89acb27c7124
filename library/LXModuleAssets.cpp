// The asset folder of a library module.
#include "library/LXModuleAssets.h"

#include "library/LXDictionaryModule.h"

#include <QFileInfo>

// Derives the asset folder from the module's short title and file location on each call; AssetPath
// checks the disk, so a plain file of that name also yields an empty path.
QString AssetFolderName(const TLXDictionaryModule &module)
{
    return module.ShortTitle() + QStringLiteral("-Assets/");
}

QString AssetPath(const TLXDictionaryModule &module)
{
    const QString folder = QFileInfo(module.FileName()).absolutePath() + u'/' + AssetFolderName(module);
    return QFileInfo(folder).isDir() ? folder : QString();
}
