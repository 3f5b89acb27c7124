// libFuzzer target: the text-rendering functions that read outside text, over arbitrary bytes: the link parser and
// test, the link codec, every verse-reference tag operation, tagging references in HTML and rewriting old links.
// Needs the default library's KJV as the reference Bible ($LECTRIX_BIN or the folder of the program).
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "library/LXModules.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXLink.h"
#include "render/text/LXVerseTags.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Runs each input, decoded as UTF-8, through the link and verse-tag functions one after another.
// Most results are thrown away, since a crash is the finding; two properties are checked and abort
// with a message. The KJV module is opened on the first input, kept for the whole process and
// installed in the globals ReferenceBible and BibleModules before anything is parsed.
TLXBibleModule *OpenKJV()
{
    static std::unique_ptr<TLXBibleModule> kjv = [] {
        QString folder = qEnvironmentVariable("LECTRIX_BIN");
        if (folder.isEmpty())
            folder = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(u'/', 0, -2);
        const QString file = folder + QStringLiteral("/Modules/KJV.lx8bible");
        if (!QFileInfo::exists(file)) {
            fprintf(stderr, "no default library at %s (set LECTRIX_BIN)\n", qPrintable(folder));
            std::abort();
        }
        auto module = std::make_unique<TLXBibleModule>(file);
        module->SetShortTitle(QStringLiteral("KJV"));
        return module;
    }();
    return kjv.get();
}

void Check(bool condition, const char *what)
{
    // Unlike assert, this still runs in builds that define NDEBUG.
    if (!condition) {
        fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    TLXBibleModule *kjv = OpenKJV();
    ReferenceBible = kjv;
    BibleModules = {kjv};
    // Invalid UTF-8 turns into replacement characters here, so the checks below compare against
    // this text and not against the raw bytes.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));

    TLXLink link;
    ParseLink(link, text, TLXModuleRef());
    IsLink(text);

    const QString encoded = LinkEncode(text);
    // Texts with "[q]" in either case, or with a no-break space, are left out of the round-trip
    // check: "a b" must come back unchanged, "a[Q]b" need not.
    if (!text.contains(QStringLiteral("[q]"), Qt::CaseInsensitive) && !text.contains(QChar(0xA0)))
        Check(LinkDecode(encoded) == text, "LinkDecode(LinkEncode(text)) differs from the text");
    // Decoding the raw text covers input that LinkEncode would not have produced.
    LinkDecode(text);

    DecodeVRLList(text);
    DecodeVRLVerseList(text);
    bool found = false;
    QBitArray bits;
    QStringList items;
    VRLListToLinkedHTML(text, *kjv, found, QStringLiteral("hl"), 1, 40, &bits, &items);
    ExpandVRLTags(text, *kjv, nullptr);
    StripVRLTags(text);
    VRLTagsToScripRef(text);
    // The function edits its argument in place, so it gets a copy and the later calls still see
    // the original text.
    QString blanked = text;
    BlankVRLTags(blanked);
    Check(blanked.size() == text.size(), "BlankVRLTags changed the length");
    QString hashed = text;
    VerseLinksToHashRefs(hashed);

    // Created once, on the first input, and reused; when creation yields null, the tagging step is
    // skipped.
    static std::unique_ptr<TVerseLinkRegex> parser = CreateHTMLVerseParser();
    if (parser)
        MarkVerseRefsInHTML(text, *parser);
    QString upgraded = text;
    UpgradeLegacyLinks(upgraded, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}
