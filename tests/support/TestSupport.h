// Helpers shared by the tests: temporary folders kept on failure, paths of test data and of the built program.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// A temporary folder that is removed when the test passed and kept (with its path printed) when it failed.
class TTestFolder
{
public:
    TTestFolder();
    ~TTestFolder();
    TTestFolder(const TTestFolder &) = delete;
    TTestFolder &operator=(const TTestFolder &) = delete;

    QString path() const;
    // Full path of a file in the folder.
    QString file(const QString &name) const;
    // Writes bytes to a file in the folder and returns its full path.
    QString write(const QString &name, const QByteArray &bytes) const;

private:
    std::unique_ptr<QTemporaryDir> FDir;
};

// Sets an environment variable for the life of the object, then restores it (or unsets it when it was unset).
class TEnvOverride
{
public:
    TEnvOverride(const char *name, const QByteArray &value)
        : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~TEnvOverride()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    const char *FName;
    QByteArray FOld;
    bool FHad;
};

// Sets the default locale for the life of the object, then restores the previous one.
class TLocaleOverride
{
public:
    explicit TLocaleOverride(const QLocale &locale) { QLocale::setDefault(locale); }
    ~TLocaleOverride() { QLocale::setDefault(FOld); }
    TLocaleOverride(const TLocaleOverride &) = delete;
    TLocaleOverride &operator=(const TLocaleOverride &) = delete;

private:
    QLocale FOld;
};

// A Windows line break, as module texts and settings files have them.
inline const QString CRLF = QStringLiteral("\r\n");

// The bytes of a file; empty when it cannot be read.
QByteArray ReadFile(const QString &fileName);

// Folder of the repository's tests/data.
QString TestDataFolder();
// Folder of the built programs and the default library beside them.
QString BuiltProgramFolder();

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
