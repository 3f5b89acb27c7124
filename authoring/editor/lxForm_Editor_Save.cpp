// The entry editor's saving: the design document's pictures brought into the module's asset folder, the saved text
// stored through the module, the open panels told; Save And Close; pasting, also of pictures.
#include "authoring/LXEditorSource.h"
#include "authoring/LXImageDownloader.h"
#include "authoring/editor/LXEditorCodeView.h"
#include "authoring/editor/LXEditorDesignView.h"
#include "authoring/editor/lxForm_Editor.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "platform/Exception.h"
#include "render/text/LXLink.h"
#include "render/text/LXUrlScheme.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "settings/LXSettings.h"
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QWebEnginePage>

namespace {

// Set by tests only and not owned. Null means that each window makes its own network downloader.
ILXImageDownloader *TestDownloader = nullptr;

void ShowEditorError(QWidget *parent, const QString &text)
{
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Critical;
    request.Caption = QStringLiteral("Lectrix");
    request.Text = text;
    request.Buttons = QMessageBox::Ok;
    request.TextFormat = Qt::PlainText;
    ovMessageBox(parent, request);
}

// The 64-bit FNV-1a hash: XOR with the byte first, then multiply, with the product wrapping at 64
// bits. The same bytes give the same value in every run, which makes it fit for file names.
uint64_t Fnv1a64(const QByteArray &bytes)
{
    uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        // Without the cast a byte above 127 could be sign-extended where char is signed, and it
        // would then change the upper bits as well.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Pictures of the window's private folder (asset URLs into it) copied into the asset folder under their own name and
// written as file URLs there; the rest of the document untouched.
QString CopyPrivatePictures(const QString &html, const QString &privateFolder, const QString &assetFolder)
{
    if (privateFolder.isEmpty())
        return html;
    // Group 1 runs from the tag's start through the opening quote, group 2 is that quote, and
    // group 3 is the address up to the same quote. Only group 3 is replaced.
    static const QRegularExpression imageSource(
        QStringLiteral("(<img\\b[^>]*?\\bsrc\\s*=\\s*([\"']))((?:(?!\\2)[^>])*)\\2"),
        QRegularExpression::CaseInsensitiveOption);
    const QString privateClean = QDir::cleanPath(privateFolder);
    QString out;
    // End of the last replaced address. A picture skipped by continue leaves it where it is, so
    // its tag is copied unchanged with the next piece or with the tail.
    qsizetype from = 0;
    for (auto it = imageSource.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString folder, relative;
        // The address stands escaped in the HTML and has to be unescaped before it is read as a
        // URL.
        const QString value = match.captured(3).replace(QLatin1String("&amp;"), QLatin1String("&"));
        // Both folders are compared in cleaned form, so a trailing slash or a "." in the path
        // makes no difference. Pictures from elsewhere are left alone.
        if (!SplitAssetURL(QUrl(value), folder, relative) || QDir::cleanPath(folder) != privateClean)
            continue;
        const QString source = AssetURLToFilePath(QUrl(value));
        if (source.isEmpty() || !QDir().mkpath(assetFolder))
            continue;
        const QString target = QDir(assetFolder).filePath(QFileInfo(relative).fileName());
        // A file already there under this name is used as it is. For pasted pictures the name
        // comes from the content, so a second save finds the same picture. If copying fails, the
        // old address stays.
        if (!QFileInfo::exists(target) && !QFile::copy(source, target))
            continue;
        out += QStringView(html).mid(from, match.capturedStart(3) - from);
        out += FilePathToURL(target).toHtmlEscaped();
        from = match.capturedEnd(3);
    }
    out += QStringView(html).mid(from);
    return out;
}

} // namespace

void TEditorForm::SetImageDownloaderForTesting(ILXImageDownloader *downloader)
{
    TestDownloader = downloader;
}

// Returned as a shared pointer so that a worker still downloading keeps the object alive after the
// window has closed.
std::shared_ptr<ILXImageDownloader> TEditorForm::Downloader()
{
    // The test's downloader outlives every window: it is shared without being owned.
    if (TestDownloader)
        return std::shared_ptr<ILXImageDownloader>(std::shared_ptr<void>(), TestDownloader);
    if (!FOwnDownloader)
        FOwnDownloader = std::make_shared<TNetworkImageDownloader>();
    return FOwnDownloader;
}

// Asks the page for its source and passes it to done with the pictures stored locally. Done runs
// on the main thread, straight from the page's answer when there is no picture and otherwise after
// the worker has finished; localizing is called just before the worker starts. If the window is
// gone, done is not called.
void TEditorForm::RequestLocalizedDesignSource(std::function<void(bool ok, const QString &source)> done,
                                               std::function<void()> localizing)
{
    QPointer<TEditorForm> self(this);
    // Both folders are copied here, so the worker reads nothing from the window.
    const QString privateFolder = TemporaryImageFolder();
    const QString assetFolder = FLocalAssetsFolder;
    ProfDHTMLEdit->RequestSource([self, done, localizing, privateFolder, assetFolder](const QString &source) {
        if (!self)
            return;
        if (!source.contains(QLatin1String("<img"), Qt::CaseInsensitive)) {
            done(true, source);
            return;
        }
        if (localizing)
            localizing();
        // Downloads block: they run on a worker, and the result comes back to this window when it still exists.
        std::shared_ptr<ILXImageDownloader> downloader = self->Downloader();
        QThreadPool::globalInstance()->start([self, done, source, privateFolder, assetFolder, downloader] {
            // Private pictures are copied first and have file URLs by the time the second pass
            // looks through the document.
            QString localized = CopyPrivatePictures(source, privateFolder, assetFolder);
            localized = LocalizeDocumentImages(localized, assetFolder, *downloader);
            // Sent to the application object, because the window may be destroyed while the worker
            // runs. Whether it still exists is tested on the main thread.
            QMetaObject::invokeMethod(
                qApp,
                [self, done, localized] {
                    if (self)
                        done(true, localized);
                },
                Qt::QueuedConnection);
        });
    });
}

// The text the module holds now. A commentary may have no entry for the verse yet, which gives an
// empty text.
QString TEditorForm::StoredEntryText() const
{
    const auto *commentary = dynamic_cast<const TLXCommentaryModule *>(FEditingModule);
    const auto entry = static_cast<int32_t>(FEditingEntry);
    if (commentary && !commentary->DoesEntryExist(entry))
        return {};
    return FEditingModule->GetEntryText(entry);
}

// Returns false when the module refuses the entry. AfterSaved is then skipped, so FModifiedLow
// keeps its value.
bool TEditorForm::StoreEntryText(const QString &text)
{
    try {
        FEditingModule->SaveEntry(text, static_cast<int32_t>(FEditingEntry), ReferenceBible);
    } catch (const Exception &e) {
        // The main window reports a failure that left a backup (naming it on the desktop); the rest is said here.
        if (!MainFormIntf || !MainFormIntf->HandleModuleFileModificationException(FEditingModule, e))
            ShowEditorError(this, e.Message());
        return false;
    }
    AfterSaved();
    return true;
}

// The panels and displays are made to read the module again, so this may only follow a SaveEntry
// that succeeded.
void TEditorForm::AfterSaved()
{
    if (MainFormIntf) {
        MainFormIntf->UpdateBibleTextDisplays(true, false);
        MainFormIntf->ReloadGuides();
        MainFormIntf->ReloadCmtyAndDictPanels(TLXModuleRef(FEditingModule));
        if (EditorForceEntryVisibleOnSave)
            ShowEntryInPanel();
    }
    FModifiedLow = false;
    if (MainFormIntf)
        MainFormIntf->InvalidateTOC();
}

// Reads the current view, turns its source into entry text and stores that. True means that the
// module holds the text and both views count as unmodified.
bool TEditorForm::SaveEditedEntry()
{
    // The wait for the page has to let events through, so the user can ask for a save during a
    // save; FSaving turns the second one away.
    if (!FIsEditing || !FEditingModule || FSaving)
        return false;
    FSaving = true;
    // The guards undo the flag and the hourglass on each way out, including the early returns.
    const auto clear = qScopeGuard([this] { FSaving = false; });
    BeginHourglass();
    const auto endHourglass = qScopeGuard([this] { EndHourglass(); });
    QString text;
    bool unchanged = false;
    if (!Memo->isHidden()) {
        // Equal text is not enough: FSourceIsStored must also say that what was loaded came from
        // the stored entry.
        unchanged = FSourceIsStored && Memo->toPlainText() == FLoadedCode;
        text = CodeSourceToEntryText(Memo->toPlainText(), *FVerseLinkRegex, *FEditingModule);
    } else {
        QString source;
        if (!DesignSourceForSave(source, unchanged))
            return false;
        unchanged = unchanged && FSourceIsStored;
        text = DesignSourceToEntryText(source, *FVerseLinkRegex, *FEditingModule);
    }
    // An entry whose content did not change is stored as it was, whoever wrote it.
    const QString stored = StoredEntryText();
    if (!StoreEntryText(unchanged ? stored : WithStoredLineBreaks(text, stored)))
        return false;
    // What the view holds now is the stored entry: a later save without a change keeps it as it is now stored.
    FSourceIsStored = true;
    if (!Memo->isHidden())
        FLoadedCode = Memo->toPlainText();
    else
        ProfDHTMLEdit->Call(QStringLiteral("markStored"));
    ProfDHTMLEdit->SetModified(false);
    Memo->document()->setModified(false);
    UpdateDesignActions();
    UpdateCodeActions();
    return true;
}

// Turns the page's later answer into a direct result by waiting for it. On false the outputs must
// not be used; for a timeout or a running download the user has already been told.
bool TEditorForm::DesignSourceForSave(QString &source, bool &unchanged)
{
    if (LocalizingPictures()) {
        ShowEditorError(this, QStringLiteral("The entry could not be saved yet: the pictures of an earlier save are "
                                             "still being downloaded. Please save again in a moment."));
        return false;
    }
    // The answer writes only into the shared request, which outlives this call when the wait gives up first.
    auto request = std::make_shared<TDesignSourceRequest>();
    // The window keeps its own hold on the request, so that after a timeout LocalizingPictures can
    // still see whether its download is running.
    FDesignSourceRequest = request;
    // Answered before the source, which is asked next.
    ProfDHTMLEdit->Call(QStringLiteral("unchanged"), {},
                        [request](const QVariant &answer) { request->Unchanged = answer.toBool(); });
    RequestLocalizedDesignSource(
        [request](bool ok, const QString &result) {
            request->Finished = true;
            request->Ok = ok;
            request->Source = result;
        },
        [request] { request->Localizing = true; });
    const bool answered = WaitFor([request] { return request->Finished; });
    // FDesignSourceRequest is not reset on this path. While its pictures are still loading, it
    // makes the next save refuse instead of starting a second download.
    if (!answered) {
        // The late answer is dropped: the text may have changed since, and the user was told nothing was saved.
        ShowEditorError(this, QStringLiteral("The entry could not be saved: the editor did not answer in time."));
        return false;
    }
    FDesignSourceRequest.reset();
    source = request->Source;
    unchanged = request->Unchanged;
    return request->Ok;
}

// A request that timed out before any download began does not count, so a new save may take its
// place.
bool TEditorForm::LocalizingPictures() const
{
    return FDesignSourceRequest && FDesignSourceRequest->Localizing && !FDesignSourceRequest->Finished;
}

// Closes without the prompt when there is nothing to save or the save succeeded. The flag is set
// first because close() leads to the prompt.
void TEditorForm::SaveAndClose()
{
    FNoClosePrompt = true;
    if (ActionSave->isEnabled() || FModifiedLow || EntryChanged()) {
        if (!SaveEditedEntry()) {
            // The text was not stored: the close prompt keeps guarding it.
            FNoClosePrompt = false;
            return;
        }
    }
    close();
}

// Uses MainFormIntf unchecked, so the caller has to test it as AfterSaved does. A panel already on
// this entry is left alone, since AfterSaved has just had the panels reloaded.
void TEditorForm::ShowEntryInPanel()
{
    const int entry = static_cast<int>(FEditingEntry);
    if (FEditingModule->IsCommentary()) {
        ILXCommentViewer *panel = MainFormIntf->FrameComment();
        if (panel && !(panel->CurrentCommentary() == FEditingModule && panel->Entry() == entry))
            panel->LoadModuleAndEntryByVerse0(ModuleIndex(TLXModuleRef(FEditingModule)), entry, false, 0, 0, -1, true);
        return;
    }
    ILXDictViewer *panel = MainFormIntf->FrameDict();
    if (panel && !(panel->CurrentDictionary() == FEditingModule && panel->Entry() == entry))
        panel->SetDictAndEntry(FEditingModule, entry, 0, 0);
}

// Pastes into the view that is showing. A bare picture takes its own way through a file;
// everything else in the design view is left to the page.
void TEditorForm::DoPaste()
{
    if (!Memo->isHidden()) {
        Memo->paste();
        return;
    }
    if (!DesignVisible())
        return;
    if (CanPasteClipboardImage()) {
        PasteClipboardImage();
        return;
    }
    ProfDHTMLEdit->Page()->triggerAction(QWebEnginePage::Paste);
}

// Programs often offer a picture next to the text or HTML they copied. Such content goes the
// ordinary way, so the text is not lost in favour of its image.
bool TEditorForm::CanPasteClipboardImage() const
{
    const QMimeData *clipboard = QApplication::clipboard()->mimeData();
    return DesignVisible() && clipboard && clipboard->hasImage() && !clipboard->hasHtml() && !clipboard->hasText();
}

// Writes the clipboard's picture as a PNG into the window's private folder and inserts a tag for
// it. It reaches the module's asset folder only on saving, through CopyPrivatePictures.
void TEditorForm::PasteClipboardImage()
{
    const QString folder = TemporaryImageFolder();
    if (folder.isEmpty()) {
        ShowEditorError(this, QStringLiteral("Unable to obtain temporary folder for image paste."));
        return;
    }
    const QImage image = qvariant_cast<QImage>(QApplication::clipboard()->mimeData()->imageData());
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        ShowEditorError(this, QStringLiteral("Unable to save image to temporary file."));
        return;
    }
    // Sixteen hexadecimal digits, padded with zeros: a hash of 0xAB gives
    // "clipboard_00000000000000AB.png".
    const QString name = QStringLiteral("clipboard_") +
                         QStringLiteral("%1").arg(Fnv1a64(png), 16, 16, QLatin1Char('0')).toUpper() +
                         QStringLiteral(".png");
    const QString path = QDir(folder).filePath(name);
    // Pasting the same picture again finds its file and only inserts another tag.
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
            // A half-written file must not stay, or the test above would take it for the finished
            // picture at the next paste.
            file.remove();
            ShowEditorError(this, QStringLiteral("Unable to save image to temporary file."));
            return;
        }
    }
    // The address is escaped for the attribute; CopyPrivatePictures turns "&amp;" back before
    // reading it.
    InsertHTMLAtCaret(QStringLiteral("<img src=\"%1\">").arg(AssetURL(folder, name).toHtmlEscaped()));
}
