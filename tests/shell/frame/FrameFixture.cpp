// The whole-program fixture of the frame tests.
#include "tests/shell/frame/FrameFixture.h"

#include "platform/RzRegIniFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLayout>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTimer>

bool WaitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

TFrameRun::TFrameRun() = default;

TFrameRun::~TFrameRun()
{
    Close();
}

bool TFrameRun::Start(const QStringList &arguments)
{
    // The first-run welcome is a modal window of its own (its tests are the small windows'): the user has seen it.
    StoreInteger(QStringLiteral("_Welcome"), QStringLiteral("ShowWelcome"), 0);
    FProgram = std::make_unique<TLXProgram>();
    QStringList all{QStringLiteral("lectrix")};
    all += arguments;
    if (FProgram->Start(all) != -1)
        return false;
    FMain = FProgram->Main();
    QSignalSpy finished(FMain, &TMain::StartupFinished);
    return FMain->FirstIdleDone() || finished.wait(30000);
}

void TFrameRun::Close()
{
    if (!FProgram)
        return;
    if (FMain && FMain->isVisible())
        FMain->close();
    FProgram->Finish();
    FProgram.reset();
    FMain = nullptr;
}

bool TFrameRun::WaitForLayout()
{
    if (!WaitUntil([this]() { return FMain->DockingValid(); }))
        return false;
    // The site lays itself out on a posted request after the panels were placed.
    FMain->DockingSite()->layout()->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return true;
}

TMessageRecorder::TMessageRecorder()
{
    FPrevious = SetMessageBoxHook([this](const TovMessageBoxRequest &request) {
        Texts.append(request.Text);
        return Answer;
    });
}

TMessageRecorder::~TMessageRecorder()
{
    SetMessageBoxHook(FPrevious);
}

QString StoredString(const QString &section, const QString &key, const QString &fallback, const QString &path)
{
    return TRzRegIniFile(path).ReadString(section, key, fallback);
}

int StoredInteger(const QString &section, const QString &key, int fallback)
{
    return TRzRegIniFile(QStringLiteral("Software\\Lectrix")).ReadInteger(section, key, fallback);
}

void StoreString(const QString &section, const QString &key, const QString &value, const QString &path)
{
    TRzRegIniFile store(path);
    store.WriteString(section, key, value);
    store.UpdateFile();
}

void StoreInteger(const QString &section, const QString &key, int value)
{
    TRzRegIniFile store(QStringLiteral("Software\\Lectrix"));
    store.WriteInteger(section, key, value);
    store.UpdateFile();
}
