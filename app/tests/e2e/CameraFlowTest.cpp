/*
 * Drives the program's camera windows through simulated devices, with no device hardware attached.
 * Each test registers a dialog's handler with WhenShown before the menu action that shows it, then
 * waits on the flag the handler sets. One test clears the driver path and expects Device Selection
 * to list no family and Scan to raise one message box. Another opens the colour camera and checks
 * live frames, device information, renaming, a colour preset and a new resolution. The last opens
 * a camera, then tries to open it again, and expects that second window to be refused while the
 * first window's record page still drives the camera.
 */
#include "app/tests/e2e/E2eSupport.h"
#include "app/tests/e2e/SimulatedDeviceTest.h"
#include "devices/CamFrm.h"
#include "devices/CamRecordPanel.h"
#include "devices/CamView.h"
#include "devices/CameraSettingsDlg.h"
#include "devices/DeviceSelectionDlg.h"
#include "devices/RecordControlPage.h"
#include "devices/SingleRecordPage.h"
#include "devices/core/Device.h"
#include "devices/core/DriverLoader.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/Document.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/Menu.h"
#include "shell/DlgDeviceInformation.h"
#include "shell/DlgTextInput.h"
#include "shell/MainFrame.h"
#include "views/BayerColorDlg.h"
#include "views/StreamWnd.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>

#include <functional>

// A user opens a simulated colour camera from File/Open Camera: scans the family in Device
// Selection, selects the camera and watches its live video; from the camera's context menu
// reads the device's information, renames it, changes its colours in the colour adjustment
// window and its resolution in Camera Settings.

namespace {

// Mean red and blue of a picture, as a ratio.
double RedOverBlue(const QImage& shot) {
    // Sums red and blue over every fourth pixel each way: a 320 x 240 grab gives 80 x 60 = 4800
    // samples, enough for a ratio at a fraction of the cost.
    double red = 0;
    double blue = 0;
    for (int y = 0; y < shot.height(); y += 4) {
        for (int x = 0; x < shot.width(); x += 4) {
            red += qRed(shot.pixel(x, y));
            blue += qBlue(shot.pixel(x, y));
        }
    }
    // An all-black grab has no blue and yields 0 rather than a division by zero.
    return blue > 0 ? red / blue : 0;
}

class CameraFlow : public SimulatedDeviceTest {
protected:
    CameraFlow() : SimulatedDeviceTest(2, 1, 1) {}
};

// The program as it ships: no driver on the driver path.
class NoDriverFlow : public ProgramTest {
protected:
    // The variable is unset and the loader reset before the base SetUp starts the program, so the
    // program sees no driver from the start.
    void SetUp() override {
        qunsetenv(kDriverPathVariable);
        DriverLoader::ResetForTests();
        ProgramTest::SetUp();
    }
};

TEST_F(NoDriverFlow, OpenCameraSaysThatNoDeviceWasFound) {
    CMainFrame* frame = StartProgram({});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    QAction* open = MenuAction(window, QStringLiteral("File/Open Camera..."));
    ASSERT_NE(open, nullptr);
    bool shown = false;
    int families = -1;
    // Counts only the prompts that Scan raises, as the difference in the prompter's record before
    // and after the click.
    size_t asked = 0;
    WhenShown<CDeviceSelectionDlg>(
        [&](CDeviceSelectionDlg* dialog) {
            families = static_cast<CListBox*>(dialog->GetDlgItem(CDeviceSelectionDlg::kFamilyList))
                           ->GetCount();
            const size_t before = Prompter().Prompts().size();
            // The answer is queued before the click, because the message box comes up during Scan
            // and needs an answer to return.
            Prompter().ExpectMessageBox(QStringLiteral("No available devices found."), IDOK);
            Click(dialog, CDeviceSelectionDlg::kScan);
            asked = Prompter().Prompts().size() - before;
            Click(dialog, IDCANCEL);
        },
        &shown);
    open->trigger();
    ASSERT_TRUE(WaitFor([&] { return shown; })) << "no Device Selection";
    EXPECT_EQ(families, 0);
    EXPECT_EQ(asked, 1u) << "Scan said nothing";
}

TEST_F(CameraFlow, OpenCameraFromTheFileMenuAndAdjustItFromItsContextMenu) {
    CMainFrame* frame = StartProgram({});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    QAction* open = MenuAction(window, QStringLiteral("File/Open Camera..."));
    ASSERT_NE(open, nullptr);

    bool selected = false;
    QStringList rows;
    WhenShown<CDeviceSelectionDlg>(
        [&](CDeviceSelectionDlg* dialog) {
            EXPECT_EQ(dialog->GetQWidget()->windowTitle(), "Device Selection");
            Click(dialog, CDeviceSelectionDlg::kScan);
            auto* list =
                static_cast<CListBox*>(dialog->GetDlgItem(CDeviceSelectionDlg::kDeviceList));
            for (int i = 0; i < list->GetCount(); ++i)
                rows << list->GetText(i);
            // Row 1 is the second row, the colour camera, which the title check below relies on.
            list->SetCurSel(1);
            Click(dialog, IDOK);
        },
        &selected);
    open->trigger();
    ASSERT_TRUE(WaitFor([&] { return selected; })) << "no Device Selection";
    EXPECT_EQ(rows, QStringList({"Simulated camera 1", "Simulated colour camera 2"}));

    CCamView* view = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        view = FindWindowOf<CCamView>();
        return view && view->GetStreamWnd() && view->GetStreamWnd()->GetQWidget()->isVisible();
    })) << "no camera window";
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Simulated colour camera 2");
    // The live video runs: new frames arrive and the picture is on the screen.
    const int shown = view->GetLiveFramesShown();
    // The count is taken first so that the wait needs at least six frames newer than that moment,
    // not frames shown before.
    EXPECT_TRUE(WaitFor([&] { return view->GetLiveFramesShown() > shown + 5; }));
    QWidget* picture = view->GetStreamWnd()->GetQWidget();
    EXPECT_TRUE(WaitFor([&] { return Spread(GrabFromScreen(window, picture)) > 5; }))
        << "the live picture is not on the screen";
    CDevice* device = view->GetDevice();
    ASSERT_NE(device, nullptr);

    // Camera Information shows the device's text.
    bool informed = false;
    WhenShown<CDlgDeviceInformation>(
        [&](CDlgDeviceInformation* dialog) {
            EXPECT_EQ(dialog->GetDlgItemText(CDlgDeviceInformation::kTextId),
                      device->GetInfoText());
            Click(dialog, IDOK);
        },
        &informed);
    // The menu's items are read from the same pick that opens Camera Information, so one menu pass
    // serves both checks.
    const QStringList items = ChooseFromContextMenu(view, "Camera Information").items;
    EXPECT_TRUE(informed);
    for (const char* item : {"Change Camera Name", "View", "Camera View", "Camera Color Adjustment",
                             "Camera Information", "Camera Settings", "Camera Reset"})
        EXPECT_TRUE(items.contains(item)) << item;

    // Change Camera Name: the window takes the new name.
    bool renamed = false;
    WhenShown<CDlgTextInput>(
        [&](CDlgTextInput* dialog) {
            EXPECT_EQ(dialog->GetQWidget()->windowTitle(), "Device Name");
            EXPECT_EQ(dialog->GetDlgItemText(CDlgTextInput::kPromptId),
                      "Please enter the device name.");
            EXPECT_EQ(dialog->GetDlgItemText(CDlgTextInput::kTextId), "Simulated colour camera 2");
            dialog->SetDlgItemText(CDlgTextInput::kTextId, "Left bench");
            Click(dialog, IDOK);
        },
        &renamed);
    ChooseFromContextMenu(view, "Change Camera Name");
    EXPECT_TRUE(renamed);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Left bench");

    // Camera Color Adjustment: the camera's presets; tungsten rows make the daylight picture
    // bluer (less than by their ratio: the brightest blues clip).
    const double before = RedOverBlue(GrabFromScreen(window, picture));
    ChooseFromContextMenu(view, "Camera Color Adjustment");
    CBayerColorDlg* colour = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        colour = FindWindowOf<CBayerColorDlg>();
        return colour && colour->GetQWidget()->isVisible();
    })) << "no colour adjustment window";
    EXPECT_EQ(colour->GetQWidget()->windowTitle(), "Left bench [Camera] - Color Adjustment");
    CComboBox& presets = colour->Presets();
    const int tungsten = presets.FindStringExact(-1, "Tungsten (3200 K)");
    // Greater than 0 rejects both a missing preset (-1) and the first entry.
    ASSERT_GT(tungsten, 0);
    auto* combo = qobject_cast<QComboBox*>(presets.GetQWidget());
    ASSERT_NE(combo, nullptr);
    // As a user's choice in the list.
    combo->setCurrentIndex(tungsten);
    emit combo->activated(tungsten);
    EXPECT_TRUE(WaitFor([&] {
        // With a starting ratio of 1.2, the grab must fall below 1.08 to count as bluer.
        return RedOverBlue(GrabFromScreen(window, picture)) < 0.9 * before;
    })) << "the live picture kept its colours";
    Click(colour, IDOK);
    EXPECT_TRUE(WaitFor([&] { return !colour->GetQWidget()->isVisible(); }));

    // Camera Settings: a smaller resolution, and the live video goes on at it.
    bool set = false;
    WhenShown<CCameraSettingsDlg>(
        [&](CCameraSettingsDlg* dialog) {
            EXPECT_EQ(dialog->GetQWidget()->windowTitle(), "Camera Settings");
            auto* sizes =
                static_cast<CComboBox*>(dialog->GetDlgItem(CCameraSettingsDlg::kResolution));
            sizes->SetCurSel(sizes->FindStringExact(-1, "640 x 480"));
            Click(dialog, IDOK);
        },
        &set);
    ChooseFromContextMenu(view, "Camera Settings");
    EXPECT_TRUE(set);
    int width = 0;
    int height = 0;
    // Read right after the dialog closes: the device already holds the chosen resolution at that
    // point.
    device->GetResolution(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    const int after = view->GetLiveFramesShown();
    EXPECT_TRUE(WaitFor([&] {
        int w = 0;
        int h = 0;
        view->GetFrameSource()->GetImageSize(&w, &h);
        // Comparing with != rather than > lets the check pass whether the frame count carries on
        // or starts over at the new size, as long as frames still arrive.
        return w == 640 && h == 480 && view->GetLiveFramesShown() > 5 &&
               view->GetLiveFramesShown() != after;
    })) << "the live video did not go on at the new size";
}

// Camera 1 open, a second File/Open Camera... lists it "ATTACHED" and refuses it; the first
// window's record page still drives the camera through its group.
TEST_F(CameraFlow, AnOpenCameraIsAttachedAndASecondWindowOnItIsRefused) {
    CMainFrame* frame = StartProgram({});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CCamView* view = OpenCamera(window);
    ASSERT_NE(view, nullptr);
    CDevice* device = view->GetDevice();

    bool refused = false;
    QStringList rows;
    WhenShown<CDeviceSelectionDlg>(
        [&](CDeviceSelectionDlg* dialog) {
            Click(dialog, CDeviceSelectionDlg::kScan);
            auto* list =
                static_cast<CListBox*>(dialog->GetDlgItem(CDeviceSelectionDlg::kDeviceList));
            for (int i = 0; i < list->GetCount(); ++i)
                rows << list->GetText(i);
            list->SetCurSel(0);
            // Queued before Select because the refusal comes as a message box raised during the
            // click.
            Prompter().ExpectMessageBox(QString::fromLatin1(CDeviceSelectionDlg::kDeviceInUse),
                                        IDOK);
            Click(dialog, IDOK);
            // The refused selection must leave the dialog open, so Cancel is what closes it.
            EXPECT_TRUE(dialog->GetQWidget()->isVisible()) << "Select did not end the dialog";
            Click(dialog, IDCANCEL);
        },
        &refused);
    MenuAction(window, QStringLiteral("File/Open Camera..."))->trigger();
    ASSERT_TRUE(WaitFor([&] { return refused; })) << "no Device Selection";
    // The open camera's row carries the marker after two spaces; the other row is unchanged.
    EXPECT_EQ(rows, QStringList({"Simulated camera 1  ATTACHED", "Simulated colour camera 2"}));
    // A condition that never holds just keeps the event loop turning for 300 ms, so that a wrongly
    // opened second window would have time to appear before the count.
    WaitFor([] { return false; }, 300);
    int views = 0;
    // Counts every widget that maps back to a camera view; exactly one means the refusal opened
    // nothing.
    for (QWidget* widget : QApplication::allWidgets())
        views += dynamic_cast<CCamView*>(CWnd::FromWidgetPermanent(widget)) ? 1 : 0;
    EXPECT_EQ(views, 1) << "one window on camera 1";

    // The view's parent frame must be a camera frame for its record panel to exist.
    auto* camFrame = dynamic_cast<CCamFrm*>(view->GetParentFrame());
    ASSERT_NE(camFrame, nullptr);
    CSingleRecordPage& page = camFrame->GetRecordPanel()->GetRecordPage();
    // Selecting the Record tab is what makes the page visible; the wait gives it time to show
    // before the click.
    camFrame->GetRecordPanel()->GetBar().SelectTabByName(QStringLiteral("Record"));
    ASSERT_TRUE(WaitFor([&] { return page.GetQWidget()->isVisible(); }));
    // Live goes through the window's record group, which alone holds the camera.
    EXPECT_EQ(view->GetLink().GetCommandTarget(), &camFrame->GetRecordPanel()->GetGroup());
    Click(&page, CRecordControlPage::kLive);
    // The mode is read straight after the click: the group has already switched the device to live
    // by then.
    EXPECT_EQ(device->GetMode(), kModeLive);
}

}  // namespace
