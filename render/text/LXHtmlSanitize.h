// Module text is data: removal of everything in entry HTML that could run, load a page or send a form.
#pragma once

#include <QString>

// One pass over the tags of the text, leaving every other character as it was (text, comments, vrl tags, copy
// markers): script, iframe, object and applet elements go with their content; embed, frame, base and meta tags and
// the tags of form elements go (a form's content stays); attributes named "on..." and attributes whose value is a
// "javascript:" or "vbscript:" URL (character references and white space inside the scheme read as a browser
// reads them) go. A tag left open at the end of the text is removed with the rest of the text, since whatever a
// page puts after it would be read as its attributes.
QString RemoveActiveContent(const QString &html);
