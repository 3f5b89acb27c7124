// Sharing verses and selected text: unavailable on this desktop.
#include "panels/LXShare.h"

bool ShareAvailable()
{
    return false;
}

void ShareText(TLXModuleRef module, const QString &text, const QString &html, const QString &appLink,
               const QString &title, QWidget *form)
{
    Q_UNUSED(module);
    Q_UNUSED(text);
    Q_UNUSED(html);
    Q_UNUSED(appLink);
    Q_UNUSED(title);
    Q_UNUSED(form);
}

void ShareVerses(const TLXBibleModule &bible, const TVerseRangeList &ranges, QWidget *form)
{
    Q_UNUSED(bible);
    Q_UNUSED(ranges);
    Q_UNUSED(form);
}
