/*
 * Exercises the record controller documents, frames and views end to end on a simulated driver
 * with three cameras and one data card. It covers saving and loading device sets, launch paths,
 * bars and status panes, record options, video triggers, closing while recordings are held or
 * downloads run, and windows embedded into the controller. RecordControllerTest builds an app, a
 * main frame and string-keyed document templates, and opens documents through them;
 * RecordControllerFrameTest adds a fresh controller with its frame and view. CloseDuringWorkTest
 * and its parameterised subclasses drive each way of closing. Modal dialogs and message boxes are
 * answered ahead of time through WhenModal, Prompter and zero-delay timers.
 */
#include "devices/AutoDownloadWnd.h"
#include "devices/AutoRecordDlg.h"
#include "devices/AutoRecordHost.h"
#include "devices/CamDoc.h"
#include "devices/CamFrmSimple.h"
#include "devices/CamView.h"
#include "devices/DataSetLink.h"
#include "devices/DeviceSelectionDlg.h"
#include "devices/DeviceSetFiles.h"
#include "devices/DlgCameraOptions.h"
#include "devices/RecordControllerDoc.h"
#include "devices/RecordControllerDoc2.h"
#include "devices/RecordControllerFrame.h"
#include "devices/RecordControllerFrame2.h"
#include "devices/RecordControllerView.h"
#include "devices/RecordGroupHost.h"
#include "devices/RecordOptions.h"
#include "devices/SimplePlayBar.h"
#include "devices/SingleRecordPage.h"
#include "devices/ToolWindowTitler.h"
#include "devices/core/Device.h"
#include "devices/core/DeviceVideoStream.h"
#include "devices/core/DriverLoader.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/core/RecordGroup.h"
#include "devices/sim/SimDriver.h"
#include "devices/sim/tests/SimHostClock.h"
#include "devices/sources/DeviceFrameSources.h"
#include "devices/tests/WhenModal.h"
#include "frames/FrameSource.h"
#include "frames/IMessagePoster.h"
#include "frames/IVideoTriggerSettings.h"
#include "frames/MessagePoster.h"
#include "frames/Notifier.h"
#include "frames/RecordFrameAdapter.h"
#include "frames/VideoTriggerSettings.h"
#include "groups/GeneralDoc.h"
#include "groups/GeneralView.h"
#include "groups/MeasurementView.h"
#include "groups/ProjectGroupKinds.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComVariant.h"
#include "platform/com/Variant.h"
#include "platform/controls/SlideControl.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/MessageQueue.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/RunningOperation.h"
#include "platform/registry/Registry.h"
#include "resources/ProgramResources.h"
#include "sensordata/DataAcqWnd.h"
#include "sensordata/DataPlayDoc.h"
#include "sensordata/DataPlayView.h"
#include "sensordata/DataQNSensorFrameVCF.h"
#include "sensordata/DataSensorDoc.h"
#include "sensordata/DataSensorView.h"
#include "sensordata/IDeviceSettingsSheet.h"
#include "shell/DlgOptionsBase.h"
#include "shell/MainFrame.h"
#include "shell/SaveController.h"
#include "shell/SliderNumberDlg.h"
#include "shell/VidraApp.h"
#include "testsupport/IsolatedTest.h"
#include "views/RegionToolWnd.h"
#include "views/VidDoc.h"
#include "views/VidFrame.h"
#include "views/VidView.h"
#include "views/VidViewTriggerAdapter.h"
#include "views/panels/ControlPanelBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened reads as an empty array, so a missing file compares unequal to any
// nonempty expected content.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates or truncates the file and writes the bytes. The ASSERT returns only from this helper, so
// the caller carries on after a failed open, but the test is still marked failed.
void Touch(const QString& path, const QByteArray& bytes = "x") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The camera a device settings file was written for.
int CameraIndexOfFile(const QString& path) {
    // A fresh camera options sheet reads the file. -1 stands for a file the sheet would not load;
    // it is apart from the simulated cameras' indices 0 to 2.
    CDlgCameraOptions sheet;
    if (sheet.Load(path) != S_OK)
        return -1;
    return sheet.GetDeviceSettings().m_index;
}

// The settings sheet of a live data window: the device's own sheet, bound to the window's link.
class CCardSheet : public IDeviceSettingsSheet {
public:
    HRESULT Load(const QString& path) override { return m_sheet.Load(path); }
    HRESULT Save(const QString& path) override { return m_sheet.Save(path); }
    void Bind(CDeviceLink* link) override { m_sheet.Bind(link); }
    CDeviceLink* GetLink() const override { return m_sheet.GetLink(); }
    CDeviceId GetDeviceId() const override { return m_sheet.GetDeviceSettings(); }
    // The id is written into the descriptor part of the sheet's device value, and the whole value
    // is then copied into the edit copy. This way the stored value and the edited value carry the
    // same id.
    void SetDeviceId(const CDeviceId& id) override {
        static_cast<CDeviceId&>(m_sheet.m_deviceValue.m_descriptor) = id;
        m_sheet.m_deviceEdit.CopyFrom(m_sheet.m_deviceValue);
    }
    // Acquisition data is neither read nor written by this sheet.
    void SerializeAcquisition(CArchive&) override {}

private:
    CDlgCameraOptions m_sheet;
};

// The app's recent-file list only collects names here, so LaunchPaths can check that no launch
// path ever reaches it.
class CRecordingApp : public CVidraApp {
public:
    CRecordingApp() : CVidraApp(QStringLiteral("Vidra Player")) {}
    void AddToRecentFileList(const QString& pathName) override { recent.push_back(pathName); }
    std::vector<QString> recent;
};

class RecordControllerTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        CProgramResources::Register();
        // The application folder points at the test's work directory, so option files written by
        // the code under test land there. TearDown empties the setting again.
        CDlgOptionsBase::SetApplicationFolder(WorkDir());
        m_app = std::make_unique<CRecordingApp>();
        m_main = new CMainFrame;
        ASSERT_TRUE(m_main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        // The app learns its main window before any document opens. TearDown destroys the main
        // frame only if the app still points at it, because some tests end the program, which
        // clears m_pMainWnd.
        m_app->m_pMainWnd = m_main;
        m_main->ShowWindow(SW_SHOW);
        // Derived fixtures may put templates first. NewWindowTest uses this hook to make its own
        // kind the program's first template.
        AddLeadingTemplates();
        AddTemplate("DT:Rec", RUNTIME_CLASS(CRecordControllerDoc),
                    RUNTIME_CLASS(CRecordControllerFrame), RUNTIME_CLASS(CRecordControllerView));
        AddTemplate("DT:Rec2", RUNTIME_CLASS(CRecordControllerDoc2),
                    RUNTIME_CLASS(CRecordControllerFrame2), RUNTIME_CLASS(CRecordControllerView2));
        AddTemplate("DT:Cam2", RUNTIME_CLASS(CCamDoc), RUNTIME_CLASS(CCamFrmSimple),
                    RUNTIME_CLASS(CCamView));
        AddTemplate("DT:PmoSensVCF", RUNTIME_CLASS(CDataSensorDoc),
                    RUNTIME_CLASS(CDataQNSensorFrameVCF), RUNTIME_CLASS(CDataSensorView));
        SimDriverConfig config;
        // Three simulated cameras and one card run on the fixture's clock, so tests move time with
        // AtTick or nowNs instead of waiting.
        config.cameras = 3;
        config.cards = 1;
        DriverLoader::RegisterDriver("sim", MakeSimFamilies(config, &m_clock.services));
        InstallDataCardFactory();
        // Device settings sheets made by the code under test are CCardSheet objects; TearDown sets
        // the factory back to nullptr.
        IDeviceSettingsSheet::SetFactory([] { return std::make_unique<CCardSheet>(); });
    }

    void TearDown() override {
        // Documents close first, while their devices and drivers still exist. After that come open
        // devices, drivers, factories, then the main window and the app.
        for (POSITION pos = m_app->GetFirstDocTemplatePosition(); pos;)
            m_app->GetNextDocTemplate(pos)->CloseAllDocuments(TRUE);
        OpenDevices::DestroyAll();
        OpenDevices::ResetForTests();
        DriverLoader::ResetForTests();
        IDeviceSettingsSheet::SetFactory(nullptr);
        CFrameSource::SetSaveControllerFactory(nullptr);
        if (m_app->m_pMainWnd == m_main)
            m_main->DestroyWindow();
        m_app.reset();
        CDlgOptionsBase::SetApplicationFolder(QString());
        IsolatedTest::TearDown();
    }

    // Templates registered before the controller's: the first is the program's first kind.
    virtual void AddLeadingTemplates() {}

    void AddTemplate(const char* key, const CRuntimeClass* doc, const CRuntimeClass* frame,
                     const CRuntimeClass* view) {
        // Every template shares resource id 134. The key, not the id, is what Open and
        // CreateDocumentByKey use to choose a template.
        auto* docTemplate = new CMultiDocTemplate(134, doc, frame, view);
        m_app->AddDocTemplateWithKey(QString::fromLatin1(key), docTemplate);
    }

    template <class Doc>
    Doc* Open(const char* key, const QString& path = QString()) {
        return dynamic_cast<Doc*>(
            m_app->CreateDocumentByKey(QString::fromLatin1(key), path, TRUE, 0, 0, 0, 0));
    }

    CRecordControllerDoc* NewController() { return Open<CRecordControllerDoc>("DT:Rec"); }

    static CRecordControllerView* ViewOf(CDocument* doc) {
        POSITION pos = doc->GetFirstViewPosition();
        // Takes the document's first view. For a controller document this is the controller view;
        // for anything else the cast yields nullptr.
        return dynamic_cast<CRecordControllerView*>(doc->GetNextView(pos));
    }
    static CRecordControllerFrame* FrameOf(CDocument* doc) {
        return dynamic_cast<CRecordControllerFrame*>(ViewOf(doc)->GetParentFrame());
    }
    // Builds ids from kDeviceTypeCamera, 1 and the index. The index picks one of the three
    // simulated cameras, 0 to 2.
    static CDeviceId Camera(int index) { return CDeviceId(kDeviceTypeCamera, 1, index); }

    // Indices of the cameras in the controller's device windows, in order.
    static std::vector<int> CameraIndices(CRecordControllerDoc* doc) {
        std::vector<int> indices;
        // Walks DeviceFrames in its order and reads each active view's device index. The save and
        // load tests compare this list with the order in which devices were added.
        for (CViewChildedFrame* frame : doc->DeviceFrames())
            indices.push_back(
                CRecordControllerDoc::DeviceOfView(frame->GetActiveView())->GetId().m_index);
        return indices;
    }

    // Declared first, so it is destroyed after m_app and m_main, which reach it through the
    // registered driver.
    SimHostClock m_clock;
    std::unique_ptr<CRecordingApp> m_app;
    CMainFrame* m_main = nullptr;
};

TEST_F(RecordControllerTest, ControllerFileHoldsOnlyItsTwoMarkers) {
    // A new controller saves the eight bytes below and writes no device files. The same bytes,
    // opened again, give an empty group, and the new document keeps the path it was opened from.
    CRecordControllerDoc* doc = NewController();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Record Group");
    const QString path = WorkPath("empty.recc");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    EXPECT_EQ(Bytes(path), QByteArray::fromHex("cc1601009c1e0000"));
    // Reading it gives nothing: a controller opened from it has no device.
    CRecordControllerDoc* opened = Open<CRecordControllerDoc>("DT:Rec", path);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetRecordGroup()->GetDeviceCount(), 0);
    EXPECT_EQ(opened->GetPathName(), path);
}

TEST_F(RecordControllerTest, SavesEachDeviceInTheOrderItWasAddedAndLoadsThemBack) {
    CRecordControllerDoc* doc = NewController();
    ASSERT_NE(doc, nullptr);
    // Added out of index order, so the saved order can be told apart from index order or stacking
    // order.
    for (int index : {2, 0, 1})
        ASSERT_NE(doc->AddDevice(Camera(index)), nullptr);
    // The first window comes to the top again: the order is that of adding, not of stacking.
    doc->GetControllerView()->ActivateDeviceFrame(doc->DeviceFrames().front());
    ASSERT_EQ(doc->GetRecordGroup()->GetDeviceCount(), 3);

    const QString path = WorkPath("rig.recc");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    const std::vector<CViewChildedFrame*> frames = doc->DeviceFrames();
    ASSERT_EQ(frames.size(), 3u);
    // Device files are numbered from 1 in adding order: rig_dev1 holds camera 2, rig_dev2 camera 0
    // and rig_dev3 camera 1.
    for (int n = 1; n <= 3; ++n) {
        const QString file = WorkPath(QStringLiteral("rig_dev%1.devset").arg(n));
        // Each file is exactly what that window's own settings sheet writes.
        auto* camDoc =
            dynamic_cast<CCamDoc*>(frames[size_t(n - 1)]->GetActiveView()->GetDocument());
        ASSERT_NE(camDoc, nullptr);
        const QString alone = WorkPath(QStringLiteral("alone%1.devset").arg(n));
        ASSERT_EQ(camDoc->GetSettingsSheet()->Save(alone), S_OK);
        EXPECT_EQ(Bytes(file), Bytes(alone)) << n;
        EXPECT_EQ(CameraIndexOfFile(file), std::vector<int>({2, 0, 1})[size_t(n - 1)]);
    }
    // Three devices write exactly three files and no fourth.
    EXPECT_FALSE(QFileInfo::exists(WorkPath("rig_dev4.devset")));
    // The controller file itself carries no device data: its bytes match those of the empty
    // controller.
    EXPECT_EQ(Bytes(path), QByteArray::fromHex("cc1601009c1e0000"));

    // Closed before reopening, so the loaded document is a new one built from the files alone.
    doc->OnCloseDocument();
    CRecordControllerDoc* loaded = Open<CRecordControllerDoc>("DT:Rec", path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(CameraIndices(loaded), std::vector<int>({2, 0, 1}));
    EXPECT_EQ(loaded->GetRecordGroup()->GetDeviceCount(), 3);
}

// A controller launched for one camera and then handed a saved configuration (as File/Open does
// in its project) loads the configuration's devices, not the launch camera again.
TEST_F(RecordControllerTest, AConfigurationHandedToALaunchedControllerReplacesItsLaunchDevice) {
    CRecordControllerDoc* saved = NewController();
    ASSERT_NE(saved, nullptr);
    for (int index : {1, 2})
        ASSERT_NE(saved->AddDevice(Camera(index)), nullptr);
    const QString path = WorkPath("rig.recc");
    ASSERT_TRUE(saved->OnSaveDocument(path));
    saved->OnCloseDocument();

    // A launch path names one camera by its id's text. The controller opens holding that camera
    // and with no path name of its own.
    auto* launched = Open<CRecordControllerDoc>(
        "DT:Rec", QStringLiteral("__launchXXXdevice") + Camera(0).ToString());
    ASSERT_NE(launched, nullptr);
    ASSERT_EQ(CameraIndices(launched), std::vector<int>({0}));
    // The windows close and the new path is stored before ReloadDeviceSet, which reads the device
    // set of the stored path. The launch camera is not added back.
    launched->CloseDeviceWindows();
    ASSERT_TRUE(launched->DeviceFrames().empty());
    launched->StorePathName(path);
    launched->ReloadDeviceSet();
    EXPECT_EQ(CameraIndices(launched), std::vector<int>({1, 2}));
    EXPECT_EQ(launched->GetPathName(), path);
}

TEST_F(RecordControllerTest, LoadingStopsAtTheFirstMissingNumber) {
    CRecordControllerDoc* doc = NewController();
    for (int index : {0, 1, 2})
        ASSERT_NE(doc->AddDevice(Camera(index)), nullptr);
    const QString path = WorkPath("gap.recc");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    doc->OnCloseDocument();
    // Renaming dev3 to dev4 leaves the numbers 1, 2 and 4. Loading reads 1 and 2, stops at the
    // missing 3, and never reaches 4.
    ASSERT_TRUE(QFile::rename(WorkPath("gap_dev3.devset"), WorkPath("gap_dev4.devset")));

    CRecordControllerDoc* loaded = Open<CRecordControllerDoc>("DT:Rec", path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(CameraIndices(loaded), std::vector<int>({0, 1}));
}

TEST_F(RecordControllerTest, SavingFewerDevicesRemovesTheFilesBeyondThem) {
    CRecordControllerDoc* doc = NewController();
    for (int index : {0, 1, 2})
        ASSERT_NE(doc->AddDevice(Camera(index)), nullptr);
    const QString path = WorkPath("shrink.recc");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    // Left over from elsewhere: a number past a gap, and names this controller never writes.
    Touch(WorkPath("shrink_dev7.devset"));
    Touch(WorkPath("shrink_dev02.devset"));
    Touch(WorkPath("shrink_devx.devset"));
    Touch(WorkPath("other_dev2.devset"));

    doc->GetControllerView();
    // Two passes close the two newest windows, leaving only camera 0's.
    for (size_t i = 1; i < 3; ++i)
        doc->DeviceFrames().back()->SendMessage(WM_CLOSE, 0, 0);
    ASSERT_EQ(doc->DeviceFrames().size(), 1u);
    // Saving one device removes dev2 and dev3, and also dev7 beyond the gap, so removal goes on
    // past the first missing number. Names not of the form stem_devN, such as dev02 with a leading
    // zero, devx, and other stems, stay.
    ASSERT_TRUE(doc->OnSaveDocument(path));
    EXPECT_TRUE(QFileInfo::exists(WorkPath("shrink_dev1.devset")));
    for (const char* gone : {"shrink_dev2.devset", "shrink_dev3.devset", "shrink_dev7.devset"})
        EXPECT_FALSE(QFileInfo::exists(WorkPath(gone))) << gone;
    for (const char* kept : {"shrink_dev02.devset", "shrink_devx.devset", "other_dev2.devset"})
        EXPECT_TRUE(QFileInfo::exists(WorkPath(kept))) << kept;

    doc->OnCloseDocument();
    CRecordControllerDoc* loaded = Open<CRecordControllerDoc>("DT:Rec", path);
    ASSERT_NE(loaded, nullptr);
    // Only the first device survives the reload, matching the one file left.
    EXPECT_EQ(CameraIndices(loaded), std::vector<int>({0}));
}

TEST_F(RecordControllerTest, ADeviceFileThatCannotBeWrittenFailsTheSaveAndKeepsTheOldFiles) {
    CRecordControllerDoc* doc = NewController();
    for (int index : {0, 1})
        ASSERT_NE(doc->AddDevice(Camera(index)), nullptr);
    // An old third device's file, and a folder where the second device's file is written first.
    Touch(WorkPath("bad_dev3.devset"), "old");
    ASSERT_TRUE(QDir(WorkDir()).mkdir("bad_dev2.devset.tmp"));
    // The failure is reported in one message box, answered OK.
    Prompter().ExpectMessageBox(QStringLiteral("Could not save file."), IDOK);

    // The save reports false. dev1 was written before dev2 failed, and the old dev3 beyond the
    // count was not cleared away.
    EXPECT_FALSE(doc->OnSaveDocument(WorkPath("bad.recc")));
    // The first device was still saved; nothing was cleared away after the failure.
    EXPECT_EQ(CameraIndexOfFile(WorkPath("bad_dev1.devset")), 0);
    EXPECT_EQ(Bytes(WorkPath("bad_dev3.devset")), QByteArray("old"));
}

TEST_F(RecordControllerTest, SecondGenerationSavesCamerasFromZeroBesideItsFile) {
    auto* doc = Open<CRecordControllerDoc2>("DT:Rec2");
    ASSERT_NE(doc, nullptr);
    // The second-generation controller starts with its own title and with no device.
    EXPECT_EQ(doc->GetTitle(), "Empty Record Controller");
    auto* container = dynamic_cast<CView*>(doc->GetMemberFrameParent());
    ASSERT_NE(container, nullptr);
    CDocTemplate* cameras = m_app->GetTemplateByKey(QStringLiteral("DT:Cam2"));
    for (int index : {1, 0}) {
        // The device is opened by id first. The camera template then opens a document for it from
        // a path made of a prefix and the id's text.
        ASSERT_NE(DriverLoader::OpenById(Camera(index)), nullptr);
        CDocument* camDoc = cameras->OpenDocumentFile(
            QStringLiteral("deviceXXX__") + Camera(index).ToString(), FALSE);
        ASSERT_NE(camDoc, nullptr);
        POSITION pos = camDoc->GetFirstViewPosition();
        auto* frame = dynamic_cast<CViewChildedFrame*>(camDoc->GetNextView(pos)->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        // These cameras join by attaching their frames to the controller's member-frame parent,
        // not through AddDevice.
        CViewChildedFrame::AttachToParentView(container, frame);
    }
    ASSERT_EQ(doc->CameraFrames().size(), 2u);

    const QString path = WorkPath("run.xxx");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    // Second-generation files are numbered from 0 in attach order: cam0 holds camera 1 and cam1
    // holds camera 0, with no cam2.
    EXPECT_EQ(CameraIndexOfFile(WorkPath("run_cam0.camset")), 1);
    EXPECT_EQ(CameraIndexOfFile(WorkPath("run_cam1.camset")), 0);
    EXPECT_FALSE(QFileInfo::exists(WorkPath("run_cam2.camset")));
    // The controller file is the same bytes the first generation writes.
    EXPECT_EQ(Bytes(path), QByteArray::fromHex("cc1601009c1e0000"));
}

// Record/Add Device... in the second-generation controller: a data card chosen is refused in
// plain words and nothing joins; a camera joins, and the controller is named after it.
TEST_F(RecordControllerTest, SecondGenerationSaysPlainlyThatItTakesCamerasOnly) {
    auto* doc = Open<CRecordControllerDoc2>("DT:Rec2");
    ASSERT_NE(doc, nullptr);
    // Builds a handler for the selection dialog. It picks the family whose text matches, scans,
    // selects the first device found and presses OK.
    const auto choose = [](const QString& family) {
        return [family](CDeviceSelectionDlg* dialog) {
            auto* families =
                dynamic_cast<CListBox*>(dialog->GetDlgItem(CDeviceSelectionDlg::kFamilyList));
            // If no listed family matches, the selection stays as it was.
            for (int i = 0; i < families->GetCount(); ++i)
                if (families->GetText(i) == family)
                    families->SetCurSel(i);
            dialog->OnScan();
            dynamic_cast<CListBox*>(dialog->GetDlgItem(CDeviceSelectionDlg::kDeviceList))
                ->SetCurSel(0);
            dialog->OnOK();
        };
    };
    {
        WhenModal<CDeviceSelectionDlg> modal(choose(QStringLiteral("Simulated data card")));
        // The refusal must appear as one message box with the kCamerasOnly text. The group stays
        // empty and the title unchanged.
        Prompter().ExpectMessageBox(QString::fromLatin1(CRecordControllerDoc2::kCamerasOnly), IDOK);
        doc->OnCmdMsg(CRecordControllerDoc2::kAddDeviceCommand, CN_COMMAND, nullptr, nullptr);
    }
    EXPECT_EQ(doc->GetRecordGroup()->GetDeviceCount(), 0);
    EXPECT_EQ(doc->GetTitle(), "Empty Record Controller");
    {
        WhenModal<CDeviceSelectionDlg> modal(choose(QStringLiteral("Simulated camera")));
        doc->OnCmdMsg(CRecordControllerDoc2::kAddDeviceCommand, CN_COMMAND, nullptr, nullptr);
    }
    ASSERT_EQ(doc->GetRecordGroup()->GetDeviceCount(), 1);
    // After a camera joins, the title becomes the fixed prefix followed by that device's name.
    EXPECT_EQ(doc->GetTitle(),
              "Record Controller: " + doc->GetRecordGroup()->GetDeviceAt(0)->GetName());
}

// A launch path opens no file: the controller holds the one device it names.
TEST_F(RecordControllerTest, LaunchPaths) {
    struct Case {
        const char* key;
        const char* path;
        const char* title;
        int devices;
    };
    // None of these paths opens a file. Each template gives a fixed title, the path name stays
    // empty, and device counts are checked where the document is a CRecordControllerDoc.
    const Case cases[] = {
        {"DT:Rec", "__launchXXXdevice#3#1#1#", "New Record Controller", 1},
        {"DT:Rec", "/some/folder/__launchXXXdevice#3#1#2#.recc", "New Record Controller", 1},
        // No such camera, and no device at all: an empty controller.
        {"DT:Rec", "__launchXXXdevice#3#1#9#", "New Record Controller", 0},
        {"DT:Rec", "__launchXXXdevice#0#0#0#", "New Record Controller", 0},
        {"DT:Rec2", "__launchXXXdevice#3#1#0#", "Empty Record Controller", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CDocument* doc =
            m_app->CreateDocumentByKey(QString::fromLatin1(c.key), c.path, TRUE, 0, 0, 0, 0);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetTitle(), c.title);
        EXPECT_TRUE(doc->GetPathName().isEmpty());
        if (auto* controller = dynamic_cast<CRecordControllerDoc*>(doc)) {
            EXPECT_EQ(controller->GetRecordGroup()->GetDeviceCount(), c.devices);
            EXPECT_EQ(controller->DeviceFrames().size(), size_t(c.devices));
        }
        doc->OnCloseDocument();
    }
    // No launch path reaches the recent-file list.
    EXPECT_TRUE(m_app->recent.empty());
}

TEST_F(RecordControllerTest, OnlyTheWholeControllerExtensionOpens) {
    const struct {
        const char* path;
        bool accepted;
    } cases[] = {
        {"/a/rig.recc", true}, {"/a/RIG.ReCc", true},      {"/a/rig.r", false},
        {"/a/rig.rec", false}, {"/a/rig.recc.bak", false}, {"/a/rig.recc/x", false},
        {"/a/rig", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRecordControllerDoc::HasControllerExtension(c.path), c.accepted) << c.path;

    // Controller bytes under a wrong extension are refused by both templates, so the check is on
    // the name and not on the content.
    Touch(WorkPath("rig.r"), QByteArray::fromHex("cc1601009c1e0000"));
    EXPECT_EQ(Open<CRecordControllerDoc>("DT:Rec", WorkPath("rig.r")), nullptr);
    EXPECT_EQ(Open<CRecordControllerDoc2>("DT:Rec2", WorkPath("rig.r")), nullptr);
}

TEST_F(RecordControllerTest, DamagedDeviceFilesOpenNoDevice) {
    CRecordControllerDoc* doc = NewController();
    ASSERT_NE(doc->AddDevice(Camera(0)), nullptr);
    const QString path = WorkPath("hurt.recc");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    doc->OnCloseDocument();
    const QByteArray whole = Bytes(WorkPath("hurt_dev1.devset"));
    // Longer than 16 bytes, so halving the file and cutting it to 3 bytes give two different kinds
    // of damage.
    ASSERT_GT(whole.size(), 16);
    QByteArray flipped = whole;
    // Every seventh byte is inverted, starting with the first; for a 20-byte file those are bytes
    // 0, 7 and 14.
    for (int i = 0; i < flipped.size(); i += 7)
        flipped[i] = char(~flipped[i]);
    // Each damaged copy replaces dev1 and is opened. The document must still open, holding at most
    // its one device.
    for (const QByteArray& damaged : {whole.left(whole.size() / 2), whole.left(3), flipped}) {
        Touch(WorkPath("hurt_dev1.devset"), damaged);
        CRecordControllerDoc* loaded = Open<CRecordControllerDoc>("DT:Rec", path);
        ASSERT_NE(loaded, nullptr);
        EXPECT_LE(loaded->GetRecordGroup()->GetDeviceCount(), 1);
        loaded->OnCloseDocument();
    }
}

TEST_F(RecordControllerTest, DeviceSetFileNames) {
    const CDeviceSetFiles first(QStringLiteral("/d/my.run/rig.v2.recc"),
                                CDeviceSetFiles::kDeviceSets);
    // Only the last suffix is dropped: rig.v2.recc gives the stem rig.v2, and the dot in the
    // folder name stays. Index 0 gives _dev1 and index 2 gives _dev3.
    EXPECT_EQ(first.GetFile(0), "/d/my.run/rig.v2_dev1.devset");
    EXPECT_EQ(first.GetFile(2), "/d/my.run/rig.v2_dev3.devset");
    const CDeviceSetFiles second(QStringLiteral("/d/my.run/rig"), CDeviceSetFiles::kCameraSets);
    // Camera sets are numbered from the index itself, and a path with no extension keeps all of
    // its name as the stem.
    EXPECT_EQ(second.GetFile(0), "/d/my.run/rig_cam0.camset");
}

// Pattern characters and spaces in a controller's name are plain characters: saving it with
// fewer devices removes only its own numbered files, never those of a controller whose name
// the pattern would match.
TEST_F(RecordControllerTest, OnlyTheSavedControllersFilesChange) {
    // These names hold wildcard and bracket characters, a space, and one with _dev2 inside it.
    const char* names[] = {"rig?", "rig*", "rig[A]", "ri[g]A", "rig]A", "rig A", "r*_dev2"};
    // These files would match the names above if a name were read as a pattern or only as a
    // prefix; their contents are their own names.
    const QStringList others{"rigA_dev1.devset",    "rigA_dev2.devset", "rigA_dev3.devset",
                             "rig A_x_dev2.devset", "r_dev2.devset",    "rig]_dev2.devset"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString own = QString::fromUtf8(name);
        for (const QString& other : others)
            Touch(WorkPath(other), other.toUtf8());
        // Each round writes the name's own three numbered files fresh.
        for (int number : {1, 2, 3})
            Touch(WorkPath(own + QString("_dev%1.devset").arg(number)), "old");
        const CDeviceSetFiles files(WorkPath(own + ".recc"), CDeviceSetFiles::kDeviceSets);
        // SaveAll writes one device through the callback and then removes the own numbers 2 and 3.
        // The callback succeeds only when all three bytes went out.
        EXPECT_TRUE(files.SaveAll(1, [](int, const QString& file) {
            QFile out(file);
            return out.open(QIODevice::WriteOnly) && out.write("new") == 3;
        }));
        EXPECT_EQ(Bytes(WorkPath(own + "_dev1.devset")), QByteArray("new"));
        for (int number : {2, 3})
            EXPECT_FALSE(QFileInfo::exists(WorkPath(own + QString("_dev%1.devset").arg(number))))
                << number;
        for (const QString& other : others)
            EXPECT_EQ(Bytes(WorkPath(other)), other.toUtf8()) << other.toStdString();
        // Removed so the next name's round starts without this round's file.
        QFile::remove(WorkPath(own + "_dev1.devset"));
    }
}

// A menu item that remembers the check its update handler gave it.
class CProbeCmdUI : public CCmdUI {
public:
    // Only the id is set. A checked value of -1 shows that SetCheck was never called.
    explicit CProbeCmdUI(UINT id) { m_nID = id; }
    void SetCheck(int nCheck) override { checked = nCheck; }
    int checked = -1;
};

// A recording the device still holds, shown by a window that plays it from memory.
class CSharedRecording : public CHeldRecordingRef {
public:
    // Reports the recording as shared. A device window's close answers that with the box about
    // playbacks from device memory.
    bool IsShared() const override { return true; }
};

class RecordControllerFrameTest : public RecordControllerTest {
protected:
    void SetUp() override {
        RecordControllerTest::SetUp();
        m_doc = NewController();
        ASSERT_NE(m_doc, nullptr);
        m_frame = FrameOf(m_doc);
        m_view = ViewOf(m_doc);
        ASSERT_NE(m_frame, nullptr);
        // The life token expires when the frame is destroyed, so tests can check a close without
        // touching a dangling pointer.
        m_frameToken = m_frame->GetLifeToken();
    }

    // A camera window in the controller; its camera can be armed (it keeps frames after a
    // trigger).
    CViewChildedFrame* AddCamera(int index) {
        CView* view = m_doc->AddDevice(Camera(index));
        CDevice* device = CRecordControllerDoc::DeviceOfView(view);
        // A device id that gives no device returns nullptr, not a frame.
        if (!device)
            return nullptr;
        DriverTriggerSetting setting;
        device->Driver()->GetTriggerSetting(&setting);
        // The driver's other trigger settings are read back unchanged; only postTriggerFrames is
        // set to 10 before writing them again.
        setting.postTriggerFrames = 10;
        device->Driver()->SetTriggerSetting(setting);
        return dynamic_cast<CViewChildedFrame*>(view->GetParentFrame());
    }
    // The message boxes shown so far, as "caption|text".
    std::vector<QString> Boxes() const {
        std::vector<QString> boxes;
        for (const RecordedPrompt& prompt :
             const_cast<RecordControllerFrameTest*>(this)->Prompter().Prompts())
            boxes.push_back(prompt.caption + "|" + prompt.text);
        return boxes;
    }
    // SendMessage delivers WM_COMMAND at once, so the command's effects can be seen when it
    // returns.
    void Command(CWnd* target, UINT id) { target->SendMessage(WM_COMMAND, id, 0); }

    CRecordControllerDoc* m_doc = nullptr;
    CRecordControllerFrame* m_frame = nullptr;
    CRecordControllerView* m_view = nullptr;
    std::weak_ptr<bool> m_frameToken;
};

TEST_F(RecordControllerFrameTest, ClosingWaitsForTheRecordingToEnd) {
    ASSERT_NE(AddCamera(0), nullptr);
    CRecordGroup* group = m_doc->GetRecordGroup();
    ASSERT_EQ(group->RecordAllDevices(), S_OK);
    ASSERT_EQ(group->GetState(), CRecordGroup::kRecord);
    EXPECT_TRUE(m_doc->IsRecording());
    EXPECT_EQ(m_view->GetRecordGroupState(), CRecordGroup::kRecord);

    Prompter().ExpectMessageBox(QStringLiteral("Please complete the recording before closing."),
                                IDOK);
    // The close is refused while the group records: the frame stays, and one box with the caption
    // Unable to Close appears.
    m_frame->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(m_frameToken.expired());
    EXPECT_EQ(Boxes(), std::vector<QString>(
                           {"Unable to Close|Please complete the recording before closing."}));

    // Once the group is live, the same close goes through.
    ASSERT_EQ(group->GoLive(), S_OK);
    m_frame->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(m_frameToken.expired());
}

TEST_F(RecordControllerFrameTest, ADeviceWindowStaysWhileItsMemoryPlaysOrTheGroupRecords) {
    CViewChildedFrame* camera = AddCamera(0);
    ASSERT_NE(camera, nullptr);
    const std::weak_ptr<bool> cameraToken = camera->GetLifeToken();
    CDevice* device = CRecordControllerDoc::DeviceOfView(camera->GetActiveView());
    CRecordGroup* group = m_doc->GetRecordGroup();
    ASSERT_EQ(group->RecordAllDevices(), S_OK);
    // Both hold: the memory is named first.
    device->SetRecordingSourceRef(std::make_shared<CSharedRecording>());
    Prompter().ExpectMessageBox(
        QStringLiteral("Please close all open playbacks from device memory."), IDOK);
    camera->SendMessage(WM_CLOSE, 0, 0);
    // With the memory released, the recording group is the one reason left to refuse.
    device->SetRecordingSourceRef(nullptr);
    Prompter().ExpectMessageBox(QStringLiteral("Please complete the recording before closing."),
                                IDOK);
    camera->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(cameraToken.expired());
    EXPECT_EQ(Boxes(),
              std::vector<QString>(
                  {"Unable to Free Memory|Please close all open playbacks from device memory.",
                   "Unable to Close Device|Please complete the recording before closing."}));
    // Both refusals left the device in the group.
    EXPECT_EQ(group->GetDeviceCount(), 1);

    // Live, it goes and takes its device out of the group, which then idles.
    ASSERT_EQ(group->GoLive(), S_OK);
    camera->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(cameraToken.expired());
    EXPECT_EQ(group->GetDeviceCount(), 0);
}

TEST_F(RecordControllerFrameTest, QuickDeviceButtonsAddTheOpenDeviceAtTheirIndex) {
    const struct {
        UINT id;
        int index;
    } cases[] = {{1125, 0}, {1141, 0}, {1140, 15}, {1156, 15},
                 {1133, 8}, {1149, 8}, {1124, -1}, {1157, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CRecordControllerView::QuickDeviceIndex(c.id), c.index) << c.id;

    // Camera 2 is the only open device, so index 0 (1141) adds it and index 1 (1142) finds
    // nothing.
    ASSERT_NE(DriverLoader::OpenById(Camera(2)), nullptr);
    // Beyond the open devices a button does nothing.
    Command(m_view, 1142);
    EXPECT_EQ(m_doc->GetRecordGroup()->GetDeviceCount(), 0);
    EXPECT_TRUE(m_doc->DeviceFrames().empty());
    Command(m_view, 1141);
    EXPECT_EQ(CameraIndices(m_doc), std::vector<int>({2}));
}

TEST_F(RecordControllerFrameTest, PlayControlsComeAndGoWithEachToggle) {
    // The state starts at 1 with no bar. Each toggle makes or destroys the bar and flips the state
    // between 1 and 0.
    EXPECT_EQ(m_frame->GetPlayControlState(), 1);
    EXPECT_EQ(m_frame->GetPlayControlBar(), nullptr);
    Command(m_frame, CRecordControllerFrame::kTogglePlayControls);
    ASSERT_NE(m_frame->GetPlayControlBar(), nullptr);
    EXPECT_TRUE(m_frame->GetPlayControlBar()->IsVisible());
    EXPECT_EQ(m_frame->GetPlayControlState(), 0);
    // The bar carries the group's record buttons.
    CRecordTab& buttons = m_frame->GetPlayBarTab();
    ASSERT_NE(buttons.GetSafeHwnd(), nullptr);
    // The play bar's record buttons use page template 30046; the control bar's use 30072.
    EXPECT_EQ(buttons.GetPageTemplate(), 30046u);
    EXPECT_EQ(buttons.GetGroup(), m_doc->GetRecordGroup());
    Command(m_frame, CRecordControllerFrame::kTogglePlayControls);
    EXPECT_EQ(m_frame->GetPlayControlBar(), nullptr);
    // Destroying the bar destroys its tab window too, so the tab's handle reads nullptr.
    EXPECT_EQ(buttons.GetSafeHwnd(), nullptr);
    EXPECT_EQ(m_frame->GetPlayControlState(), 1);
}

TEST_F(RecordControllerFrameTest, TheControlBarTogglesWithTheGroupsRecordButtons) {
    CRecordDialogBar& bar = m_frame->GetControlBar();
    CRecordTab& buttons = m_frame->GetControlBarTab();
    ASSERT_NE(buttons.GetSafeHwnd(), nullptr);
    EXPECT_EQ(buttons.GetPageTemplate(), 30072u);
    EXPECT_EQ(buttons.GetParent(), bar.GetDlgItem(CRecordDialogBar::kPageItem));
    EXPECT_EQ(buttons.GetGroup(), m_doc->GetRecordGroup());
    // Asks the frame's update handler for the toggle's check state, as a menu would before showing
    // the item.
    const auto checked = [this] {
        CProbeCmdUI probe(CRecordControllerFrame::kToggleControlBar);
        m_frame->OnCmdMsg(probe.m_nID, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        return probe.checked;
    };
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_EQ(checked(), 0);
    Command(m_frame, CRecordControllerFrame::kToggleControlBar);
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(checked(), 1);
    // With a camera in the group its buttons follow the group.
    ASSERT_NE(AddCamera(0), nullptr);
    ASSERT_EQ(m_doc->GetRecordGroup()->GoLive(), S_OK);
    // UpdatePage brings the buttons in line with the now-live group before they are read.
    buttons.UpdatePage();
    EXPECT_TRUE(buttons.GetDlgItem(CRecordTab::kRecord)->IsWindowEnabled());
    EXPECT_TRUE(buttons.GetDlgItem(CRecordTab::kIdle)->IsWindowEnabled());
    Command(m_frame, CRecordControllerFrame::kToggleControlBar);
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_EQ(checked(), 0);
}

TEST_F(RecordControllerFrameTest, StatusPanesShowTheDeviceModeAndTheGroupState) {
    CStatusBar& bar = m_frame->GetStatusBar();
    ASSERT_EQ(bar.GetCount(), 3);
    const struct {
        UINT id;
        const char* text;
        int width;
    } panes[] = {{59142, "-- Idle", 400}, {59143, " ", 100}, {59144, "No Mssg - ", 400}};
    for (int i = 0; i < 3; ++i) {
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        bar.GetPaneInfo(i, id, style, width);
        EXPECT_EQ(id, panes[i].id);
        EXPECT_EQ(width, panes[i].width);
        EXPECT_EQ(bar.GetPaneText(i), panes[i].text);
    }
    // The first idle update replaces the texts of panes 0 and 2. With no device, the mode is empty
    // and the state reads Unknown.
    m_frame->OnIdleUpdateCmdUI();
    EXPECT_EQ(bar.GetPaneText(0), "Mode - ");
    EXPECT_EQ(bar.GetPaneText(2), "Unknown");

    ASSERT_NE(AddCamera(1), nullptr);
    ASSERT_EQ(m_doc->GetRecordGroup()->GoLive(), S_OK);
    m_frame->OnIdleUpdateCmdUI();
    EXPECT_EQ(bar.GetPaneText(0), "Mode - Live");
    EXPECT_EQ(bar.GetPaneText(2), "Live");
    // Recording shows the device mode as Armed and the group state as Record.
    ASSERT_EQ(m_doc->GetRecordGroup()->RecordAllDevices(), S_OK);
    m_frame->OnIdleUpdateCmdUI();
    EXPECT_EQ(bar.GetPaneText(0), "Mode - Armed");
    EXPECT_EQ(bar.GetPaneText(2), "Record");
    // Set back to idle so that teardown does not close a recording group.
    m_doc->GetRecordGroup()->GoIdle();
}

TEST_F(RecordControllerFrameTest, TheBusyBoxShowsWhileRecordingUnlessTurnedOff) {
    ASSERT_NE(AddCamera(0), nullptr);
    CRecordingBusyDlg& busy = m_frame->GetBusyBox();
    // UpdateBusyBox shows the box while the group records and keeps it hidden otherwise.
    m_frame->UpdateBusyBox();
    EXPECT_FALSE(busy.IsWindowVisible());
    ASSERT_EQ(m_doc->GetRecordGroup()->RecordAllDevices(), S_OK);
    m_frame->UpdateBusyBox();
    EXPECT_TRUE(busy.IsWindowVisible());
    EXPECT_EQ(busy.GetText(), "Record");

    // Hidden by hand first, so a box that is still hidden after the update shows the effect of the
    // option and not of an earlier state.
    busy.ShowWindow(SW_HIDE);
    VARIANT off;
    off.vt = VT_I4;
    off.lVal = 0;
    // The option is switched off with the value 0 through the controller's own record options.
    ASSERT_EQ(m_doc->GetRecordOptions().SetSetting(QStringLiteral("Record:RecordBusyDlg"), off, -1),
              S_OK);
    m_frame->UpdateBusyBox();
    EXPECT_FALSE(busy.IsWindowVisible());
    m_doc->GetRecordGroup()->GoIdle();
}

// Each option of the program's Record Options dialog (Edit menu) and of the controller's (Record
// menu), turned from its default through the dialog, and what the next recording of two
// cameras and a data card then does.
TEST_F(RecordControllerFrameTest, EveryRecordOptionChangesTheNextRecording) {
    static CRecordGroupHost host;
    CRecordGroup::SetHost(&host);
    // The deleter ignores its pointer and clears the group's host on every way out of the test,
    // including a failed ASSERT. The static host itself outlives the test.
    const std::unique_ptr<void, void (*)(void*)> unsetHost(
        &host, [](void*) { CRecordGroup::SetHost(nullptr); });
    enum class Dialog { None, Program, Controller };
    struct Result {
        int cameraLive, cardLive, firstRole, secondRole;
        bool liveFrames, busyBox, fixedScale;
        bool operator==(const Result&) const = default;
    };
    struct Case {
        const char* what;
        Dialog dialog;
        int control;
        Result result;
    };
    // Each case flips one control from its default. Result holds what the next recording then
    // shows: live-while-recording for the camera and the card, the two cameras' roles, whether
    // live frames flow, the busy box, and the card's fixed scale.
    const Case cases[] = {
        {"defaults", Dialog::None, 0, {1, 1, kRoleMaster, kRoleSlave, true, true, true}},
        {"program live video",
         Dialog::Program,
         CRecordOptions::kLiveVideoCheck,
         {0, 1, kRoleMaster, kRoleSlave, false, true, true}},
        {"program live data",
         Dialog::Program,
         CRecordOptions::kLiveDataCheck,
         {1, 0, kRoleMaster, kRoleSlave, true, true, true}},
        {"program fixed scale",
         Dialog::Program,
         CRecordOptions::kFixedScaleCheck,
         {1, 1, kRoleMaster, kRoleSlave, true, true, false}},
        {"program first slave",
         Dialog::Program,
         CRecordOptions::kFirstSlaveCheck,
         {1, 1, kRoleSlave, kRoleSlave, true, true, true}},
        {"controller live video",
         Dialog::Controller,
         1415,
         {0, 1, kRoleMaster, kRoleSlave, false, true, true}},
        {"controller live data",
         Dialog::Controller,
         1299,
         {1, 0, kRoleMaster, kRoleSlave, true, true, true}},
        {"controller first slave",
         Dialog::Controller,
         1300,
         {1, 1, kRoleSlave, kRoleSlave, true, true, true}},
        {"controller synchronised",
         Dialog::Controller,
         1301,
         {1, 1, kRoleMaster, kRoleMaster, true, true, true}},
        {"controller busy box",
         Dialog::Controller,
         2150,
         {1, 1, kRoleMaster, kRoleSlave, true, false, true}},
    };
    // Two cameras and a card, so the roles of a first and a second camera and the card's behaviour
    // can all be read.
    CViewChildedFrame* first = AddCamera(0);
    CViewChildedFrame* second = AddCamera(1);
    CView* cardView = m_doc->AddDevice(CDeviceId(kDeviceTypeDataCard, 1, 0));
    ASSERT_TRUE(first && second && cardView);
    CDevice* camera = CRecordControllerDoc::DeviceOfView(first->GetActiveView());
    CDevice* follower = CRecordControllerDoc::DeviceOfView(second->GetActiveView());
    CDevice* card = CRecordControllerDoc::DeviceOfView(cardView);
    ASSERT_TRUE(camera && follower && card);
    double rate = 0;
    ASSERT_EQ(camera->GetRecordRate(&rate), 0);
    // One scan a frame: the card's rate in scans is then the cameras' in frames.
    ASSERT_EQ(card->Driver()->SetPointsPerFrame(1), 0);
    ASSERT_EQ(card->Driver()->SetRecordRate(rate), 0);
    CRecordGroup* group = m_doc->GetRecordGroup();
    // The card keeps the cameras' frame limits and trigger position.
    VARIANT code;
    code.vt = VT_I4;
    code.lVal = 16;
    VARIANT none;
    VARIANT status;
    VARIANT result;
    VariantInit(&none);
    VariantInit(&status);
    VariantInit(&result);
    group->HandleDeviceCommand(-1, 0, code, none, &status, &result);
    CDlgOptionsRecord& store = m_doc->GetRecordOptions();

    for (const Case& c : cases) {
        // Flips the control from whatever it currently shows, so the same call turns an option on
        // or off.
        const auto toggle = [&c](CWnd& page) {
            page.CheckDlgButton(c.control, page.IsDlgButtonChecked(c.control) ? 0 : 1);
        };
        // The controller's dialog is modal. A zero-delay timer flips the control and presses OK
        // from inside its loop, and then the command returns.
        const auto toggleInController = [&] {
            QTimer::singleShot(0, [&] {
                toggle(store.m_recordEdit);
                store.SendMessage(WM_COMMAND, IDOK);
            });
            Command(m_frame, CRecordControllerDoc::kRecordOptionsCommand);
        };
        if (c.dialog == Dialog::Program) {
            // The program's dialog is a fresh CRecordOptions over the main frame. Its change is
            // undone through the registry after each case.
            CRecordOptions options(m_main);
            QTimer::singleShot(0, [&] {
                toggle(options);
                options.SendMessage(WM_COMMAND, IDOK);
            });
            ASSERT_EQ(options.DoModal(), IDOK) << c.what;
        } else if (c.dialog == Dialog::Controller) {
            toggleInController();
        }
        // Each case makes a full recording: the group goes live first, then every device records.
        ASSERT_EQ(group->GoLive(), S_OK) << c.what;
        ASSERT_EQ(group->RecordAllDevices(), S_OK) << c.what;
        Result seen{};
        camera->GetFeatureOn(CDevice::kFeatureLiveWhileRecording, &seen.cameraLive);
        card->GetFeatureOn(CDevice::kFeatureLiveWhileRecording, &seen.cardLive);
        seen.firstRole = camera->Driver()->GetRole();
        seen.secondRole = follower->Driver()->GetRole();
        CDeviceVideoStream* live = camera->CreateLiveStream();
        ASSERT_NE(live, nullptr);
        // A buffer sized by the stream. Reading frame 0 returns 0 only when live frames flow
        // during the recording.
        std::vector<BYTE> frame(size_t(live->GetFrameBytes()));
        seen.liveFrames = live->Read(0, 1, frame.data(), LONG(frame.size()), nullptr, nullptr) == 0;
        live->Release();
        m_frame->UpdateBusyBox();
        seen.busyBox = m_frame->GetBusyBox().IsWindowVisible();
        seen.fixedScale = card->LiveDataFixedScale();
        EXPECT_EQ(seen, c.result) << c.what;
        group->GoIdle();
        m_frame->UpdateBusyBox();
        // Deleting the key puts the program options back to their defaults before the next case.
        RegDeleteTree(HKEY_LOCAL_MACHINE, QString::fromLatin1(CRecordOptions::kRegistryKey));
        // Controller options live in the controller, so they are flipped back through its dialog
        // instead.
        if (c.dialog == Dialog::Controller)
            toggleInController();
    }
}

TEST_F(RecordControllerFrameTest, ThePictureShowsBehindTheDeviceWindows) {
    const QImage picture = CResourceChain::LoadBitmap(CRecordControllerView::kBackgroundBitmap);
    ASSERT_FALSE(picture.isNull());
    QWidget* view = m_view->GetQWidget();
    m_frame->ShowWindow(SW_SHOW);
    // At 200x300, rows 1 and 298 lie inside the view, next to its top and bottom edges.
    view->resize(200, 300);
    const QImage shown = view->grab().toImage();
    // The picture stretched over the view, its top at the top and its bottom at the bottom.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b)) <=
               12;
    };
    EXPECT_TRUE(near(shown.pixel(100, 1), picture.pixel(picture.width() / 2, 0)));
    EXPECT_TRUE(
        near(shown.pixel(100, 298), picture.pixel(picture.width() / 2, picture.height() - 1)));
}

TEST_F(RecordControllerFrameTest, DeviceWindowsCarryTheIconOfTheirKind) {
    CViewChildedFrame* camera = AddCamera(0);
    CView* card = m_doc->AddDevice(CDeviceId(kDeviceTypeDataCard, 1, 0));
    ASSERT_TRUE(camera && card);
    const struct {
        CFrameWnd* frame;
        UINT icon;
    } cases[] = {{camera, CRecordControllerDoc::kCameraWindowIcon},
                 {card->GetParentFrame(), CRecordControllerDoc::kDataWindowIcon}};
    for (const auto& c : cases) {
        const QImage expected = CResourceChain::LoadIcon(c.icon);
        ASSERT_FALSE(expected.isNull()) << c.icon;
        // The frame's icon is drawn at the resource's size and converted to its format, so the two
        // images compare pixel by pixel.
        const QImage shown = c.frame->GetQWidget()->windowIcon().pixmap(expected.size()).toImage();
        EXPECT_EQ(shown.convertToFormat(expected.format()), expected) << c.icon;
    }
}

TEST_F(RecordControllerFrameTest, ProjectCodesShowAndHideTheBars) {
    // Hosted in a project's view, as the project shows its groups.
    auto* host = new CRecordControllerView;
    ASSERT_TRUE(
        host->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), m_main, 1));
    CViewChildedFrame::AttachToParentView(host, m_frame);
    Command(m_frame, CRecordControllerFrame::kTogglePlayControls);
    CRecordDialogBar& barA = m_frame->GetControlBar();
    CRecordDialogBar* barB = m_frame->GetPlayControlBar();
    ASSERT_NE(barB, nullptr);
    const struct {
        int code;
        bool a;
        bool b;
    } cases[] = {{-1, false, true}, {-2, false, true}, {-3, false, false}, {-4, true, true}};
    for (const auto& c : cases) {
        m_frame->ShowControlBar(&barA, TRUE, FALSE);
        m_frame->ShowControlBar(barB, TRUE, FALSE);
        m_frame->ActivateFrame(c.code);
        EXPECT_EQ(bool(barA.IsVisible()), c.a) << c.code;
        EXPECT_EQ(bool(barB->IsVisible()), c.b) << c.code;
    }
    // A frame made to open maximized shows bar A on -1.
    m_frame->SetMaximizeOnCreate(TRUE);
    m_frame->ShowControlBar(&barA, FALSE, FALSE);
    m_frame->ActivateFrame(-1);
    EXPECT_TRUE(barA.IsVisible());
    // View/Control Bar toggles bar A.
    Command(m_frame, CRecordControllerFrame::kToggleControlBar);
    EXPECT_FALSE(barA.IsVisible());
}

TEST_F(RecordControllerFrameTest, ActivatingADeviceWindowShowsItsPages) {
    CControlPanelBar bar;
    ASSERT_TRUE(bar.Create(m_main, kControlPanelBarTemplate, WS_CHILD | WS_VISIBLE, 0xE811));
    bar.AttachTabControl(TRUE);
    std::vector<std::unique_ptr<CDialog>> pages;
    // Four pages: the first three become tabs 0 to 2 at page 0, and the fourth becomes page 1 of
    // tab 2.
    for (int i = 0; i < 4; ++i) {
        pages.push_back(std::make_unique<CDialog>(30060u, &bar));
        ASSERT_TRUE(pages.back()->Create(30060, &bar));
    }
    for (int i = 0; i < 3; ++i)
        bar.AddPage(pages[size_t(i)].get(), QStringLiteral("Tab %1").arg(i), 0);
    bar.SetTabPage(pages[3].get(), 2, 1);
    m_frame->AttachToControlPanel(&bar);
    ASSERT_EQ(m_frame->GetRecordControlPanel(), &bar);

    CViewChildedFrame* first = AddCamera(0);
    CViewChildedFrame* second = AddCamera(1);
    CView* card = m_doc->AddDevice(CDeviceId(kDeviceTypeDataCard, 1, 0));
    ASSERT_TRUE(first && second && card);
    auto* cardFrame = dynamic_cast<CViewChildedFrame*>(card->GetParentFrame());
    ASSERT_NE(dynamic_cast<CDataQNSensorFrameVCF*>(cardFrame), nullptr);
    // The device's page of the third tab comes to the front: the camera's first, the card's
    // second; whatever tab and page were shown before.
    const struct {
        CViewChildedFrame* frame;
        int shownPage;
        int kind;
    } cases[] = {{first, 2, kDeviceTypeCamera},
                 {cardFrame, 3, kDeviceTypeDataCard},
                 {second, 2, kDeviceTypeCamera}};
    for (const auto& c : cases) {
        bar.SelectTab(1, 0);
        // Before each activation, tab 1 is selected and tab 2 shows the other page, so the
        // activation has to change both.
        bar.SetCurrentPage(2, c.shownPage == 2 ? 1 : 0);
        m_view->ActivateDeviceFrame(c.frame);
        EXPECT_EQ(bar.GetCurTab(), 2) << c.kind;
        EXPECT_FALSE(pages[size_t(c.shownPage)]->GetQWidget()->isHidden()) << c.kind;
        // 5 - shownPage picks the other page of tab 2: 3 for 2, and 2 for 3.
        EXPECT_TRUE(pages[size_t(5 - c.shownPage)]->GetQWidget()->isHidden()) << c.kind;
        // The front window is the one the record pages work on.
        int kind = 0;
        CDevice* device = nullptr;
        EXPECT_EQ(m_frame->GetActiveDeviceView(&kind, &device), c.frame->GetActiveView());
        EXPECT_EQ(kind, c.kind);
        int handle = -1;
        ASSERT_NE(device, nullptr);
        device->GetHandle(&handle);
        EXPECT_EQ(m_view->FindDeviceWindow(handle, c.kind), c.frame->GetActiveView());
        // 5 - kind can never equal an integer kind, so this asks for the same handle under a wrong
        // kind; the lookup needs both to match.
        EXPECT_EQ(m_view->FindDeviceWindow(handle, 5 - c.kind), nullptr);
    }
    // Detached before the local bar and pages go out of scope.
    m_frame->AttachToControlPanel(nullptr);
    for (auto& page : pages)
        page->DestroyWindow();
}

TEST_F(RecordControllerFrameTest, RecordPagesJoinTheControlPanelAndEditTheAutoRecordOptions) {
    CAutoDownloadWnd* download = m_doc->GetAutoDownload();
    ASSERT_NE(download, nullptr);
    VARIANT start;
    start.vt = VT_I4;
    start.lVal = 7;
    // The start count is set in the controller's own download store before the panel exists, so
    // the page has to read it when attached.
    ASSERT_TRUE(download->GetOptionStore().SetValue("ADL:nStartCount", start, -1));

    CControlPanelBar bar;
    ASSERT_TRUE(bar.Create(m_main, kControlPanelBarTemplate, WS_CHILD | WS_VISIBLE, 0xE811));
    bar.AttachTabControl(TRUE);
    m_frame->AttachToControlPanel(&bar);
    CAutoRecordPage& page = m_frame->GetAutoRecordPage();
    ASSERT_EQ(bar.GetTabCount(), 3);
    EXPECT_EQ(bar.GetTabPage(0, 0), &m_frame->GetRecordPage());
    EXPECT_EQ(bar.GetTabPage(1, 0), &m_frame->GetSmartTriggerPage());
    EXPECT_EQ(bar.GetTabPage(2, 0), &page);
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << bar.GetTabCtrl().GetItemText(i);
    EXPECT_EQ(names, QStringList({"Record", "Smart Trigger", "Auto-Record"}));
    EXPECT_EQ(bar.GetCurTab(), 0);
    // The page shows the controller's own options.
    EXPECT_EQ(page.GetDlgItemText(CAutoRecordPage::kStartCountId), "7");

    // What the user changes reaches the running download and its option file at once.
    const auto notify = [&page](int id, WORD code) {
        // Sends the notification the control itself would send: its id and code in wParam, its
        // handle in lParam.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, code),
                         reinterpret_cast<LPARAM>(page.GetDlgItem(id)->GetSafeHwnd()));
    };
    page.CheckDlgButton(CAutoRecordPage::kSelfTriggerId, 1);
    notify(CAutoRecordPage::kSelfTriggerId, BN_CLICKED);
    page.SetDlgItemText(CAutoRecordPage::kSelfTriggerTimeId, "5");
    notify(CAutoRecordPage::kSelfTriggerTimeId, EN_CHANGE);
    page.SetDlgItemText(CAutoRecordPage::kRearmTimeId, "9");
    notify(CAutoRecordPage::kRearmTimeId, EN_CHANGE);
    EXPECT_EQ(download->GetSettings().selfTrigger, 1);
    EXPECT_EQ(download->GetSettings().selfTriggerDelaySeconds, 5);
    EXPECT_EQ(download->GetSettings().rearmDelaySeconds, 9);
    // A new download window with no owner loads the option file from disk, which shows the changes
    // were written and not only held in memory.
    CAutoDownloadWnd reread(nullptr);
    ASSERT_EQ(reread.LoadOptionFile(), S_OK);
    reread.LoadSettings();
    EXPECT_EQ(reread.GetSettings().selfTrigger, 1);
    EXPECT_EQ(reread.GetSettings().selfTriggerDelaySeconds, 5);
    // The start count set earlier survives the page's writes.
    EXPECT_EQ(reread.GetSettings().startCount, 7);
    m_frame->AttachToControlPanel(nullptr);
}

TEST_F(RecordControllerFrameTest, ADataPlaybackFindsTheCameraHoldingItsData) {
    CViewChildedFrame* first = AddCamera(0);
    CViewChildedFrame* second = AddCamera(1);
    ASSERT_TRUE(first && second);
    const CSharedRef<CSensorDataSet> shown(new CSensorDataSet);
    const CSharedRef<CSensorDataSet> other(new CSensorDataSet);
    auto* doc = new CDataPlayDoc;
    // Not auto-deleted; the test removes the stack view and deletes it itself.
    doc->m_bAutoDelete = FALSE;
    doc->SetDataSet(shown, 1);
    CDataPlayView playback;
    doc->AddView(&playback);
    const auto camera = [](CViewChildedFrame* frame) {
        return dynamic_cast<CCamView*>(frame->GetActiveView());
    };
    const auto link = [&](CViewChildedFrame* frame, const CSharedRef<CSensorDataSet>& data) {
        camera(frame)->GetDevice()->LinkDataObject(std::make_shared<CDataSetLink>(data));
    };

    // No camera is linked yet, so nothing is found.
    EXPECT_EQ(m_frame->FindCameraViewForDataView(&playback), nullptr);
    link(first, other);
    EXPECT_EQ(m_frame->FindCameraViewForDataView(&playback), nullptr);
    link(second, shown);
    // Only a camera linked to the very data set the playback shows matches; a link to another set
    // does not.
    EXPECT_EQ(m_frame->FindCameraViewForDataView(&playback), camera(second));
    // The first camera in the order the windows were added wins.
    link(first, shown);
    EXPECT_EQ(m_frame->FindCameraViewForDataView(&playback), camera(first));
    // Views that show no data playback find none.
    EXPECT_EQ(m_frame->FindCameraViewForDataView(second->GetActiveView()), nullptr);
    EXPECT_EQ(m_frame->FindCameraViewForDataView(nullptr), nullptr);
    doc->RemoveView(&playback);
    delete doc;
}

TEST_F(RecordControllerFrameTest, ConnectionsNeedAnOpenDevice) {
    const QString none = QStringLiteral(
        "No devices are currently open to show connections.  Please open a device first.");
    Prompter().ExpectMessageBox(none, IDOK);
    m_doc->ShowConnections();
    ASSERT_EQ(Prompter().Prompts().size(), 1u);
    // The box carries the program's name as its caption.
    EXPECT_EQ(Prompter().Prompts().front().caption, "Vidra Player");
    // A device left open by a window or controller that closed is in use by none.
    ASSERT_NE(DriverLoader::OpenById(Camera(1)), nullptr);
    Prompter().ExpectMessageBox(none, IDOK);
    m_doc->ShowConnections();
    EXPECT_EQ(Prompter().Prompts().size(), 2u);
}

// The controller's windows that are no device's, in window order, by title.
QStringList OtherWindows(CRecordControllerView* view) {
    QStringList titles;
    // Walks the view's children in window order. A frame whose active view has device kind 0
    // counts, and titles are sorted so that comparisons ignore stacking order.
    for (CWnd* child = view->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        if (auto* frame = dynamic_cast<CViewChildedFrame*>(child);
            frame && CRecordControllerDoc::DeviceKindOfView(frame->GetActiveView()) == 0)
            titles << frame->GetWindowText();
    titles.sort();
    return titles;
}

TEST_F(RecordControllerFrameTest, DerivedPicturesOpenOnceInTheControllerAndCloseWithTheirSource) {
    // The video template gives the adapter a kind of window in which to open derived pictures.
    AddTemplate("DT:Vid", RUNTIME_CLASS(CVidDoc), RUNTIME_CLASS(CVidFrame),
                RUNTIME_CLASS(CVidView));
    CViewChildedFrame* camera = AddCamera(0);
    ASSERT_NE(camera, nullptr);
    auto* cameraView = dynamic_cast<CCamView*>(camera->GetActiveView());
    ASSERT_NE(cameraView, nullptr);
    CRecordFrameAdapter* adapter = m_doc->GetFrameWindowAdapter();
    // The camera's tools open their windows through the controller.
    EXPECT_EQ(reinterpret_cast<IFrameWindowAdapter*>(cameraView->GetToolContext()),
              static_cast<IFrameWindowAdapter*>(adapter));

    // The camera's own picture is in front already: nothing opens.
    const CFrameSourcePtr picture = cameraView->GetFrameSource();
    ASSERT_FALSE(picture.IsEmpty());
    // Showing the camera's own source finds its window already open. Nothing new appears, and
    // FindVideoWindow returns the camera frame.
    ASSERT_EQ(adapter->ShowVideo(picture, "Camera"), S_OK);
    EXPECT_TRUE(OtherWindows(m_view).isEmpty());
    CFrameWnd* shown = nullptr;
    ASSERT_EQ(adapter->FindVideoWindow(picture, &shown), S_OK);
    EXPECT_EQ(shown, camera);

    // A region cut out of it opens once, in the controller.
    CRegionToolWnd region;
    region.CreateRegionSource(picture);
    CFrameSourcePtr cutOut;
    region.GetSource(&cutOut);
    ASSERT_EQ(adapter->ShowVideo(cutOut, "Zoom : camera"), S_OK);
    ASSERT_EQ(OtherWindows(m_view), QStringList({"Zoom : camera"}));
    ASSERT_EQ(adapter->FindVideoWindow(cutOut, &shown), S_OK);
    EXPECT_TRUE(shown->IsWindowVisible());
    EXPECT_EQ(shown->GetParent(), m_view);
    // A second ShowVideo with another title reuses the open window, which keeps its first title.
    ASSERT_EQ(adapter->ShowVideo(cutOut, "Again"), S_OK);
    EXPECT_EQ(OtherWindows(m_view), QStringList({"Zoom : camera"}));
    EXPECT_EQ(adapter->CloseVideo(cutOut), S_OK);
    EXPECT_TRUE(OtherWindows(m_view).isEmpty());
    // After CloseVideo the source has no window, and the lookup fails with E_FAIL.
    EXPECT_EQ(adapter->FindVideoWindow(cutOut, &shown), E_FAIL);
    EXPECT_EQ(m_doc->DeviceFrames().size(), 1u);
}

TEST_F(RecordControllerFrameTest, TheVideoTriggerRegionShowsInTwoToolWindows) {
    EXPECT_EQ(CToolWindowTitler(nullptr).OpenToolWindows(), E_FAIL);
    EXPECT_EQ(CToolWindowTitler(m_doc).OpenToolWindows(), E_FAIL) << "no owner";
    AddTemplate("DT:Vid", RUNTIME_CLASS(CVidDoc), RUNTIME_CLASS(CVidFrame),
                RUNTIME_CLASS(CVidView));
    CViewChildedFrame* camera = AddCamera(0);
    ASSERT_NE(camera, nullptr);
    auto* cameraView = dynamic_cast<CCamView*>(camera->GetActiveView());
    // A null camera view is refused.
    EXPECT_EQ(m_doc->ShowVideoTriggerRegion(nullptr, CRect(0, 0, 8, 8)), E_FAIL);

    ASSERT_EQ(m_doc->ShowVideoTriggerRegion(cameraView, CRect(10, 20, 74, 84)), S_OK);
    EXPECT_EQ(OtherWindows(m_view), QStringList({"VT Settings", "VT Zoom Region"}));
    CToolWindowTitler& titler = m_doc->GetToolWindowTitler();
    CVidView* settings = titler.GetSettingsView();
    CVidView* zoom = titler.GetZoomView();
    ASSERT_TRUE(settings && zoom);
    EXPECT_EQ(settings->GetFrameSource().Get(), cameraView->GetFrameSource().Get());
    CFrameSourcePtr cutOut;
    m_doc->GetRegionTool().GetSource(&cutOut);
    EXPECT_EQ(zoom->GetFrameSource().Get(), cutOut.Get());
    int rect[4] = {};
    m_doc->GetRegionTool().GetRect(rect);
    // The region tool keeps the rectangle as left, top, right and bottom, exactly as passed.
    EXPECT_EQ(std::vector<int>(rect, rect + 4), std::vector<int>({10, 20, 74, 84}));
    // The outline is drawn on the settings window's picture.
    EXPECT_GE(settings->GetOverlayHost().GetCount(), 1);

    // A new region keeps the windows.
    ASSERT_EQ(m_doc->ShowVideoTriggerRegion(cameraView, CRect(0, 0, 32, 16)), S_OK);
    EXPECT_EQ(OtherWindows(m_view), QStringList({"VT Settings", "VT Zoom Region"}));
    EXPECT_EQ(titler.GetZoomView(), zoom);
    m_doc->GetRegionTool().GetRect(rect);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), std::vector<int>({0, 0, 32, 16}));

    // With one of them closed, the pair opens anew.
    zoom->GetParentFrame()->SendMessage(WM_CLOSE);
    // Closing the zoom window clears the titler's pointer to it.
    EXPECT_EQ(titler.GetZoomView(), nullptr);
    ASSERT_EQ(m_doc->ShowVideoTriggerRegion(cameraView, CRect(4, 4, 36, 36)), S_OK);
    EXPECT_EQ(OtherWindows(m_view), QStringList({"VT Settings", "VT Zoom Region"}));
    ASSERT_NE(titler.GetZoomView(), nullptr);
    // The reopened zoom view shows the same cut-out source as before.
    EXPECT_EQ(titler.GetZoomView()->GetFrameSource().Get(), cutOut.Get());
    // Closing the settings window leaves the region tool on no view.
    titler.GetSettingsView()->GetParentFrame()->SendMessage(WM_CLOSE);
    COverlayHost* attached = nullptr;
    m_doc->GetRegionTool().GetOverlayListener().GetAttachment(nullptr, &attached);
    // The region tool's overlay listener is attached to no host after the settings window closes.
    EXPECT_EQ(attached, nullptr);
}

TEST_F(RecordControllerFrameTest, TheSettingsWindowCarriesTheVideoTriggerOfTheController) {
    AddTemplate("DT:Vid", RUNTIME_CLASS(CVidDoc), RUNTIME_CLASS(CVidFrame),
                RUNTIME_CLASS(CVidView));
    CViewChildedFrame* camera = AddCamera(0);
    ASSERT_NE(camera, nullptr);
    auto* cameraView = dynamic_cast<CCamView*>(camera->GetActiveView());
    ASSERT_EQ(m_doc->ShowVideoTriggerRegion(cameraView, CRect(10, 20, 74, 84)), S_OK);
    CToolWindowTitler& titler = m_doc->GetToolWindowTitler();
    CVidView* settings = titler.GetSettingsView();
    ASSERT_NE(settings, nullptr);
    // Only the settings view gets a trigger adapter; the zoom view has none.
    ASSERT_NE(settings->GetThirdAdapter(), nullptr);
    EXPECT_EQ(titler.GetZoomView()->GetThirdAdapter(), nullptr);
    // Its trigger posts to the window that holds the settings frame: the controller's view,
    // which answers the message by reading the group's record state.
    EXPECT_EQ(settings->GetParentFrame()->GetParent(), m_view);
    // The view answers 1 to the trigger message even before any trigger exists.
    EXPECT_EQ(m_view->SendMessage(kMsgVideoTriggered, 0, 0), 1);
    EXPECT_EQ(titler.GetVideoTrigger(), nullptr) << "no trigger before the user puts one";

    // The user's trigger over a region, bound to the controller (Debugging 3).
    ASSERT_EQ(settings->GetThirdAdapter()->CreateItem(settings->GetFrameSource()), S_OK);
    IVideoTriggerSettings* trigger = titler.GetVideoTrigger();
    ASSERT_NE(trigger, nullptr);
    settings->GetParentFrame()->SendMessage(WM_COMMAND, CVidView::kDebugging3, 0);
    int above = 0, below = 0;
    trigger->GetDirections(&above, &below);
    // Both directions must be on, because the cases below leave the band both above and below it.
    ASSERT_TRUE(above && below);
    int frames = 0;
    double aboveOffset = 0, belowOffset = 0;
    trigger->GetBaseline(&frames, &aboveOffset, &belowOffset);
    CDevice* device = CRecordControllerDoc::DeviceOfView(cameraView);
    ASSERT_EQ(m_doc->GetRecordGroup()->GetDeviceAt(0), device);
    // Feeds frames + 1 samples at 100 so the baseline is learnt, then one sample at value decides.
    // With frames at 10, that is eleven samples at 100 followed by one.
    const auto fire = [&](double value) {
        for (int i = 0; i <= frames; ++i)
            trigger->AddSample(100.0);
        trigger->AddSample(value);
        // The trigger's message reaches the controller through the queue: it has arrived once
        // none waits there any more.
        EXPECT_TRUE(QTest::qWaitFor([] {
            MSG waiting;
            return !PeekMessage(&waiting, nullptr, kMsgVideoTriggered, kMsgVideoTriggered,
                                PM_NOREMOVE);
        })) << "the trigger's message was not delivered";
    };
    // A fired trigger starts the recording the armed camera waits for, whichever side of the
    // band the level left by; one that fires while the camera does not wait starts nothing.
    // Either way the trigger learns again for the next.
    const struct {
        bool armed;
        double level;
    } cases[] = {{false, 100.0 + aboveOffset + 1},
                 {true, 100.0 + aboveOffset + 1},
                 {true, 100.0 - belowOffset - 1},
                 {true, 100.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.armed << " " << c.level);
        ASSERT_EQ(device->SetMode(c.armed ? kModeArmed : kModeLive), 0);
        ASSERT_FALSE(device->IsTriggered());
        fire(c.level);
        // Only a level equal to the baseline leaves the trigger quiet.
        const bool fired = c.level != 100.0;
        EXPECT_EQ(device->IsTriggered() != 0, c.armed && fired);
        int latched = 0, ready = 0;
        trigger->IsTriggered(&latched);
        trigger->IsBaselineReady(&ready);
        EXPECT_EQ(latched, 0);
        EXPECT_EQ(ready, fired ? 0 : 1) << "the trigger did not start learning again";
        // Reset and set idle between cases, so each one starts unlatched with the device idle.
        trigger->Reset();
        ASSERT_EQ(device->SetMode(kModeIdle), 0);
    }
    // The controller's own poll is no trigger: a latch that was never posted stays.
    trigger->Reset();
    settings->GetParentFrame()->SendMessage(WM_COMMAND, CVidView::kDebugging3, 0);
    ASSERT_EQ(device->SetMode(kModeArmed), 0);
    auto* poster = QueryId<IMessagePoster>(trigger);
    ASSERT_NE(poster, nullptr);
    // With no window to post to, the trigger latches but no message reaches the view.
    poster->SetWindow(nullptr);
    fire(100.0 + aboveOffset + 1);
    // A poll timer tick is sent by hand. The device stays untriggered and the latch stays at 1.
    m_view->SendMessage(WM_TIMER, CRecordControllerView::kPollTimer, 0);
    EXPECT_FALSE(device->IsTriggered());
    int latched = 0;
    trigger->IsTriggered(&latched);
    EXPECT_EQ(latched, 1);
    ASSERT_EQ(device->SetMode(kModeIdle), 0);
}

TEST_F(RecordControllerFrameTest, APlaybackOfTheLatestRecordingKeepsTheCameraWindow) {
    CViewChildedFrame* camera = AddCamera(0);
    ASSERT_NE(camera, nullptr);
    const std::weak_ptr<bool> cameraAlive = camera->GetLifeToken();
    CDevice* device = CRecordControllerDoc::DeviceOfView(camera->GetActiveView());
    EXPECT_FALSE(CRecordControllerDoc::HoldsRecording(device));
    EXPECT_EQ(m_doc->FindPlaybackDevice(), nullptr);
    double rate = 0;
    ASSERT_EQ(device->Driver()->GetRecordRate(&rate), 0);
    ASSERT_EQ(device->SetMode(kModeArmed), 0);
    // The clock is at tick 50 at the trigger and at 60 for the poll; with ten post-trigger frames
    // the camera is stopped by then.
    m_clock.AtTick(50, rate);
    ASSERT_EQ(device->Trigger(), 0);
    m_clock.AtTick(60, rate);
    device->Driver()->Poll();
    ASSERT_EQ(device->GetMode(), kModeStopped);
    EXPECT_TRUE(CRecordControllerDoc::HoldsRecording(device));
    EXPECT_EQ(m_doc->FindPlaybackDevice(), device);

    // Keeping the latest recording as a frame source is what makes the next close refuse.
    CFrameSourcePtr playback = DeviceFrameSources::GetLatestRecording(device);
    ASSERT_FALSE(playback.IsEmpty());
    Prompter().ExpectMessageBox(
        QStringLiteral("Please close all open playbacks from device memory."), IDOK);
    camera->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(cameraAlive.expired());
    EXPECT_EQ(Boxes(), std::vector<QString>({"Unable to Free Memory|Please close all open "
                                             "playbacks from device memory."}));
    // Dropping the source lets the next close go on. It still asks about the unsaved recording,
    // and No lets the window go.
    playback = CFrameSourcePtr();
    Prompter().ExpectMessageBox(QStringLiteral("The memory of Simulated camera 1 holds a "
                                               "recording that has not been saved.\nSave it "
                                               "before it is lost?"),
                                IDNO);
    camera->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(cameraAlive.expired());
}

// A recording the camera holds and nobody saved is the user's work: closing its window, the
// controller or the program asks first. Yes saves it through the save dialog and closes, No
// closes without it, Cancel keeps everything open.
TEST_F(RecordControllerFrameTest, ClosingAsksBeforeAnUnsavedRecordingInMemoryIsLost) {
    // Installs the save controller, so Yes goes through the save dialog.
    CSaveController::Install();
    const QString question = QStringLiteral(
        "The memory of Simulated camera 1 holds a recording that has not been saved.\n"
        "Save it before it is lost?");
    struct Case {
        const char* path;
        int answer;
        bool closes;
    };
    const Case cases[] = {
        {"camera window", IDYES, true},     {"camera window", IDNO, true},
        {"camera window", IDCANCEL, false}, {"controller", IDYES, true},
        {"controller", IDNO, true},         {"controller", IDCANCEL, false},
        {"program", IDYES, true},           {"program", IDNO, true},
        {"program", IDCANCEL, false},
    };
    // number gives each case its file stem (kepta, keptb and so on) and its start time.
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " answer " << c.answer);
        // Closing the controller or the program ends m_doc, so the next case makes a new
        // controller and watches its frame's token.
        if (!m_doc) {
            m_doc = NewController();
            ASSERT_NE(m_doc, nullptr);
            m_frame = FrameOf(m_doc);
            m_frameToken = m_frame->GetLifeToken();
        }
        CViewChildedFrame* camera = AddCamera(0);
        ASSERT_NE(camera, nullptr);
        const std::weak_ptr<bool> cameraAlive = camera->GetLifeToken();
        CDevice* device = CRecordControllerDoc::DeviceOfView(camera->GetActiveView());
        double rate = 0;
        ASSERT_EQ(device->Driver()->GetRecordRate(&rate), 0);
        // Each case records later than the one before: the clock only goes forward.
        const int64_t start = 1000 * (number + 1);
        m_clock.AtTick(start, rate);
        ASSERT_EQ(device->SetMode(kModeArmed), 0);
        m_clock.AtTick(start + 50, rate);
        ASSERT_EQ(device->Trigger(), 0);
        m_clock.AtTick(start + 60, rate);
        device->Driver()->Poll();
        ASSERT_EQ(device->HoldsUnsavedRecording(), 1);

        const QString stem = QStringLiteral("kept") + QChar('a' + number++);
        Prompter().ExpectMessageBox(question, c.answer);
        if (c.answer == IDYES) {
            // Saved as a numbered picture set.
            Prompter().AnswerFileDialog({WorkPath(stem + ".bmp")}, 2);
            Prompter().ExpectMessageBox("Save as sequence " + WorkPath(stem + "_*.bmp") + "?",
                                        IDOK);
        }
        // Picks which token to watch: the camera's for the window path, and the controller's for
        // the other two paths.
        const std::weak_ptr<bool>& closed =
            std::string(c.path) == "camera window" ? cameraAlive : m_frameToken;
        if (std::string(c.path) == "camera window")
            camera->SendMessage(WM_CLOSE, 0, 0);
        else if (std::string(c.path) == "controller")
            m_frame->SendMessage(WM_CLOSE, 0, 0);
        else if (m_app->SaveAllModified())
            m_app->CloseAllDocuments(FALSE);
        EXPECT_EQ(closed.expired(), c.closes);
        const QStringList pictures =
            QDir(WorkDir()).entryList({stem + "_*.bmp"}, QDir::Files, QDir::Name);
        // Yes writes 60 pictures, one for each frame the camera held.
        EXPECT_EQ(pictures.size(), c.answer == IDYES ? 60 : 0) << "every frame held";
        if (!c.closes) {
            EXPECT_FALSE(cameraAlive.expired());
            EXPECT_EQ(device->HoldsUnsavedRecording(), 1) << "asked again next time";
            // Let go of it, so that the next case starts afresh.
            device->SetRecordingKept();
            camera->SendMessage(WM_CLOSE, 0, 0);
        }
        if (m_frameToken.expired())
            m_doc = nullptr;
    }
}

// Going live would clear the memory: a recording not yet saved is asked about with the
// memory's own question, and an automatic download counts as its save.
TEST_F(RecordControllerFrameTest, GoingLiveAsksBeforeAnUnsavedRecordingIsErased) {
    CSaveController::Install();
    CViewChildedFrame* camera = AddCamera(0);
    ASSERT_NE(camera, nullptr);
    CDevice* device = CRecordControllerDoc::DeviceOfView(camera->GetActiveView());
    CRecordGroup* group = m_doc->GetRecordGroup();
    double rate = 0;
    ASSERT_EQ(device->Driver()->GetRecordRate(&rate), 0);
    m_clock.AtTick(0, rate);
    ASSERT_EQ(device->SetMode(kModeArmed), 0);
    m_clock.AtTick(50, rate);
    ASSERT_EQ(device->Trigger(), 0);
    m_clock.AtTick(60, rate);
    device->Driver()->Poll();
    // With the recording unsaved, GoLive asks. No aborts it with E_ABORT and leaves the camera
    // stopped.
    Prompter().ExpectMessageBox("Erase device memory?", IDNO);
    EXPECT_EQ(group->GoLive(), E_ABORT);
    EXPECT_EQ(device->GetMode(), kModeStopped);

    // A download into the work directory counts as saving: the flag clears, and GoLive then asks
    // nothing.
    m_doc->GetAutoDownload()->GetOptionStore().m_snapkeepValue.m_dirs = {WorkDir()};
    m_doc->GetAutoDownload()->LoadSettings();
    ASSERT_EQ(m_doc->GetAutoDownload()->Download(), S_OK);
    EXPECT_EQ(device->HoldsUnsavedRecording(), 0);
    EXPECT_EQ(group->GoLive(), S_OK) << "saved: no question";
    EXPECT_EQ(device->GetMode(), kModeLive);
}

TEST_F(RecordControllerFrameTest, LinkedViewsJoinTheControllersNotifier) {
    // Both null and an object that is not a notifier are refused with E_POINTER.
    EXPECT_EQ(m_doc->LinkInterfaceObject(nullptr), E_POINTER);
    CMessagePoster noNotifier;
    EXPECT_EQ(m_doc->LinkInterfaceObject(&noNotifier), E_POINTER);
    int count = -1;
    {
        auto view = std::make_unique<CNotifier>();
        ASSERT_EQ(m_doc->LinkInterfaceObject(view.get()), S_OK);
        // Linked again (a second playback in the same play group): still told once.
        ASSERT_EQ(m_doc->LinkInterfaceObject(view.get()), S_OK);
        m_doc->GetInterfaceObject()->GetCount(&count);
        EXPECT_EQ(count, 1);
        view->GetCount(&count);
        // Each side counts one link, so the second link added nothing.
        EXPECT_EQ(count, 1);
    }
    // A view that goes takes its link with it.
    m_doc->GetInterfaceObject()->GetCount(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(RecordControllerFrameTest, AutoRecordDrivesTheControllersOwnGroupWithTheCurrentOptions) {
    // Without a device there is nothing to record.
    Prompter().ExpectMessageBox(QStringLiteral("No devices are currently open to record.  Please "
                                               "open a camera or a data card first."),
                                IDOK);
    // Without a device, the command shows just the box and records nothing.
    Command(m_frame, CRecordControllerDoc::kAutoRecordCommand);
    EXPECT_EQ(Prompter().Prompts().size(), 1u);

    ASSERT_NE(AddCamera(0), nullptr);
    ASSERT_NE(DriverLoader::OpenById(Camera(1)), nullptr);
    // The options change after the controller opened, as the Auto-Record Control Panel saves them.
    {
        // A separate download editor saves a new base name to the option file after the controller
        // has already loaded its own.
        CAutoDownloadWnd editor(nullptr);
        ISettingsStore* store = nullptr;
        ASSERT_EQ(editor.GetSettingsStore(&store), S_OK);
        VARIANT name;
        name.vt = VT_BSTR;
        name.bstrVal = SysAllocQString(QStringLiteral("late"));
        ASSERT_EQ(store->SetSetting(QStringLiteral("SK:sBaseName"), name, -1), S_OK);
        VariantClear(&name);
        ASSERT_EQ(editor.GetOptionStore().SaveOptionFile(), S_OK);
    }
    CRecordGroup* group = m_doc->GetRecordGroup();
    QStringList seen;
    // The auto-record dialog is modal, and this timer runs inside its loop. It reads the base
    // name, engages, notes the group's state and count, engages again to stop, and cancels.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CAutoRecordDlg*>(
            CWnd::FromWidgetPermanent(QApplication::activeModalWidget()));
        ASSERT_NE(dialog, nullptr);
        seen << dialog->GetDlgItemText(CAutoRecordDlg::kBaseNameField);
        dialog->SendMessage(WM_COMMAND, CAutoRecordDlg::kEngage);
        // The controller's group records (the other open camera stays out of it), and the
        // controller's busy box says so.
        seen << CRecordGroup::GetStateName(group->GetState())
             << QString::number(group->GetDeviceCount());
        m_frame->OnIdleUpdateCmdUI();
        seen << (m_frame->GetBusyBox().IsWindowVisible() ? "busy" : "hidden");
        dialog->SendMessage(WM_COMMAND, CAutoRecordDlg::kEngage);
        dialog->SendMessage(WM_COMMAND, IDCANCEL);
    });
    Command(m_frame, CRecordControllerDoc::kAutoRecordCommand);
    // The controller picked up the late name. The group held only its one camera and went back to
    // live after the second engage.
    EXPECT_EQ(seen, QStringList({"late", "Record", "1", "busy"}));
    EXPECT_EQ(group->GetState(), CRecordGroup::kLive);
}

// The ways the user closes a device's window, its controller or the program while work runs.
// Logout: the desktop ends its session.
enum class DownloadClose { CameraWindow, CardWindow, Controller, MainWindow, FileExit, Logout };

// Indexed by the enum's value, so the array has to list names in the enum's order.
const char* CloseName(DownloadClose path) {
    static const char* const names[] = {"CameraWindow", "CardWindow", "Controller",
                                        "MainWindow",   "FileExit",   "Logout"};
    return names[static_cast<int>(path)];
}

// The three paths that end the whole program; the others leave the main window open.
bool ProgramGoes(DownloadClose path) {
    return path == DownloadClose::MainWindow || path == DownloadClose::FileExit ||
           path == DownloadClose::Logout;
}

// Closes as path says; deviceWindow is the window of the device for the device window paths.
class CloseDuringWorkTest : public RecordControllerFrameTest {
protected:
    // Window paths close deviceWindow. The program paths go through the main window's close, the
    // exit command, or a session commit whose answer is kept.
    void Close(DownloadClose path, CWnd* deviceWindow) {
        switch (path) {
            case DownloadClose::CameraWindow:
            case DownloadClose::CardWindow:
                deviceWindow->SendMessage(WM_CLOSE, 0, 0);
                break;
            case DownloadClose::Controller:
                m_frame->SendMessage(WM_CLOSE, 0, 0);
                break;
            case DownloadClose::MainWindow:
                m_main->SendMessage(WM_CLOSE, 0, 0);
                break;
            case DownloadClose::FileExit:
                m_app->OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, nullptr);
                break;
            case DownloadClose::Logout:
                // The callback answers true to whatever the commit asks; the return value says
                // whether the logout may go on.
                m_logoutGoesOn = m_app->CommitSessionData([] { return true; });
                break;
        }
    }

    // What the logout's close answered the session.
    bool m_logoutGoesOn = false;
};

// An automatic download saving a camera's recording (its progress window lets messages through)
// while the user closes what it reads from: the save ends as its own Cancel ends it, the cycle
// stops with the recording still in the camera, and only then does the window go.
// The controller's own download, or the Auto-Record Controller's over the open devices.
enum class Downloader { Controller, AutoRecord };

struct DownloadCase {
    Downloader downloader;
    DownloadClose path;
};

class CloseDuringDownloadTest : public CloseDuringWorkTest,
                                public ::testing::WithParamInterface<DownloadCase> {
protected:
    // The factory is cleared before the shared teardown closes the documents.
    void TearDown() override {
        CFrameSource::SetSaveControllerFactory(nullptr);
        CloseDuringWorkTest::TearDown();
    }
    void SetText(CAutoDownloadWnd* download, const char* key, const QString& text) {
        VARIANT v;
        v.vt = VT_BSTR;
        // The BSTR is freed by VariantClear after SetSetting returns.
        v.bstrVal = SysAllocQString(text);
        ASSERT_EQ(download->GetOptionStore().SetSetting(QString::fromLatin1(key), v, -1), S_OK);
        VariantClear(&v);
    }
};

TEST_P(CloseDuringDownloadTest, TheDownloadEndsAsCancelledBeforeTheCloseGoesOn) {
    const DownloadClose path = GetParam().path;
    const bool autoRecord = GetParam().downloader == Downloader::AutoRecord;
    CSaveController::Install();
    CViewChildedFrame* camera = AddCamera(0);
    ASSERT_NE(camera, nullptr);
    const std::weak_ptr<bool> cameraAlive = camera->GetLifeToken();
    CDocument* cameraDoc = camera->GetActiveView()->GetDocument();
    CDevice* device = CRecordControllerDoc::DeviceOfView(camera->GetActiveView());
    // A card beside the camera: its window is one the download reads from too.
    const CDeviceId cardId(kDeviceTypeDataCard, 1, 0);
    CView* card = path == DownloadClose::CardWindow ? m_doc->AddDevice(cardId) : nullptr;
    CFrameWnd* cardFrame = card ? card->GetParentFrame() : nullptr;
    const std::weak_ptr<bool> cardAlive =
        cardFrame ? cardFrame->GetLifeToken() : std::weak_ptr<bool>();
    // A card exists on the card-window path and on no other.
    ASSERT_EQ(cardFrame != nullptr, path == DownloadClose::CardWindow);
    if (cardFrame) {
        // Recording as the camera records, as the group asks of its devices: its scans per
        // frame for each of the camera's frames.
        IDriverDevice* cameraDriver = device->Driver();
        IDriverDevice* cardDriver = CRecordControllerDoc::DeviceOfView(card)->Driver();
        double cameraRate = 0;
        int frames = 0;
        int scans = 0;
        DriverTriggerSetting setting;
        ASSERT_EQ(cameraDriver->GetRecordRate(&cameraRate), 0);
        ASSERT_EQ(cameraDriver->GetMaxFrames(&frames), 0);
        ASSERT_EQ(cameraDriver->GetTriggerSetting(&setting), 0);
        ASSERT_EQ(cardDriver->GetPointsPerFrame(&scans), 0);
        // For example, with 4 scans per frame and 10 post-trigger frames, the card gets 40
        // post-trigger scans, four times the camera's rate, and four times its maximum frames.
        setting.postTriggerFrames *= scans;
        ASSERT_EQ(cardDriver->SetRecordRate(cameraRate * scans), 0);
        ASSERT_EQ(cardDriver->SetMaxFrames(frames * scans), 0);
        ASSERT_EQ(cardDriver->SetTriggerSetting(setting), 0);
    }
    // The Auto-Record Controller takes every open device, those of the controller's windows
    // too.
    std::optional<CAutoRecordHost> host;
    // The host exists only for the Auto-Record downloader; its download and group are then used in
    // place of the controller's.
    if (autoRecord)
        host.emplace();
    CAutoDownloadWnd* download = host ? &host->GetDownload() : m_doc->GetAutoDownload();
    ASSERT_NE(download, nullptr);
    QDir().mkpath(WorkPath("out"));
    // Saves go to out as BMP files, so counting *.bmp there shows how far a save got.
    download->GetOptionStore().m_snapkeepValue.m_dirs = {WorkPath("out")};
    SetText(download, "SK:sFormat", QStringLiteral("BMP"));
    download->LoadSettings();

    // One recording of the cycle, made to its end.
    bool closed = false;
    const auto recordAndDownload = [&](CRecordGroup* group) {
        // Enables the download, records every device, triggers at tick 50 and moves to 60. The
        // close is queued on a zero-delay timer that runs inside the save's progress loop.
        download->Enable();
        ASSERT_EQ(group->RecordAllDevices(), S_OK);
        double rate = 0;
        ASSERT_EQ(device->Driver()->GetRecordRate(&rate), 0);
        m_clock.AtTick(50, rate);
        ASSERT_EQ(group->Trigger(), 0);
        m_clock.AtTick(60, rate);

        // The group finds the recording ended, as the controller polls it, and the download saves
        // it; the close comes with the first step of the save's progress.
        QTimer::singleShot(0, [&] {
            // Running operations mark what the save reads: the controller only for its own
            // download, and the camera's document in both cases.
            EXPECT_EQ(CRunningOperation::IsRunning(m_doc), !autoRecord);
            EXPECT_TRUE(CRunningOperation::IsRunning(cameraDoc));
            Close(path, path == DownloadClose::CardWindow ? static_cast<CWnd*>(cardFrame) : camera);
            if (cardFrame) {
                EXPECT_FALSE(cardAlive.expired());
            }
            closed = true;
            EXPECT_FALSE(m_logoutGoesOn) << "the session cannot wait for the save to end";
            EXPECT_FALSE(cameraAlive.expired()) << "nothing goes while the save runs";
            EXPECT_FALSE(m_frameToken.expired());
        });
        group->GetMasterRecordState();
    };
    const QString question = QStringLiteral(
        "The memory of %1 holds a recording that has not been saved.\nSave it "
        "before it is lost?");
    const auto endedAsCancelled = [&] {
        // Checks what a cancelled save leaves behind: nothing running, an inactive download with
        // counter 0 and no folder, and a stopped camera with its frames.
        ASSERT_TRUE(closed);
        EXPECT_FALSE(CRunningOperation::IsRunning(m_doc));
        EXPECT_FALSE(CRunningOperation::IsRunning(cameraDoc));
        EXPECT_EQ(download->IsActive(), 0) << "a cancelled download stops the cycle";
        EXPECT_EQ(download->GetCounter(), 0);
        EXPECT_EQ(download->GetLastSaveFolder(), QString());
        EXPECT_EQ(device->GetMode(), kModeStopped) << "the recording stays in the camera";
        const int recorded = DeviceFrameSources::GetLatestRecording(device)->GetFrameCount();
        EXPECT_GT(recorded, 1);
        // Fewer pictures than recorded frames shows that the save stopped partway.
        EXPECT_LT(QDir(WorkPath("out")).entryList({"*.bmp"}, QDir::Files).size(), recorded);

        // Then the close goes on, with its own question about the recording the cancel left
        // in the camera: No lets it go.
        Prompter().ExpectMessageBox(
            question.arg(path == DownloadClose::CardWindow ? "Simulated data card 1"
                                                           : "Simulated camera 1"),
            IDNO);
    };
    if (host) {
        // From the Auto-Record Controller's own dialog, which the user then closes.
        QTimer::singleShot(0, [&] {
            recordAndDownload(&host->GetGroup());
            endedAsCancelled();
            CWnd* dialog = CWnd::FromWidgetPermanent(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->SendMessage(WM_COMMAND, IDCANCEL);
        });
        EXPECT_EQ(host->Run(nullptr), IDCANCEL);
    } else {
        recordAndDownload(m_doc->GetRecordGroup());
        endedAsCancelled();
    }
    // A fatal failure inside a lambda returns only from that lambda, so it is checked here before
    // going on.
    if (HasFatalFailure())
        return;
    // Three passes let posted closes and deferred deletes run.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const bool windowOnly =
        path == DownloadClose::CameraWindow || path == DownloadClose::CardWindow;
    // The camera's window goes on every path except the card's.
    EXPECT_EQ(cameraAlive.expired(), path != DownloadClose::CardWindow);
    if (cardFrame) {
        EXPECT_TRUE(cardAlive.expired());
    }
    EXPECT_EQ(m_frameToken.expired(), !windowOnly);
    const bool mainGoes = ProgramGoes(path);
    // A null m_pMainWnd shows that the program ended.
    EXPECT_EQ(m_app->m_pMainWnd == nullptr, mainGoes);
    if (!mainGoes) {
        // The program still answers: the camera opens again in a new window of a controller.
        CRecordControllerDoc* controller = windowOnly ? m_doc : NewController();
        ASSERT_NE(controller, nullptr);
        EXPECT_NE(controller->AddDevice(path == DownloadClose::CardWindow ? cardId : Camera(0)),
                  nullptr);
    }
    // The camera still holds its recording when the test's controller goes.
    if (path == DownloadClose::CardWindow)
        Prompter().ExpectMessageBox(question.arg("Simulated camera 1"), IDNO);
}

// Both downloaders crossed with all six close paths, giving twelve cases.
std::vector<DownloadCase> AllDownloadCloses() {
    std::vector<DownloadCase> cases;
    for (Downloader downloader : {Downloader::Controller, Downloader::AutoRecord})
        for (DownloadClose path :
             {DownloadClose::CameraWindow, DownloadClose::CardWindow, DownloadClose::Controller,
              DownloadClose::MainWindow, DownloadClose::FileExit, DownloadClose::Logout})
            cases.push_back({downloader, path});
    return cases;
}

std::string DownloadCloseName(const ::testing::TestParamInfo<DownloadCase>& info) {
    // Names are the close path, with AutoRecord in front for the host downloader, for example
    // AutoRecordLogout.
    return std::string(info.param.downloader == Downloader::AutoRecord ? "AutoRecord" : "") +
           CloseName(info.param.path);
}

INSTANTIATE_TEST_SUITE_P(EveryClose, CloseDuringDownloadTest,
                         ::testing::ValuesIn(AllDownloadCloses()), DownloadCloseName);

// A card's live acquisition runs on the card's timer and never inside a message loop of its
// own, so every close of its window comes between two ticks: the card stops or draws on into
// its own display, and the ticks after the close find nothing freed.
class CloseDuringAcquisitionTest : public CloseDuringWorkTest,
                                   public ::testing::WithParamInterface<DownloadClose> {};

TEST_P(CloseDuringAcquisitionTest, TicksAfterTheCloseFindNothingFreed) {
    const DownloadClose path = GetParam();
    CView* view = m_doc->AddDevice(CDeviceId(kDeviceTypeDataCard, 1, 0));
    ASSERT_NE(view, nullptr);
    auto* card = dynamic_cast<CDataAcqWnd*>(CRecordControllerDoc::DeviceOfView(view));
    ASSERT_NE(card, nullptr);
    // The card is already acquiring once its window is open.
    ASSERT_EQ(card->IsAcquiring(), 1);
    int handle = -1;
    card->GetHandle(&handle);
    const std::weak_ptr<bool> windowAlive = view->GetParentFrame()->GetLifeToken();
    // 100 ms is added to the clock, so the tick has elapsed time to handle.
    m_clock.nowNs += 100000000;
    card->Tick();
    Close(path, view->GetParentFrame());
    EXPECT_EQ(m_logoutGoesOn, path == DownloadClose::Logout) << "nothing to wait for";
    QCoreApplication::processEvents();
    // Deferred deletes are flushed, so the window is really gone before its token is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windowAlive.expired());
    EXPECT_EQ(m_app->m_pMainWnd == nullptr, ProgramGoes(path));
    // A card still open draws only into its own display.
    if (auto* open = dynamic_cast<CDataAcqWnd*>(OpenDevices::FindOpenDeviceByHandle(handle))) {
        EXPECT_EQ(open->GetDataDisplay(), open->GetPanelHost().GetDataDisplay());
        m_clock.nowNs += 100000000;
        open->Tick();
    }
}

std::string AcquisitionCloseName(const ::testing::TestParamInfo<DownloadClose>& info) {
    return CloseName(info.param);
}

// CameraWindow is left out, because this test opens no camera.
INSTANTIATE_TEST_SUITE_P(EveryClose, CloseDuringAcquisitionTest,
                         ::testing::Values(DownloadClose::CardWindow, DownloadClose::Controller,
                                           DownloadClose::MainWindow, DownloadClose::FileExit,
                                           DownloadClose::Logout),
                         AcquisitionCloseName);

}  // namespace

// Bars that the frame docks in another frame's window (the frame that holds it) go with the
// frame: none stays behind in the other frame, and either frame may go first.
TEST_F(RecordControllerFrameTest, BarsDockedInAnotherFrameGoWithTheirOwnFrame) {
    // The bars' strips, docked in a new frame of their own.
    const auto dockElsewhere = [](std::initializer_list<CControlBar*> bars,
                                  std::vector<QPointer<QWidget>>* strips) {
        auto* other = new CFrameWnd;
        EXPECT_TRUE(other->LoadFrame(0, WS_OVERLAPPEDWINDOW));
        // Docking is enabled on the new frame before bars dock into it.
        other->EnableDocking(CBRS_ALIGN_ANY);
        for (CControlBar* bar : bars) {
            other->DockControlBar(bar, AFX_IDW_DOCKBAR_BOTTOM);
            // QPointer follows each bar's dock widget, so a deleted strip reads as null.
            strips->emplace_back(bar->GetDockWidget());
            EXPECT_EQ(strips->back()->parentWidget(), other->GetQWidget());
        }
        return other;
    };

    // The other frame goes first: the bars go with the window they are in, and the frame asks
    // after them safely and makes its play controls again.
    Command(m_frame, CRecordControllerFrame::kTogglePlayControls);
    ASSERT_NE(m_frame->GetPlayControlBar(), nullptr);
    std::vector<QPointer<QWidget>> strips;
    CFrameWnd* other =
        dockElsewhere({m_frame->GetPlayControlBar(), &m_frame->GetControlBar()}, &strips);
    // The other frame goes first, and its deferred deletes run before the controller is asked
    // about its bars.
    other->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_frame->GetPlayControlBar(), nullptr);
    EXPECT_FALSE(m_frame->GetControlBar().IsVisible());
    // Toggled twice, after which the play controls exist again.
    Command(m_frame, CRecordControllerFrame::kTogglePlayControls);
    Command(m_frame, CRecordControllerFrame::kTogglePlayControls);
    ASSERT_NE(m_frame->GetPlayControlBar(), nullptr);

    // The controller goes first: its play bar comes back and goes with it.
    strips.clear();
    other = dockElsewhere({m_frame->GetPlayControlBar()}, &strips);
    const std::weak_ptr<bool> otherAlive = other->GetLifeToken();
    // The controller closes while its play bar sits in the other frame.
    m_frame->SendMessage(WM_CLOSE, 0, 0);
    ASSERT_TRUE(m_frameToken.expired());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(strips.front().isNull()) << "the bar stays in the other frame";
    EXPECT_TRUE(other->GetQWidget()->findChildren<QToolBar*>().isEmpty());
    other->DestroyWindow();
    EXPECT_TRUE(otherAlive.expired());
}

// Made again, the play-control bar leaves no empty strip behind in the frame.
TEST_F(RecordControllerFrameTest, TogglingThePlayControlsLeavesNoStripBehind) {
    QWidget* frameWidget = m_frame->GetQWidget();
    const auto strips = [frameWidget] {
        // Counts direct QToolBar children after flushing deferred deletes, so a strip that was
        // removed no longer counts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return frameWidget->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly).size();
    };
    const qsizetype before = strips();
    for (int i = 0; i < 3; ++i) {
        Command(m_frame, CRecordControllerFrame::kTogglePlayControls);
        EXPECT_EQ(strips(), before + 1);
        Command(m_frame, CRecordControllerFrame::kTogglePlayControls);
        EXPECT_EQ(strips(), before);
    }
}

// Held by a project, the controller's simple play bar shows the project's playback (its frames,
// markers and position) and its slide moves that playback; without a playback it is hidden.
TEST_F(RecordControllerFrameTest, TheSimplePlayBarFollowsAndMovesTheProjectsPlayback) {
    CSimplePlayBar& bar = m_frame->GetSimplePlayBar();
    // The poll message makes the view bring the simple play bar up to date.
    const auto poll = [this] { m_view->SendMessage(CRecordControllerView::kPollMessage, 0, 0); };
    auto* slide = static_cast<CSlideControl*>(bar.GetSlide().GetControl());
    ASSERT_NE(slide, nullptr);
    poll();
    EXPECT_FALSE(bar.IsVisible()) << "no project holds the controller";

    CProjectGroupKinds kinds;
    // Project groups use CMeasurementView as their play-group view; this is reset at the end.
    kinds.playGroupView = RUNTIME_CLASS(CMeasurementView);
    CGeneralDoc::SetGroupKinds(kinds);
    auto project = std::make_unique<CGeneralDoc>();
    project->m_bAutoDelete = FALSE;
    auto* projectView = new CGeneralView;
    ASSERT_TRUE(projectView->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE,
                                    CRect(0, 0, 800, 600), m_main, AFX_IDW_PANE_FIRST));
    project->AddView(projectView);
    // Attached to a project view, the controller is held by the project.
    CViewChildedFrame::AttachToParentView(projectView, m_frame);
    poll();
    EXPECT_FALSE(bar.IsVisible()) << "the project plays nothing";

    auto* groupFrame = new CViewChildedFrame;
    ASSERT_TRUE(groupFrame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    // A group frame holding a measurement view gives the project a playback.
    CViewChildedFrame::AttachToParentView(projectView, groupFrame);
    auto* group = new CMeasurementView;
    ASSERT_TRUE(group->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200),
                              groupFrame, AFX_IDW_PANE_FIRST));
    groupFrame->SetActiveView(group, FALSE);
    group->OnInitialUpdate();
    CPlayControlWnd& control = group->GetPlayControl();
    int frames = 120;
    // The frame count comes from this callback: 120 frames, so the slide runs from 0 to 119.
    control.SetGetFrameCountCallback(
        [](void* context, int, int* count) { *count = *static_cast<int*>(context); }, &frames);
    const struct {
        BOOL inOn;
        int in;
        BOOL outOn;
        int out;
        int frame;
        int shownIn;
        int shownOut;
    } cases[] = {{FALSE, 0, FALSE, 0, 0, 0, 119},
                 {TRUE, 10, FALSE, 0, 25, 10, 119},
                 {TRUE, 10, TRUE, 90, 60, 10, 90},
                 {FALSE, 0, TRUE, 50, 50, 0, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        control.SetInLimit(c.inOn, c.in);
        control.SetOutLimit(c.outOn, c.out);
        control.GotoFrame(c.frame, FALSE);
        poll();
        EXPECT_TRUE(bar.IsVisible());
        EXPECT_EQ(slide->Minimum(), 0);
        EXPECT_EQ(slide->Maximum(), 119);
        EXPECT_EQ(slide->PointerValue(1), c.frame);
        EXPECT_EQ(slide->PointerValue(2), c.shownIn);
        EXPECT_EQ(slide->PointerValue(3), c.shownOut);
    }

    // A walk over the project's windows that the program is in the middle of stays where it
    // was while the bar follows.
    projectView->SetChildFrameCursor(m_frame);
    poll();
    EXPECT_EQ(projectView->SetChildFrameCursor(nullptr), m_frame);

    // The user's move of the position pointer moves the playback.
    control.SetOutLimit(FALSE, 0);
    // Acts as the user moving pointer 1 to 72; the posted events are then delivered.
    slide->FireEvent(CSlideControl::kEventValueChanged,
                     {CComVariant(static_cast<LONG>(1)), CComVariant(72.0)});
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(control.GetCurrentFrame(), 72);
    poll();
    EXPECT_EQ(slide->PointerValue(1), 72);

    // The playback closes: nothing left to follow.
    groupFrame->DestroyWindow();
    poll();
    EXPECT_FALSE(bar.IsVisible());
    m_frame->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(m_frameToken.expired());
    projectView->DestroyWindow();
    project.reset();
    // Group kinds go back to the defaults for later tests.
    CGeneralDoc::SetGroupKinds(CProjectGroupKinds());
}

// A controller made for a window in another frame (a project's view in the project's frame)
// docks its play controls in that frame; one made on its own, or for a window gone since, docks
// them in its own frame, and so does one whose dock site has closed.
TEST_F(RecordControllerFrameTest, PlayControlsDockInTheFrameOfTheWindowTheControllerIsMadeFor) {
    // Toggles the play controls on and returns the widget their strip docked in, or nullptr when
    // no bar was made.
    const auto playBarParent = [this](CRecordControllerDoc* doc) -> QWidget* {
        CRecordControllerFrame* frame = FrameOf(doc);
        Command(frame, CRecordControllerFrame::kTogglePlayControls);
        CRecordDialogBar* bar = frame->GetPlayControlBar();
        return bar ? bar->GetDockWidget()->parentWidget() : nullptr;
    };
    auto* projectFrame = new CFrameWnd;
    ASSERT_TRUE(projectFrame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    projectFrame->EnableDocking(CBRS_ALIGN_ANY);
    auto* projectView = new CRecordControllerView;
    ASSERT_TRUE(projectView->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE,
                                    CRect(0, 0, 600, 400), projectFrame, AFX_IDW_PANE_FIRST));
    // A pending parent set around the creation makes the new controller be made for that view.
    m_app->SetPendingCreateParent(projectView);
    CRecordControllerDoc* hosted = NewController();
    m_app->SetPendingCreateParent(nullptr);
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(playBarParent(hosted), projectFrame->GetQWidget());
    EXPECT_EQ(playBarParent(m_doc), m_frame->GetQWidget());

    auto* gone = new CFrameWnd;
    ASSERT_TRUE(gone->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    auto* goneView = new CRecordControllerView;
    ASSERT_TRUE(goneView->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 40),
                                 gone, AFX_IDW_PANE_FIRST));
    m_app->SetPendingCreateParent(goneView);
    // The pending parent's frame is destroyed before the controller is made.
    gone->DestroyWindow();
    CRecordControllerDoc* late = NewController();
    m_app->SetPendingCreateParent(nullptr);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(playBarParent(late), FrameOf(late)->GetQWidget());

    // The project's frame closes: the hosted controller's play controls come back in its own.
    projectFrame->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CRecordControllerFrame* hostedFrame = FrameOf(hosted);
    EXPECT_EQ(hostedFrame->GetPlayControlBar(), nullptr);
    // Two toggles, this one and the one inside playBarParent, bring the controls back.
    Command(hostedFrame, CRecordControllerFrame::kTogglePlayControls);
    EXPECT_EQ(playBarParent(hosted), hostedFrame->GetQWidget());
}

// The program's first kind of window, as its template makes it: an MDI child.
class CFirstKindDoc : public CDocument {
    // Dynamic creation lets the template build the document, frame and view from their runtime
    // classes.
    DECLARE_DYNCREATE(CFirstKindDoc)
};
IMPLEMENT_DYNCREATE(CFirstKindDoc, CDocument)

class CFirstKindFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CFirstKindFrame)
};
IMPLEMENT_DYNCREATE(CFirstKindFrame, CMDIChildWnd)

class CFirstKindView : public CView {
    DECLARE_DYNCREATE(CFirstKindView)

public:
    // Draws nothing; only the window's kind and placement matter here.
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CFirstKindView, CView)

class NewWindowTest : public RecordControllerFrameTest {
protected:
    // Registered ahead of the controllers, so this is the program's first template.
    void AddLeadingTemplates() override {
        AddTemplate("DT:Orig", RUNTIME_CLASS(CFirstKindDoc), RUNTIME_CLASS(CFirstKindFrame),
                    RUNTIME_CLASS(CFirstKindView));
    }
    // The windows of the first kind inside the controller's view.
    std::vector<CFirstKindFrame*> Embedded() const {
        std::vector<CFirstKindFrame*> frames;
        // Direct children of the view's widget that map back to a first-kind frame.
        for (QObject* child : m_view->GetQWidget()->children())
            if (auto* frame = dynamic_cast<CFirstKindFrame*>(
                    CWnd::FromWidgetPermanent(qobject_cast<QWidget*>(child))))
                frames.push_back(frame);
        return frames;
    }
};

TEST_F(NewWindowTest, NewWindowMovesAWindowOfTheFirstKindOutOfTheMdiClientIntoTheController) {
    m_frame->ShowWindow(SW_SHOW);
    m_frame->MoveWindow(CRect(0, 0, 600, 400));
    EXPECT_TRUE(m_frame->HasSystemMenu());
    Command(m_view, CRecordControllerView::kNewEmbeddedWindow);
    // Deferred deletes are flushed so that whatever the move removed is gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::vector<CFirstKindFrame*> embedded = Embedded();
    ASSERT_EQ(embedded.size(), 1u);
    CFirstKindFrame* frame = embedded.front();
    EXPECT_TRUE(dynamic_cast<CFirstKindView*>(frame->GetActiveView()));
    EXPECT_TRUE(dynamic_cast<CFirstKindDoc*>(frame->GetActiveDocument()));
    // No longer an MDI child: no sub-window, unknown to the main frame, shown here.
    EXPECT_EQ(frame->GetSubWindow(), nullptr);
    EXPECT_EQ(frame->GetMDIFrame(), nullptr);
    const std::vector<CMDIChildWnd*> children = m_main->GetMDIChildren();
    EXPECT_EQ(std::find(children.begin(), children.end(), frame), children.end());
    EXPECT_TRUE(m_main->GetMDIArea()->subWindowList().isEmpty());
    EXPECT_TRUE(frame->GetQWidget()->isVisibleTo(m_view->GetQWidget()));
    CRect client;
    m_view->GetClientRect(&client);
    CRect placed;
    frame->GetWindowRect(&placed);
    m_view->ScreenToClient(&placed);
    // Placed at the top left with half the client width and height; for a 600 by 380 client that
    // is 0,0 to 300,190.
    EXPECT_EQ(placed, CRect(0, 0, client.Width() / 2, client.Height() / 2));
    // With a window embedded, the controller frame has no system menu.
    EXPECT_FALSE(m_frame->HasSystemMenu());

    // It goes with the controller, its document with it.
    const std::weak_ptr<bool> alive = frame->GetLifeToken();
    m_frame->SendMessage(WM_CLOSE, 0, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.expired());
    POSITION pos = m_app->GetFirstDocTemplatePosition();
    // The first template, the first kind, has no document left.
    EXPECT_EQ(m_app->GetNextDocTemplate(pos)->GetFirstDocPosition(), nullptr);
}

namespace {

// A user's click in the middle of the control with that id (on page, or on one of its own pages):
// it reaches the control only when nothing else of the page lies over it there.
void ClickAsUser(CWnd* page, CWnd* owner, int id) {
    CWnd* control = owner->GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    QWidget* area = page->GetQWidget();
    QWidget* target = control->GetQWidget();
    const QPoint middle = target->mapTo(area, target->rect().center());
    // The widget at the control's centre must be the control itself, so a click there would reach
    // it and not a sibling lying over it.
    ASSERT_EQ(area->childAt(middle), target) << "another control lies over " << id;
    auto* button = qobject_cast<QAbstractButton*>(target);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
}

// A user's choice of text from the drop-down list with that id.
void ChooseAsUser(CWnd* page, int id, const QString& text) {
    auto* box = static_cast<CComboBox*>(page->GetDlgItem(id));
    ASSERT_NE(box, nullptr) << id;
    auto* combo = qobject_cast<QComboBox*>(box->GetQWidget());
    ASSERT_NE(combo, nullptr) << id;
    ASSERT_TRUE(combo->isEnabled()) << id;
    // The list is opened before the choice and closed after it, as a user would do.
    box->ShowDropDown(TRUE);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    box->ShowDropDown(FALSE);
}

}  // namespace

TEST_F(RecordControllerFrameTest, TheRecordPagesControlsDoWhatTheySayOnTheCameraInFront) {
    CControlPanelBar bar;
    ASSERT_TRUE(bar.Create(m_main, kControlPanelBarTemplate, WS_CHILD | WS_VISIBLE, 0xE811));
    bar.AttachTabControl(TRUE);
    m_frame->AttachToControlPanel(&bar);
    CSingleRecordPage& page = m_frame->GetRecordPage();
    CRecordTab& buttons = page.GetRecordTab();
    CViewChildedFrame* first = AddCamera(0);
    CViewChildedFrame* second = AddCamera(1);
    ASSERT_TRUE(first && second);
    // Whether the Max. Frames control shows within the page, which tells whether the page shows
    // camera settings.
    const auto settingsShown = [&page] {
        return page.GetDlgItem(CRecordControlPage::kMaxFrames)
            ->GetQWidget()
            ->isVisibleTo(page.GetQWidget());
    };
    // The user brings the first camera's window to the front.
    m_view->ActivateDeviceFrame(first);
    CDevice* camera = CRecordControllerDoc::DeviceOfView(first->GetActiveView());
    CDevice* other = CRecordControllerDoc::DeviceOfView(second->GetActiveView());
    ASSERT_TRUE(camera && other);
    EXPECT_TRUE(settingsShown());
    CRecordGroup* group = m_doc->GetRecordGroup();

    const auto maxFrames = [](CDevice* device) {
        int frames = 0;
        device->Driver()->GetMaxFrames(&frames);
        return frames;
    };
    const auto rate = [](CDevice* device) {
        double value = 0;
        device->GetRecordRate(&value);
        return value;
    };
    const int memory = maxFrames(camera);
    // More than 200 frames of memory, so choosing 200 is a real change.
    ASSERT_GT(memory, 200);
    const double startRate = rate(camera);
    // The starting rate differs from 500, so choosing 500 can be seen.
    ASSERT_NE(startRate, 500);
    // In order, each on what the one before left: the page's settings go to the camera in front
    // and the group brings the other camera along; the record buttons drive the group.
    const struct {
        const char* control;
        std::function<void()> act;
        const char* state;
        int mode;
        int frames;
        double rate;
    } cases[] = {
        {"Live", [&] { ClickAsUser(&page, &buttons, CRecordTab::kLive); }, "Live", kModeLive,
         memory, startRate},
        {"Max. Frames",
         [&] {
             // The number dialog is answered with 200 while the click has it open.
             WhenModal<CSliderNumberDlg> answer([](CSliderNumberDlg* dialog) {
                 EXPECT_EQ(dialog->GetTitle(), "Frames to Record");
                 dialog->SetDlgItemText(CSliderNumberDlg::kValueId, QStringLiteral("200"));
                 dialog->SendMessage(WM_COMMAND, IDOK);
             });
             ClickAsUser(&page, &page, CRecordControlPage::kMaxFrames);
         },
         "Live", kModeLive, 200, startRate},
        {"Frame Rate",
         [&] { ChooseAsUser(&page, CRecordControlPage::kFrameRate, QStringLiteral("500")); },
         "Live", kModeLive, 200, 500},
        {"Record", [&] { ClickAsUser(&page, &buttons, CRecordTab::kRecord); }, "Record", kModeArmed,
         200, 500},
        {"Trigger", [&] { ClickAsUser(&page, &buttons, CRecordTab::kTrigger); }, "Triggered",
         kModeArmed, 200, 500},
    };
    for (const auto& c : cases) {
        // Refreshed before each step, so the buttons reflect the state the previous step left.
        buttons.Refresh();
        c.act();
        EXPECT_EQ(group->GetStateText(), c.state) << c.control;
        for (CDevice* device : {camera, other}) {
            EXPECT_EQ(device->GetMode(), c.mode) << c.control;
            EXPECT_EQ(maxFrames(device), c.frames) << c.control;
            EXPECT_DOUBLE_EQ(rate(device), c.rate) << c.control;
        }
    }
    // After Trigger, the front camera reports that it was triggered; the group then goes idle.
    EXPECT_NE(camera->IsTriggered(), 0);
    group->GoIdle();

    // A data card's window in front leaves the page no camera to set; the camera's window
    // brought back shows its settings again.
    ASSERT_NE(m_doc->AddDevice(CDeviceId(kDeviceTypeDataCard, 1, 0)), nullptr);
    EXPECT_FALSE(settingsShown());
    m_view->ActivateDeviceFrame(first);
    EXPECT_TRUE(settingsShown());
}

// The Record page shows the parts of the devices still in the group: the card's page comes
// with a card and goes with it, the camera's settings with the camera, whichever window stays.
TEST_F(RecordControllerFrameTest, TheRecordPageShowsThePartsOfTheDevicesInTheGroup) {
    CControlPanelBar bar;
    ASSERT_TRUE(bar.Create(m_main, kControlPanelBarTemplate, WS_CHILD | WS_VISIBLE, 0xE811));
    bar.AttachTabControl(TRUE);
    m_frame->AttachToControlPanel(&bar);
    CSingleRecordPage& page = m_frame->GetRecordPage();
    const auto shown = [&page](int id) {
        return page.GetDlgItem(id)->GetQWidget()->isVisibleTo(page.GetQWidget());
    };
    CViewChildedFrame* camera = nullptr;
    CWnd* card = nullptr;
    // Keeps the card's frame, or nullptr if the card could not be added.
    const auto addCard = [&] {
        CView* view = m_doc->AddDevice(CDeviceId(kDeviceTypeDataCard, 1, 0));
        card = view ? view->GetParentFrame() : nullptr;
    };
    const struct {
        const char* step;
        std::function<void()> act;
        bool cameraSettings;
        bool cardPage;
    } steps[] = {
        {"camera joins", [&] { camera = AddCamera(0); }, true, false},
        {"card joins", addCard, false, true},
        {"card leaves", [&] { card->SendMessage(WM_CLOSE, 0, 0); }, true, false},
        {"card joins again", addCard, false, true},
        {"camera leaves", [&] { camera->SendMessage(WM_CLOSE, 0, 0); }, false, true},
        {"card leaves last", [&] { card->SendMessage(WM_CLOSE, 0, 0); }, false, false},
    };
    // Steps run in order, each on the devices the step before left.
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(shown(CRecordControlPage::kMaxFrames), s.cameraSettings) << s.step;
        EXPECT_EQ(shown(CRecordControlPageEx::kSubPageHost), s.cardPage) << s.step;
        // The card's sub-page, if it was made, follows the same visibility as the card page.
        if (CSensorPage* part = page.GetSubPage(); part && part->GetQWidget()) {
            EXPECT_EQ(part->GetQWidget()->isVisibleTo(page.GetQWidget()), s.cardPage) << s.step;
        }
    }
    EXPECT_EQ(m_doc->GetRecordGroup()->GetDeviceCount(), 0);
    m_frame->AttachToControlPanel(nullptr);
}

// A device leaves the group with its window. Holding a recording not yet saved, it asks once,
// about itself alone: Cancel keeps it in the group with its recording, No lets it go and leaves
// the other device's recording as it was.
TEST_F(RecordControllerFrameTest, ADeviceLeavingWithItsRecordingAsksOnceAboutItself) {
    CViewChildedFrame* cameraFrame = AddCamera(0);
    CView* cardView = m_doc->AddDevice(CDeviceId(kDeviceTypeDataCard, 1, 0));
    ASSERT_TRUE(cameraFrame && cardView);
    CWnd* cardFrame = cardView->GetParentFrame();
    CDevice* camera = CRecordControllerDoc::DeviceOfView(cameraFrame->GetActiveView());
    CDevice* card = CRecordControllerDoc::DeviceOfView(cardView);
    ASSERT_TRUE(camera && card);
    double rate = 0;
    ASSERT_EQ(camera->GetRecordRate(&rate), 0);
    ASSERT_EQ(card->Driver()->SetPointsPerFrame(1), 0);
    ASSERT_EQ(card->Driver()->SetRecordRate(rate), 0);
    CRecordGroup* group = m_doc->GetRecordGroup();
    m_clock.AtTick(1000, rate);
    for (CDevice* device : {camera, card}) {
        // Each device goes live and then armed at tick 1000; both are triggered at tick 1050.
        ASSERT_EQ(device->SetMode(kModeLive), 0);
        ASSERT_EQ(device->SetMode(kModeArmed), 0);
    }
    m_clock.AtTick(1050, rate);
    for (CDevice* device : {camera, card})
        ASSERT_EQ(device->Trigger(), 0);
    // Long enough for both memories to fill after the trigger.
    m_clock.AtTick(1050 + 20 * int64_t(rate), rate);
    for (CDevice* device : {camera, card})
        device->Driver()->Poll();
    ASSERT_EQ(camera->HoldsUnsavedRecording(), 1);
    ASSERT_EQ(card->HoldsUnsavedRecording(), 1);

    const auto question = [](CDevice* device) {
        return QStringLiteral(
                   "The memory of %1 holds a recording that has not been saved.\n"
                   "Save it before it is lost?")
            .arg(device->GetName());
    };
    const struct {
        const char* step;
        CWnd* window;
        CDevice* device;
        int answer;
        int members;
    } steps[] = {
        {"card, Cancel", cardFrame, card, IDCANCEL, 2},
        {"camera, Cancel", cameraFrame, camera, IDCANCEL, 2},
        {"card, No", cardFrame, card, IDNO, 1},
        {"camera, No", cameraFrame, camera, IDNO, 0},
    };
    for (const auto& s : steps) {
        // Counts the prompts so far, so each close is checked to add exactly one.
        const size_t asked = Prompter().Prompts().size();
        int handle = -1;
        s.device->GetHandle(&handle);
        Prompter().ExpectMessageBox(question(s.device), s.answer);
        s.window->SendMessage(WM_CLOSE, 0, 0);
        EXPECT_EQ(Prompter().Prompts().size(), asked + 1) << s.step;
        EXPECT_EQ(group->GetDeviceCount(), s.members) << s.step;
        // Cancel leaves the device in the group with its recording still unsaved.
        if (s.answer == IDCANCEL) {
            EXPECT_GE(group->FindDevice(handle), 0) << s.step;
            EXPECT_EQ(s.device->HoldsUnsavedRecording(), 1) << s.step;
        }
        // After the card leaves with No, the camera's recording is still unsaved.
        if (s.members == 1) {
            EXPECT_EQ(camera->HoldsUnsavedRecording(), 1) << s.step;
        }
    }
}
