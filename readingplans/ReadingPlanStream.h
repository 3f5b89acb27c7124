// The binary stream of plans and schedules: little-endian integers and strings written as a 7-bit-encoded byte count
// followed by UTF-16LE code units. Every count read is checked against the bytes left before anything is allocated.
#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// The stream ended before a value it should hold: "Stream read error".
LX_DECLARE_EXCEPTION(EReadError, Exception);

// Reads values one after the other from bytes that the caller keeps alive.
class TPlanStreamReader
{
public:
    explicit TPlanStreamReader(QByteArrayView bytes) : FBytes(bytes) {}
    // The reader only views the bytes: a temporary array would be gone before the first read.
    explicit TPlanStreamReader(QByteArray &&) = delete;

    int64_t Position() const { return FPosition; }
    int64_t Left() const { return FBytes.size() - FPosition; }

    uint8_t ReadByte();
    int32_t ReadInt32();
    int64_t ReadInt64();
    // A byte count (7-bit encoded) and the UTF-16LE text. A count that is odd or does not fit 31 bits raises
    // invalidMessage; one past the end of the bytes raises EReadError.
    QString ReadString(const QString &invalidMessage);
    // Raises EReadError unless count more bytes are left.
    void Need(int64_t count) const;

private:
    const uint8_t *Take(int64_t count);

    QByteArrayView FBytes;
    int64_t FPosition = 0;
};

// Appends values to a byte array.
class TPlanStreamWriter
{
public:
    void WriteByte(uint8_t value) { FBytes.append(static_cast<char>(value)); }
    void WriteInt32(int32_t value);
    void WriteInt64(int64_t value);
    void WriteString(const QString &text);
    // Room for count more bytes, so that a long run of small writes does not grow the array step by step.
    void Reserve(int64_t count);

    const QByteArray &Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};

// The end mark of plan streams and of the schedule stream's parts.
constexpr int64_t PlanStreamEndMark = 1611;
