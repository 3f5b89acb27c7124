// The Word Trees window's commands: actions and menus, node clicks and hints, the verses, first verse and text of a
// branch, case matching, colour styles, copying and saving pictures, the editor link and the previews' events.
#include "wordanalysis/lxForm_WordTree.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/search/LX5BibleSearch.h"
#include "engine/text/LXParseWords.h"
#include "platform/StringLists.h"
#include "platform/SysUtils.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXLink.h"
#include "render/text/LXLinkPreviews.h"
#include "settings/LXSettings.h"
#include "uikit/RzMRUComboBox.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovHelpAction.h"
#include "wordanalysis/LXWordTokenModuleUtils.h"
#include "wordanalysis/lxSaveImage.h"
#include "wordanalysis/ovWordTokenContent.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>

namespace {

// Icons of the global icon set (resources/icons/manifest.txt).
constexpr int WordTreeIconLoadVerses = 83;
constexpr int WordTreeIconBible = 29;
constexpr int WordTreeIconReset = 80;
constexpr int WordTreeIconCopy = 12;
// The guide's section on word trees.
constexpr int WordTreeHelpContext = 1737;
constexpr int WordTreeIconSave = 74;

// The stored colour bytes of the four styles.
constexpr uint8_t WordTreeStoredLight = 0;
constexpr uint8_t WordTreeStoredMustang = 1;
// The menus list River before Dark, so a stored byte is not a menu position. The byte goes into
// MiscColors.WordTreeColor, so renumbering these constants would change the style that an already
// stored value selects.
constexpr uint8_t WordTreeStoredDark = 2;
constexpr uint8_t WordTreeStoredRiver = 3;

// Longest phrase a hint shows, and longest passage text in an editor link.
constexpr qsizetype WordTreeHintPhraseLength = 40;
constexpr qsizetype WordTreeLinkPassageLength = 30;
const QChar WordTreeEllipsis(0x2026);

// The tokens of a node's branch in reading order, a leaf giving only its word nearest the phrase.
TWordTokenList BranchTokens(const TovWordTokenTreeNode &node)
{
    return node.GetWordTokensLogicalFromTreeRootArray(true);
}

// Text cut to length characters, the last of them becoming an ellipsis.
QString CutWithEllipsis(const QString &text, qsizetype length)
{
    // A text of exactly the limit is returned whole.
    if (text.size() <= length)
        return text;
    // The ellipsis counts towards the limit: with a limit of 40, a text of 41 characters is cut at
    // 39 and gets the ellipsis as its 40th.
    return text.left(SafeCutLength(text, length - 1, false)) + WordTreeEllipsis;
}

} // namespace

// --- actions and menus

QAction *TDlgWordTrees::NewAction(const QString &name, const QString &caption, int icon,
                                  void (TDlgWordTrees::*handler)())
{
    // The window is the parent, so Qt frees the action with it.
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    // An icon of -1 means none. The action also stays without an icon when there is no global icon
    // set.
    if (icon >= 0 && GlobalIconSet)
        action->setIcon(GlobalIcon(GlobalIconSet, icon));
    // Pass a null handler when the action needs an argument or a slot of its own; the caller then
    // makes the connection. Handlers run inside RunGuarded because Qt does not support exceptions
    // passing through its signal delivery.
    if (handler != nullptr)
        connect(action, &QAction::triggered, this,
                [this, handler] { RunGuarded("word tree command", [this, handler] { (this->*handler)(); }); });
    return action;
}

// Must run before CreateMenus and UpdateActions, which use these action pointers without checking
// them.
void TDlgWordTrees::CreateActions()
{
    // The keys named in the captions of the three node commands are not shortcuts of the actions.
    // OnViewerNodeClick reads them from the modifiers held during a click, so a change there needs
    // new captions here.
    ActionLoadNodeVerses =
        NewAction(QStringLiteral("ActionLoadNodeVerses"), QStringLiteral("Load Verse(s) into Verse List (Shift+Click)"),
                  WordTreeIconLoadVerses, &TDlgWordTrees::LoadNodeVerses);
    ActionBibleView =
        NewAction(QStringLiteral("ActionBibleView"), QStringLiteral("Go to First Verse in Bible Panel (Ctrl+Click)"),
                  WordTreeIconBible, &TDlgWordTrees::GoToFirstVerse);
    ActionResetTreeText =
        NewAction(QStringLiteral("ActionResetTreeText"), QStringLiteral("Reset Trees to This Text (Alt+Click)"),
                  WordTreeIconReset, &TDlgWordTrees::ResetTreeText);
    ActionCaseSensitive = NewAction(QStringLiteral("ActionCaseSensitive"), QStringLiteral("Match Case"), -1, nullptr);
    ActionWordTreeHelp = AddHelpAction(this, WordTreeHelpContext, QStringLiteral("Help with Word Trees"));
    ActionWordTreeHelp->setObjectName(QStringLiteral("ActionWordTreeHelp"));
    ActionWordTreeHelp->setToolTip(QStringLiteral("Show Help for Word Trees."));
    ActionCaseSensitive->setCheckable(true);
    // Qt has already flipped the tick when triggered arrives, so the handler works from
    // FCaseMatching and not from the tick. UpdateActions then sets the tick from the flag.
    connect(ActionCaseSensitive, &QAction::triggered, this,
            [this] { RunGuarded("case matching", [this] { SetCaseMatching(!FCaseMatching); }); });

    // Each colour action captures its stored byte by value, so one handler serves all four styles.
    const auto colorAction = [this](const QString &name, const QString &caption, uint8_t stored) {
        QAction *action = NewAction(name, caption, -1, nullptr);
        // The styles are not in an exclusive action group. Clicking the style in use makes Qt
        // untick it, and the UpdateActions call in ChooseColorStyle ticks it again.
        action->setCheckable(true);
        connect(action, &QAction::triggered, this,
                [this, stored] { RunGuarded("colour style", [this, stored] { ChooseColorStyle(stored); }); });
        return action;
    };
    ActionColorLight = colorAction(QStringLiteral("ActionColorLight"), QStringLiteral("Light"), WordTreeStoredLight);
    ActionColorMustang =
        colorAction(QStringLiteral("ActionColorMustang"), QStringLiteral("Mustang"), WordTreeStoredMustang);
    ActionColorMustang->setToolTip(QStringLiteral("Mustang"));
    ActionColorRiver = colorAction(QStringLiteral("ActionColorRiver"), QStringLiteral("River"), WordTreeStoredRiver);
    ActionColorDark = colorAction(QStringLiteral("ActionColorDark"), QStringLiteral("Dark"), WordTreeStoredDark);

    ActionCopyViewer = NewAction(QStringLiteral("ActionCopyViewer"), QStringLiteral("Copy"), WordTreeIconCopy,
                                 &TDlgWordTrees::CopyViewerPicture);
    ActionCopyViewer->setToolTip(QStringLiteral("Copy this word tree image to the clipboard."));
    ActionSaveViewer = NewAction(QStringLiteral("ActionSaveViewer"), QStringLiteral("Save"), WordTreeIconSave,
                                 &TDlgWordTrees::SaveViewerPicture);
    ActionSaveViewer->setToolTip(QStringLiteral("Save this word tree image to a file."));
    ActionSendLinkToEditor =
        NewAction(QStringLiteral("ActionSendLinkToEditor"), QStringLiteral("Send Word Tree Link to Editor"), -1,
                  &TDlgWordTrees::SendLinkToEditor);
}

// Both menus share the same action objects, so one call of UpdateActions sets the state shown in
// either. CreateActions must have run first.
void TDlgWordTrees::CreateMenus()
{
    // Each menu gets a Color submenu of its own, owned by that menu, with the shared style actions
    // in it.
    const auto colorMenu = [this](QMenu *parent) {
        QMenu *menu = parent->addMenu(QStringLiteral("Color"));
        menu->addActions({ActionColorLight, ActionColorMustang, ActionColorRiver, ActionColorDark});
    };
    PopupMenuViewers = new QMenu(this);
    PopupMenuViewers->setObjectName(QStringLiteral("PopupMenuViewers"));
    PopupMenuViewers->addActions({ActionLoadNodeVerses, ActionBibleView});
    PopupMenuViewers->addSeparator();
    PopupMenuViewers->addAction(ActionResetTreeText);
    PopupMenuViewers->addSeparator();
    PopupMenuViewers->addAction(ActionCaseSensitive);
    PopupMenuViewers->addSeparator();
    colorMenu(PopupMenuViewers);
    PopupMenuViewers->addSeparator();
    PopupMenuViewers->addActions({ActionCopyViewer, ActionSaveViewer});
    PopupMenuViewers->addSeparator();
    PopupMenuViewers->addAction(ActionSendLinkToEditor);
    PopupMenuViewers->addSeparator();
    PopupMenuViewers->addAction(ActionWordTreeHelp);

    // The previews have no branch, picture or link commands, so this menu holds just case
    // matching, the colours and help.
    PopupMenuPreviews = new QMenu(this);
    PopupMenuPreviews->setObjectName(QStringLiteral("PopupMenuPreviews"));
    PopupMenuPreviews->addAction(ActionCaseSensitive);
    PopupMenuPreviews->addSeparator();
    colorMenu(PopupMenuPreviews);
    PopupMenuPreviews->addSeparator();
    PopupMenuPreviews->addAction(ActionWordTreeHelp);
    // The state is worked out again at each opening, because the editor and the stored colour can
    // change without this window being told.
    for (QMenu *menu : {PopupMenuViewers, PopupMenuPreviews})
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
}

// Safe to call from the handlers of these same actions: setChecked does not emit triggered, so no
// command starts again from here.
void TDlgWordTrees::UpdateActions()
{
    const bool haveNode = FLastEventNode != nullptr;
    for (QAction *action : {ActionLoadNodeVerses, ActionBibleView, ActionResetTreeText})
        action->setEnabled(haveNode);
    ActionCaseSensitive->setChecked(FCaseMatching);
    // The ticks follow the global setting and not a copy in the window. A stored value outside the
    // four styles leaves them all unticked.
    const uint8_t stored = MiscColors.WordTreeColor;
    ActionColorLight->setChecked(stored == WordTreeStoredLight);
    ActionColorMustang->setChecked(stored == WordTreeStoredMustang);
    ActionColorRiver->setChecked(stored == WordTreeStoredRiver);
    ActionColorDark->setChecked(stored == WordTreeStoredDark);
    const bool canCopy = FContextViewer != nullptr && FContextViewer->CanCopy();
    ActionCopyViewer->setEnabled(canCopy);
    ActionSaveViewer->setEnabled(canCopy);
    // The link is built from the passage, the Bible and the phrase alone. It is given neither case
    // matching nor a verse list origin, so the command is off in both cases, as it is without a
    // phrase or an editor in editing state.
    ActionSendLinkToEditor->setEnabled(EditorAvailable() && EditorIsEditing() && !FSearchText.isEmpty() &&
                                       !FFromVerseList && !FCaseMatching);
}

// The node arrives as a bare pointer, so it is kept together with a shared pointer to its tree.
// That keeps the node valid for the commands after the window has moved on to other trees.
void TDlgWordTrees::SetLastEventNode(TovWordTokenTreeNode *node)
{
    std::shared_ptr<IovImmutableWordTokenTree> owner;
    if (node != nullptr) {
        const QMutexLocker lock(&FTreeLock);
        for (const auto &tree : {FWordTreeTop, FWordTreeBottom})
            if (tree && tree->NodeInTree(node))
                owner = tree;
    }
    // A node found in neither shown tree is treated like null: the last node is forgotten and its
    // commands are disabled.
    FLastEventNode = owner ? node : nullptr;
    // Replaced after FLastEventNode, as this may release the last hold on the previous tree. In
    // the other order the old node pointer would dangle for a moment.
    FLastEventTree = std::move(owner);
    UpdateActions();
}

void TDlgWordTrees::ChooseColorStyle(uint8_t value)
{
    // The setting is written first, because both calls below read the style from it.
    MiscColors.WordTreeColor = value;
    ApplyWordTreeColorStyle();
    UpdateActions();
}

void TDlgWordTrees::SetCaseMatching(bool value)
{
    // Comes before the early returns, so the icon follows the argument even when the flag is left
    // alone.
    PaintBoxInfo->setVisible(value);
    if (FIgnoreUIChange)
        return;
    const QMutexLocker lock(&FContentLock);
    if (value == FCaseMatching)
        return;
    FCaseMatching = value;
    UpdateActions();
    // No new content build is needed, since one task prepares the contents with and without case
    // distinction. Showing the other one is queued with the current generation, so that a request
    // made in the meantime can supersede it, and it runs after this method has given up the
    // content lock.
    const int64_t generation = FContentGeneration;
    QMetaObject::invokeMethod(
        this, [this, generation] { ContentReady(generation); }, Qt::QueuedConnection);
}

// --- clicks and hints

void TDlgWordTrees::OnViewerNodeClick(Qt::KeyboardModifiers shift, TovWordTokenTreeNode *node, bool &doDefault)
{
    // Must come first: the three commands below take their branch from FLastEventNode and not from
    // a parameter.
    SetLastEventNode(node);
    // Other modifier bits, such as the one Qt sets for the keypad, are masked out, so they do not
    // spoil the exact comparisons below.
    const Qt::KeyboardModifiers held = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // A plain click is left to the viewer, which toggles the active branch. With two keys held,
    // such as Ctrl+Shift, neither the default nor a command runs.
    doDefault = held == Qt::NoModifier;
    if (held == Qt::ShiftModifier)
        LoadNodeVerses();
    else if (held == Qt::ControlModifier)
        GoToFirstVerse();
    else if (held == Qt::AltModifier)
        ResetTreeText();
}

// Builds the HTML hint for a hovered branch: a header with phrase, count and key help, followed by
// a preview of the matching verses. When nothing matches, hintText stays as the caller passed it.
void TDlgWordTrees::OnViewerGetNodeHint(TovWordTokenTreeNode *node,
                                        const std::shared_ptr<IovImmutableWordTokenTree> &tree, QString &hintText)
{
    // Hovering also moves the target of the node commands, not just clicking.
    SetLastEventNode(node);
    const TWordTokenList tokens = BranchTokens(*node);
    const TModuleContentMatches matches = FindModuleContentMatches(node->Content(), tokens, 20);
    if (matches.empty() || matches.front().Module == nullptr)
        return;
    // The Bible comes from the first match and not from FModule, so the names and verses belong to
    // the module the branch was found in.
    const TLXBibleModule &bible = *matches.front().Module;
    QString phrase = tree->GetCaptionFromWordTokenArray(tokens);
    // BranchTokens gives just one word of a leaf, so a leaf of several tokens gets an ellipsis for
    // the rest. Words left out lie before the phrase in the reverse tree and after it in the
    // forward one.
    if (node->IsLeaf() && node->TokenCount() > 1)
        phrase = tree->Reverse() ? WordTreeEllipsis + phrase : phrase + WordTreeEllipsis;
    phrase = CutWithEllipsis(phrase, WordTreeHintPhraseLength);
    QString passage;
    {
        // FBibleModulePassage is guarded by the content lock. The scope ends before the preview is
        // made, so the lock is not held for that longer work.
        const QMutexLocker lock(&FContentLock);
        passage = FFromVerseList ? QStringLiteral("from verse list")
                                 : bible.ReadableVerseRefs(FBibleModulePassage, false, true, false,
                                                           DefaultOmitSingleBookChapterNumber);
    }
    const int32_t rawHits = node->RealHitCount();
    // One occurrence shows the phrase alone; from two on, the count, passage and Bible are added.
    // The values are escaped because the header is HTML, and they go in with a single arg call, so
    // a "%1" inside a phrase is not taken for a placeholder.
    QString header = rawHits < 2 ? QStringLiteral("<b>%1</b>").arg(EscapeHTMLText(phrase))
                                 : QStringLiteral("<b>\"%1\"</b><br>%2 occurrences (%3, %4).")
                                       .arg(EscapeHTMLText(phrase), QString::number(rawHits), EscapeHTMLText(passage),
                                            EscapeHTMLText(bible.ShortTitle()));
    // RealHitCount is the full number of occurrences and HitCount the part the tree holds, so a
    // smaller HitCount means that some were left out.
    if (node->HitCount() < rawHits)
        header += QStringLiteral("<br><font size=1>Due to the large size of this word tree, some occurrences are not "
                                 "visible.</font>");
    header += QStringLiteral("<br><font size=1>Click: Toggle active branch.<br>Shift+Click: Load verses from this "
                             "branch into a verse list.<br>Ctrl+Click: Load the first verse from this branch into the "
                             "Bible panel.<br>Alt+Click: Rebuild Word Trees with the text from this branch.</font>");
    if (rawHits == 1)
        header += QStringLiteral("<br>");
    hintText = VerseRangesPreviewHTMLWithHeader(MatchesToVerseRanges(matches), bible, header);
}

// --- commands on the last event node

void TDlgWordTrees::LoadNodeVerses()
{
    // Turns the branch into a Bible search and hands the resulting verses to the main window with
    // that search. It does nothing without a last node, a match or a search term.
    if (FLastEventNode == nullptr)
        return;
    const TovWordTokenTreeNode &node = *FLastEventNode;
    const TWordTokenList tokens = BranchTokens(node);
    const TModuleContentMatches matches = FindModuleContentMatches(node.Content(), tokens, 0);
    if (matches.empty() || matches.front().Module == nullptr)
        return;
    const TLXBibleModule &bible = *matches.front().Module;
    const QString caption = node.WordTree()->GetCaptionFromWordTokenArray(tokens);
    // The search is confined to the verses that hold a match, so it need not go through the whole
    // passage.
    const TVerseRangeList ranges = GroupVersesIntoRanges(MatchesToVerseList(matches), bible, true);
    const QStringList terms = MatchesToSearchTerms(tokens, matches);
    if (terms.isEmpty())
        return;
    TLXBibleSearchDataStruct search;
    search.Options = {bsoRegEx, bsoWordTree};
    // Case distinction is taken from the node's own content and not from FCaseMatching, which may
    // have been switched since this tree was made.
    if (node.Content()->GetCaseSensitive())
        search.Options.Include(bsoCaseSensitive);
    search.Ranges = ranges;
    search.Bible = &bible;
    // The search is a regular expression, so the terms are joined as alternatives: two terms a and
    // b give a|b.
    search.Text = terms.join(u'|');
    const TVerseList verses = RunBibleSearch(search);
    // The search has run over the matching verses alone. From here on the structure names the
    // window's full passage, and the main window receives it in that form, so this line must stay
    // after RunBibleSearch.
    search.Ranges = Passage();
    MainFormIntf->LoadBibleSearchVerseList(verses, caption, bible.ShortTitle(), QStringLiteral("Word Tree"), search);
}

void TDlgWordTrees::GoToFirstVerse()
{
    if (FLastEventNode == nullptr)
        return;
    // One match is enough, as just the front one is used.
    const TModuleContentMatches matches =
        FindModuleContentMatches(FLastEventNode->Content(), BranchTokens(*FLastEventNode), 1);
    if (matches.empty() || matches.front().Module == nullptr)
        return;
    ILXBibleViewer *panel = MainFormIntf->FrameBible();
    if (panel == nullptr)
        return;
    // Matches hold the Bible read-only; the panel shows that same open module.
    panel->SetCurrentBible(const_cast<TLXBibleModule *>(matches.front().Module));
    // FirstIndex belongs to the module of the match, so the panel must have switched to that Bible
    // before it is given the verse.
    panel->SetVerse(matches.front().FirstIndex, true, false);
}

void TDlgWordTrees::ResetTreeText()
{
    if (FLastEventNode == nullptr)
        return;
    // The new phrase is the branch read from the tree's root. If the phrase is "in the" and the
    // clicked leaf of the lower tree reads "beginning God created", the leaf gives one word and
    // the new phrase is "in the beginning".
    FSearchText = FLastEventNode->WordTree()->GetCaptionFromWordTokenArray(BranchTokens(*FLastEventNode));
    SetPhraseBoxText(FSearchText);
    RefreshTrees();
}

// Writes the trimmed phrase back to the box, so the box and FSearchText agree, then refreshes the
// trees and brings up the phrase page.
void TDlgWordTrees::PhraseEnteredByUser()
{
    FSearchText = Trim(RzMRUComboBoxPhrase->Text());
    SetPhraseBoxText(FSearchText);
    RefreshTrees();
    ShowPhrase();
}

void TDlgWordTrees::SetPhraseBoxText(const QString &phrase)
{
    // The text is set before the list of recent phrases is updated; an empty phrase is not added
    // to it.
    RzMRUComboBoxPhrase->SetText(phrase);
    if (!phrase.isEmpty())
        RzMRUComboBoxPhrase->UpdateMRUList();
    // While the user is in the box the whole phrase is selected, so that typing replaces it.
    if (RzMRUComboBoxPhrase->hasFocus())
        RzMRUComboBoxPhrase->lineEdit()->selectAll();
}

// --- pictures

void TDlgWordTrees::CopyViewerPicture()
{
    // The viewer is the one whose context menu opened last; it is null until a menu has been
    // opened.
    if (FContextViewer != nullptr)
        FContextViewer->CopyToClipboard();
}

void TDlgWordTrees::SaveViewerPicture()
{
    if (FContextViewer == nullptr)
        return;
    // The picture is taken before the save call, so a failure ends in a beep and no dialog
    // appears.
    QImage picture;
    try {
        picture = FContextViewer->CopyToBitmap();
    } catch (const Exception &) {
        QApplication::beep();
        return;
    }
    // The callback refers to the local picture, so it must not be kept for use after this method
    // returns.
    SaveImageAs(this, QStringLiteral("Save Word Tree Image"), QStringLiteral("SaveDialogTreeImg"),
                QStringLiteral("The word tree image"), [&picture] { return picture; });
}

// --- the editor link

void TDlgWordTrees::SendLinkToEditor()
{
    // Checked again although UpdateActions disables the command, because the editor's state may
    // have changed since the action was enabled.
    if (FModule == nullptr || !EditorAvailable() || !EditorIsEditing())
        return;
    const TVerseRangeList passage = Passage();
    QString caption;
    QString link;
    // For the whole Bible the link gets an empty range list and the caption leaves the passage
    // out.
    if (VerseRangeListIsWholeBible(passage, *FModule)) {
        caption = QStringLiteral("Word Tree: %1 (%2)").arg(FSearchText, FModule->ShortTitle());
        link = BuildWordTreeLink({}, *FModule, FSearchText);
    } else {
        QString passageText =
            FModule->ReadableVerseRefs(passage, false, true, false, DefaultOmitSingleBookChapterNumber);
        // Here the ellipsis comes on top of the limit, unlike in CutWithEllipsis: a longer text is
        // cut at 30 and then gets the ellipsis. Just the caption is shortened; the link below
        // receives the full passage.
        if (passageText.size() > WordTreeLinkPassageLength)
            passageText =
                passageText.left(SafeCutLength(passageText, WordTreeLinkPassageLength, false)) + WordTreeEllipsis;
        caption = QStringLiteral("Word Tree: %1 (%2, %3)").arg(FSearchText, passageText, FModule->ShortTitle());
        link = BuildWordTreeLink(passage, *FModule, FSearchText);
    }
    // Link and caption are both escaped, as an ampersand, quote or angle bracket in a phrase would
    // otherwise break the anchor.
    EditorInsertText(QStringLiteral("<a href=\"%1\">%2</a>").arg(EscapeHTMLText(link), EscapeHTMLText(caption)), true);
}

// --- previews

void TDlgWordTrees::PreviewsIncludeToken(uint32_t wordToken, bool &includeToken)
{
    // A token number has meaning only within its own content's dictionary, so the word is looked
    // up in the content of the previews and not in CurrentContent, which may already be the other
    // one.
    const std::shared_ptr<IovImmutableWordTokenContent> &content = Previews->Content();
    // This shared pointer keeps the dictionary alive while the iterator and the word reference
    // below point into it.
    const std::shared_ptr<const TWordTokenDictionary> dictionary = content->GetWordTokenDictionary();
    const auto found = dictionary->constFind(wordToken);
    // A token without an entry is an error and not a reason to leave it out, so it throws.
    if (found == dictionary->constEnd())
        throw EListError(QStringLiteral("Item not found"));
    const QString &word = found.value();
    // Leaves out empty words, single punctuation marks such as a comma, words that start with an
    // apostrophe such as 's, and stop words while that filter is on. For other words includeToken
    // is untouched, so the caller must set it beforehand.
    if (word.isEmpty() || (word.size() == 1 && IsTokenPunctuation(word[0])) || word.startsWith(u'\'') ||
        (FFilterEnglishCommonWords && StopWordList().Contains(word)))
        includeToken = false;
}

void TDlgWordTrees::PreviewsIsRTLToken(uint32_t wordToken, bool &isRTL)
{
    // While the content is being built the answer is left as the caller set it, and the handler
    // does not wait for the build.
    if (FInitContentDone.Busy())
        return;
    const QMutexLocker lock(&FContentLock);
    // The direction is that of the first verse found to hold the token, so one match is enough.
    // Without a match isRTL stays unchanged.
    const TModuleContentMatches matches = FindModuleContentMatches(CurrentContent(), {wordToken}, 1);
    if (!matches.empty() && matches.front().Module != nullptr)
        isRTL = matches.front().Module->DisplayVerseRTL(matches.front().FirstIndex);
}

void TDlgWordTrees::PreviewsSelect(const TWordTokenList &wordTokens, TovWordTreePreviewListClickedTree treeClicked,
                                   const std::shared_ptr<IovImmutableWordTokenTree> &reverseTree,
                                   const std::shared_ptr<IovImmutableWordTokenTree> &forwardTree)
{
    // A running tree build has to end first, or its result could replace the preview's trees set
    // below.
    WaitForTreeBuild();
    // The viewers are emptied before the trees they show are replaced, so they do not go on using
    // nodes of trees that may be released.
    ViewerTop->Viewer()->Clear(true);
    ViewerBottom->Viewer()->Clear(true);
    // The share starts at -1, meaning not yet applied, and must be settled before it is compared
    // below.
    if (FSplitterPercent < 0)
        ApplySplitterPercent();
    const double upper = FSplitterPercent;
    // Makes room for the clicked tree. A click on the reverse tree, shown in the upper pane, moves
    // an upper share of 30 to 50 but leaves 70 alone; the forward tree is the mirror case, and a
    // click on both centres the splitter.
    if (treeClicked == plctBoth || (treeClicked == plctReverse && upper < 50) ||
        (treeClicked == plctForward && upper > 50))
        SetSplitterPercent(50);
    const std::shared_ptr<IovImmutableWordTokenContent> content = CurrentContent();
    // The phrase is rebuilt from the tokens with the dictionary of the current content; without
    // content it becomes empty.
    FSearchText = content ? WordTokenArrayToText(wordTokens, *content->GetWordTokenDictionary()) : QString();
    SetPhraseBoxText(FSearchText);
    {
        const QMutexLocker lock(&FTreeLock);
        FWordTreeTop = reverseTree;
        FWordTreeBottom = forwardTree;
    }
    ShowPhrase();
    // The preview already has both trees, so nothing is built. They are announced the way built
    // trees are, after the lock has been released and the phrase page shown.
    PostTreesReady();
}
