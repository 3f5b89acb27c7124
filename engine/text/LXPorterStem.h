// Stems of English words: the Porter (1980) stemmer with additions for older Bible English.
#pragma once

#include <QString>

// The stem of word. The word is lower-cased and taken in code page 1252 (characters it cannot hold become '?');
// words of fewer than 3 characters come back lower-cased. Beyond the published algorithm: the endings -eth,
// -est, -edst, -en and -ingly, the rule "antli" -> "ant", and the stems "forsook" -> "forsak" and
// "baptism" -> "baptiz". Library module files hold hashes of stems, so these rules must never change.
QString PorterStem(const QString &word);
