// The Strong's data file "stgdat.lx8": Greek and Hebrew word forms for every Strong's number, held in memory.
#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The Strong's data file is not usable ("Invalid Strong's Data File Header", "Strong's count mismatch", a block
// outside the file).
LX_DECLARE_EXCEPTION(ESCreateError, Exception);

// On-disk layout: nine 12-byte block pointers, the two highest numbers, a 10-byte id, then the blocks.
namespace LXStrongsDataFile {
constexpr int BlockCount = 9;
constexpr int MaxGreekNumber = 108; // int32
constexpr int MaxHebrewNumber = 112;
constexpr int Id = 116; // length byte 9 and the id
constexpr int HeaderSize = 126;
constexpr int GreekBlockCount = 4; // the first four blocks are Greek, the other five Hebrew
constexpr const char *Ids[] = {"LX6STGDTA", "LX8STGDTA"};
constexpr const char *IdCurrent = "LX8STGDTA";
} // namespace LXStrongsDataFile

// Read once at start-up; read-only afterwards and safe from any thread. The file is not kept open.
class TLXStrongsDataModule
{
public:
    // Reads the whole file. Raises ESCreateError, the inflation errors and EOSError.
    explicit TLXStrongsDataModule(const QString &lxStrongsData6File);
    virtual ~TLXStrongsDataModule();

    int32_t MaxGreekNumber() const { return FMaxGreekNumber; }
    int32_t MaxHebrewNumber() const { return FMaxHebrewNumber; }
    const QString &FileName() const { return FFilename; }

    // Line strongsNum of the list; "Not used" outside 1..the list's maximum.
    QString GreekWordU(int32_t strongsNum) const { return Greek(FGreekWordsU, strongsNum); }
    QString GreekWord7bit(int32_t strongsNum) const { return Greek(FGreekWords7bit, strongsNum); }
    QString GreekTranslit(int32_t strongsNum) const { return Greek(FGreekTranslit, strongsNum); }
    QString GreekPron(int32_t strongsNum) const { return Greek(FGreekPron, strongsNum); }
    QString HebrewWordU(int32_t strongsNum) const { return Hebrew(FHebrewWordsU, strongsNum); }
    QString HebrewWordU_NoPoints(int32_t strongsNum) const { return Hebrew(FHebrewWordsU_NoPoints, strongsNum); }
    QString HebrewWord7bit(int32_t strongsNum) const { return Hebrew(FHebrewWords7bit, strongsNum); }
    QString HebrewTranslit(int32_t strongsNum) const { return Hebrew(FHebrewTransit, strongsNum); }
    QString HebrewPron(int32_t strongsNum) const { return Hebrew(FHebrewPron, strongsNum); }

private:
    QString Greek(const QStringList &list, int32_t num) const { return Line(list, FMaxGreekNumber, num); }
    QString Hebrew(const QStringList &list, int32_t num) const { return Line(list, FMaxHebrewNumber, num); }
    static QString Line(const QStringList &list, int32_t max, int32_t num);
    QStringList *List(int block);

    QString FFilename;
    int32_t FMaxGreekNumber = 0;
    int32_t FMaxHebrewNumber = 0;
    QStringList FGreekWordsU;
    QStringList FGreekWords7bit;
    QStringList FGreekTranslit;
    QStringList FGreekPron;
    QStringList FHebrewWordsU;
    QStringList FHebrewWordsU_NoPoints;
    QStringList FHebrewWords7bit;
    QStringList FHebrewTransit;
    QStringList FHebrewPron;
};

// Splits text into lines as the data file stores them: CR LF, a lone CR or a lone LF ends a line, and a final
// line break adds no empty line.
QStringList SplitStrongsDataLines(const QString &text);

// The process-wide Strong's data; absent until the main window has loaded it.
extern TLXStrongsDataModule *GlobalStrongsData;
