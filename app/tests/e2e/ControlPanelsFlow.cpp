/*
 * End-to-end checks of the control panels and small windows the program adds around its videos,
 * each driven through real menus, context menus, dialogs and mouse events and judged by what ends
 * up on the screen. Every test starts the program through its fixture and polls with WaitFor,
 * because windows, tabs and painting arrive after the call that asks for them. OnScreen and
 * GrabFromScreen look at actual pixels, so a widget that is only marked visible does not pass.
 * Scripted dialog answers go to Prompter or WhenShown before the action that raises the dialog.
 */
#include "app/tests/e2e/E2eSupport.h"
#include "app/tests/e2e/SimulatedDeviceTest.h"
#include "devices/DeviceSelectionDlg.h"
#include "devices/RecordControlPanelBar.h"
#include "frames/SampleRecording.h"
#include "groups/GeneralFrame.h"
#include "groups/GeneralView.h"
#include "groups/NoteNavBar.h"
#include "groups/NotesBasicView.h"
#include "platform/com/ComVariant.h"
#include "platform/framework/ListBox.h"
#include "shell/MainFrame.h"
#include "testsupport/ScriptedPrompter.h"
#include "views/BackgroundMixerWnd.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"
#include "views/panels/PlayControlTab.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMainWindow>
#include <QProcess>
#include <QTabBar>
#include <QTest>

// The user sees the control panels and small windows the program adds around its videos: the
// Playback tab that comes forward when a video joins a play project, the icons of the notes
// window's step buttons, the "Control Panel" caption of a floating control panel, and the
// background image mixer that follows the frames its video shows.

namespace {

using ControlPanelsFlow = ProgramTest;

// Whether the screen shows widget (or a child of it) at its middle.
bool OnScreen(QWidget* widget) {
    // Hit-tests the global point at the widget's centre, so a widget that is hidden, off the
    // screen or covered there by another window counts as not shown, even if isVisible() is true.
    QWidget* there = QApplication::widgetAt(widget->mapToGlobal(widget->rect().center()));
    // A null result means no widget of this application lies at that point. A child at the centre,
    // such as a button inside a panel, still counts as the widget being shown.
    return there && (there == widget || widget->isAncestorOf(there));
}

// Leaves through File/Exit and waits for app.m_pMainWnd to become null. EXPECT rather than ASSERT
// reports a slow shutdown without aborting the test.
void Quit(QMainWindow* window, CWinApp& app) {
    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return app.m_pMainWnd == nullptr; })) << "still running";
}

// A play project whose first tab is not "Playback": one a live data card's window opened, to
// which the play group (and its pages) come only with the first video.
class PlaybackTabFlow : public SimulatedDeviceTest {
protected:
    PlaybackTabFlow() : SimulatedDeviceTest(0, 0, 1) {}
};

TEST_F(PlaybackTabFlow, AVideoOpenedIntoAPlayProjectBringsItsPlaybackTabForward) {
    const QString recording = WorkPath(QStringLiteral("take.raw"));
    ASSERT_TRUE(CSampleRecording::Write(recording));
    CMainFrame* main = StartProgram({});
    ASSERT_NE(main, nullptr);
    auto* window = static_cast<QMainWindow*>(main->GetQWidget());
    // Sets AppBehave:bOpenInExisting to 1, so the video opened below is expected to join the play
    // project the data card opened rather than one of its own. The tab checks that follow depend
    // on this.
    ASSERT_EQ(main->SetSetting(QStringLiteral("AppBehave:bOpenInExisting"),
                               CComVariant(static_cast<LONG>(1)), -1),
              S_OK);
    bool selected = false;
    // Registered before Tools/Data Sensor... fires, so the handler runs once the dialog appears.
    // It sets selected, which the wait below polls.
    WhenShown<CDeviceSelectionDlg>(
        [&](CDeviceSelectionDlg* dialog) {
            auto* families =
                static_cast<CListBox*>(dialog->GetDlgItem(CDeviceSelectionDlg::kFamilyList));
            // There is no break, so if a family name appeared twice the last match would stay
            // selected.
            for (int i = 0; i < families->GetCount(); ++i) {
                if (families->GetText(i) == QStringLiteral("Simulated data card"))
                    families->SetCurSel(i);
            }
            // Scan comes after the family is chosen so that the device list is filled. Index 0 is
            // then the first device the scan lists.
            Click(dialog, CDeviceSelectionDlg::kScan);
            static_cast<CListBox*>(dialog->GetDlgItem(CDeviceSelectionDlg::kDeviceList))
                ->SetCurSel(0);
            Click(dialog, IDOK);
        },
        &selected);
    FindItem(window, QStringLiteral("Tools/Data Sensor..."))->trigger();
    ASSERT_TRUE(WaitFor([&] { return selected; })) << "no Device Selection";
    CGeneralFrame* project = nullptr;
    // The frame alone is not enough: the panel must already hold a tab before the GetCurTab check
    // means anything.
    ASSERT_TRUE(WaitFor([&] {
        project = FindWindowOf<CGeneralFrame>();
        return project && project->GetControlPanelBar().GetTabCount() > 0;
    })) << "no play project";
    CControlPanelBar& panel = project->GetControlPanelBar();
    auto* tabs = qobject_cast<QTabBar*>(panel.GetTabCtrl().GetQWidget());
    ASSERT_NE(tabs, nullptr);
    // Tab 0 is current before the video opens. The Playback tab must take its place.
    ASSERT_EQ(panel.GetCurTab(), 0);

    Prompter().AnswerFileDialog({recording});
    FindItem(window, QStringLiteral("File/Open Video File..."))->trigger();
    ASSERT_TRUE(WaitFor([&] { return FindWindowOf<CVidView>() != nullptr; }))
        << "the video did not open";
    int playback = -1;
    // Searches by caption and stops at the first match. playback stays -1 if no tab is called
    // Playback.
    for (int tab = 0; tab < tabs->count() && playback < 0; ++tab)
        if (tabs->tabText(tab) == "Playback")
            playback = tab;
    // Greater than 0, not merely found, because Playback at index 0 would be the project's first
    // tab, which this project must not have.
    ASSERT_GT(playback, 0) << "the group's pages did not join the project's panel";
    EXPECT_EQ(tabs->currentIndex(), playback);
    CPlayControlTab* page = FindWindowOf<CPlayControlTab>();
    ASSERT_NE(page, nullptr);
    // Being the current tab is not enough: the page itself must be painted at its centre.
    EXPECT_TRUE(WaitFor([&] { return OnScreen(page->GetQWidget()); }))
        << "the play controls are not on the screen";
}

TEST_F(ControlPanelsFlow, TheNotesWindowsStepButtonsShowTheirIcons) {
    const QString recording = WorkPath(QStringLiteral("take.raw"));
    ASSERT_TRUE(CSampleRecording::Write(recording));
    CMainFrame* main = StartProgram({recording});
    ASSERT_NE(main, nullptr);
    auto* window = static_cast<QMainWindow*>(main->GetQWidget());
    ASSERT_TRUE(WaitFor([] { return FindWindowOf<CVidView>() != nullptr; })) << "no video";
    FindItem(window, QStringLiteral("Tools/Notes"))->trigger();
    CNoteNavBar* bar = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        bar = FindWindowOf<CNoteNavBar>();
        return bar && bar->GetQWidget()->isVisible();
    })) << "no notes window";

    // Each button's grab is kept so the two can be compared after the loop. Index 0 is back, 1 is
    // step.
    QImage shots[2];
    CButton* buttons[] = {&bar->GetBackButton(), &bar->GetStepButton()};
    for (int i = 0; i < 2; ++i) {
        QWidget* button = buttons[i]->GetQWidget();
        ASSERT_TRUE(WaitFor([&] { return OnScreen(button); })) << i;
        EXPECT_FALSE(buttons[i]->GetIcon().isNull()) << i;
        // The note sheet of the icon, pale yellow, shows on the button.
        ASSERT_TRUE(WaitFor([&] {
            shots[i] = GrabFromScreen(window, button);
            // The grab is retried until more than four pixels lie near that colour, as CountNear
            // judges it.
            return CountNear(shots[i], qRgb(0xfc, 0xe9, 0x4f)) > 4;
        })) << "no icon on button "
            << i;
    }
    // The two grabs must differ, so a single image drawn on both buttons fails.
    EXPECT_NE(shots[0], shots[1]) << "back and step look alike";
    Quit(window, m_app);
}

TEST_F(ControlPanelsFlow, AFloatingControlPanelIsCalledControlPanel) {
    const QString recording = WorkPath(QStringLiteral("take.raw"));
    ASSERT_TRUE(CSampleRecording::Write(recording));
    CMainFrame* main = StartProgram({recording});
    ASSERT_NE(main, nullptr);
    auto* window = static_cast<QMainWindow*>(main->GetQWidget());
    // dynamic_cast gives null if the bar under kBarId is of another type, which the next assert
    // reports.
    auto* panel =
        dynamic_cast<CRecordControlPanelBar*>(main->GetControlBar(CRecordControlPanelBar::kBarId));
    ASSERT_NE(panel, nullptr);
    FindItem(window, QStringLiteral("View/Control Bar"))->trigger();
    ASSERT_TRUE(WaitFor([&] { return OnScreen(panel->GetQWidget()); }));

    // A double click on the panel where no control lies takes it off the window's edge.
    QWidget* bar = panel->GetQWidget();
    QPoint empty(-1, -1);
    // Scans rows upward from three pixels above the bottom in steps of four, and each row from the
    // left. For a bar 30 high the rows are 27, 23, … 3. The inner break only leaves the row; the
    // outer condition on empty.x() then ends the scan.
    for (int y = bar->height() - 3; y > 0 && empty.x() < 0; y -= 4)
        for (int x = 3; x < bar->width(); x += 4)
            if (!bar->childAt(x, y)) {
                empty = QPoint(x, y);
                break;
            }
    ASSERT_GE(empty.x(), 0) << "no free spot on the panel";
    // The double click lands where childAt found nothing, so it reaches the bar itself rather than
    // a control.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, empty);
    ASSERT_TRUE(WaitFor([&] { return panel->IsFloating() && OnScreen(bar); }))
        << "the panel did not float";
    QWidget* floating = panel->GetDockWidget();
    // The caption as the X server holds it for the window manager to draw.
    QString name;
    // xprop is rerun on each poll, waiting up to 10000 ms each time, because the name may reach
    // the X server after the window is shown. The WM_NAME line ends with the quoted caption.
    ASSERT_TRUE(WaitFor([&] {
        QProcess xprop;
        xprop.start(
            QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(floating->winId()), QStringLiteral("WM_NAME")});
        xprop.waitForFinished(10000);
        // trimmed() drops the trailing newline, so endsWith can match the closing quote.
        name = QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
        return name.endsWith(QStringLiteral("\"Control Panel\""));
    })) << name.toStdString();

    // A second double click docks it again.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, empty);
    EXPECT_TRUE(WaitFor([&] { return !panel->IsFloating() && OnScreen(bar); }));
    Quit(window, m_app);
}

TEST_F(ControlPanelsFlow, TheBackgroundImageMixerFollowsTheFramesItsVideoShows) {
    CMainFrame* main = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(main, nullptr);
    auto* window = static_cast<QMainWindow*>(main->GetQWidget());
    CVidView* video = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (video = FindWindowOf<CVidView>()) != nullptr; }));
    CPlayControlTab* page = FindWindowOf<CPlayControlTab>();
    ASSERT_NE(page, nullptr);

    // The same menu item both shows and hides the mixer. This first choice shows it.
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Background Image Mixer"));
    CBackgroundMixerWnd* mixer = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        mixer = video->GetMixer();
        return mixer && OnScreen(mixer->GetQWidget());
    })) << "no mixer on the screen";
    EXPECT_EQ(mixer->GetTitle(), "Background Image Mixer : Camera 2");
    QImage before;
    ASSERT_TRUE(WaitFor([&] {
        before = GrabFromScreen(window, mixer->GetQWidget());
        // Spread above 10 means the grab is not one flat colour, so a picture has been drawn.
        return Spread(before) > 10;
    })) << "the mixer shows no picture";

    // A step of the play controls shows the next frame in the mixer too.
    auto* step = qobject_cast<QAbstractButton*>(page->GetDlgItem(2005)->GetQWidget());
    ASSERT_NE(step, nullptr);
    // The frame number and the mixer's image are captured before the click so the changes can be
    // compared.
    const int shown = video->GetCurrentFrame();
    const QImage held = mixer->GetImage();
    QTest::mouseClick(step, Qt::LeftButton, {}, step->rect().center());
    // The video's frame must advance by exactly one. Then the mixer's held image, and then what is
    // painted, must both change.
    ASSERT_TRUE(WaitFor([&] { return video->GetCurrentFrame() == shown + 1; }));
    ASSERT_TRUE(WaitFor([&] { return mixer->GetImage() != held; })) << "the mixer missed the step";
    EXPECT_TRUE(WaitFor([&] { return GrabFromScreen(window, mixer->GetQWidget()) != before; }))
        << "the mixer kept the old frame";

    // Chosen again, the mixer goes.
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Background Image Mixer"));
    // Only visibility is checked, through the same mixer pointer as before.
    EXPECT_TRUE(WaitFor([&] { return !mixer->IsWindowVisible(); }));
    Quit(window, m_app);
}

}  // namespace
