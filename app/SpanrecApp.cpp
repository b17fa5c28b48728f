/*
 * Builds the application object. InitInstance registers the program's texts and resource modules,
 * creates the device manager and device selection, installs the factories and hosts that shared
 * document classes call back into, and creates the document templates from a fixed row table. It
 * then builds the main frame and opens the command line's files. Files from the command line, the
 * dialogs or a handover all go through OpenDocumentFile, which passes them to the open router with
 * CSpanrecOpenDestinations as its view of the open windows, and afterwards clears the modified
 * mark the open left on play groups. ExitInstance removes the installed hooks before the base exit
 * and destroys the devices last.
 */
#include "app/SpanrecApp.h"

#include "app/AboutDlg.h"
#include "app/DeviceMemory.h"
#include "app/InstalledModules.h"
#include "app/SensorSettingsSheet.h"
#include "app/SplashWnd.h"
#include "devices/AutoDownloadWnd.h"
#include "devices/AutoRecordHost.h"
#include "devices/CamDoc.h"
#include "devices/CamFrm.h"
#include "devices/CamFrmSimple.h"
#include "devices/CamView.h"
#include "devices/CaptureWizardSheet.h"
#include "devices/ConvertWizardSheet.h"
#include "devices/DeviceSelection.h"
#include "devices/DeviceSelectionDlg.h"
#include "devices/RecordControlPanelBar.h"
#include "devices/RecordControllerDoc.h"
#include "devices/RecordControllerDoc2.h"
#include "devices/RecordControllerFrame.h"
#include "devices/RecordControllerFrame2.h"
#include "devices/RecordControllerView.h"
#include "devices/RecordGroupHost.h"
#include "devices/RecordOptions.h"
#include "devices/SensorDeviceSelection.h"
#include "devices/core/Device.h"
#include "devices/core/DriverLoader.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/core/RecordGroup.h"
#include "frames/FileInUse.h"
#include "groups/FrameParentingView.h"
#include "groups/GeneralDoc.h"
#include "groups/GeneralFrame.h"
#include "groups/GeneralView.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/MeasurementFormFrame.h"
#include "groups/MeasurementFormView.h"
#include "groups/MeasurementView.h"
#include "groups/NotesBasicDoc.h"
#include "groups/NotesBasicFrameVCF.h"
#include "groups/NotesBasicView.h"
#include "groups/ProjectGroupKinds.h"
#include "platform/com/Variant.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandLineInfo.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/View.h"
#include "platform/framework/WriteDestinationCheck.h"
#include "resources/ProgramIcons.h"
#include "resources/ProgramResources.h"
#include "sensordata/DataAcqWnd.h"
#include "sensordata/DataDisplayWindow.h"
#include "sensordata/DataFrameVCF.h"
#include "sensordata/DataPlayDoc.h"
#include "sensordata/DataPlayView.h"
#include "sensordata/DataQNPlayDoc.h"
#include "sensordata/DataQNPlayFrame.h"
#include "sensordata/DataQNPlayFrameVCF.h"
#include "sensordata/DataQNPlayView.h"
#include "sensordata/DataQNSensorDoc.h"
#include "sensordata/DataQNSensorFrame.h"
#include "sensordata/DataQNSensorFrameVCF.h"
#include "sensordata/DataQNSensorView.h"
#include "sensordata/DataSensorDoc.h"
#include "sensordata/DataSensorView.h"
#include "sensordata/model/SensorDataSet.h"
#include "sensorres/SondrelModule.h"
#include "shell/ChildFrame.h"
#include "shell/DlgUpdateCheck.h"
#include "shell/DocManagerEx.h"
#include "shell/IOpenDestinations.h"
#include "shell/MainFrame.h"
#include "shell/OpenRouter.h"
#include "shell/SpanrecDoc.h"
#include "shell/SpanrecView.h"
#include "tracking/CalibrationPanel.h"
#include "tracking/PlayDataCallback.h"
#include "tracking/VideoAnalysis.h"
#include "views/PlaybackView.h"
#include "views/VidDoc.h"
#include "views/VidFrame.h"
#include "views/VidView.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QWidget>

IMPLEMENT_DYNAMIC(CSpanrecApp, CVidraApp)

namespace {

// Command ids of menu entries routed in the map below; each must equal the id its menu item sends.
constexpr UINT kToolsDataDisplay = 33100;
constexpr UINT kFileOpenFormView = 32990;
constexpr UINT kToolsDataAcquisition = 33102;
constexpr UINT kToolsDataSensor = 33103;
constexpr UINT kEditRecordOptions = 33120;
constexpr UINT kToolsAutoRecord = 33121;
constexpr UINT kToolsAutoRecordSettings = 33122;
constexpr UINT kToolsConvertWizard = 33110;
constexpr UINT kNewRecordController2 = 33131;

}  // namespace

// Routes menu commands to the handlers below. The data-card and add-device items are enabled only
// while a record controller is open, through OnUpdateNeedsRecordController.
BEGIN_MESSAGE_MAP(CSpanrecApp, CVidraApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(kToolsDataDisplay, OnToolsDataDisplay)
ON_COMMAND(kToolsDataAcquisition, OnToolsDataAcquisition)
ON_COMMAND(kToolsDataSensor, OnToolsDataSensor)
ON_COMMAND(ID_FILE_OPEN_CAMERA, OnFileOpenCamera)
ON_COMMAND(ID_FILE_OPEN_DATA_CARD, OnFileOpenDataCard)
ON_UPDATE_COMMAND_UI(ID_FILE_OPEN_DATA_CARD, OnUpdateNeedsRecordController)
ON_COMMAND(ID_RECORD_ADD_DEVICE, OnRecordAddDevice)
ON_UPDATE_COMMAND_UI(ID_RECORD_ADD_DEVICE, OnUpdateNeedsRecordController)
ON_COMMAND(kFileOpenFormView, OnFileOpenFormView)
ON_COMMAND(kEditRecordOptions, OnEditRecordOptions)
ON_COMMAND(kToolsAutoRecord, OnToolsAutoRecord)
ON_COMMAND(kToolsAutoRecordSettings, OnToolsAutoRecordSettings)
ON_COMMAND(kToolsConvertWizard, OnToolsConvertWizard)
ON_COMMAND(kNewRecordController2, OnNewRecordController2)
END_MESSAGE_MAP()

namespace {

// One document template: the key it is looked up by, the resource id handed to the template, and
// the document, frame and view classes it creates.
struct TemplateRow {
    const char* key;
    UINT resourceId;
    const CRuntimeClass* document;
    const CRuntimeClass* frame;
    const CRuntimeClass* view;
};

// Registration order is key index: later code finds the templates by these keys. A row with
// placeholder classes is a window kind whose subsystem is not built yet.
const TemplateRow* Rows() {
    // The array is sized by kTemplateCount, so adding or removing a row means changing that count.
    // Index 1 must stay DT:Rec, because FirstRecordController reads m_templates[1]. DT:Cam and
    // DT:Cam2 share the document and view and differ only in their frame; several rows share a
    // resource id.
    static const TemplateRow rows[CSpanrecApp::kTemplateCount] = {
        {"DT:Orig", 129, RUNTIME_CLASS(CSpanrecDoc), RUNTIME_CLASS(CChildFrame),
         RUNTIME_CLASS(CSpanrecView)},
        {"DT:Rec", 134, RUNTIME_CLASS(CRecordControllerDoc), RUNTIME_CLASS(CRecordControllerFrame),
         RUNTIME_CLASS(CRecordControllerView)},
        {"DT:Rec2", 134, RUNTIME_CLASS(CRecordControllerDoc2),
         RUNTIME_CLASS(CRecordControllerFrame2), RUNTIME_CLASS(CRecordControllerView2)},
        {"DT:Cam", 138, RUNTIME_CLASS(CCamDoc), RUNTIME_CLASS(CCamFrm), RUNTIME_CLASS(CCamView)},
        {"DT:Cam2", 141, RUNTIME_CLASS(CCamDoc), RUNTIME_CLASS(CCamFrmSimple),
         RUNTIME_CLASS(CCamView)},
        {"DT:Meas", 129, RUNTIME_CLASS(CMeasurementFormDoc), RUNTIME_CLASS(CMeasurementFormFrame),
         RUNTIME_CLASS(CMeasurementFormView)},
        {"DT:Meas2", 152, RUNTIME_CLASS(CMeasurementFormDoc), RUNTIME_CLASS(CMeasurementFormFrame),
         RUNTIME_CLASS(CMeasurementView)},
        {"DT:Vid", 145, RUNTIME_CLASS(CVidDoc), RUNTIME_CLASS(CVidFrame), RUNTIME_CLASS(CVidView)},
        {"DT:QNSens", 149, RUNTIME_CLASS(CDataQNSensorDoc), RUNTIME_CLASS(CDataQNSensorFrame),
         RUNTIME_CLASS(CDataQNSensorView)},
        {"DT:QNSensVCF", 149, RUNTIME_CLASS(CDataQNSensorDoc), RUNTIME_CLASS(CDataQNSensorFrameVCF),
         RUNTIME_CLASS(CDataQNSensorView)},
        {"DT:QNSensPlay", 151, RUNTIME_CLASS(CDataQNPlayDoc), RUNTIME_CLASS(CDataQNPlayFrame),
         RUNTIME_CLASS(CDataQNPlayView)},
        {"DT:QNSensPlayVCF", 151, RUNTIME_CLASS(CDataQNPlayDoc), RUNTIME_CLASS(CDataQNPlayFrameVCF),
         RUNTIME_CLASS(CDataQNPlayView)},
        {"DT:PmoSensVCF", 149, RUNTIME_CLASS(CDataSensorDoc), RUNTIME_CLASS(CDataQNSensorFrameVCF),
         RUNTIME_CLASS(CDataSensorView)},
        {"DT:PmoPlayVCF", 151, RUNTIME_CLASS(CDataPlayDoc), RUNTIME_CLASS(CDataQNPlayFrameVCF),
         RUNTIME_CLASS(CDataPlayView)},
        {"DT:NotesBasicVCF", 153, RUNTIME_CLASS(CNotesBasicDoc), RUNTIME_CLASS(CNotesBasicFrameVCF),
         RUNTIME_CLASS(CNotesBasicView)},
        {"DT:Gen", 154, RUNTIME_CLASS(CGeneralDoc), RUNTIME_CLASS(CGeneralFrame),
         RUNTIME_CLASS(CGeneralView)},
    };
    return rows;
}

// Pairs of label and pattern separated by '|', ended by '||'.
const char* const kFileOpenFilter =
    "Video File Types (*.avi;*.raw;*.bmp;*.tif;*.jpg;*.pvi)|*.avi;*.raw;*.bmp;*.tif;*.jpg;*.pvi|"
    "Data Files (*.mdat;*.au2;*.vidatqn)|*.mdat;*.au2;*.vidatqn|Play Group Files "
    "(*.playgrp)|*.playgrp|All Files (*.*)|*.*||";

// The open router's destinations among the main window's MDI children. Window classes are
// looked up by name, so a kind of window that is not part of the program is simply never
// found.
class CSpanrecOpenDestinations : public IOpenDestinations {
public:
    // m_frame is null when the main window is not a CVidraFrameWnd, and every lookup that goes
    // through the frame then yields an empty window.
    explicit CSpanrecOpenDestinations(CSpanrecApp& app)
        : m_app(app), m_frame(dynamic_cast<CVidraFrameWnd*>(app.m_pMainWnd)) {}

    // Empty when the key names no template. Otherwise it is the template's filter-extension
    // string, which for the play group is the one set in CreateTemplate.
    QString FilterExtensions(const QString& templateKey) override {
        QString extensions;
        if (CDocTemplate* docTemplate = m_app.GetTemplateByKey(templateKey))
            docTemplate->GetDocString(extensions, CDocTemplate::filterExt);
        return extensions;
    }

    // Every failure gives 0, the same as a stored 0: no frame, no such setting, or a value that
    // cannot be made a 32-bit integer. Only the fetched value needs clearing, because the
    // converted one is a plain VT_I4.
    int IntegerSetting(const QString& key) override {
        VARIANT value;
        if (!m_frame || FAILED(m_frame->GetSetting(key, &value, -1)))
            return 0;
        VARIANT number;
        const bool ok = SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4));
        VariantClear(&value);
        return ok ? number.lVal : 0;
    }

    int PlacementMode() override {
        // Starts at 0, so a result the call leaves unfilled reads as 0.
        int mode = 0;
        m_app.GetCreateOption(0, &mode);
        return mode;
    }

    Window FindRecordProject() override {
        // Both window classes must be known by name. The frame's search then pairs a CGeneralView
        // with a CRecordControllerFrame child.
        const CRuntimeClass* frameClass = Class("CRecordControllerFrame");
        if (!m_frame || !frameClass || !Class("CGeneralView"))
            return {};
        return Of(m_frame->FindViewWithChildFrame(Class("CGeneralView"), frameClass));
    }

    // Record controllers live inside projects: their documents find them.
    Window FindRecordController() override {
        CRecordControllerView* view = m_app.FirstRecordController();
        // Unlike the other lookups this does not need the main frame, only the DT:Rec documents.
        return view ? Window{view, view->GetDocument()} : Window{};
    }

    Window FindPlayProject() override {
        // Without a record-controller frame class, the first general view counts as the play
        // project; with one, the frame's group-view search decides.
        const CRuntimeClass* frameClass = Class("CRecordControllerFrame");
        if (!frameClass)
            return FirstViewOf("CGeneralView");
        if (!m_frame || !Class("CGeneralView"))
            return {};
        return Of(m_frame->FindGroupView(Class("CGeneralView"), frameClass));
    }

    Window FindPlayGroup() override { return FirstViewOf("CMeasurementView"); }

    bool OpenRecordConfiguration(CDocument* project, const QString& path) override {
        auto* doc = dynamic_cast<CGeneralDoc*>(project);
        CDocument* group = nullptr;
        // Success needs both the project's own result and a group document handed back; the group
        // itself is not passed on.
        return doc && doc->OpenRecordConfiguration(path, &group) && group;
    }

    bool OpenPlayGroupFile(CDocument* project, const QString& path, CDocument** group) override {
        auto* doc = dynamic_cast<CGeneralDoc*>(project);
        if (!doc || !doc->OpenPlayGroupFile(path, group) || !*group)
            return false;
        // The group is there; the file may still have failed to open in it.
        auto* playGroup = dynamic_cast<CMeasurementFormDoc*>(*group);
        // Only a CMeasurementFormDoc can report a load failure; any other group kind counts as
        // opened.
        return !playGroup || !playGroup->HasLoadFailed();
    }

    bool AddFileToPlayGroup(CDocument* group, const QString& path) override {
        auto* doc = dynamic_cast<CMeasurementFormDoc*>(group);
        // False for any document that is not a CMeasurementFormDoc, without trying the add.
        return doc && doc->AddPlaybackFromFile(path, 0, 1, nullptr, nullptr);
    }

    bool OpenFileWithSimilarlyNamed(CDocument* group, const QString& path) override {
        auto* doc = dynamic_cast<CMeasurementFormDoc*>(group);
        return doc && doc->OpenFileWithSimilarlyNamed(path);
    }

    bool StorePathName(CDocument* recordController, const QString& path) override {
        // The result says only whether the document was a record controller; the store itself
        // reports nothing.
        auto* doc = dynamic_cast<CRecordControllerDoc*>(recordController);
        if (doc)
            doc->StorePathName(path);
        return doc != nullptr;
    }

    // A configuration whose device files open no device has still been opened.
    bool LoadDeviceSet(CDocument* recordController, int) override {
        // The integer argument is not used.
        auto* doc = dynamic_cast<CRecordControllerDoc*>(recordController);
        if (doc)
            doc->LoadDeviceSet();
        return doc != nullptr;
    }

    // A project or group whose file did not open (its play group said so) closes again while
    // it holds nothing: the error box pumps messages, and a file handed over meanwhile may
    // have joined it. Only a file that opened joins the recent-file list.
    CDocument* OpenWithTemplate(const QString& templateKey, const QString& path) override {
        CDocTemplate* docTemplate = m_app.GetTemplateByKey(templateKey);
        // A missing template or a failed open yields null, and there is nothing to close.
        CDocument* doc = docTemplate ? docTemplate->OpenDocumentFile(path, TRUE) : nullptr;
        if (!doc)
            return nullptr;
        auto* project = dynamic_cast<CGeneralDoc*>(doc);
        auto* group = dynamic_cast<CMeasurementFormDoc*>(doc);
        if (project && project->HasOpenFailed()) {
            if (!project->HoldsMembers())
                doc->OnCloseDocument();
            return nullptr;
        }
        if (group && group->HasOpenFailed()) {
            if (!group->HoldsMembers())
                doc->OnCloseDocument();
            return nullptr;
        }
        // A path that is no file on disk, such as a "__" launch name, stays out of the recent
        // files.
        if (QFileInfo(path).isFile())
            m_app.AddToRecentFileList(path);
        return doc;
    }

    void AddToRecentFileList(const QString& path) override { m_app.AddToRecentFileList(path); }

    void Activate(const Window& window) override {
        // Does nothing without a main frame, or when the view's parent frame is not an MDI child.
        auto* view = static_cast<CView*>(window.view);
        auto* child = view ? dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()) : nullptr;
        if (m_frame && child)
            m_frame->MDIActivate(child);
    }

private:
    // Null for a class name unknown at run time; every caller treats that as the window kind being
    // absent.
    static const CRuntimeClass* Class(const char* name) { return CRuntimeClass::FromName(name); }
    static Window Of(CView* view) { return view ? Window{view, view->GetDocument()} : Window{}; }

    Window FirstViewOf(const char* viewClass) {
        const CRuntimeClass* cls = Class(viewClass);
        return m_frame && cls ? Of(m_frame->FindViewOfClass(cls)) : Window{};
    }

    CSpanrecApp& m_app;
    CVidraFrameWnd* m_frame;
};

}  // namespace

// The main title goes to the base here, and InitInstance sets it on the frame again at the end.
CSpanrecApp::CSpanrecApp() : CVidraApp(QString::fromLatin1(kMainTitle)) {}

CSpanrecApp::~CSpanrecApp() {
    // Set only if ExitInstance did not run, since that resets the wizard. The frame's static
    // pointer is cleared before the member destroys the wizard.
    if (m_captureWizard)
        CVidraFrameWnd::SetCaptureWizard(nullptr);
}

// No range check is made: the index must lie in [0, kTemplateCount).
QString CSpanrecApp::TemplateKey(int index) {
    return QString::fromLatin1(Rows()[index].key);
}

// The caller takes the new template: the desktop-file tool holds it in a unique_ptr, and
// AddTemplates registers it with the framework.
CMultiDocTemplate* CSpanrecApp::CreateTemplate(int index) {
    const TemplateRow& row = Rows()[index];
    auto* docTemplate = new CMultiDocTemplate(row.resourceId, row.document, row.frame, row.view);
    // The play group's type strings are its own: its file extension is defined there. The
    // form view of a single video opens no files of that type itself.
    if (row.document == RUNTIME_CLASS(CMeasurementFormDoc))
        docTemplate->SetDocString(QString::fromLatin1(row.view == RUNTIME_CLASS(CMeasurementView)
                                                          ? CMeasurementFormDoc::kDocString
                                                          : CMeasurementFormDoc::kFormDocString));
    return docTemplate;
}

QIcon CSpanrecApp::ProgramIcon() {
    // Drawn anew on each call. It serves the window icon, the document manager and the desktop
    // files.
    return CProgramIcons::Draw(QStringLiteral("reelmark-program"));
}

void CSpanrecApp::AddTemplates() {
    // m_templates keeps the row order, so each template can be found both by index and by its key.
    for (int i = 0; i < kTemplateCount; ++i) {
        CMultiDocTemplate* docTemplate = CreateTemplate(i);
        m_templates[static_cast<size_t>(i)] = docTemplate;
        AddDocTemplateWithKey(TemplateKey(i), docTemplate);
    }
}

BOOL CSpanrecApp::InitInstance() {
    // The program's texts are needed by the first message, that of a second start.
    CProgramResources::Register();
    // No document save writes over a recording that is open here.
    SetWriteDestinationCheck([](const QString& path) { return CheckWriteDestination(path); });
    // The device manager and the installed selection exist before the base initialization;
    // ExitInstance uninstalls the selection and destroys the manager last.
    m_deviceManager = std::make_unique<CDeviceManager>();
    m_deviceSelection = std::make_unique<CDeviceSelection>();
    IDeviceSelection::Install(m_deviceSelection.get());
    // The sensor windows' templates come from the sensor-resource library, after the program's.
    CResourceChain::AddModule(RmResourceModule());
    // Parsed here only for the splash switch, which must be known before the base InitInstance;
    // the full parse comes later.
    CCommandLineInfo splashInfo;
    ParseCommandLine(splashInfo);
    CSplashWnd::EnableSplashScreen(splashInfo.m_bShowSplash);
    // A base failure returns before the templates, the hooks or the frame exist, so ExitInstance
    // may find those members empty.
    if (!CVidraApp::InitInstance())
        return FALSE;

    SetRegistryKey(QStringLiteral("Tolvar"));
    // The recent-file list is read under the registry key set on the line before, so the key must
    // come first.
    LoadStdProfileSettings(10);
    // The templates exist before the frame and before RegisterShellFileTypes, which reads them.
    AddTemplates();
    // Data cards open as the sensor-data layer's devices.
    InstallDataCardFactory();
    m_recordGroupHost = std::make_unique<CRecordGroupHost>();
    // ExitInstance unhooks this host before the base exit, but resets it only after that exit has
    // closed the documents.
    CRecordGroup::SetHost(m_recordGroupHost.get());
    // The project documents learn through this struct which classes stand for each kind of member
    // window and frame.
    CProjectGroupKinds kinds;
    kinds.playGroupView = RUNTIME_CLASS(CMeasurementView);
    kinds.playGroupFrame = RUNTIME_CLASS(CMeasurementFormFrame);
    kinds.playbackView = RUNTIME_CLASS(CPlaybackView);
    kinds.recordControllerView = RUNTIME_CLASS(CRecordControllerView);
    kinds.recordControllerFrame = RUNTIME_CLASS(CRecordControllerFrame);
    kinds.cameraView = RUNTIME_CLASS(CCamView);
    kinds.sensorDataView = RUNTIME_CLASS(CDataSensorView);
    kinds.dataFrame = RUNTIME_CLASS(CDataFrameVCF);
    kinds.dataPlayFrame = RUNTIME_CLASS(CDataQNPlayFrameVCF);
    kinds.sensorDataFrame = RUNTIME_CLASS(CDataQNSensorFrameVCF);
    CGeneralDoc::SetGroupKinds(kinds);
    // The live sensor documents keep the device layer's settings sheet.
    IDeviceSettingsSheet::SetFactory([] { return std::make_unique<CSensorSettingsSheet>(); });
    // A data member, its window and its save target share one data set.
    CMeasurementFormDoc::SetDataSetFactory([] { return new CSensorDataSet; });
    // Each video member gets its calibration, feature set and overlays.
    CMeasurementFormDoc::SetAnalysisFactory(&CVideoAnalysis::Create);
    // A device marker opens what the device holds.
    CMeasurementFormDoc::SetDeviceMemory(&CDeviceMemory::Instance());
    // Each play group's frame has the calibration panel of its active video, and its view
    // carries tracked points to and from that video's measurement points.
    CMeasurementFormFrame::SetCalibrationPanelFactory([] { return new CCalibrationPanel; });
    // Each play group view gets its own gatherer, built from the document and the view.
    CMeasurementView::SetPlayDataFactory(
        [](CMeasurementFormDoc* doc, CMeasurementView* view) -> IPlayDataGatherer* {
            return new CPlayDataCallback(doc, view);
        });

    auto* frame = new CMainFrame;
    // On a failed load the frame is deleted here and exit code 1 is set; m_pMainWnd stays unset.
    if (!frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete frame;
        m_nExitCode = 1;
        return FALSE;
    }
    m_pMainWnd = frame;
    // The panel asks for the first record controller's group on every call, so it follows
    // controllers as they open and close, and gets null when none is open.
    m_recordPanel = std::make_unique<CRecordControlPanelBar>([this]() -> CRecordGroup* {
        CRecordControllerView* controller = FirstRecordController();
        return controller ? controller->GetRecordGroup() : nullptr;
    });
    m_recordPanel->CreateIn(frame);
    // The cameras the wizard picks open in the first record controller, and one is made if needed.
    m_captureWizard = std::make_unique<CCaptureWizardSheet>(frame);
    m_captureWizard->SetCameraWindowOpener(
        [this](const std::vector<CDeviceId>& cameras) { OpenCamerasInController(cameras); });
    // The static pointer is cleared again in ExitInstance and in the destructor, before the wizard
    // is destroyed.
    CVidraFrameWnd::SetCaptureWizard(m_captureWizard.get());
    frame->DragAcceptFiles();
    CSplashWnd::ShowSplashScreen(frame);
    QApplication::setWindowIcon(ProgramIcon());
    // An installed program finds its modules beside it.
    CInstalledModules::RegisterMissing(QCoreApplication::applicationDirPath());
    if (auto* manager = dynamic_cast<CDocManagerEx*>(m_pDocManager))
        manager->SetProgramIcon(ProgramIcon());
    if (m_pDocManager)
        m_pDocManager->RegisterShellFileTypes(TRUE);

    // There is no object server on this platform: /Embedding and /Automation start the
    // program normally instead of leaving a hidden process with nothing to serve.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    cmdInfo.m_bRunEmbedded = FALSE;
    cmdInfo.m_bRunAutomated = FALSE;
    // The main window is shown maximised before a file opens in it, so that the file's
    // windows are made inside the size the window keeps.
    const bool opensFiles = cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen;
    // Maximised on both paths: before any file opens, or after start-up when none is given.
    m_nCmdShow = SW_SHOWMAXIMIZED;
    if (opensFiles)
        ShowMainWindow(frame);
    // Only unregister and file open are processed here; any other shell command is not. A failed
    // unregister ends start-up, and a successful one goes on to show the window.
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::AppUnregister && !ProcessShellCommand(cmdInfo))
        return FALSE;
    if (opensFiles) {
        // The shell command opens the first file; the others open after it, in order. Files
        // that fail end the program only when it is left without any document: one handed
        // over while an error was shown, or a later file of the command line, keeps it.
        const bool firstOpened = ProcessShellCommand(cmdInfo);
        // Example: three files are given, the first fails and the second opens. firstOpened is
        // false, but the document count is 1, so the program stays.
        for (qsizetype i = 1; i < cmdInfo.m_fileNames.size(); ++i)
            OpenDocumentFile(cmdInfo.m_fileNames[i]);
        if (!firstOpened && GetOpenDocumentCount() == 0)
            return FALSE;
    }

    if (!opensFiles)
        ShowMainWindow(frame);
    frame->UpdateWindow();
    frame->SetWindowText(QString::fromLatin1(kMainTitle));
    RunStartupUpdateCheck(frame);
    return TRUE;
}

// A snapshot of every open CMeasurementFormDoc and whether it was modified, taken before an open,
// so that SettleOpenedGroups can tell earlier changes from the marks that opening set.
std::map<const CMeasurementFormDoc*, bool> CSpanrecApp::GroupChanges() const {
    std::map<const CMeasurementFormDoc*, bool> changes;
    for (CMultiDocTemplate* docTemplate : m_templates) {
        // Entries are null until AddTemplates has run.
        if (!docTemplate)
            continue;
        for (POSITION pos = docTemplate->GetFirstDocPosition(); pos;) {
            // The map's key keeps one entry per group, however many templates are walked.
            if (auto* group = dynamic_cast<CMeasurementFormDoc*>(docTemplate->GetNextDoc(pos)))
                changes[group] = group->IsModified() != FALSE;
        }
    }
    return changes;
}

void CSpanrecApp::SettleOpenedGroups(
    const std::map<const CMeasurementFormDoc*, bool>& before) const {
    for (CMultiDocTemplate* docTemplate : m_templates) {
        if (!docTemplate)
            continue;
        for (POSITION pos = docTemplate->GetFirstDocPosition(); pos;) {
            auto* group = dynamic_cast<CMeasurementFormDoc*>(docTemplate->GetNextDoc(pos));
            if (!group)
                continue;
            const auto was = before.find(group);
            // A change made before stays one; a recording from a device's memory stays a
            // change until it is saved.
            if ((was == before.end() || !was->second) && !group->HasDeviceMemoryEntry())
                group->SetModifiedFlag(FALSE);
        }
    }
}

void CSpanrecApp::ShowMainWindow(CMainFrame* frame) {
    // The window takes the screen's working area first, its frame's corner at the area's: a
    // window manager maximises it only after it shows (and there may be none), and a file
    // opening meanwhile would make its windows inside the small default size, while the
    // restored window would keep its title bar above the screen.
    QWidget* window = frame->GetQWidget();
    // Without a widget or a screen the move is skipped, and only the show request maximises.
    if (const QScreen* screen = window ? window->screen() : nullptr) {
        const QRect area = screen->availableGeometry();
        window->move(area.topLeft());
        window->resize(area.size());
    }
    frame->ShowWindow(SW_SHOWMAXIMIZED);
}

void CSpanrecApp::RunStartupUpdateCheck(CMainFrame* frame) {
    VARIANT enabled;
    // Runs only when Update:bUpdateCheck holds a non-zero VT_I4; a missing value or one of another
    // type means no check.
    if (FAILED(frame->GetSetting(QStringLiteral("Update:bUpdateCheck"), &enabled, -1)) ||
        enabled.vt != VT_I4 || enabled.lVal == 0)
        return;
    CDlgUpdateCheck check;
    // The prompt comes only for a positive result; zero or below ends quietly.
    if (check.AutoCheck() <= 0)
        return;
    MessageBoxPrompt prompt;
    prompt.text = QStringLiteral(
        "A new version of this product is available for download.\nDo you wish to view "
        "information about the update now?");
    prompt.type = MB_YESNO | MB_ICONINFORMATION;
    prompt.owner = frame->GetQWidget();
    if (AfxPrompter().MessageBox(prompt) == IDYES)
        check.DoModal(TRUE);
}

void CSpanrecApp::OnAppAbout() {
    CAboutDlg about;
    about.DoModal();
}

// The chosen path goes through this class's OpenDocumentFile, so routing and group settling apply
// as for the command line.
void CSpanrecApp::OnFileOpen() {
    CFileDialog dialog(TRUE, QStringLiteral("avi"), QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       QString::fromLatin1(kFileOpenFilter), m_pMainWnd);
    if (dialog.DoModal() == IDOK)
        OpenDocumentFile(dialog.GetPathName());
}

void CSpanrecApp::OnToolsDataDisplay() {
    CFileDialog dialog(
        TRUE, QStringLiteral("mdat"), QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
        QStringLiteral("Data Files (*.mdat;*.au2;*.vidatqn)|*.mdat;*.au2;*.vidatqn||"), m_pMainWnd);
    dialog.m_ofn.lpstrTitle = QStringLiteral("Select Data File to Load");
    if (dialog.DoModal() != IDOK)
        return;
    // Windows the user closed are let go before a new one comes.
    std::erase_if(m_dataDisplays, [](const auto& window) { return !window->IsShown(); });
    const QString path = dialog.GetPathName();
    // The window is kept only when Open returns one; otherwise the error names the path.
    if (auto window = CDataDisplayWindow::Open(path, m_pMainWnd))
        m_dataDisplays.push_back(std::move(window));
    else
        AfxMessageBox(QStringLiteral("Error opening file %1.").arg(path));
}

void CSpanrecApp::OnToolsConvertWizard() {
    CConvertWizardSheet sheet(m_pMainWnd);
    sheet.DoModal();
}

void CSpanrecApp::OnToolsDataAcquisition() {
    CDeviceSelectionDlg dialog(m_pMainWnd);
    dialog.SetDeviceKind(2);
    // Only a data-card id passes: a cancel or an empty choice returns silently, and any other
    // device type is warned about.
    if (dialog.DoModal() != IDOK)
        return;
    CDeviceId id;
    dialog.GetDeviceId(&id);
    if (id.IsNone())
        return;
    if (id.m_type != kDeviceTypeDataCard) {
        AfxMessageBox(QStringLiteral("The selected device is not a data acquisition device."),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    auto* card = dynamic_cast<CDataAcqWnd*>(DriverLoader::OpenById(id));
    // The opened device must be a CDataAcqWnd that shows itself; otherwise the same warning as for
    // a failed open appears.
    if (!card || !card->ShowWindowFor(m_pMainWnd)) {
        AfxMessageBox(QStringLiteral("The device could not be opened."), MB_OK | MB_ICONWARNING);
        return;
    }
    // The card keeps this callback and later calls it with itself, so its recording lands in a new
    // project's play group.
    card->SetRecordingTaker([this](CDataAcqWnd& held) { return OpenCardRecording(held); });
    card->StartAcquisitionAsking();
}

bool CSpanrecApp::OpenCardRecording(CDevice& card) {
    // Opens a new general project whose name is "__" plus the empty-play-group placeholder. It
    // adds the card through its device marker path to the project's play group, and keeps the
    // project only when a playback view came back and the last member added is a data member.
    // Otherwise the project is closed and false returned.
    auto* project = dynamic_cast<CGeneralDoc*>(CreateDocumentByKey(
        QStringLiteral("DT:Gen"),
        QStringLiteral("__") + QString::fromLatin1(kEmptyPlayGroupPlaceholder), TRUE));
    if (!project)
        return false;
    CView* groupView = project->FindPlayGroupView();
    auto* group =
        groupView ? dynamic_cast<CMeasurementFormDoc*>(groupView->GetDocument()) : nullptr;
    CView* playback = nullptr;
    int type = CMeasurementFormDoc::kTypeNone;
    if (group) {
        group->AddPlaybackFromFile(CMeasurementFormDoc::DeviceMarkerPath(card.GetId()), 0, 0,
                                   nullptr, &playback);
        group->GetLastAdded(&type, nullptr, nullptr, nullptr, nullptr);
    }
    if (!playback || type != CMeasurementFormDoc::kTypeData) {
        project->OnCloseDocument();
        return false;
    }
    return true;
}

CRecordControllerView* CSpanrecApp::FirstRecordController() const {
    // Only the DT:Rec template at index 1 is scanned, not DT:Rec2. The first document that has a
    // controller view wins, and documents without one are skipped.
    CDocTemplate* controllers = m_templates[1];
    for (POSITION pos = controllers ? controllers->GetFirstDocPosition() : nullptr; pos;) {
        auto* doc = dynamic_cast<CRecordControllerDoc*>(controllers->GetNextDoc(pos));
        if (CRecordControllerView* view = doc ? doc->GetControllerView() : nullptr)
            return view;
    }
    return nullptr;
}

void CSpanrecApp::OpenCamerasInController(const std::vector<CDeviceId>& cameras) {
    std::vector<CDeviceId> unshown;
    // Cameras already open with an attached window are left out; if none remain, nothing happens.
    for (const CDeviceId& id : cameras) {
        const CDevice* device = OpenDevices::FindOpenDeviceById(id);
        if (!device || !device->GetAttachedWindow())
            unshown.push_back(id);
    }
    if (unshown.empty())
        return;
    // With no record controller, a project is opened with the empty-record-group placeholder, and
    // the controller is then looked up again.
    if (!FirstRecordController()) {
        if (CDocTemplate* projects = GetTemplateByKey(QStringLiteral("DT:Gen")))
            projects->OpenDocumentFile(
                QStringLiteral("__") + QString::fromLatin1(kEmptyRecordGroupPlaceholder), TRUE);
    }
    CRecordControllerView* controller = FirstRecordController();
    CRecordControllerDoc* doc = controller ? controller->GetControllerDocument() : nullptr;
    // If there is still no controller document, the cameras are not added and no message is shown.
    if (!doc)
        return;
    for (const CDeviceId& id : unshown)
        doc->AddDevice(id);
}

void CSpanrecApp::OnFileOpenDataCard() {
    if (CRecordControllerView* controller = FirstRecordController())
        controller->AddDeviceOfKind(kDeviceTypeDataCard);
}

void CSpanrecApp::OnRecordAddDevice() {
    if (CRecordControllerView* controller = FirstRecordController())
        controller->AddDeviceOfKind(0);
}

void CSpanrecApp::OnUpdateNeedsRecordController(CCmdUI* pCmdUI) {
    // Also enables or disables the data-card and add-device menu items on each update.
    pCmdUI->Enable(FirstRecordController() != nullptr);
}

void CSpanrecApp::OnToolsDataSensor() {
    const QString path = SensorDeviceSelection::ChooseSensorPath(m_pMainWnd);
    if (path.isEmpty())
        return;
    // The sensor window is opened only after the device opens, and one warning covers a failure of
    // either.
    if (!DriverLoader::OpenById(CDataSensorDoc::DeviceIdOfPath(path)) || !OpenSensorWindow(path))
        AfxMessageBox(QStringLiteral("The device could not be opened."), MB_OK | MB_ICONWARNING);
}

CDocument* CSpanrecApp::OpenSensorWindow(const QString& path) {
    // The live window joins the open play project, else a new one, beside its groups.
    CSpanrecOpenDestinations destinations(*this);
    auto* project = dynamic_cast<CGeneralDoc*>(destinations.FindPlayProject().document);
    if (!project) {
        CDocTemplate* projects = GetTemplateByKey(QStringLiteral("DT:Gen"));
        // An empty path opens a new, unnamed project.
        project = dynamic_cast<CGeneralDoc*>(projects ? projects->OpenDocumentFile(QString(), TRUE)
                                                      : nullptr);
    }
    CFrameParentingView* host = project ? project->GetProjectView() : nullptr;
    CDocTemplate* sensors = GetTemplateByKey(QStringLiteral("DT:PmoSensVCF"));
    if (!host || !sensors)
        return nullptr;
    // FALSE keeps the frame hidden until it has been attached to the project view.
    CDocument* doc = sensors->OpenDocumentFile(path, FALSE);
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    CView* view = pos ? doc->GetNextView(pos) : nullptr;
    auto* frame = view ? dynamic_cast<CViewChildedFrame*>(view->GetParentFrame()) : nullptr;
    if (!frame) {
        if (doc)
            doc->OnCloseDocument();
        return nullptr;
    }
    CViewChildedFrame::AttachToParentView(host, frame);
    frame->SetMenu(nullptr);
    frame->ShowWindow(SW_SHOW);
    view->ShowWindow(SW_SHOW);
    CRect client;
    host->GetClientRect(&client);
    // The host is sent a resize to its own client size, so it lays out again with the newly
    // attached frame.
    host->SendMessage(WM_SIZE, SIZE_RESTORED,
                      static_cast<LPARAM>(MAKELONG(client.Width(), client.Height())));
    destinations.Activate({host, project});
    // The project's window is activated, then the new frame is raised above its siblings without
    // moving or resizing.
    frame->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return doc;
}

void CSpanrecApp::OnFileOpenCamera() {
    // With a record controller open, the camera joins it. Otherwise the user picks a camera, it is
    // opened, and a DT:Cam document is made whose name is the device marker, "__" and the id.
    if (CRecordControllerView* controller = FirstRecordController()) {
        controller->AddDeviceOfKind(kDeviceTypeCamera);
        return;
    }
    CDeviceSelectionDlg dialog(m_pMainWnd);
    dialog.SetDeviceKind(3);
    if (dialog.DoModal() != IDOK)
        return;
    CDeviceId id;
    dialog.GetDeviceId(&id);
    if (id.IsNone())
        return;
    if (!DriverLoader::OpenById(id)) {
        AfxMessageBox(QStringLiteral("The device could not be opened."), MB_OK | MB_ICONWARNING);
        return;
    }
    CreateDocumentByKey(QStringLiteral("DT:Cam"),
                        QString::fromLatin1(CCamDoc::kDeviceMarker) + "__" + id.ToString(), TRUE);
}

void CSpanrecApp::OnEditRecordOptions() {
    CRecordOptions options(m_pMainWnd);
    options.DoModal();
}

void CSpanrecApp::OnToolsAutoRecord() {
    CAutoRecordHost host;
    host.Run(m_pMainWnd);
}

void CSpanrecApp::OnToolsAutoRecordSettings() {
    // Made with no parent, only to load and edit the options file.
    CAutoDownloadWnd settings(nullptr);
    settings.LoadOptionFile();
    settings.EditOptions();
}

void CSpanrecApp::OnNewRecordController2() {
    // A launch name opens no file: the controller starts empty and stays out of the recent
    // files.
    if (CDocTemplate* controllers = GetTemplateByKey(QStringLiteral("DT:Rec2")))
        controllers->OpenDocumentFile(
            QStringLiteral("__") + QString::fromLatin1(CRecordControllerDoc::kLaunchMarker), TRUE);
}

void CSpanrecApp::OnFileOpenFormView() {
    // Unlike OnFileOpen, this dialog does not require the file to exist.
    CFileDialog dialog(TRUE, QStringLiteral("avi"), QString(), OFN_HIDEREADONLY,
                       QStringLiteral("Recognized File Types (*.avi;*.raw;*.bmp;*.tif;*.jpg;*.pvi)|"
                                      "*.avi;*.raw;*.bmp;*.tif;*.jpg;*.pvi|All Files (*.*)|*.*||"),
                       m_pMainWnd);
    if (dialog.DoModal() == IDOK)
        OpenInFormView(dialog.GetPathName());
}

CDocument* CSpanrecApp::OpenInFormView(const QString& path) {
    // Opens an empty DT:Meas group and adds the video without a window of its own. A failed add
    // closes the group, so no empty one stays behind.
    CDocTemplate* forms = GetTemplateByKey(QStringLiteral("DT:Meas"));
    auto* group = dynamic_cast<CMeasurementFormDoc*>(
        forms ? forms->OpenDocumentFile(QString(), TRUE) : nullptr);
    if (!group)
        return nullptr;
    if (!group->AddVideoWithoutWindow(path)) {
        group->OnCloseDocument();
        return nullptr;
    }
    return group;
}

int CSpanrecApp::ExitInstance() {
    // Hooks that point into this object's members are removed first, while those members still
    // exist. Then the wizard, the data displays and the panel go before the base exit closes
    // windows and documents.
    IDeviceSelection::Install(nullptr);
    IDeviceSettingsSheet::SetFactory(nullptr);
    CRecordGroup::SetHost(nullptr);
    CVidraFrameWnd::SetCaptureWizard(nullptr);
    m_captureWizard.reset();
    m_dataDisplays.clear();
    m_recordPanel.reset();
    const int code = CVidraApp::ExitInstance();
    // The record-group host goes only after the base exit, once no document can reach it.
    m_recordGroupHost.reset();
    // The windows and documents are gone: the devices go now, while the event loop's objects
    // they may use still exist, rather than after the program's own statics have ended.
    m_deviceManager.reset();
    return code;
}

CDocument* CSpanrecApp::OpenDocumentFile(const QString& fileName) {
    // Every open from this class is bracketed by the modified snapshot and the settling, so the
    // marks that opening sets do not count as user changes.
    const std::map<const CMeasurementFormDoc*, bool> before = GroupChanges();
    CSpanrecOpenDestinations destinations(*this);
    CDocument* opened = COpenRouter(destinations).Open(fileName);
    SettleOpenedGroups(before);
    return opened;
}

BOOL CSpanrecApp::PreTranslateMessage(MSG* pMsg) {
    // The splash window sees each message first and may consume it.
    if (CSplashWnd::PreTranslateAppMessage(pMsg))
        return TRUE;
    return CVidraApp::PreTranslateMessage(pMsg);
}
