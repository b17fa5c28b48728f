/*
 * Tests a dialog bar and a tool bar that are built from templates looked up through a resource
 * chain. Each fixture setup registers an in-memory module holding one bar template, then loads and
 * shows a frame whose message map handles Play and decides whether Record is enabled. The tests
 * create bars on that frame and check four things: docking, pixel size from dialog base units,
 * where button clicks are routed, and enablement after idle updates. Teardown destroys the frame
 * before it removes the module.
 */
#include "platform/framework/Button.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/ControlWidgets.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/DialogBar.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/ToolBar.h"
#include "testsupport/IsolatedTest.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMainWindow>
#include <QToolBar>

namespace {

constexpr UINT kBarTemplate = 9501;
constexpr int kPlay = 1005;
constexpr int kRecord = 2028;
// The frame's message map has no entry for this id, so the tests expect it disabled unless the bar
// itself handles it.
constexpr int kOrphan = 2029;

CResourceModule BarModule() {
    CResourceModule module;
    module.name = QStringLiteral("bar tests");
    DialogTemplate bar;
    bar.id = kBarTemplate;
    bar.style = WS_CHILD;
    // These sizes are in dialog units; the first test converts cy = 30 to pixels with the template
    // font's base units.
    bar.cx = 200;
    bar.cy = 30;
    const DWORD button = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
    bar.items = {
        {DlgControl::Button, kPlay, QStringLiteral("Play"), 5, 5, 40, 20, button},
        {DlgControl::Button, kRecord, QStringLiteral("Record"), 50, 5, 40, 20, button},
        {DlgControl::Button, kOrphan, QStringLiteral("Other"), 95, 5, 40, 20, button},
        {DlgControl::Static, 2021, QStringLiteral("Group"), 140, 8, 50, 10, WS_CHILD | WS_VISIBLE},
    };
    module.dialogs.push_back(bar);
    return module;
}

// A frame that takes the bar's commands and decides whether Record is possible.
class CBarFrame : public CFrameWnd {
    DECLARE_MESSAGE_MAP()

public:
    int m_plays = 0;
    // OnUpdateRecord reads this flag, and it starts false, so Record begins disabled.
    bool m_canRecord = false;

protected:
    void OnPlay() { ++m_plays; }
    // The empty handler gives Record a command entry; its enabled state comes from OnUpdateRecord.
    void OnRecord() {}
    void OnUpdateRecord(CCmdUI* pCmdUI) { pCmdUI->Enable(m_canRecord); }
};

BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
ON_BN_CLICKED(kPlay, OnPlay)
ON_COMMAND(kRecord, OnRecord)
ON_UPDATE_COMMAND_UI(kRecord, OnUpdateRecord)
END_MESSAGE_MAP()

// A bar that handles one of its buttons itself, as a navigation bar does.
class COwnHandlerBar : public CDialogBar {
    DECLARE_MESSAGE_MAP()

public:
    int m_clicks = 0;

protected:
    void OnOwn() { ++m_clicks; }
};

BEGIN_MESSAGE_MAP(COwnHandlerBar, CDialogBar)
ON_BN_CLICKED(kOrphan, OnOwn)
END_MESSAGE_MAP()

class DialogBarTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        // The module is registered before the frame loads, so later Create calls can find the bar
        // template.
        CResourceChain::AddModule(&m_module);
        m_frame = new CBarFrame;
        ASSERT_TRUE(m_frame->LoadFrame(0));
        m_frame->MoveWindow(0, 0, 640, 480);
        m_frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        m_frame->DestroyWindow();
        CResourceChain::RemoveModule(&m_module);
        IsolatedTest::TearDown();
    }

    QAbstractButton* Button(CDialogBar& bar, int id) {
        // The id must name a control in the template, because the GetDlgItem result is used
        // without a check.
        return dynamic_cast<QAbstractButton*>(bar.GetDlgItem(id)->GetQWidget());
    }

    // The module is a fixture member, so its address stays valid from SetUp until TearDown removes
    // it.
    CResourceModule m_module = BarModule();
    CBarFrame* m_frame = nullptr;
};

TEST_F(DialogBarTest, DocksAtTheBottomWithTheTemplatesSize) {
    CDialogBar bar;
    ASSERT_TRUE(bar.Create(m_frame, kBarTemplate, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0xE820));
    auto* main = static_cast<QMainWindow*>(m_frame->GetQWidget());
    auto* strip = qobject_cast<QToolBar*>(bar.GetDockWidget());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(main->toolBarArea(strip), Qt::BottomToolBarArea);
    EXPECT_EQ(m_frame->GetControlBar(0xE820), &bar);
    // Pending events are processed before the laid-out height is compared.
    QCoreApplication::processEvents();
    const CSize size = bar.CalcFixedLayout(TRUE, TRUE);
    const CSize base = CDialog::DialogBaseUnits(CDialog::TemplateFont(m_module.dialogs[0]));
    // This converts dialog units to pixels with rounding: if base.cy is 16, then (30*16 + 4) / 8 =
    // 60.
    EXPECT_EQ(size.cy, (30 * base.cy + 4) / 8);
    EXPECT_EQ(bar.GetQWidget()->height(), size.cy);
    EXPECT_TRUE(bar.IsVisible());
    ASSERT_NE(bar.GetDlgItem(kPlay), nullptr);
    // The horizontal scale uses 4 instead of 8: if base.cx is 8, then (5*8 + 2) / 4 = 10.
    EXPECT_EQ(bar.GetDlgItem(kPlay)->GetQWidget()->x(), (5 * base.cx + 2) / 4);
}

TEST_F(DialogBarTest, CommandsGoToTheFrameAndButtonsFollowTheirUpdateHandlers) {
    CDialogBar bar;
    ASSERT_TRUE(bar.Create(m_frame, kBarTemplate, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0xE820));
    Button(bar, kPlay)->click();
    Button(bar, kPlay)->click();
    EXPECT_EQ(m_frame->m_plays, 2);

    // Play is enabled by the frame's click handler, Record follows OnUpdateRecord, and Other has
    // no frame handler and stays disabled.
    bar.OnUpdateCmdUI(m_frame, TRUE);
    EXPECT_TRUE(Button(bar, kPlay)->isEnabled());
    EXPECT_FALSE(Button(bar, kRecord)->isEnabled());
    EXPECT_FALSE(Button(bar, kOrphan)->isEnabled());
    m_frame->m_canRecord = true;
    // With FALSE passed, Record now turns on, and Other is still expected to be disabled.
    bar.OnUpdateCmdUI(m_frame, FALSE);
    EXPECT_TRUE(Button(bar, kRecord)->isEnabled());
    EXPECT_FALSE(Button(bar, kOrphan)->isEnabled());
}

TEST_F(DialogBarTest, ToolBarLoadsItsButtonsAndImagesFromTheChain) {
    // A 32 by 15 strip holds two images of the 16 by 15 size declared for toolbar 128.
    QImage strip(32, 15, QImage::Format_RGB32);
    strip.fill(Qt::blue);
    ASSERT_TRUE(strip.save(WorkPath("bar.png")));
    CResourceModule tools;
    tools.name = QStringLiteral("toolbar");
    // This entry lists Play, 0 and Record, so GetCount is 3 and Record sits at index 2.
    tools.toolBars.push_back({128, 16, 15, {kPlay, 0, kRecord}});
    tools.bitmaps.push_back({128, WorkPath("bar.png")});
    CResourceChain::AddModule(&tools);
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(m_frame));
    // No registered module has a toolbar 129, so loading it fails.
    EXPECT_FALSE(bar.LoadToolBar(129));
    ASSERT_TRUE(bar.LoadToolBar(128));
    EXPECT_EQ(bar.GetCount(), 3);
    EXPECT_EQ(bar.GetItemID(2), static_cast<UINT>(kRecord));
    EXPECT_EQ(bar.CommandToIndex(kPlay), 0);
    EXPECT_FALSE(bar.GetButtonAction(2)->icon().isNull());
    // The local module is removed before it goes out of scope.
    CResourceChain::RemoveModule(&tools);
}

TEST_F(DialogBarTest, MissingTemplateMakesNoBar) {
    CDialogBar bar;
    EXPECT_FALSE(bar.Create(m_frame, 4242, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0xE821));
    // A failed Create leaves the bar without a window handle.
    EXPECT_EQ(bar.GetSafeHwnd(), nullptr);
}

// The idle update serves a button whose handler sits in the bar itself: it stays enabled and its
// click reaches the bar, while the frame's buttons still follow the frame.
TEST_F(DialogBarTest, AButtonTheBarHandlesItselfStaysEnabledAndReachesIt) {
    COwnHandlerBar bar;
    ASSERT_TRUE(bar.Create(m_frame, kBarTemplate, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0xE820));
    // Other stays enabled here because COwnHandlerBar maps a handler for it.
    bar.OnUpdateCmdUI(m_frame, TRUE);
    EXPECT_TRUE(Button(bar, kOrphan)->isEnabled());
    EXPECT_TRUE(Button(bar, kPlay)->isEnabled());
    EXPECT_FALSE(Button(bar, kRecord)->isEnabled());
    Button(bar, kOrphan)->click();
    EXPECT_EQ(bar.m_clicks, 1);
    // Play's click still reaches the frame and leaves the bar's counter unchanged.
    Button(bar, kPlay)->click();
    EXPECT_EQ(m_frame->m_plays, 1);
    EXPECT_EQ(bar.m_clicks, 1);
}

}  // namespace
