// The hints of the panels' commands.
#pragma once

#include <QString>

// A command's hint with a note in bold under it (why the command is not available now), as rich text: the note shows
// bold and no tag shows. The hint and the note are plain text; each line of the note is a line of the hint.
QString HintWithNote(const QString &hint, const QString &note);
