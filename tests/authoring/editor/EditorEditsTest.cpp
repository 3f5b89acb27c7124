// A seeded generative check of the entry editor's text-changing commands: over a small corpus of entries in the shape
// the design view stores them (bold, italic, colour spans, links, named anchors, ids on spans and headings, lists, a
// table, CR LF between lines), random selections and carets (within a text, exactly one element's whole text, across
// inline elements, across two lines) and every command that changes text, run through the real editor window. Each
// command keeps what it promises: Replace and Paste as Plain Text keep every tag and attribute and change only the
// selected text; typing and deleting take out the selected text only, keep every place a link can lead to that the
// selection held no text of and add no style; Remove Formatting keeps the text and every place; an insertion leaves
// the text around it as it was; a rich paste adds no style that restates the page's font. Undo gives back the exact
// entry, Redo the exact result. LECTRIX_EDITOR_SEED replays a seed; LECTRIX_EDITOR_ROUNDS runs more rounds.
#include "authoring/editor/LXEditorDesignView.h"
#include "authoring/editor/lxDlg_FindReplace.h"
#include "authoring/editor/lxDlg_InsertVerseRefsLink.h"
#include "authoring/editor/lxForm_Editor.h"
#include "tests/authoring/editor/EditorTestSupport.h"
#include "tests/support/doubles/DialogAnswers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The page's side of the check: the corpus, the choice of selections and what a command must leave.
const QString CheckScript = QStringLiteral(R"JS(
(function () {
  if (window.lxCheck) return 1;
  // Text nodes of source blanks between blocks count for nothing; the rest is the entry's text.
  function shownNodes() {
    var nodes = [], w = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (var n = w.nextNode(); n; n = w.nextNode())
      if (!/^[ \t\r\n]*[\r\n\t][ \t\r\n]*$/.test(n.data)) nodes.push(n);
    return nodes;
  }
  function plain(s) { return s.replace(/\u00a0/g, ' '); }
  function textOf(range) {
    var out = '';
    shownNodes().forEach(function (n) {
      if (!range.intersectsNode(n)) return;
      var a = n === range.startContainer ? range.startOffset : 0;
      var b = n === range.endContainer ? range.endOffset : n.data.length;
      if (range.comparePoint(n, 0) < 0 && n !== range.startContainer) a = 0;
      out += n.data.slice(a, b);
    });
    return plain(out);
  }
  function allText() { return plain(shownNodes().map(function (n) { return n.data; }).join('')); }
  function block(n) { return (n.nodeType === 1 ? n : n.parentNode).closest('div,p,li,h3,td'); }
  function pick(list, r) { return list[Math.min(list.length - 1, Math.floor(r * list.length))]; }
  function whole(range, el) {
    var r = document.createRange(); r.selectNode(el);
    return range.compareBoundaryPoints(Range.START_TO_START, r) <= 0 && range.compareBoundaryPoints(Range.END_TO_END, r) >= 0;
  }
  function words(n) { return n.data.replace(/\u00a0/g, ' '); }
  // kind: within, element, inline, lines, caret; r: random numbers in [0, 1). Null when the entry has no such place.
  function choose(kind, r) {
    var texts = shownNodes().filter(function (n) { return words(n).trim().length >= 2; });
    var range = document.createRange(), a, b, t1, t2;
    if (kind === 'within' || kind === 'caret') {
      t1 = pick(texts, r[0]);
      a = Math.floor(r[1] * (t1.data.length + (kind === 'caret' ? 1 : 0)));
      if (kind === 'caret') { range.setStart(t1, a); range.collapse(true); }
      else { a = Math.min(a, t1.data.length - 1); b = a + 1 + Math.floor(r[2] * (t1.data.length - a)); b = Math.min(b, t1.data.length); range.setStart(t1, a); range.setEnd(t1, b); }
    } else if (kind === 'element') {
      var els = Array.prototype.filter.call(document.body.querySelectorAll('b,i,u,a,span,font'), function (e) {
        return e.childNodes.length === 1 && e.firstChild.nodeType === 3 && e.textContent.trim();
      });
      if (!els.length) return null;
      t1 = pick(els, r[0]).firstChild; range.setStart(t1, 0); range.setEnd(t1, t1.data.length);
    } else {
      var pairs = [];
      for (var i = 0; i < texts.length; i++)
        for (var j = i + 1; j < texts.length; j++) {
          var b1 = block(texts[i]), b2 = block(texts[j]);
          if (!b1 || !b2 || b1.closest('td') || b2.closest('td')) continue;
          if (kind === 'inline' ? b1 === b2 : (b1 !== b2 && !b1.contains(b2) && !b2.contains(b1) && j === i + 1 && b1.matches('div,p,li') && b2.matches('div,p,li')))
            pairs.push([texts[i], texts[j]]);
        }
      if (!pairs.length) return null;
      var pair = pick(pairs, r[0]);
      range.setStart(pair[0], Math.floor(r[1] * pair[0].data.length));
      range.setEnd(pair[1], 1 + Math.floor(r[2] * (pair[1].data.length - 1)));
    }
    var sel = getSelection(); sel.removeAllRanges(); sel.addRange(range);
    return describe(range);
  }
  // What the selection leaves and what must stay.
  function describe(range) {
    var head = document.createRange(); head.selectNodeContents(document.body); head.setEnd(range.startContainer, range.startOffset);
    var tail = document.createRange(); tail.selectNodeContents(document.body); tail.setStart(range.endContainer, range.endOffset);
    var places = [], tags = [], styles = [];
    document.body.querySelectorAll('*').forEach(function (el) {
      var selectedText = !range.collapsed && whole(range, el) && (el.textContent || el.matches('br,img,hr'));
      if (el.hasAttribute('style')) styles.push(el.getAttribute('style'));
      if (selectedText) return;
      if (el.matches('a[name],[id]')) places.push(el.tagName === 'A' && el.hasAttribute('name') ? 'name=' + el.getAttribute('name') : 'id=' + el.id);
      tags.push(el.cloneNode(false).outerHTML);
    });
    var formatted = false;
    document.body.querySelectorAll('b,i,u,font,span[style]').forEach(function (el) {
      formatted = formatted || range.intersectsNode(el);
    });
    return {selected: textOf(range), prefix: textOf(head), suffix: textOf(tail), places: places, tags: tags.sort(),
            styles: styles, html: document.body.innerHTML, formatted: formatted,
            plainText: !/[\u00a0\r\n]/.test(String(range))};
  }
  function now() {
    var places = [], tags = [], styles = [];
    document.body.querySelectorAll('*').forEach(function (el) {
      if (el.matches('a[name],[id]')) places.push(el.tagName === 'A' && el.hasAttribute('name') ? 'name=' + el.getAttribute('name') : 'id=' + el.id);
      tags.push(el.cloneNode(false).outerHTML);
      if (el.hasAttribute('style')) styles.push(el.getAttribute('style'));
    });
    return {text: allText(), places: places, tags: tags.sort(), styles: styles, html: document.body.innerHTML};
  }
  window.lxCheck = {
    load: function (html) { document.body.innerHTML = html; getSelection().collapse(document.body, 0); return 1; },
    choose: function (kind, r) { return JSON.stringify(choose(kind, r)); },
    now: function () { return JSON.stringify(now()); },
    text: allText
  };
  return 1;
})()
)JS");

// The corpus, as the design view stores entries (CR LF where the stored entry had it).
const struct
{
    const char *Name;
    QString Html;
} Corpus[] = {
    {"formatted lines and a list",
     QStringLiteral("\n  <div>Alpha <b>bold</b>&nbsp;words and <i>italic</i> text</div>\n  <div>Bravo line<a "
                    "name=\"anc1\"></a></div>\n  <div><a name=\"anc2\"></a>Charlie <u>anchored</u> line</div>\n  "
                    "<ul>\n    <li>Delta item one</li>\n    <li>Echo <span id=\"s1\" style=\"color: red;\">red "
                    "words</span> two</li>\n  </ul>\n  <p>see <a href=\"https://example.org/\">here</a> now</p>\n")},
    {"heading, anchor and table, CR LF",
     QStringLiteral("\r\n  <h3 id=\"intro\">Intro <i>heading</i></h3>\r\n  <div>Golf <a name=\"sec\">Section "
                    "title</a> after</div>\r\n  <p>Hotel <font color=\"#0000FF\">blue</font> and <span "
                    "style=\"color: green;\">green</span> end</p>\r\n  <table border=\"1\">\r\n    <tbody>\r\n      "
                    "<tr>\r\n        <td>India cell</td>\r\n        <td>Juliet cell</td>\r\n      </tr>\r\n    "
                    "</tbody>\r\n  </table>\r\n  <div>Kilo <b><i>both</i> bold</b> last</div>\r\n")},
    {"stored lines with breaks",
     QStringLiteral("\n  <div>Lima <a href=\"https://example.org/x\">link text</a> and more</div>\n  <div>Mike "
                    "words<br>after a break</div>\n  <p><span id=\"s2\"></span>November <b>strong</b> end</p>\n")},
};

enum class TCommand {
    Type,
    Delete,
    Backspace,
    Replace,
    ReplaceAll,
    PastePlain,
    PasteRich,
    RemoveFormatting,
    Line,
    Table,
    VerseLink
};

const char *CommandName(TCommand command)
{
    static const char *const names[] = {"typing",          "Delete",
                                        "Backspace",       "Replace",
                                        "Replace All",     "Paste as Plain Text",
                                        "rich paste",      "Remove Formatting",
                                        "Horizontal Line", "Table",
                                        "Link to verse(s)"};
    return names[static_cast<int>(command)];
}

// A case: the command and the kind of selection it runs over.
struct TCase
{
    TCommand Command;
    const char *Kind;
};

// Every command over every kind of selection it acts on.
std::vector<TCase> Cases()
{
    std::vector<TCase> cases;
    for (const TCommand command : {TCommand::Type, TCommand::Delete, TCommand::Backspace, TCommand::Replace,
                                   TCommand::PastePlain, TCommand::PasteRich, TCommand::RemoveFormatting})
        for (const char *kind : {"within", "element", "inline", "lines"})
            if (command != TCommand::Replace || QLatin1String(kind) != QLatin1String("lines"))
                cases.push_back({command, kind});
    cases.push_back({TCommand::ReplaceAll, "element"});
    cases.push_back({TCommand::PasteRich, "caret"});
    for (const TCommand command : {TCommand::Line, TCommand::Table, TCommand::VerseLink})
        cases.push_back({command, "caret"});
    return cases;
}

QJsonObject JsonObject(const QVariant &value)
{
    return QJsonDocument::fromJson(value.toString().toUtf8()).object();
}

QStringList Strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

class EditorEdits : public TEditorTest
{
protected:
    QVariant Js(const QString &expression) { return EditorJs(FForm->ProfDHTMLEdit, expression); }
    QString Body() { return Js(QStringLiteral("document.body.innerHTML")).toString(); }
    QJsonObject Now() { return JsonObject(Js(QStringLiteral("lxCheck.now()"))); }

    static QString JsString(const QString &text)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }

    // Chooses a selection of kind in the page; empty when the entry has none.
    QJsonObject Choose(const char *kind, std::mt19937 &random)
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const QString numbers = QStringLiteral("[%1,%2,%3]").arg(unit(random)).arg(unit(random)).arg(unit(random));
        const QVariant chosen = Js(QStringLiteral("lxCheck.choose('%1',%2)").arg(QLatin1String(kind), numbers));
        return chosen.toString() == QStringLiteral("null") ? QJsonObject() : JsonObject(chosen);
    }

    // Runs the command through the window and waits until it is done; the text it puts in (null: not known).
    QString Run(TCommand command, const QJsonObject &chosen, std::mt19937 &random, int &undoSteps)
    {
        undoSteps = 1;
        QWidget *page = FForm->ProfDHTMLEdit->FocusWidget();
        const QString before = Body();
        const int beeps = FForm->Beeps();
        const auto changedOrRefused = [&] { return Body() != before || FForm->Beeps() > beeps; };
        switch (command) {
        case TCommand::Type:
            EXPECT_TRUE(FocusDesignPage(FForm->ProfDHTMLEdit));
            QTest::keyClicks(page, QStringLiteral("Z"));
            EXPECT_TRUE(EditorWaitUntil(changedOrRefused));
            return QStringLiteral("Z");
        case TCommand::Delete:
        case TCommand::Backspace:
            EXPECT_TRUE(FocusDesignPage(FForm->ProfDHTMLEdit));
            QTest::keyClick(page, command == TCommand::Delete ? Qt::Key_Delete : Qt::Key_Backspace);
            EXPECT_TRUE(EditorWaitUntil(changedOrRefused));
            return QStringLiteral("");
        case TCommand::Replace:
        case TCommand::ReplaceAll: {
            FFind = chosen[QStringLiteral("selected")].toString();
            FReplacement = QStringLiteral("Rx");
            FConfirmation = command == TCommand::Replace ? int(mrYes) : int(mrRetry);
            FConfirmations = 0;
            FDialogs = 0;
            FMessages = FAnswers.MessageBoxes.size();
            FForm->ActionReplace->trigger();
            EXPECT_TRUE(
                EditorWaitUntil([&] { return FAnswers.MessageBoxes.size() > FMessages || FConfirmations > 1; }));
            undoSteps = command == TCommand::Replace ? 1 : -1;
            return FReplacement;
        }
        case TCommand::PastePlain:
            QApplication::clipboard()->setText(QStringLiteral("Pasted text"));
            FForm->ActionPasteAsPlainText->trigger();
            EXPECT_TRUE(EditorWaitUntil(changedOrRefused));
            return QStringLiteral("Pasted text");
        case TCommand::PasteRich: {
            // A copy of a range of the entry (within a text or across inline elements), pasted over the selection.
            const QString kept = Js(QStringLiteral("(function(){var r=getSelection().getRangeAt(0);"
                                                   "window.lxKept=r.cloneRange();return 1;})()"))
                                     .toString();
            Q_UNUSED(kept);
            const QJsonObject source = Choose(random() % 2 ? "inline" : "within", random);
            QApplication::clipboard()->clear();
            EXPECT_TRUE(FocusDesignPage(FForm->ProfDHTMLEdit));
            EXPECT_TRUE(EditorWaitUntil([&] { return FForm->ActionCopy->isEnabled(); }));
            FForm->ActionCopy->trigger();
            EXPECT_TRUE(EditorWaitUntil([] {
                const QMimeData *data = QApplication::clipboard()->mimeData();
                return data && data->hasHtml();
            }));
            FCopied = QApplication::clipboard()->mimeData()->html();
            Js(QStringLiteral("(function(){var s=getSelection();s.removeAllRanges();s.addRange(window.lxKept);"
                              "return 1;})()"));
            FForm->ActionPaste->trigger();
            EXPECT_TRUE(EditorWaitUntil(changedOrRefused))
                << source[QStringLiteral("selected")].toString().toStdString();
            return QString();
        }
        case TCommand::RemoveFormatting:
            FForm->ActionRemoveFormatting->trigger();
            EXPECT_TRUE(EditorWaitUntil(changedOrRefused));
            return QString();
        case TCommand::Line:
            FForm->ActionHR->trigger();
            EXPECT_TRUE(EditorWaitUntil(changedOrRefused));
            return QStringLiteral("");
        case TCommand::Table:
            FForm->ActionInsertTable->trigger();
            EXPECT_TRUE(EditorWaitUntil(changedOrRefused));
            return QString(4, QChar(u' '));
        case TCommand::VerseLink:
            FForm->ActionInsertVerseRefs->trigger();
            EXPECT_TRUE(EditorWaitUntil(changedOrRefused));
            return QStringLiteral("#Gen 1:1#");
        }
        return QString();
    }

    // Undo steps until the page holds before (steps < 0: as many as it takes, up to ten); the steps taken.
    int UndoTo(const QString &before, int steps)
    {
        int taken = 0;
        for (; taken < (steps < 0 ? 10 : steps) && Body() != before; ++taken) {
            if (!EditorWaitUntil([&] { return FForm->ActionUndo->isEnabled(); }))
                break;
            const QString now = Body();
            FForm->ActionUndo->trigger();
            if (!EditorWaitUntil([&] { return Body() != now; }))
                break;
        }
        return taken;
    }

    void Redo(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            if (!EditorWaitUntil([&] { return FForm->ActionRedo->isEnabled(); }))
                return;
            const QString now = Body();
            FForm->ActionRedo->trigger();
            EditorWaitUntil([&] { return Body() != now; });
        }
    }

    TEditorForm *FForm = nullptr;
    TDialogAnswers FAnswers;
    QString FFind, FReplacement, FCopied;
    int FConfirmation = mrYes;
    int FConfirmations = 0;
    int FDialogs = 0;
    size_t FMessages = 0;
};

// Whether every item of part is in whole, as often as there.
bool Within(QStringList part, QStringList whole)
{
    for (const QString &item : part)
        if (!whole.removeOne(item))
            return false;
    return true;
}

// Whether every item of part is in whole at all: a style a split copies onto both halves is no new style.
bool AllIn(const QStringList &part, const QStringList &whole)
{
    for (const QString &item : part)
        if (!whole.contains(item))
            return false;
    return true;
}

} // namespace

TEST_F(EditorEdits, EveryTextCommandKeepsWhatItPromises)
{
    REQUIRE_KJV();
    TLXCommentaryModule *commentary =
        UserCommentary({Entry(QStringLiteral("Gen 1:1"), QStringLiteral("<p>In the beginning</p>"))});
    FForm = OpenEntry(commentary, VerseIndex(43, 3, 16));
    ASSERT_NE(FForm, nullptr);
    FForm->activateWindow();
    ASSERT_EQ(Js(CheckScript).toInt(), 1);

    // The dialogs are answered as a user answers them.
    const TModalAnswer answer([this](TovForm_Base &window) {
        if (qobject_cast<TFormReplaceProgress *>(&window))
            return ++FConfirmations > 1 && FConfirmation == mrYes ? int(mrCancel) : FConfirmation;
        if (auto *dialog = qobject_cast<TFormFindReplaceDlg *>(&window)) {
            // Shown again when nothing was found: that ends the run.
            if (++FDialogs > 1)
                return int(mrCancel);
            dialog->LabeledEditFind->setText(FFind);
            dialog->LabeledEditReplace->setText(FReplacement);
            dialog->ButtonAction->click();
            return dialog->ModalResult();
        }
        if (auto *refs = qobject_cast<TFormInsertVerseRefs *>(&window)) {
            refs->EditRefs->setText(QStringLiteral("Gen 1:1"));
            return int(mrOk);
        }
        const auto boxes = window.findChildren<QSpinBox *>();
        if (boxes.size() == 2) {
            boxes.at(0)->setValue(2);
            boxes.at(1)->setValue(2);
            return int(mrOk);
        }
        return int(mrCancel);
    });

    const unsigned seed = qEnvironmentVariableIsSet("LECTRIX_EDITOR_SEED")
                              ? static_cast<unsigned>(qEnvironmentVariableIntValue("LECTRIX_EDITOR_SEED"))
                              : 20261218u;
    const int rounds = qMax(1, qEnvironmentVariableIntValue("LECTRIX_EDITOR_ROUNDS"));
    std::mt19937 random(seed);
    const std::vector<TCase> cases = Cases();
    int number = 0;
    int changed = 0;
    int unchanged = 0;
    for (int round = 0; round < rounds; ++round)
        for (const TCase &c : cases) {
            ++number;
            const auto &entry = Corpus[random() % std::size(Corpus)];
            Js(QStringLiteral("lxCheck.load(%1)").arg(JsString(entry.Html)));
            QJsonObject chosen;
            // Replace finds from the top: its selection is the first match of its text, without blanks at its ends.
            for (int tries = 0; tries < 20; ++tries) {
                chosen = Choose(c.Kind, random);
                if (chosen.isEmpty())
                    continue;
                const QString selected = chosen[QStringLiteral("selected")].toString();
                const bool findable =
                    selected.trimmed() == selected && !selected.isEmpty() &&
                    Js(QStringLiteral("lxCheck.text().toLowerCase().indexOf(%1)").arg(JsString(selected.toLower())))
                            .toInt() == chosen[QStringLiteral("prefix")].toString().size();
                const bool replacing = c.Command == TCommand::Replace || c.Command == TCommand::ReplaceAll;
                if (replacing ? findable && chosen[QStringLiteral("plainText")].toBool()
                              : c.Command != TCommand::RemoveFormatting || chosen[QStringLiteral("formatted")].toBool())
                    break;
                chosen = QJsonObject();
            }
            if (chosen.isEmpty())
                continue;
            const QString before = chosen[QStringLiteral("html")].toString();
            const QString prefix = chosen[QStringLiteral("prefix")].toString();
            const QString suffix = chosen[QStringLiteral("suffix")].toString();
            const QString selected = chosen[QStringLiteral("selected")].toString();
            std::ostringstream described;
            described << "seed " << seed << ", case " << number << ": " << CommandName(c.Command) << " over a '"
                      << c.Kind << "' selection \"" << selected.toStdString() << "\" in the entry \"" << entry.Name
                      << "\" (after \"" << prefix.right(24).toStdString() << "\")\n  before: " << before.toStdString();
            SCOPED_TRACE(described.str());

            int undoSteps = 1;
            const QString inserted = Run(c.Command, chosen, random, undoSteps);
            const QString after = Body();
            SCOPED_TRACE("after: " + after.toStdString() +
                         (c.Command == TCommand::PasteRich ? "\n  copied: " + FCopied.toStdString() : std::string()));
            if (after == before) {
                ++unchanged; // refused, and nothing changed
                continue;
            }
            ++changed;
            const QJsonObject now = Now();
            const QString text = now[QStringLiteral("text")].toString();
            const QStringList places = Strings(now[QStringLiteral("places")]);
            const QStringList tags = Strings(now[QStringLiteral("tags")]);
            const QStringList styles = Strings(now[QStringLiteral("styles")]);
            const QStringList placesBefore = Strings(chosen[QStringLiteral("places")]);
            const QStringList stylesBefore = Strings(chosen[QStringLiteral("styles")]);
            const bool lines = QLatin1String(c.Kind) == QLatin1String("lines");
            switch (c.Command) {
            case TCommand::Replace:
            case TCommand::PastePlain:
                EXPECT_EQ(text, prefix + inserted + suffix);
                EXPECT_TRUE(Within(placesBefore, places));
                EXPECT_TRUE(AllIn(styles, stylesBefore));
                if (!lines) {
                    EXPECT_EQ(tags, Strings(chosen[QStringLiteral("tags")]));
                }
                break;
            case TCommand::ReplaceAll: {
                QString all = prefix + selected + suffix;
                for (qsizetype at = all.indexOf(selected, 0, Qt::CaseInsensitive); at >= 0;
                     at = all.indexOf(selected, at + inserted.size(), Qt::CaseInsensitive))
                    all.replace(at, selected.size(), inserted);
                EXPECT_EQ(text, all);
                EXPECT_TRUE(Within(placesBefore, places));
                break;
            }
            case TCommand::Type:
            case TCommand::Delete:
            case TCommand::Backspace:
                EXPECT_EQ(text, prefix + inserted + suffix);
                EXPECT_TRUE(Within(placesBefore, places));
                EXPECT_TRUE(AllIn(styles, stylesBefore));
                break;
            case TCommand::RemoveFormatting:
                EXPECT_EQ(text, prefix + selected + suffix);
                EXPECT_TRUE(Within(placesBefore, places));
                break;
            case TCommand::PasteRich:
                EXPECT_TRUE(text.startsWith(prefix) && text.endsWith(suffix)) << text.toStdString();
                EXPECT_TRUE(Within(placesBefore, places));
                for (const QString &style : styles)
                    EXPECT_TRUE(stylesBefore.contains(style) || !(style.contains(QStringLiteral("font-size")) ||
                                                                  style.contains(QStringLiteral("font-family"))))
                        << style.toStdString();
                break;
            case TCommand::Line:
            case TCommand::Table:
            case TCommand::VerseLink:
                EXPECT_EQ(text, prefix + inserted + suffix);
                EXPECT_TRUE(Within(placesBefore, places));
                EXPECT_TRUE(AllIn(styles, stylesBefore));
                break;
            }
            // Undo gives back the exact entry, Redo the exact result.
            const int taken = UndoTo(before, undoSteps);
            EXPECT_EQ(Body(), before) << "after " << taken << " undo step(s)";
            Redo(taken);
            EXPECT_EQ(Body(), after) << "after " << taken << " redo step(s)";
            if (HasFailure())
                return;
        }
    // The commands act: a refusal (the entry left as it was) is the exception.
    EXPECT_GT(changed, 4 * unchanged) << changed << " cases changed the entry, " << unchanged << " did not";
    std::cout << "seed " << seed << ": " << changed << " cases changed the entry, " << unchanged << " did not\n";
}

// A copy from the entry pasted in again comes without the styles the browser copies along with it (the page's own
// font size and family): only the formatting the words really had (bold, a colour set by the user) stays.
TEST_F(EditorEdits, ARichPasteAddsNoStyleThatRestatesThePagesFont)
{
    REQUIRE_KJV();
    TLXCommentaryModule *commentary =
        UserCommentary({Entry(QStringLiteral("Gen 1:1"), QStringLiteral("<p>In the beginning</p>"))});
    FForm = OpenEntry(commentary, VerseIndex(43, 3, 16));
    ASSERT_NE(FForm, nullptr);
    Js(QStringLiteral("(function(){document.body.innerHTML='<div>Alpha <b>bold</b> and <span style=\"color: red;\">"
                      "red</span> words</div><div>Target</div>';var t=document.body.firstChild;"
                      "var r=document.createRange();r.setStart(t.childNodes[1].firstChild,0);"
                      "r.setEnd(t.lastChild,3);getSelection().removeAllRanges();getSelection().addRange(r);"
                      "return 1;})()"));
    QApplication::clipboard()->clear();
    ASSERT_TRUE(FocusDesignPage(FForm->ProfDHTMLEdit));
    ASSERT_TRUE(EditorWaitUntil([&] { return FForm->ActionCopy->isEnabled(); }));
    FForm->ActionCopy->trigger();
    ASSERT_TRUE(EditorWaitUntil([] {
        const QMimeData *data = QApplication::clipboard()->mimeData();
        return data && data->hasHtml();
    }));
    // As the browser copies it: the page's font on what was copied.
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->html().contains(QStringLiteral("font-size")));
    Js(QStringLiteral(
        "(function(){var t=document.body.lastChild.firstChild;getSelection().collapse(t,6);return 1;})()"));
    const QString before = Body();
    FForm->ActionPaste->trigger();
    ASSERT_TRUE(EditorWaitUntil([&] { return Body() != before; }));
    const QString after = Body();
    const QString target = after.mid(after.lastIndexOf(QStringLiteral("<div>")));
    EXPECT_FALSE(target.contains(QStringLiteral("font-size")) || target.contains(QStringLiteral("font-family")))
        << after.toStdString();
    EXPECT_TRUE(target.contains(QStringLiteral("<b>bold</b>"))) << after.toStdString();
    EXPECT_TRUE(target.contains(QStringLiteral("color"))) << after.toStdString();
    EXPECT_EQ(Js(QStringLiteral("document.body.lastChild.textContent")).toString().replace(QChar(0xA0), u' '),
              QStringLiteral("Targetbold and red wo"));
}

// A rich paste shows what its source showed where it lands: a colour comes off only where the words would show it
// anyway (a colour of the words around the caret that a pasted line does not take stays on it), and the ordinary
// spaces the browser copies beside a link as non-breaking ones between words come back as ordinary spaces.
TEST_F(EditorEdits, ARichPasteShowsWhatItsSourceShowed)
{
    REQUIRE_KJV();
    struct TRow
    {
        const char *Name, *Html, *Copy;
        bool Cut;
        const char *Caret;
        bool NewLine;
        const char *Holds; // true of the page after the paste
    };
    // Selections: the text of an element by path from the body, or the caret at the end of the body's last text.
    const TRow rows[] = {
        {"a cut red list item pasted into a new line after red words",
         "<ol><li><span style=\"color: red;\">one</span></li><li><span style=\"color: red;\">two</span></li></ol>"
         "<div><font color=\"#ff0000\">After</font></div>",
         "var r=document.createRange();r.selectNodeContents(document.querySelectorAll('li')[1]);", true,
         "var f=document.querySelector('font').firstChild;getSelection().collapse(f,f.data.length);", true,
         "(function(){var w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT),n,last=null;"
         "for(n=w.nextNode();n;n=w.nextNode())if(n.data==='two')last=n;"
         "return !!last&&!!last.parentNode.closest('div')&&getComputedStyle(last.parentNode).color==='rgb(255, 0, "
         "0)';})()"},
        {"red words pasted into a new line after red words",
         "<div><span style=\"color: red;\">red words</span></div><div><font color=\"#ff0000\">After</font></div>",
         "var r=document.createRange();r.selectNodeContents(document.querySelector('span'));", false,
         "var f=document.querySelector('font').firstChild;getSelection().collapse(f,f.data.length);", true,
         "(function(){var d=document.body.lastChild,w=document.createTreeWalker(d,NodeFilter.SHOW_TEXT),n=w.nextNode();"
         "return d.textContent==='red words'&&getComputedStyle(n.parentNode).color==='rgb(255, 0, 0)';})()"},
        {"red words pasted into plain text", "<div><span style=\"color: red;\">red words</span></div><div>Plain</div>",
         "var r=document.createRange();r.selectNodeContents(document.querySelector('span'));", false,
         "var t=document.body.lastChild.firstChild;getSelection().collapse(t,t.data.length);", false,
         "(function(){var d=document.body.lastChild;return d.textContent==='Plainred words'&&"
         "getComputedStyle(d.lastElementChild||d).color==='rgb(255, 0, 0)';})()"},
        {"default-colour words pasted into plain text", "<div>black words</div><div>Plain</div>",
         "var r=document.createRange();r.selectNodeContents(document.body.firstChild);", false,
         "var t=document.body.lastChild.firstChild;getSelection().collapse(t,t.data.length);", false,
         "document.body.lastChild.innerHTML==='Plainblack words'"},
        {"words around a link pasted into another line",
         "<div>see <a href=\"https://example.org/\">there</a> now</div><div>Plain </div>",
         "var r=document.createRange();r.selectNodeContents(document.body.firstChild);", false,
         "var t=document.body.lastChild.firstChild;getSelection().collapse(t,t.data.length);", false,
         "document.body.lastChild.innerHTML.indexOf('see <a href=\"https://example.org/\">there</a> now')>0"},
        {"a non-breaking space at the end of a line pasted into another line",
         "<div><b>bold</b>&nbsp;</div><div>Plain</div>",
         "var r=document.createRange();r.selectNodeContents(document.body.firstChild);", false,
         "var t=document.body.lastChild.firstChild;getSelection().collapse(t,t.data.length);", false,
         "document.body.lastChild.innerHTML==='Plain<b>bold</b>&nbsp;'"},
    };
    TLXCommentaryModule *commentary =
        UserCommentary({Entry(QStringLiteral("Gen 1:1"), QStringLiteral("<p>In the beginning</p>"))});
    FForm = OpenEntry(commentary, VerseIndex(43, 3, 16));
    ASSERT_NE(FForm, nullptr);
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        Js(QStringLiteral("(function(){document.body.innerHTML='%1';%2getSelection().removeAllRanges();"
                          "getSelection().addRange(r);return 1;})()")
               .arg(QString::fromUtf8(row.Html).replace(u'\'', QStringLiteral("\\'")), QString::fromUtf8(row.Copy)));
        QApplication::clipboard()->clear();
        ASSERT_TRUE(FocusDesignPage(FForm->ProfDHTMLEdit));
        QString before = Body();
        ASSERT_TRUE(EditorWaitUntil([&] { return FForm->ActionCopy->isEnabled(); }));
        (row.Cut ? FForm->ActionCut : FForm->ActionCopy)->trigger();
        ASSERT_TRUE(EditorWaitUntil([] {
            const QMimeData *data = QApplication::clipboard()->mimeData();
            return data && data->hasHtml();
        }));
        const QString copied = QApplication::clipboard()->mimeData()->html();
        Js(QStringLiteral("(function(){%1return 1;})()").arg(QString::fromUtf8(row.Caret)));
        if (row.NewLine) {
            ASSERT_TRUE(FocusDesignPage(FForm->ProfDHTMLEdit));
            before = Body();
            QTest::keyClick(FForm->ProfDHTMLEdit->FocusWidget(), Qt::Key_Return);
            ASSERT_TRUE(EditorWaitUntil([&] { return Body() != before; }));
        }
        before = Body();
        FForm->ActionPaste->trigger();
        ASSERT_TRUE(EditorWaitUntil([&] { return Body() != before; }));
        EXPECT_TRUE(Js(QString::fromUtf8(row.Holds)).toBool())
            << "pasted: " << copied.toStdString() << "\n  page: " << Body().toStdString();
    }
}
