/*
 * Tests the control-panel bars and SyncTreeLabels against a dialog module built in memory, with a
 * bar template that holds a tab control and two buttons and an empty page template. The fixture
 * docks a bar in a frame, attaches its tab control and files two CTabDlg pages under each of three
 * tabs. The tests then drive selection, removal, lookup by name, floating and drawing, and read
 * back which page widget is not hidden. A frame subclass records the tab-change messages the bar
 * posts, so a test can tell a user's click from a selection made by the program. The tree-label
 * tests build a tree from "level:text" lines and compare a dump of it with the expected lines.
 */
#include "platform/framework/FrameWnd.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/TreeCtrl.h"
#include "platform/framework/WinApp.h"
#include "testsupport/IsolatedTest.h"
#include "views/panels/BitmapControlPanelBar.h"
#include "views/panels/ControlPanelBar.h"
#include "views/panels/IconControlPanelBar.h"
#include "views/panels/TabDlg.h"
#include "views/panels/TreeLabels.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// Both ids name templates in the module BarModule builds; that module is added to the resource
// chain before any bar or page loads a template from it.
constexpr UINT kBarTemplate = 9701;
constexpr UINT kPageTemplate = 9702;

CResourceModule BarModule() {
    CResourceModule module;
    module.name = QStringLiteral("control panel tests");
    DialogTemplate bar;
    bar.id = kBarTemplate;
    bar.style = WS_CHILD;
    bar.cx = 200;
    bar.cy = 120;
    // The tab control is listed without WS_VISIBLE. The two buttons carry the ids the icon bar
    // binds as its first and second tab buttons, and "Cams" is read back from the first of them in
    // IconButtonsFollowTheFirstTwoTabs.
    bar.items = {
        {DlgControl::Tab, kControlPanelTabId, QString(), 2, 2, 190, 14, WS_CHILD},
        {DlgControl::Button, kFirstTabButton, QStringLiteral("Cams"), 2, 100, 30, 14,
         WS_CHILD | WS_VISIBLE},
        {DlgControl::Button, kSecondTabButton, QStringLiteral("Play"), 40, 100, 30, 14,
         WS_CHILD | WS_VISIBLE},
    };
    // The page template has no items, because the tests only show, hide and place the page
    // windows.
    DialogTemplate page;
    page.id = kPageTemplate;
    page.style = WS_CHILD;
    page.cx = 100;
    page.cy = 60;
    module.dialogs = {bar, page};
    return module;
}

// Frame that stores each kControlPanelTabChanged message's tab in arrival order, so a test can
// count the reports and see which tab each one named.
class CPanelFrame : public CFrameWnd {
    DECLARE_MESSAGE_MAP()

public:
    std::vector<WPARAM> m_tabChanges;

protected:
    // The tab index arrives in wParam, and every report is expected to carry lParam 0.
    LRESULT OnTabChanged(WPARAM tab, LPARAM lParam) {
        EXPECT_EQ(lParam, 0);
        m_tabChanges.push_back(tab);
        return 0;
    }
};

BEGIN_MESSAGE_MAP(CPanelFrame, CFrameWnd)
ON_MESSAGE(kControlPanelTabChanged, OnTabChanged)
END_MESSAGE_MAP()

class ControlPanelBarTest : public IsolatedTest {
protected:
    // The module is added before the frame and bar load templates. Each tab gets page 0 through
    // AddPage, which names the tab and gives it a colour code equal to its index, and page 1
    // through SetTabPage. Every tab's current page is 0 and tab 0 ends up selected, so Shown()
    // starts at (0, 0).
    void SetUp() override {
        IsolatedTest::SetUp();
        CResourceChain::AddModule(&m_module);
        m_frame = new CPanelFrame;
        ASSERT_TRUE(m_frame->LoadFrame(0));
        ASSERT_TRUE(m_bar.Create(m_frame, kBarTemplate, WS_VISIBLE | CBRS_ALIGN_LEFT, 0xE900));
        m_bar.AttachTabControl(TRUE);
        ASSERT_NE(m_bar.GetTabCtrl().GetSafeHwnd(), nullptr);
        const char* names[] = {"Devices", "Playback", "Analysis"};
        for (int tab = 0; tab < 3; ++tab) {
            for (int page = 0; page < 2; ++page) {
                auto& dialog = m_pages[tab][page];
                dialog = std::make_unique<CTabDlg>(kPageTemplate);
                ASSERT_TRUE(dialog->Create(&m_bar));
            }
            // AddPage returns the new tab's index, which equals the loop counter because the tabs
            // are added in order.
            EXPECT_EQ(m_bar.AddPage(m_pages[tab][0].get(), names[tab], tab), tab);
            m_bar.SetTabPage(m_pages[tab][1].get(), tab, 1);
            m_bar.SetCurrentPage(tab, 0);
        }
        m_bar.SelectTab(0, 0);
    }
    // The pages are released first while their host bar still exists, then the bar and the frame
    // go, and the module leaves the chain last.
    void TearDown() override {
        for (auto& tab : m_pages)
            for (auto& page : tab)
                page.reset();
        m_bar.DestroyWindow();
        m_frame->DestroyWindow();
        CResourceChain::RemoveModule(&m_module);
        IsolatedTest::TearDown();
    }
    // The one shown page as (tab, page), or (-1, -1).
    std::pair<int, int> Shown() {
        // Scans only the six fixture pages and fails the test if two of them are visible. A page
        // outside the fixture, such as extra below, is not counted, so the result can be (-1, -1)
        // while such a page shows.
        std::pair<int, int> shown{-1, -1};
        for (int tab = 0; tab < 3; ++tab) {
            for (int page = 0; page < 2; ++page) {
                if (!m_pages[tab][page]->GetQWidget()->isHidden()) {
                    EXPECT_EQ(shown.first, -1) << "two pages shown";
                    shown = {tab, page};
                }
            }
        }
        return shown;
    }

    // Initialised from BarModule when the fixture is built, so the module exists by the time SetUp
    // adds it to the chain.
    CResourceModule m_module = BarModule();
    CPanelFrame* m_frame = nullptr;
    CControlPanelBar m_bar;
    // Indexed [tab][page], with three tabs of two pages each.
    std::unique_ptr<CTabDlg> m_pages[3][2];
};

TEST_F(ControlPanelBarTest, PagesAreFiledPerTabAndShownAtTheirPlace) {
    EXPECT_EQ(m_bar.GetTabCount(), 3);
    EXPECT_EQ(m_bar.GetTabColourCode(2), 2);
    EXPECT_EQ(m_bar.GetTabPage(1, 1), m_pages[1][1].get());
    // Page 2 lies past the two pages filed for tab 1, so the lookup gives null.
    EXPECT_EQ(m_bar.GetTabPage(1, 2), nullptr);

    m_bar.SelectTab(2, 1);
    EXPECT_EQ(m_bar.GetCurTab(), 2);
    EXPECT_EQ(Shown(), std::make_pair(2, 1));
    const QWidget* page = m_pages[2][1]->GetQWidget();
    // A shown page sits at the bar's fixed page position.
    EXPECT_EQ(page->pos(), QPoint(kControlPanelPageX, kControlPanelPageY));

    // A later page beyond the table grows it.
    CTabDlg extra(kPageTemplate);
    ASSERT_TRUE(extra.Create(&m_bar));
    // With tabs 0 to 2 in the table, filing a page under tab 4 grows it to five tabs. Tab 3 is
    // left without a page, and tab 4's current page becomes 2.
    m_bar.SetTabPage(&extra, 4, 2);
    EXPECT_EQ(m_bar.GetTabCount(), 5);
    EXPECT_EQ(m_bar.GetCurrentPage(4), 2);
    EXPECT_EQ(m_bar.GetTabPage(3, 0), nullptr);
    m_bar.ShowTabPage(4, 2);
    EXPECT_FALSE(extra.GetQWidget()->isHidden());
    // Showing tab 4's page hid the fixture page that was visible, so only extra shows.
    EXPECT_EQ(Shown(), std::make_pair(-1, -1));
}

TEST_F(ControlPanelBarTest, SetCurrentPageShowsAtOnceOnlyOnTheSelectedTab) {
    m_bar.SetCurrentPage(1, 1);  // tab 1 is not selected
    // Tab 1's current page is recorded, but nothing changes on screen while tab 1 is not selected.
    EXPECT_EQ(Shown(), std::make_pair(0, 0));
    m_bar.SetCurrentPage(0, 1);
    EXPECT_EQ(Shown(), std::make_pair(0, 1));
    m_bar.SetCurrentPage(7, 1);  // no such tab
    // An unknown tab leaves both the table and the screen unchanged.
    EXPECT_EQ(Shown(), std::make_pair(0, 1));
}

TEST_F(ControlPanelBarTest, UsersTabChangeShowsTheTabsPageAndTellsTheFrame) {
    m_bar.SetCurrentPage(1, 1);
    // The tab control's widget is a QTabBar, and setting its index goes through the same path as a
    // user's click.
    auto* tabs = qobject_cast<QTabBar*>(m_bar.GetTabCtrl().GetQWidget());
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);  // as a click would
    EXPECT_EQ(Shown(), std::make_pair(1, 1));
    EXPECT_TRUE(m_frame->m_tabChanges.empty());  // posted, not sent
    // Delivering the posted events runs the frame's handler, which gets exactly one report, for
    // tab 1.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_frame->m_tabChanges, std::vector<WPARAM>{1});

    // Selecting from the program does not report.
    m_bar.SelectTab(2, 0);
    // Even after the posted events are delivered, the count stays at one.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_frame->m_tabChanges.size(), 1u);
}

TEST_F(ControlPanelBarTest, ATabTakenOutLeavesTheOthersAsTheyShow) {
    m_bar.SelectTab(2, 1);
    // Reads the labels from the tab control itself, so the check covers what the user sees and not
    // only the bar's table.
    const auto texts = [this] {
        QStringList names;
        for (int i = 0; i < m_bar.GetTabCtrl().GetItemCount(); ++i)
            names << m_bar.GetTabCtrl().GetItemText(i);
        return names;
    };
    // By any of its pages; the tabs after it move up with their pages and colours.
    m_bar.RemovePage(m_pages[1][1].get());
    EXPECT_EQ(texts(), QStringList({"Devices", "Analysis"}));
    EXPECT_EQ(m_bar.GetTabCount(), 2);
    // Removing a tab drops both of its pages, including the page not passed to RemovePage.
    EXPECT_EQ(m_bar.FindPageTab(m_pages[1][0].get()), -1);
    EXPECT_EQ(m_bar.FindPageTab(m_pages[2][0].get()), 1);
    // Analysis moved from index 2 to index 1 and kept colour code 2. The selection followed it to
    // 1, and its page (2, 1) stays shown.
    EXPECT_EQ(m_bar.GetTabColourCode(1), 2);
    EXPECT_EQ(m_bar.GetCurTab(), 1);
    EXPECT_EQ(Shown(), std::make_pair(2, 1));

    // The tab in sight: its page goes from sight, the one now selected shows.
    m_bar.RemovePage(m_pages[2][1].get());
    EXPECT_EQ(texts(), QStringList({"Devices"}));
    // Removing the selected tab selects tab 0, and that tab's current page 0 shows.
    EXPECT_EQ(m_bar.GetCurTab(), 0);
    EXPECT_EQ(Shown(), std::make_pair(0, 0));

    CTabDlg stranger(kPageTemplate);
    // A page that was never added and a null page both leave the bar unchanged.
    m_bar.RemovePage(&stranger);
    m_bar.RemovePage(nullptr);
    EXPECT_EQ(m_bar.GetTabCount(), 1);
}

TEST_F(ControlPanelBarTest, SelectTabByName) {
    // Each case selects tab before and looks up name, then expects the tab after and the shown
    // page. The "playback" case shows the match is case-sensitive, and an unknown name leaves the
    // selection as it was.
    const struct {
        const char* name;
        int before;
        int after;
        std::pair<int, int> shown;
    } cases[] = {
        {"Playback", 2, 1, {1, 0}},
        {"Devices", 2, 2, {2, 0}},  // the first tab is left alone
        {"Nothing", 1, 1, {1, 0}},
        {"playback", 2, 2, {2, 0}},
    };
    for (const auto& c : cases) {
        m_bar.SelectTab(c.before, 0);
        // The call returns true in every case, so its result does not tell whether a tab was
        // found.
        EXPECT_TRUE(m_bar.SelectTabByName(QString::fromLatin1(c.name)));
        EXPECT_EQ(m_bar.GetCurTab(), c.after) << c.name;
        EXPECT_EQ(Shown(), c.shown) << c.name;
    }
}

// A double click on the bar where no control lies floats it; floating, it names its window
// "Control Panel" once the program has a main window. A second double click docks it back.
TEST_F(ControlPanelBarTest, AFloatingBarIsCalledControlPanel) {
    // Docking is enabled on the bar and on the frame for the same sides before the bar is docked.
    m_bar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    m_frame->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    m_frame->DockControlBar(&m_bar);
    m_frame->ShowWindow(SW_SHOW);
    QWidget* bar = m_bar.GetQWidget();
    // A point two pixels in from the bar's bottom-right corner; the assert confirms that no child
    // control lies there, so the double click reaches the bar itself.
    const QPoint empty(bar->width() - 2, bar->height() - 2);
    ASSERT_EQ(bar->childAt(empty), nullptr);
    const auto doubleClick = [&] { QTest::mouseDClick(bar, Qt::LeftButton, {}, empty); };

    // Without a main window the title stays empty, and with one it becomes kFloatingCaption. The
    // title is cleared before each double click, so the check sees only what floating wrote.
    const struct {
        bool mainWindow;
        QString caption;
    } cases[] = {{false, QString()}, {true, CControlPanelBar::kFloatingCaption}};
    for (const auto& c : cases) {
        // A fresh CWinApp for each case; m_pMainWnd is cleared at the end of the case, before the
        // app goes out of scope.
        CWinApp app("panel");
        app.m_pMainWnd = c.mainWindow ? m_frame : nullptr;
        m_bar.GetDockWidget()->setWindowTitle(QString());
        doubleClick();
        ASSERT_TRUE(m_bar.IsFloating());
        EXPECT_TRUE(m_bar.GetDockWidget()->isVisible());
        EXPECT_EQ(m_bar.GetDockWidget()->windowTitle(), c.caption);
        doubleClick();
        EXPECT_FALSE(m_bar.IsFloating());
        EXPECT_TRUE(m_bar.GetDockWidget()->isVisible());
        // Docking back puts the dock widget under the frame's widget again and keeps it visible.
        EXPECT_EQ(m_bar.GetDockWidget()->parentWidget(), m_frame->GetQWidget());
        app.m_pMainWnd = nullptr;
    }
}

// A bar that was never created has no tab control: the current tab is -1, AddPage returns -1, and
// SelectTabByName still returns true.
TEST(ControlPanelBarAlone, WorksWithoutATabControl) {
    CControlPanelBar bar;
    EXPECT_EQ(bar.GetCurTab(), -1);
    EXPECT_EQ(bar.AddPage(nullptr, "Devices", 0), -1);
    EXPECT_TRUE(bar.SelectTabByName("Devices"));
}

TEST_F(IsolatedTest, IconButtonsFollowTheFirstTwoTabs) {
    CResourceModule module = BarModule();
    CResourceChain::AddModule(&module);
    auto* frame = new CPanelFrame;
    ASSERT_TRUE(frame->LoadFrame(0));
    CIconControlPanelBar bar;
    ASSERT_TRUE(bar.Create(frame, kBarTemplate, WS_VISIBLE | CBRS_ALIGN_LEFT, 0xE900));
    bar.AttachTabControl(TRUE);
    bar.AttachTabControl(TRUE);  // a second call keeps the buttons
    COwnerDrawButton& first = bar.GetTabButton(0);
    COwnerDrawButton& second = bar.GetTabButton(1);
    EXPECT_EQ(bar.GetDlgItem(kFirstTabButton), &first);
    EXPECT_EQ(bar.GetDlgItem(kSecondTabButton), &second);
    EXPECT_EQ(first.GetWindowText(), QStringLiteral("Cams"));

    const struct {
        int tab;
        int firstChecked;
        int secondChecked;
    } cases[] = {{1, 0, 1}, {0, 1, 0}, {2, 1, 0}, {1, 0, 1}, {-1, 0, 1}};
    for (const auto& c : cases) {
        bar.ShowTabPage(c.tab, 0);
        EXPECT_EQ(first.GetCheck(), c.firstChecked) << c.tab;
        EXPECT_EQ(second.GetCheck(), c.secondChecked) << c.tab;
    }
    bar.DestroyWindow();
    frame->DestroyWindow();
    CResourceChain::RemoveModule(&module);
}

TEST_F(IsolatedTest, ProjectPanelTabsWriteTheirNamesInTheirCodesColours) {
    CResourceModule module = BarModule();
    CResourceChain::AddModule(&module);
    auto* frame = new CPanelFrame;
    ASSERT_TRUE(frame->LoadFrame(0));
    CBitmapControlPanelBar bar;
    ASSERT_TRUE(bar.Create(frame, kBarTemplate, WS_VISIBLE | CBRS_ALIGN_LEFT, 0xE900));
    bar.AttachTabControl(TRUE);
    // Codes 0 to 2 draw in red, blue and green, and code 7 draws in black.
    const struct {
        int code;
        QRgb colour;
    } cases[] = {
        {0, qRgb(255, 0, 0)}, {1, qRgb(0, 0, 255)}, {2, qRgb(0, 200, 0)}, {7, qRgb(0, 0, 0)}};
    std::vector<std::unique_ptr<CTabDlg>> pages;
    for (const auto& c : cases) {
        pages.push_back(std::make_unique<CTabDlg>(kPageTemplate));
        ASSERT_TRUE(pages.back()->Create(&bar));
        // Every tab gets the same label, so the tabs differ only in their colour code.
        bar.AddPage(pages.back().get(), QStringLiteral("WWWW"), c.code);
    }
    auto* tabs = qobject_cast<QTabBar*>(bar.GetTabCtrl().GetQWidget());
    ASSERT_NE(tabs, nullptr);
    // The tab bar is sized to its hint so that every tab is laid out before the grab.
    tabs->resize(tabs->sizeHint());
    const QImage shot = tabs->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        // The tab's own name is drawn in its colour, and no other tab's colour is in it.
        const QRect r = tabs->tabRect(tab).intersected(shot.rect());
        int own = 0;
        int others = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = shot.pixel(x, y);
                // A pixel in the tab's own colour counts as own. A pixel in another tab's colour
                // counts as others, except black, which is skipped.
                for (int k = 0; k < 4; ++k) {
                    if (p == cases[k].colour && k == tab)
                        ++own;
                    else if (p == cases[k].colour && cases[k].code != 7)
                        ++others;  // black also draws the tabs' edges
                }
            }
        EXPECT_GT(own, 0);
        EXPECT_EQ(others, 0);
    }
    bar.DestroyWindow();
    frame->DestroyWindow();
    CResourceChain::RemoveModule(&module);
}

// ---- tree labels

class TreeLabelsTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        ASSERT_TRUE(
            m_host.Create(nullptr, "host", WS_OVERLAPPED, CRect(0, 0, 200, 200), nullptr, 0));
        ASSERT_TRUE(m_tree.Create(WS_CHILD, CRect(0, 0, 200, 200), &m_host, 1));
        m_root = m_tree.InsertItem("Devices");
    }
    // The tree below root as "level:text" lines.
    std::vector<QString> Dump() {
        std::vector<QString> out;
        Walk(m_root, 0, out);
        return out;
    }
    void Walk(HTREEITEM item, int level, std::vector<QString>& out) {
        out.push_back(QString::number(level) + ":" + m_tree.GetItemText(item));
        for (HTREEITEM child = m_tree.GetChildItem(item); child;
             child = m_tree.GetNextSiblingItem(child))
            Walk(child, level + 1, out);
    }

    CWnd m_host;
    CTreeCtrl m_tree;
    HTREEITEM m_root = nullptr;
};

// Each case resets the tree to a lone "Devices" root, builds before with SyncTreeLabels and checks
// it, then syncs to labels. For example, in the "going back up" case Shutter and Size are deleted
// once the labels return to level 1 after Rate.
TEST_F(TreeLabelsTest, SynchronisationCases) {
    struct Case {
        const char* name;
        std::vector<QString> before;  // built first (level:text below the root)
        std::vector<QString> labels;
        std::vector<QString> after;
    };
    const std::vector<Case> cases = {
        {"fills an empty root",
         {"0:Devices"},
         {"0:Devices", "1:Cam A", "2:Rate 500.00 Hz", "1:Cam B"},
         {"0:Devices", "1:Cam A", "2:Rate 500.00 Hz", "1:Cam B"}},
        {"renames the root", {"0:Devices"}, {"0:Sensors", "1:DAQ"}, {"0:Sensors", "1:DAQ"}},
        {"going back up deletes the rest of the deeper level",
         {"0:Devices", "1:Cam A", "2:Rate", "2:Shutter", "2:Size", "1:Cam B"},
         {"0:Devices", "1:Cam A", "2:Rate", "1:Cam B"},
         {"0:Devices", "1:Cam A", "2:Rate", "1:Cam B"}},
        {"a level two deeper is skipped",
         {"0:Devices"},
         {"0:Devices", "1:Cam A", "3:Too deep", "1:Cam B"},
         {"0:Devices", "1:Cam A", "1:Cam B"}},
        {"a new label goes before the differing item",
         {"0:Devices", "1:Cam A", "1:Cam C"},
         {"0:Devices", "1:Cam A", "1:Cam B", "1:Cam C"},
         {"0:Devices", "1:Cam A", "1:Cam B", "1:Cam C"}},
        {"a new first child goes first",
         {"0:Devices", "1:Cam B"},
         {"0:Devices", "1:Cam A", "1:Cam B"},
         {"0:Devices", "1:Cam A", "1:Cam B"}},
        {"a label without a colon is skipped",
         {"0:Devices"},
         {"0:Devices", "1:Cam A", "garbage", "1:Cam B"},
         {"0:Devices", "1:Cam A", "1:Cam B"}},
    };
    for (const Case& c : cases) {
        m_tree.DeleteAllItems();
        m_root = m_tree.InsertItem("Devices");
        SyncTreeLabels(&m_tree, c.before, m_root);
        ASSERT_EQ(Dump(), c.before) << c.name;
        SyncTreeLabels(&m_tree, c.labels, m_root);
        EXPECT_EQ(Dump(), c.after) << c.name;
    }
}

TEST_F(TreeLabelsTest, MatchingItemsAreKeptAsTheyAre) {
    const std::vector<QString> labels = {"0:Devices", "1:Cam A", "2:Rate 500.00 Hz", "1:Cam B"};
    const std::vector<DWORD> data = {10, 11, 12};
    // data[i] goes to the item made for label i, so Cam A (label 1) gets 11. Cam B (label 3) lies
    // past the three values and gets 0xFFFFFFFF. The root already matched "Devices" and kept its
    // own data.
    HTREEITEM last = SyncTreeLabels(&m_tree, labels, m_root, &data);
    EXPECT_EQ(m_tree.GetCount(), 4u);
    EXPECT_EQ(m_tree.GetItemText(m_root), QStringLiteral("Devices"));
    EXPECT_EQ(m_tree.GetItemText(last), QStringLiteral("Cam B"));
    EXPECT_EQ(m_tree.GetItemData(last), 0xFFFFFFFFu);  // past the end of the data
    HTREEITEM camA = m_tree.GetChildItem(m_root);
    EXPECT_EQ(m_tree.GetItemData(camA), 11u);
    HTREEITEM rate = m_tree.GetChildItem(camA);

    // Again with other data: nothing is replaced, the items keep their data.
    const std::vector<DWORD> other = {20, 21, 22, 23};
    // Every label matches its item, so no item is recreated or rewritten, and the same last item
    // is returned.
    EXPECT_EQ(SyncTreeLabels(&m_tree, labels, m_root, &other), last);
    EXPECT_EQ(m_tree.GetCount(), 4u);
    EXPECT_EQ(m_tree.GetChildItem(m_root), camA);
    EXPECT_EQ(m_tree.GetChildItem(camA), rate);
    EXPECT_EQ(m_tree.GetItemData(camA), 11u);
    // A null tree gives null.
    EXPECT_EQ(SyncTreeLabels(nullptr, labels, m_root), nullptr);
}

TEST_F(TreeLabelsTest, NewAndRenamedItemsTakeTheirImagesMatchingOnesKeepTheirs) {
    m_tree.SetItemText(m_root, QStringLiteral("No Devices"));
    const std::vector<QString> labels = {"0:Devices", "1:Card", "2:Rate 500.00 Hz", "1:Cam"};
    const std::vector<DWORD> images = {2, 1, 0};
    // The renamed root takes images[0] = 2 and Card takes 1. Rate takes 0, and Cam, past the end
    // of the images, also gets 0. Each item's image and selected image are set alike.
    SyncTreeLabels(&m_tree, labels, m_root, nullptr, &images);
    const auto imageOf = [this](HTREEITEM item) {
        int image = -1;
        int selected = -1;
        m_tree.GetItemImage(item, image, selected);
        return std::pair(image, selected);
    };
    HTREEITEM card = m_tree.GetChildItem(m_root);
    EXPECT_EQ(imageOf(m_root), std::pair(2, 2));
    EXPECT_EQ(imageOf(card), std::pair(1, 1));
    EXPECT_EQ(imageOf(m_tree.GetChildItem(card)), std::pair(0, 0));
    EXPECT_EQ(imageOf(m_tree.GetNextSiblingItem(card)), std::pair(0, 0)) << "past the images";

    const std::vector<DWORD> others = {5, 6, 7, 8};
    // On a second sync every item matches its label, so the new images are not applied.
    SyncTreeLabels(&m_tree, labels, m_root, nullptr, &others);
    EXPECT_EQ(imageOf(m_root), std::pair(2, 2));
    EXPECT_EQ(imageOf(card), std::pair(1, 1));
}

}  // namespace
