#include "platform/framework/Dialog.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/TreeCtrl.h"
#include "testsupport/IsolatedTest.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <memory>

// A handle names its item only while the item belongs to the tree, however the item came or
// went: through the control, or through the tree widget itself.

namespace {

constexpr int kTree = 1501;

DialogTemplate TreeTemplate() {
    DialogTemplate t;
    t.id = 9402;
    t.cx = 200;
    t.cy = 150;
    t.items = {{DlgControl::TreeView, kTree, QString(), 5, 5, 190, 140, WS_CHILD | WS_VISIBLE}};
    return t;
}

class TreeCtrlTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        ASSERT_TRUE(m_dlg.CreateIndirect(&m_template));
        ASSERT_TRUE(m_tree.SubclassDlgItem(kTree, &m_dlg));
        m_widget = qobject_cast<QTreeWidget*>(m_tree.GetQWidget());
        ASSERT_NE(m_widget, nullptr);
    }
    void TearDown() override {
        m_dlg.DestroyWindow();
        IsolatedTest::TearDown();
    }

    bool Names(HTREEITEM item) { return m_tree.SetItemData(item, 7) == TRUE; }

    DialogTemplate m_template = TreeTemplate();
    CDialog m_dlg{&m_template};
    CTreeCtrl m_tree;
    QTreeWidget* m_widget = nullptr;
};

TEST_F(TreeCtrlTest, AHandleNamesItsItemOnlyWhileTheItemIsInTheTree) {
    HTREEITEM root = m_tree.InsertItem(QStringLiteral("root"));
    HTREEITEM a = m_tree.InsertItem(QStringLiteral("a"), root);
    HTREEITEM b = m_tree.InsertItem(QStringLiteral("b"), root);
    HTREEITEM deep = m_tree.InsertItem(QStringLiteral("deep"), a);
    // Items the widget gets directly, a subtree at once among them.
    auto* direct = new QTreeWidgetItem(QStringList{QStringLiteral("direct")});
    new QTreeWidgetItem(direct, QStringList{QStringLiteral("under direct")});
    m_widget->topLevelItem(0)->addChild(direct);
    HTREEITEM directHandle = reinterpret_cast<HTREEITEM>(direct);
    HTREEITEM underDirect = m_tree.GetChildItem(directHandle);
    ASSERT_NE(underDirect, nullptr);
    EXPECT_EQ(m_tree.GetItemText(underDirect), QStringLiteral("under direct"));
    EXPECT_EQ(m_tree.GetNextSiblingItem(b), directHandle);
    EXPECT_EQ(m_tree.GetParentItem(deep), a);
    EXPECT_EQ(m_tree.GetCount(), 6u);

    // A deleted item takes its children with it; its siblings stay.
    ASSERT_TRUE(m_tree.DeleteItem(a));
    for (HTREEITEM gone : {a, deep})
        EXPECT_FALSE(Names(gone));
    EXPECT_TRUE(Names(b));
    // An item the widget hands out is no longer the tree's, nor are its children.
    QTreeWidgetItem* taken = m_widget->topLevelItem(0)->takeChild(1);
    ASSERT_EQ(taken, direct);
    EXPECT_FALSE(Names(directHandle));
    EXPECT_FALSE(Names(underDirect));
    EXPECT_EQ(m_tree.InsertItem(QStringLiteral("x"), directHandle), nullptr);
    delete taken;

    // Emptied through the widget, the tree names nothing it held; new items are named again.
    m_widget->clear();
    for (HTREEITEM gone : {root, b})
        EXPECT_FALSE(Names(gone));
    HTREEITEM again = m_tree.InsertItem(QStringLiteral("again"));
    EXPECT_TRUE(Names(again));
    EXPECT_EQ(m_tree.GetItemData(again), 7u);
    ASSERT_TRUE(m_tree.DeleteAllItems());
    EXPECT_FALSE(Names(again));
    EXPECT_FALSE(Names(TVI_ROOT));
}

TEST_F(TreeCtrlTest, AnotherTreesItemIsNotThisTreesEvenAtTheSamePlace) {
    HTREEITEM mine = m_tree.InsertItem(QStringLiteral("mine"));
    CDialog other{&m_template};
    ASSERT_TRUE(other.CreateIndirect(&m_template));
    CTreeCtrl otherTree;
    ASSERT_TRUE(otherTree.SubclassDlgItem(kTree, &other));
    HTREEITEM theirs = otherTree.InsertItem(QStringLiteral("theirs"));
    EXPECT_EQ(m_tree.GetItemText(theirs), QString());
    EXPECT_EQ(otherTree.GetItemText(mine), QString());
    EXPECT_EQ(m_tree.GetItemText(mine), QStringLiteral("mine"));
    other.DestroyWindow();
}

}  // namespace
