// The one way the program reads and writes the clipboard: a few attempts with a pause between them, never raising.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Each procedure tries a fixed number of times (the setters and the getter 10, SafeClipboardHasText 2), pausing
// 250 ms between attempts (not after the last). An attempt that raises, or whose read-back lacks what was set,
// fails. Main thread only.

// Puts text on the clipboard; True when the clipboard holds it afterwards.
bool SafeClipboardSetText(const QString &text);
// The clipboard's text; empty when every attempt failed.
QString SafeClipboardGetText();
// Whether the clipboard offers text; False when both attempts failed.
bool SafeClipboardHasText();
// Puts plainText as text/plain and the fragment as text/html (the HTML part of BuildClipboardHtmlBlock, UTF-8) on
// the clipboard in one step; True when the clipboard holds both afterwards.
bool SafeClipboardSetHTML(const QString &plainText, const QString &htmlFragment);

// The clipboard's "HTML Format" (CF_HTML) block for a UTF-8 fragment: a 105-byte header whose four offsets
// (StartHTML, EndHTML, StartFragment, EndFragment; bytes from the block's start, 10 digits each) are taken from the
// lengths of the parts assembled, then "<html><body><!--StartFragment--> " fragment " <!--EndFragment-->"
// "</body></html>" and one blank. The fragment may contain the markers itself.
QByteArray BuildClipboardHtmlBlock(const QByteArray &fragmentUtf8);
// The four offsets of a block built by BuildClipboardHtmlBlock.
struct TClipboardHtmlOffsets
{
    int StartHTML = 0;
    int EndHTML = 0;
    int StartFragment = 0;
    int EndFragment = 0;
};
TClipboardHtmlOffsets ClipboardHtmlOffsets(const QByteArray &fragmentUtf8);

// How attempts reach the clipboard, replaceable by tests: BeforeAttempt runs at the start of every attempt (an
// exception from it fails the attempt, as another program holding the clipboard would), Pause waits between
// attempts. Empty functions restore the defaults (nothing, and a 250 ms sleep).
struct TSafeClipboardSeam
{
    std::function<void()> BeforeAttempt;
    std::function<void(int milliseconds)> Pause;
};
void SetSafeClipboardSeamForTesting(TSafeClipboardSeam seam);
