// Tests of the safe clipboard: the CF_HTML block and its offsets, the retry rule, and round trips.
#include "uikit/ovSafeClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Counts attempts and pauses; the first FailFirst attempts fail (-1: all of them).
class TClipboardSeam
{
public:
    // Puts its own two functions in place of the clipboard's attempt check and pause. The attempt
    // is counted before the comparison, so with failFirst 3 the attempts 1 to 3 throw and the
    // fourth passes. The pause is recorded without sleeping. Both functions capture this, so the
    // object must not move while installed.
    explicit TClipboardSeam(int failFirst) : FFailFirst(failFirst)
    {
        SetSafeClipboardSeamForTesting({[this] {
                                            ++Attempts;
                                            if (FFailFirst < 0 || Attempts <= FFailFirst)
                                                throw std::runtime_error("held by another program");
                                        },
                                        [this](int milliseconds) { Pauses.push_back(milliseconds); }});
    }
    // Takes the functions away again; left in place they would refer to a destroyed object.
    ~TClipboardSeam() { SetSafeClipboardSeamForTesting({}); }

    int Attempts = 0;
    std::vector<int> Pauses;

private:
    int FFailFirst;
};

// Reads the ten digits that follow a header field, so "0000000105" gives 105. The name must
// include its colon, which keeps it from matching the fragment markers in the HTML.
int Offset(const QByteArray &block, const char *name)
{
    const int at = int(block.indexOf(name)) + int(qstrlen(name));
    return block.mid(at, 10).toInt();
}

} // namespace

TEST(SafeClipboard, HtmlBlockOffsetsComeFromTheAssembledLengths)
{
    struct TCase
    {
        const char *Name;
        QByteArray Fragment;
    };
    const std::vector<TCase> cases = {
        {"empty", QByteArray()},
        {"ascii", "<b>In the beginning</b>"},
        {"non-ASCII counts bytes", QStringLiteral("<i>\u1F00\u03C1\u03C7\u1FC7 \u2014 \u00E9</i>").toUtf8()},
        {"the end marker inside", "a<!--EndFragment-->b<!--StartFragment-->c"},
    };
    for (const TCase &c : cases) {
        // Offsets count bytes of UTF-8, not characters: the non-ASCII case has 15 characters but
        // 24 bytes.
        const int n = int(c.Fragment.size());
        const QByteArray block = BuildClipboardHtmlBlock(c.Fragment);
        const TClipboardHtmlOffsets offsets = ClipboardHtmlOffsets(c.Fragment);
        EXPECT_EQ(offsets.StartHTML, 105) << c.Name;
        EXPECT_EQ(offsets.StartFragment, 138) << c.Name;
        // The start at 138, the n bytes and one blank. For the 23 bytes of the ASCII case that is
        // 162. The case with a marker inside has 41 bytes and must give 180; searching for the
        // first end marker would stop at 139.
        EXPECT_EQ(offsets.EndFragment, 139 + n) << c.Name;
        // The block ends with a blank that doesn't belong to the HTML, so an empty fragment gives
        // 171 in a block of 172 bytes.
        EXPECT_EQ(offsets.EndHTML, int(block.size()) - 1) << c.Name;
        EXPECT_EQ(Offset(block, "StartHTML:"), offsets.StartHTML) << c.Name;
        EXPECT_EQ(Offset(block, "EndHTML:"), offsets.EndHTML) << c.Name;
        EXPECT_EQ(Offset(block, "StartFragment:"), offsets.StartFragment) << c.Name;
        EXPECT_EQ(Offset(block, "EndFragment:"), offsets.EndFragment) << c.Name;
        EXPECT_TRUE(block.startsWith("Version:1.0\r\nStartHTML:0000000105\r\n")) << c.Name;
        EXPECT_EQ(block.mid(offsets.StartHTML, 12), "<html><body>") << c.Name;
        // The blank before the end marker lies inside the fragment.
        EXPECT_EQ(block.mid(offsets.StartFragment, offsets.EndFragment - offsets.StartFragment), c.Fragment + ' ')
            << c.Name;
        EXPECT_EQ(block.mid(offsets.EndFragment), "<!--EndFragment--></body></html> ") << c.Name;
    }
}

TEST(SafeClipboard, FailedAttemptsAreRetriedWithAPauseBetween)
{
    {
        // Each block has its own seam, so the counts start at zero and the previous functions are
        // gone before the next are set.
        TClipboardSeam seam(3);
        EXPECT_TRUE(SafeClipboardSetText(QStringLiteral("John 3:16")));
        EXPECT_EQ(seam.Attempts, 4);
        EXPECT_EQ(seam.Pauses, std::vector<int>(3, 250));
    }
    {
        TClipboardSeam seam(-1);
        EXPECT_FALSE(SafeClipboardSetText(QStringLiteral("never")));
        EXPECT_EQ(seam.Attempts, 10);
        EXPECT_EQ(seam.Pauses.size(), 9u) << "no pause after the last attempt";
    }
    {
        TClipboardSeam seam(-1);
        EXPECT_FALSE(SafeClipboardSetHTML(QStringLiteral("x"), QStringLiteral("<b>x</b>")));
        EXPECT_EQ(seam.Attempts, 10);
    }
    {
        TClipboardSeam seam(-1);
        EXPECT_FALSE(SafeClipboardHasText());
        // Asking whether there is text gives up after two attempts, not ten, so a clipboard that
        // stays busy delays the caller by a single pause.
        EXPECT_EQ(seam.Attempts, 2);
        EXPECT_EQ(seam.Pauses.size(), 1u);
    }
    {
        TClipboardSeam seam(-1);
        // A failed read looks the same as empty text to the caller.
        EXPECT_EQ(SafeClipboardGetText(), QString());
        EXPECT_EQ(seam.Attempts, 10);
    }
}

TEST(SafeClipboard, TextAndHtmlRoundTrips)
{
    // No seam is set here, so these calls go to the application's real clipboard and replace its
    // content.
    ASSERT_TRUE(SafeClipboardSetText(QStringLiteral("Jesus wept.")));
    EXPECT_TRUE(SafeClipboardHasText());
    EXPECT_EQ(SafeClipboardGetText(), QStringLiteral("Jesus wept."));

    const QString fragment = QStringLiteral("<b>Jesus</b> wept \u2014 John 11:35");
    // The plain text has a hyphen where the HTML has a dash, so the next check can tell that the
    // text given came back and not one derived from the HTML.
    ASSERT_TRUE(SafeClipboardSetHTML(QStringLiteral("Jesus wept - John 11:35"), fragment));
    EXPECT_EQ(SafeClipboardGetText(), QStringLiteral("Jesus wept - John 11:35"));
    // The clipboard owns this object, so it must not be deleted here, nor used after the next
    // change of the clipboard.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QByteArray block = BuildClipboardHtmlBlock(fragment.toUtf8());
    const TClipboardHtmlOffsets offsets = ClipboardHtmlOffsets(fragment.toUtf8());
    // Under text/html the clipboard holds the part from StartHTML to EndHTML, without the header
    // lines and the final blank.
    EXPECT_EQ(data->data(QStringLiteral("text/html")),
              block.mid(offsets.StartHTML, offsets.EndHTML - offsets.StartHTML));

    // Setting empty text still counts as having text, so the two checks below differ from those
    // for a failed read.
    ASSERT_TRUE(SafeClipboardSetText(QString()));
    EXPECT_TRUE(SafeClipboardHasText());
    EXPECT_EQ(SafeClipboardGetText(), QString());
}
