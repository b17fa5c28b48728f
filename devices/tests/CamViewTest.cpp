/*
 * Tests the camera view end to end against a simulated driver with two cameras, the second in
 * colour. Each test opens one camera through a multi-document template into a CCamDoc and CCamView
 * pair. It then drives the view with messages, live-timer ticks and context-menu walks. The
 * fixture swaps in scripted dialogs and a command recorder, so a test can see which owner each
 * dialog got and which commands reached the device. A simulated host clock decides which frame the
 * live view shows. SetUp installs all of this before any camera opens, and TearDown undoes it in
 * reverse order.
 */
#include "devices/CamDoc.h"
#include "devices/CamFrm.h"
#include "devices/CamFrmSimple.h"
#include "devices/CamView.h"
#include "devices/CameraColorProcessor.h"
#include "devices/CameraSettingsDlg.h"
#include "devices/ICameraDialogs.h"
#include "devices/core/Device.h"
#include "devices/core/DeviceManager.h"
#include "devices/core/DriverLoader.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/sim/SimCamera.h"
#include "devices/sim/SimDriver.h"
#include "devices/sim/tests/SimHostClock.h"
#include "frames/IColorAdjustment.h"
#include "frames/LinkedFrameSource.h"
#include "platform/framework/Button.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/Menu.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/WinApp.h"
#include "platform/imaging/BitmapData.h"
#include "resources/ProgramResources.h"
#include "shell/MainFrame.h"
#include "shell/TimedProgressDlg.h"
#include "testsupport/IsolatedTest.h"
#include "views/BayerColorDlg.h"
#include "views/StreamWnd.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QMenu>
#include <QTimer>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Records each path offered to the recent-file list, without calling the base class, so a test can
// check whether saving a document added an entry.
class CRecordingApp : public CWinApp {
public:
    CRecordingApp() : CWinApp("cam") {}
    void AddToRecentFileList(const QString& pathName) override { recent.push_back(pathName); }
    std::vector<QString> recent;
};

// Remembers the commands the camera view sends.
class CCommandRecorder : public IDeviceCommandTarget {
public:
    // Keeps only the device handle and the command code's lVal, ignores every other argument, and
    // returns 0 for each command.
    int HandleDeviceCommand(int handle, int, const VARIANT& code, const VARIANT&, VARIANT*,
                            VARIANT*) override {
        commands.push_back({handle, code.lVal});
        return 0;
    }
    std::vector<std::pair<int, int>> commands;
};

// A colour adjustment window that only remembers how it was shown.
class CShownWindow : public IColorAdjustment {
public:
    // The vector belongs to the caller and must outlive this window; each ShowFor appends the
    // caption kind and view to it.
    explicit CShownWindow(std::vector<std::pair<int, CWnd*>>* shown) : m_shown(shown) {}
    void ShowFor(int captionKind, CWnd* view) override { m_shown->push_back({captionKind, view}); }

private:
    std::vector<std::pair<int, CWnd*>>* m_shown;
};

// Nothing reaches the screen: each method stores its owner window and arguments in the public
// fields below and returns the scripted result.
class CScriptedDialogs : public ICameraDialogs {
public:
    std::optional<QString> AskText(const QString& title, const QString& prompt, const QString& text,
                                   CWnd* owner) override {
        asked.push_back(title + "|" + prompt + "|" + text);
        askOwner = owner;
        // Returns whatever answer holds, so a test sets answer before sending the command that
        // asks.
        return answer;
    }
    void ShowDeviceInformation(const QString& text, CWnd* owner) override {
        information = text;
        infoOwner = owner;
    }
    std::unique_ptr<IColorAdjustment> MakeColourAdjustment(const CDeviceLink&,
                                                           CWnd* owner) override {
        colourOwner = owner;
        ++colourWindowsMade;
        // Every window made here appends to the same colourShown vector, so colourWindowsMade
        // counts the windows and colourShown counts the showings across all of them.
        return std::make_unique<CShownWindow>(&colourShown);
    }
    bool ShowCameraSettings(CDevice&, CWnd* owner) override {
        settingsOwner = owner;
        // Reports the settings as taken without touching the device.
        return true;
    }
    void ShowActiveArea(CDevice& device, CWnd* owner) override {
        areaOwner = owner;
        areaDevice = &device;
    }

    std::optional<QString> answer;
    std::vector<QString> asked;
    QString information;
    CWnd* askOwner = nullptr;
    CWnd* infoOwner = nullptr;
    CWnd* colourOwner = nullptr;
    int colourWindowsMade = 0;
    // The caption kind and view of every showing of the colour window.
    std::vector<std::pair<int, CWnd*>> colourShown;
    CWnd* settingsOwner = nullptr;
    CWnd* areaOwner = nullptr;
    CDevice* areaDevice = nullptr;
};

// One menu item as the user sees it.
struct Shown {
    // A separator is stored with empty text, enabled and unchecked, so indices in a menu list
    // count separators too.
    QString text;
    bool enabled;
    bool checked;
};

class CamViewTest : public IsolatedTest {
protected:
    // The order matters. Resources and the application exist before the main frame loads. The
    // driver is registered with the clock's services, so every frame comes from m_clock. The
    // previous dialog service is kept for TearDown. The 60 Hz display rate caps the live repaint
    // period.
    void SetUp() override {
        IsolatedTest::SetUp();
        CProgramResources::Register();
        m_app = std::make_unique<CRecordingApp>();
        CDlgOptionsBase::SetApplicationFolder(WorkDir());
        m_main = new CMainFrame;
        ASSERT_TRUE(m_main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        m_app->m_pMainWnd = m_main;
        m_main->ShowWindow(SW_SHOW);
        SimDriverConfig config;
        // Two simulated cameras, one of them colour, and no cards.
        config.cameras = 2;
        config.colourCameras = 1;
        config.cards = 0;
        DriverLoader::RegisterDriver("sim", MakeSimFamilies(config, &m_clock.services));
        m_previousDialogs = ICameraDialogs::Install(&m_dialogs);
        CCXView::SetDisplayRefreshHz(60);
    }
    // m_token expires once the frame is destroyed (by a test's close or DestroyWindow), so
    // DestroyWindow here runs only on a frame that still exists. Open devices are destroyed before
    // the driver registry is reset. The main frame is destroyed only while it is still the
    // application's main window.
    void TearDown() override {
        if (!m_token.expired())
            m_frame->DestroyWindow();
        m_template.reset();
        ICameraDialogs::Install(m_previousDialogs);
        CCXView::SetDisplayRefreshHz(0);
        OpenDevices::DestroyAll();
        OpenDevices::ResetForTests();
        DriverLoader::ResetForTests();
        if (m_app->m_pMainWnd == m_main)
            m_main->DestroyWindow();
        m_app.reset();
        CDlgOptionsBase::SetApplicationFolder(QString());
        IsolatedTest::TearDown();
    }

    // Opens camera index in a window of the frame class given.
    void OpenCamera(int index, const CRuntimeClass* frameClass = RUNTIME_CLASS(CCamFrm)) {
        const CDeviceId id(kDeviceTypeCamera, 1, index);
        m_device = DriverLoader::OpenById(id);
        ASSERT_NE(m_device, nullptr);
        m_template = std::make_unique<CMultiDocTemplate>(0, RUNTIME_CLASS(CCamDoc), frameClass,
                                                         RUNTIME_CLASS(CCamView));
        // The document path is built from the device id's string; the template creates the
        // document, its frame and its view.
        CDocument* doc = m_template->OpenDocumentFile(QString("deviceXXX__") + id.ToString(), TRUE);
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        // The document's first view is taken as the camera view; if the cast fails, the test stops
        // here.
        m_view = dynamic_cast<CCamView*>(doc->GetNextView(pos));
        ASSERT_NE(m_view, nullptr);
        m_frame = m_view->GetParentFrame();
        // The weak token lets later code tell whether the frame is gone without dereferencing
        // m_frame.
        m_token = m_frame->GetLifeToken();
        // Only commands the view sends after this call reach the recorder.
        m_view->GetLink().SetCommandTarget(&m_recorder);
    }

    // The frame number the view shows: the camera writes it at the start of the frame's first
    // stored row, the bottom row of the picture.
    int64_t ShownFrameNumber() {
        const CFrameImage& image = m_view->GetStreamWnd()->GetImage();
        imaging::BitmapData data;
        // LockBits is not const, hence the const_cast. The image is read as 8-bit indexed, so one
        // byte is one pixel.
        EXPECT_TRUE(const_cast<CFrameImage&>(image).LockBits(
            nullptr, imaging::ImageLockModeRead, imaging::PixelFormat8bppIndexed, &data));
        uint32_t number = 0;
        // Scan0 plus Stride times (Height - 1) is the start of the last row in the locked data.
        // For example, 1280 x 1024 with a stride of 1280 gives 1309440. Widening Stride to int64_t
        // keeps the product from overflowing int. memcpy reads the four bytes in host order
        // without an aligned load.
        std::memcpy(&number,
                    static_cast<const BYTE*>(data.Scan0) + int64_t{data.Stride} * (data.Height - 1),
                    4);
        const_cast<CFrameImage&>(image).UnlockBits(&data);
        return number;
    }

    // The context menu as it opens: the items of the top level and of each sub-menu by name.
    std::map<QString, std::vector<Shown>> OpenContextMenu() {
        // Each menu gets its own list: the top level under "" and each sub-menu under its item's
        // text. Entries keep menu order, and a sub-menu's entries come after its parent's item is
        // recorded.
        std::map<QString, std::vector<Shown>> shown;
        const std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu,
                                                                     const QString& name) {
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) {
                    shown[name].push_back({"", true, false});
                    continue;
                }
                shown[name].push_back({action->text(), action->isEnabled(), action->isChecked()});
                if (action->menu()) {
                    // Emitting aboutToShow lets a sub-menu that fills or updates its items on
                    // opening do so before they are read.
                    emit action->menu()->aboutToShow();
                    walk(action->menu(), action->text());
                }
            }
        };
        // The installed tracker walks the popup instead of running it and returns no action, so no
        // menu command is carried out. The previous tracker is restored once the message returns.
        const PopupMenuTracker previous =
            AfxSetPopupMenuTracker([&](QMenu* menu, const QPoint&) -> QAction* {
                walk(menu, "");
                return nullptr;
            });
        // The context-menu message at client point (10, 10) makes the view build and pop up its
        // menu, which lands in the tracker above.
        m_view->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
        AfxSetPopupMenuTracker(previous);
        return shown;
    }

    // Declared first, so it is destroyed after every other member.
    SimHostClock m_clock;
    CDeviceManager m_manager;
    std::unique_ptr<CRecordingApp> m_app;
    CMainFrame* m_main = nullptr;
    std::unique_ptr<CMultiDocTemplate> m_template;
    CScriptedDialogs m_dialogs;
    ICameraDialogs* m_previousDialogs = nullptr;
    CCommandRecorder m_recorder;
    CDevice* m_device = nullptr;
    CCamView* m_view = nullptr;
    CFrameWnd* m_frame = nullptr;
    // Observes the frame's lifetime without owning it; expired() is true once the frame has been
    // destroyed.
    std::weak_ptr<bool> m_token;
};

// A source made over the live video, as a zoom region or a video trigger's measure is: it
// counts the frames it reads.
class CountingLinkedSource : public CLinkedFrameSource {
public:
    using CLinkedFrameSource::CLinkedFrameSource;
    // Counts ProcessFrame calls, one per frame the linked source reads.
    int read = 0;

protected:
    // Accepts every frame; the frame data is not looked at.
    bool ProcessFrame(int, CFrameImage*) override {
        ++read;
        return true;
    }
};

TEST_F(CamViewTest, LiveFramesFollowTheHostClock) {
    OpenCamera(0);
    double rate = 0;
    m_device->GetRecordRate(&rate);
    // Repaints at the live rate, but no faster than the display's 60 Hz.
    EXPECT_EQ(m_view->GetLivePeriodMs(),
              static_cast<UINT>(std::ceil(1000.0 / std::min(rate, 60.0))));
    auto* derived = new CountingLinkedSource(m_view->GetFrameSource());
    // The holder keeps the derived source alive and linked over the view's live source for the
    // rest of the test.
    const CFrameSourcePtr holder(derived);
    // The ticks jump ahead (5, 6, 40, 1000). Each timer call shows the frame of the current tick,
    // skipping those in between, so exactly four frames are shown and read.
    for (const int64_t tick : {5, 6, 40, 1000}) {
        // Sets the clock so that the camera's newest frame at this rate is number tick, as the
        // check below confirms.
        m_clock.AtTick(tick, rate);
        m_view->OnTimer(CCXView::kLiveTimerId);
        EXPECT_EQ(ShownFrameNumber(), tick);
    }
    EXPECT_EQ(derived->read, 4) << "a source over the live video reads every frame shown";
    EXPECT_EQ(m_view->GetLiveFramesShown(), 4);
    EXPECT_EQ(m_view->GetDocument()->GetTitle(), "Simulated camera 1");
}

TEST_F(CamViewTest, ActivationMakesTheDeviceTheDefaultAndMessagesSendCommands) {
    OpenCamera(0);
    int handle = 0;
    m_device->GetHandle(&handle);
    // The window opened active; leaving it and coming back.
    EXPECT_EQ(OpenDevices::GetDefaultDeviceHandle(), handle);
    // With no active view the default device handle is -1; reactivating the view restores its
    // handle.
    m_frame->SetActiveView(nullptr);
    EXPECT_EQ(OpenDevices::GetDefaultDeviceHandle(), -1);
    m_frame->SetActiveView(m_view);
    EXPECT_EQ(OpenDevices::GetDefaultDeviceHandle(), handle);

    m_view->SendMessage(CCamView::kDeviceCommandMessage, 0, 0);
    ASSERT_EQ(m_recorder.commands.size(), 1u);
    EXPECT_EQ(m_recorder.commands[0], std::make_pair(handle, 15));
    // Destroying the frame sends the device one more command, recorded after the first.
    m_frame->DestroyWindow();
    ASSERT_EQ(m_recorder.commands.size(), 2u);
    EXPECT_EQ(m_recorder.commands[1], std::make_pair(handle, 19));
}

TEST_F(CamViewTest, ContextMenuFollowsTheDeviceFeatures) {
    // Reduce Live Resolution is enabled only when feature 9 is supported and available, and
    // checked only when it is also on. For example, the second row has 9 on but unavailable, and
    // the item is neither enabled nor checked. Camera Settings follows feature 13's availability.
    struct Case {
        int supported9, available9, on9, supported12, available13;
        bool reduceEnabled, reduceChecked, colourEnabled, settingsEnabled;
    } cases[] = {
        {0, 0, 0, 0, 1, false, false, false, true},
        {1, 0, 1, 1, 0, false, false, false, false},  // 12 supported but not available
        {1, 1, 0, 0, 0, true, false, false, false},
        {1, 1, 1, 0, 1, true, true, false, true},
    };
    OpenCamera(0);
    for (const Case& c : cases) {
        m_device->SetFeatureSupported(9, c.supported9);
        m_device->SetFeatureAvailable(9, c.available9);
        m_device->SetFeatureOn(9, c.on9);
        m_device->SetFeatureSupported(12, c.supported12);
        // Feature 12 is made unavailable in every case, so Camera Color Adjustment stays disabled
        // through the table. It is enabled only after the loop, when 12 is both supported and
        // available.
        m_device->SetFeatureAvailable(12, 0);
        m_device->SetFeatureAvailable(13, c.available13);
        auto menu = OpenContextMenu();
        const std::vector<QString> top = {"Change Camera Name",
                                          "",
                                          "View",
                                          "Camera View",
                                          "",
                                          "Camera Color Adjustment",
                                          "Camera Information",
                                          "Camera Settings",
                                          "Camera Reset",
                                          "Set Active Area..."};
        // Ten top-level entries, counting the separators at positions 1 and 4.
        ASSERT_EQ(menu[""].size(), top.size());
        for (size_t i = 0; i < top.size(); ++i)
            EXPECT_EQ(menu[""][i].text, top[i]) << i;
        EXPECT_EQ(menu[""][5].enabled, c.colourEnabled);
        EXPECT_EQ(menu[""][7].enabled, c.settingsEnabled);
        // Change Camera Name, Camera Information and Camera Reset are enabled whatever the
        // features.
        for (size_t i : {0u, 6u, 8u})
            EXPECT_TRUE(menu[""][i].enabled) << menu[""][i].text.toStdString();
        EXPECT_TRUE(menu[""][9].enabled) << "a camera tells its active area";
        EXPECT_FALSE(menu["View"].empty());
        ASSERT_EQ(menu["Camera View"].size(), 2u);
        EXPECT_EQ(menu["Camera View"][0].text, "Reduce Live Resolution");
        EXPECT_EQ(menu["Camera View"][0].enabled, c.reduceEnabled);
        EXPECT_EQ(menu["Camera View"][0].checked, c.reduceChecked);
        EXPECT_EQ(menu["Camera View"][1].text, "Camera Override");
        ASSERT_EQ(menu["Camera Override"].size(), 1u);
        EXPECT_EQ(menu["Camera Override"][0].text,
                  "Force Software Trigger post Synchronized Data Recording");
        EXPECT_TRUE(menu["Camera Override"][0].enabled);
    }
    m_device->SetFeatureAvailable(12, 1);
    m_device->SetFeatureSupported(12, 1);
    EXPECT_TRUE(OpenContextMenu()[""][5].enabled);
}

TEST_F(CamViewTest, ReduceLiveResolutionTogglesTheFeatureAndSetsTheResolutionAgain) {
    OpenCamera(0);
    m_device->SetFeatureSupported(9, 1);
    m_device->SetFeatureAvailable(9, 1);
    m_device->SetFeatureOn(9, 0);
    // Each command flips feature 9: off becomes on, and on becomes off again.
    m_view->SendMessage(WM_COMMAND, CCamView::kReduceLiveResolution, 0);
    int on = 0;
    m_device->GetFeatureOn(9, &on);
    EXPECT_EQ(on, 1);
    m_view->SendMessage(WM_COMMAND, CCamView::kReduceLiveResolution, 0);
    m_device->GetFeatureOn(9, &on);
    EXPECT_EQ(on, 0);
}

TEST_F(CamViewTest, RenameRefusesAColonAndSendsCommand22Otherwise) {
    OpenCamera(0);
    int handle = 0;
    m_device->GetHandle(&handle);
    // The expected box is registered before the command; the prompter answers it with OK when the
    // view shows it.
    Prompter().ExpectMessageBox(
        "Unable to set camera name.\nA camera name cannot contain any of "
        "the following characters: /\\*?:\"<>|",
        IDOK);
    // The colon makes the view refuse the name. The check below shows the device keeps its name
    // and no command is sent.
    m_dialogs.answer = QString("Left:1");
    m_view->SendMessage(WM_COMMAND, CCamView::kChangeCameraName, 0);
    ASSERT_EQ(m_dialogs.asked.size(), 1u);
    // The question joins title, prompt and the current name, which is offered as the starting
    // text.
    EXPECT_EQ(m_dialogs.asked[0], "Device Name|Please enter the device name.|Simulated camera 1");
    EXPECT_EQ(m_dialogs.askOwner, m_view);
    // A rename leaves the device's id unchanged.
    EXPECT_EQ(m_device->GetId().m_index, 0);
    CDeviceDescriptor descriptor;
    m_device->GetDescriptor(&descriptor);
    EXPECT_EQ(descriptor.m_name, "Simulated camera 1");
    EXPECT_TRUE(m_recorder.commands.empty());

    m_dialogs.answer = QString("Left");
    m_view->SendMessage(WM_COMMAND, CCamView::kChangeCameraName, 0);
    m_device->GetDescriptor(&descriptor);
    EXPECT_EQ(descriptor.m_name, "Left");
    ASSERT_EQ(m_recorder.commands.size(), 1u);
    EXPECT_EQ(m_recorder.commands[0], std::make_pair(handle, 22));
    // The links heard of it: the window shows the new name.
    EXPECT_EQ(m_view->GetDocument()->GetTitle(), "Left");
}

TEST_F(CamViewTest, DeviceDialogsHaveTheViewAsOwner) {
    OpenCamera(1);  // the colour camera
    // These are the features the context-menu test ties to the colour adjustment and settings
    // items.
    for (int feature : {12, 13}) {
        m_device->SetFeatureSupported(feature, 1);
        m_device->SetFeatureAvailable(feature, 1);
    }
    m_view->SendMessage(WM_COMMAND, CCamView::kCameraInformation, 0);
    EXPECT_EQ(m_dialogs.information, m_device->GetInfoText());
    EXPECT_EQ(m_dialogs.infoOwner, m_view);
    // The view keeps one colour window and shows it again, as its camera's.
    for (int i = 0; i < 2; ++i)
        m_view->SendMessage(WM_COMMAND, CCamView::kCameraColorAdjustment, 0);
    EXPECT_EQ(m_dialogs.colourOwner, m_view);
    EXPECT_EQ(m_dialogs.colourWindowsMade, 1);
    // Both showings carry caption kind 1 and the view, from the one window made.
    EXPECT_EQ(m_dialogs.colourShown,
              (std::vector<std::pair<int, CWnd*>>{{1, m_view}, {1, m_view}}));
    m_view->SendMessage(WM_COMMAND, CCamView::kCameraSettings, 0);
    EXPECT_EQ(m_dialogs.settingsOwner, m_view);
    m_view->SendMessage(WM_COMMAND, CCamView::kSetActiveArea, 0);
    EXPECT_EQ(m_dialogs.areaOwner, m_view);
    EXPECT_EQ(m_dialogs.areaDevice, m_device);
}

// The camera's own colour window: its presets, gains and balance reach the camera's colour
// processor, and the live video shows the new colours on its next frame.
TEST_F(CamViewTest, ColourAdjustmentDrivesTheCamerasColourProcessor) {
    // With no dialog service installed, the view opens the real CBayerColorDlg, as the cast below
    // requires.
    ICameraDialogs::Install(nullptr);
    OpenCamera(1);  // the colour camera
    m_view->SendMessage(WM_COMMAND, CCamView::kCameraColorAdjustment, 0);
    auto* dialog = dynamic_cast<CBayerColorDlg*>(m_view->GetColourAdjustment());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(dialog->GetWindowText(), "Simulated colour camera 2 [Camera] - Color Adjustment");
    EXPECT_FALSE(dialog->GetDlgItem(CBayerColorDlg::kDisplayMode)->IsWindowEnabled())
        << "a camera shows no mosaic";
    QStringList presets;
    ASSERT_EQ(m_device->GetColourPresets(&presets), 0);
    CComboBox& list = dialog->Presets();
    // The combo has one more entry than there are presets. Index 0 is for rows that match no
    // preset, and preset i sits at index i + 1, so presets[1] is at index 2.
    ASSERT_EQ(list.GetCount(), presets.size() + 1);
    EXPECT_EQ(list.GetLBText(2), presets[1]);
    EXPECT_EQ(list.GetCurSel(), 1) << "the camera starts on its first preset";

    const auto deviceRow = [&](int row) {
        DriverColourCoefficients rows;
        m_device->GetColourCoefficients(&rows);
        return std::vector<float>(rows.rows[row], rows.rows[row] + 3);
    };
    // Moves the clock to frame, fires the live timer, and returns a deep copy of the shown
    // picture, so the comparison below holds the pixels of that tick.
    const auto tick = [&](int64_t frame) {
        double rate = 0;
        m_device->GetRecordRate(&rate);
        m_clock.AtTick(frame, rate);
        m_view->OnTimer(CCXView::kLiveTimerId);
        return m_view->GetStreamWnd()->GetImage().GetBitmap()->AsQImage().copy();
    };
    const QImage daylight = tick(10);
    // Index 2 is preset 1. The notification a user's pick would send is sent by hand.
    list.SetCurSel(2);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CBayerColorDlg::kPresetCombo, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
    DriverColourCoefficients tungsten;
    ASSERT_EQ(m_device->GetColourPreset(1, &tungsten), 0);
    EXPECT_EQ(deviceRow(2), std::vector<float>(tungsten.rows[2], tungsten.rows[2] + 3));
    // Frame 10 again, so any difference in the picture comes from the new coefficients alone.
    EXPECT_NE(tick(10), daylight) << "the live video shows the new colours";

    // Gains are the camera's: red doubled from the preset's rows.
    dialog->SetDlgItemText(CBayerColorDlg::kGainEdits[0], QStringLiteral("200"));
    // The focus-out event makes the dialog take the edited gain as when the user leaves the field,
    // before the apply button is clicked.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(dialog->GetDlgItem(CBayerColorDlg::kGainEdits[0])->GetQWidget(), &out);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CBayerColorDlg::kGainsNow, BN_CLICKED), 0);
    EXPECT_FLOAT_EQ(deviceRow(0)[0], 2 * tungsten.rows[0][0]);
    float shown[3][3];
    dialog->GetShownCoefficients(shown);
    EXPECT_FLOAT_EQ(shown[0][0], 2 * tungsten.rows[0][0]);
    // Index 0 is the combo's entry for rows that match no preset.
    EXPECT_EQ(list.GetCurSel(), 0) << "no preset has these rows";

    // Undo gives the camera the rows before.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CBayerColorDlg::kUndo, BN_CLICKED), 0);
    EXPECT_FLOAT_EQ(deviceRow(0)[0], tungsten.rows[0][0]);

    // A renamed camera is named in the title when the window shows again.
    m_device->SetName("Left");
    m_view->SendMessage(WM_COMMAND, CCamView::kCameraColorAdjustment, 0);
    EXPECT_EQ(dialog->GetWindowText(), "Left [Camera] - Color Adjustment");
}

// A balance on a region of the live picture is the camera's: it measures the region, changes
// its coefficients so that the region comes out grey, and the window shows them.
TEST_F(CamViewTest, CameraBalanceGivesTheMeansAndTheRowsInUse) {
    OpenCamera(1);
    // The processor works through the view's device link. It starts from preset 1's rows, set on
    // the camera.
    CCameraColorProcessor processor(m_view->GetLink());
    float rows[3][3];
    ASSERT_TRUE(processor.GetPreset(1, rows));
    processor.SetCoefficients(rows);
    // Away from the brightest part of the scene, the colours that do not clip: blue, green, red.
    const CRect region(40, 40, 80, 80);
    // Sums how far blue and red are from green. For example, means {120, 100, 90} give 20 + 10 =
    // 30; grey gives 0.
    const auto spread = [](const int m[3]) {
        return std::abs(m[0] - m[1]) + std::abs(m[2] - m[1]);
    };
    int means[3] = {};
    float balanced[3][3];
    ASSERT_TRUE(processor.Balance(region, rows, means, balanced));
    const int first = spread(means);
    EXPECT_GT(first, 10) << "tungsten rows do not grey daylight";
    float inUse[3][3];
    processor.GetCoefficients(inUse, false);
    EXPECT_EQ(std::memcmp(inUse, balanced, sizeof inUse), 0);
    // The second balance starts from the rows the first one found.
    EXPECT_TRUE(processor.Balance(region, balanced, means, balanced));
    EXPECT_LE(spread(means), 2) << "the second balance finds grey, from " << first;
    // A region far outside the picture yields no balance.
    EXPECT_FALSE(processor.Balance(CRect(5000, 5000, 5010, 5010), rows, means, balanced));

    // A camera that has gone answers nothing and changes nothing.
    OpenDevices::DestroyAll();
    EXPECT_FALSE(processor.GetPreset(0, rows));
    EXPECT_TRUE(processor.GetPresetNames().isEmpty());
    EXPECT_FALSE(processor.Balance(CRect(0, 0, 8, 8), rows, means, balanced));
    // Cleared so that nothing later uses a pointer to a destroyed device.
    m_device = nullptr;
}

// Camera Settings from the context menu: the camera takes the new values, and the live video
// goes on at the new resolution.
TEST_F(CamViewTest, CameraSettingsReachTheCameraAndTheLiveView) {
    ICameraDialogs::Install(nullptr);
    OpenCamera(0);
    int width = 0;
    int height = 0;
    m_view->GetFrameSource()->GetImageSize(&width, &height);
    ASSERT_EQ(std::make_pair(width, height), std::make_pair(1280, 1024));
    bool seen = false;
    // A zero-delay timer fires only while an event loop runs. Since seen is true once SendMessage
    // returns, the settings command ran a loop while its dialog was up. The lambda picks 640 x 480
    // there and presses OK.
    QTimer::singleShot(0, [&] {
        CCameraSettingsDlg* dialog = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<CCameraSettingsDlg*>(CWnd::FromWidgetPermanent(widget)))
                dialog = found;
        // A failed assertion here leaves only the lambda; seen then stays false, and the check
        // after SendMessage fails the test.
        ASSERT_NE(dialog, nullptr);
        seen = true;
        auto* sizes = static_cast<CComboBox*>(dialog->GetDlgItem(CCameraSettingsDlg::kResolution));
        sizes->SetCurSel(sizes->FindStringExact(-1, "640 x 480"));
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    m_view->SendMessage(WM_COMMAND, CCamView::kCameraSettings, 0);
    ASSERT_TRUE(seen);
    m_device->GetResolution(&width, &height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(640, 480));
    // The live source takes the new size too, not only the device.
    m_view->GetFrameSource()->GetImageSize(&width, &height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(640, 480));
    double rate = 0;
    m_device->GetRecordRate(&rate);
    m_clock.AtTick(7, rate);
    m_view->OnTimer(CCXView::kLiveTimerId);
    // The frame number is read from the last row of the new 640 x 480 picture.
    EXPECT_EQ(ShownFrameNumber(), 7);
}

TEST_F(CamViewTest, SavingToADevsetPathLeavesTheRecentListAlone) {
    OpenCamera(0);
    CDocument* doc = m_view->GetDocument();
    const QString path = WorkPath("bench.devset");
    // Saving to a path ending in .devset writes the file but adds nothing to the recent list,
    // while SetPathName with a .camset path adds one entry.
    ASSERT_TRUE(doc->DoSave(path, TRUE));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(m_app->recent.empty());
    doc->SetPathName(WorkPath("other.camset"), TRUE);
    EXPECT_EQ(m_app->recent.size(), 1u);
}

TEST_F(CamViewTest, SimpleFrameClosesUnderTheClosingDialogAndBalancesTheBusyCount) {
    OpenCamera(0, RUNTIME_CLASS(CCamFrmSimple));
    const int busyBefore = CMainFrame::GetCloseBlockCount();
    bool seen = false;
    // The observer runs while the closing dialog is up, before the frame is gone. One timer tick
    // there moves the progress to 25, and the close-block count is raised while it runs.
    CCamFrmSimple::SetClosingObserver([&](CTimedProgressDlg& dialog) {
        seen = true;
        EXPECT_EQ(dialog.GetWindowText(), "Camera is Closing");
        CWnd* cancel = dialog.GetDlgItem(IDCANCEL);
        EXPECT_TRUE(!cancel || !cancel->IsWindowVisible());
        EXPECT_EQ(dialog.GetDlgItemText(IDC_PROGRESS_TEXT), "Please wait...");
        dialog.OnTimer(CTimedProgressDlg::kTimerId);
        EXPECT_EQ(dialog.GetCurrentPos(), 25);
        EXPECT_GT(CMainFrame::GetCloseBlockCount(), busyBefore);
    });
    // The close runs the closing dialog and destroys the frame before SendMessage returns, so the
    // token has expired afterwards.
    m_view->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    CCamFrmSimple::SetClosingObserver(nullptr);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(m_token.expired());
    // Once the close completes, the close-block count is back where it started.
    EXPECT_EQ(CMainFrame::GetCloseBlockCount(), busyBefore);
}

}  // namespace
