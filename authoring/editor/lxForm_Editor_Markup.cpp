// The entry editor's live markup and spelling: the markup of the design document (references, misspellings and the
// colour fix) with its spell checker, the context menu with the markup's items, the spelling commands and options,
// the caret information, the warning glyph and the contextual reference.
#include "authoring/editor/LXEditorDesignView.h"
#include "authoring/editor/LXEditorDialog.h"
#include "authoring/editor/lxDlg_SpellOptions.h"
#include "authoring/editor/lxForm_Editor.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "render/text/LXSpellChecker.h"
#include "render/view/DOMMarkupSupport.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovExceptionGuard.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QWebEngineView>

namespace {

// An empty affix path means that the system's English dictionary is used.
QString TestAffixFile;
QString TestDictionaryFile;

const QString MarkupUnsupportedText = QStringLiteral(
    "Your operating system does not support live markup. Live verse highlighting and spell check is disabled.");
const QString SpellingLimitText =
    QStringLiteral("There are too many misspelled words. Live spelling markup is incomplete.");
const QString VerseLimitText =
    QStringLiteral("There are too many verse references to highlight while editing. Verse markup is incomplete. "
                   "Verses will still be linked when the entry is saved.");
const QString ColorsFixedText = QStringLiteral("Some colors are being changed to prevent invisible text.");

// "#RRGGBB", red first, upper-case digits.
QString HashColor(TColor color)
{
    return ColorFromTColor(color).name(QColor::HexRgb).toUpper();
}

// The Bible open in the main window's panel, or else the reference Bible. Null when there is
// neither, which callers have to check.
TLXBibleModule *MainBible()
{
    if (MainFormIntf && MainFormIntf->FrameBible() && MainFormIntf->FrameBible()->CurrentBible())
        return MainFormIntf->FrameBible()->CurrentBible();
    return ReferenceBible;
}

} // namespace

// Has to be called before CreateSpellChecker, which reads both paths while it builds the checker.
void TEditorForm::SetSpellDictionaryForTesting(const QString &affixFile, const QString &dictionaryFile)
{
    TestAffixFile = affixFile;
    TestDictionaryFile = dictionaryFile;
}

// Only makes the actions. CreateMarkupMenus places them and ConnectMarkup gives them their
// handlers, so this must run before both.
void TEditorForm::CreateMarkupActions()
{
    ActionCheckSpelling = NewAction(QStringLiteral("Check Spelling"), QKeySequence(Qt::Key_F7));
    ActionSpellingSetup = NewAction(QStringLiteral("Spell Check Options..."));
    ActionInsertContextualRefText =
        NewAction(QStringLiteral("Insert Contextual Reference"), QKeySequence(Qt::CTRL | Qt::Key_R));
}

// Expects the insert menu to be filled already, since the place of the new item is found by
// looking for ActionInsertVerseText.
void TEditorForm::CreateMarkupMenus(QMenu *insert)
{
    // Right after the verse text.
    const QList<QAction *> items = insert->actions();
    const qsizetype verseText = items.indexOf(ActionInsertVerseText);
    // A new item goes in before an existing one, so the item following the verse text is looked
    // up: with the verse text at index 2, that is item 3. If the verse text comes last or is
    // missing, the pointer is null and Qt appends the item.
    insert->insertAction(verseText >= 0 ? items.value(verseText + 1) : nullptr, ActionInsertContextualRefText);
    QMenu *spelling = MainMenuEditor->addMenu(QStringLiteral("Spelling"));
    spelling->addActions({ActionCheckSpelling, ActionSpellingSetup});
    // Marks the border in the context menu: what stands above it belongs to the markup and is
    // replaced at each opening, what stands below is permanent. DeleteMarkupMenuItems depends on
    // it staying in the menu.
    PopupMenuMarkupSeparator = PopupMenuDHTMLEdit->insertSeparator(PopupMenuDHTMLEdit->actions().value(0));
}

// Ties the markup to the design view: a ready document gets a new markup object, changes and caret
// reports refresh the status bar, and the context menu is refilled as it opens.
void TEditorForm::ConnectMarkup()
{
    const auto on = [this](QAction *action, std::function<void()> run) {
        connect(action, &QAction::triggered, this, [run = std::move(run)] { RunGuarded("TEditorForm markup", run); });
    };
    on(ActionCheckSpelling, [this] { CheckSpelling(); });
    on(ActionSpellingSetup, [this] { SpellingSetup(); });
    on(ActionInsertContextualRefText, [this] { InsertContextualRefText(); });
    connect(TimerEdit, &QTimer::timeout, this, [this] {
        // Makes the timer fire once for each start, so the delayed spelling marks are not renewed
        // over and over while nobody types.
        TimerEdit->stop();
        if (FEditorMarkup && DesignVisible())
            FEditorMarkup->UpdateDelayedSpellingMarkup();
    });
    connect(ProfDHTMLEdit, &TLXEditorDesignView::DocumentReady, this,
            [this] { RunGuarded("TEditorForm::CreateEditorMarkup", [this] { CreateEditorMarkup(); }); });
    connect(ProfDHTMLEdit, &TLXEditorDesignView::DocumentChanged, this, [this] { UpdateMarkupWarning(); });
    connect(ProfDHTMLEdit, &TLXEditorDesignView::MarkupCaretReported, this, [this] { UpdateCaretInfo(); });
    // Runs however the menu was opened. The old items go before new ones are added, or the entries
    // for earlier words would pile up.
    connect(PopupMenuDHTMLEdit, &QMenu::aboutToShow, this, [this] {
        UpdateCaretInfo();
        DeleteMarkupMenuItems();
        if (FEditorMarkup && FEditorMarkup->ServicesSupported())
            FEditorMarkup->InsertMarkupMenuItems(PopupMenuDHTMLEdit);
    });
    ProfDHTMLEdit->OnMenuKeyUp = [this] { RunGuarded("TEditorForm::MenuKeyUp", [this] { MenuKeyUp(); }); };
}

// Builds the checker that every later markup object borrows. AddictSpell1 may remain null
// afterwards; the code that uses it tests for that.
void TEditorForm::CreateSpellChecker()
{
    const QString settings = MainFormIntf ? MainFormIntf->SaveSettingsPath() : QString();
    // The file name is appended as it stands, so the settings path has to end with a separator for
    // the file to lie inside that folder.
    const QString customDictionary = settings.isEmpty() ? QString() : settings + QStringLiteral("CustomDict.adu");
    if (TestAffixFile.isEmpty()) {
        AddictSpell1 = TLXHunspellChecker::SystemEnglish(customDictionary);
    } else {
        auto checker = std::make_unique<TLXHunspellChecker>(TestAffixFile, TestDictionaryFile, customDictionary);
        // A test dictionary that does not load is not taken over, which leaves the editor without
        // spelling just like a system without a dictionary.
        if (checker->Loaded())
            AddictSpell1 = std::move(checker);
    }
    // Without the system's dictionary there is no spelling markup; references and colours are still marked.
    if (!AddictSpell1)
        return;
    if (!settings.isEmpty())
        AddictSpell1->SetConfigurationFile(settings + QStringLiteral("SpellConfig"));
    // The reference Bible's words are a main dictionary: its names are spelled correctly.
    if (ReferenceBible)
        if (const TLXWordListPtr words = ReferenceBible->CaseSenstiveWordList())
            AddictSpell1->AddMainWords(*words);
    // Comes last, once the configuration file is named and the Bible's words are added. Without a
    // settings path no file has been named.
    AddictSpell1->LoadConfiguration();
}

// True while the markup's spelling check is running; false whenever there is no markup.
// UpdateMarkupActions uses it to lock commands and CheckSpelling to avoid a second check.
bool TEditorForm::SpellingChecking() const
{
    return FEditorMarkup && FEditorMarkup->CheckingSpelling();
}

// Replaces the markup with one for the document now in the design view. The old one is freed even
// when the view is hidden or not ready, so no markup stays behind for a document that is gone.
void TEditorForm::CreateEditorMarkup()
{
    FreeEditorMarkup();
    if (!DesignVisible() || !ProfDHTMLEdit->IsReady())
        return;
    // The checker is only lent to the markup and must outlive it. A null pointer means marking
    // without spelling.
    auto markup = std::make_unique<TLXDOMMarkup>(ProfDHTMLEdit->View(), AddictSpell1.get(), true, true);
    // The text colour of the loaded profile suits its own background, so it serves on dark ground
    // in the dark style and on light ground in the other. The opposite case gets plain black or
    // white.
    if (CurrentColorStyle == cpsDark) {
        markup->FColorFixLightOnLightColor = QStringLiteral("#000000");
        markup->FColorFixDarkOnDarkColor = HashColor(FLoadedProps.Colors.TextColor);
        markup->FVerseLinkColor = QStringLiteral("#32CD32");
    } else {
        markup->FColorFixLightOnLightColor = HashColor(FLoadedProps.Colors.TextColor);
        markup->FColorFixDarkOnDarkColor = QStringLiteral("#ffffff");
        markup->FVerseLinkColor = QStringLiteral("Green");
    }
    markup->OnBeginLongOperation = [this] { BeginHourglass(); };
    markup->OnEndLongOperation = [this] { EndHourglass(); };
    markup->OnLongOperationPing = [this] { UpdateHourglass(); };
    // The warning and the commands depend on results that are known only once the markup has
    // settled.
    markup->OnSettled = [this] {
        UpdateMarkupWarning();
        UpdateMarkupActions();
    };
    // The area is in the view's coordinates: its lower left corner is mapped to the screen for the
    // position, while the rectangle itself goes to the tooltip, which Qt hides when the mouse
    // leaves it.
    markup->OnVerseHint = [this](const QString &hint, const QRect &area) {
        QWebEngineView *view = ProfDHTMLEdit->View();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(view->mapToGlobal(area.bottomLeft()), hint, view, area);
    };
    // Stored before it is started, because OnSettled ends in methods that read FEditorMarkup and
    // would otherwise find it null.
    FEditorMarkup = std::move(markup);
    FEditorMarkup->InitMarkupForDocument(ProfDHTMLEdit, true);
    UpdateMarkupActions();
}

// Takes the markup down and leaves the status bar and commands as they are without one. Calling it
// when there is no markup is allowed.
void TEditorForm::FreeEditorMarkup()
{
    // The menu items go first, since their handlers use the markup.
    DeleteMarkupMenuItems();
    if (!FEditorMarkup)
        return;
    FEditorMarkup->Clear();
    FEditorMarkup.reset();
    RzStatusCaretInfo->clear();
    // Called after the reset on purpose: with FEditorMarkup null, this hides the glyph and the
    // next call disables the commands that need the markup.
    UpdateMarkupWarning();
    UpdateMarkupActions();
}

// Empties the part of the context menu above the separator and destroys what was made for it.
void TEditorForm::DeleteMarkupMenuItems()
{
    if (!PopupMenuMarkupSeparator)
        return;
    const QList<QAction *> items = PopupMenuDHTMLEdit->actions();
    for (QAction *item : items) {
        // The permanent items begin here and must stay.
        if (item == PopupMenuMarkupSeparator)
            break;
        PopupMenuDHTMLEdit->removeAction(item);
        // The markup made them for this menu; their handlers use the markup, so none outlives an opening.
        if (QMenu *submenu = item->menu(); submenu && submenu->parent() == PopupMenuDHTMLEdit)
            submenu->deleteLater();
        else if (item->parent() == PopupMenuDHTMLEdit)
            item->deleteLater();
    }
}

// Rebuilds the warning text from the markup's state and shows the glyph only when there is
// something to say. Before the markup has started, and outside the design view, the text stays
// empty.
void TEditorForm::UpdateMarkupWarning()
{
    QString text;
    if (FEditorMarkup && DesignVisible() && FEditorMarkup->Started()) {
        if (!FEditorMarkup->ServicesSupported()) {
            text = MarkupUnsupportedText;
        } else {
            const bool spelling = FEditorMarkup->LiveSpellingCancelled();
            const bool verses = FEditorMarkup->VerseMarkupCancelled();
            if (spelling && verses)
                text = SpellingLimitText + QStringLiteral("\n\n") + VerseLimitText;
            else if (spelling)
                text = SpellingLimitText;
            else if (verses)
                text = VerseLimitText;
            if (FEditorMarkup->ColorsFixed())
                text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + ColorsFixedText;
        }
    }
    // The icon is fetched when a warning first appears and kept from then on.
    if (!text.isEmpty() && RzGlyphStatusWarning->pixmap().isNull()) {
        const QIcon icon = GlobalSmallInfoIconSet ? GlobalIcon(GlobalSmallInfoIconSet, 0)
                                                  : style()->standardIcon(QStyle::SP_MessageBoxWarning);
        RzGlyphStatusWarning->setPixmap(icon.pixmap(16, 16));
    }
    RzGlyphStatusWarning->setToolTip(text);
    RzGlyphStatusWarning->setVisible(!text.isEmpty());
}

// Has to be called after each change of view, markup or spelling check. The options need only a
// dictionary, the check needs a working markup as well, and the two formatting commands are locked
// while a check is running.
void TEditorForm::UpdateMarkupActions()
{
    const bool design = DesignVisible() && FIsEditing;
    const bool supported = FEditorMarkup && FEditorMarkup->ServicesSupported();
    const bool checking = SpellingChecking();
    ActionCheckSpelling->setEnabled(design && supported && AddictSpell1);
    ActionSpellingSetup->setEnabled(design && AddictSpell1);
    ActionInsertContextualRefText->setEnabled(design && supported);
    ActionRemoveFormatting->setEnabled(design && !checking);
    ActionStyleCleanDlg->setEnabled(design && !checking);
}

// Tells in the status bar which references at the caret will become links. The label is cleared
// first, so each early return leaves it blank.
void TEditorForm::UpdateCaretInfo()
{
    RzStatusCaretInfo->clear();
    TVerseRangeList ranges;
    TLXBibleModule *bible = MainBible();
    if (!FEditorMarkup || !DesignVisible() || !bible || !FEditorMarkup->GetVersesAtCaret(ranges))
        return;
    // Both facts are taken before the list is cut. Twelve ranges give the first ten followed by an
    // ellipsis, with the plural wording; a single range gives the singular one.
    const bool more = ranges.size() > 10;
    const bool several = ranges.size() > 1;
    if (more)
        ranges.resize(10);
    QString text = bible->ReadableVerseRefs(ranges, true, true, false, true);
    if (more)
        text += QStringLiteral("\u2026");
    RzStatusCaretInfo->setText(
        (several ? QStringLiteral("References will be linked: ") : QStringLiteral("Reference will be linked: ")) +
        text);
}

// Opens the context menu at a point given in the view's coordinates. With a working markup the
// caret is moved there first and the menu waits for the caret report, as its markup items depend
// on the caret.
void TEditorForm::ShowDesignContextMenu(const QPoint &point)
{
    const QPoint global = ProfDHTMLEdit->View()->mapToGlobal(point);
    if (!FEditorMarkup || !FEditorMarkup->ServicesSupported()) {
        PopupMenuDHTMLEdit->popup(global);
        return;
    }
    const double zoom = ProfDHTMLEdit->View()->zoomFactor();
    // The page counts in unzoomed pixels: at a zoom of 1.5, a click at x = 300 is sent as 200.
    ProfDHTMLEdit->Call(QStringLiteral("caretToPoint"), {point.x() / zoom, point.y() / zoom});
    // The word typed last is marked before the menu asks what lies at the caret.
    FEditorMarkup->UpdateDelayedSpellingMarkup();
    QPointer<TEditorForm> self(this);
    FEditorMarkup->RefreshCaret([self, global] {
        if (self)
            self->PopupMenuDHTMLEdit->popup(global);
    });
}

// Opens the context menu from the keyboard. The key release that opens it sets
// FIgnoreNextMenuKeyUp, and the next release only clears the flag, so one opening is not followed
// at once by another.
void TEditorForm::MenuKeyUp()
{
    if (!FEditorMarkup || !FEditorMarkup->ServicesSupported() || FIgnoreNextMenuKeyUp) {
        FIgnoreNextMenuKeyUp = false;
        return;
    }
    FEditorMarkup->UpdateDelayedSpellingMarkup();
    FIgnoreNextMenuKeyUp = true;
    QPointer<TEditorForm> self(this);
    FEditorMarkup->RefreshCaret([self] {
        if (!self || !self->FEditorMarkup)
            return;
        // Ten pixels below the reported caret position, converted to the screen for the popup.
        const QPoint caret = self->FEditorMarkup->GetCaretPos() + QPoint(0, 10);
        self->PopupMenuDHTMLEdit->popup(self->ProfDHTMLEdit->View()->mapToGlobal(caret));
    });
}

// Starts the check, or brings its dialog to the front when one is already running, so that two
// never run on one document.
void TEditorForm::CheckSpelling()
{
    if (!DesignVisible() || !FEditorMarkup || !FEditorMarkup->ServicesSupported() || !AddictSpell1)
        return;
    if (SpellingChecking()) {
        FEditorMarkup->RaiseSpellingDialog();
        return;
    }
    FEditorMarkup->CheckSpellingDialog();
    // The state of the check may have changed by now, and the formatting commands depend on it.
    UpdateMarkupActions();
    ProfDHTMLEdit->setFocus();
    UpdateMarkupWarning();
}

// Needs a checker but no working markup, so the options can be opened even where live marking is
// not supported.
void TEditorForm::SpellingSetup()
{
    if (!DesignVisible() || !AddictSpell1)
        return;
    TFormSpellOptions dialog(this, *AddictSpell1);
    PlaceOverEditorWhenShown(&dialog);
    if (ovShowModal(dialog) == mrOk) {
        try {
            dialog.Apply();
        } catch (const Exception &e) {
            // Shown as plain text, so characters of the message that look like markup appear as
            // they are.
            TovMessageBoxRequest request;
            request.Icon = QMessageBox::Critical;
            request.Caption = QStringLiteral("Lectrix");
            request.Text = e.Message();
            request.Buttons = QMessageBox::Ok;
            request.TextFormat = Qt::PlainText;
            ovMessageBox(this, request);
        }
    }
    // Done whichever way the dialog ended, also after a failed Apply, as the dialog was given the
    // live checker itself.
    if (FEditorMarkup)
        FEditorMarkup->UpdateLiveSpellingFull();
    UpdateMarkupWarning();
}

// Types the book and chapter of the reference in force at the caret and stops after the colon,
// ready for a verse number. It beeps instead when the caret is already in a reference or no
// context is found.
void TEditorForm::InsertContextualRefText()
{
    if (!DesignVisible() || !FEditorMarkup || !FEditorMarkup->ServicesSupported())
        return;
    QPointer<TEditorForm> self(this);
    FEditorMarkup->RefreshCaret([self] {
        if (!self || !self->FEditorMarkup || !ReferenceBible)
            return;
        TLXDOMMarkup &markup = *self->FEditorMarkup;
        TVerseRangeList ranges;
        if (markup.GetVersesAtCaret(ranges)) {
            self->Beep();
            return;
        }
        int32_t verse = 0;
        if (markup.GetContextualVersesAtCaret(ranges))
            verse = ranges.back().Last;
        else if (self->FEditingModule && self->FEditingModule->IsCommentary())
            verse = static_cast<int32_t>(self->FEditingEntry) + 1;
        else {
            self->Beep();
            return;
        }
        int32_t book = 0, chapter = 0, verseNumber = 0;
        ReferenceBible->GetReference(verse, book, chapter, verseNumber);
        // A verse in chapter 3 of a book with the short title "John" gives "John 3:". The verse
        // number is left out.
        QString text = QStringLiteral("%1 %2:").arg(ReferenceBible->GetShortBookTitle(book)).arg(chapter);
        // Keeps the reference from running into the word before it.
        if (markup.GetIsTextToLeftOfCaret())
            text.prepend(u' ');
        self->InsertDesignText(text);
    });
}

void TEditorForm::ColorsChanged()
{
    if (FEditorMarkup)
        FEditorMarkup->UpdateColorFixFull();
}

void TEditorForm::Beep()
{
    ++FBeeps;
    QApplication::beep();
}
