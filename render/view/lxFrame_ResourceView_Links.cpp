// Links of the view's pages: what a click on each scheme does, the hover hint and status text of each, and the
// reports of the page's script that lead there.
#include "render/view/lxFrame_ResourceView.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "platform/SysUtils.h"
#include "render/text/LXLink.h"
#include "render/text/LXLinkPreviews.h"
#include "render/text/LXStrongsHTML.h"
#include "render/text/LXVerseCopyFormat.h"
#include "render/text/LXVerseTags.h"
#include "render/view/LXFileLinks.h"
#include "render/view/LXViewSupport.h"
#include "render/view/lxForm_ResourceLink.h"
#include "settings/LXSettings.h"
#include "uikit/LXHTMLHintWindow.h"
#include "uikit/ovDialogSeams.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QToolTip>

#include <climits>

namespace {

// Bits of the modifier number that arrives with each click report and that KeyboardModifierBits
// builds for hovers. They combine, so Shift with Ctrl is 3 and all three keys are 7; the sender of
// the click reports has to use the same values.
enum TModifier { mShift = 1, mCtrl = 2, mAlt = 4 };

// A number of link text read strictly (decimal, or hexadecimal after "$" or "0x"); anything else is no number.
bool LinkNumber(QStringView text, int &value)
{
    // Parsing goes into a local so that value keeps what the caller put there when the text is no
    // number.
    int32_t number = 0;
    if (!TryStrToInt(text, number))
        return false;
    value = number;
    return true;
}

// Two numbers separated by a comma ("lc", "ec", "ld" links).
bool LinkNumberPair(const QString &rest, int &first, int &second)
{
    // A comma at position 0 means an empty first number and is refused like a missing comma.
    // "3,120" gives 3 and 120, while "3,120,5" fails because "120,5" is no number. The first value
    // may already be written when the second fails, so callers may use the pair only after true.
    const qsizetype comma = rest.indexOf(u',');
    return comma > 0 && LinkNumber(QStringView(rest).left(comma), first) &&
           LinkNumber(QStringView(rest).mid(comma + 1), second);
}

// Asks the window system for the keys held at this moment. The modifiers of the last delivered
// event could be out of date here, since a hover report from the page comes without a key event.
int KeyboardModifierBits()
{
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    return (keys.testFlag(Qt::ShiftModifier) ? mShift : 0) | (keys.testFlag(Qt::ControlModifier) ? mCtrl : 0) |
           (keys.testFlag(Qt::AltModifier) ? mAlt : 0);
}

// Verse numbers count from 1 through the whole ReferenceBible. The test is also false without a
// ReferenceBible, which is why code that has passed it may dereference ReferenceBible without a
// check of its own.
bool ValidVerse(int verse)
{
    return ReferenceBible && verse >= 1 && verse <= ReferenceBible->NumberOfVerses();
}

} // namespace

QWidget *TFrameResourceView::PanelFrame() const
{
    return GetParentFrame(this);
}

// --- reports of the page's script

void TFrameResourceView::PageLinkClicked(const TLXLinkElement &element, int button, int modifiers, bool trusted)
{
    // Only the main button, 0 in the page's mouse events, follows a link; the other buttons end
    // here.
    if (button != 0)
        return;
    ActivateLink(element.Href, element, modifiers, trusted);
}

// FCurrentStatusLink holds the link last reported under the pointer, and an empty href reports
// that the pointer has left it. Each accepted report ends in UpdateLinkHint, which sets both the
// tip and the status text.
void TFrameResourceView::PageLinkHovered(const QString &href)
{
    // Moving onto a link while the left button is down shows nothing.
    if (!FCurrentStatusLink.isEmpty() && QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
        FCurrentStatusLink.clear();
        UpdateLinkHint(QString());
        return;
    }
    if (!FLoaded)
        return;
    if (href.isEmpty()) {
        ClearLinkHintOnLeave();
        return;
    }
    // The page tells of the pointer on an element a moment after it came under the pointer: the study link may have
    // gone again (Ctrl released), and its hint with it. A link marked since, even the same word's, is told of.
    if (href == FHoverClickGoneHref)
        return;
    // A different link has been reported, so the late report that ClearHoverClick guarded against
    // is no longer waited for. From here on the same href is accepted again if the word is marked
    // anew.
    FHoverClickGoneHref.clear();
    FCurrentStatusLink = href;
    UpdateLinkHint(href);
}

void TFrameResourceView::PageStateUpdated()
{
    // Work put off until the page was ready is tried before the signal goes out, so listeners find
    // the view after that work and not before it.
    if (FNeedIdleProcessing)
        IdleUpdate();
    Q_EMIT PageStateChanged();
}

void TFrameResourceView::PageNotified(const QString &name, const QVariant &argument)
{
    if (name == QLatin1String("easeMid") || name == QLatin1String("easeDone")) {
        EaseNotified(name, argument.toInt());
    } else if (name == QLatin1String("fadeDone")) {
        // The report carries the token of the fade that ended. One with another token belongs to a
        // different fade and must not stop the present highlight.
        if (argument.toInt() == FHighlightFadeToken)
            StopHighlightOut();
    } else if (name == QLatin1String("selection")) {
        SelectionPushed(argument);
    } else if (name == QLatin1String("press")) {
        MouseDown(argument.toMap());
    } else if (name == QLatin1String("doubleClick")) {
        DoubleClicked(argument.toMap());
    } else if (name == QLatin1String("rightClick")) {
        DoRightClick(MousePos(), argument.toMap());
    } else if (name == QLatin1String("back")) {
        DoBackMessage();
    } else if (name == QLatin1String("forward")) {
        DoForwardMessage();
    } else if (name == QLatin1String("wheelZoom")) {
        // Turned fast, the wheel zooms at most one step per 150 ms.
        if (FLastWheelZoomTime.elapsed() > 150 && argument.toInt() != 0) {
            // The clock restarts only when a step is taken. With a step at 0 ms, a turn at 100 ms
            // is dropped and one at 160 ms zooms; restarting on dropped turns too would hold the
            // zoom back for as long as the wheel kept turning.
            AdjustZoom(argument.toInt());
            FLastWheelZoomTime.restart();
        }
    }
}

// --- clicks

void TFrameResourceView::ActivateLink(const QString &link, const TLXLinkElement &element, int modifiers, bool trusted)
{
    // This is the one test of MainFormIntf on the click path. ActivateSchemeLink and the methods
    // it calls use the pointer unchecked, so they must be reached through here.
    if (!FLoaded || link.trimmed().isEmpty() || !MainFormIntf)
        return;
    const bool ctrl = modifiers & mCtrl;
    if (OnCustomLinkClick) {
        bool done = false;
        // The handler is passed Ctrl alone, so the full set of modifiers is left in
        // FLinkClickModifiers for the length of the call. The scope guard empties it on every way
        // out, an exception included, so that no later reader takes old keys for current ones.
        FLinkClickModifiers = Qt::KeyboardModifiers();
        FLinkClickModifiers.setFlag(Qt::ShiftModifier, (modifiers & mShift) != 0);
        FLinkClickModifiers.setFlag(Qt::ControlModifier, ctrl);
        FLinkClickModifiers.setFlag(Qt::AltModifier, (modifiers & mAlt) != 0);
        const auto clearModifiers = qScopeGuard([this] { FLinkClickModifiers = Qt::KeyboardModifiers(); });
        OnCustomLinkClick(this, ctrl, link, element, done);
        if (done)
            return;
    }
    if (IsLink(link)) {
        MainFormIntf->LoadResourceLink(link, ctrl, true, PanelFrame());
        return;
    }
    // The paging bar's relative link reaches us as written.
    if (link.compare(QLatin1String("about:VerseListResultMap"), Qt::CaseInsensitive) == 0 ||
        link.compare(QLatin1String("VerseListResultMap"), Qt::CaseInsensitive) == 0) {
        if (OnVerseListResultMapClick)
            OnVerseListResultMapClick(this);
        return;
    }
    if (link.startsWith(u'#')) {
        PositionToNamedAnchor(link);
        return;
    }
    const qsizetype colon = link.indexOf(u':');
    if (colon < 0)
        return;
    // "LP:1001-1005" goes on as scheme "lp" and rest "1001-1005". The whole link travels along
    // because external and resource links are opened with their prefix.
    ActivateSchemeLink(link, link.left(colon).toLower(), link.mid(colon + 1), element, modifiers, trusted);
}

void TFrameResourceView::ActivateSchemeLink(const QString &link, const QString &scheme, const QString &rest,
                                            const TLXLinkElement &, int modifiers, bool trusted)
{
    const bool shift = modifiers & mShift;
    const bool alt = modifiers & mAlt;
    int v = 0;
    // Parsed once for all schemes whose rest is a plain number. For other text v stays 0 and
    // number is false, so a branch that needs a verse or an entry must test number first.
    const bool number = LinkNumber(rest, v);
    if (scheme == QLatin1String("lxmarkreadingdone")) {
        MainFormIntf->MarkScheduleItemReadFromResourceView(FLastActiveReadingSegment);
    } else if (scheme == QLatin1String("lxplayverse")) {
        if (FEventBibleVersePlayAudio && number)
            FEventBibleVersePlayAudio(v, shift);
    } else if (scheme == QLatin1String("lxhoverclick")) {
        // The click is only recorded here, with its text decoded from the href that
        // HoverClickFound encoded and with the state of Alt; IdleUpdate is then called to take it
        // up.
        FProcessHoverClickOnIdle = LinkDecode(rest);
        FProcessHoverClickOnIdleAlt = alt;
        IdleUpdate();
    } else if (scheme == QLatin1String("lxwidgetrelated")) {
        if (number && ValidVerse(v))
            MainFormIntf->ExecuteRelatedVerseSearch(Bible, v, v);
    } else if (scheme == QLatin1String("lxwidgetcopy")) {
        if (number && ValidVerse(v)) {
            // A verse list has no range menu, so Shift makes no difference there and the single
            // verse is copied. LinkHint leaves out the Shift+Click line for the same page type;
            // the two conditions belong together.
            if (shift && FResourceTextType != rttVerseList)
                ShowCopyVersePopup(v);
            else if (Bible)
                CopyVerseRangeToClipboard(v, v, *Bible);
        }
    } else if (scheme == QLatin1String("lxwidgetcmty")) {
        CommentaryWidgetAction(rest, modifiers);
    } else if (scheme == QLatin1String("lxwidgetsync")) {
        if (number && ValidVerse(v)) {
            MainFormIntf->BibleVerseTagDoubleClicked(static_cast<uint16_t>(v), true);
            SetActiveVerse(v);
            // SetActiveVerse has already moved this view. The main Bible panel is told separately
            // only when this view is not inside it, which keeps the same view from being set
            // twice.
            ILXBibleViewer *biblePanel = MainFormIntf->FrameBible();
            if (biblePanel && !biblePanel->ContainsControl(this))
                biblePanel->SetVerseQuietly(v);
        }
    } else if (scheme == QLatin1String("editd")) {
        if (MainFormIntf->FrameDict())
            MainFormIntf->FrameDict()->DoEdit();
    } else if (scheme == QLatin1String("editc")) {
        if (MainFormIntf->FrameComment())
            MainFormIntf->FrameComment()->DoEdit();
    } else if (scheme == QLatin1String("stgsrch")) {
        if (StrongsLinkedBible)
            MainFormIntf->ExecuteBibleSearch(rest, StrongsLinkedBible->ShortTitle(), false, nullptr);
    } else if (scheme == QLatin1String("h") || scheme == QLatin1String("g")) {
        // Numbers in these links count from 1 and entries of the lexicon from 0: "h:430" opens
        // entry 429 of HebrewLexicon. The upper bound is therefore EntryCount() itself.
        TLXDictionaryModule *lexicon = scheme == QLatin1String("h") ? HebrewLexicon : GreekLexicon;
        ILXDictViewer *dictPanel = MainFormIntf->FrameDict();
        if (lexicon && dictPanel && number && v >= 1 && v <= lexicon->EntryCount()) {
            dictPanel->SetDictAndEntry(lexicon, v - 1, 0, 0);
            dictPanel->FocusViewer();
        }
    } else if (scheme == QLatin1String("cen")) {
        if (OnClinkNewEntry && number)
            OnClinkNewEntry(v);
    }

    // The chain above does not return, so its schemes run on through this part as well and, on
    // verse pages, into ActivateVersePageLink. That does nothing because no scheme is named in
    // both places; a new scheme must be added to one of them only.
    if (scheme == QLatin1String("lximage") || scheme == QLatin1String("lxbook") || scheme == QLatin1String("lxcmt")) {
        // Ctrl is not passed on for these schemes: the argument that carries it for other resource
        // links is a fixed false.
        MainFormIntf->LoadResourceLink(link, false, true, PanelFrame());
        return;
    }
    if (scheme == QLatin1String("vr")) {
        // A "vr" link goes to the first verse of its first range and ignores the rest, whereas
        // "vrl" below opens all its verses as a list.
        const TVerseRangeList ranges = DecodeVRLList(rest);
        ILXBibleViewer *biblePanel = MainFormIntf->FrameBible();
        if (!ranges.empty() && biblePanel) {
            biblePanel->SetVerse(ranges.front().First, true, false);
            biblePanel->FocusViewer();
        }
    } else if (scheme == QLatin1String("vrl")) {
        const TVerseList verses = DecodeVRLVerseList(rest);
        // The list is shown in the Bible of the main panel, or in ReferenceBible when there is no
        // panel.
        ILXBibleViewer *biblePanel = MainFormIntf->FrameBible();
        if (!verses.empty())
            MainFormIntf->LoadReferenceVerseList(verses, QStringLiteral("References"), QStringLiteral("References"),
                                                 biblePanel ? biblePanel->CurrentBible() : ReferenceBible);
    } else if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
               scheme == QLatin1String("mailto") || scheme == QLatin1String("file")) {
        OpenExternalLink(link, scheme, trusted);
    } else if (IsVersePageType(FResourceTextType)) {
        ActivateVersePageLink(scheme, rest, modifiers);
    }
}

void TFrameResourceView::OpenExternalLink(const QString &link, const QString &scheme, bool trusted)
{
    // Only the user's own click opens anything outside the program.
    if (!trusted)
        return;
    if (scheme != QLatin1String("file")) {
        OpenLinkTarget(link);
        return;
    }
    // DecideFileLink settles what happens to a file link, and what gets opened is the path it
    // returns, not the link text. Any decision other than Open or Ask ends without opening
    // anything.
    const TFileLinkDecision decision = DecideFileLink(link);
    if (decision.Action == TFileLinkAction::Open) {
        OpenLinkTarget(decision.Path);
    } else if (decision.Action == TFileLinkAction::Ask) {
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Question;
        request.Caption = QStringLiteral("Open File");
        request.Text = QStringLiteral("The link leads to the file \"%1\", which is not a document the program opens "
                                      "by itself. Open it with the program the desktop chooses?")
                           .arg(decision.Path);
        request.Buttons = QMessageBox::Yes | QMessageBox::No;
        // No is the default button, so pressing Enter without reading opens nothing.
        request.DefaultButton = QMessageBox::No;
        if (ovMessageBox(this, request) == QMessageBox::Yes)
            OpenLinkTarget(decision.Path);
    }
}

void TFrameResourceView::ActivateVersePageLink(const QString &scheme, const QString &rest, int modifiers)
{
    const bool ctrl = modifiers & mCtrl;
    if (scheme == QLatin1String("lp")) {
        // Only the start of a range counts for the click: "1001-1005" leads to verse 1001. A rest
        // that begins with a dash leaves an empty number and is refused.
        const qsizetype dash = rest.indexOf(u'-');
        int verse = 0;
        if (!LinkNumber(dash < 0 ? QStringView(rest) : QStringView(rest).left(dash), verse) || !ValidVerse(verse))
            return;
        // The global verse number is turned into a reference link by the same Bible that
        // ValidVerse has just checked it against. Ctrl is then honoured in verse lists only.
        const QString link = BuildBibleLink(verse, *ReferenceBible, false, false);
        MainFormIntf->LoadResourceLink(link, ctrl && FResourceTextType == rttVerseList, true, PanelFrame());
    } else if (scheme == QLatin1String("lc")) {
        int module = 0, verse0 = 0;
        // Both numbers count from 0 here, hence the + 1 for ValidVerse: "lc:2,0" is the third
        // commentary at verse 1. The "ec" links count in the same way, but "ld" links carry a
        // verse that counts from 1.
        if (!LinkNumberPair(rest, module, verse0) || module < 0 || module >= int(CommentaryModules.size()) ||
            !ValidVerse(verse0 + 1))
            return;
        ILXCommentViewer *target = MainFormIntf->FrameComment();
        // Depending on the setting, Ctrl opens the comment in a clone of the panel. If no clone is
        // made, or it is no comment viewer, the cast gives null and nothing is loaded.
        if (ctrl && ResourceLinkCtrlClickAction == 1 && target)
            target = dynamic_cast<ILXCommentViewer *>(MainFormIntf->SpawnClonePanel(target, false, true));
        if (!target)
            return;
        target->LoadModuleAndEntryByVerse0(module, verse0, false, 0, 0, -1, true);
        target->FocusViewer();
    } else if (scheme == QLatin1String("ec")) {
        int module = 0, verse0 = 0;
        if (LinkNumberPair(rest, module, verse0) && module >= 0 && module < int(UserCommentaryModules.size()) &&
            ValidVerse(verse0 + 1))
            StartEditor(UserCommentaryModules[module], verse0);
    } else if (scheme == QLatin1String("pn")) {
        int first = 0;
        // The number is a position in FBibleTextVerseList, counted from 0, and not a verse number,
        // so it is checked against the size of the list.
        if (!LinkNumber(rest, first) || first < 0 || first >= int(FBibleTextVerseList.size()))
            return;
        DoShouldStopAudio();
        // The list already held is loaded again from another starting place. No argument of
        // LoadVerses carries that place, so NextPrev.First has to be set before the call.
        NextPrev.First = first;
        LoadVerses(FBibleTextVerseList, FBibleTextProxRangeList, FLAsVerseList, ResultHighlightData(), false);
    } else if (scheme == QLatin1String("ld")) {
        BookMarginAction(rest, modifiers);
    }
}

void TFrameResourceView::CommentaryWidgetAction(const QString &rest, int modifiers)
{
    // The rest is a verse number, a comma and a title. The split is at the first comma, so later
    // commas stay part of the title.
    const qsizetype comma = rest.indexOf(u',');
    int verse = 0;
    if (comma <= 0 || !LinkNumber(QStringView(rest).left(comma), verse) || !ValidVerse(verse))
        return;
    // The short title is link-encoded in the widget's href.
    const QString abbreviation = LinkDecode(rest.mid(comma + 1));
    // The module stays null when no commentary has this title. The editor is then ruled out, but
    // the link below is still built and loaded with the title as given.
    TLXCommentaryModule *module = nullptr;
    for (TLXCommentaryModule *commentary : CommentaryModules) {
        if (commentary->ShortTitle() == abbreviation) {
            module = commentary;
            break;
        }
    }
    const bool shift = modifiers & mShift;
    const bool ctrl = modifiers & mCtrl;
    // A writable commentary is opened for editing on Shift, or when it has nothing at this verse
    // yet. DoesEntryExist and StartEditor count verses from 0.
    bool edit = module && !module->IsReadOnly() && (shift || !module->DoesEntryExist(verse - 1));
    // When Ctrl is set to act on its own, a missing entry no longer starts the editor. Ctrl+Click
    // at a verse without a comment turns edit from true to false and loads the link;
    // Ctrl+Shift+Click still edits.
    if (ctrl && edit && ResourceLinkCtrlClickAction == 1)
        edit = shift;
    // The link is loaded in every case but one: when the editor is about to open and the
    // commentary panel is not showing.
    if (!(edit && !MainFormIntf->GetCommentaryPanelShowing())) {
        const QString link =
            QStringLiteral("cmty+%1/%2").arg(abbreviation, ReferenceBible->ReadableVerseRef(verse, false, false));
        MainFormIntf->LoadResourceLink(link, ctrl, !edit, PanelFrame());
    }
    if (edit)
        StartEditor(module, verse - 1);
}

void TFrameResourceView::BookMarginAction(const QString &rest, int modifiers)
{
    int index = 0, verse = 0;
    if (!LinkNumberPair(rest, index, verse) || index < 0 || index >= int(DictionaryModules.size()) ||
        !ValidVerse(verse))
        return;
    TLXDictionaryModule *book = DictionaryModules[index];
    // The verse in the link counts from 1, while GetVerseLinks counts from 0. One entry found is
    // opened directly, several are listed for the user to choose from, and none leaves everything
    // as it is.
    const TEntryIndexArray entries = book->GetVerseLinks(verse - 1);
    if (entries.empty())
        return;
    if (entries.size() == 1) {
        ILXDictViewer *target = MainFormIntf->FrameDict();
        // Without a clone panel (none can be made yet) the main book panel serves.
        if ((modifiers & mCtrl) && ResourceLinkCtrlClickAction == 1 && target) {
            if (auto *clone = dynamic_cast<ILXDictViewer *>(MainFormIntf->SpawnClonePanel(target, false, true)))
                target = clone;
        }
        if (!target)
            return;
        target->SetDictAndEntry(book, static_cast<int>(entries.front()), verse, verse);
        target->FocusViewer();
        return;
    }
    // Several entries: the reference-links window lists them.
    if (!DlgResourceLink2 || !Bible)
        return;
    DlgResourceLink2->Fill(*book, verse, *Bible);
    MainFormIntf->ShowBookRefControl();
}

void TFrameResourceView::StartEditor(TLXCommentaryModule *module, int entry)
{
    EditorStartEditor(module, entry);
}

void TFrameResourceView::DoShouldStopAudio()
{
    if (OnShouldStopAudio)
        OnShouldStopAudio(this);
}

// --- hover hints

void TFrameResourceView::UpdateLinkHint(const QString &link)
{
    // An x of INT_MAX means that no mouse position is known. A tip could not be placed then, so
    // nothing is changed.
    if (!FBrowserFrame || LastMouseScreenPos.x() == INT_MAX || !MainFormIntf)
        return;
    const int modifiers = KeyboardModifierBits();
    // Link and Alt state are kept before the later returns can end the call. UpdateHoverClick and
    // HoverClickFound compare against them and ask for the same link again when Alt has changed.
    FLastHoverLinkAlt = modifiers & mAlt;
    FLastHoverLinkSrc = link;
    if (!FLoaded)
        return;
    if (OnCustomLinkHover) {
        bool done = false;
        // A hover report brings the href alone, so the other fields of the element are empty for
        // the handler.
        OnCustomLinkHover(this, modifiers & mCtrl, link, TLXLinkElement{link, {}, {}, {}, {}}, done);
        if (done)
            return;
    }
    QToolTip::hideText();
    if (link.isEmpty()) {
        setToolTip(QString());
        MainFormIntf->SetStatusText(QString(), false);
        return;
    }
    QString statusText;
    bool statusChanged = false;
    bool stop = false;
    QString hint = LinkHint(link, statusText, statusChanged, stop);
    // The status text is left as it was for a link that LinkHint can make nothing of.
    if (stop)
        return;
    if (statusChanged)
        MainFormIntf->SetStatusText(statusText, true);
    // While the left button is down, as in dragging a selection, no tip appears, though the status
    // text has been set above.
    if (QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
        hint.clear();
    ShowHintNow(hint);
}

// Returns the hint as rich text, empty for none. statusText counts only where statusChanged is
// set, which happens for custom hints and resource links; stop tells the caller to leave the
// status and the tip text alone.
QString TFrameResourceView::LinkHint(const QString &link, QString &statusText, bool &statusChanged, bool &stop)
{
    if (OnCustomLinkHintSrc) {
        QString custom;
        bool use = false;
        OnCustomLinkHintSrc(this, link, custom, use);
        if (use) {
            statusChanged = true;
            return custom;
        }
    }
    if (IsLink(link)) {
        TLXLink parsed;
        statusChanged = true;
        statusText = link;
        QString hint;
        // A link whose target cannot be read (a damaged module, say) gets no hint, quietly: the pointer merely passed
        // over it. The status text still names the link.
        try {
            hint = LinkHintHTML(link, parsed, CurrentModule);
        } catch (...) {
            hint.clear();
        }
        // LinkHintHTML also fills parsed. For this action the description it holds replaces the
        // raw link in the status text.
        if (parsed.Action == QLatin1String("tskrefs"))
            statusText = parsed.TSKDesc + QStringLiteral(" (click to load verse list)");
        return hint;
    }
    if (link.compare(QLatin1String("about:VerseListResultMap"), Qt::CaseInsensitive) == 0 ||
        link.compare(QLatin1String("VerseListResultMap"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("View search result locations by book");
    const qsizetype colon = link.indexOf(u':');
    if (colon < 0) {
        stop = true;
        return QString();
    }
    const QString scheme = link.left(colon);
    const QString rest = link.mid(colon + 1);
    const QString lower = scheme.toLower();
    const bool versePage = IsVersePageType(FResourceTextType);
    // The link is module text: escaped before it enters the rich-text hint.
    QString webText = link.toHtmlEscaped();
    // Done after the escaping, which would otherwise turn the entity's own ampersand into visible
    // text.
    webText.replace(QLatin1String("%20"), QLatin1String("&nbsp;"));
    if (scheme == QLatin1String("lxhoverclick")) {
        QString hint;
        // The handler gets the text decoded and the Alt state that UpdateLinkHint stored just
        // before, so holding Alt can give another hint for the same word.
        if (OnHoverLinkGetHint)
            OnHoverLinkGetHint(this, LinkDecode(rest), FLastHoverLinkAlt, hint);
        return hint;
    }
    if (scheme == QLatin1String("lxwidgetrelated"))
        return QStringLiteral("Find Related Verses...");
    if (scheme == QLatin1String("lxwidgetcopy"))
        return QStringLiteral("Click to copy this verse to the clipboard.") +
               (FResourceTextType == rttVerseList ? QString() : QStringLiteral("<br>Shift+Click for range copy menu."));
    if (scheme == QLatin1String("lxwidgetcmty")) {
        const qsizetype comma = rest.indexOf(u',');
        int verse = 0;
        if (comma > 0 && LinkNumber(QStringView(rest).left(comma), verse))
            return CommentaryPreviewHTML(verse, LinkDecode(rest.mid(comma + 1)));
        return QString();
    }
    if (scheme == QLatin1String("lxwidgetsync"))
        return QStringLiteral("Set active verse and perform sync actions.");
    if (scheme == QLatin1String("lxplayverse"))
        return (FResourceTextType == rttBible ? QStringLiteral("Click: Play chapter audio starting with this verse.")
                                              : QStringLiteral("Click: Play audio starting with this verse.")) +
               QStringLiteral("\n\rShift+Click: Play audio for this verse only.");
    if (scheme == QLatin1String("lp"))
        return Bible && versePage ? VerseNumberPreviewHTML(rest, *Bible) : QString();
    // Scheme and number are joined again without the colon: "h:430" asks for the definition of
    // "h430".
    if (scheme == QLatin1String("h") || scheme == QLatin1String("g"))
        return StrongsDefinitionHTML(scheme + rest);
    if (scheme == QLatin1String("vr") || scheme == QLatin1String("vrl")) {
        // The preview takes its text from the Bible in the main panel. ReferenceBible serves when
        // there is none, or while IsEnglishStrongsIndex is set.
        TLXBibleModule *bible = ReferenceBible;
        if (!IsEnglishStrongsIndex && MainFormIntf->FrameBible() && MainFormIntf->FrameBible()->CurrentBible())
            bible = MainFormIntf->FrameBible()->CurrentBible();
        return bible ? VerseRangesPreviewHTML(DecodeVRLList(rest), *bible, QString()) : QString();
    }
    if (lower == QLatin1String("http") || lower == QLatin1String("https"))
        return webText + QStringLiteral("<br>Click to open in web browser.");
    if (lower == QLatin1String("mailto"))
        return webText + QStringLiteral("<br>Click to open email client.");
    if (lower == QLatin1String("file"))
        return webText + QStringLiteral("<br>Click to open file.");
    if (lower == QLatin1String("lximage"))
        return QStringLiteral("Click to view image.");
    // The links that remain name a verse through Bible and are acted on only in verse pages, so
    // this test covers every use of Bible below.
    if (!versePage || !Bible)
        return QString();
    int first = 0, second = 0;
    // The bounds are those of the click. The verse of "ld" counts from 1 and that of "lc" and "ec"
    // from 0: "ld:0,5" speaks of verse 5, "lc:0,5" of verse 6.
    if (scheme == QLatin1String("ld") && !DictionaryModules.empty() && LinkNumberPair(rest, first, second) &&
        first >= 0 && first < int(DictionaryModules.size()) && ValidVerse(second)) {
        TLXDictionaryModule *book = DictionaryModules[first];
        QString hint = QStringLiteral("<b>") + book->Title().toHtmlEscaped() + QStringLiteral("</b><br>references ") +
                       Bible->ReadableVerseRef(second, false, DefaultOmitSingleBookChapterNumber) +
                       QStringLiteral(" in:<ul>");
        // Titles are plain text and are escaped for the rich-text list. value() gives an empty
        // title for an entry beyond the list, where indexing would not be allowed.
        for (const auto entry : book->GetVerseLinks(second - 1))
            hint += QStringLiteral("<br><li>") + book->EntryTitles().value(static_cast<int>(entry)).toHtmlEscaped();
        return hint + QStringLiteral("</ul>");
    }
    if (scheme == QLatin1String("lc") && !CommentaryModules.empty() && LinkNumberPair(rest, first, second) &&
        first >= 0 && first < int(CommentaryModules.size()) && ValidVerse(second + 1))
        return QStringLiteral("<b>") + CommentaryModules[first]->Title().toHtmlEscaped() +
               QStringLiteral("</b><br>Comment on ") +
               Bible->ReadableVerseRef(second + 1, false, DefaultOmitSingleBookChapterNumber) + u'.';
    if (scheme == QLatin1String("ec") && LinkNumberPair(rest, first, second) && first >= 0 &&
        first < int(UserCommentaryModules.size()) && ValidVerse(second + 1))
        return QStringLiteral("Edit ") + UserCommentaryModules[first]->Title().toHtmlEscaped() +
               QStringLiteral(" on ") + Bible->ReadableVerseRef(second + 1, false, DefaultOmitSingleBookChapterNumber) +
               u'.';
    return QString();
}

void TFrameResourceView::ShowHintNow(const QString &hint)
{
    // The text is also kept as the widget's own tool tip. ClearHoverClick compares it with the
    // visible tip to tell this view's hint from another's, and ClearLinkHintOnLeave takes an empty
    // one to mean that nothing needs clearing.
    setToolTip(hint);
    if (hint.isEmpty())
        return;
    // The hint shown again, as when the page tells of the pointer on the study link after its mark showed the hint: Qt
    // keeps the fade-out that hideText() started for a tip of the same text, which would go a moment later.
    if (QToolTip::isVisible() && QToolTip::text() == hint)
        TLXHTMLHintWindow::CloseHint();
    QToolTip::showText(LastMouseScreenPos, hint, this);
}
