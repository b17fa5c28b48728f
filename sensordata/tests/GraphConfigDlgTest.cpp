/*
 * Tests for the graph-configuration dialog, which splits the channels that are on in the data into
 * a displayed list and a hidden list. Add and Remove move the chosen entries between the lists and
 * update m_displayed. The caption toggle takes the first chosen displayed channel and warns when
 * none is chosen. The fixture creates the dialog from the library's template inside a
 * CResourceModuleScope and destroys it before removing the resource module.
 */
#include "sensordata/GraphConfigDlg.h"

#include "platform/framework/Button.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/ResourceModuleScope.h"
#include "sensordata/model/VidraData.h"
#include "sensorres/SensorResourceIds.h"
#include "sensorres/SondrelModule.h"
#include "testsupport/IsolatedTest.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

namespace {

// Channels 1, 4 and 9 on; 4 is displayed.
class GraphConfigDlgTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        CResourceChain::AddModule(RmResourceModule());
        for (int c : {1, 4, 9})
            m_data.m_onFlags[c] = 1;
        m_dlg.m_displayed[4] = true;
        m_dlg.m_displayed[5] = true;  // off in the data: never listed
        // As the data display opens it: the library's template, whatever other module holds
        // one of the same number (the program's own pages do).
        CResourceModuleScope scope(SensorRes::kModuleName);
        // A template number can exist in several modules, so the scope must be active for Create
        // to load this one.
        ASSERT_TRUE(scope.IsActive());
        ASSERT_TRUE(m_dlg.Create(SensorRes::kGraphConfigTemplate));
    }
    void TearDown() override {
        // The window is destroyed before its resource module leaves the chain.
        m_dlg.DestroyWindow();
        CResourceChain::RemoveModule(RmResourceModule());
        IsolatedTest::TearDown();
    }
    // Collects each entry's text in list order; the control with this id is assumed to exist.
    QStringList Lines(int id) {
        auto* list = static_cast<CListBox*>(m_dlg.GetDlgItem(id));
        QStringList lines;
        for (int i = 0; i < list->GetCount(); ++i)
            lines << list->GetText(i);
        return lines;
    }
    CListBox* List(int id) { return static_cast<CListBox*>(m_dlg.GetDlgItem(id)); }
    // Clicks the Qt button itself, so the dialog's command handler runs as it would for a user
    // click.
    void Click(int id) {
        qobject_cast<QAbstractButton*>(m_dlg.GetDlgItem(id)->GetQWidget())->click();
    }

    // Declared before m_dlg, so the data is constructed first and destroyed last, outliving the
    // dialog that points at it.
    CVidraData m_data;
    CGraphConfigDlg m_dlg{nullptr, &m_data};
};

TEST_F(GraphConfigDlgTest, AddAndRemoveMoveChannelsBetweenTheLists) {
    EXPECT_EQ(Lines(GraphConfigId::kDisplayedList), QStringList{"4"});
    // Hidden entries are listed in channel order, so SetCurSel(1) below picks "9".
    EXPECT_EQ(Lines(GraphConfigId::kHiddenList), QStringList({"1", "9"}));
    List(GraphConfigId::kHiddenList)->SetCurSel(1);
    Click(GraphConfigId::kAdd);
    EXPECT_TRUE(m_dlg.m_displayed[9]);
    EXPECT_EQ(Lines(GraphConfigId::kDisplayedList), QStringList({"4", "9"}));
    List(GraphConfigId::kDisplayedList)->SetCurSel(0);
    Click(GraphConfigId::kRemove);
    EXPECT_FALSE(m_dlg.m_displayed[4]);
    EXPECT_EQ(Lines(GraphConfigId::kDisplayedList), QStringList{"9"});
    // The removed channel 4 goes back between 1 and 9 in channel order, not at the end.
    EXPECT_EQ(Lines(GraphConfigId::kHiddenList), QStringList({"1", "4"}));
    // Nothing chosen: nothing moves.
    Click(GraphConfigId::kAdd);
    EXPECT_EQ(Lines(GraphConfigId::kHiddenList), QStringList({"1", "4"}));
}

TEST_F(GraphConfigDlgTest, SeveralChosenChannelsMoveTogether) {
    CListBox* hidden = List(GraphConfigId::kHiddenList);
    // The hidden list accepts several selections, and all of them move with one Add.
    hidden->SetSel(0);
    hidden->SetSel(1);
    EXPECT_EQ(hidden->GetSelCount(), 2);
    Click(GraphConfigId::kAdd);
    EXPECT_EQ(Lines(GraphConfigId::kDisplayedList), QStringList({"1", "4", "9"}));
    EXPECT_TRUE(Lines(GraphConfigId::kHiddenList).isEmpty());

    // The caption channel is the first of the chosen displayed ones.
    CListBox* displayed = List(GraphConfigId::kDisplayedList);
    // Rows are chosen in reverse order, yet the caption takes row 1 ("4"), the first in list
    // order.
    displayed->SetSel(2);
    displayed->SetSel(1);
    Click(GraphConfigId::kCaptionOn);
    EXPECT_EQ(m_dlg.m_nCaptionChannel, 4);

    // Row 0 joins the rows still selected, so one Remove moves all three back.
    displayed->SetSel(0);
    Click(GraphConfigId::kRemove);
    EXPECT_EQ(Lines(GraphConfigId::kHiddenList), QStringList({"1", "4", "9"}));
    EXPECT_FALSE(m_dlg.m_displayed[1] || m_dlg.m_displayed[4] || m_dlg.m_displayed[9]);
}

TEST_F(GraphConfigDlgTest, CaptionChannelNeedsADisplayedChannel) {
    // The warning is queued with an OK answer before the click that triggers it.
    Prompter().ExpectMessageBox(QStringLiteral("You must select a displayed channel."), IDOK);
    Click(GraphConfigId::kCaptionOn);
    // The check is undone, no caption channel is set, and the message box has an empty caption.
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(GraphConfigId::kCaptionOn), 0u);
    ASSERT_EQ(Prompter().Prompts().size(), 1u);
    EXPECT_EQ(Prompter().Prompts()[0].caption, QString());
    EXPECT_EQ(m_dlg.m_nCaptionChannel, -1);

    List(GraphConfigId::kDisplayedList)->SetCurSel(0);
    Click(GraphConfigId::kCaptionOn);
    EXPECT_EQ(m_dlg.m_nCaptionChannel, 4);
    EXPECT_EQ(m_dlg.GetDlgItemText(GraphConfigId::kCaptionChannel), QStringLiteral("4"));
    // A second click on a checked box turns the caption off and clears its text, without asking
    // again.
    Click(GraphConfigId::kCaptionOn);
    EXPECT_EQ(m_dlg.m_nCaptionChannel, -1);
    EXPECT_EQ(m_dlg.GetDlgItemText(GraphConfigId::kCaptionChannel), QString());
    EXPECT_EQ(Prompter().Prompts().size(), 1u);
}

}  // namespace

// OK without an edit gives back every field the dialog was given, a displayed channel that is
// off in the data (and so never listed) included.
TEST_F(GraphConfigDlgTest, OkWithoutEditsKeepsEveryField) {
    CGraphConfigDlg dlg{nullptr, &m_data};
    dlg.m_displayed[4] = true;
    dlg.m_displayed[5] = true;
    dlg.m_nScaledView = 1;
    dlg.m_nGridLines = 0;
    dlg.m_nBlackBackground = 0;
    dlg.m_nCaptionChannel = 4;
    // A copy taken before Create, so OK can be checked against every entry, including channel 5,
    // which is off and never listed.
    const auto displayed = dlg.m_displayed;
    {
        CResourceModuleScope scope(SensorRes::kModuleName);
        ASSERT_TRUE(dlg.Create(SensorRes::kGraphConfigTemplate));
    }
    qobject_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK)->GetQWidget())->click();
    EXPECT_EQ(dlg.m_displayed, displayed);
    EXPECT_EQ(dlg.m_nScaledView, 1);
    // The caption check box shows on because a caption channel was given, and OK stores it as 1.
    EXPECT_EQ(dlg.m_nCaptionOn, 1);
    EXPECT_EQ(dlg.m_nGridLines, 0);
    EXPECT_EQ(dlg.m_nBlackBackground, 0);
    EXPECT_EQ(dlg.m_nCaptionChannel, 4);
    // OK may already have closed the window, so it is destroyed only if it still exists.
    if (dlg.GetSafeHwnd())
        dlg.DestroyWindow();
}
