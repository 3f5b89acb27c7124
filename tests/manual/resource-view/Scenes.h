// The scenes of the resource-view demo that its pictures and print show.
#pragma once

#include <QString>

#include <memory>

class TFrameResourceView;
class TLXBibleModule;
class TLXCommentaryModule;
class TLXDictionaryModule;
class TLXDOMMarkup;
class TLXSpellChecker;

// John 3 with every margin widget (the commentary as a favourite, the topics in the margin), "everlasting" found,
// "sent not his Son" selected by a drag and a study link under Ctrl on "believeth". False (with a message) on
// failure.
bool StudyScene(TFrameResourceView *view, TLXBibleModule &bible, TLXCommentaryModule *commentary,
                TLXDictionaryModule *topics);
// An editable page with references and misspellings marked live.
bool MarkupScene(TFrameResourceView *view, std::unique_ptr<TLXDOMMarkup> &markup,
                 std::unique_ptr<TLXSpellChecker> &checker);
// John 1 to 3 printed to the PDF file.
bool PrintChapters(TFrameResourceView *view, TLXBibleModule &bible, const QString &file);
