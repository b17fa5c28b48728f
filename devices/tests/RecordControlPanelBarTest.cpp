/*
 * Checks that CRecordControlPanelBar derives from CPlayGroupControlPanelBar and that its
 * WM_CTLCOLOR answer turns only the label with kRedStaticId red. It checks this twice: once in the
 * text colour the bar leaves in the DC, and once in the pixels the label paints. The fixture
 * registers the program's resource module, builds a frame and creates the bar in it. Each case
 * creates a label on the bar, sends the colour message with a DC preset to a sentinel colour, then
 * grabs the bar's widget and counts reddish pixels over the label.
 */
#include "devices/RecordControlPanelBar.h"
#include "platform/framework/DC.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/Static.h"
#include "resources/ProgramResources.h"
#include "testsupport/IsolatedTest.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

// The main window's record control-panel bar is a play-group control-panel bar whose label
// 1012 reads in red; its other labels keep their colour.

namespace {

class RecordControlPanelBarTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        // The module joins the chain before the frame and bar are made, and TearDown removes it
        // only after both windows are destroyed.
        CResourceChain::AddModule(&CProgramResources::Module());
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->LoadFrame(0));
        ASSERT_TRUE(m_bar.CreateIn(m_frame));
        m_frame->ShowControlBar(&m_bar, TRUE, FALSE);
    }
    void TearDown() override {
        m_bar.DestroyWindow();
        m_frame->DestroyWindow();
        CResourceChain::RemoveModule(&CProgramResources::Module());
        IsolatedTest::TearDown();
    }

    CFrameWnd* m_frame = nullptr;
    // The bar is built with a callback that yields nullptr, and this test depends on nothing that
    // callback would supply.
    CRecordControlPanelBar m_bar{[] { return nullptr; }};
};

// Both ends of each range are included, matching QRect's inclusive right and bottom. For example,
// pure red (255,0,0) counts, while dark grey (100,100,100) and orange (255,160,0) do not.
int RedPixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 160 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    return count;
}

TEST_F(RecordControlPanelBarTest, OnlyItsLabel1012ReadsInRed) {
    EXPECT_TRUE(m_bar.IsKindOf(RUNTIME_CLASS(CPlayGroupControlPanelBar)));
    const struct {
        int id;
        bool red;
    } cases[] = {{CRecordControlPanelBar::kRedStaticId, true}, {1013, false}};
    for (const auto& c : cases) {
        CStatic label;
        ASSERT_TRUE(label.Create(QStringLiteral("MMMM MMMM"), WS_CHILD | WS_VISIBLE,
                                 CRect(4, 4, 150, 30), &m_bar, static_cast<UINT>(c.id)));
        // What the bar answers for the label...
        CDC colours;
        // A sentinel: a bar that leaves the DC alone gives RGB(1,2,3) back, so an untouched label
        // can be told apart from one given any real colour. COLORREF(255) is red, because RGB
        // keeps red in the low byte.
        colours.SetTextColor(RGB(1, 2, 3));
        m_bar.SendMessage(WM_CTLCOLOR, reinterpret_cast<WPARAM>(&colours),
                          reinterpret_cast<LPARAM>(&label));
        EXPECT_EQ(colours.GetTextColor(), c.red ? COLORREF(255) : RGB(1, 2, 3)) << c.id;
        // ...is how the label paints.
        label.GetQWidget()->raise();
        const QImage shot = m_bar.GetQWidget()->grab().toImage();
        const QRect area = label.GetQWidget()->geometry();
        if (c.red)
            EXPECT_GT(RedPixels(shot, area), 0) << c.id;
        else
            EXPECT_EQ(RedPixels(shot, area), 0) << c.id;
        label.DestroyWindow();
    }
}

}  // namespace
