// A system-wide hot key: a key combination that reaches the program while any window of any program is active. On
// X11 it is a passive grab on the root window; elsewhere it is not available.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

class TovGlobalHotKey : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // keysym: the key (an X11 keysym, 'v' for V); the combination is that key with Ctrl and Alt. Created disabled.
    explicit TovGlobalHotKey(uint32_t keysym, QObject *parent = nullptr);
    ~TovGlobalHotKey() override;

    // True where the desktop offers system-wide keys (X11).
    static bool Available();

    bool Enabled() const { return FEnabled; }
    // Registers the key with the desktop (all lock states: Caps Lock and Num Lock on or off) or releases it. A key
    // that cannot be registered (another program holds it, or no X11) is logged and leaves the key disabled: the
    // result is the state reached.
    bool SetEnabled(bool value);
    // The server time of the last press that raised HotKey (for activating windows on the user's behalf).
    uint32_t LastTimestamp() const { return FLastTimestamp; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void HotKey();

private:
    bool Grab();
    void Ungrab();

    uint32_t FKeysym;
    uint8_t FKeycode = 0;
    bool FEnabled = false;
    uint32_t FLastTimestamp = 0;
};
