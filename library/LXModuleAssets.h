// The asset folder of a library module: images and documents that its entries refer to through "{ModuleAssets}".
#pragma once

#include <QString>

class TLXDictionaryModule;

// The module's short title + "-Assets/".
QString AssetFolderName(const TLXDictionaryModule &module);
// The module file's folder + AssetFolderName; empty when that folder does not exist.
QString AssetPath(const TLXDictionaryModule &module);
