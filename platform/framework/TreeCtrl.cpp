/*
 * Implements a tree control over a QTreeWidget whose HTREEITEM handles are the item pointers
 * themselves. Every call that takes a handle goes through ItemOf, which checks it against
 * ItemIndex, a set of the tree's live items built on first use by walking the tree and then kept
 * current from the model's row signals; a handle to a deleted item or to another tree's item is
 * refused instead of followed. Item data and image indices live in column 0 under user roles, and
 * ShowItemImage turns the indices and the image list into the item's icon.
 */
#include "platform/framework/TreeCtrl.h"

#include "platform/framework/ControlWidgets.h"
#include "platform/framework/ImageList.h"

#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <unordered_set>
#include <vector>

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {

// The control's widget as a tree view; null before Create or when the widget is of another kind.
RmTreeView* Tree(const CWnd* wnd) {
    return dynamic_cast<RmTreeView*>(wnd->GetQWidget());
}

// Roles past Qt::UserRole, which holds the item data, so the image indices never overwrite it.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

// A null item gives a null handle, which the getters use to mean none.
HTREEITEM Handle(QTreeWidgetItem* item) {
    return reinterpret_cast<HTREEITEM>(item);
}

// The item at parent's row, parent named by its model index (invalid for the top).
QTreeWidgetItem* ItemAt(QTreeWidget* tree, const QModelIndex& parent, int row) {
    // Rows from the parent up to its top-level ancestor; walked in reverse they lead down from the
    // invisible root. Example: a parent at row 1 under top-level row 3 gives path {1,3}, walked as
    // 3 then 1.
    std::vector<int> path;
    for (QModelIndex at = parent; at.isValid(); at = at.parent())
        path.push_back(at.row());
    QTreeWidgetItem* item = tree->invisibleRootItem();
    for (auto it = path.rbegin(); it != path.rend() && item; ++it)
        item = item->child(*it);
    // Null when a row along the path does not exist.
    return item ? item->child(row) : nullptr;
}

// Calls act on the item first, then on its descendants depth first.
void ForSubtree(QTreeWidgetItem* item, const std::function<void(QTreeWidgetItem*)>& act) {
    act(item);
    for (int i = 0; i < item->childCount(); ++i)
        ForSubtree(item->child(i), act);
}

}  // namespace

// Follows the rows of one tree widget. A removed item's children go without a signal of
// their own, so the whole subtree leaves with it; a model reset empties the index.
struct CTreeCtrl::ItemIndex {
    // Guarded pointer: it turns null once the widget is destroyed, after which the row handlers do
    // nothing and ItemOf builds a new index.
    QPointer<QTreeWidget> tree;
    std::unordered_set<const QTreeWidgetItem*> items;
    std::vector<QMetaObject::Connection> connections;

    // Each connection has the model as context and so would also end with the model; disconnecting
    // here ends it with the index.
    ~ItemIndex() {
        for (const QMetaObject::Connection& c : connections)
            QObject::disconnect(c);
    }

    // Takes every item present now, then connects the handlers that keep the set current.
    static std::shared_ptr<ItemIndex> Follow(QTreeWidget* tree) {
        auto index = std::make_shared<ItemIndex>();
        index->tree = tree;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            index->items.insert(*it);
        QAbstractItemModel* model = tree->model();
        // The connections hold the index weakly: it goes with the control that made it.
        const std::weak_ptr<ItemIndex> weak = index;
        // Builds the handler for one signal; added says whether the rows' subtrees join or leave
        // the set.
        const auto rows = [weak](bool added) {
            return [weak, added](const QModelIndex& parent, int first, int last) {
                const std::shared_ptr<ItemIndex> self = weak.lock();
                if (!self || !self->tree)
                    return;
                for (int row = first; row <= last; ++row) {
                    QTreeWidgetItem* item = ItemAt(self->tree, parent, row);
                    if (!item)
                        continue;
                    ForSubtree(item, [&](QTreeWidgetItem* each) {
                        if (added)
                            self->items.insert(each);
                        else
                            self->items.erase(each);
                    });
                }
            };
        };
        // rowsInserted fires after the rows exist and rowsAboutToBeRemoved while they still exist,
        // so ItemAt finds the items in both cases.
        index->connections = {
            QObject::connect(model, &QAbstractItemModel::rowsInserted, model, rows(true)),
            QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, model, rows(false)),
            QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, model,
                             [weak] {
                                 if (const std::shared_ptr<ItemIndex> self = weak.lock())
                                     self->items.clear();
                             }),
        };
        return index;
    }
};

QTreeWidgetItem* CTreeCtrl::ItemOf(HTREEITEM hItem) const {
    RmTreeView* tree = Tree(this);
    // Null and the insertion sentinels name no item, and without a tree widget no handle can be
    // valid.
    if (!tree || !hItem || hItem == TVI_ROOT || hItem == TVI_FIRST || hItem == TVI_LAST)
        return nullptr;
    // Also rebuilt when the guarded tree pointer went null or the control now has another widget.
    if (!m_index || m_index->tree != tree)
        m_index = ItemIndex::Follow(tree);
    auto* item = reinterpret_cast<QTreeWidgetItem*>(hItem);
    // Only membership is tested; the pointer is followed only once it is known to be a live item
    // of this tree.
    return m_index->items.count(item) ? item : nullptr;
}

BOOL CTreeCtrl::Create(DWORD dwStyle, const CRect& rect, CWnd* pParentWnd, UINT nID) {
    return CreateControlWindow(*this, DlgControl::TreeView, QString(), dwStyle, rect, pParentWnd,
                               nID);
}

HTREEITEM CTreeCtrl::InsertItem(const QString& text, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    RmTreeView* tree = Tree(this);
    if (!tree)
        return nullptr;
    QTreeWidgetItem* parent = nullptr;
    // TVI_ROOT and null both mean the top level.
    if (hParent != TVI_ROOT && hParent != nullptr) {
        parent = ItemOf(hParent);
        if (!parent)
            return nullptr;
    }
    // The end is the default position, which covers TVI_LAST and null.
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    int index = count;
    if (hInsertAfter == TVI_FIRST) {
        index = 0;
    } else if (hInsertAfter != TVI_LAST && hInsertAfter != nullptr) {
        QTreeWidgetItem* after = ItemOf(hInsertAfter);
        // The sibling must share the new item's parent; a top-level sibling has a null parent,
        // matching a null parent for the top.
        if (!after || after->parent() != parent)
            return nullptr;
        // Example: with siblings A, B, C, inserting after B gives index 2, between B and C.
        index = (parent ? parent->indexOfChild(after) : tree->indexOfTopLevelItem(after)) + 1;
    }
    // The new item joins the index through the rowsInserted handler when an index exists;
    // otherwise the first ItemOf scans it in.
    auto* item = new QTreeWidgetItem(QStringList{text});
    if (parent)
        parent->insertChild(index, item);
    else
        tree->insertTopLevelItem(index, item);
    return Handle(item);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return FALSE;
    // Deleting a QTreeWidgetItem takes it and its children out of the tree; the removal handler
    // drops the whole subtree from the index.
    delete item;
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
    RmTreeView* tree = Tree(this);
    if (!tree)
        return FALSE;
    tree->clear();
    return TRUE;
}

UINT CTreeCtrl::GetCount() const {
    UINT count = 0;
    if (RmTreeView* tree = Tree(this)) {
        // Counts items at every depth, not only top-level ones.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ++count;
    }
    return count;
}

QString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    QTreeWidgetItem* item = ItemOf(hItem);
    return item ? item->text(0) : QString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, const QString& text) {
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return FALSE;
    item->setText(0, text);
    return TRUE;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, uintptr_t data) {
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return FALSE;
    // Stored as an unsigned 64-bit value so any pointer-sized value comes back unchanged.
    item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

uintptr_t CTreeCtrl::GetItemData(HTREEITEM hItem) const {
    QTreeWidgetItem* item = ItemOf(hItem);
    // 0 both for a handle that names no item and for an item whose data was never set.
    return item ? static_cast<uintptr_t>(item->data(0, Qt::UserRole).value<qulonglong>()) : 0;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    RmTreeView* tree = Tree(this);
    return tree && tree->topLevelItemCount() > 0 ? Handle(tree->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const {
    QTreeWidgetItem* item = ItemOf(hItem);
    return item && item->childCount() > 0 ? Handle(item->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const {
    RmTreeView* tree = Tree(this);
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return nullptr;
    QTreeWidgetItem* parent = item->parent();
    // tree is non-null here because ItemOf found an item. A top-level item has no parent, so its
    // position comes from the tree.
    const int next = (parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item)) + 1;
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    if (next >= count)
        return nullptr;
    return Handle(parent ? parent->child(next) : tree->topLevelItem(next));
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const {
    QTreeWidgetItem* item = ItemOf(hItem);
    // A top-level item's parent is null, which gives a null handle.
    return item ? Handle(item->parent()) : nullptr;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    RmTreeView* tree = Tree(this);
    // The current item, which is what SelectItem sets; null when there is none.
    return tree ? Handle(tree->currentItem()) : nullptr;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) {
    RmTreeView* tree = Tree(this);
    if (!tree)
        return FALSE;
    // A null handle is allowed and clears the current item; a non-null handle that names no item
    // fails.
    QTreeWidgetItem* item = hItem ? ItemOf(hItem) : nullptr;
    if (hItem && !item)
        return FALSE;
    tree->setCurrentItem(item);
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return FALSE;
    // Any code other than TVE_EXPAND and TVE_TOGGLE collapses; TVE_TOGGLE flips the current state.
    const bool expand = nCode == TVE_EXPAND || (nCode == TVE_TOGGLE && !item->isExpanded());
    item->setExpanded(expand);
    return TRUE;
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
    // Only the normal list is kept; other kinds neither store nor return anything.
    if (nImageListType != TVSIL_NORMAL)
        return nullptr;
    CImageList* previous = m_imageList;
    m_imageList = pImageList;
    if (RmTreeView* tree = Tree(this)) {
        // Every item's icon is rebuilt from the new list, or cleared when the list is null.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ShowItemImage(Handle(*it));
    }
    return previous;
}

CImageList* CTreeCtrl::GetImageList(int nImageListType) const {
    return nImageListType == TVSIL_NORMAL ? m_imageList : nullptr;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return FALSE;
    item->setData(0, kImageRole, nImage);
    item->setData(0, kSelectedImageRole, nSelectedImage);
    ShowItemImage(hItem);
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return FALSE;
    // A role never set gives an invalid variant, which toInt turns into 0.
    nImage = item->data(0, kImageRole).toInt();
    nSelectedImage = item->data(0, kSelectedImageRole).toInt();
    return TRUE;
}

void CTreeCtrl::ShowItemImage(HTREEITEM hItem) {
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return;
    // Left empty when there is no list, so replacing the list with null clears all images.
    QIcon icon;
    if (m_imageList) {
        const QImage normal = m_imageList->GetImage(item->data(0, kImageRole).toInt());
        const QImage selected = m_imageList->GetImage(item->data(0, kSelectedImageRole).toInt());
        // A null image adds nothing for that state.
        if (!normal.isNull())
            icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
        if (!selected.isNull())
            icon.addPixmap(QPixmap::fromImage(selected), QIcon::Selected);
    }
    item->setIcon(0, icon);
}
