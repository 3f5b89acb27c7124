#!/bin/sh
# Writes guide.qrc from the files of this folder: run it after adding or removing a section or a picture.
cd "$(dirname "$0")" || exit 1
{
  echo '<!-- The program'"'"'s guide: contents, styles, one page per section and the pictures (made by make-qrc.sh). -->'
  echo '<RCC>'
  echo '  <qresource prefix="/lectrix/guide">'
  for file in contents.json guide.css manual.css sections/*.html pictures/*.png; do
    [ -e "$file" ] && echo "    <file>$file</file>"
  done
  echo '  </qresource>'
  echo '</RCC>'
} > guide.qrc
