// The small stay-on-top window with a busy bar that callers place and show while a long operation runs.
#pragma once

#include "uikit/ovFormBase.h"

class QProgressBar;

// A borderless 100 x 10 window filled by a busy progress bar (marquee).
class TFormProgressBar : public TovForm_Base
{
    Q_OBJECT

public:
    explicit TFormProgressBar(QWidget *owner = nullptr);

    QProgressBar *ProgressBar1;
};
