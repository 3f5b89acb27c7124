// The stored docking layout: a whole stream gives its state back; every damaged or foreign stream is refused.
#include "shell/LXLayoutStream.h"

#include <gtest/gtest.h>

// Encodes a byte state, damages copies of the stream in one way each, and expects the decoder to
// give back the state or refuse and empty its output.
TEST(LayoutStream, WholeStreamGivesTheStateBack)
{
    const QByteArray state("the docking site's own bytes \x01\x02", 31);
    QByteArray read;
    ASSERT_TRUE(DecodeLayoutStream(EncodeLayoutStream(state), read));
    EXPECT_EQ(read, state);
    // An empty state is valid too, and decoding it must clear the 31 bytes still held in read.
    ASSERT_TRUE(DecodeLayoutStream(EncodeLayoutStream(QByteArray()), read));
    EXPECT_TRUE(read.isEmpty());
}

TEST(LayoutStream, DamagedOrForeignStreamsAreRefused)
{
    const QByteArray good = EncodeLayoutStream(QByteArray(300, 'x'));
    QByteArray otherVersion = good;
    otherVersion[4] = 2;
    QByteArray changedByte = good;
    // The length stays right, so only a check of the content can notice this change.
    changedByte[100] = 'y';
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"shorter than its header", good.left(10)},
        {"cut short", good.chopped(1)},
        {"longer than it says", good + 'x'},
        {"another format", QByteArray("<?xml version=\"1.0\"?><layout/>")},
        {"another version", otherVersion},
        {"a changed byte", changedByte},
        {"over one megabyte", EncodeLayoutStream(QByteArray(MaxLayoutStreamSize, 'x'))},
    };
    for (const auto &each : cases) {
        // Filled beforehand, so an empty result proves that a refusal clears the output.
        QByteArray read("left over");
        EXPECT_FALSE(DecodeLayoutStream(each.Bytes, read)) << each.Name;
        EXPECT_TRUE(read.isEmpty()) << each.Name;
    }
}
