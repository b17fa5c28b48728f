/*
 * Fills and serves the page's playback tree. Rebuild reads the owner's playback list, groups the
 * views by source name and writes level-tagged rows: the root, source files, playbacks and their
 * info lines. Each playback item's data holds the address of its view. ClickFilter watches the Qt
 * viewport, stores the click's screen position and sends NM_RCLICK or NM_DBLCLK; the page answers
 * through OnRightClick, OnDoubleClick and later OnWindowMenu, which hit-test that stored position.
 * A view taken from item data or from the menu is used only after it is found again in the current
 * list.
 */
#include "views/panels/PlaybackTree.h"

#include "frames/FileNames.h"
#include "platform/framework/ControlWidgets.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/Menu.h"
#include "platform/wintypes/CLocale.h"
#include "views/PlaybackView.h"
#include "views/panels/IPlaybackSourceList.h"
#include "views/panels/TreeLabels.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QTreeWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CPlaybackTree, CTreeCtrl)

namespace {

// Width of each image in the tree's bitmap strip.
constexpr int kImageWidth = 16;
// Items more than this far below the root are not playbacks' items.
constexpr int kDeepestLevel = 3;

// Null when the control has no Qt widget or its widget is not a QTreeWidget.
QTreeWidget* TreeWidget(const CWnd* wnd) {
    return dynamic_cast<QTreeWidget*>(wnd->GetQWidget());
}

// A playback item's data: the address of its view.
uintptr_t ItemData(const CPlaybackView* view) {
    // Building and lookup both go through this function, so stored and compared addresses are
    // worked out the same way.
    return reinterpret_cast<uintptr_t>(static_cast<const CObject*>(view));
}

// One row of the tree before it is placed: "level:text", its image and its item data.
struct Row {
    QString label;
    int image;
    uintptr_t data;
};

// Adds a level-2 row for a video or data playback, then level-3 info rows with data 0, and counts
// the playback in *listed. Other source types add nothing and are not counted.
void AddFacts(std::vector<Row>& rows, CPlaybackView* view, int* listed) {
    const uintptr_t data = ItemData(view);
    const QString title = view->GetDocumentTitle();
    auto info = [&rows](const QString& text) {
        rows.push_back({QStringLiteral("3:") + text, kTreeImageInfo, 0});
    };
    switch (view->GetSourceType()) {
        case kPlaybackSourceVideo: {
            rows.push_back({QStringLiteral("2:") + title, kTreeImageVideo, data});
            const double rate = view->GetFrameRate();
            // A rate of exactly 1.0 shows as N/A.
            info(rate == 1.0 ? QStringLiteral("Rate: N/A") : QFormatC("Rate: %g fps", rate));
            const int shutter = view->GetShutter();
            info(shutter <= 0 ? QStringLiteral("Shutter: N/A")
                              : QFormatC("Shutter: %g usec", shutter * 0.001));
            info(QFormatC("Length: %d frames", view->GetFrameCount()));
            CPoint size;
            view->GetImageSize(&size);
            info(QFormatC("Image Size: %d x %d", size.x, size.y));
            info(QFormatC("Bit Depth: %d", view->GetBitDepth()));
            ++*listed;
            break;
        }
        case kPlaybackSourceData:
            rows.push_back({QStringLiteral("2:") + title, kTreeImageData, data});
            info(QFormatC("Rate: %g Hz", view->GetFrameRate()));
            info(QFormatC("Channels: %d", view->GetChannelCount()));
            info(QFormatC("Length: %d samples", view->GetFrameCount()));
            ++*listed;
            break;
        default:
            break;
    }
}

// Whether view is one of the list's views now: a remembered pointer is used only then, as the
// playback it named may have closed since.
bool IsListed(IPlaybackSourceList* list, const CPlaybackView* view) {
    if (!list || !view)
        return false;
    // Compares addresses only; the view itself is not dereferenced here.
    const std::vector<CPlaybackView*> views = list->GetViews();
    return std::find(views.begin(), views.end(), view) != views.end();
}

// The frame of a playback that has a window, or null.
CFrameWnd* FrameOf(CPlaybackView* view) {
    // A view without a window gives null, so the menu commands and activation skip it.
    return view && view->GetSafeHwnd() ? view->GetParentFrame() : nullptr;
}

}  // namespace

// Reports right presses and left double clicks on the tree's items area to the tree.
class CPlaybackTree::ClickFilter : public QObject {
public:
    explicit ClickFilter(CPlaybackTree* tree) : m_tree(tree) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Only a right press and a left double click are reported, each with its global
            // position for the later hit test.
            if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton)
                m_tree->SendClick(NM_RCLICK, mouse->globalPosition().toPoint());
            else if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
                m_tree->SendClick(NM_DBLCLK, mouse->globalPosition().toPoint());
        }
        // Never consumes the event, so the tree's own selection and expansion still happen.
        return QObject::eventFilter(watched, event);
    }

private:
    CPlaybackTree* m_tree;
};

CPlaybackTree::CPlaybackTree() = default;

CPlaybackTree::~CPlaybackTree() {
    // The filter is made without a Qt parent, so the tree deletes it here.
    delete m_filter;
}

void CPlaybackTree::PreSubclassWindow() {
    CTreeCtrl::PreSubclassWindow();
    QTreeWidget* tree = TreeWidget(this);
    // Installed only once, even if the tree is subclassed again.
    if (!tree || m_filter)
        return;
    m_filter = new ClickFilter(this);
    // Installed on the viewport, which receives the mouse events of the item area.
    tree->viewport()->installEventFilter(m_filter);
}

void CPlaybackTree::Initialize() {
    // RGB(255, 0, 255) is the mask colour of the image strip, and the list grows one image at a
    // time.
    m_images.Create(kPlaybackTreeBitmap, kImageWidth, 1, RGB(255, 0, 255));
    SetImageList(&m_images, TVSIL_NORMAL);
    DeleteAllItems();
    HTREEITEM root = InsertItem(QStringLiteral("No Playbacks"));
    SetItemImage(root, kTreeImageSource);
    // Clears the reentrancy flag so that the first Rebuild can run.
    m_rebuilding = 0;
}

QTreeWidgetItem* CPlaybackTree::ItemOf(HTREEITEM hItem) const {
    // A tree control names an item by the address of its Qt item.
    QTreeWidget* tree = TreeWidget(this);
    if (!tree || !hItem)
        return nullptr;
    // A linear walk over every item. It gives null for a handle that no longer names an item, such
    // as one removed by a rebuild.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (reinterpret_cast<HTREEITEM>(*it) == hItem)
            return *it;
    }
    return nullptr;
}

int CPlaybackTree::GetItemImage(HTREEITEM hItem) const {
    int image = -1;
    int selected = -1;
    // -1 when the control cannot read the item's image.
    return CTreeCtrl::GetItemImage(hItem, image, selected) ? image : -1;
}

BOOL CPlaybackTree::SetItemImage(HTREEITEM hItem, int image) {
    // The same image is used for the normal and the selected state.
    return CTreeCtrl::SetItemImage(hItem, image, image);
}

int CPlaybackTree::GetItemLevel(HTREEITEM hItem) const {
    QTreeWidgetItem* item = ItemOf(hItem);
    int level = 0;
    // The root is level 0, source files 1, playbacks 2 and info rows 3.
    for (; item && item->parent(); item = item->parent())
        ++level;
    return level;
}

HTREEITEM CPlaybackTree::HitTestLabel(CPoint point) const {
    QTreeWidget* tree = TreeWidget(this);
    if (!tree)
        return nullptr;
    // The point comes in tree-widget coordinates and is mapped into the viewport, where itemAt
    // works.
    const QPoint at = tree->viewport()->mapFrom(tree, QPoint(point.x, point.y));
    QTreeWidgetItem* item = tree->itemAt(at);
    if (!item)
        return nullptr;
    // The label is the text part of the item's cell, after its image.
    QRect label = tree->visualItemRect(item);
    // The label begins after the icon plus 4 pixels and spans the text's advance plus 8. Clicks on
    // the indent, the icon or empty row space give null.
    if (!item->icon(0).isNull())
        label.setLeft(label.left() + tree->iconSize().width() + 4);
    label.setWidth(tree->fontMetrics().horizontalAdvance(item->text(0)) + 8);
    return label.contains(at) ? reinterpret_cast<HTREEITEM>(item) : nullptr;
}

void CPlaybackTree::SendClick(UINT code, QPoint globalPos) {
    // Stored before notifying, because the handlers this reaches read m_clickPos while
    // SendControlNotify is still running.
    m_clickPos = CPoint(globalPos.x(), globalPos.y());
    NMHDR hdr;
    SendControlNotify(GetQWidget(), hdr, code);
}

bool CPlaybackTree::TakeListChange(IPlaybackSourceList* list, int* seenCount, int listedCount) {
    if (!list)
        return false;
    const int count = list->GetCount();
    // Rebuilds when the list's count differs from the one last seen, when the last rebuild listed
    // a different number than was seen, or when the list flags a change. For example, seen 2 and a
    // list of 3 rebuilds, and seen becomes 3.
    const bool rebuild = count != *seenCount || listedCount != *seenCount || list->IsChanged();
    *seenCount = count;
    // The list's changed flag is cleared only when a rebuild is reported.
    if (rebuild)
        list->SetChanged(0);
    return rebuild;
}

HRESULT CPlaybackTree::Rebuild(IPlaybackSourceList* list, int* listed) {
    // A nested call while a rebuild runs returns E_FAIL and leaves the tree to the running one.
    if (m_rebuilding)
        return E_FAIL;
    m_rebuilding = 1;
    DeleteAllItems();
    *listed = 0;
    // With no list the tree stays empty, without even the root, and 0 is returned.
    if (!list) {
        m_rebuilding = 0;
        return 0;
    }

    // Playbacks grouped by source name, groups in the order their names first appear.
    struct Group {
        QString name;
        std::vector<CPlaybackView*> views;
    };
    std::vector<Group> groups;
    const std::vector<CPlaybackView*> views = list->GetViews();
    for (CPlaybackView* view : views) {
        // A null view stops with E_FAIL, leaving the tree emptied and *listed at 0.
        if (!view) {
            m_rebuilding = 0;
            return E_FAIL;
        }
        const QString name = view->GetSourceName();
        // A linear search keeps first-seen order: views from A, B, A give group A with two views,
        // then B.
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&name](const Group& g) { return g.name == name; });
        if (group == groups.end())
            group = groups.insert(groups.end(), Group{name, {}});
        group->views.push_back(view);
    }

    // The first row is the root's own label at level 0.
    std::vector<Row> rows{{QStringLiteral("0:Playback Sources"), kTreeImageSource, 0}};
    for (const Group& group : groups) {
        rows.push_back(
            {QStringLiteral("1:") + GetFileNameFromPath(group.name), kTreeImageSource, 0});
        for (CPlaybackView* view : group.views)
            AddFacts(rows, view, listed);
    }

    // The root starts as "No Playbacks" and is renamed only when the list has views.
    HTREEITEM root = InsertItem(QStringLiteral("No Playbacks"));
    SetItemImage(root, kTreeImageSource);
    if (!views.empty()) {
        std::vector<QString> labels;
        for (const Row& row : rows)
            labels.push_back(row.label);
        SyncTreeLabels(this, labels, root);
        // The tree was empty, so the items stand in the rows' order: walking it in that
        // order gives each its image and data (item data holds a whole pointer here).
        QTreeWidget* tree = TreeWidget(this);
        size_t row = 0;
        // Stops at whichever ends first, the rows or the items.
        for (QTreeWidgetItemIterator it(tree); *it && row < rows.size(); ++it, ++row) {
            const auto item = reinterpret_cast<HTREEITEM>(*it);
            SetItemImage(item, rows[row].image);
            SetItemData(item, rows[row].data);
        }
        SetItemText(root, QStringLiteral("Playback Sources"));
    }
    // Expands the root and each source group so the playbacks show; the playbacks themselves are
    // not expanded here.
    Expand(root, TVE_EXPAND);
    for (HTREEITEM child = GetChildItem(root); child; child = GetNextSiblingItem(child))
        Expand(child, TVE_EXPAND);
    m_rebuilding = 0;
    return 0;
}

CPlaybackView* CPlaybackTree::ViewOf(HTREEITEM hItem, IPlaybackSourceList* list) const {
    const uintptr_t data = GetItemData(hItem);
    // Source rows, info rows and the root carry 0 and give null.
    if (!data || !list)
        return nullptr;
    // The item's view is used only while the list still holds it: the playback may have
    // closed since the tree was built.
    for (CPlaybackView* view : list->GetViews())
        if (view && ItemData(view) == data)
            return view;
    return nullptr;
}

HTREEITEM CPlaybackTree::HitClickedItem() const {
    // The stored screen position is turned into client coordinates. The root, which has no parent,
    // and anything deeper than kDeepestLevel are not targets.
    CPoint at = m_clickPos;
    ScreenToClient(&at);
    HTREEITEM hit = HitTestLabel(at);
    if (!hit || !GetParentItem(hit) || GetItemLevel(hit) > kDeepestLevel)
        return nullptr;
    return hit;
}

void CPlaybackTree::OnRightClick(CWnd* owner, IPlaybackSourceList* list) {
    HTREEITEM hit = HitClickedItem();
    if (!hit)
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    // A listed playback with a frame gets the four window commands and becomes the menu's target;
    // an item with no listed view clears the target.
    if (CPlaybackView* view = ViewOf(hit, list)) {
        if (FrameOf(view)) {
            menu.AppendMenu(MF_STRING, kWindowMenuMinimize, QStringLiteral("Minimize"));
            menu.AppendMenu(MF_STRING, kWindowMenuMaximize, QStringLiteral("Maximize"));
            menu.AppendMenu(MF_STRING, kWindowMenuRestore, QStringLiteral("Restore"));
            menu.AppendMenu(MF_STRING, kWindowMenuClose, QStringLiteral("Close"));
            m_menuView = view;
            m_menuItem = hit;
        }
    } else {
        m_menuView = nullptr;
        m_menuItem = hit;
    }
    // The menu's commands go to owner, whose OnWindowMenu hands them back here along with the
    // list.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, m_clickPos.x, m_clickPos.y, owner);
}

LRESULT CPlaybackTree::OnDoubleClick(IPlaybackSourceList* list) {
    HTREEITEM hit = HitClickedItem();
    CPlaybackView* view = hit ? ViewOf(hit, list) : nullptr;
    // Returns 1 for any listed playback, even one with no frame to bring up.
    if (!view)
        return 0;
    if (CFrameWnd* frame = FrameOf(view))
        frame->ActivateFrame(SW_SHOWNORMAL);
    return 1;
}

void CPlaybackTree::OnWindowMenu(UINT nID, IPlaybackSourceList* list) {
    // Ids outside Minimize..Close are ignored; any id in that range not matched by the first three
    // cases is taken as Close.
    if (nID < kWindowMenuMinimize || nID > kWindowMenuClose)
        return;
    // The remembered view is checked against the current list, because the playback may have
    // closed while the menu was open.
    CFrameWnd* frame = IsListed(list, m_menuView) ? FrameOf(m_menuView) : nullptr;
    if (!frame)
        return;
    switch (nID) {
        case kWindowMenuMinimize:
            frame->ActivateFrame(SW_SHOWMINIMIZED);
            break;
        case kWindowMenuMaximize:
            frame->ActivateFrame(SW_SHOWMAXIMIZED);
            break;
        case kWindowMenuRestore:
            frame->ActivateFrame(SW_RESTORE);
            break;
        default:
            // Posted rather than sent, so the frame closes only after this handler has returned.
            frame->PostMessage(WM_CLOSE);
            break;
    }
}
