// Saving a word analysis window's picture: a file dialog asks where, the file's extension chooses the format.
#pragma once

#include <QString>

#include <functional>

class QImage;
class QWidget;

// Asks over parent where to save an image (caption: the dialog's title, dialogName: its name for the remembered
// folder) and writes picture() there in the format the file's extension names, whatever its case: ".png" at the
// strongest compression, ".jpg" at quality 95, ".bmp"; JPEG and BMP without alpha. Another extension is told to the
// user and nothing is written. A failed write throws, naming what is saved ("The word cloud image") and the file.
void SaveImageAs(QWidget *parent, const QString &caption, const QString &dialogName, const QString &what,
                 const std::function<QImage()> &picture);
