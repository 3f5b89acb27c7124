// The entry editor's insertions over entries of the shapes typing and the code view make: whatever command puts HTML
// in, everything outside the caret's line stays as it was, the inserted text stands at the caret and one undo takes
// the insertion back; an entry that ends in a table comes back from the module as it was, after an insertion above
// the table and a save; Remove Formatting leaves no empty formatting behind; saving again without a change stores
// the same text and keeps the line breaks the entry had; Redo brings back the insertion exactly.
#include "authoring/editor/LXEditorCodeView.h"
#include "authoring/editor/LXEditorDesignView.h"
#include "authoring/editor/lxDlg_EntryLinkSelection.h"
#include "authoring/editor/lxDlg_ModuleSearchLink.h"
#include "authoring/editor/lxForm_Editor.h"
#include "contracts/lxBibleInfoHelperIntf.h"
#include "contracts/lxIntf_Editor.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "settings/LXSettings.h"
#include "tests/authoring/AuthoringTestEnvironment.h"
#include "tests/authoring/editor/EditorTestSupport.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/doubles/FakeBibleInfoHelper.h"
#include "tests/support/doubles/FakeMain.h"
#include "tests/support/doubles/FakeViewers.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class EditorInsert : public TEditorBibleTest
{
protected:
    static QVariant Js(TEditorForm *form, const QString &expression)
    {
        return EditorJs(form->ProfDHTMLEdit, expression);
    }

    static QString Body(TEditorForm *form) { return Js(form, QStringLiteral("document.body.innerHTML")).toString(); }

    static QString JsString(const QString &text)
    {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("s"), text}}).toJson(QJsonDocument::Compact))
            .mid(5)
            .chopped(1);
    }

    TDialogAnswers Answers;
};

// An entry: the caret's line between its neighbours (either may be empty). The line's text holds "|" where the
// caret stands, or "[" and "]" around the selection.
struct TEntry
{
    std::string Name;
    QString Before, Line, After;
};

// The line's text: a word in italics to clean, a reference whose verse text can replace it.
const QString LineText = QStringLiteral("Line <i>two</i> Gen 1:1 end");

// A shape of line (%1 its text, where it has one), as typing and the code view make them; Inline: a run of text and
// inline elements at the level of its neighbours.
struct TLineShape
{
    const char *Name;
    QString Html;
    bool Inline;
};

// The shapes of the caret's line.
const TLineShape LineShapes[] = {
    {"bare line", QStringLiteral("%1"), true},
    {"<div> line", QStringLiteral("<div>%1</div>"), false},
    {"<br> line", QStringLiteral("%1<br>"), true},
    {"<p> paragraph", QStringLiteral("<p>%1</p>"), false},
    {"empty line", QStringLiteral("<div>|<br></div>"), false},
    {"list item", QStringLiteral("<ul><li>%1</li><li>Item</li></ul>"), false},
    {"table cell", QStringLiteral("<table border=\"1\"><tbody><tr><td>%1</td><td>Cell</td></tr></tbody></table>"),
     false},
    {"line with a picture", QStringLiteral("<div><img src=\"lectrix-test:p.png\"> %1</div>"), false},
    {"nested block", QStringLiteral("<blockquote><div>%1</div></blockquote>"), false},
    {"line ending in an empty anchor", QStringLiteral("<div>%1<a name=\"here\"></a></div>"), false},
    {"line ending in an empty <span id>", QStringLiteral("<div>%1<span id=\"here\"></span></div>"), false},
};

// The lines around it.
const TLineShape Neighbours[] = {
    {"bare line", QStringLiteral("Other line"), true},
    {"<div> line", QStringLiteral("<div>Other line</div>"), false},
    {"<br> line", QStringLiteral("Other line<br>"), true},
    {"<p> paragraph", QStringLiteral("<p>Other paragraph</p>"), false},
    {"empty line", QStringLiteral("<div><br></div>"), false},
    {"table", QStringLiteral("<table border=\"1\"><tbody><tr><td>A</td><td>B</td></tr></tbody></table>"), false},
    {"list", QStringLiteral("<ul><li>Item</li></ul>"), false},
    {"picture", QStringLiteral("<div><img src=\"lectrix-test:q.png\"></div>"), false},
    {"nested block", QStringLiteral("<blockquote><p>Quoted</p></blockquote>"), false},
};

// Each shape of line first, in the middle and last, beside neighbours that take turns (two runs of inline content
// side by side would be one line: such a pair is left out). The caret's line before a table comes in every shape.
std::vector<TEntry> GeneratedEntries()
{
    std::vector<TEntry> entries;
    const int count = static_cast<int>(std::size(Neighbours));
    int turn = 0;
    for (const TLineShape &shape : LineShapes)
        for (const char *where : {"first", "in the middle", "last"}) {
            const bool first = where[0] == 'f';
            const bool last = where[0] == 'l';
            for (int tries = 0; tries < count; ++tries, ++turn) {
                const TLineShape &before = Neighbours[turn % count];
                // The line before a table: the table ends the entry.
                const TLineShape &after = first ? Neighbours[5] : Neighbours[(turn + 4) % count];
                const bool beforeJoins = !first && shape.Inline && before.Inline && !before.Html.endsWith(u"<br>");
                const bool afterJoins = !last && shape.Inline && after.Inline && !shape.Html.endsWith(u"<br>");
                if (beforeJoins || afterJoins)
                    continue;
                TEntry entry;
                entry.Name = std::string(shape.Name) + ", " + where;
                if (!first)
                    entry.Name += std::string(" after ") + before.Name;
                if (!last)
                    entry.Name += std::string(" before ") + after.Name;
                entry.Before = first ? QString() : before.Html;
                entry.Line = shape.Html.contains(u"%1") ? shape.Html.arg(LineText) : shape.Html;
                entry.After = last ? QString() : after.Html;
                entries.push_back(entry);
                ++turn;
                break;
            }
        }
    return entries;
}

// What the page held before a command and what it says of the caret's line.
struct TPrepared
{
    QString Body, Prefix, Suffix, TextBefore, TextAfter;
};

} // namespace

// Every command that puts HTML in, over the generated entries: the HTML before and after the caret's line is what it
// was, the line's text is its text before the caret, what was inserted and its text after the caret, one undo
// gives back the entry exactly, and Redo and Undo again the entry after and before the insertion.
TEST_F(EditorInsert, OnlyTheCaretsLineChangesAndOneUndoTakesItBack)
{
    REQUIRE_KJV();
    TLXCommentaryModule *commentary =
        UserCommentary({Entry(QStringLiteral("Gen 1:1"), QStringLiteral("<p>In the beginning</p>"))});
    TLXDictionaryModule *book = UserBook({Entry(QStringLiteral("Love"), QStringLiteral("<p>charity</p>"))});
    FDictPanel = std::make_unique<TFakeDictViewer>(book);
    FMain->DictPanel = FDictPanel.get();
    TEditorForm *form = OpenEntry(commentary, VerseIndex(43, 3, 16));
    ASSERT_NE(form, nullptr);
    const QString picture = Folder.file(QStringLiteral("picture.png"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PngBytes(3, 3));
    file.close();

    // The dialogs are answered as a user answers them.
    const TModalAnswer answer([](TovForm_Base &window) {
        if (auto *link = qobject_cast<TFormEntryLinkSelection *>(&window)) {
            TovVirtualComboEdit *box = link->LXVirtualComboEdit1;
            const QString wanted =
                link->GroupBoxModule->isEnabled() ? QStringLiteral("Love") : QStringLiteral("Gen 1:1");
            for (int i = 0; box->StringList() && i < box->StringList()->size(); ++i)
                if (box->GetItemText(i) == wanted)
                    box->SetItemIndex(i);
            return int(mrOk);
        }
        if (auto *search = qobject_cast<TFormModuleSearchLink *>(&window)) {
            search->EditSearchExpression->setText(QStringLiteral("faith"));
            return search->OKBtn->isEnabled() ? int(mrOk) : int(mrCancel);
        }
        const auto boxes = window.findChildren<QSpinBox *>();
        if (boxes.size() == 2) {
            boxes.at(0)->setValue(2);
            boxes.at(1)->setValue(2);
            return int(mrOk);
        }
        return int(mrCancel);
    });

    // Each command, the caret it wants ("|" for a caret, "[...]" for a selection, in the line's text) and the text it
    // puts in (null: the verse text, which replaces the reference before the caret).
    const QString emptyTableText = QString(4, QChar(0xA0));
    const struct
    {
        const char *Name;
        std::function<void()> Run;
        QString Caret;
        QString Text;
    } commands[] = {
        {"special character", [form] { form->SpecialCharActions.at(1)->trigger(); }, QString(),
         QStringLiteral("\u2014")},
        {"no-break space", [form] { form->ActionInsertNBSpace->trigger(); }, QString(), QStringLiteral("\u00A0")},
        {"link to an entry in this module", [form] { form->ActionInsertSoftEntryLink->trigger(); }, QString(),
         QStringLiteral("Cmt. on Gen 1:1")},
        {"link to an entry", [form] { form->ActionInsertEntryLink->trigger(); }, QString(),
         QStringLiteral("UBOOK: Love")},
        {"Bible search link", [form] { form->ActionInsertBibleSearchLink->trigger(); }, QString(),
         QStringLiteral("faith")},
        {"book search link", [form] { form->ActionInsertBookSearchLink->trigger(); }, QString(),
         QStringLiteral("faith")},
        {"resource link",
         [] { EditorInsertText(QStringLiteral("<a href=\"lectrix://bible/Rom8.28\">Rom 8:28</a>"), false); }, QString(),
         QStringLiteral("Rom 8:28")},
        {"Insert Text for Verse Reference(s)", [form] { form->ActionInsertVerseText->trigger(); },
         QStringLiteral("Line <i>two</i> Gen 1:1| end"), QString()},
        {"Remove Formatting", [form] { form->ActionRemoveFormatting->trigger(); },
         QStringLiteral("Line <i>[two]</i> Gen 1:1 end"), QStringLiteral("two")},
        {"Remove Formatting on the whole line", [form] { form->ActionRemoveFormatting->trigger(); },
         QStringLiteral("[Line <i>two</i> Gen 1:1 end]"), QStringLiteral("Line two Gen 1:1 end")},
        {"Table...", [form] { form->ActionInsertTable->trigger(); }, QString(), emptyTableText},
        {"Image...",
         [this, form, picture] {
             Answers.Files.push_back(picture);
             form->ActionInsertImage->trigger();
         },
         QString(), QString(QChar(0xFFFC))},
    };
    // The caret takes turns: the start, the middle and the end of the line.
    const QString carets[] = {QStringLiteral("|Line <i>two</i> Gen 1:1 end"),
                              QStringLiteral("Line <i>two</i> Gen| 1:1 end"),
                              QStringLiteral("Line <i>two</i> Gen 1:1 end|")};
    // Puts the entry in the page with the caret or selection, and reads what surrounds the line and the line's text
    // on either side of the caret. A picture counts as one character in the text.
    const QString prepare = QStringLiteral(
        "(function(entry){document.body.innerHTML=entry;var b=document.body;"
        "var w=document.createTreeWalker(b,NodeFilter.SHOW_TEXT|NodeFilter.SHOW_COMMENT),n,marks={},texts=[];"
        "for(n=w.nextNode();n;n=w.nextNode()){if(n.nodeType===8)marks[n.data]=n;else texts.push(n);}"
        "var at={};texts.forEach(function(t){['[','|',']'].forEach(function(m){var i=t.data.indexOf(m);"
        "if(i>=0){t.data=t.data.slice(0,i)+t.data.slice(i+1);at[m]={n:t,o:i};}});});"
        "var r=document.createRange();"
        "if(at['|']){r.setStart(at['|'].n,at['|'].o);r.collapse(true);}"
        "else{r.setStart(at['['].n,at['['].o);r.setEnd(at[']'].n,at[']'].o);}"
        "function text(range){var box=document.createElement('div');box.appendChild(range.cloneContents());"
        "box.querySelectorAll('img').forEach(function(i){i.replaceWith('\\ufffc');});return box.textContent;}"
        "var head=document.createRange();head.setStartAfter(marks.line);head.setEnd(r.startContainer,r.startOffset);"
        "var tail=document.createRange();tail.setStart(r.endContainer,r.endOffset);tail.setEndBefore(marks.end);"
        "var parts=b.innerHTML.split('<!--line-->');var rest=parts[1].split('<!--end-->');"
        "var out={prefix:parts[0],suffix:rest[1],before:text(head),after:text(tail)};"
        "marks.line.remove();marks.end.remove();out.body=b.innerHTML;"
        "var s=getSelection();s.removeAllRanges();s.addRange(r);return JSON.stringify(out);})(%1)");
    // The line's text as the page has it now: the HTML between what surrounded the line.
    const QString lineText = QStringLiteral(
        "(function(prefix,suffix){var h=document.body.innerHTML;"
        "if(h.indexOf(prefix)!==0||h.length<prefix.length+suffix.length||h.slice(h.length-suffix.length)!==suffix)"
        "return null;var box=document.createElement('div');box.innerHTML=h.slice(prefix.length,h.length-suffix.length);"
        "box.querySelectorAll('img').forEach(function(i){i.replaceWith('\\ufffc');});return box.textContent;})(%1,%2)");
    const auto plain = [](QString text) { return text.replace(QChar(0xA0), u' '); };

    const std::vector<TEntry> entries = GeneratedEntries();
    int turn = 0;
    for (const TEntry &entry : entries)
        for (const auto &command : commands) {
            const bool ownCaret = !command.Caret.isNull();
            if (ownCaret && !entry.Line.contains(LineText))
                continue;
            QString line = entry.Line;
            line.replace(LineText, ownCaret ? command.Caret : carets[turn++ % 3]);
            const std::string row = std::string(command.Name) + " in the " + entry.Name + ": " + line.toStdString();
            const QJsonObject prepared =
                QJsonDocument::fromJson(
                    Js(form, prepare.arg(JsString(entry.Before + QStringLiteral("<!--line-->") + line +
                                                  QStringLiteral("<!--end-->") + entry.After)))
                        .toString()
                        .toUtf8())
                    .object();
            const TPrepared before{
                prepared[QStringLiteral("body")].toString(), prepared[QStringLiteral("prefix")].toString(),
                prepared[QStringLiteral("suffix")].toString(), prepared[QStringLiteral("before")].toString(),
                prepared[QStringLiteral("after")].toString()};
            ASSERT_FALSE(before.Body.isEmpty()) << row;
            command.Run();
            ASSERT_TRUE(EditorWaitUntil([&] { return Body(form) != before.Body; })) << row;
            const QString after = Body(form);
            const QVariant text = Js(form, lineText.arg(JsString(before.Prefix), JsString(before.Suffix)));
            EXPECT_FALSE(text.isNull()) << row << "\n  now: " << after.toStdString();
            const QString now = plain(text.toString());
            if (command.Text.isNull()) {
                // The verse text takes the place of the reference before the caret.
                const QString head = plain(before.TextBefore).chopped(int(std::strlen("Gen 1:1")));
                EXPECT_TRUE(now.startsWith(head) && now.endsWith(plain(before.TextAfter)) &&
                            now.contains(QStringLiteral("In the beginning")))
                    << row << "\n  line text: " << now.toStdString();
            } else {
                EXPECT_EQ(now, plain(before.TextBefore + command.Text + before.TextAfter))
                    << row << "\n  now: " << after.toStdString();
            }
            if (QLatin1String(command.Name).startsWith(u"Remove Formatting")) {
                EXPECT_FALSE(after.contains(QStringLiteral("<i>")) || after.contains(QStringLiteral("</i>")))
                    << row << "\n  now: " << after.toStdString();
            }
            // Undo is offered once the page has said so.
            ASSERT_TRUE(EditorWaitUntil([&] { return form->ActionUndo->isEnabled(); })) << row;
            form->ActionUndo->trigger();
            ASSERT_TRUE(EditorWaitUntil([&] { return Body(form) != after; })) << row;
            EXPECT_EQ(Body(form), before.Body) << row;
            // Redo gives back the entry as the insertion left it, and Undo once more the entry before it.
            ASSERT_TRUE(EditorWaitUntil([&] { return form->ActionRedo->isEnabled(); })) << row;
            const QString undone = Body(form);
            form->ActionRedo->trigger();
            ASSERT_TRUE(EditorWaitUntil([&] { return Body(form) != undone; })) << row;
            EXPECT_EQ(Body(form), after) << row;
            ASSERT_TRUE(EditorWaitUntil([&] { return form->ActionUndo->isEnabled(); })) << row;
            form->ActionUndo->trigger();
            ASSERT_TRUE(EditorWaitUntil([&] { return Body(form) != after; })) << row;
            EXPECT_EQ(Body(form), before.Body) << row;
        }
}

// An entry of a commentary and of a book that ends in a table, after an insertion above the table, a save, closing
// and opening it again, is stored byte for byte as it was but for the insertion; Remove Formatting on a word in
// italics stores the word without its formatting and no empty element. The entries are stored as the editor writes
// them.
TEST_F(EditorInsert, SavedEntriesHoldTheInsertionAndNothingElse)
{
    REQUIRE_KJV();
    const QString head = QStringLiteral("<html>\n<head>\n    </head>\n<body>\n");
    const QString table = QStringLiteral("  <table border=\"1\">\n    <tbody>\n      <tr>\n        <td>A</td>\n"
                                         "        <td>B</td>\n      </tr>\n    </tbody>\n  </table>\n");
    const QString tail = QStringLiteral("</body>\n</html>");
    const struct
    {
        const char *Name;
        bool Book;
        QString Stored;
        // Puts the caret or the selection into the page.
        QString Select;
        bool RemoveFormatting;
        QString Before, After;
    } cases[] = {
        {"paragraph above a table in a commentary", false, head + QStringLiteral("  <p>Para one</p>\n") + table + tail,
         QStringLiteral("getSelection().collapse(document.querySelector('p').firstChild,8)"), false,
         QStringLiteral("Para one"), QStringLiteral("Para one\u2014")},
        {"paragraph above a table in a book", true, head + QStringLiteral("  <p>Para one</p>\n") + table + tail,
         QStringLiteral("getSelection().collapse(document.querySelector('p').firstChild,8)"), false,
         QStringLiteral("Para one"), QStringLiteral("Para one\u2014")},
        {"typed lines above a table", false,
         head.chopped(1) + QStringLiteral("Line one\n  <div>Line two</div>\n") + table + tail,
         QStringLiteral("getSelection().collapse(document.querySelector('div').firstChild,8)"), false,
         QStringLiteral("Line two"), QStringLiteral("Line two\u2014")},
        {"word in italics cleaned", false, head + QStringLiteral("  <p>Para <i>one</i> two</p>\n") + tail,
         QStringLiteral("getSelection().selectAllChildren(document.querySelector('i'))"), true,
         QStringLiteral("<i>one</i>"), QStringLiteral("one")},
    };
    int made = 0;
    for (auto c : cases) {
        // As the editor writes an entry: CR LF between its lines, the blank in the head as the page gives it back.
        c.Stored.replace(u'\n', QStringLiteral("\r\n"))
            .replace(QStringLiteral("<head>\r\n"), QStringLiteral("<head>\n"));
        const QString title = QStringLiteral("U%1").arg(++made);
        TLXDictionaryModule *module =
            c.Book ? static_cast<TLXDictionaryModule *>(UserBook({Entry(QStringLiteral("Love"), c.Stored)}, title))
                   : UserCommentary({Entry(QStringLiteral("Gen 1:1"), c.Stored)}, title);
        ASSERT_NE(module, nullptr) << c.Name;
        int index = c.Book ? -1 : VerseIndex(1, 1, 1);
        for (int i = 0; c.Book && i < module->EntryCount(); ++i)
            if (module->GetEntryText(i).contains(QStringLiteral("Para one")))
                index = i;
        ASSERT_GE(index, 0) << c.Name;
        const QString stored = module->GetEntryText(index);
        // The module's builder ends the text with a line break, the editor's save does not.
        ASSERT_EQ(stored, c.Stored + QStringLiteral("\r\n")) << c.Name;

        TEditorForm *form = OpenEntry(module, index);
        ASSERT_NE(form, nullptr) << c.Name;
        const QString shown = Body(form);
        Js(form, QStringLiteral("(function(){%1;return 1;})()").arg(c.Select));
        if (c.RemoveFormatting)
            form->ActionRemoveFormatting->trigger();
        else
            form->SpecialCharActions.at(1)->trigger();
        ASSERT_TRUE(EditorWaitUntil([&] { return Body(form) != shown; })) << c.Name;
        form->ActionSave->trigger();
        ASSERT_TRUE(EditorWaitUntil([&] { return module->GetEntryText(index) != stored; })) << c.Name;
        form->close();
        ASSERT_EQ(EditorForm(), nullptr) << c.Name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Opened again, the page shows the entry once; the module holds it as it was, with the insertion.
        TEditorForm *again = OpenEntry(module, index);
        ASSERT_NE(again, nullptr) << c.Name;
        EXPECT_EQ(Js(again, QStringLiteral("document.querySelectorAll('table').length")).toInt(),
                  c.Stored.count(QStringLiteral("<table")))
            << c.Name;
        again->close();
        ASSERT_EQ(EditorForm(), nullptr) << c.Name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(module->GetEntryText(index), QString(c.Stored).replace(c.Before, c.After)) << c.Name;
    }
}

// An entry saved without a change in either view is stored byte for byte as it was, whichever line breaks it has
// (the design view writes CR LF, the code view gives back LF); a change keeps the line breaks the entry had.
TEST_F(EditorInsert, SavingKeepsTheEntrysLineBreaks)
{
    REQUIRE_KJV();
    const QString written = QStringLiteral("<html>\n<head>\n    </head>\n<body>\n  <p>Para one</p>\n</body>\n</html>");
    const QString crlf = QString(written).replace(u'\n', QStringLiteral("\r\n"));
    const struct
    {
        const char *Name;
        bool CodeView;
        QString Stored;
        bool Change;
    } cases[] = {
        {"CR LF in the code view", true, crlf, false},
        {"LF in the design view", false, written, false},
        {"CR LF in the code view, changed", true, crlf, true},
        {"LF in the design view, changed", false, written, true},
    };
    const bool wasRaw = EditorRawHTML;
    const auto restore = qScopeGuard([wasRaw] { EditorRawHTML = wasRaw; });
    int made = 0;
    for (const auto &c : cases) {
        TLXCommentaryModule *module =
            UserCommentary({Entry(QStringLiteral("Gen 1:1"), c.Stored)}, QStringLiteral("L%1").arg(++made));
        ASSERT_NE(module, nullptr) << c.Name;
        const int index = VerseIndex(1, 1, 1);
        const QString stored = module->GetEntryText(index);
        EditorRawHTML = c.CodeView;
        TEditorForm *form = nullptr;
        if (c.CodeView) {
            EditorStartEditor(module, index);
            form = EditorForm();
        } else {
            form = OpenEntry(module, index);
        }
        ASSERT_NE(form, nullptr) << c.Name;
        if (c.Change && c.CodeView) {
            QString text = form->Memo->toPlainText();
            form->Memo->setPlainText(text.replace(QStringLiteral("Para one"), QStringLiteral("Para two")));
        } else if (c.Change) {
            const QString shown = Body(form);
            Js(form, QStringLiteral("(function(){getSelection().collapse(document.querySelector('p').firstChild,8);"
                                    "return 1;})()"));
            form->SpecialCharActions.at(1)->trigger();
            ASSERT_TRUE(EditorWaitUntil([&] { return Body(form) != shown; })) << c.Name;
        }
        ASSERT_TRUE(form->SaveEditedEntry()) << c.Name;
        const QString saved = module->GetEntryText(index);
        if (c.Change) {
            EXPECT_NE(saved, stored) << c.Name;
            // Every line break as the entry had them.
            if (c.Stored.contains(u'\r'))
                EXPECT_FALSE(saved.contains(QRegularExpression(QStringLiteral("(?<!\r)\n")))) << c.Name;
            else
                EXPECT_FALSE(saved.contains(u'\r')) << c.Name;
        } else {
            EXPECT_EQ(saved, stored) << c.Name;
        }
        form->close();
        ASSERT_EQ(EditorForm(), nullptr) << c.Name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Lines typed into a new entry in the design view ("Line one", Enter, "Line two", a table inserted after them, or the
// first line alone) and entries from the code view with bare text beside blocks: saved after an insertion, then opened
// again and saved after an insertion taken back with Undo, the module holds the same text both times, and each opening
// reads as the page read before the save.
TEST_F(EditorInsert, SavingAgainWithoutAChangeStoresTheSameText)
{
    REQUIRE_KJV();
    const QKeyCombination none(Qt::Key_unknown);
    const std::pair<QString, QKeyCombination> enter{QString(), QKeyCombination(Qt::Key_Return)};
    const struct
    {
        const char *Name;
        // Typed into a new entry, then a table inserted when Table; or the entry as the code view stores it.
        TDesignKeys Typed;
        bool Table;
        QString Stored;
        // The text at whose end the insertion goes.
        QString Line;
    } cases[] = {
        {"lines typed into a new entry, a table after them",
         {{QStringLiteral("Line one"), none}, enter, {QStringLiteral("Line two"), none}},
         true,
         QString(),
         QStringLiteral("Line two")},
        {"one line typed into a new entry",
         {{QStringLiteral("Line one"), none}},
         false,
         QString(),
         QStringLiteral("Line one")},
        {"a bare line before a <div> line",
         {},
         false,
         QStringLiteral("Line one <div>Line two</div>"),
         QStringLiteral("Line one")},
        {"bare text before a paragraph and a table",
         {},
         false,
         QStringLiteral("Line one\n<p>Para</p>\n<table border=\"1\"><tr><td>A</td><td>B</td></tr></table>"),
         QStringLiteral("Line one")},
        {"text between blocks and after the last",
         {},
         false,
         QStringLiteral("<div>Block</div>\nLine one\n<div>Block</div>\nTail"),
         QStringLiteral("Line one")},
        {"text around a block in a quote",
         {},
         false,
         QStringLiteral("<blockquote>Line one <div>in</div> after</blockquote>"),
         QStringLiteral("Line one")},
    };
    // The table dialog is answered with two rows and two columns.
    const TModalAnswer answer([](TovForm_Base &window) {
        const auto boxes = window.findChildren<QSpinBox *>();
        if (boxes.size() != 2)
            return int(mrCancel);
        boxes.at(0)->setValue(2);
        boxes.at(1)->setValue(2);
        return int(mrOk);
    });
    const QString caretAtEnd =
        QStringLiteral("(function(line){var w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT),n;"
                       "for(n=w.nextNode();n;n=w.nextNode()){var i=n.data.indexOf(line);"
                       "if(i>=0){getSelection().collapse(n,i+line.length);return true;}}return false;})(%1)");
    const QString text = QStringLiteral("document.body.innerText");
    int made = 0;
    for (const auto &c : cases) {
        const QString title = QStringLiteral("S%1").arg(++made);
        // A typed entry is new: the commentary holds another verse's only.
        TLXCommentaryModule *module = UserCommentary(
            {Entry(QStringLiteral("Gen 1:1"), c.Stored.isNull() ? QStringLiteral("Other") : c.Stored)}, title);
        ASSERT_NE(module, nullptr) << c.Name;
        const int index = c.Stored.isNull() ? VerseIndex(1, 1, 2) : VerseIndex(1, 1, 1);
        TEditorForm *form = OpenEntry(module, index);
        ASSERT_NE(form, nullptr) << c.Name;
        if (!c.Typed.empty())
            TypeIntoDesignPage(form->ProfDHTMLEdit, c.Typed);
        if (c.Table) {
            const QString typed = Body(form);
            form->ActionInsertTable->trigger();
            ASSERT_TRUE(EditorWaitUntil([&] { return Body(form) != typed; })) << c.Name;
        }
        // Saved after an insertion, and once more after an insertion taken back.
        QString saved;
        for (const bool takenBack : {false, true}) {
            const QString shown = Body(form);
            ASSERT_TRUE(Js(form, caretAtEnd.arg(JsString(c.Line))).toBool()) << c.Name << ": " << shown.toStdString();
            form->SpecialCharActions.at(1)->trigger();
            ASSERT_TRUE(EditorWaitUntil([&] { return Body(form) != shown; })) << c.Name;
            if (takenBack) {
                const QString inserted = Body(form);
                ASSERT_TRUE(EditorWaitUntil([&] { return form->ActionUndo->isEnabled(); })) << c.Name;
                form->ActionUndo->trigger();
                ASSERT_TRUE(EditorWaitUntil([&] { return Body(form) != inserted; })) << c.Name;
                EXPECT_EQ(Body(form), shown) << c.Name;
            }
            const QString reads = Js(form, text).toString();
            ASSERT_TRUE(form->ActionSave->isEnabled()) << c.Name;
            form->ActionSave->trigger();
            const QString stored = module->GetEntryText(index);
            if (takenBack) {
                EXPECT_EQ(stored, saved) << c.Name;
            }
            saved = stored;
            form->close();
            ASSERT_EQ(EditorForm(), nullptr) << c.Name;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            form = OpenEntry(module, index);
            ASSERT_NE(form, nullptr) << c.Name;
            EXPECT_EQ(Js(form, text).toString(), reads) << c.Name;
        }
        form->close();
        ASSERT_EQ(EditorForm(), nullptr) << c.Name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
