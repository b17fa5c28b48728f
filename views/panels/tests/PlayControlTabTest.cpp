/*
 * Tests the play control page. The fixture builds a frame, a play control and the page. Connect
 * wires the play control to a Member that records every callback it receives. Each test drives the
 * page with simulated mouse and key input, or with direct calls, and checks both the play
 * control's state and the page's fields. CPlayFrame's OnCmdMsg sends play command ids to the play
 * control, so button clicks on the page reach it. ManualClock fixes time, so timer ticks give
 * exact rates. SetUp's order matters: the page gets the play control when it is created, and
 * SetPlayBar followed by ResetRange gives the slide the member's 0..99 range.
 */
#include "views/panels/PlayControlTab.h"

#include "platform/controls/SlideWidget.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/ResourceChain.h"
#include "resources/ProgramResources.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/ManualClock.h"
#include "views/PlayControlWnd.h"
#include "views/panels/tests/FakePlaybackList.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

namespace {

// The owner of the play control: a member of 100 frames recorded at 25 fps.
struct Member {
    // Frame count reported to the play control; 100 frames make the slide's range 0..99.
    int count = 100;
    // Written by the frame-changed callback and read back by the current-frame callback, so the
    // play control sees its own moves.
    int current = 0;
    // Every frame reported as changed, in order.
    std::vector<int> shown;
    // One (frame, on) pair for each synchronize call.
    std::vector<std::pair<int, int>> syncs;
    std::vector<int> baseSyncs;
    std::vector<int> continuous;
    std::vector<int> zeros;
};

// Turns the opaque callback context back into the Member; valid only for contexts passed as
// &member in Connect.
Member& Of(void* context) {
    return *static_cast<Member*>(context);
}

// Each callback is a lambda without captures, so it converts to a plain function pointer, and the
// member goes along as context. The member must outlive the play control's use of these callbacks.
// The frame number origin is always 0 and the rate always 25.
void Connect(CPlayControlWnd& play, Member& member) {
    play.SetGetFrameNumberCallback([](void*, int, int* origin) { *origin = 0; }, &member);
    play.SetGetFrameCountCallback([](void* c, int, int* count) { *count = Of(c).count; }, &member);
    play.SetGetCurrentFrameCallback([](void* c, int, int* frame) { *frame = Of(c).current; },
                                    &member);
    play.SetGetTimeCallback(
        [](void*, double* rate) {
            *rate = 25.0;
            return TRUE;
        },
        &member);
    play.SetFrameChangedCallback(
        [](void* c, int frame) {
            Of(c).current = frame;
            Of(c).shown.push_back(frame);
        },
        &member);
    play.SetSynchronizeCallback(
        [](void* c, int frame, int on) { Of(c).syncs.emplace_back(frame, on); }, &member);
    play.SetBaseSyncCallback([](void* c, int on) { Of(c).baseSyncs.push_back(on); }, &member);
    play.SetContinuousCallback([](void* c, int on) { Of(c).continuous.push_back(on); }, &member);
    play.SetZeroCallback([](void* c, int frame) { Of(c).zeros.push_back(frame); }, &member);
}

// The play group's frame as far as the page needs it: the play commands and controls go to
// its play control.
class CPlayFrame : public CFrameWnd {
public:
    // Stays null until SetUp sets it; while it is null, every command goes to the base class.
    CPlayControlWnd* m_play = nullptr;

    // Play commands are the ids the play control claims plus jump, zero and skip edit. Only when
    // the play control handles one does the frame stop there; every other command falls through to
    // the base class.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        const bool forPlay = CPlayControlWnd::IsPlayControlId(nID) || nID == PlayControlId::kJump ||
                             nID == PlayControlId::kZero || nID == PlayControlId::kSkipEdit;
        if (m_play && forPlay && m_play->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// An owner window that records the slide's messages as "message pointer value".
class CRecordingOwner : public CWnd {
public:
    QStringList messages;

    // Records only the three play-bar messages, as "message wParam lParam", and answers 0; every
    // other message goes to the base window procedure.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kPlayBarTracking || message == kPlayBarReleased ||
            message == kPlayBarResetLimits) {
            messages << QString("%1 %2 %3").arg(message).arg(wParam).arg(lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class PlayControlTabTest : public IsolatedTest {
protected:
    // The resources are added before any window so the templates can be found. The page is created
    // with the play control, and its window is exposed before SetPlayBar, so slide positions map
    // to real pixels.
    void SetUp() override {
        IsolatedTest::SetUp();
        CResourceChain::AddModule(&CProgramResources::Module());
        m_clock.Set(1000000);
        m_frame = new CPlayFrame;
        ASSERT_TRUE(m_frame->LoadFrame(0));
        m_frame->MoveWindow(0, 0, 900, 400);
        ASSERT_TRUE(m_play.Create(nullptr, "play control", 0, CRect(), nullptr, 0));
        Connect(m_play, m_member);
        m_frame->m_play = &m_play;
        ASSERT_TRUE(m_tab.Create(m_frame, &m_play));
        m_tab.MoveWindow(0, 0, 700, 300);
        m_tab.ShowWindow(SW_SHOW);
        m_frame->ShowWindow(SW_SHOW);
        // The frame must be on screen before any geometry is read; At and PositionOf depend on the
        // slide's real size.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame->GetQWidget()));
        m_play.SetPlayBar(&m_tab);
        m_play.ResetRange();
    }
    // Reverses SetUp. The play bar is detached first, so the play control no longer writes to a
    // page that is being destroyed.
    void TearDown() override {
        m_play.SetPlayBar(nullptr);
        m_tab.DestroyWindow();
        m_play.DestroyWindow();
        m_frame->DestroyWindow();
        CResourceChain::RemoveModule(&CProgramResources::Module());
        IsolatedTest::TearDown();
    }

    // Null when the page has no item with that id.
    QWidget* Item(int id) {
        CWnd* item = m_tab.GetDlgItem(id);
        return item ? item->GetQWidget() : nullptr;
    }
    QString Text(int id) { return m_tab.GetDlgItemText(id); }
    void Click(int id) {
        QWidget* button = Item(id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    bool Checked(int id) {
        auto* box = qobject_cast<QAbstractButton*>(Item(id));
        return box && box->isChecked();
    }
    // The cast assumes the page's slide widget is a CSlideWidget.
    CSlideWidget* Slide() { return static_cast<CSlideWidget*>(m_tab.GetSlideWidget()); }
    // Pixel of a value along the slide, at half its height.
    QPoint At(int value) { return {Slide()->PositionOf(value), Slide()->height() / 2}; }
    // Press, a move to the midpoint, a move to the end, then release; the middle move gives at
    // least one tracking step between press and release.
    void Drag(int from, int to) {
        QTest::mousePress(Slide(), Qt::LeftButton, Qt::NoModifier, At(from));
        QTest::mouseMove(Slide(), At((from + to) / 2));
        QTest::mouseMove(Slide(), At(to));
        QTest::mouseRelease(Slide(), Qt::LeftButton, Qt::NoModifier, At(to));
    }

    // m_member is declared before m_play and m_tab, so it is destroyed after both and outlives
    // their callbacks.
    ManualClock m_clock;
    Member m_member;
    CPlayFrame* m_frame = nullptr;
    CPlayControlWnd m_play;
    CPlayControlTab m_tab;
};

// A page created without a play control shows its starting values. The rate slider spans 2..60 and
// sits at 40, matching the speed of 20.0.
TEST_F(PlayControlTabTest, OpensWithItsStartingFields) {
    CPlayControlTab fresh;
    ASSERT_TRUE(fresh.Create(m_frame, nullptr));
    EXPECT_EQ(fresh.GetDlgItemText(CPlayControlTab::kJumpField), "0");
    EXPECT_EQ(fresh.GetDlgItemText(CPlayControlTab::kRatioField), "1");
    EXPECT_EQ(fresh.GetDlgItemText(CPlayControlTab::kFrameField), "0");
    EXPECT_EQ(fresh.GetDlgItemText(CPlayControlTab::kTimeField), "0.0000");
    EXPECT_EQ(fresh.GetDlgItemText(CPlayControlTab::kSpeedText), "20.0");
    auto* slider =
        qobject_cast<QSlider*>(fresh.GetDlgItem(CPlayControlTab::kRateSlider)->GetQWidget());
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), 2);
    EXPECT_EQ(slider->maximum(), 60);
    EXPECT_EQ(slider->value(), 40);
    EXPECT_EQ(fresh.GetSpeed(), 20.0);
    // The slide's wrapper took the template's place under its id, the slide inside it.
    ASSERT_NE(fresh.GetSlideWidget(), nullptr);
    // The dynamic_cast fails unless the item under the slide's id is the wrapper type.
    auto* wrapper = dynamic_cast<CCWSlide*>(fresh.GetDlgItem(CPlayControlTab::kPositionSlide));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_FALSE(wrapper->IsEmpty());
    EXPECT_EQ(fresh.GetSlideWidget()->parentWidget(), wrapper->GetQWidget());
    // With no playbacks, the tree holds one root placeholder.
    CPlaybackTree& tree = fresh.GetTree();
    ASSERT_EQ(tree.GetCount(), 1u);
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), "No Playbacks");
    EXPECT_EQ(tree.GetItemImage(tree.GetRootItem()), kTreeImageSource);
    fresh.DestroyWindow();
}

TEST_F(PlayControlTabTest, TransportButtonsDriveThePlayControl) {
    // Both play buttons read "Play"; their tips tell the two directions apart.
    ASSERT_NE(Item(PlayControlId::kPlay), nullptr);
    ASSERT_NE(Item(PlayControlId::kPlayBackward), nullptr);
    EXPECT_EQ(Item(PlayControlId::kPlay)->toolTip(), "Play forward");
    EXPECT_EQ(Item(PlayControlId::kPlayBackward)->toolTip(), "Play backward");
    // Starting at frame 10 gives backward play frames to move through.
    m_play.GotoFrame(10, TRUE);
    Click(PlayControlId::kPlay);
    EXPECT_TRUE(m_play.IsPlaying());
    EXPECT_FALSE(m_play.IsBackward());
    Click(PlayControlId::kStop);
    EXPECT_FALSE(m_play.IsPlaying());
    Click(PlayControlId::kPlayBackward);
    EXPECT_TRUE(m_play.IsPlaying());
    EXPECT_TRUE(m_play.IsBackward());
    Click(PlayControlId::kStop);

    struct Step {
        int button;
        int expectFrame;
    };
    // Trace from frame 10: step forward twice to 11 and 12, back to 11, fast forward to 99 (the
    // last of 100 frames), then back to 98.
    const Step steps[] = {
        {PlayControlId::kFwd, 11},  {PlayControlId::kFwd, 12},  {PlayControlId::kBack, 11},
        {PlayControlId::kFFwd, 99}, {PlayControlId::kBack, 98},
    };
    for (const Step& step : steps) {
        Click(step.button);
        EXPECT_EQ(m_play.GetCurrentFrame(), step.expectFrame) << step.button;
        // The readout follows: frame number and its time at 25 fps.
        EXPECT_EQ(Text(CPlayControlTab::kFrameField), QString::number(step.expectFrame));
        // For example, frame 98 / 25 = 3.92, written with four decimals as "3.9200".
        EXPECT_EQ(Text(CPlayControlTab::kTimeField),
                  QString::asprintf("%5.4f", step.expectFrame / 25.0));
    }
    EXPECT_EQ(m_member.current, 98);
}

// Typing 42 and jumping gives frame 42, whose time is 42 / 25 = 1.68, shown as "1.6800". Zero then
// reports that frame.
TEST_F(PlayControlTabTest, JumpAndZeroUseTheTypedFrame) {
    auto* jump = qobject_cast<QLineEdit*>(Item(CPlayControlTab::kJumpField));
    ASSERT_NE(jump, nullptr);
    jump->clear();
    QTest::keyClicks(jump, "42");
    Click(PlayControlId::kJump);
    EXPECT_EQ(m_play.GetCurrentFrame(), 42);
    EXPECT_EQ(Text(CPlayControlTab::kFrameField), "42");
    EXPECT_EQ(Text(CPlayControlTab::kTimeField), "1.6800");
    Click(PlayControlId::kZero);
    EXPECT_EQ(m_member.zeros, std::vector<int>{42});

    jump->clear();
    // Frame 100 is past the last frame, 99, so a message box is expected and the frame stays at
    // 42; the box is registered before the click that raises it.
    QTest::keyClicks(jump, "100");
    Prompter().ExpectMessageBox("Invalid frame entered.", IDOK);
    Click(PlayControlId::kJump);
    EXPECT_EQ(m_play.GetCurrentFrame(), 42);
}

// The page lives inside the control panel: Enter jumps to the typed frame and Escape is
// ignored; neither key ends or hides the page.
TEST_F(PlayControlTabTest, EnterJumpsAndEscapeLeavesThePageInPlace) {
    auto* jump = qobject_cast<QLineEdit*>(Item(CPlayControlTab::kJumpField));
    ASSERT_NE(jump, nullptr);
    jump->clear();
    QTest::keyClicks(jump, "37");
    QTest::keyClick(jump, Qt::Key_Return);
    EXPECT_EQ(m_play.GetCurrentFrame(), 37);
    // Escape is pressed in both fields; the page must still exist, stay shown and keep frame 37.
    QTest::keyClick(jump, Qt::Key_Escape);
    QTest::keyClick(Item(CPlayControlTab::kRatioField), Qt::Key_Escape);
    EXPECT_TRUE(m_tab.GetSafeHwnd());
    EXPECT_TRUE(m_tab.IsWindowVisible());
    EXPECT_EQ(m_play.GetCurrentFrame(), 37);
}

TEST_F(PlayControlTabTest, ModeBoxesToggleThePlayControlAndShowItsState) {
    // The synchronize callback reports the current frame, so the pairs below carry 7.
    m_member.current = 7;
    struct Box {
        int id;
        std::function<int()> state;
    };
    // Each box is clicked twice; the flag and the check mark must go 1 then 0, and each callback
    // records on then off.
    const Box boxes[] = {
        {PlayControlId::kContinuous, [&] { return m_play.GetContinuous(); }},
        {PlayControlId::kSynchronize, [&] { return m_play.GetSynchronize(); }},
        {PlayControlId::kBaseSync, [&] { return m_play.GetBaseSync(); }},
    };
    for (const Box& box : boxes) {
        Click(box.id);
        EXPECT_EQ(box.state(), 1) << box.id;
        EXPECT_TRUE(Checked(box.id)) << box.id;
        Click(box.id);
        EXPECT_EQ(box.state(), 0) << box.id;
        EXPECT_FALSE(Checked(box.id)) << box.id;
    }
    EXPECT_EQ(m_member.continuous, (std::vector<int>{1, 0}));
    EXPECT_EQ(m_member.baseSyncs, (std::vector<int>{1, 0}));
    EXPECT_EQ(m_member.syncs, (std::vector<std::pair<int, int>>{{7, 1}, {7, 0}}));

    // The play control shows flags set elsewhere through the page.
    m_play.SetContinuous(1);
    m_play.ShowContinuous();
    m_play.SetBaseSync(1);
    m_play.ShowBaseSync();
    EXPECT_TRUE(Checked(PlayControlId::kContinuous));
    EXPECT_TRUE(Checked(PlayControlId::kBaseSync));
    EXPECT_FALSE(Checked(PlayControlId::kSynchronize));
}

// The rate is half the slider position: 60 gives 30.0, 2 gives 1.0, and 40 at startup gives 20.0.
TEST_F(PlayControlTabTest, RateSliderSetsTheRateWhenLetGo) {
    auto* slider = qobject_cast<QSlider*>(Item(CPlayControlTab::kRateSlider));
    ASSERT_NE(slider, nullptr);
    struct Case {
        int position;
        bool rightEnd;
        double rate;
    };
    // A click on the handle at either end leaves it there and lets go of it.
    for (const Case& c : {Case{60, true, 30.0}, Case{2, false, 1.0}}) {
        slider->setValue(c.position);
        // A point 4 pixels inside the end the handle sits at; press and release with no move must
        // leave the value unchanged.
        const QPoint handle(c.rightEnd ? slider->width() - 4 : 4, slider->height() / 2);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle);
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, handle);
        EXPECT_EQ(slider->value(), c.position);
        EXPECT_EQ(m_play.GetRate(), c.rate);
    }
}

// The ratio field shows the skip plus one: typing 4 gives skip 3, and SetSkipAndShow(9) shows
// "10".
TEST_F(PlayControlTabTest, RatioFieldSetsTheSkip) {
    auto* ratio = qobject_cast<QLineEdit*>(Item(CPlayControlTab::kRatioField));
    ASSERT_NE(ratio, nullptr);
    // The user selects the field's text and types over it.
    QTest::keyClick(ratio, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(ratio, "4");
    EXPECT_EQ(m_play.GetSkip(), 3);
    m_play.SetSkipAndShow(9);
    EXPECT_EQ(Text(CPlayControlTab::kRatioField), "10");
    EXPECT_EQ(m_tab.GetSpeedField(), 10);
}

// Enter ends the typing of a ratio as leaving the field does; it jumps nowhere.
TEST_F(PlayControlTabTest, EnterInTheRatioFieldKeepsTheRatioAndTheFrame) {
    auto* ratio = qobject_cast<QLineEdit*>(Item(CPlayControlTab::kRatioField));
    ASSERT_NE(ratio, nullptr);
    m_play.GotoFrame(7, TRUE);
    ratio->setFocus();
    QTest::keyClick(ratio, Qt::Key_A, Qt::ControlModifier);
    // Backspace clears the selected text, so the field holds only the typed 4.
    QTest::keyClick(ratio, Qt::Key_Backspace);
    QTest::keyClicks(ratio, "4");
    QTest::keyClick(ratio, Qt::Key_Return);
    EXPECT_EQ(m_play.GetSkip(), 3);
    EXPECT_EQ(Text(CPlayControlTab::kRatioField), "4");
    EXPECT_EQ(m_play.GetCurrentFrame(), 7);
    // Emptied and left with Enter, the field shows the ratio that holds.
    QTest::keyClick(ratio, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(ratio, Qt::Key_Backspace);
    EXPECT_EQ(Text(CPlayControlTab::kRatioField), "");
    // Enter on an empty field writes the ratio still in force, "4", back into it; the skip and the
    // frame stay as they were.
    QTest::keyClick(ratio, Qt::Key_Return);
    EXPECT_EQ(Text(CPlayControlTab::kRatioField), "4");
    EXPECT_EQ(m_play.GetSkip(), 3);
    EXPECT_EQ(m_play.GetCurrentFrame(), 7);
}

// Four timer messages, each after 40 ms of manual time, move play 4 frames. The achieved rate is 1
// / 0.040 = 25.0 frames a second.
TEST_F(PlayControlTabTest, TicksShowTheAchievedRate) {
    Click(PlayControlId::kPlay);
    for (int tick = 0; tick < 4; ++tick) {
        m_clock.Advance(40000);  // 40 ms: 25 frames a second
        // The timer message is sent directly, so the test decides when ticks happen.
        m_play.SendMessage(WM_TIMER, kPlayTimerId, 0);
    }
    Click(PlayControlId::kStop);
    EXPECT_EQ(m_play.GetCurrentFrame(), 4);
    EXPECT_EQ(Text(CPlayControlTab::kFrameField), "4");
    EXPECT_EQ(Text(CPlayControlTab::kSpeedText), "25.0");
}

// ResetRange in SetUp gave the range 0..99.
TEST_F(PlayControlTabTest, SlideMovesPositionAndMarkers) {
    int minimum = -1;
    int maximum = -1;
    m_tab.GetRange(&minimum, &maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 99);

    // The slide takes the value under the mouse's pixel, within a frame of the one aimed at;
    // the play control follows whatever the slide took.
    Drag(0, 60);
    int position = -1;
    m_tab.GetPosition(&position);
    EXPECT_NEAR(position, 60, 1);
    EXPECT_EQ(m_play.GetCurrentFrame(), position);
    EXPECT_EQ(m_member.current, position);
    EXPECT_EQ(Text(CPlayControlTab::kFrameField), QString::number(position));

    // The in marker still sits at 0 and the out marker at 99.
    Drag(0, 20);
    Drag(99, 80);
    int in = -1;
    int out = -1;
    m_tab.GetInOutPoints(&in, &out);
    EXPECT_NEAR(in, 20, 1);
    EXPECT_NEAR(out, 80, 1);
    int frame = -1;
    EXPECT_TRUE(m_play.GetInLimit(&frame));
    EXPECT_EQ(frame, in);
    EXPECT_TRUE(m_play.GetOutLimit(&frame));
    EXPECT_EQ(frame, out);
    EXPECT_EQ(m_play.GetCurrentFrame(), position);

    // A double click asks the play control to forget the markers.
    QTest::mouseDClick(Slide(), Qt::LeftButton, Qt::NoModifier, At(position));
    // Once the markers are cleared, the limit queries report false even with a null pointer.
    EXPECT_FALSE(m_play.GetInLimit(nullptr));
    EXPECT_FALSE(m_play.GetOutLimit(nullptr));
}

// With no owner, and with a play control that has no window, drags change nothing; only a created
// owner follows the slide.
TEST_F(PlayControlTabTest, SlideEventsNeedAnOwnerWindow) {
    m_tab.SetOwner(nullptr);
    Drag(0, 30);
    EXPECT_EQ(m_play.GetCurrentFrame(), 0);
    CPlayControlWnd windowless;
    m_tab.SetOwner(&windowless);
    Drag(30, 50);
    EXPECT_EQ(m_play.GetCurrentFrame(), 0);
    m_tab.SetOwner(&m_play);
    Drag(50, 70);
    EXPECT_NEAR(m_play.GetCurrentFrame(), 70, 1);
}

// The range, markers and position are set here so the press at 99 lands on the out marker, away
// from the position at 50.
TEST_F(PlayControlTabTest, SlideEventsReachTheOwnerAsPlayBarMessages) {
    CRecordingOwner owner;
    ASSERT_TRUE(owner.Create(nullptr, "owner", 0, CRect(), nullptr, 0));
    m_tab.SetOwner(&owner);
    m_tab.SetRange(0, 99);
    m_tab.SetInOutPoints(0, 99);
    m_tab.SetPosition(50);
    // Moves send the second value event (1225) with the value as it goes; letting go sends
    // the pointer-value event (1224) with where it stopped.
    QTest::mousePress(Slide(), Qt::LeftButton, Qt::NoModifier, At(99));
    QTest::mouseMove(Slide(), At(90));
    QTest::mouseRelease(Slide(), Qt::LeftButton, Qt::NoModifier, At(90));
    int in = 0;
    int out = 0;
    m_tab.GetInOutPoints(&in, &out);
    ASSERT_FALSE(owner.messages.isEmpty());
    // The last message is the release, carrying where the out marker stopped; every earlier one is
    // a tracking message.
    EXPECT_EQ(owner.messages.back(), QString("1224 3 %1").arg(out));
    for (int i = 0; i + 1 < owner.messages.size(); ++i)
        EXPECT_TRUE(owner.messages[i].startsWith("1225 3 ")) << owner.messages[i].toStdString();
    EXPECT_TRUE(owner.messages.contains(QString("1225 3 %1").arg(out)));

    owner.messages.clear();
    // A double click sends the reset-limits message with both parameters 0.
    QTest::mouseDClick(Slide(), Qt::LeftButton, Qt::NoModifier, At(50));
    EXPECT_TRUE(owner.messages.contains("1226 0 0"));
    // The page's owner is set back to the play control before the recording window is destroyed.
    m_tab.SetOwner(&m_play);
    owner.DestroyWindow();
}

// Each getter returns exactly what its setter wrote. The in and out points can also be set one at
// a time.
TEST_F(PlayControlTabTest, SlideOperationsWriteOnlyChanges) {
    m_tab.SetRange(10, 200);
    int minimum = 0;
    int maximum = 0;
    m_tab.GetRange(&minimum, &maximum);
    EXPECT_EQ(minimum, 10);
    EXPECT_EQ(maximum, 200);

    m_tab.SetInOutPoints(30, 150);
    m_tab.SetPosition(40);
    int in = 0;
    int out = 0;
    int position = 0;
    m_tab.GetInOutPoints(&in, &out);
    m_tab.GetPosition(&position);
    EXPECT_EQ(std::make_pair(in, out), std::make_pair(30, 150));
    EXPECT_EQ(position, 40);
    m_tab.SetInPoint(35);
    m_tab.SetOutPoint(140);
    m_tab.GetInOutPoints(&in, &out);
    EXPECT_EQ(std::make_pair(in, out), std::make_pair(35, 140));

    // Without the slide's window the getters leave their values and the setters do nothing.
    CPlayControlTab unmade;
    int untouched = -5;
    int alsoUntouched = -6;
    unmade.GetRange(&untouched, &alsoUntouched);
    unmade.GetPosition(&untouched);
    unmade.GetInOutPoints(&untouched, &alsoUntouched);
    EXPECT_EQ(untouched, -5);
    EXPECT_EQ(alsoUntouched, -6);
    unmade.SetRange(1, 2);
    unmade.SetInOutPoints(1, 2);
    unmade.SetSpeedText(3.0);
}

// Expected label texts, in the order of the item ids noted beside each vector.
struct ScaleCase {
    const char* name;
    int minimum;
    int maximum;
    int rate;
    int offset;
    std::vector<QString> frames;  // 1019, 1006, 1007, 1013
    std::vector<QString> times;   // 1135, 1008, 1009, 1015
};

// Labels mark the first frame, the thirds and the last frame, shifted by the offset. For 0..299 at
// 25 fps the thirds are 99.67 and 199.33. Frames round to 100 and 200, and times are 99.67/25 =
// 3.99 and 199.33/25 = 7.97. With offset 50, frame 0 reads -50 and time -2.00. With no rate, times
// show the unrounded thirds. Fewer than 16 frames show "---" in the middle; 16 frames give 0, 5,
// 10, 15.
TEST_F(PlayControlTabTest, ScaleLabelsDivideTheRangeInThirds) {
    const ScaleCase cases[] = {
        {"300 frames at 25 fps",
         0,
         299,
         25,
         0,
         {"0", "100", "200", "299"},
         {" 0.00", " 3.99", " 7.97", "11.96"}},
        {"moved by an offset of 50",
         0,
         299,
         25,
         50,
         {"-50", "50", "150", "249"},
         {"-2.00", " 1.99", " 5.97", " 9.96"}},
        {"no rate: frames by thirds",
         0,
         299,
         0,
         30,
         {"-30", "70", "170", "269"},
         {"-30.00", "69.67", "169.33", "269.00"}},
        {"15 frames are too few for thirds",
         0,
         14,
         0,
         0,
         {"0", "---", "---", "14"},
         {" 0.00", "---", "---", "14.00"}},
        {"16 frames are enough",
         0,
         15,
         0,
         0,
         {"0", "5", "10", "15"},
         {" 0.00", " 5.00", "10.00", "15.00"}},
    };
    for (const ScaleCase& c : cases) {
        m_tab.SetRange(c.minimum, c.maximum);
        m_tab.UpdateScaleLabels(c.rate, c.offset);
        const int frameIds[] = {1019, 1006, 1007, 1013};
        const int timeIds[] = {1135, 1008, 1009, 1015};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Text(frameIds[i]), c.frames[static_cast<size_t>(i)]) << c.name << " " << i;
            EXPECT_EQ(Text(timeIds[i]), c.times[static_cast<size_t>(i)]) << c.name << " " << i;
        }
        // A middle label stands centred under its frame's place on the slide.
        for (int i : {1, 2}) {
            bool numeric = false;
            const int frame = Text(frameIds[i]).toInt(&numeric) + c.offset;
            if (!numeric)
                continue;
            for (int id : {frameIds[i], timeIds[i]}) {
                QWidget* label = Item(id);
                QWidget* page = m_tab.GetQWidget();
                const int centre = label->mapTo(page, QPoint(label->width() / 2, 0)).x();
                const int marker = Slide()->mapTo(page, QPoint(Slide()->PositionOf(frame), 0)).x();
                EXPECT_NEAR(centre, marker, 2) << c.name << " " << id;
            }
        }
    }
}

// A recording of 2^31 - 1 frames numbered from far off zero: the numbers past the int range are
// written whole, every label shown holds its text, and labels that would run into each other
// are thinned, the ends kept, however narrow the slide.
TEST_F(PlayControlTabTest, TenDigitScaleLabelsAreWrittenWholeAndNeverOverlap) {
    const int frameIds[] = {1019, 1006, 1007, 1013};
    const int timeIds[] = {1135, 1008, 1009, 1015};
    QWidget* page = m_tab.GetQWidget();
    const QRect wide = Slide()->geometry();
    // Range 0..2147483646, which is 2^31 - 1 frames.
    m_tab.SetRange(0, 0x7FFFFFFE);
    for (const int width : {wide.width(), wide.width() / 2, wide.width() / 5}) {
        SCOPED_TRACE(width);
        Slide()->resize(width, wide.height());
        // An offset of -262144 adds 262144 to each label. The last frame becomes 2147483646 +
        // 262144 = 2147745790, past the int range. The first third is 715827882 + 262144 =
        // 716090026.
        m_tab.UpdateScaleLabels(0, -262144);
        EXPECT_EQ(Text(frameIds[0]), "262144");
        EXPECT_EQ(Text(frameIds[1]), "716090026");
        EXPECT_EQ(Text(frameIds[2]), "1431917908");
        EXPECT_EQ(Text(frameIds[3]), "2147745790");
        for (const int* row : {frameIds, timeIds}) {
            std::vector<QRect> shown;
            for (int i = 0; i < 4; ++i) {
                auto* label = qobject_cast<QLabel*>(Item(row[i]));
                ASSERT_NE(label, nullptr);
                if (label->isHidden())
                    continue;
                // Every shown label is at least as wide as its text, and none overlaps a label
                // shown before it in the same row.
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                    << row[i];
                const QRect at(label->mapTo(page, QPoint(0, 0)), label->size());
                for (const QRect& other : shown)
                    EXPECT_FALSE(at.intersects(other)) << row[i];
                shown.push_back(at);
            }
            // The first label always shows. The last shows only at full width; at a half and a
            // fifth of the width, the test expects it hidden.
            EXPECT_FALSE(Item(row[0])->isHidden());
            EXPECT_EQ(Item(row[3])->isHidden(), width != wide.width()) << "the last label";
        }
    }
    // Restores the slide's geometry so the later checks and tests see the full layout.
    Slide()->setGeometry(wide);
    // Short numbers have room again: every label shows.
    m_tab.SetRange(0, 299);
    m_tab.UpdateScaleLabels(25, 0);
    for (const int id : frameIds)
        EXPECT_FALSE(Item(id)->isHidden()) << id;
    for (const int id : timeIds)
        EXPECT_FALSE(Item(id)->isHidden()) << id;
}

// The labels stand under their places on the slide as wide as it is now, not as it was when
// they were written: the page's first layout sizes the slide after the scale is set.
TEST_F(PlayControlTabTest, ScaleLabelsFollowTheSlideWhenItIsSizedAfterThem) {
    QWidget* page = m_tab.GetQWidget();
    const QRect wide = Slide()->geometry();
    const int values[] = {0, 100, 200, 299};
    const int frameIds[] = {1019, 1006, 1007, 1013};
    const int timeIds[] = {1135, 1008, 1009, 1015};
    m_tab.SetRange(0, 299);
    // In the first pass the labels are written while the slide is narrow and then it is widened;
    // in the second they are written wide and then it is narrowed. Either way they must match the
    // slide's current size.
    for (const int width : {wide.width() / 3, wide.width()}) {
        SCOPED_TRACE(width);
        if (width != wide.width())
            Slide()->resize(width, wide.height());
        m_tab.UpdateScaleLabels(25, 0);
        Slide()->resize(width == wide.width() ? wide.width() / 3 : wide.width(), wide.height());
        for (int i = 0; i < 4; ++i) {
            const int marker = Slide()->mapTo(page, QPoint(Slide()->PositionOf(values[i]), 0)).x();
            for (const int id : {frameIds[i], timeIds[i]}) {
                QWidget* label = Item(id);
                const int left = label->mapTo(page, QPoint(0, 0)).x();
                // The first label's left edge, the last label's right edge and each middle label's
                // centre must sit within 2 pixels of their frame's marker.
                const int at = i == 0   ? left
                               : i == 3 ? left + label->width() - 1
                                        : left + label->width() / 2;
                EXPECT_NEAR(at, marker, 2) << id;
            }
        }
    }
    Slide()->setGeometry(wide);
}

// The time field uses four decimals and the speed text one, so 24.96 reads "25.0". The
// expectations pair the SetCheck calls with the synchronize, base sync and continuous boxes.
TEST_F(PlayControlTabTest, FieldOperationsWriteTheirItems) {
    m_tab.SetFrameField(-12);
    m_tab.SetTimeField(-0.5);
    m_tab.SetSpeedText(24.96);
    m_tab.SetDlgItemText(CPlayControlTab::kJumpField, "-7");
    EXPECT_EQ(Text(CPlayControlTab::kFrameField), "-12");
    EXPECT_EQ(Text(CPlayControlTab::kTimeField), "-0.5000");
    EXPECT_EQ(Text(CPlayControlTab::kSpeedText), "25.0");
    EXPECT_EQ(m_tab.GetJumpFrame(), -7);
    m_tab.SetCheck2007(1);
    m_tab.SetCheck2011(1);
    m_tab.SetCheck2006(0);
    EXPECT_TRUE(Checked(PlayControlId::kSynchronize));
    EXPECT_TRUE(Checked(PlayControlId::kBaseSync));
    EXPECT_FALSE(Checked(PlayControlId::kContinuous));
}

// Polling is driven by messages reaching the page: one full interval of WM_NULL messages lists the
// view, renames the tree root and clears the list's changed flag.
TEST_F(PlayControlTabTest, PollsItsPlayGroupOnEveryTwentiethMessageWhileVisible) {
    FakePlaybackList list;
    CPlaybackView view;
    view.SetGroupMember(kPlaybackSourceVideo, 0, 0, 0);
    view.SetSourceName("/data/run1/take.avi");
    list.views = {&view};
    m_tab.SetOwnerLink(&list);
    auto send = [this](int messages) {
        for (int i = 0; i < messages; ++i)
            m_tab.SendMessage(WM_NULL);
    };
    send(CPlayControlTab::kPollInterval);
    EXPECT_EQ(m_tab.GetSeenCount(), 1);
    EXPECT_EQ(m_tab.GetListedCount(), 1);
    EXPECT_EQ(m_tab.GetTree().GetItemText(m_tab.GetTree().GetRootItem()), "Playback Sources");
    EXPECT_EQ(list.changed, 0);

    // Right after a poll a few messages do not poll again; the twentieth does.
    list.changed = 1;
    // Five messages after a poll are not enough for another poll, so the flag set to 1 stays.
    send(5);
    EXPECT_EQ(list.changed, 1);
    send(CPlayControlTab::kPollInterval);
    EXPECT_EQ(list.changed, 0);

    // A hidden page does not poll.
    list.changed = 1;
    // While the page is hidden, even three intervals of messages do not poll; once it is shown
    // again, one interval does.
    m_tab.ShowWindow(SW_HIDE);
    send(3 * CPlayControlTab::kPollInterval);
    EXPECT_EQ(list.changed, 1);
    m_tab.ShowWindow(SW_SHOW);
    send(CPlayControlTab::kPollInterval);
    EXPECT_EQ(list.changed, 0);
    // The link is removed before the local list goes out of scope.
    m_tab.SetOwnerLink(nullptr);
}

// Two SetRange calls with a view added between them, then one turn of posted events. Both views
// are listed, and one view fetch per view shows a single rebuild. The range keeps its maximum of
// 99.
TEST_F(PlayControlTabTest, NewRangeListsTheGroupsMembersWithoutWaitingForMessages) {
    FakePlaybackList list;
    CPlaybackView view;
    view.SetGroupMember(kPlaybackSourceVideo, 0, 0, 0);
    view.SetSourceName("/data/run1/take.avi");
    list.views = {&view};
    list.changed = 1;
    m_tab.SetOwnerLink(&list);
    // The play control resets the range when a member joins; members that join one after the
    // other before the event loop turns are listed by one rebuild.
    m_tab.SetRange(0, 99);
    CPlaybackView second;
    second.SetGroupMember(kPlaybackSourceVideo, 1, 0, 0);
    second.SetSourceName("/data/run1/other.avi");
    list.views.push_back(&second);
    m_tab.SetRange(0, 99);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_tab.GetListedCount(), 2);
    EXPECT_EQ(list.changed, 0);
    EXPECT_EQ(list.getViewCalls, 2);
    int minimum = 0, maximum = 0;
    m_tab.GetRange(&minimum, &maximum);
    EXPECT_EQ(maximum, 99);
    m_tab.SetOwnerLink(nullptr);
}

}  // namespace
