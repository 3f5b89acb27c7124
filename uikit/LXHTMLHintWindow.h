// The program's hints: rich-text tool tips that stay up while a modifier key is pressed and close on any other key.
#pragma once

#include <QObject>

// An application event filter (installed once at start-up): a key press or release while a hint shows closes it,
// except Shift, Ctrl, Alt and AltGr. Hints themselves are QToolTip texts, rich text where they hold markup.
class TLXHTMLHintWindow : public QObject
{
    Q_OBJECT

public:
    // Installs the filter on the application; calls nest, and only the first one installs.
    static void Install();
    // Undoes one Install; the last one removes the filter.
    static void Remove();
    static bool Installed();

    // Whether a key closes a shown hint.
    static bool KeyClosesHint(int key);
    // Closes the hint that shows, at once (QToolTip::hideText fades it out later).
    static void CloseHint();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
