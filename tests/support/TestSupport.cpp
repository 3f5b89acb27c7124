// Helpers shared by the tests.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

// Gives tests a scratch folder that outlives a failed test, and finds test data and built programs
// through environment variables with compiled-in defaults. The folder's fate is decided in its
// destructor, from the test's result so far.
TTestFolder::TTestFolder()
    : FDir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/lectrix-test-XXXXXX")))
{
}

TTestFolder::~TTestFolder()
{
    // Outside a running test there is no test info, and the folder is removed. A failure recorded
    // after this point no longer keeps it.
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info && info->result() && info->result()->Failed()) {
        FDir->setAutoRemove(false);
        std::fprintf(stderr, "Kept the test folder %s\n", qPrintable(FDir->path()));
    }
}

QString TTestFolder::path() const
{
    return FDir->path();
}

QString TTestFolder::file(const QString &name) const
{
    return FDir->filePath(name);
}

QString TTestFolder::write(const QString &name, const QByteArray &bytes) const
{
    const QString fileName = file(name);
    QFile f(fileName);
    // ADD_FAILURE does not end the test, so the path is returned even after a failed write.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << qPrintable(fileName);
    return fileName;
}

QString TestDataFolder()
{
    return qEnvironmentVariable("LECTRIX_TEST_DATA", QStringLiteral(LECTRIX_SOURCE_DIR "/tests/data"));
}

QString BuiltProgramFolder()
{
    return qEnvironmentVariable("LECTRIX_BIN", QStringLiteral(LECTRIX_LIBRARY_DIR));
}

QByteArray ReadFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
