// The program's guide: its chapters and sections as the resources hold them, the page of a section, the search over
// the sections' text, and the whole guide as one document for the printed manual.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One section: a page of the guide. Contexts are the help contexts of the windows it describes.
struct TLXGuideSection
{
    QString Id;
    QString Title;
    int Chapter = -1;
    std::vector<int> Contexts;
};

struct TLXGuideChapter
{
    QString Title;
    // Indexes into Sections(), in reading order.
    std::vector<int> Sections;
};

// Section pages link to each other with "lxhelp:ID" and show pictures of the guide with src="guide-picture:NAME".
class TLXGuide
{
public:
    // The guide compiled into the program (read once).
    static const TLXGuide &Instance();
    // Reads the guide from a folder holding "contents.json", "sections/ID.html" and "pictures/"; a section whose
    // page is missing, a repeated id or context, or an unreadable contents file is left out with a warning.
    explicit TLXGuide(const QString &folder);

    const QString &Title() const { return FTitle; }
    const std::vector<TLXGuideChapter> &Chapters() const { return FChapters; }
    const std::vector<TLXGuideSection> &Sections() const { return FSections; }
    // The section with the id, or -1.
    int SectionIndex(const QString &id) const;
    // The section that describes the help context, or -1.
    int SectionForContext(int helpContext) const;

    // The section's page body as the help window shows it: the guide's styles, the text, pictures inlined.
    QString SectionPage(int index) const;
    // The contents page: every chapter with links to its sections.
    QString ContentsPage() const;
    // The section's text without markup, for the search.
    const QString &SectionText(int index) const { return FTexts.at(size_t(index)); }
    // Sections whose title or text holds every word of the query (each as the start of a word, case ignored): those
    // with all words in the title first, then by the number of places the words occur. Empty for a query without
    // words.
    std::vector<int> Search(const QString &query) const;
    // The words of a query as Search reads them.
    static QStringList QueryWords(const QString &query);

    // The whole guide as one HTML document: the title, then each chapter on a new page with its sections; links
    // between sections lead to their headings within the document.
    QString ManualDocument() const;

    // The scheme of links between sections.
    static const QString LinkScheme;

private:
    void ReadContents(const QString &folder);
    QString ReadSection(const QString &folder, const QString &id) const;
    QString InlinePictures(QString html) const;

    QString FFolder;
    QString FTitle;
    std::vector<TLXGuideChapter> FChapters;
    std::vector<TLXGuideSection> FSections;
    // The raw page and the plain text of each section.
    std::vector<QString> FBodies;
    std::vector<QString> FTexts;
};
