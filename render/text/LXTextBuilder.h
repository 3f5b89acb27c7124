// A string built from many short pieces of page markup.
#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <initializer_list>

// Copies pieces straight into the buffer of a string. QString::append checks sharing and room on every call, which
// costs more than copying the short pieces that page markup is made of.
class TLXTextBuilder
{
public:
    explicit TLXTextBuilder(qsizetype capacity = 0) { MakeRoom(capacity); }
    // A copy would share the string yet write through the original's pointers.
    TLXTextBuilder(const TLXTextBuilder &) = delete;
    TLXTextBuilder &operator=(const TLXTextBuilder &) = delete;

    void Add(QStringView piece)
    {
        MakeRoom(piece.size());
        FAt = std::copy(piece.begin(), piece.end(), FAt);
    }
    void Add(std::initializer_list<QStringView> pieces)
    {
        for (const QStringView piece : pieces)
            Add(piece);
    }
    void Add(QChar c)
    {
        MakeRoom(1);
        *FAt++ = c;
    }
    qsizetype Size() const { return FAt - FBegin; }

    // The text built so far; the builder starts again empty.
    QString Take()
    {
        FText.resize(Size());
        FBegin = FAt = FEnd = nullptr;
        return std::move(FText);
    }

private:
    // Room for count more characters, growing the buffer at least twofold when it is short.
    void MakeRoom(qsizetype count)
    {
        if (FEnd - FAt >= count)
            return;
        const qsizetype size = Size();
        FText.resize(std::max(size + count, 2 * size + 64));
        FBegin = FText.data();
        FAt = FBegin + size;
        FEnd = FBegin + FText.size();
    }

    QString FText;
    QChar *FBegin = nullptr;
    QChar *FAt = nullptr;
    QChar *FEnd = nullptr;
};
