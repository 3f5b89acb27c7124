// libFuzzer target: the registry store's file over arbitrary bytes, opened read-only, then every key and value read.
#include "fuzz/FuzzSupport.h"
#include "platform/Exception.h"
#include "platform/LXRegistryStore.h"

#include <QCoreApplication>

namespace {

void ReadKey(const TLXRegistryStore &store, const QString &key, int depth)
{
    for (const QString &name : store.ValueNames(key))
        store.Value(key, name);
    if (depth > 32)
        return;
    for (const QString &sub : store.SubKeyNames(key))
        ReadKey(store, key.isEmpty() ? sub : key + u'\\' + sub, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString fileName = WriteFuzzInput(QStringLiteral("registry.ini"), data, size);
    if (fileName.isEmpty())
        return 0;
    try {
        const auto store = TLXRegistryStore::Open(fileName, true);
        if (store)
            ReadKey(*store, QString(), 0);
    } catch (const Exception &) {
        // A damaged file is refused with an error of ours.
    }
    return 0;
}
