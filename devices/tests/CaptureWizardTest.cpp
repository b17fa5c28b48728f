/*
 * Drives the capture wizard sheet through whole runs on simulated camera drivers. Tests call the
 * sheet's OnNext, OnBack and OnOK and click page buttons directly, so no modal loop runs. The
 * fixture keeps one sheet object across Run() calls, which lets state set in one run, such as the
 * resume flag, shape where the next run starts. Message boxes and file dialogs go through
 * Prompter(): each test primes it with the expected text and answer before the step that raises
 * the prompt. A plain test checks the project file text that the sheet builds from its folder,
 * images and videos.
 */
#include "devices/CaptureWizardSheet.h"
#include "devices/core/Device.h"
#include "devices/core/DeviceManager.h"
#include "devices/core/DriverLoader.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/sim/SimDeviceBase.h"
#include "devices/sim/SimDriver.h"
#include "devices/sim/tests/SimHostClock.h"
#include "frames/FrameImage.h"
#include "platform/framework/Button.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/DC.h"
#include "platform/framework/WinApp.h"
#include "platform/imaging/Bitmap.h"
#include "resources/ProgramResources.h"
#include "shell/DlgOptionsBase.h"
#include "shell/MainFrame.h"
#include "testsupport/EnterFolder.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/OpenedFiles.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>

#include <memory>

// The 3-D capture wizard on two simulated cameras whose clock stands still: its pages' checks
// and messages, the live previews, the calibration images, the two passes and the project
// file.

namespace {

// The message expected when Finish ends the first pass on the event page; three tests prime
// Prompter() with it before OnOK.
constexpr const char* kInformation =
    "After you have captured your measurement images, run this "
    "wizard\nagain to complete the process of generating a "
    "Trakora 3-D project.";

// Builds a main frame and application for the sheet to live under, then tears them down along with
// every open device and registered driver. This keeps the tests apart.
class CaptureWizardTest : public IsolatedTest {
protected:
    // Resources are registered before the frame loads its menu and window. The application folder
    // is pointed at the test's work directory, so anything kept there stays inside the test. The
    // clock is set to one second in nanoseconds and is never advanced in this file.
    void SetUp() override {
        IsolatedTest::SetUp();
        CProgramResources::Register();
        CDlgOptionsBase::SetApplicationFolder(WorkDir());
        m_main = new CMainFrame;
        ASSERT_TRUE(m_main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        // Setting the main window lets the frame stand as the parent of every sheet created here.
        m_app.m_pMainWnd = m_main;
        m_clock.nowNs = 1'000'000'000;
    }
    // The sheet goes first, before the devices it opened are destroyed and the device and driver
    // registries are reset. The main frame is destroyed after them, and the application folder is
    // cleared before the base tear-down.
    void TearDown() override {
        m_sheet.reset();
        OpenDevices::DestroyAll();
        OpenDevices::ResetForTests();
        DriverLoader::ResetForTests();
        m_main->DestroyWindow();
        CDlgOptionsBase::SetApplicationFolder(QString());
        IsolatedTest::TearDown();
    }
    // The simulated family; the last colourCameras of them give colour frames.
    void RegisterCameras(int cameras, int colourCameras = 0) {
        // A single card; the cameras and colour cameras counts pass straight into the simulated
        // driver config.
        SimDriverConfig config;
        config.cameras = cameras;
        config.colourCameras = colourCameras;
        config.cards = 1;
        // The simulated families get the fixture clock's services, so their frames are timed by a
        // clock that stands still.
        DriverLoader::RegisterDriver("sim", MakeSimFamilies(config, &m_clock.services));
    }
    // A run of the one sheet, without a modal loop.
    CCaptureWizardSheet& Run() {
        // Made once per test, so a later Run reuses the same sheet and whatever it remembers, such
        // as the resume flag.
        if (!m_sheet)
            m_sheet = std::make_unique<CCaptureWizardSheet>(m_main);
        // A sheet already on screen is destroyed first, so Create builds its pages afresh and
        // picks the starting page again.
        if (m_sheet->GetSafeHwnd())
            m_sheet->DestroyWindow();
        // EXPECT rather than ASSERT, since a fatal assertion cannot return the reference; a failed
        // Create is recorded and the test goes on.
        EXPECT_TRUE(m_sheet->Create(IDD_WIZARD_SHEET, m_main));
        return *m_sheet;
    }
    CCameraChoicePage& Cameras() { return m_sheet->GetCameraChoicePage(); }
    // Looks a control on the camera-choice page up by id and uses it as a combo box.
    CComboBox& Combo(int id) { return *dynamic_cast<CComboBox*>(Cameras().GetDlgItem(id)); }
    bool Enabled(CWnd* dialog, int id) {
        CWnd* item = dialog->GetDlgItem(id);
        // A control that is missing counts as not enabled, the same as one that is disabled.
        return item && item->IsWindowEnabled();
    }
    // Clicks through the Qt button, so the page's own handler runs as it would for a user. The
    // asserts make a missing, non-button or disabled control fail the test rather than be ignored.
    // Because they are fatal assertions inside a helper, they only leave the helper.
    void Click(CWnd* dialog, int id) {
        CWnd* item = dialog->GetDlgItem(id);
        ASSERT_NE(item, nullptr) << id;
        auto* button = qobject_cast<QAbstractButton*>(item->GetQWidget());
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
    }
    // Family and camera rows of both cameras; a scan of each chosen family fills its list.
    void Choose(int family1, int camera1, int family2, int camera2) {
        // Family rows are set before scanning; row 0 is the "< Select Camera Family >"
        // placeholder, so only a real family is scanned.
        Combo(CCameraChoicePage::kFamily1).SetCurSel(family1);
        Combo(CCameraChoicePage::kFamily2).SetCurSel(family2);
        if (family1 > 0)
            Cameras().OnScan(0);
        if (family2 > 0)
            Cameras().OnScan(1);
        // Camera rows are set after the scans, because a scan fills the camera list; row 0 there
        // is the "< Select Camera >" placeholder.
        Combo(CCameraChoicePage::kCamera1).SetCurSel(camera1);
        Combo(CCameraChoicePage::kCamera2).SetCurSel(camera2);
    }
    // The first pass up to the page after the calibration images, the project at path.
    void CaptureCalibration(const QString& path) {
        // The simulated family for both cameras, with its first camera as Camera 1 and its second
        // as Camera 2.
        Choose(1, 1, 1, 2);
        // The first Next opens the cameras and shows the live preview; the second reaches the
        // project destination page.
        m_sheet->OnNext();
        m_sheet->OnNext();
        m_sheet->GetProjectDestinationPage().SetDlgItemText(CProjectDestinationPage::kProjectPath,
                                                            path);
        // This Next writes both calibration images next to the project. Callers that must stop on
        // failure wrap this helper in ASSERT_NO_FATAL_FAILURE.
        m_sheet->OnNext();
        ASSERT_EQ(m_sheet->GetCurrentIndex(), CCaptureWizardSheet::kCalibrationSaved);
    }
    // Reads the message control of whichever page is current; the same id is used on every page
    // checked here.
    QString MessageText() { return m_sheet->GetCurrentPage()->GetDlgItemText(2193); }

    // Its services are handed to every registered simulated family.
    SimHostClock m_clock;
    CDeviceManager m_manager;
    CWinApp m_app{"capture"};
    // Owned by the window framework; TearDown only destroys its window.
    CMainFrame* m_main = nullptr;
    std::unique_ptr<CCaptureWizardSheet> m_sheet;
};

TEST_F(CaptureWizardTest, TheFirstPassEndsAtFinishAndTheNextRunResumes) {
    RegisterCameras(2);
    CCaptureWizardSheet& sheet = Run();
    EXPECT_EQ(sheet.GetWindowText(), "Trakora 3-D Capture Wizard");
    EXPECT_EQ(sheet.GetHeading()->toPlainText(),
              "\n  Capture Wizard for Trakora 3-D\n\n\tCapture calibration and measurement images "
              "for use in Trakora 3-D.\n");
    ASSERT_EQ(sheet.GetPageCount(), CCaptureWizardSheet::kPageCount);
    EXPECT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kCameraChoice);
    EXPECT_TRUE(MessageText().startsWith("This wizard will guide you through the process"));

    // A project named run.m3d puts its images in the same folder as run{c1}.bmp and run{c2}.bmp.
    CaptureCalibration(WorkPath("run.m3d"));
    EXPECT_EQ(MessageText(),
              QStringLiteral("Calibration images have been captured and saved to file.\r\n\r\n"
                             "\tCalibration Image 1:\t%1\r\n\tCalibration Image 2:\t%2\r\n\r\n"
                             "Click on Next to continue.")
                  .arg(WorkPath("run{c1}.bmp"), WorkPath("run{c2}.bmp")));
    // From the calibration-saved page, Next leads to the capture event page.
    sheet.OnNext();
    ASSERT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kCaptureEvent);
    // The event page is left by Finish only.
    sheet.OnNext();
    EXPECT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kCaptureEvent);
    Prompter().ExpectMessageBox(QString::fromLatin1(kInformation), IDOK);
    // Finish on the event page shows the information box and sets the resume flag for the next
    // run.
    sheet.OnOK();
    EXPECT_EQ(Prompter().Prompts().back().caption, "Vidra Player");
    EXPECT_EQ(Prompter().Prompts().back().type, UINT(MB_OK | MB_ICONINFORMATION));
    EXPECT_TRUE(sheet.GetResumeFlag());

    // The next run resumes; Restart starts over, Continue goes on to the recordings.
    Run();
    EXPECT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kResumeChoice);
    // Restart clears the resume flag, so the Run after it starts at camera choice again.
    Click(sheet.GetCurrentPage(), CResumeChoicePage::kRestart);
    EXPECT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kCameraChoice);
    EXPECT_FALSE(sheet.GetResumeFlag());
    Run();
    EXPECT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kCameraChoice);
    // Setting the flag by hand reaches the resume page without another first pass.
    sheet.SetResumeFlag(TRUE);
    Run();
    Click(sheet.GetCurrentPage(), CResumeChoicePage::kContinue);
    // Continue skips the camera and calibration pages and goes to saving the open recordings, with
    // the flag still set.
    EXPECT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kSaveVideos);
    EXPECT_TRUE(sheet.GetResumeFlag());
    EXPECT_EQ(MessageText(), "Click on Next to save currently open recording playback views.");
}

TEST_F(CaptureWizardTest, EachPageSetsTheSheetsButtons) {
    RegisterCameras(2);
    CCaptureWizardSheet& sheet = Run();
    struct Row {
        bool next, back, finish, cancel;
    };
    // The pages in order; a button a page leaves to the sheet is enabled.
    const Row rows[CCaptureWizardSheet::kPageCount] = {
        {true, false, false, true}, {true, true, false, true}, {true, true, false, true},
        {true, true, false, true},  {true, true, true, true},  {false, false, false, true},
        {true, true, false, true},  {true, true, true, true},
    };
    const int buttons[] = {CWizardSheet::kNext, CWizardSheet::kBack, CWizardSheet::kFinish,
                           CWizardSheet::kCancel};
    for (int page = 0; page < CCaptureWizardSheet::kPageCount; ++page) {
        SCOPED_TRACE(page);
        // Before each page, all four buttons are set to one state, enabled on even pages and
        // disabled on odd ones. A page that sets a button explicitly is then seen to do so
        // whichever state the button was left in.
        for (int id : buttons)
            sheet.GetDlgItem(id)->EnableWindow(page % 2 == 0);
        sheet.ShowOnlyPage(page);
        EXPECT_EQ(sheet.GetCurrentIndex(), page);
        // Rows follow page indices, so the event page, index 5, offers only Cancel, and the pages
        // at 4 and 7 add Finish.
        const Row& row = rows[page];
        EXPECT_EQ(Enabled(&sheet, CWizardSheet::kNext), row.next);
        EXPECT_EQ(Enabled(&sheet, CWizardSheet::kBack), row.back);
        EXPECT_EQ(Enabled(&sheet, CWizardSheet::kFinish), row.finish);
        EXPECT_EQ(Enabled(&sheet, CWizardSheet::kCancel), row.cancel);
    }
    // Back is refused on the first page; nothing moves past the last.
    sheet.ShowOnlyPage(CCaptureWizardSheet::kCameraChoice);
    sheet.OnBack();
    EXPECT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kCameraChoice);
    // The summary is the last page, so Next there leaves the index unchanged.
    sheet.ShowOnlyPage(CCaptureWizardSheet::kCaptureSummary);
    sheet.OnNext();
    EXPECT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kCaptureSummary);
    sheet.OnBack();
    EXPECT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kSaveVideos);
}

TEST_F(CaptureWizardTest, NextChecksBothCamerasInOrder) {
    RegisterCameras(2);
    struct Case {
        int family1, camera1, family2, camera2;
        const char* message;
    };
    // The cases follow the order of the checks: Camera 1's family, Camera 1's camera, Camera 2's
    // family, Camera 2's camera, then the two being the same. The second case has a valid Camera 2
    // but still names Camera 1, because Camera 1 is checked first.
    const Case cases[] = {
        {0, 0, 0, 0, "Please select a camera family for Camera 1."},
        {1, 0, 1, 2, "Please select an available camera for Camera 1."},
        {1, 1, 0, 0, "Please select a camera family for Camera 2."},
        {1, 1, 1, 0, "Please select an available camera for Camera 2."},
        {1, 2, 1, 2,
         "You have selected the same camera for Camera 1 and Camera 2.\nYou must select "
         "different cameras for Camera 1 and Camera 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CCaptureWizardSheet& sheet = Run();
        Choose(c.family1, c.camera1, c.family2, c.camera2);
        Prompter().ExpectMessageBox(QString::fromLatin1(c.message), IDOK);
        sheet.OnNext();
        EXPECT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kCameraChoice);
        EXPECT_EQ(Prompter().Prompts().back().caption, "Vidra Player");
        EXPECT_EQ(Prompter().Prompts().back().type, UINT(MB_OK | MB_ICONINFORMATION));
    }
    // Every refused Next leaves no device open.
    EXPECT_EQ(OpenDevices::GetCount(), 0);

    // Two cameras of the family open and the live page follows.
    CCaptureWizardSheet& sheet = Run();
    Choose(1, 1, 1, 2);
    sheet.OnNext();
    EXPECT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kLivePreview);
    // Both chosen cameras are open once Next succeeds.
    EXPECT_EQ(OpenDevices::GetCount(), 2);
    CFrameImage frame;
    // Index 1 is Camera 2; the simulated frame is 1280 pixels wide.
    EXPECT_TRUE(Cameras().GetCameraFrame(1, &frame));
    EXPECT_EQ(frame.GetWidth(), 1280u);
}

TEST_F(CaptureWizardTest, ACameraThatCannotBeOpenedIsNamed) {
    RegisterCameras(2);
    CCaptureWizardSheet& sheet = Run();
    Choose(1, 1, 1, 2);
    // The second camera went away after the scan.
    DriverLoader::ResetForTests();
    RegisterCameras(1);
    Prompter().ExpectMessageBox("Unable to open Camera 2.", IDOK);
    sheet.OnNext();
    // Failing to open a camera uses the stop icon and keeps the camera-choice page.
    EXPECT_EQ(Prompter().Prompts().back().type, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kCameraChoice);
}

TEST_F(CaptureWizardTest, ScanningListsTheFamilysCamerasForBothCameras) {
    RegisterCameras(2);
    Run();
    CComboBox& family1 = Combo(CCameraChoicePage::kFamily1);
    // The placeholder row plus the single simulated family.
    ASSERT_EQ(family1.GetCount(), 2) << "the camera families only";
    EXPECT_EQ(family1.GetLBText(0), "< Select Camera Family >");
    EXPECT_EQ(family1.GetLBText(1), "Simulated camera");
    EXPECT_FALSE(Enabled(&Cameras(), CCameraChoicePage::kCamera1));

    // Scanning while the placeholder family is selected is refused with a message.
    Prompter().ExpectMessageBox("Please select a camera family.", IDOK);
    Click(&Cameras(), CCameraChoicePage::kScan1);

    // Camera 2 already looks at the family: its list follows, keeping its row.
    Combo(CCameraChoicePage::kFamily2).SetCurSel(1);
    Cameras().OnScan(1);
    Combo(CCameraChoicePage::kCamera2).SetCurSel(2);
    family1.SetCurSel(1);
    Click(&Cameras(), CCameraChoicePage::kScan1);
    for (int id : {CCameraChoicePage::kCamera1, CCameraChoicePage::kCamera2}) {
        CComboBox& cameras = Combo(id);
        ASSERT_EQ(cameras.GetCount(), 3);
        EXPECT_EQ(cameras.GetLBText(0), "< Select Camera >");
        EXPECT_EQ(cameras.GetLBText(1), "Simulated camera 1");
        EXPECT_EQ(cameras.GetLBText(2), "Simulated camera 2");
        EXPECT_TRUE(Enabled(&Cameras(), id));
    }
    // Camera 1's refilled list starts at its placeholder row, while Camera 2 keeps row 2.
    EXPECT_EQ(Combo(CCameraChoicePage::kCamera1).GetCurSel(), 0);
    EXPECT_EQ(Combo(CCameraChoicePage::kCamera2).GetCurSel(), 2);

    // Another family empties that camera's list.
    Cameras().OnFamilyChanged(0);
    EXPECT_EQ(Combo(CCameraChoicePage::kCamera1).GetCount(), 0);
    EXPECT_FALSE(Enabled(&Cameras(), CCameraChoicePage::kCamera1));
}

TEST_F(CaptureWizardTest, AFamilyWithoutCamerasSaysSo) {
    RegisterCameras(0);
    Run();
    Combo(CCameraChoicePage::kFamily2).SetCurSel(1);
    Prompter().ExpectMessageBox("No cameras found of that family.", IDOK);
    Click(&Cameras(), CCameraChoicePage::kScan2);
    EXPECT_FALSE(Enabled(&Cameras(), CCameraChoicePage::kCamera2));
}

TEST_F(CaptureWizardTest, ZoomStaysBetweenOneAndTwentyFive) {
    RegisterCameras(2);
    CCaptureWizardSheet& sheet = Run();
    CLivePreviewPage& live = sheet.GetLivePreviewPage();
    struct Case {
        int camera;
        int button;
        double from;
        double to;
    };
    // The cases show a step factor of 1.25. Zooming in takes 1.0 to 1.25 and 19.9 to 24.875, and
    // zooming out takes 2.0 to 1.6. Zooming out from 1.1 would give 0.88, which stops at 1.0.
    // Zooming in from 24.875 would pass 25 (about 31.1), so the zoom stays at 24.875 rather than
    // rising to 25.
    const Case cases[] = {
        {0, CLivePreviewPage::kZoomOut1, 1.0, 1.0},
        {0, CLivePreviewPage::kZoomOut1, 1.1, 1.0},
        {1, CLivePreviewPage::kZoomOut2, 2.0, 1.6},
        {0, CLivePreviewPage::kZoomIn1, 1.0, 1.25},
        {1, CLivePreviewPage::kZoomIn2, 19.9, 24.875},
        {1, CLivePreviewPage::kZoomIn2, 24.875, 24.875},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        live.SetZoom(c.camera, c.from);
        const double other = live.GetZoom(1 - c.camera);
        Click(&live, c.button);
        EXPECT_DOUBLE_EQ(live.GetZoom(c.camera), c.to);
        // Each button changes only its own camera's zoom.
        EXPECT_DOUBLE_EQ(live.GetZoom(1 - c.camera), other);
    }
}

TEST_F(CaptureWizardTest, ThePreviewFitsTheFramePansAndRecentres) {
    RegisterCameras(2);
    CCaptureWizardSheet& sheet = Run();
    Choose(1, 1, 1, 2);
    sheet.OnNext();
    CLivePreviewPage& live = sheet.GetLivePreviewPage();
    const CRect rect = live.GetPreviewRect(0);
    // A preview at least this wide leaves room for the pixel probes below.
    ASSERT_GT(rect.Width(), 50);
    QImage before(rect.Width(), rect.Height(), QImage::Format_RGB32);
    // The target is filled white first, so any white left shows a pixel the preview did not draw;
    // grey 64 is the preview's background.
    const auto draw = [&](QImage* target) {
        target->fill(Qt::white);
        CDC dc(target);
        live.DrawPreview(0, &dc, CRect(0, 0, target->width(), target->height()));
    };
    // Nothing read yet: all grey.
    draw(&before);
    EXPECT_EQ(before.pixel(rect.Width() / 2, rect.Height() / 2), qRgb(64, 64, 64));

    // One preview timer tick reads a live frame for drawing.
    live.OnTimer(CLivePreviewPage::kPreviewTimer);
    draw(&before);
    // The 5:4 frame fitted to the preview's height: grey beside it, the picture in the middle.
    const int w = rect.Width();
    const int h = rect.Height();
    // For a 400 by 300 preview, scale is min(0.3125, 0.293) = 0.293 and left is 200 - 0.293 * 640,
    // about 12. A 1280 by 1024 frame scaled to fit and centred has grey bands on both sides.
    const double scale = std::min(double(w) / 1280, double(h) / 1024);
    const int left = static_cast<int>(w / 2 + scale * (0 - 640));
    ASSERT_GT(left, 2) << "the preview is not wider than the frame";
    EXPECT_EQ(before.pixel(left - 2, h / 2), qRgb(64, 64, 64));
    // The right band mirrors the left, starting at w - left.
    EXPECT_EQ(before.pixel(w - left + 1, h / 2), qRgb(64, 64, 64));
    EXPECT_NE(before.pixel(left + 2, h / 2), qRgb(64, 64, 64));

    // Dragging 40 pixels to the right moves the picture with the pointer.
    const CPoint press(rect.left + w / 2, rect.top + h / 2);
    live.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    live.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(press.x + 20, press.y));
    live.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(press.x + 40, press.y));
    // The pan is kept in frame pixels, so 40 screen pixels become 40 / scale. The release at +40,
    // not the last move at +20, sets the final pan.
    EXPECT_EQ(live.GetPan(0).x, static_cast<LONG>(40 / scale));
    EXPECT_EQ(live.GetPan(0).y, 0);
    EXPECT_EQ(live.GetPan(1).x, 0) << "only the dragged camera pans";
    QImage panned(w, h, QImage::Format_RGB32);
    draw(&panned);
    // The picture's left edge moved 40 pixels right: left + 30 is now background and left + 50 is
    // picture.
    EXPECT_EQ(panned.pixel(left + 30, h / 2), qRgb(64, 64, 64));
    EXPECT_NE(panned.pixel(left + 50, h / 2), qRgb(64, 64, 64));
    // A move after the release pans no more.
    live.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(press.x + 90, press.y));
    EXPECT_EQ(live.GetPan(0).x, static_cast<LONG>(40 / scale));

    // A double click centres the picture again.
    live.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    EXPECT_EQ(live.GetPan(0).x, 0);
    QImage centred(w, h, QImage::Format_RGB32);
    draw(&centred);
    // No timer tick ran since the first drawing, so the recentred picture must match it pixel for
    // pixel.
    EXPECT_EQ(centred, before);
}

TEST_F(CaptureWizardTest, CalibrationImagesAreTheCamerasFrames) {
    // Two cameras, the second giving colour frames.
    RegisterCameras(2, 1);
    CCaptureWizardSheet& sheet = Run();
    Choose(1, 1, 1, 2);
    sheet.OnNext();
    sheet.OnNext();
    ASSERT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kProjectDestination);
    // Next with an empty project path is refused and the page stays.
    Prompter().ExpectMessageBox("Please specify a destination filename.", IDOK);
    sheet.OnNext();
    EXPECT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kProjectDestination);

    // Browse names the project.
    CProjectDestinationPage& destination = sheet.GetProjectDestinationPage();
    // The file dialog's answer is primed before Browse opens it.
    Prompter().AnswerFileDialog({WorkPath("run.m3d")});
    Click(&destination, CProjectDestinationPage::kBrowse);
    const FileDialogPrompt& asked = Prompter().FilePrompts().back();
    // Browse asks with a save dialog, not an open dialog, filtered to project files.
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(asked.title, "Save Trakora Project As");
    EXPECT_EQ(asked.filter, "Trakora Project Files (*.m3d)|*.m3d||");
    EXPECT_EQ(asked.defaultExt, "m3d");
    EXPECT_EQ(destination.GetDlgItemText(CProjectDestinationPage::kProjectPath),
              WorkPath("run.m3d"));

    sheet.OnNext();
    ASSERT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kCalibrationSaved);
    // Folder and title come from the chosen path: its directory and its base name without the
    // extension.
    EXPECT_EQ(destination.GetProjectFolder(), WorkDir());
    EXPECT_EQ(destination.GetProjectTitle(), "run");
    const char* const names[2] = {"run{c1}.bmp", "run{c2}.bmp"};
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const QString path = WorkPath(QString::fromLatin1(names[c]));
        EXPECT_EQ(destination.GetCalibrationImage(c), path);
        const QImage written(path, "BMP");
        ASSERT_FALSE(written.isNull());
        CFrameImage frame;
        ASSERT_TRUE(Cameras().GetCameraFrame(c, &frame));
        // Both sides are converted to RGB32, so only pixels are compared, whatever the format of
        // the file or of the colour camera's frame.
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
                  frame.GetBitmap()->AsQImage().convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(CaptureWizardTest, ACalibrationImageThatCannotBeHadKeepsThePage) {
    RegisterCameras(2);
    CCaptureWizardSheet& sheet = Run();
    Choose(1, 1, 1, 2);
    sheet.OnNext();
    sheet.OnNext();
    CProjectDestinationPage& destination = sheet.GetProjectDestinationPage();
    struct Case {
        const char* project;
        const char* failing;  // the image the message names
        bool noFrame;
    };
    // In the first case Camera 2 cannot give a frame, so its image is the one named. In the second
    // case the folder "missing" does not exist, so writing the first image fails.
    const Case cases[] = {
        {"run.m3d", "run{c2}.bmp", true},
        {"missing/run.m3d", "missing/run{c1}.bmp", false},
    };
    // The device behind the id at index 1 of Camera 2's scanned list, reached through its driver
    // as a simulated device so its script can be changed.
    auto* second = dynamic_cast<CSimDeviceBase*>(
        OpenDevices::FindOpenDeviceById(Cameras().GetScannedCameras(1)[1])->Driver());
    ASSERT_NE(second, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        if (c.noFrame)
            second->Script().Refuse("ReadLiveFrame", 1, 1000);
        destination.SetDlgItemText(CProjectDestinationPage::kProjectPath,
                                   WorkPath(QString::fromLatin1(c.project)));
        const QString failing = WorkPath(QString::fromLatin1(c.failing));
        Prompter().ExpectMessageBox("Error writing frame to file " + failing, IDOK);
        sheet.OnNext();
        EXPECT_EQ(Prompter().Prompts().back().type, UINT(MB_OK | MB_ICONWARNING));
        EXPECT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kProjectDestination);
        // A failed write leaves no file behind at the named path.
        EXPECT_FALSE(QFile::exists(failing));
        // Run after every case, so the next case starts with the script changed back.
        second->Script().Refuse("ReadLiveFrame", 0, 0);
    }
}

// The wizard run again on a project names its calibration images that exist before it writes
// over them; No keeps the page and every byte of them.
TEST_F(CaptureWizardTest, CalibrationImagesThatExistAreReplacedOnlyWhenTheUserSaysSo) {
    RegisterCameras(2);
    CCaptureWizardSheet& sheet = Run();
    Choose(1, 1, 1, 2);
    sheet.OnNext();
    sheet.OnNext();
    CProjectDestinationPage& destination = sheet.GetProjectDestinationPage();
    struct Case {
        const char* folder;
        bool first;   // {c1} exists
        bool second;  // {c2} exists
        int answer;
        const char* question;  // %1, %2: the images' paths; null: none
    };
    const Case cases[] = {
        {"new", false, false, IDYES, nullptr},
        {"both-no", true, true, IDNO,
         "The calibration images %1 and %2 exist already.\nReplace them?"},
        {"both-yes", true, true, IDYES,
         "The calibration images %1 and %2 exist already.\nReplace them?"},
        {"second-no", false, true, IDNO, "The calibration image %2 exists already.\nReplace it?"},
        {"first-yes", true, false, IDYES, "The calibration image %1 exists already.\nReplace it?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = WorkPath(QString::fromLatin1(c.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        // The images take the project's title, proj1, and lie in its folder.
        const QString images[2] = {folder + "/proj1{c1}.bmp", folder + "/proj1{c2}.bmp"};
        const bool exists[2] = {c.first, c.second};
        for (int i = 0; i < 2; ++i) {
            QFile file(images[i]);
            if (exists[i]) {
                // An existing image gets marker text, so a later check can prove it was left
                // untouched.
                ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("earlier pass") > 0);
            }
        }
        // The prompt count before Next shows whether exactly one question was asked, or none when
        // no image exists.
        const size_t asked = Prompter().Prompts().size();
        // Both paths are substituted, but each question text names only the images that exist.
        if (c.question)
            Prompter().ExpectMessageBox(
                QString::fromLatin1(c.question).replace("%1", images[0]).replace("%2", images[1]),
                c.answer);
        destination.SetDlgItemText(CProjectDestinationPage::kProjectPath, folder + "/proj1.m3d");
        sheet.OnNext();
        ASSERT_EQ(Prompter().Prompts().size(), asked + (c.question ? 1 : 0));
        if (c.question) {
            EXPECT_EQ(Prompter().Prompts().back().type, UINT(MB_YESNO | MB_ICONQUESTION));
        }
        for (int i = 0; i < 2; ++i) {
            QFile file(images[i]);
            // On No, absent images stay absent and present ones keep the marker; otherwise both
            // are now readable BMP files.
            if (c.answer == IDNO) {
                EXPECT_EQ(file.exists(), exists[i]) << i;
                if (exists[i] && file.open(QIODevice::ReadOnly)) {
                    EXPECT_EQ(file.readAll(), "earlier pass") << i;
                }
            } else {
                EXPECT_FALSE(QImage(images[i], "BMP").isNull()) << i;
            }
        }
        EXPECT_EQ(sheet.GetCurrentIndex(), c.answer == IDNO
                                               ? CCaptureWizardSheet::kProjectDestination
                                               : CCaptureWizardSheet::kCalibrationSaved);
        // Yes moves on to the next page, so the destination page is shown again for the next case.
        sheet.ShowOnlyPage(CCaptureWizardSheet::kProjectDestination);
    }
}

TEST(CaptureProjectFile, ListsImagesVideosAndItselfRelativeToItsFolder) {
    struct Case {
        const char* folder;
        QStringList videos;
        const char* text;
    };
    // Lines are numbered from 0: both images, then the videos in the given order, then the project
    // itself. Each is named relative to the folder, so a video in a sibling folder becomes
    // ../videos/left.avi.
    const Case cases[] = {
        {"/data/shot", {}, "0: run{c1}.bmp\n1: run{c2}.bmp\n2: run.m3d\n"},
        {"/data/shot",
         {"/data/shot/run.avi", "/data/shot/run{v2}.avi"},
         "0: run{c1}.bmp\n1: run{c2}.bmp\n2: run.avi\n3: run{v2}.avi\n4: run.m3d\n"},
        {"/data/shot",
         {"/data/videos/left.avi"},
         "0: run{c1}.bmp\n1: run{c2}.bmp\n2: ../videos/left.avi\n3: run.m3d\n"},
        // ".." steps in the folder or a video's path are folded, so the lines name the files.
        {"/data/work/../shot",
         {"/data/shot/run{v1}.avi", "/data/x/../shot/run{v2}.avi"},
         "0: run{c1}.bmp\n1: run{c2}.bmp\n2: run{v1}.avi\n3: run{v2}.avi\n4: run.m3d\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString folder = QString::fromLatin1(c.folder);
        EXPECT_EQ(CCaptureWizardSheet::ProjectFileText(folder, "run", folder + "/run{c1}.bmp",
                                                       folder + "/run{c2}.bmp", c.videos),
                  QByteArray(c.text));
    }
}

TEST_F(CaptureWizardTest, TheSecondPassWritesTheProjectAndOpensIt) {
    RegisterCameras(2);
    CCaptureWizardSheet& sheet = Run();
    const QString project = WorkPath("run.m3d");
    CaptureCalibration(project);
    // Next to the event page, whose Finish ends the first pass with the information box.
    sheet.OnNext();
    Prompter().ExpectMessageBox(QString::fromLatin1(kInformation), IDOK);
    sheet.OnOK();

    // The resume flag from the first pass makes this run start at the resume page.
    Run();
    Click(sheet.GetCurrentPage(), CResumeChoicePage::kContinue);
    // No project in front: nothing to save, and the summary follows.
    sheet.OnNext();
    ASSERT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kCaptureSummary);
    EXPECT_EQ(MessageText(),
              "Successfully saved all open recordings.\r\n\r\n\r\n\r\n3-D Capture Wizard "
              "Summary:\r\n\r\n\tTrakora Project File:\t" +
                  project + "\r\n\r\n\tCalibration Image 1:\t" + WorkPath("run{c1}.bmp") +
                  "\r\n\tCalibration Image 2:\t" + WorkPath("run{c2}.bmp") +
                  "\r\n\r\n\r\nClick on Finish to write the Trakora 3-D Project file and close "
                  "the 3-D Capture Wizard.");
    // Ticks the box that has the written project handed to the desktop.
    Click(sheet.GetCurrentPage(), CCaptureSummaryPage::kOpenProject);

    // A project path that cannot be written keeps the wizard open for another try.
    ASSERT_TRUE(QDir().mkpath(project));
    // Shown first, so the check below can tell that the failure keeps the sheet on screen.
    sheet.ShowWindow(SW_SHOW);
    Prompter().ExpectMessageBox("Error opening project file for writing.  Unable to continue.",
                                IDOK);
    sheet.OnOK();
    EXPECT_EQ(Prompter().Prompts().back().type, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_TRUE(sheet.IsWindowVisible());
    EXPECT_TRUE(sheet.GetResumeFlag());
    EXPECT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kCaptureSummary);

    ASSERT_TRUE(QDir().rmdir(project));
    // Records the paths handed to the desktop while it is in scope.
    OpenedFiles desktop;
    Prompter().ExpectMessageBox("Trakora Project file has been saved successfully.", IDOK);
    sheet.OnOK();
    EXPECT_FALSE(sheet.IsWindowVisible());
    EXPECT_FALSE(sheet.GetResumeFlag());
    QFile written(project);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The same text ProjectFileText gives for this project with no videos.
    EXPECT_EQ(written.readAll(), "0: run{c1}.bmp\n1: run{c2}.bmp\n2: run.m3d\n");
    EXPECT_EQ(desktop.Paths(), QStringList{project});
}

TEST_F(CaptureWizardTest, AProjectTheDesktopCannotOpenIsNamed) {
    RegisterCameras(2);
    CCaptureWizardSheet& sheet = Run();
    const QString project = WorkPath("run.m3d");
    CaptureCalibration(project);
    // Jumps straight to the summary with the flag set, as a resumed run would be there.
    sheet.SetResumeFlag(TRUE);
    sheet.ShowOnlyPage(CCaptureWizardSheet::kCaptureSummary);
    Click(sheet.GetCurrentPage(), CCaptureSummaryPage::kOpenProject);
    // The desktop finds no program for the project.
    OpenedFiles desktop(3);
    // Both boxes are primed in order: the saved message first, then the failure to open.
    Prompter().ExpectMessageBox("Trakora Project file has been saved successfully.", IDOK);
    Prompter().ExpectMessageBox(
        "Unable to open file using Trakora.  Please make sure that Trakora is installed "
        "properly\nor try opening the file [" +
            project + "] manually.",
        IDOK);
    sheet.OnOK();
    // The flag is cleared once the project is written, even though the desktop could not open it.
    EXPECT_FALSE(sheet.GetResumeFlag());
    EXPECT_EQ(desktop.Paths(), QStringList{project});
}

// The project is named in one folder, written while the program's folder is another and read
// from a third: every line of it, taken from the project's own folder, leads to the file the
// wizard wrote, and the desktop is handed the project itself.
TEST_F(CaptureWizardTest, TheProjectWrittenFromAnotherFolderLeadsToItsFiles) {
    struct Case {
        const char* typed;    // the project as the user types it, in the folder "start"
        const char* written;  // where it is, in the working folder
    };
    // A path relative to "start", one that climbs out of it through a folder with a space and a
    // non-ASCII character, and a whole path.
    const Case cases[] = {
        {"shots/run.m3d", "start/shots/run.m3d"},
        {"../two words/\u00e9/run.m3d", "two words/\u00e9/run.m3d"},
        {nullptr, "whole/run.m3d"},  // typed as a whole path
    };
    RegisterCameras(2);
    for (const Case& c : cases) {
        const QString written = QString::fromUtf8(c.written);
        SCOPED_TRACE(written.toStdString());
        // The absolute project path; only its folder is created, not the file.
        const QString project = QFileInfo(WorkPath(written)).absoluteFilePath();
        const QString folder = QFileInfo(project).absolutePath();
        ASSERT_TRUE(QDir().mkpath(folder));  // a folder the user has
        // The current folder becomes "start", the folder the typed path is relative to.
        ASSERT_TRUE(EnterFolder(WorkPath("start")));
        CCaptureWizardSheet& sheet = Run();
        ASSERT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kCameraChoice);
        // CaptureCalibration's fatal assertions only leave the helper, so this wrapper stops the
        // test when one fails.
        ASSERT_NO_FATAL_FAILURE(CaptureCalibration(c.typed ? QString::fromUtf8(c.typed) : project));
        sheet.OnNext();
        Prompter().ExpectMessageBox(QString::fromLatin1(kInformation), IDOK);
        sheet.OnOK();

        // A second run from a different current folder, so the path kept from the first run is
        // checked for not depending on it.
        ASSERT_TRUE(EnterFolder(WorkPath("third")));
        Run();
        Click(sheet.GetCurrentPage(), CResumeChoicePage::kContinue);
        sheet.OnNext();
        ASSERT_EQ(sheet.GetCurrentIndex(), CCaptureWizardSheet::kCaptureSummary);
        // The project opened once written (the box keeps its tick from the run before).
        if (!sheet.GetCurrentPage()->IsDlgButtonChecked(CCaptureSummaryPage::kOpenProject))
            Click(sheet.GetCurrentPage(), CCaptureSummaryPage::kOpenProject);
        OpenedFiles desktop;
        Prompter().ExpectMessageBox("Trakora Project file has been saved successfully.", IDOK);
        sheet.OnOK();
        EXPECT_FALSE(sheet.GetResumeFlag());
        // Exactly one path reaches the desktop, and it is the project file itself.
        ASSERT_EQ(desktop.Paths().size(), 1);
        EXPECT_EQ(QFileInfo(desktop.Paths()[0]).canonicalFilePath(),
                  QFileInfo(project).canonicalFilePath());
        // Nothing may land in the current folder of the writing run.
        EXPECT_TRUE(QDir(WorkPath("third")).isEmpty()) << "written where the program was";

        ASSERT_TRUE(EnterFolder(WorkPath("fourth")));
        // Read from yet another folder, through the working folder, so the check does not lean on
        // any current folder the wizard saw.
        QFile file(QStringLiteral("../") + written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no project where it was named";
        // Empty parts are skipped, so the final newline adds no line.
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 3) << lines.join('|').toStdString();
        const QString leads[] = {folder + "/run{c1}.bmp", folder + "/run{c2}.bmp", project};
        for (int i = 0; i < 3; ++i) {
            const QString prefix = QString::number(i) + QStringLiteral(": ");
            ASSERT_TRUE(lines[i].startsWith(prefix)) << lines[i].toStdString();
            // Each listed name is resolved against the project file's own folder, as a reader of
            // the project would resolve it.
            const QFileInfo named(QDir(QFileInfo(file).absolutePath()),
                                  lines[i].mid(prefix.size()));
            ASSERT_TRUE(named.exists()) << lines[i].toStdString();
            EXPECT_EQ(named.canonicalFilePath(), QFileInfo(leads[i]).canonicalFilePath());
            // The first two lines name the calibration images, which must be readable as BMP
            // files.
            if (i < 2) {
                EXPECT_FALSE(QImage(named.filePath(), "BMP").isNull()) << lines[i].toStdString();
            }
        }
    }
}

}  // namespace
