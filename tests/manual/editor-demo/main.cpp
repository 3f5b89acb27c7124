// The entry editor over a fixture user commentary ("NOTES", made in a temporary folder) with its commentary panel
// docked, on the default library: the editor opens John 3:16's empty entry; every save shows in the panel. With
// "--screenshot FILE" the demo writes a sample entry (references, bold text, a table and a picture) into the editor
// and writes the editor window to FILE once its page shows the picture; "--dark" uses the dark colours,
// "--code" pictures the code view instead.
#include "authoring/editor/LXEditorDesignView.h"
#include "authoring/editor/lxForm_Editor.h"
#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_Editor.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXModules.h"
#include "library/ModuleBuildProcs.h"
#include "panels/lxFrame_CommentView.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDockWidget>
#include <QMainWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

// The demo's main window: a save reloads the docked commentary panel.
class TEditorDemoMain : public TPanelsTestMain
{
public:
    void ReloadCmtyAndDictPanels(TLXModuleRef) override
    {
        // CommentPanel is null until main has made the panel, so a reload before that does
        // nothing. A negative Entry() is replaced by 0, so the reload then shows the first verse.
        if (CommentPanel)
            CommentPanel->LoadEntryTextByVerse0(CommentPanel->Entry() < 0 ? 0 : CommentPanel->Entry(), true);
    }
};

// Builds the module in memory from one entry and lets CreateNew make NOTES.lx5cmty in folder out
// of it. Only Gen 1:1 gets text, which leaves John 3:16 free for the editor to open empty. The
// caller owns the returned module.
std::unique_ptr<TLXCommentaryModule> MakeCommentary(const QString &folder, const TLXBibleModule &kjv)
{
    TLXBuildEntry entry;
    entry.Title = QStringLiteral("Gen 1:1");
    entry.Lines = QStringList{QStringLiteral("<p>The first words: compare John 1:1.</p>")};
    QByteArray image;
    BuildResourceModule(nullptr, {}, true, {entry}, QStringLiteral("My Study Notes"), QStringLiteral("NOTES"),
                        QStringLiteral("USER"), QStringLiteral("Made by the editor demo."), true,
                        LXModuleHashStartUserModule, image, kjv, nullptr, 5, false, false);
    return TLXCommentaryModule::CreateNew(image, folder + QStringLiteral("/NOTES.lx5cmty"));
}

// A picture for the sample entry.
QString WritePicture(const QString &folder)
{
    QImage image(180, 110, QImage::Format_RGB32);
    image.fill(QColor(70, 130, 180));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 220, 120));
    painter.drawEllipse(QRectF(20, 15, 60, 60));
    painter.setBrush(QColor(60, 150, 80));
    painter.drawRect(QRectF(0, 80, 180, 30));
    // The painter is ended first so that all drawing is finished when the image is saved.
    painter.end();
    const QString file = folder + QStringLiteral("/sunrise.png");
    image.save(file);
    return file;
}

// Plain ASCII, because main reads it with fromLatin1. The references are bare text without link
// markup, and the table is what the polling script in main looks for. The picture is not part of
// this text; the image command adds it afterwards.
const char SampleEntry[] =
    "<p>For God so loved the world: see Gen 1:1 but not /Rom 8:28/, and <b>#John 1:1#</b>.</p>"
    "<table border=\"1\" cellpadding=\"2\" cellspacing=\"0\"><tbody><tr><td valign=\"top\">Word</td>"
    "<td valign=\"top\">Where</td></tr><tr><td valign=\"top\">loved</td><td valign=\"top\">John 3:16</td></tr>"
    "</tbody></table>";

} // namespace

int main(int argc, char **argv)
{
    // Qt WebEngine accepts custom URL schemes only before the application object exists, so this
    // call cannot move below the next line.
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lectrix editor"));
    TFormGlobalImageLists imageLists;
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write the editor with a sample entry to FILE, then end."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("Use the dark colours."));
    const QCommandLineOption code(QStringLiteral("code"), QStringLiteral("Picture the code view of the sample."));
    parser.addOption(code);
    parser.addOption(screenshot);
    parser.addOption(dark);
    parser.process(app);

    InitSettingsDefaults();
    ApplyKeyDefaults();
    WarnCodeEdit = false;
    if (parser.isSet(dark)) {
        // ApplyColorStyle takes no argument, so the global style has to be set before the call.
        CurrentColorStyle = cpsDark;
        TLXColorProfile::ApplyColorStyle();
    }
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    // Held by pointer so that the end of main can free it at a chosen moment, after the commentary
    // that was built against its KJV.
    auto library = std::make_unique<TPanelsLibrary>();
    if (!library->KJV) {
        QTextStream(stderr) << "The default library was not found in " << TPanelsLibrary::ModulesFolder() << ".\n";
        return 1;
    }
    // The folder is deleted with this object. It is declared before the commentary and lives until
    // main returns, so the module is gone before its file is removed.
    QTemporaryDir folder;
    auto commentary = MakeCommentary(folder.path(), *library->KJV);
    // Both lists get a plain pointer while the unique_ptr keeps ownership. They must therefore be
    // emptied before commentary is reset.
    CommentaryModules.push_back(commentary.get());
    UserCommentaryModules.push_back(commentary.get());
    auto main = std::make_unique<TEditorDemoMain>();
    // Comes before EditorStartEditor, and its counterpart at the end runs only once the editor
    // form has been deleted.
    RegisterEntryEditor();
    int result = 0;
    {
        // The inner block destroys the window and its docked panel before the main object, the
        // module lists and the modules are taken down.
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Lectrix editor demo"));
        window.resize(700, 600);
        auto *comment = new TFrameCommentView;
        main->CommentPanel = comment;
        // NOTES was added to the list above, so the panel starts with it and ModuleIndex can find
        // it below.
        comment->Initialize(CommentaryModules);
        auto *dock = new QDockWidget(QStringLiteral("Commentaries"), &window);
        dock->setWidget(comment);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.show();
        // Book 43 is John. The panel and the editor take an index that starts at 0, hence the
        // minus one: a verse with number 1 has index 0.
        const int john316 = library->KJV->GetVerseNum(43, 3, 16) - 1;
        comment->LoadModuleAndEntryByVerse0(ModuleIndex(TLXModuleRef(commentary.get())), john316, true, 0, 0, -1,
                                            false);
        EditorStartEditor(commentary.get(), john316);
        TEditorForm *editor = EditorForm();
        const QString file = parser.value(screenshot);
        // The option's value is empty when --screenshot was not given, so this one test also
        // leaves the editor alone for a person to use.
        if (editor && !file.isEmpty()) {
            const QString picture = WritePicture(folder.path());
            // The sample goes in as the user would put it there: the text at the caret, the picture through the
            // image command (its file dialog answered).
            QObject::connect(editor->ProfDHTMLEdit, &TLXEditorDesignView::DocumentReady, editor, [editor, picture] {
                editor->InsertResourceLink(QString::fromLatin1(SampleEntry) + QStringLiteral("<p>A picture: </p>"));
                // The hook answers the file dialog with the picture's path only while trigger()
                // runs. It is cleared straight afterwards, so a later file dialog is not answered
                // with the same picture.
                SetFileDialogHook([picture](QFileDialog &) { return picture; });
                editor->ActionInsertImage->trigger();
                SetFileDialogHook({});
            });
            // Polls the page every 100 ms, since the picture loads some time after the insert
            // command has returned. The timer is a child of the editor and ends with it.
            auto *look = new QTimer(editor);
            look->setInterval(100);
            // Shared, because the script's answers come back after the timer's handler has
            // returned and all of them count on the same number.
            auto attempts = std::make_shared<int>(0);
            const bool codeView = parser.isSet(code);
            QObject::connect(look, &QTimer::timeout, editor, [editor, look, attempts, file, codeView] {
                // Ticks before the page is ready are not counted as attempts.
                if (!editor->ProfDHTMLEdit->IsReady())
                    return;
                // naturalWidth stays 0 until the browser has loaded the image, so the script gives
                // 1 only when the first picture is really there and the table is in the page too.
                editor->ProfDHTMLEdit->Run(QStringLiteral("document.images.length && document.images[0].naturalWidth"
                                                          " > 0 && document.querySelector('table') ? 1 : 0"),
                                           [editor, look, attempts, file, codeView](const QVariant &ready) {
                                               // Goes on at the first answer of 1, or at the 300th
                                               // answer that is not 1: 299 < 300 still returns, 300
                                               // does not. At 100 ms a tick that is about 30
                                               // seconds, after which the window is pictured as it
                                               // is. Answers can still arrive after the timer was
                                               // stopped; the isActive test drops them, or the code
                                               // view would be triggered twice and a second picture
                                               // scheduled.
                                               if ((ready.toInt() != 1 && ++*attempts < 300) || !look->isActive())
                                                   return;
                                               look->stop();
                                               if (codeView)
                                                   editor->ActionCodeMode->trigger();
                                               // Half a second for the page or the code view to
                                               // paint. The exit code, 0 for a written file and 1
                                               // otherwise, becomes the result of app.exec().
                                               QTimer::singleShot(500, editor, [editor, file] {
                                                   const bool ok = editor->grab().save(file);
                                                   QApplication::exit(ok ? 0 : 1);
                                               });
                                           });
            });
            look->start();
        }
        result = app.exec();
        // The form is asked for again instead of using the earlier pointer, since a person may
        // have closed the editor meanwhile; deleting null does nothing. It goes before the
        // browsers are shut down for good.
        delete EditorForm();
        TFrameResourceView::KillBrowsersForever();
    }
    // From here on users go before what they use: the main object, then the lists with their plain
    // pointers, then the commentary, and last the library whose KJV it was built on.
    UnregisterEntryEditor();
    main.reset();
    CommentaryModules.clear();
    UserCommentaryModules.clear();
    commentary.reset();
    library.reset();
    return result;
}
