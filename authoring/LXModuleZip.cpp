// Zip copies of a user module, made in memory with libzip and written atomically.
#include "authoring/LXModuleZip.h"

#include "library/LXDictionaryModule.h"
#include "library/LXUserModuleFiles.h"
#include "platform/Exception.h"
#include "platform/LXAtomicFile.h"

#include <zip.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// An archive built in a memory buffer; the bytes handed to it must live until Finish.
class TMemoryZip
{
public:
    // Opens an archive that libzip writes into a growing memory source. The open archive owns one
    // reference to that source and gives it up when closed; zip_source_keep takes a second one, so
    // that Finish can still read the bytes after zip_close.
    TMemoryZip()
    {
        zip_error_t error;
        zip_error_init(&error);
        FSource = zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_error_fini(&error);
        if (FSource == nullptr)
            throw Exception(QStringLiteral("Unable to create the archive in memory."));
        zip_source_keep(FSource);
        zip_error_init(&error);
        FArchive = zip_open_from_source(FSource, ZIP_TRUNCATE, &error);
        zip_error_fini(&error);
        if (FArchive == nullptr)
            throw Exception(QStringLiteral("Unable to create the archive in memory."));
    }
    // An unfinished archive is discarded first, while FKept, which is destroyed after this body,
    // still holds the bytes its entries point to. Then the object's own reference to the source is
    // released. After Finish, FArchive is null and only the source remains.
    ~TMemoryZip()
    {
        if (FArchive != nullptr)
            zip_discard(FArchive);
        if (FSource != nullptr)
            zip_source_free(FSource);
    }
    // A copy would release the same libzip handles a second time.
    TMemoryZip(const TMemoryZip &) = delete;
    TMemoryZip &operator=(const TMemoryZip &) = delete;

    void SetComment(const QString &comment)
    {
        const QByteArray bytes = comment.toUtf8();
        if (zip_set_archive_comment(FArchive, bytes.constData(), zip_uint16_t(bytes.size())) != 0)
            Fail();
    }

    void Add(const QString &name, QByteArray bytes)
    {
        // libzip does not copy this buffer and reads it only in zip_close, so the bytes are kept
        // here. When the vector grows it moves the QByteArray objects but not the heap blocks
        // behind them, so pointers handed out earlier stay valid.
        FKept.push_back(std::move(bytes));
        const QByteArray &kept = FKept.back();
        zip_source_t *source = zip_source_buffer(FArchive, kept.constData(), zip_uint64_t(kept.size()), 0);
        if (source == nullptr)
            Fail();
        // A successful add takes ownership of source; a failed one does not, hence the free below.
        // Adding a name that is already in the archive fails, because ZIP_FL_OVERWRITE is not
        // passed.
        const zip_int64_t index = zip_file_add(FArchive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            Fail();
        }
        if (zip_set_file_compression(FArchive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) != 0)
            Fail();
    }

    // Closes the archive and returns its bytes.
    QByteArray Finish()
    {
        // The entries are compressed and written here, not in Add. If closing fails the archive
        // stays open, so Fail can read its error text and the destructor discards it.
        if (zip_close(FArchive) != 0)
            Fail();
        // zip_close has freed the archive, so the destructor must not discard it again.
        FArchive = nullptr;
        QByteArray bytes;
        if (zip_source_open(FSource) != 0)
            throw Exception(QStringLiteral("Unable to read the archive from memory."));
        zip_source_seek(FSource, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(FSource);
        zip_source_seek(FSource, 0, SEEK_SET);
        // A failed tell gives -1, which must not reach resize as a length.
        bytes.resize(qsizetype(std::max<zip_int64_t>(size, 0)));
        const zip_int64_t read = zip_source_read(FSource, bytes.data(), zip_uint64_t(bytes.size()));
        zip_source_close(FSource);
        if (read != size)
            throw Exception(QStringLiteral("Unable to read the archive from memory."));
        return bytes;
    }

private:
    [[noreturn]] void Fail()
    {
        // The text belongs to the archive, which is discarded as the exception unwinds, so it is
        // copied into a QString first.
        const QString message = FArchive != nullptr ? QString::fromUtf8(zip_strerror(FArchive)) : QString();
        throw Exception(message);
    }

    zip_source_t *FSource = nullptr;
    zip_t *FArchive = nullptr;
    std::vector<QByteArray> FKept;
};

// Used asset files (not in the unused list, ignoring case) in the order of the scan.
QStringList UsedAssetFiles(const TModuleZipRequest &request)
{
    QStringList used;
    for (const QString &file : request.AssetFiles)
        if (!request.UnusedAssetFiles.contains(file, Qt::CaseInsensitive))
            used.append(file);
    return used;
}

} // namespace

QString ModuleZipComment(const TLXDictionaryModule &module, bool readOnly, const QString &version)
{
    // All four values go into one arg call, so a title that itself contains %1 is not filled in by
    // a later step. For an editable module the third value is empty and two spaces stay in its
    // place.
    return QStringLiteral("[%1] (%2) %3 Module Zip created with Lectrix %4")
        .arg(module.ShortTitle(), module.Title(), readOnly ? QStringLiteral("{Read Only}") : QString(), version);
}

TModuleZipResult ZipModule(const TLXDictionaryModule &module, const TModuleZipRequest &request)
{
    TModuleZipResult result;
    QStringList errors;
    try {
        TMemoryZip archive;
        archive.SetComment(ModuleZipComment(module, request.ReadOnly, request.Version));
        const QString folderName = AssetFolderName(module.ShortTitle());
        for (const QString &file : UsedAssetFiles(request)) {
            QFile asset(file);
            // An asset deleted since the scan does not stop the zip: it is noted for the message
            // and the other files still go in.
            if (!QFileInfo(file).isFile() || !asset.open(QIODevice::ReadOnly)) {
                errors.append(file + QStringLiteral(" no longer exists"));
                continue;
            }
            archive.Add(folderName + QFileInfo(file).fileName(), asset.readAll());
        }
        QBuffer image;
        image.open(QIODevice::WriteOnly);
        module.CloneToStream(image, request.ReadOnly);
        archive.Add(QFileInfo(module.FileName()).fileName(), image.data());
        // The target file is first touched here, when the whole archive exists in memory, so a
        // failure in any step above leaves an old zip alone.
        TLXAtomicFile::WriteFile(request.ZipFileName, archive.Finish());
    } catch (const Exception &e) {
        result.Message = QStringLiteral("Unable to create zip file ") + request.ZipFileName +
                         (e.Message().isEmpty() ? QString() : QStringLiteral("\n\n") + e.Message());
        return result;
    }
    // Written is true even when assets were missing; only Message tells the two cases apart.
    result.Written = true;
    result.Message = errors.isEmpty()
                         ? QStringLiteral("Zip file successfully created.")
                         : QStringLiteral("Errors occurred.\r\n\r\n") + errors.join(QStringLiteral("\r\n"));
    return result;
}
