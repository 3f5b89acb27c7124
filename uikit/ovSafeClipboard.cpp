// The one way the program reads and writes the clipboard: a few attempts with a pause between them, never raising.
#include "uikit/ovSafeClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <memory>

namespace {

constexpr int SetAttempts = 10;
constexpr int GetAttempts = 10;
constexpr int HasTextAttempts = 2;
constexpr int PauseMs = 250;

const QByteArray HtmlStart = "<html><body><!--StartFragment--> ";
const QByteArray HtmlEnd = " <!--EndFragment--></body></html>";
const QByteArray HeaderTemplate = "Version:1.0\r\n"
                                  "StartHTML:XXXXXXXXXX\r\n"
                                  "EndHTML:XXXXXXXXXX\r\n"
                                  "StartFragment:XXXXXXXXXX\r\n"
                                  "EndFragment:XXXXXXXXXX\r\n";
const QString HtmlMimeType = QStringLiteral("text/html");

TSafeClipboardSeam &Seam()
{
    static TSafeClipboardSeam seam;
    return seam;
}

void Pause()
{
    if (Seam().Pause)
        Seam().Pause(PauseMs);
    else
        QThread::msleep(PauseMs);
}

// Runs attempt up to count times until it returns True; a raised exception counts as a failed attempt.
template <typename Attempt> bool Retry(int count, Attempt attempt)
{
    for (int i = 1; i <= count; ++i) {
        try {
            if (Seam().BeforeAttempt)
                Seam().BeforeAttempt();
            if (attempt())
                return true;
        } catch (...) {
            // Another program may hold the clipboard for a moment: try again.
        }
        if (i < count)
            Pause();
    }
    return false;
}

QClipboard &Clipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw std::runtime_error("no clipboard");
    return *clipboard;
}

// Sets the data and reads it back: the platform may refuse silently, so only the read-back tells.
bool SetAndCheck(const QString &text, const QByteArray *html)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    if (html)
        data->setData(HtmlMimeType, *html);
    QClipboard &clipboard = Clipboard();
    clipboard.setMimeData(data.release());
    const QMimeData *held = clipboard.mimeData();
    if (!held || !held->hasText() || held->text() != text)
        return false;
    return !html || held->data(HtmlMimeType) == *html;
}

QByteArray TenDigits(int value)
{
    return QByteArray::number(value).rightJustified(10, '0');
}

} // namespace

bool SafeClipboardSetText(const QString &text)
{
    return Retry(SetAttempts, [&] { return SetAndCheck(text, nullptr); });
}

QString SafeClipboardGetText()
{
    QString text;
    Retry(GetAttempts, [&] {
        text = Clipboard().text();
        return true;
    });
    return text;
}

bool SafeClipboardHasText()
{
    bool hasText = false;
    Retry(HasTextAttempts, [&] {
        const QMimeData *data = Clipboard().mimeData();
        hasText = data && data->hasText();
        return true;
    });
    return hasText;
}

bool SafeClipboardSetHTML(const QString &plainText, const QString &htmlFragment)
{
    const QByteArray html = HtmlStart + htmlFragment.toUtf8() + HtmlEnd;
    return Retry(SetAttempts, [&] { return SetAndCheck(plainText, &html); });
}

TClipboardHtmlOffsets ClipboardHtmlOffsets(const QByteArray &fragmentUtf8)
{
    TClipboardHtmlOffsets offsets;
    const int header = int(HeaderTemplate.size());
    offsets.StartHTML = header;
    offsets.StartFragment = header + int(HtmlStart.size());
    // The blank before the end marker belongs to the fragment.
    offsets.EndFragment = offsets.StartFragment + int(fragmentUtf8.size()) + 1;
    offsets.EndHTML = header + int(HtmlStart.size() + fragmentUtf8.size() + HtmlEnd.size());
    return offsets;
}

QByteArray BuildClipboardHtmlBlock(const QByteArray &fragmentUtf8)
{
    const TClipboardHtmlOffsets offsets = ClipboardHtmlOffsets(fragmentUtf8);
    QByteArray header = HeaderTemplate;
    for (int value : {offsets.StartHTML, offsets.EndHTML, offsets.StartFragment, offsets.EndFragment})
        header.replace(header.indexOf("XXXXXXXXXX"), 10, TenDigits(value));
    return header + HtmlStart + fragmentUtf8 + HtmlEnd + ' ';
}

void SetSafeClipboardSeamForTesting(TSafeClipboardSeam seam)
{
    Seam() = std::move(seam);
}
