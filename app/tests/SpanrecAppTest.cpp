/*
 * Tests the program's start-up and its first user-facing behaviour in two ways. SpanrecAppTest
 * launches the built program as child processes on the offscreen platform to check the
 * single-instance lock, reading each child's prompts from the log file named in its environment.
 * SpanrecAppStartTest runs CSpanrecApp inside the test: each test calls InitInstance first, sets
 * any Prompter expectation before the call that raises the prompt, and relies on TearDown to hide
 * the splash, destroy the main window and call ExitInstance. Desktop registration is redirected
 * into the test's folder through XDG_DATA_HOME, and the update check is kept off unless a test
 * turns it on in the registry.
 */
#include "app/AboutDlg.h"
#include "app/SpanrecApp.h"
#include "app/SplashWnd.h"
#include "frames/SampleRecording.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/RecentFileList.h"
#include "platform/framework/RecordingPrompter.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/ToolBar.h"
#include "platform/registry/Registry.h"
#include "resources/ProgramResources.h"
#include "shell/ChildFrame.h"
#include "shell/DlgUpdateCheck.h"
#include "shell/MainFrame.h"
#include "shell/SpanrecDoc.h"
#include "shell/SpanrecView.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/LocalHttpServer.h"
#include "testsupport/UpdateCheckOff.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <csignal>

namespace {

// Fixture for runs of the real program; every process it starts is kept in m_processes so that
// TearDown can end and free it.
class SpanrecAppTest : public IsolatedTest {
protected:
    // The update check is turned off before any program is started, so no start in these tests
    // waits on it.
    void SetUp() override {
        IsolatedTest::SetUp();
        TurnStartupUpdateCheckOff();
    }

    // A process that is still running is killed and given up to 10 s to finish before it is
    // deleted. All of this happens before the base TearDown runs.
    void TearDown() override {
        for (QProcess* process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
            delete process;
        }
        IsolatedTest::TearDown();
    }

    // Each child runs in the work folder with no arguments and gets the offscreen platform, so no
    // display is needed. Its prompt log goes to promptLog. A failed start is only an EXPECT, so
    // the process is still returned and the caller's later waits fail instead.
    QProcess* Start(const QString& promptLog) {
        auto* process = new QProcess;
        m_processes.push_back(process);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert(kPromptLogVariable, promptLog);
        // The program registers its file types with the desktop at start.
        env.insert("XDG_DATA_HOME", WorkPath("xdg"));
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(WorkDir());
        process->start(PROGRAM_PATH, {});
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    // Waits until the running program holds the single-instance lock.
    static bool WaitForLock() {
        QElapsedTimer timer;
        timer.start();
        // The lock counts as held only once the lock file has content, so an empty file left on
        // disk does not count. The check is polled every 50 ms for up to 30 s.
        while (timer.elapsed() < 30000) {
            if (QFileInfo(CVidraApp::LockFilePath()).size() > 0)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // Owned by the fixture and deleted in TearDown, whether or not the process finished.
    std::vector<QProcess*> m_processes;
};

TEST_F(SpanrecAppTest, SecondStartIsRefusedAndTheFirstRunsOn) {
    QProcess* first = Start(WorkPath("first.log"));
    // The second start waits until the first one holds the lock, so it meets a taken lock rather
    // than racing the first start.
    ASSERT_TRUE(WaitForLock());

    QProcess* second = Start(WorkPath("second.log"));
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_NE(second->exitCode(), 0);
    const std::vector<RecordedPrompt> prompts = CRecordingPrompter::ReadLog(WorkPath("second.log"));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, "Another instance of this application was detected. Shutting Down.");
    // Only the icon bits of the recorded type are compared; the button bits may be anything.
    EXPECT_EQ(prompts[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));

    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(CRecordingPrompter::ReadLog(WorkPath("first.log")).empty());
}

TEST_F(SpanrecAppTest, LockOfAKilledRunDoesNotBlockTheNextStart) {
    QProcess* crashed = Start(WorkPath("crashed.log"));
    ASSERT_TRUE(WaitForLock());
    crashed->kill();
    ASSERT_TRUE(crashed->waitForFinished(10000));
    // The kill leaves the lock file on disk, which is the stale state the next start must get
    // past.
    ASSERT_TRUE(QFileInfo::exists(CVidraApp::LockFilePath()));

    QProcess* next = Start(WorkPath("next.log"));
    // Still running after a while: it took the lock over instead of refusing.
    EXPECT_FALSE(next->waitForFinished(3000));
    EXPECT_EQ(next->state(), QProcess::Running);
    EXPECT_TRUE(CRecordingPrompter::ReadLog(WorkPath("next.log")).empty());
}

// Fixture that runs the application object in the test process. XDG_DATA_HOME is pointed at the
// work folder for the whole test and restored afterwards.
class SpanrecAppStartTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        TurnStartupUpdateCheckOff();
        // Start-up registers the file types with the desktop: into this test's folder.
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", WorkPath("xdg").toUtf8());
    }

    // Teardown order: splash, then main window, then ExitInstance, then the environment. Each step
    // is guarded, so a test that failed before InitInstance still tears down.
    void TearDown() override {
        if (CSplashWnd* splash = CSplashWnd::Current())
            splash->HideSplashScreen();
        if (m_app.m_pMainWnd)
            m_app.m_pMainWnd->DestroyWindow();
        m_app.ExitInstance();
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_oldDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
        IsolatedTest::TearDown();
    }

    CSpanrecApp m_app;
    bool m_hadDataHome = false;
    QByteArray m_oldDataHome;
};

TEST_F(SpanrecAppStartTest, StartWithoutArgumentsShowsTheEmptyMaximisedMainWindow) {
    ASSERT_TRUE(m_app.InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsZoomed());
    EXPECT_EQ(frame->GetWindowText(), "Vidra Player");
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
    EXPECT_TRUE(frame->GetMDIChildren().empty());
    EXPECT_EQ(frame->GetStatusBar().GetCount(), 5);
    EXPECT_NE(CSplashWnd::Current(), nullptr);
    for (int i = 0; i < CVidraFrameWnd::kToolBarCount; ++i) {
        // Without stored settings the bars with a "View:" key show, as their defaults say,
        // unless none of their commands is built yet.
        CToolBar& bar = frame->GetToolBar(i);
        // A bar is expected to show only when it has a "View:" key and at least one command. For
        // example, a keyed bar whose GetCount() is 0 must stay hidden. The index is streamed so a
        // failure names the bar.
        EXPECT_EQ(bar.IsVisible(), CVidraFrameWnd::ToolBarKey(i) != nullptr && bar.GetCount() > 0)
            << i;
    }
}

// Each case does its own cleanup inside the loop, because the fixture tears down only once.
// /Unregister makes InitInstance return FALSE, yet it still leaves a main window that must be
// destroyed.
TEST_F(SpanrecAppStartTest, ServerSwitchesStartNormallyAndUnregisterEnds) {
    const struct {
        const char* argument;
        BOOL started;
    } cases[] = {{"/Embedding", TRUE}, {"-Automation", TRUE}, {"/Unregister", FALSE}};
    for (const auto& c : cases) {
        m_app.SetArguments({c.argument});
        if (!c.started)
            Prompter().ExpectMessageBox(QString::fromLatin1(kUnregisterDoneText), IDOK);
        EXPECT_EQ(m_app.InitInstance(), c.started) << c.argument;
        CWnd* frame = m_app.m_pMainWnd;
        ASSERT_NE(frame, nullptr);
        if (c.started) {
            EXPECT_TRUE(frame->IsWindowVisible()) << c.argument;
            EXPECT_TRUE(frame->IsZoomed()) << c.argument;
        }
        EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
        // Cleanup between cases, mirroring TearDown, so the next InitInstance starts with no
        // splash and no main window.
        if (CSplashWnd* splash = CSplashWnd::Current())
            splash->HideSplashScreen();
        frame->DestroyWindow();
        m_app.ExitInstance();
    }
}

TEST_F(SpanrecAppStartTest, TemplatesFollowTheTableAndAMissingFileFailsToOpen) {
    ASSERT_TRUE(m_app.InitInstance());
    const char* keys[] = {"DT:Orig",       "DT:Rec",        "DT:Rec2",          "DT:Cam",
                          "DT:Cam2",       "DT:Meas",       "DT:Meas2",         "DT:Vid",
                          "DT:QNSens",     "DT:QNSensVCF",  "DT:QNSensPlay",    "DT:QNSensPlayVCF",
                          "DT:PmoSensVCF", "DT:PmoPlayVCF", "DT:NotesBasicVCF", "DT:Gen"};
    // The list is walked in registration order. The i-th template must be GetTemplate(i) and carry
    // keys[i]. A position left over after kTemplateCount steps would mean an extra template.
    POSITION pos = m_app.GetFirstDocTemplatePosition();
    for (int i = 0; i < CSpanrecApp::kTemplateCount; ++i) {
        ASSERT_NE(pos, nullptr);
        CDocTemplate* docTemplate = m_app.GetNextDocTemplate(pos);
        EXPECT_EQ(docTemplate, m_app.GetTemplate(i));
        EXPECT_EQ(m_app.KeyOfTemplate(docTemplate), keys[i]);
    }
    EXPECT_EQ(pos, nullptr);

    // Every kind is the real one now: a record controller file that is not there fails to open.
    const QString missing = WorkPath("clip.recc");
    Prompter().ExpectMessageBox(
        QStringLiteral("Failed to open document %1.\n%1 was not found.").arg(missing), IDOK);
    // A missing file makes CreateDocumentByKey return nullptr after the message, which names the
    // path twice through %1. No document is left open.
    EXPECT_EQ(m_app.CreateDocumentByKey("DT:Rec", missing, TRUE), nullptr);
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
}

TEST_F(SpanrecAppStartTest, SplashGoesOnAnyPressAndSwallowsIt) {
    ASSERT_TRUE(m_app.InitInstance());
    const struct {
        UINT message;
        BOOL swallowed;
    } cases[] = {{WM_MOUSEMOVE, FALSE},
                 {WM_KEYDOWN, TRUE},
                 {WM_LBUTTONDOWN, TRUE},
                 {WM_RBUTTONDOWN, TRUE},
                 {WM_MBUTTONDOWN, TRUE}};
    // The splash is re-enabled and shown for each case, because a swallowed press closes it. A
    // mouse move is neither swallowed nor closes the splash; a key or button press is swallowed
    // and closes it.
    for (const auto& c : cases) {
        CSplashWnd::EnableSplashScreen(TRUE);
        CSplashWnd::ShowSplashScreen(m_app.m_pMainWnd);
        ASSERT_NE(CSplashWnd::Current(), nullptr);
        MSG msg;
        msg.message = c.message;
        EXPECT_EQ(CSplashWnd::PreTranslateAppMessage(&msg), c.swallowed) << c.message;
        // The splash must be gone exactly when the press was swallowed.
        EXPECT_EQ(CSplashWnd::Current() == nullptr, c.swallowed != FALSE) << c.message;
        if (CSplashWnd* splash = CSplashWnd::Current())
            splash->HideSplashScreen();
    }
    // With no splash, a press goes on to its window.
    MSG key;
    key.message = WM_KEYDOWN;
    // With no current splash, PreTranslateAppMessage returns FALSE, so the message goes on to its
    // window.
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&key));
}

TEST_F(SpanrecAppStartTest, AboutBoxNamesTheProgramAndLinksToSupport) {
    // This test makes no InitInstance call, so the program resources are registered by hand before
    // the dialog is created from them.
    CProgramResources::Register();
    CAboutDlg about;
    ASSERT_TRUE(about.Create(IDD_ABOUTBOX));
    EXPECT_EQ(about.GetWindowText(), "About Vidra Player");
    EXPECT_EQ(about.GetDlgItemText(1005), "Vidra Player");
    EXPECT_EQ(about.GetDlgItemText(1006), "Version 5.0.0.3 -- Player");
    EXPECT_EQ(about.GetDlgItemText(1007), "For technical support please contact:");
    QString mail;
    // The expected support text comes from the program's string table rather than being written
    // here. The link's target must be the same text after "mailto:".
    ASSERT_TRUE(LoadString(16386, mail));
    EXPECT_EQ(about.GetDlgItemText(1009), mail);
    const auto* link = dynamic_cast<CStaticLink*>(about.GetDlgItem(1009));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->m_link, "mailto:" + mail);
    // Item 1010 only has to be a static link; its text and target are not checked.
    EXPECT_NE(dynamic_cast<CStaticLink*>(about.GetDlgItem(1010)), nullptr);
    about.DestroyWindow();
}

TEST_F(SpanrecAppStartTest, SplashHidesWhenItsTimerFires) {
    CSplashWnd::EnableSplashScreen(TRUE);
    // The splash is shown with no parent window, since no InitInstance ran.
    CSplashWnd::ShowSplashScreen(nullptr);
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    // OnTimer is called directly with the splash's own timer id, so the test does not wait for the
    // real timer.
    splash->OnTimer(CSplashWnd::kTimerId);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

}  // namespace

namespace {

// The entry is written under the redirected data home during start. A later /Unregister start must
// remove it and every other file that start wrote there.
TEST_F(SpanrecAppStartTest, StartRegistersWithTheDesktopAndUnregisterRemovesIt) {
    const QString entry = WorkPath("xdg/applications/reelmark.desktop");
    ASSERT_TRUE(m_app.InitInstance());
    EXPECT_TRUE(QFileInfo::exists(entry));
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    // The first run is shut down completely before the second InitInstance on the same application
    // object.
    m_app.m_pMainWnd->DestroyWindow();
    m_app.ExitInstance();

    m_app.SetArguments({"/Unregister"});
    Prompter().ExpectMessageBox(QString::fromLatin1(kUnregisterDoneText), IDOK);
    EXPECT_FALSE(m_app.InitInstance());
    EXPECT_FALSE(QFileInfo::exists(entry));
    // The whole xdg folder must be empty, not only the entry file, so any icons written at start
    // must be removed too.
    EXPECT_TRUE(QDir(WorkPath("xdg")).isEmpty());
}

// What a desktop tool prints and its exit status; a missing tool fails the test, as the
// set-up installs every one of them.
struct ToolRun {
    // -1 means the tool did not run or did not exit normally.
    int exitCode = -1;
    QString output;
};

// Standard output and standard error are merged, so output holds all the tool printed. If the tool
// does not start within 10 s or finish within 30 s, the test fails and the default ToolRun is
// returned.
ToolRun RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(10000) || !process.waitForFinished(30000)) {
        ADD_FAILURE() << program.toStdString() << " did not run";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// The type the desktop's own lookup gives a file, by its name and its content.
QString DesktopTypeOf(const QString& path) {
    const ToolRun run = RunTool("gio", {"info", "-a", "standard::content-type", path});
    const qsizetype at = run.output.indexOf("standard::content-type: ");
    // 24 is the length of the "standard::content-type: " prefix, so mid() starts at the type and
    // the rest of that line is kept. For example, "  standard::content-type: image/png\n" gives
    // "image/png". Without the prefix, the whole output is returned so the failure message shows
    // it.
    return at < 0 ? run.output : run.output.mid(at + 24).section('\n', 0, 0).trimmed();
}

TEST_F(SpanrecAppStartTest, TheDesktopIsOfferedEveryKindOfFileTheProgramOpens) {
    ASSERT_TRUE(m_app.InitInstance());
    const QString entry = WorkPath("xdg/applications/reelmark.desktop");
    // The validator must exit with 0 and print nothing, so warnings fail the test as errors do.
    const ToolRun validate = RunTool("desktop-file-validate", {entry});
    EXPECT_EQ(validate.exitCode, 0) << validate.output.toStdString();
    EXPECT_EQ(validate.output.trimmed(), "");

    QFile entryFile(entry);
    ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entryFile.readAll());
    EXPECT_TRUE(text.contains("\nIcon=reelmark\n"));
    EXPECT_TRUE(text.contains("\nCategories="));
    // The value of the first MimeType= line, split on ';' with empty parts dropped. Without such a
    // line, offered is empty and every type check below fails.
    const QStringList offered =
        text.section("\nMimeType=", 1).section('\n', 0, 0).split(';', Qt::SkipEmptyParts);
    // Each icon must load at exactly its size. A missing or unreadable file gives a null image of
    // size 0x0, which fails the comparison.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(WorkPath("xdg/icons/hicolor/%1x%1/apps/reelmark.png").arg(size));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }

    // Every extension a template opens, in a file of that name: the desktop's lookup gives
    // it a type the entry offers. Files of our own kinds get our own types, and a RAW
    // recording is known by its signature without an extension too.
    QStringList extensions;
    // mid(1) drops the first character of each filter entry, so ".avi" becomes "avi".
    // removeDuplicates then keeps one of each extension shared by several templates.
    for (int i = 0; i < CSpanrecApp::kTemplateCount; ++i) {
        QString filterExt;
        m_app.GetTemplate(i)->GetDocString(filterExt, CDocTemplate::filterExt);
        for (const QString& extension : filterExt.split(';', Qt::SkipEmptyParts))
            extensions << extension.mid(1);
    }
    extensions.removeDuplicates();
    for (const char* extension :
         {"playgrp", "recc", "raw", "mdat", "au2", "vidatqn", "avi", "bmp", "tif", "jpg"})
        EXPECT_TRUE(extensions.contains(extension)) << extension;
    const QStringList common = {"avi", "bmp", "tif", "jpg"};
    // 72 bytes: the four signature bytes followed by 68 zero bytes.
    const QByteArray rawHeader = QByteArray("OP05") + QByteArray(68, '\0');
    ASSERT_TRUE(QDir().mkpath(WorkPath("files")));
    QStringList files;
    for (const QString& extension : extensions)
        files << WorkPath("files/sample." + extension);
    files << WorkPath("files/recording-without-extension");
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The .raw file and the extensionless file get the raw header, so their type can come from
        // content. Every other file holds a short text line, so its type must come from its name.
        file.write(path.endsWith(".raw") || !path.contains('.') ? rawHeader : "data\n");
        file.close();
        const QString type = DesktopTypeOf(path);
        EXPECT_TRUE(offered.contains(type)) << path.toStdString() << ": " << type.toStdString();
        // The extensionless file has an empty suffix, which is not in common, so it too must get
        // one of the program's own types.
        if (!common.contains(QFileInfo(path).suffix())) {
            EXPECT_TRUE(type.startsWith("application/x-reelmark-"))
                << path.toStdString() << ": " << type.toStdString();
        }
    }
}

TEST_F(SpanrecAppStartTest, FileOpenAsksForTheProgramsFileTypesAndRoutesTheChoice) {
    ASSERT_TRUE(m_app.InitInstance());
    // No project is open, so the file makes a new one with a play group, which reports the
    // file it cannot read.
    Prompter().AnswerFileDialog({WorkPath("clip.avi")});
    Prompter().ExpectMessageBox(QStringLiteral("Error loading video from file."), IDOK);
    // The dialog is answered with a file that does not exist. The command is still handled (TRUE)
    // and the load error is shown.
    EXPECT_TRUE(m_app.OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, nullptr, nullptr));

    ASSERT_EQ(Prompter().FilePrompts().size(), 1u);
    const FileDialogPrompt& prompt = Prompter().FilePrompts()[0];
    EXPECT_TRUE(prompt.open);
    // Pairs of description and pattern separated by '|', ending in "||".
    EXPECT_EQ(
        prompt.filter,
        "Video File Types (*.avi;*.raw;*.bmp;*.tif;*.jpg;*.pvi)|*.avi;*.raw;*.bmp;*.tif;*.jpg;"
        "*.pvi|Data Files (*.mdat;*.au2;*.vidatqn)|*.mdat;*.au2;*.vidatqn|Play Group Files "
        "(*.playgrp)|*.playgrp|All Files (*.*)|*.*||");
    EXPECT_EQ(prompt.defaultExt, "avi");
    // Only these two flags are checked; any other flag bits are ignored.
    EXPECT_EQ(prompt.flags & (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY),
              OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 0) << "the failed open leaves no window";
    EXPECT_TRUE(m_app.GetRecentFileList()->GetPaths().isEmpty());

    // An empty answer stands for a cancelled dialog: the command is handled and no message box is
    // expected.
    Prompter().AnswerFileDialog({});
    EXPECT_TRUE(m_app.OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, nullptr, nullptr));
}

// A file that is there but cannot be read leaves the recent-file list as it was: not added,
// and not moved up when the list already held it, whether it opens a project of its own or
// goes into the play group of an open one.
TEST_F(SpanrecAppStartTest, AFailedOpenLeavesTheRecentFilesAsTheyWere) {
    ASSERT_TRUE(m_app.InitInstance());
    // True only if the file opened and every byte was written.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QString listed = WorkPath("listed.avi");
    const QString broken = WorkPath("broken.avi");
    const QString sample = WorkPath("sample.raw");
    // Both files exist but hold no readable video, so the open gets past the file check and fails
    // in the loader.
    ASSERT_TRUE(write(listed, "RIFF no video here") && write(broken, "RIFF nor here"));
    ASSERT_TRUE(CSampleRecording::Write(sample));
    m_app.AddToRecentFileList(listed);
    // newer.playgrp is added after listed, so listed is not at the top. Wrongly moving it up would
    // change the order compared below.
    m_app.AddToRecentFileList(WorkPath("newer.playgrp"));

    for (const bool projectOpen : {false, true}) {
        if (projectOpen) {
            ASSERT_NE(m_app.OpenDocumentFile(sample), nullptr);
        }
        // The list is read after the project is opened from sample, so that open's own changes to
        // the list are not counted against the failed ones.
        const QStringList before = m_app.GetRecentFileList()->GetPaths();
        for (const QString& path : {broken, listed}) {
            SCOPED_TRACE(testing::Message()
                         << path.toStdString() << (projectOpen ? " into a project" : ""));
            Prompter().AnswerFileDialog({path});
            Prompter().ExpectMessageBox(QStringLiteral("Error loading video from file."), IDOK);
            EXPECT_TRUE(m_app.OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, nullptr, nullptr));
            EXPECT_EQ(m_app.GetRecentFileList()->GetPaths(), before);
        }
    }
}

TEST_F(SpanrecAppStartTest, DroppedFilesGoThroughTheRouter) {
    ASSERT_TRUE(m_app.InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    // With both "open in existing" settings off every file makes a new project, each in turn.
    VARIANT off;
    off.vt = VT_I4;
    off.lVal = 0;
    // Both settings are written as 32-bit integers with value 0 before the drop.
    ASSERT_TRUE(SUCCEEDED(frame->SetSetting("AppBehave:bOpenInExisting", off, -1)));
    ASSERT_TRUE(SUCCEEDED(frame->SetSetting("AppBehave:bOpenPGInExisting", off, -1)));
    // The missing video is reported; the missing group file adds nothing and says nothing.
    Prompter().ExpectMessageBox(QStringLiteral("Error loading video from file."), IDOK);
    frame->OnDropFiles({WorkPath("a.avi"), WorkPath("b.playgrp")});
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 2) << "only the group file's project is left";
}

TEST_F(SpanrecAppStartTest, DropsAreTakenAsCopyOrLinkNeverAsMove) {
    ASSERT_TRUE(m_app.InitInstance());
    QWidget* window = m_app.m_pMainWnd->GetQWidget();
    ASSERT_NE(window, nullptr);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(WorkPath("none.playgrp"))});
    const struct {
        Qt::DropActions offered;
        Qt::DropAction taken;  // IgnoreAction: the drop is refused
    } cases[] = {
        {Qt::CopyAction | Qt::MoveAction, Qt::CopyAction},
        {Qt::MoveAction | Qt::LinkAction, Qt::LinkAction},
        {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction},
        {Qt::MoveAction, Qt::IgnoreAction},
    };
    int dropped = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.offered));
        const QPointF at(10, 10);
        // The source proposes a move, as a file manager does for a drag inside one disk.
        QDragEnterEvent enter(at.toPoint(), c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at.toPoint(), c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        move.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(window, &move);
        QDropEvent drop(at, c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(window, &drop);
        const bool taken = c.taken != Qt::IgnoreAction;
        // Enter, move and drop must all agree, both on acceptance and on the action chosen.
        const QDropEvent* const events[] = {&enter, &move, &drop};
        for (const QDropEvent* e : events) {
            EXPECT_EQ(e->isAccepted(), taken);
            if (taken) {
                EXPECT_EQ(e->dropAction(), c.taken);
            }
        }
        // dropped counts the drops taken so far; the document count stays 0 until the first one.
        dropped += taken ? 1 : 0;
        // The first drop taken opened the (missing, so empty) group file in a project; the
        // later ones went into that project.
        EXPECT_EQ(m_app.GetOpenDocumentCount(), dropped > 0 ? 2 : 0);
    }
}

}  // namespace

namespace {

// Sets an Options value of the program in the test's registry.
void SetOption(const QString& name, DWORD value) {
    // Opens or creates the Options key for writing. A failure ends only this helper, through
    // ASSERT in a void function.
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Tolvar\\Vidra OS\\Options", KEY_WRITE, &key),
        ERROR_SUCCESS);
    RegSetDword(key, name, value);
    RegCloseKey(key);
}

void SetUpdateServer(const QString& address) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Tolvar\\Vidra OS\\Options", KEY_WRITE, &key),
        ERROR_SUCCESS);
    // Stored as a string value in the same Options key that SetOption writes.
    RegSetString(key, "Update Server", address);
    RegCloseKey(key);
}

TEST_F(SpanrecAppStartTest, StartupUpdateCheckAsksOnlyWhenItIsOn) {
    LocalHttpServer server;
    server.Answer(200, "Vidra 4.0 Player, 5.0.1.0, http://example/get, notes\n");
    SetUpdateServer(server.Address());

    // Off (the fixture's setting): no connection at all, nothing recorded.
    ASSERT_TRUE(m_app.InitInstance());
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_EQ(CDlgUpdateCheck::ReadLastCheckTime(), 0);
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    m_app.m_pMainWnd->DestroyWindow();
    m_app.ExitInstance();

    // On: the server names a newer version and the user is asked; No shows nothing more.
    SetOption("Update : bUpdateCheck", 1);
    Prompter().ExpectMessageBox(
        "A new version of this product is available for download.\nDo you wish to view "
        "information about the update now?",
        IDNO);
    ASSERT_TRUE(m_app.InitInstance());
    // Exactly one request, to this path, was made by the start with the check on.
    EXPECT_EQ(server.Paths(), QStringList{"/html/latest_versions.txt"});
    EXPECT_NE(CDlgUpdateCheck::ReadLastCheckTime(), 0);
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    m_app.m_pMainWnd->DestroyWindow();
    m_app.ExitInstance();

    // Within the interval the next start does not ask again.
    ASSERT_TRUE(m_app.InitInstance());
    // The third start makes no second request, so the list of paths still holds one entry.
    EXPECT_EQ(server.Paths().size(), 1);
}

}  // namespace

namespace {

TEST_F(SpanrecAppStartTest, FirstDocumentKindShowsItsPlaceholderView) {
    ASSERT_TRUE(m_app.InitInstance());
    // An empty path with TRUE makes a new, empty document of the first kind.
    CDocument* doc = m_app.CreateDocumentByKey("DT:Orig", QString(), TRUE);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsKindOf(RUNTIME_CLASS(CSpanrecDoc)));
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CSpanrecView)));
    EXPECT_TRUE(view->GetParentFrame()->IsKindOf(RUNTIME_CLASS(CChildFrame)));
    EXPECT_EQ(CSpanrecView::PlaceholderText(), "This is the main document of CSpanrecView.");
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 1);
}

}  // namespace
