#include "platform/framework/CommandIcon.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/ToolBar.h"
#include "resources/ProgramIcons.h"
#include "resources/ProgramResources.h"
#include "testsupport/DesktopIconTheme.h"
#include "testsupport/IsolatedTest.h"
#include "views/panels/PlaybackTab.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The transport buttons of the control panel's page and of the play toolbar, as the program
// draws them: an enabled button shows its picture in full ink on the button, a disabled one
// shows it faded, so a user tells the two apart at sight; and each button shows a picture of its
// own, also where the desktop's icon theme holds the program's icon.

namespace {

constexpr UINT kPlayToolBar = 0xE823;

// The icon's square at the centre of the button, as the screen shows it.
QImage IconShown(QWidget* button, QSize iconSize) {
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect icon(QPoint(0, 0), iconSize);
    icon.moveCenter(shot.rect().center());
    return shot.copy(icon);
}

// The grey of the darkest pixel inside the icon's square at the centre of the button.
int DarkestInk(QWidget* button, QSize iconSize) {
    const QImage icon = IconShown(button, iconSize);
    int darkest = 255;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            darkest = std::min(darkest, qGray(icon.pixel(x, y)));
    return darkest;
}

// Each button shows a picture of its own: the user tells play from stop at sight.
void ExpectAllDiffer(const std::vector<QImage>& icons) {
    for (size_t i = 0; i < icons.size(); ++i)
        for (size_t j = i + 1; j < icons.size(); ++j)
            EXPECT_NE(icons[i], icons[j]) << "buttons " << i << " and " << j << " look alike";
}

class PlayButtonLookTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        CProgramResources::Register();
        // The desktop holds the program's icon, as it does from the program's second start on.
        m_theme = std::make_unique<DesktopIconTheme>(
            QStringLiteral("reelmark"),
            CProgramIcons::Draw(QStringLiteral("reelmark-program")).pixmap(48, 48).toImage());
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->LoadFrame(0));
        m_frame->MoveWindow(0, 0, 600, 500);
    }
    void TearDown() override {
        m_frame->DestroyWindow();
        AfxSetIconPainter({});
        m_theme.reset();
        CResourceChain::RemoveModule(&CProgramResources::Module());
        IsolatedTest::TearDown();
    }

    // Enabled: the picture in near-full ink on the light button; disabled: clearly paler.
    static void ExpectEnabledLooksEnabled(QWidget* button, QSize iconSize,
                                          const std::function<void(bool)>& enable) {
        enable(true);
        const int enabled = DarkestInk(button, iconSize);
        enable(false);
        const int disabled = DarkestInk(button, iconSize);
        enable(true);
        EXPECT_LE(enabled, 80) << "the enabled button looks greyed";
        EXPECT_GE(disabled, enabled + 60) << "the disabled button looks enabled";
    }

    CFrameWnd* m_frame = nullptr;
    std::unique_ptr<DesktopIconTheme> m_theme;
};

TEST_F(PlayButtonLookTest, PanelPageButtonsLookEnabledUntilDisabled) {
    CPlaybackTab tab(m_frame);
    ASSERT_TRUE(tab.Create(m_frame));
    tab.ShowWindow(SW_SHOW);
    m_frame->ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame->GetQWidget()));
    std::vector<QImage> icons;
    for (int id : {2002, 2009, 2004, 2003, 2005, 2001, 2010}) {
        SCOPED_TRACE(id);
        CWnd* control = tab.GetDlgItem(id);
        ASSERT_NE(control, nullptr);
        auto* button = qobject_cast<QAbstractButton*>(control->GetQWidget());
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->icon().isNull());
        ExpectEnabledLooksEnabled(button, button->iconSize(),
                                  [control](bool on) { control->EnableWindow(on); });
        icons.push_back(IconShown(button, button->iconSize()));
    }
    ExpectAllDiffer(icons);
    tab.DestroyWindow();
}

TEST_F(PlayButtonLookTest, PlayToolBarButtonsLookEnabledUntilDisabled) {
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(m_frame, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP, kPlayToolBar));
    ASSERT_TRUE(bar.LoadToolBar(kPlayToolBar));
    m_frame->ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame->GetQWidget()));
    QToolBar* widget = bar.GetToolBarCtrl();
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(bar.GetCount(), 5);
    std::vector<QImage> icons;
    for (int i = 0; i < bar.GetCount(); ++i) {
        SCOPED_TRACE(i);
        QAction* action = bar.GetButtonAction(i);
        ASSERT_NE(action, nullptr);
        ASSERT_FALSE(action->icon().isNull());
        QWidget* button = widget->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        ExpectEnabledLooksEnabled(button, widget->iconSize(),
                                  [action](bool on) { action->setEnabled(on); });
        icons.push_back(IconShown(button, widget->iconSize()));
    }
    ExpectAllDiffer(icons);
}

}  // namespace
