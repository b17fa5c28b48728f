/*
 * Runs the application object: a single CWinApp registers itself as the global instance, attaches
 * to Qt once QApplication exists, and sends keyboard and mouse input through PreTranslateMessage
 * by an application-wide event filter. AfxWinMain sets the order: arguments, AttachToQt,
 * InitInstance, then Run, which runs Qt's event loop with idle work at each pause and ends with
 * ExitInstance. Profile settings are registry values under the current user's Software key for the
 * registry key and profile name, and recent files and document commands are passed to
 * CRecentFileList and CDocManager when those exist.
 */
#include "platform/framework/WinApp.h"

#include "platform/framework/DocManager.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/RecentFileList.h"
#include "platform/framework/RunningOperation.h"
#include "platform/framework/Wnd.h"
#include "platform/registry/Registry.h"
#include "platform/wintypes/Assert.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QSessionManager>
#include <QWidget>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

namespace {

// The one application object; set by the constructor, cleared by the destructor.
CWinApp* s_app = nullptr;

// Matches the sixteen recent-file command ids the message map sends to OnOpenRecentFile.
constexpr int kRecentFileListMax = 16;

}  // namespace

// Turns Qt input on its way to any widget into a message for PreTranslateMessage.
class CWinApp::InputFilter : public QObject {
public:
    explicit InputFilter(CWinApp* app) : m_app(app) {}

    // Returning true consumes the event, which happens only when PreTranslateMessage handled the
    // message; events on non-widgets, or ones TranslateQtInput does not turn into a message, go on
    // unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        MSG msg;
        if (!TranslateQtInput(widget, event, &msg))
            return false;
        // Input nobody took travels on to the parents (keys as the same event, mouse
        // presses as copies with the same time stamp): look at it at its first receiver only.
        const Identity identity{event->type(), static_cast<const QInputEvent*>(event)->timestamp(),
                                msg.wParam, GlobalPosition(event)};
        // Skipped only when everything matches the last event and this widget is an ancestor of
        // the one that saw it first; a repeat reaching an unrelated widget is still handled.
        if (identity == m_last && m_lastReceiver && m_lastReceiver != widget &&
            widget->isAncestorOf(m_lastReceiver))
            return false;
        // m_lastReceiver is a guarded pointer, so a destroyed receiver cannot match afterwards.
        m_last = identity;
        m_lastReceiver = widget;
        return m_app->PreTranslateMessage(&msg) != FALSE;
    }

private:
    // What two deliveries of one input share; wParam and global position tell apart distinct
    // events with the same type and time stamp.
    struct Identity {
        QEvent::Type type = QEvent::None;
        quint64 timestamp = 0;
        WPARAM wParam = 0;
        QPoint global;
        bool operator==(const Identity&) const = default;
    };

    // Key events have no position and all compare by a null point.
    static QPoint GlobalPosition(const QEvent* event) {
        if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event))
            return mouse->globalPosition().toPoint();
        return QPoint();
    }

    CWinApp* m_app;
    Identity m_last;
    QPointer<QWidget> m_lastReceiver;
};

CWinApp* AfxGetApp() {
    return s_app;
}

CWnd* AfxGetMainWnd() {
    return s_app ? s_app->m_pMainWnd : nullptr;
}

CWinApp::CWinApp(const QString& appName) : m_pszAppName(appName) {
    // Only one application object may exist at a time.
    RM_ASSERT(s_app == nullptr);
    s_app = this;
    // A global object is made before QApplication; AfxWinMain finishes the set-up then.
    if (QCoreApplication::instance())
        AttachToQt();
}

void CWinApp::AttachToQt() {
    // Without a name, the executable's file name without its last suffix is used, e.g. "draw.bin"
    // gives "draw".
    if (m_pszAppName.isEmpty())
        m_pszAppName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (m_pszProfileName.isEmpty())
        m_pszProfileName = m_pszAppName;
    AfxSetAppTitle(m_pszAppName);
    // Guarded so a second call, as AfxWinMain makes after a constructor that already attached,
    // installs no second filter or session handler.
    if (!m_inputFilter) {
        m_inputFilter = std::make_unique<InputFilter>(this);
        QCoreApplication::instance()->installEventFilter(m_inputFilter.get());
        // The filter lives as long as this object: the connection goes with it.
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(
                gui, &QGuiApplication::commitDataRequest, m_inputFilter.get(),
                [this](QSessionManager& manager) {
                    // The session may end when CommitSessionData agrees; otherwise the shutdown is
                    // cancelled.
                    if (!CommitSessionData([&manager] { return manager.allowsInteraction(); }))
                        manager.cancel();
                });
    }
}

// Returns whether the session may end; with no main window nothing needs to close.
bool CWinApp::CommitSessionData(const std::function<bool()>& mayAsk) {
    CWnd* main = m_pMainWnd;
    if (!main)
        return true;
    if (!mayAsk()) {
        // Nothing closes without its questions; what runs still ends as its Cancel ends it.
        CRunningOperation::CancelBeforeClose(CRunningOperation::AllDocuments(), nullptr, [] {});
        return true;
    }
    // The main window's close cancels what runs and comes again once it has ended; the
    // session cannot wait for that, so it stays.
    main->SendMessage(WM_CLOSE);
    // True only when the main window is no longer the application's main window; a close refused
    // by a document, or put off until running work ends, gives false.
    return m_pMainWnd != main;
}

CWinApp::~CWinApp() {
    // The filter goes first, as it calls back into this object.
    m_inputFilter.reset();
    delete m_pDocManager;
    m_pDocManager = nullptr;
    // Clears the global only while it still names this object.
    if (s_app == this)
        s_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    int code = 0;
    // code stays 0 unless AfxTakeQuitRequest fills it.
    AfxTakeQuitRequest(&code);
    return code;
}

void CWinApp::RunIdle() {
    // m_idleDone blocks another pass until the dispatcher wakes and clears it.
    if (m_idleDone)
        return;
    // Idle work repeats while it asks for more; anything arriving meanwhile waits for the
    // next round, as idle work is short.
    for (LONG count = 0; count < 64 && OnIdle(count); ++count) {
    }
    m_idleDone = true;
}

int CWinApp::Run() {
    // The program ends when its main window goes (PostQuitMessage), not when Qt sees no
    // window: an embedded start has none, and dialogs come and go before the main window.
    QApplication::setQuitOnLastWindowClosed(false);
    m_running = true;
    // Idle work runs each time the loop is about to wait and is armed again when it wakes, so each
    // pause gives one idle pass.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QMetaObject::Connection block;
    QMetaObject::Connection awake;
    if (dispatcher) {
        block = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                 [this] { RunIdle(); });
        awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake,
                                 [this] { m_idleDone = false; });
    }
    int code = 0;
    // A quit request taken before the loop, for example one made during InitInstance, ends the run
    // without entering the event loop.
    if (!AfxTakeQuitRequest(&code))
        QApplication::exec();
    // The handlers capture this, so they end with the loop.
    QObject::disconnect(block);
    QObject::disconnect(awake);
    m_running = false;
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount) {
    // Only the first round does work, and it never asks RunIdle for another.
    if (lCount != 0)
        return FALSE;
    // Command UI is refreshed only when the main window is a frame.
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
        frame->OnIdleUpdateCmdUI();
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    // Offers the message to its window and then each parent in turn; the first that handles it
    // ends the walk.
    for (CWnd* wnd = CWnd::FromHandle(pMsg->hwnd); wnd; wnd = wnd->GetParent()) {
        if (wnd->PreTranslateMessage(pMsg))
            return TRUE;
    }
    return FALSE;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    for (qsizetype i = 0; i < m_arguments.size(); ++i) {
        const QString& argument = m_arguments[i];
        const bool flag = CCommandLineInfo::IsFlag(argument);
        // A flag reaches ParseParam without its first character, and the last argument is marked
        // as last.
        rCmdInfo.ParseParam(flag ? argument.mid(1) : argument, flag, i + 1 == m_arguments.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    // Unregistering is all this run does; FALSE tells the caller not to go on.
    if (rCmdInfo.m_nShellCommand == CCommandLineInfo::AppUnregister) {
        if (m_pDocManager)
            m_pDocManager->UnregisterShellFileTypes();
        return FALSE;
    }
    // Started to serve another program: the main window stays hidden and nothing opens.
    if (rCmdInfo.m_bRunEmbedded || rCmdInfo.m_bRunAutomated)
        return TRUE;
    switch (rCmdInfo.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            // The command goes through command routing first, and OnFileNew is called directly
            // only when nothing handles it.
            if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
                OnFileNew();
            return TRUE;
        case CCommandLineInfo::FileOpen:
            // Succeeds only when a document opened.
            return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
        default:
            return TRUE;
    }
}

void CWinApp::SetRegistryKey(const QString& company) {
    m_pszRegistryKey = company;
    // Setting a registry key also resets the profile name to the application name.
    m_pszProfileName = m_pszAppName;
}

QString CWinApp::GetAppRegistryKeyPath() const {
    if (m_pszRegistryKey.isEmpty() || m_pszProfileName.isEmpty())
        return QString();
    // Example: key "Co" and profile "Draw" give "Software\Co\Draw". Empty when either part is
    // empty, which makes every read return its default and every write fail.
    return "Software\\" + m_pszRegistryKey + "\\" + m_pszProfileName;
}

HKEY CWinApp::OpenSectionKey(const QString& section, bool create) {
    const QString path = GetAppRegistryKeyPath();
    if (path.isEmpty())
        return nullptr;
    HKEY key = nullptr;
    const QString full = path + "\\" + section;
    // Writing creates the section key with full access; reading only opens an existing one, so a
    // missing section reads as the default.
    const long rc = create ? RegCreateKeyEx(HKEY_CURRENT_USER, full, KEY_ALL_ACCESS, &key)
                           : RegOpenKeyEx(HKEY_CURRENT_USER, full, 0, KEY_READ, &key);
    return rc == ERROR_SUCCESS ? key : nullptr;
}

UINT CWinApp::GetProfileInt(const QString& section, const QString& entry, int nDefault) {
    HKEY key = OpenSectionKey(section, false);
    if (!key)
        return static_cast<UINT>(nDefault);
    DWORD value = 0;
    const long rc = RegQueryDword(key, entry, &value);
    RegCloseKey(key);
    // Stored as a DWORD and returned unsigned; a default of -1 comes back as 0xFFFFFFFF.
    return rc == ERROR_SUCCESS ? value : static_cast<UINT>(nDefault);
}

QString CWinApp::GetProfileString(const QString& section, const QString& entry,
                                  const QString& defaultValue) {
    HKEY key = OpenSectionKey(section, false);
    if (!key)
        return defaultValue;
    QString value;
    const long rc = RegQueryString(key, entry, &value);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? value : defaultValue;
}

BOOL CWinApp::WriteProfileInt(const QString& section, const QString& entry, int nValue) {
    HKEY key = OpenSectionKey(section, true);
    if (!key)
        return FALSE;
    const long rc = RegSetDword(key, entry, static_cast<DWORD>(nValue));
    // The key is closed whatever the write gave; both the write and the close must succeed.
    return RegCloseKey(key) == ERROR_SUCCESS && rc == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileString(const QString& section, const QString& entry,
                                 const QString& value) {
    HKEY key = OpenSectionKey(section, true);
    if (!key)
        return FALSE;
    long rc = ERROR_SUCCESS;
    // A null string deletes the value, and a value already absent counts as deleted; an empty but
    // non-null string is stored as empty.
    if (value.isNull()) {
        rc = RegDeleteValue(key, entry);
        if (rc == ERROR_FILE_NOT_FOUND)
            rc = ERROR_SUCCESS;
    } else {
        rc = RegSetString(key, entry, value);
    }
    return RegCloseKey(key) == ERROR_SUCCESS && rc == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    // Example: 20 gives 16, as no more recent-file commands exist; 0 leaves no list, so nothing is
    // read or saved.
    const int size = std::min(static_cast<int>(nMaxMRU), kRecentFileListMax);
    // The previous list is dropped without being written.
    m_pRecentFileList.reset();
    if (size <= 0)
        return;
    m_pRecentFileList = std::make_unique<CRecentFileList>("Recent File List", "File%d", size);
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
}

void CWinApp::AddToRecentFileList(const QString& pathName) {
    if (m_pRecentFileList)
        m_pRecentFileList->Add(pathName);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (!m_pDocManager)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    return m_pDocManager ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}

CDocument* CWinApp::OpenDocumentFile(const QString& fileName) {
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(fileName) : nullptr;
}

BOOL CWinApp::SaveAllModified() {
    return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    if (m_pDocManager)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() const {
    return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0;
}

void CWinApp::OnFileNew() {
    if (m_pDocManager)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
    if (m_pDocManager)
        m_pDocManager->OnFileOpen();
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnOpenRecentFile(UINT nID) {
    if (!m_pRecentFileList)
        return;
    // Example: the third recent-file command gives index 2.
    const int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    const QString path = (*m_pRecentFileList)[index];
    if (path.isEmpty())
        return;
    // A file that no longer opens leaves the list.
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(index);
}

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program itself and is dropped.
    if (!arguments.isEmpty())
        arguments.removeFirst();
    app->SetArguments(arguments);
    // Finishes the set-up for an application object made before QApplication; for one made after,
    // AttachToQt's guard limits this to the names and title.
    app->AttachToQt();
    int code = 0;
    // A failed InitInstance skips the event loop but still runs ExitInstance, so the recent files
    // are saved and a quit code is taken.
    if (!app->InitInstance()) {
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        code = app->ExitInstance();
    } else {
        code = app->Run();
    }
    // The templates hold Qt objects, which must go while QApplication still exists; a
    // global application object outlives it.
    delete app->m_pDocManager;
    app->m_pDocManager = nullptr;
    // The input filter is a Qt object too and goes while QApplication exists.
    app->m_inputFilter.reset();
    return code;
}
