// The rescue of a data file that could not be saved in place: moved to the user's desktop for the user to keep.
#include "shell/LXDesktopRescue.h"

#include "platform/Exception.h"
#include "platform/LXTryFileAccessRoutines.h"
#include "uikit/LXFileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <unistd.h>

namespace {

// The override lives in one function-local static handed out by reference, so what
// SetDesktopFolderForTesting assigns is what DesktopRescueFolder reads next.
QString &DesktopFolderOverride()
{
    static QString folder;
    return folder;
}

bool NameTaken(const QString &path)
{
    // A dangling symbolic link still takes the name.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString DesktopRescueFolder()
{
    QString folder = DesktopFolderOverride();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // A folder that cannot be made is not reported here; the rename or open that follows in it
    // fails, and the callers handle that.
    QDir().mkpath(folder);
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The answer is only a probe: another program can take the name right after it. The callers
// therefore rename or create without replacing, and ask again when they lose the name.
QString FreeRescueFileName(const QString &folder, const QString &fileName)
{
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (!NameTaken(base + fileName))
        return base + fileName;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Only a dot after the first character starts an extension: "notes.tar.gz" gives
    // "notes.tar(2).gz", while ".profile" has its dot at 0 and gives ".profile(2)".
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    for (int number = 2;; ++number) {
        const QString candidate = base + stem + QStringLiteral("(%1)").arg(number) + extension;
        if (!NameTaken(candidate))
            return candidate;
    }
}

TRescuedFile RescueFileToDesktop(const QString &sourcePath, const QString &fileName)
{
    const QString folder = DesktopRescueFolder();
    // Starts as the source path, so each way out of the loop without a move reports where the file
    // still is.
    QString rescued = sourcePath;
    // A name taken between the probe and the rename moves on to the next number.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString target = FreeRescueFileName(folder, fileName);
        if (RenameWithoutReplacing(sourcePath, target)) {
            rescued = target;
            break;
        }
        // errno is read straight after the failed rename; a call put in between could overwrite
        // it.
        if (errno == EEXIST)
            continue;
        // A rename cannot cross file systems and fails with EXDEV, so only then is the file
        // copied. Other errors end the loop, since another number in the name would not cure them.
        if (errno == EXDEV && MoveOneFile(sourcePath, target))
            rescued = target;
        break;
    }
    const bool shown = ShowInFileManager(rescued);
    return {rescued, shown};
}

TRescuedFile WriteRescueFileToDesktop(const QByteArray &bytes, const QString &fileName, QString &errorText)
{
    const QString folder = DesktopRescueFolder();
    for (int attempt = 0; attempt < 100; ++attempt) {
        QFile file(FreeRescueFileName(folder, fileName));
        // A name taken between the probe and the creation moves on to the next number.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A file that exists after the failed open means the name was lost to someone else;
            // otherwise the error is reported at once.
            if (file.exists())
                continue;
            errorText = file.errorString();
            return {};
        }
        // The order matters: flush hands Qt's buffer to the system, and only then can fsync push
        // those bytes to the disk. A short write ends the chain at once.
        const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
        if (!written) {
            errorText = file.errorString().isEmpty() ? SysErrorMessage(errno) : file.errorString();
            file.close();
            file.remove();
            return {};
        }
        file.close();
        const bool shown = ShowInFileManager(file.fileName());
        return {file.fileName(), shown};
    }
    // Reached only when the probed name was taken on all 100 attempts.
    errorText = QStringLiteral("No free file name on the desktop.");
    return {};
}

QString RescuedBackupSentence(const QString &what, const TRescuedFile &backup)
{
    return backup.Shown ? QStringLiteral("A backup of your %1 has been opened in a file manager window.").arg(what)
                        : QStringLiteral("A backup of your %1 has been kept for you.").arg(what);
}

// "/home/ann" becomes "/home/ann/", while the root "/" already ends in a separator and stays as it
// is.
QString FolderMessageText(const QString &folder)
{
    QString text = QDir::toNativeSeparators(folder);
    if (!text.endsWith(QDir::separator()))
        text += QDir::separator();
    return text;
}

QString RescueUnsavedData(const QByteArray &image, const QString &fileName, const QString &errorText,
                          const TUnsavedDataWords &words)
{
    const QFileInfo file(fileName);
    // All three values go in with one arg call, so a "%1" within a folder name or error text is
    // not taken for a placeholder.
    QString failure = QStringLiteral("Your %1 could not be saved in %2 (%3).")
                          .arg(words.Data, FolderMessageText(file.absolutePath()), errorText);
    if (file.isFile())
        failure +=
            QStringLiteral(" The %1 file there still holds your %1 as it was before this change.").arg(words.Kind);
    QString error;
    const TRescuedFile rescued = WriteRescueFileToDesktop(image, words.RescueFileName, error);
    if (rescued.Path.isEmpty())
        return failure + QStringLiteral("\r\n\r\nA copy with your changes could not be written to your desktop either "
                                        "(%1). Your changes are kept while Lectrix runs: free some disk space or make "
                                        "the folder writable, and they are saved with your next change.")
                             .arg(error);
    const QString where = rescued.Shown ? QStringLiteral(" and opened in a file manager window") : QString();
    return failure +
           QStringLiteral("\r\n\r\nA copy of your %1 with your changes has been saved on your desktop%2. Keep it: you "
                          "can use it in case Lectrix is unable to save or load your %1 data later.\r\n\r\nYour backup "
                          "%1 file: ")
               .arg(words.Kind, where) +
           QDir::toNativeSeparators(rescued.Path);
}

void SetDesktopFolderForTesting(const QString &folder)
{
    DesktopFolderOverride() = folder;
}
