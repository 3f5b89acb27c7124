// The program's guide.
#include "shell/windows/LXGuide.h"

#include "render/text/LXEntryHTML.h"
#include "shell/windows/LXWindowsResources.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <set>

// Loads a guide from a folder in the constructor and afterwards answers lookups, searches and page
// requests without changing it. ReadContents fills the lists of sections, raw bodies and plain
// texts in step, so one index means the same section in all three, and chapters refer to sections
// by that index. Lookups and Search return such indexes, which SectionPage turns into HTML.
// Section text stays in memory, while styles and pictures are read from the folder each time a
// page is built.
Q_LOGGING_CATEGORY(lcGuide, "lectrix.guide")

const QString TLXGuide::LinkScheme = QStringLiteral("lxhelp:");

namespace {

// An unreadable file and an empty one both give an empty text; ReadContents treats either as a
// missing page.
QString ReadText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QByteArray ReadBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Places in the text where the word starts a word (case ignored).
int CountWordStarts(const QString &text, const QString &word)
{
    // The word must not be empty, or the search would stay at one place forever; QueryWords yields
    // no empty words. For "art" in "Art, start art" the count is 2: the hit inside "start" follows
    // a letter and is skipped.
    int count = 0;
    for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + word.size(), Qt::CaseInsensitive))
        if (at == 0 || !text.at(at - 1).isLetterOrNumber())
            ++count;
    return count;
}

// Capture 1 is the section's id, which ManualDocument puts into the new link.
const QRegularExpression &SectionLinkPattern()
{
    static const QRegularExpression pattern(QStringLiteral("href=\"lxhelp:([A-Za-z0-9-]+)\""));
    return pattern;
}

} // namespace

const TLXGuide &TLXGuide::Instance()
{
    // The resources must be registered before the guide is constructed, because its constructor
    // already reads from the ":/" path.
    InitShellWindowsResources();
    static const TLXGuide guide(QStringLiteral(":/lectrix/guide"));
    return guide;
}

TLXGuide::TLXGuide(const QString &folder) : FFolder(folder)
{
    ReadContents(folder);
}

void TLXGuide::ReadContents(const QString &folder)
{
    QJsonParseError error;
    const QJsonDocument contents =
        QJsonDocument::fromJson(ReadBytes(folder + QStringLiteral("/contents.json")), &error);
    // Covers a missing file, broken JSON and a top level that is not an object. The guide then
    // stays empty: lookups give -1 and searches find nothing.
    if (!contents.isObject()) {
        qCWarning(lcGuide) << "the guide's contents cannot be read:" << error.errorString();
        return;
    }
    FTitle = contents[QStringLiteral("title")].toString();
    // Both sets span all chapters, so a repeat is noticed across chapters too, and the first user
    // of an id or context keeps it.
    std::set<QString> ids;
    std::set<int> contexts;
    for (const QJsonValue &chapterValue : contents[QStringLiteral("chapters")].toArray()) {
        TLXGuideChapter chapter;
        chapter.Title = chapterValue[QStringLiteral("title")].toString();
        for (const QJsonValue &value : chapterValue[QStringLiteral("sections")].toArray()) {
            TLXGuideSection section;
            section.Id = value[QStringLiteral("id")].toString();
            section.Title = value[QStringLiteral("title")].toString();
            // The chapter is appended only after its sections are read, so the current size is the
            // index it will get.
            section.Chapter = int(FChapters.size());
            const QString body = ReadSection(folder, section.Id);
            // Skipping happens before anything is appended, which keeps the three section lists
            // aligned. A skipped section claims no contexts either.
            if (body.isEmpty() || !ids.insert(section.Id).second) {
                qCWarning(lcGuide) << "guide section left out (no page, or its id is used twice):" << section.Id;
                continue;
            }
            for (const QJsonValue &context : value[QStringLiteral("contexts")].toArray()) {
                if (contexts.insert(context.toInt()).second)
                    section.Contexts.push_back(context.toInt());
                else
                    qCWarning(lcGuide) << "help context" << context.toInt() << "belongs to an earlier section";
            }
            // The index is taken before the section is appended, when the size still equals the
            // new section's position.
            chapter.Sections.push_back(int(FSections.size()));
            FSections.push_back(section);
            FBodies.push_back(body);
            // The body is only a fragment, so it is wrapped into a document before its markup is
            // removed. simplified turns line breaks and runs of spaces into single spaces.
            FTexts.push_back(PlainTextFromHTML(QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>"))
                                 .simplified());
        }
        // A chapter is added even when all its sections were left out.
        FChapters.push_back(chapter);
    }
}

QString TLXGuide::ReadSection(const QString &folder, const QString &id) const
{
    // The id becomes part of a file name, so slashes and dots are refused: "../x" cannot lead out
    // of the sections folder. A refused id gives an empty text, and the section is left out like
    // one without a page.
    static const QRegularExpression safeId(QStringLiteral("^[a-z0-9-]+$"));
    if (!safeId.match(id).hasMatch())
        return QString();
    return ReadText(folder + QStringLiteral("/sections/") + id + QStringLiteral(".html"));
}

int TLXGuide::SectionIndex(const QString &id) const
{
    for (size_t i = 0; i < FSections.size(); ++i)
        if (FSections[i].Id == id)
            return int(i);
    return -1;
}

int TLXGuide::SectionForContext(int helpContext) const
{
    for (size_t i = 0; i < FSections.size(); ++i) {
        const std::vector<int> &contexts = FSections[i].Contexts;
        // ReadContents gives a context to one section only, so the first match is the only one.
        if (std::find(contexts.begin(), contexts.end(), helpContext) != contexts.end())
            return int(i);
    }
    return -1;
}

QString TLXGuide::InlinePictures(QString html) const
{
    // Pictures travel inside the page: the page may show nothing that is not its own or the program's.
    static const QRegularExpression picture(QStringLiteral("src=\"guide-picture:([A-Za-z0-9_-]+\\.png)\""));
    // The result is pieced together: the text between two matches is copied, each match is
    // replaced, and from marks the end of the last one.
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = picture.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(html).mid(from, match.capturedStart() - from);
        const QByteArray bytes = ReadBytes(FFolder + QStringLiteral("/pictures/") + match.captured(1));
        // A missing picture only costs a warning; the page is still built, with an empty image in
        // that place.
        if (bytes.isEmpty())
            qCWarning(lcGuide) << "missing guide picture" << match.captured(1);
        out += QStringLiteral("src=\"data:image/png;base64,") + QString::fromLatin1(bytes.toBase64()) + u'"';
        from = match.capturedEnd();
    }
    // Copies what follows the last picture, or the whole page when there is none.
    out += QStringView(html).mid(from);
    return out;
}

QString TLXGuide::SectionPage(int index) const
{
    // The negative test comes first because the cast would turn -1 into a huge number. A failed
    // lookup can thus be passed on directly and gives an empty page.
    if (index < 0 || size_t(index) >= FSections.size())
        return QString();
    return QStringLiteral("<style>") + ReadText(FFolder + QStringLiteral("/guide.css")) + QStringLiteral("</style>") +
           InlinePictures(FBodies[size_t(index)]);
}

QString TLXGuide::ContentsPage() const
{
    QString page = QStringLiteral("<style>") + ReadText(FFolder + QStringLiteral("/guide.css")) +
                   QStringLiteral("</style><div class=\"lxguide-contents\">");
    for (const TLXGuideChapter &chapter : FChapters) {
        page += QStringLiteral("<h3>") + chapter.Title.toHtmlEscaped() + QStringLiteral("</h3><ul>");
        for (int index : chapter.Sections) {
            const TLXGuideSection &section = FSections[size_t(index)];
            // Titles are free text and are escaped; ids hold only lowercase letters, digits and
            // hyphens, as ReadSection ensures. Passing all three to one arg call keeps a "%1"
            // inside a title from being replaced.
            page += QStringLiteral("<li><a href=\"%1%2\">%3</a></li>")
                        .arg(LinkScheme, section.Id, section.Title.toHtmlEscaped());
        }
        page += QStringLiteral("</ul>");
    }
    return page + QStringLiteral("</div>");
}

QStringList TLXGuide::QueryWords(const QString &query)
{
    // Everything except letters and digits of any script separates words: "sign-in, 2nd" gives
    // "sign", "in" and "2nd".
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return query.split(separators, Qt::SkipEmptyParts);
}

std::vector<int> TLXGuide::Search(const QString &query) const
{
    const QStringList words = QueryWords(query);
    // Without words, all would stay true below and every section would be a hit.
    if (words.isEmpty())
        return {};
    struct THit
    {
        int Index;
        bool InTitle;
        int Count;
    };
    std::vector<THit> hits;
    for (size_t i = 0; i < FSections.size(); ++i) {
        bool all = true;
        bool allInTitle = true;
        int count = 0;
        for (const QString &word : words) {
            const int inTitle = CountWordStarts(FSections[i].Title, word);
            const int inText = CountWordStarts(FTexts[i], word);
            // Each word may be found in a different place: one in the title and another in the
            // text still make a hit.
            all = all && inTitle + inText > 0;
            allInTitle = allInTitle && inTitle > 0;
            count += inTitle + inText;
        }
        if (all)
            hits.push_back({int(i), allInTitle, count});
    }
    // Hits with counts 2 (in title), 9 (text only) and 5 (in title) come out as 5, 2, 9. The
    // stable sort leaves equal hits in the guide's own order.
    std::stable_sort(hits.begin(), hits.end(), [](const THit &a, const THit &b) {
        return a.InTitle != b.InTitle ? a.InTitle : a.Count > b.Count;
    });
    std::vector<int> result;
    for (const THit &hit : hits)
        result.push_back(hit.Index);
    return result;
}

QString TLXGuide::ManualDocument() const
{
    QString body =
        QStringLiteral("<div class=\"lxguide-manual-title\">") + FTitle.toHtmlEscaped() + QStringLiteral("</div>");
    for (size_t c = 0; c < FChapters.size(); ++c) {
        // Only the first chapter gets the class, so the style sheets can treat its heading
        // differently from the others.
        body += QStringLiteral("<h1 class=\"%1\">").arg(c == 0 ? QStringLiteral("lxguide-first") : QString()) +
                FChapters[c].Title.toHtmlEscaped() + QStringLiteral("</h1>");
        for (int index : FChapters[c].Sections) {
            const TLXGuideSection &section = FSections[size_t(index)];
            // The heading's id is the target of the rewritten section links, so it must stay the
            // plain section id.
            body += QStringLiteral("<h2 id=\"%1\">%2</h2>").arg(section.Id, section.Title.toHtmlEscaped());
            body += FBodies[size_t(index)];
        }
    }
    // Within one document a section link leads to the section's heading.
    body.replace(SectionLinkPattern(), QStringLiteral("href=\"#\\1\""));
    // manual.css follows guide.css so that its rules win where both set the same thing. Pictures
    // are inlined last, so the link replacement does not have to search through their long base64
    // text.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + FTitle.toHtmlEscaped() +
           QStringLiteral("</title><style>") + ReadText(FFolder + QStringLiteral("/guide.css")) +
           ReadText(FFolder + QStringLiteral("/manual.css")) + QStringLiteral("</style></head><body>") +
           InlinePictures(body) + QStringLiteral("</body></html>");
}
