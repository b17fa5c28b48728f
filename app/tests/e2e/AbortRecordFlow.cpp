#include "app/tests/e2e/E2eSupport.h"
#include "app/tests/e2e/SimulatedDeviceTest.h"
#include "devices/CamFrm.h"
#include "devices/CamRecordPanel.h"
#include "devices/RecordControlPage.h"
#include "devices/RecordControllerDoc2.h"
#include "devices/RecordControllerFrame2.h"
#include "devices/RecordTab.h"
#include "devices/SingleRecordPage.h"
#include "devices/core/Device.h"
#include "frames/FrameSource.h"
#include "shell/MainFrame.h"
#include "shell/VidraFrameWnd.h"
#include "shell/ViewChildedFrame.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <vector>

// A user on a fresh start opens a camera with File/Open Camera...: its window shows its Record
// page at once. The user records and clicks Abort Rec: "Erase device memory?" comes once, and
// No keeps the recording, its frames and the count the page shows; so does a Frame Rate picked
// from the open list (once, the box back on the camera's rate). While the camera is armed, the
// Frame Rate box waits. At File/Exit the program offers to save the recording; the file holds
// every frame of it in order. View/Control Bar shows and hides the window's own pages, and
// closing the window leaves no record pages at the main window. Record/New Record Controller
// (Second Generation)... says plainly that it takes cameras only when given the data card.

namespace {

const QString kErase = QStringLiteral("Erase device memory?");
// Waits in the question as its own event loop does, so that what the action does after the
// answer happens as behind a real box (a second question then fails as unexpected).
const std::function<void()> kModalLoop = [] { QCoreApplication::processEvents(); };

void ClickButton(CWnd* page, int id) {
    QWidget* button = page->GetDlgItem(id)->GetQWidget();
    ASSERT_TRUE(button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

class AbortRecordFlow : public SimulatedDeviceTest {
protected:
    AbortRecordFlow() : SimulatedDeviceTest(1, 0, 1) {}

    bool Exit(QMainWindow* window) {
        FindItem(window, QStringLiteral("File/Exit"))->trigger();
        return WaitFor([&] { return m_app.m_pMainWnd == nullptr; });
    }
};

TEST_F(AbortRecordFlow, AbortRecAsksOnceAndNoKeepsTheRecordingForAWholeSave) {
    CMainFrame* frame = StartProgram({});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CCamView* view = OpenCamera(window);
    ASSERT_NE(view, nullptr);
    auto* camFrame = dynamic_cast<CCamFrm*>(view->GetParentFrame());
    ASSERT_NE(camFrame, nullptr);
    CCamRecordPanel* panel = camFrame->GetRecordPanel();
    CSingleRecordPage* page = &panel->GetRecordPage();
    CDevice* device = view->GetDevice();
    // The window's pages stand beside the picture, the Record page in front, with no tick of
    // View/Control Bar nor a click on a tab.
    ASSERT_TRUE(WaitFor([&] {
        QWidget* rate = page->GetDlgItem(CRecordControlPage::kFrameRate)->GetQWidget();
        return rate->isVisible() && !rate->visibleRegion().isEmpty();
    })) << "the camera window shows no Record page";
    EXPECT_FALSE(frame->GetControlBar(ID_VIEW_CONTROL_BAR) &&
                 frame->GetControlBar(ID_VIEW_CONTROL_BAR)->IsVisible());

    // Max. Frames 100.
    bool asked = false;
    AnswerSliderWhenShown(QStringLiteral("Frames to Record"), 100, &asked);
    ASSERT_NO_FATAL_FAILURE(ClickButton(page, CRecordControlPage::kMaxFrames));
    ASSERT_TRUE(WaitFor([&] { return asked; })) << "no Frames to Record";

    // Record: armed, the rate it records at waits.
    CRecordTab& buttons = page->GetRecordTab();
    ASSERT_NO_FATAL_FAILURE(ClickButton(&buttons, CRecordTab::kRecord));
    ASSERT_EQ(device->GetMode(), kModeArmed);
    EXPECT_TRUE(WaitFor([&] {
        return !page->GetDlgItem(CRecordControlPage::kFrameRate)->IsWindowEnabled();
    })) << "the Frame Rate box takes a rate while the camera records";
    ASSERT_TRUE(WaitFor([&] {
        buttons.Refresh();
        return buttons.GetDlgItem(CRecordTab::kTrigger)->IsWindowEnabled() != FALSE;
    }));
    ASSERT_NO_FATAL_FAILURE(ClickButton(&buttons, CRecordTab::kTrigger));
    ASSERT_TRUE(WaitFor([&] { return device->HoldsUnsavedRecording() != 0; }, 30000))
        << "the recording did not end";
    const std::vector<uint32_t> held = HeldFrames(device);
    ASSERT_EQ(held.size(), 100u);
    for (size_t k = 1; k < held.size(); ++k)
        ASSERT_EQ(held[k], held[0] + k) << k;
    const QString recorded = QString::number(held.size());
    ASSERT_TRUE(WaitFor(
        [&] { return page->GetDlgItemText(CRecordControlPage::kRecordedFrames) == recorded; }));

    // Abort Rec: once, and No keeps it all.
    size_t prompts = Prompter().Prompts().size();
    Prompter().ExpectMessageBox(kErase, IDNO, kModalLoop);
    ASSERT_NO_FATAL_FAILURE(ClickButton(page, CRecordControlPage::kAbortRecord));
    EXPECT_EQ(Prompter().Prompts().size(), prompts + 1);
    EXPECT_EQ(device->GetMode(), kModeStopped);
    EXPECT_EQ(device->HoldsUnsavedRecording(), 1);
    EXPECT_EQ(HeldFrames(device), held);
    EXPECT_EQ(page->GetDlgItemText(CRecordControlPage::kRecordedFrames), recorded);

    // A rate picked from the open list: once, and No leaves the box on the camera's rate.
    const QString rate = page->GetDlgItemText(CRecordControlPage::kFrameRate);
    prompts = Prompter().Prompts().size();
    Prompter().ExpectMessageBox(kErase, IDNO, kModalLoop);
    ASSERT_NO_FATAL_FAILURE(
        ChooseFromDropDown(page, CRecordControlPage::kFrameRate,
                           rate == "250" ? QStringLiteral("500") : QStringLiteral("250")));
    EXPECT_EQ(Prompter().Prompts().size(), prompts + 1);
    EXPECT_EQ(page->GetDlgItemText(CRecordControlPage::kFrameRate), rate);
    EXPECT_EQ(HeldFrames(device), held);

    // File/Exit offers to save what the camera holds: Yes, into a new file.
    const QString avi = WorkPath(QStringLiteral("aborted.avi"));
    Prompter().ExpectMessageBox(
        QStringLiteral("The memory of %1 holds a recording that has not been saved.\n"
                       "Save it before it is lost?")
            .arg(device->GetName()),
        IDYES);
    Prompter().AnswerFileDialog({avi});
    AcceptAssistantWhenShown();
    EXPECT_TRUE(Exit(window)) << "still running";

    CFrameSource video;
    ASSERT_EQ(video.Open(avi), 1);
    ASSERT_EQ(video.GetFrameCount(), static_cast<int>(held.size()));
    CFrameImage image;
    for (int k = 0; k < video.GetFrameCount(); ++k) {
        ASSERT_EQ(video.GetFrame(k, &image, 0), 1) << k;
        ASSERT_EQ(FrameNumberOf(image), held[static_cast<size_t>(k)]) << k;
    }
}

TEST_F(AbortRecordFlow, ControlBarTogglesTheWindowsOwnPagesAndClosingLeavesNoneBehind) {
    CMainFrame* frame = StartProgram({});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CCamView* view = OpenCamera(window);
    ASSERT_NE(view, nullptr);
    auto* camFrame = dynamic_cast<CCamFrm*>(view->GetParentFrame());
    ASSERT_NE(camFrame, nullptr);
    CControlBar& bar = camFrame->GetRecordPanel()->GetBar();
    ASSERT_TRUE(WaitFor([&] { return bar.IsVisible() != FALSE; })) << "no record pages";
    const auto mainBarShown = [frame] {
        CControlBar* main = frame->GetControlBar(ID_VIEW_CONTROL_BAR);
        return main && main->IsVisible();
    };

    // View/Control Bar, as the menu shows it with the camera's window in front.
    QAction* toggle = FindItem(window, QStringLiteral("View/Control Bar"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(WaitFor([&] { return !bar.IsVisible(); })) << "the pages stayed";
    EXPECT_FALSE(mainBarShown());
    toggle = FindItem(window, QStringLiteral("View/Control Bar"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(WaitFor([&] { return bar.IsVisible() != FALSE; })) << "the pages did not come";

    // The window's close button: the window and its pages go; the main window shows none.
    QMdiSubWindow* framed = camFrame->GetSubWindow();
    ASSERT_NE(framed, nullptr);
    framed->close();
    ASSERT_TRUE(WaitFor([] { return FindWindowOf<CCamView>() == nullptr; }))
        << "the camera window stayed";
    EXPECT_FALSE(mainBarShown());
    for (QToolBar* docked : window->findChildren<QToolBar*>()) {
        if (!docked->isVisible())
            continue;
        for (QWidget* inside : docked->findChildren<QWidget*>())
            EXPECT_EQ(dynamic_cast<CRecordTab*>(CWnd::FromWidgetPermanent(inside)), nullptr)
                << "record buttons left at the main window";
    }
    EXPECT_TRUE(Exit(window)) << "still running";
}

// In the sample's project, Record/New Record Controller (Second Generation)..., then its
// Record/Add Device..., the data card:
// the controller says it takes cameras only, and stays empty; a camera joins and names it.
TEST_F(AbortRecordFlow, TheSecondGenerationControllerSaysPlainlyThatItTakesCamerasOnly) {
    // The Record menu is a project's.
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    QAction* open =
        FindItem(window, QStringLiteral("Record/New Record Controller (Second Generation)..."));
    ASSERT_NE(open, nullptr);
    open->trigger();
    CRecordControllerDoc2* doc = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* view = dynamic_cast<CView*>(CWnd::FromWidgetPermanent(widget));
            if (auto* found =
                    view ? dynamic_cast<CRecordControllerDoc2*>(view->GetDocument()) : nullptr)
                doc = found;
        }
        return doc != nullptr;
    })) << "no controller";

    // The controller stands in a window of its own, with its own menus.
    POSITION pos = doc->GetFirstViewPosition();
    CFrameWnd* controllerFrame = doc->GetNextView(pos)->GetParentFrame();
    auto* controller = qobject_cast<QMainWindow*>(controllerFrame->GetQWidget());
    ASSERT_NE(controller, nullptr);
    const auto add = [&](const QString& family, const QString& name) {
        QAction* item = FindItem(controller, QStringLiteral("Record/Add Device..."));
        ASSERT_NE(item, nullptr);
        bool selected = false;
        SelectDeviceWhenShown(family, name, &selected);
        item->trigger();
        ASSERT_TRUE(WaitFor([&] { return selected; })) << "no Device Selection";
    };
    Prompter().ExpectMessageBox(QString::fromLatin1(CRecordControllerDoc2::kCamerasOnly), IDOK);
    ASSERT_NO_FATAL_FAILURE(
        add(QStringLiteral("Simulated data card"), QStringLiteral("Simulated data card 1")));
    EXPECT_EQ(doc->GetRecordGroup()->GetDeviceCount(), 0);
    ASSERT_NO_FATAL_FAILURE(
        add(QStringLiteral("Simulated camera"), QStringLiteral("Simulated camera 1")));
    ASSERT_TRUE(WaitFor([&] { return doc->GetRecordGroup()->GetDeviceCount() == 1; }));
    EXPECT_EQ(doc->GetTitle(), "Record Controller: Simulated camera 1");
    // After Device Selection the controller stays in front, its camera and buttons readable.
    EXPECT_TRUE(WaitFor([&] { return controller->isActiveWindow(); })) << "behind the main window";
    auto* frame2 = dynamic_cast<CRecordControllerFrame2*>(controllerFrame);
    ASSERT_NE(frame2, nullptr);
    // The camera's window takes the room beside the panel, no sliver.
    CViewChildedFrame* cameraFrame = doc->CameraFrames().front();
    EXPECT_GE(cameraFrame->GetQWidget()->width(), controller->width() / 3);
    // Every record button shows whole, its icon and all of its name, inside the window.
    for (int id : {CRecordTab::kLive, CRecordTab::kRecord, CRecordTab::kTrigger, CRecordTab::kStop,
                   CRecordTab::kIdle}) {
        auto* button =
            qobject_cast<QAbstractButton*>(frame2->GetRecordTab().GetDlgItem(id)->GetQWidget());
        ASSERT_NE(button, nullptr);
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) +
                                       button->iconSize().width())
            << button->text().toStdString();
        const QRect shown(button->mapTo(controller, QPoint(0, 0)), button->size());
        EXPECT_TRUE(controller->rect().contains(shown)) << button->text().toStdString();
    }
    EXPECT_TRUE(Exit(window)) << "still running";
}

}  // namespace
