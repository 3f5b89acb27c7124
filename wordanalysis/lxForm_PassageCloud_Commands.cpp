// The word cloud window's commands: actions and menus, clicks and hints on words, removing and resetting words, the
// common-word list, colour schemes, lower case and the pictures of the cloud.
#include "wordanalysis/lxForm_PassageCloud.h"

#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxIntf_WordTree.h"
#include "contracts/lxPassageControls.h"
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"
#include "settings/LXSettings.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovExceptionGuard.h"
#include "wordanalysis/LXWordHints.h"
#include "wordanalysis/TagCloud.h"
#include "wordanalysis/lxDlg_WordCloudSettings.h"
#include "wordanalysis/lxSaveImage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLocale>
#include <QMenu>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QToolTip>

namespace {

// The stored colour bytes of the schemes.
constexpr uint8_t CloudStoredDark = 0;
constexpr uint8_t CloudStoredMustang = 1;
constexpr uint8_t CloudStoredLight = 2;
constexpr uint8_t CloudStoredRiver = 3;

} // namespace

// --- actions and menus

void TDlgPassageCloud::CreateActions()
{
    // Each command is built here, so all get an object name, the window as owner, and a handler
    // run through RunGuarded. The handler is copied into the connection and runs long after this
    // function returns, so it must capture by value or capture only the window.
    const auto action = [this](const QString &name, const QString &caption, auto handler) {
        auto *result = new QAction(caption, this);
        result->setObjectName(name);
        connect(result, &QAction::triggered, this,
                [this, handler] { RunGuarded("word cloud command", [&] { handler(); }); });
        return result;
    };
    // This caption stays empty until PreparePopupMenu sets it for the word under the pointer. The
    // handler reads PopupMenuClickWord when triggered, not now.
    ViewasWordTree1 =
        action(QStringLiteral("ViewasWordTree1"), QString(), [this] { ShowWordTreeOf(PopupMenuClickWord); });
    TempExclude1 = action(QStringLiteral("TempExclude1"), QString(), [this] { RemoveWord(PopupMenuClickWord); });
    AddToExclusionList1 = action(QStringLiteral("AddToExclusionList1"), QString(), [this] { AddToExclusionList(); });
    ActionEditExclusions = action(QStringLiteral("ActionEditExclusions"), QStringLiteral("Edit Common Words List..."),
                                  [this] { EditExclusions(); });
    ActionLowerCase =
        action(QStringLiteral("ActionLowerCase"), QStringLiteral("Lower Case"), [this] { ToggleLowerCase(); });
    ActionLowerCase->setCheckable(true);
    const auto color = [&](const QString &name, const QString &caption, uint8_t stored) {
        QAction *result = action(name, caption, [this, stored] { ChooseColor(stored); });
        // Qt flips a checkable action's own mark on each click, and these four are in no exclusive
        // group. The marks are therefore only reliable after PreparePopupMenu has set them from
        // the stored colour.
        result->setCheckable(true);
        return result;
    };
    Light1 = color(QStringLiteral("Light1"), QStringLiteral("Light"), CloudStoredLight);
    Mustang1 = color(QStringLiteral("Mustang1"), QStringLiteral("Mustang"), CloudStoredMustang);
    River1 = color(QStringLiteral("River1"), QStringLiteral("River"), CloudStoredRiver);
    Dark1 = color(QStringLiteral("Dark1"), QStringLiteral("Dark"), CloudStoredDark);
    // The slider pointer is read when the action fires, so the actions can be created before the
    // controls. Going through the slider keeps its handle and the scale in step.
    ResetScale1 =
        action(QStringLiteral("ResetScale1"), QStringLiteral("Reset Scale"), [this] { RzTrackBarScale->setValue(60); });
}

// Needs CreateActions to have run, because the action pointers are added to the menus here.
// TagCloud1 is only used when the menu closes and may be created later.
void TDlgPassageCloud::CreateMenus()
{
    PopupMenuRightClick = new QMenu(this);
    PopupMenuRightClick->setObjectName(QStringLiteral("PopupMenuRightClick"));
    PopupMenuRightClick->addAction(ViewasWordTree1);
    PopupMenuRightClick->addSeparator();
    PopupMenuRightClick->addAction(TempExclude1);
    PopupMenuRightClick->addSeparator();
    QMenu *colorMenu = PopupMenuRightClick->addMenu(QStringLiteral("Color"));
    colorMenu->setObjectName(QStringLiteral("Color1"));
    // The menu order is not the order of the stored bytes: these entries stand for 2, 1, 3 and 0.
    colorMenu->addActions({Light1, Mustang1, River1, Dark1});
    PopupMenuRightClick->addAction(ActionLowerCase);
    PopupMenuRightClick->addSeparator();
    PopupMenuRightClick->addAction(AddToExclusionList1);
    PopupMenuRightClick->addAction(ActionEditExclusions);
    // Qt hides a menu before it triggers the chosen action, so the hover item is already gone when
    // a command runs. That is why the commands take their word from PopupMenuClickWord and not
    // from HoverItem.
    connect(PopupMenuRightClick, &QMenu::aboutToHide, this, [this] { TagCloud1->ClearHoverItem(); });

    PopupMenuScale = new QMenu(this);
    PopupMenuScale->setObjectName(QStringLiteral("PopupMenuScale"));
    PopupMenuScale->addAction(ResetScale1);
}

// Must run before the menu is shown: it copies the current settings into the check marks and fixes
// the word that the word commands will act on.
void TDlgPassageCloud::PreparePopupMenu()
{
    Light1->setChecked(MiscColors.WordCloudColor == CloudStoredLight);
    Mustang1->setChecked(MiscColors.WordCloudColor == CloudStoredMustang);
    River1->setChecked(MiscColors.WordCloudColor == CloudStoredRiver);
    Dark1->setChecked(MiscColors.WordCloudColor == CloudStoredDark);
    // The setting holds the opposite of the menu item: Lower Case is checked when the caps style
    // is off.
    ActionLowerCase->setChecked(!WordCloudCapsStyle);
    const int hover = TagCloud1->HoverItem();
    // With no word under the pointer the saved word is cleared too, so a word from an earlier
    // opening cannot be acted on. The colour, lower case and list editing items stay usable.
    if (hover < 0) {
        PopupMenuClickWord.clear();
        TempExclude1->setEnabled(false);
        TempExclude1->setText(QStringLiteral("Remove word from this word cloud (Ctrl+Click)"));
        AddToExclusionList1->setEnabled(false);
        AddToExclusionList1->setText(QStringLiteral("Add word to common words list"));
        ViewasWordTree1->setEnabled(false);
        ViewasWordTree1->setText(QStringLiteral("View as Word Tree for this Passage (Shift+Click)"));
        return;
    }
    PopupMenuClickWord = TagCloud1->Items()[size_t(hover)].Caption;
    // A menu caption shows "&" only when doubled.
    QString shown = PopupMenuClickWord;
    // Only the caption is doubled: "A&B" is shown from "A&&B", while PopupMenuClickWord keeps
    // "A&B" for the commands.
    shown.replace(u'&', QStringLiteral("&&"));
    TempExclude1->setEnabled(true);
    TempExclude1->setText(QStringLiteral("Remove \"%1\" from this word cloud (Ctrl+Click)").arg(shown));
    AddToExclusionList1->setEnabled(!ExcludeFromWordClouds.Contains(PopupMenuClickWord));
    AddToExclusionList1->setText(QStringLiteral("Add \"%1\" to common words list").arg(shown));
    ViewasWordTree1->setEnabled(true);
    ViewasWordTree1->setText(QStringLiteral("View \"%1\" in Word Tree (Shift+Click)").arg(shown));
}

// --- words

void TDlgPassageCloud::TagClick(int index, Qt::KeyboardModifiers modifiers)
{
    if (index < 0 || index >= TagCloud1->Count())
        return;
    // A copy is needed, since RemoveWord refills the cloud while the word is still in use.
    const QString word = TagCloud1->Items()[size_t(index)].Caption;
    // Ctrl is tested first, so Ctrl+Shift+Click removes the word. Alt alone does nothing, and a
    // plain click opens the search link.
    if (modifiers & Qt::ControlModifier) {
        RemoveWord(word);
    } else if (modifiers & Qt::ShiftModifier) {
        QToolTip::hideText();
        ShowWordTreeOf(word);
    } else if (!(modifiers & Qt::AltModifier)) {
        if (FBible != nullptr && MainFormIntf != nullptr)
            MainFormIntf->LoadResourceLink(PassageCloudSearchLink(*FBible, FLastVRL, word, Stemming()), false, true,
                                           nullptr);
    }
}

void TDlgPassageCloud::RemoveWord(const QString &word)
{
    QToolTip::hideText();
    // The hover item is an index into the current items, and refilling could leave it pointing at
    // a different word.
    TagCloud1->ClearHoverItem();
    if (word.isEmpty())
        return;
    // The last remaining word is kept, so removing words one by one never empties the cloud.
    if (TagCloud1->Count() == 1) {
        QApplication::beep();
        return;
    }
    // The word goes into the window's temporary list, which ResetCloud clears, and not into the
    // shared common-word list. The cloud is refilled at once, without queuing a build.
    FTempExclusionList.Add(word);
    FillTagCloud();
}

void TDlgPassageCloud::ShowWordTreeOf(const QString &word)
{
    if (word.isEmpty() || FLastVRL.empty() || FBible == nullptr || !WordTreeFormAvailable())
        return;
    ShowWordTree(word, FBible, FLastVRL, false, FFromVerseList);
}

// Runs a Bible search on every call to get the verse count and the sample verses. The word count
// comes from the cloud item itself, so a hint could read "12 of 800 words, 9 of 31 verses".
QString TDlgPassageCloud::TagHint(int index) const
{
    if (index < 0 || index >= TagCloud1->Count() || FLastVRL.empty() || FBible == nullptr)
        return {};
    const QString caption = TagCloud1->Items()[size_t(index)].Caption;
    TLXBibleSearchDataStruct request;
    // The search must match word forms whenever the counts did, or the verse figure would not
    // belong to the word figure.
    if (Stemming())
        request.Options.Include(bsoStemming);
    request.Text = caption;
    request.Bible = FBible;
    request.Ranges = FLastVRL;
    const TVerseList verses = RunBibleSearch(request);
    // The hint is rich text, so the word is escaped. It is also joined on directly and kept out of
    // the arg calls below, where a percent sign in it could be taken for a placeholder.
    QString hint = QStringLiteral("<b>") + caption.toHtmlEscaped() + QStringLiteral("</b><br>");
    hint += QStringLiteral("%1 of %2 words, %3 of %4 verses.")
                .arg(TagCloud1->Items()[size_t(index)].Value)
                .arg(FTotalWordCount)
                .arg(verses.size())
                .arg(FTotalVerseCount);
    hint += QStringLiteral("<br><font size=1><br>Click to view search results in a Verse List Panel.");
    hint += QStringLiteral("<br>Shift+Click to view this word in a Word Tree for the selected Passage.</font><hr><br>");
    const TLXSearchKeysData &keys = request.SearchResultKeysData;
    // The empty case comes first because front and back need at least one verse. A single match is
    // shown once, not as both first and last.
    if (verses.empty())
        hint += QStringLiteral("<b>No matches.</b>");
    else if (verses.size() == 1)
        hint += WordHintVerseHTML(*FBible, verses.front(), keys);
    else
        hint += QStringLiteral("<b>First in range:</b> ") + WordHintVerseHTML(*FBible, verses.front(), keys) +
                QStringLiteral("<br><br><b>Last in range:</b> ") + WordHintVerseHTML(*FBible, verses.back(), keys);
    return hint;
}

void TDlgPassageCloud::ResetCloud()
{
    FTempExclusionList.Clear();
    // The build is queued, so the old cloud is still showing when this returns.
    RequestBuild(FLastVRL, FFromVerseList);
}

// --- the common-word list

void TDlgPassageCloud::AddToExclusionList()
{
    if (PopupMenuClickWord.isEmpty())
        return;
    // Stored in lower case by the default locale's rules, so "Lord" is added as "lord".
    ExcludeFromWordClouds.Add(QLocale().toLower(PopupMenuClickWord));
    UpdateExclusionHint();
    if (!FLastVRL.empty())
        RequestBuild(FLastVRL, FFromVerseList);
}

void TDlgPassageCloud::EditExclusions()
{
    // The dialog is made on first use, owned by the window and then reused. Loading the list each
    // time discards whatever a cancelled edit left in it.
    if (FExclusionDialog == nullptr)
        FExclusionDialog = new TDlgWordCloudSettings(this);
    FExclusionDialog->LoadWordList(ExcludeFromWordClouds.Items());
    if (ovShowModal(*FExclusionDialog) != mrOk)
        return;
    FExclusionDialog->GetWordList(ExcludeFromWordClouds);
    UpdateExclusionHint();
    UpdateOptionControls();
    // While common words are not being excluded, a changed list has no effect on the cloud, so no
    // build is requested.
    if (CheckBoxExcludeCommonWords->isChecked() && !FLastVRL.empty())
        RequestBuild(FLastVRL, FFromVerseList);
}

// --- look

void TDlgPassageCloud::ChooseColor(uint8_t value)
{
    if (MiscColors.WordCloudColor == value)
        return;
    MiscColors.WordCloudColor = value;
    // A new scheme only recolours the cloud; unlike the lower case switch it needs no build.
    ApplyCloudColorScheme();
}

void TDlgPassageCloud::ToggleLowerCase()
{
    WordCloudCapsStyle = !WordCloudCapsStyle;
    // Set from the setting rather than left to Qt's own flip, so the mark is also right when this
    // runs without a menu click.
    ActionLowerCase->setChecked(!WordCloudCapsStyle);
    if (!FLastVRL.empty())
        RequestBuild(FLastVRL, FFromVerseList);
}

// --- pictures

QImage TDlgPassageCloud::CloudPicture()
{
    // Clears the hover first so that no highlighted word ends up in the picture.
    TagCloud1->ClearHoverItem();
    TagCloud1->SetAntialiased(true);
    // Grabbing renders the whole panel at once, including parts scrolled out of view. Antialiasing
    // is therefore needed only around this call and is switched off again for the screen.
    const QImage picture = Panel1->grab().toImage();
    TagCloud1->SetAntialiased(false);
    return picture;
}

void TDlgPassageCloud::CopyPicture()
{
    QApplication::clipboard()->setImage(CloudPicture());
}

void TDlgPassageCloud::SavePicture()
{
    // Passes a function instead of a finished image, so CloudPicture runs only when SaveImageAs
    // asks for the picture.
    SaveImageAs(this, QStringLiteral("Save Word Cloud Image"), QStringLiteral("SaveDialogCloudImg"),
                QStringLiteral("The word cloud image"), [this] { return CloudPicture(); });
}
