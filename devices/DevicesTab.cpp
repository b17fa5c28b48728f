/*
 * A tab page that shows its record group's devices as a tree, with a root, one line per device and
 * detail lines under each device. BuildLabels turns the group into "level:text" labels and image
 * indexes, and RebuildTree hands them to SyncTreeLabels. The event counter calls CheckDeviceCount,
 * which rebuilds only when the group's device count has changed since the last check. The two add
 * buttons and a user's selection in the tree are passed to the group's owner, and
 * GetSelectedDevice maps a tree line back to a device of the group.
 */
#include "devices/DevicesTab.h"

#include "devices/core/Device.h"
#include "devices/core/IRecordGroupOwner.h"
#include "devices/core/RecordGroup.h"
#include "platform/framework/Button.h"
#include "platform/framework/DataExchange.h"
#include "platform/wintypes/CLocale.h"
#include "views/panels/TreeLabels.h"

#include <tuple>

IMPLEMENT_DYNAMIC(CDevicesTab, CTabDlg)

BEGIN_MESSAGE_MAP(CDevicesTab, CTabDlg)
ON_BN_CLICKED(CDevicesTab::kAddCamera, OnAddCamera)
ON_BN_CLICKED(CDevicesTab::kAddDataCard, OnAddDataCard)
ON_NOTIFY(NM_RCLICK, CDevicesTab::kTree, OnTreeRightClick)
ON_NOTIFY(TVN_SELCHANGED, CDevicesTab::kTree, OnTreeSelChanged)
END_MESSAGE_MAP()

namespace {

// As the image list's mask colour, this magenta is drawn as transparent.
constexpr COLORREF kTransparent = RGB(255, 0, 255);

}  // namespace

// The event counter's callback ties page events to CheckDeviceCount.
CDevicesTab::CDevicesTab(CWnd* pParentWnd)
    : CTabDlg(kDevicesTabTemplate, pParentWnd), m_events(1, [this] { CheckDeviceCount(); }) {}

void CDevicesTab::DoDataExchange(CDataExchange* pDX) {
    CTabDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kTree, m_tree);
}

BOOL CDevicesTab::OnInitDialog() {
    CTabDlg::OnInitDialog();
    // Resetting to 0 means the first later check against a group with devices rebuilds once more.
    // For example, with 2 devices, 2 differs from 0.
    m_lastDeviceCount = 0;
    for (auto [button, id, icon] : {std::tuple(&m_addCamera, kAddCamera, kAddCameraIcon),
                                    std::tuple(&m_addDataCard, kAddDataCard, kAddDataCardIcon)}) {
        // When the owner-draw button cannot replace the dialog's control, that button is left
        // untouched.
        if (button->CreateInPlaceOf(this, id)) {
            button->SetIconFromResource(icon, 0);
            button->SetFlat(FALSE);
            // The label beside the button names it; on the icon-sized button the caption
            // would only cover the icon, so it becomes the tooltip.
            button->SetTooltipText(button->GetWindowText());
            button->SetWindowText(QString());
        }
    }
    // The images are 16 pixels wide, and the list grows by one image at a time.
    m_images.Create(kTreeImages, 16, 1, kTransparent);
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    m_events.Watch(GetQWidget());
    RebuildTree();
    return TRUE;
}

void CDevicesTab::CheckDeviceCount() {
    CRecordGroup* group = GetGroup();
    // Without a group, or with an unchanged count, nothing is rebuilt. For example, going from 2
    // to 3 devices stores 3 and rebuilds; a later event with 3 devices does nothing.
    if (!group || group->GetDeviceCount() == m_lastDeviceCount)
        return;
    m_lastDeviceCount = group->GetDeviceCount();
    OnGroupChanged();
}

void CDevicesTab::OnGroupChanged() {
    RebuildTree();
}

void CDevicesTab::BuildLabels(CRecordGroup& group, std::vector<QString>* labels,
                              std::vector<DWORD>* images) {
    // Adding each label and its image together keeps both vectors the same length and
    // index-aligned.
    const auto add = [&](const QString& label, int image) {
        labels->push_back(label);
        images->push_back(static_cast<DWORD>(image));
    };
    // The prefix before the colon is the tree level: 0 is the root, 1 is a device line and 2 is a
    // detail line.
    add(QStringLiteral("0:Devices"), kDevicesImage);
    for (int i = 0; i < group.GetDeviceCount(); ++i) {
        CDevice* device = group.GetDeviceAt(i);
        if (!device)
            continue;
        CDeviceDescriptor descriptor;
        device->GetDescriptor(&descriptor);
        double rate = 0.0;
        device->GetRecordRate(&rate);
        IDriverDevice* driver = device->Driver();
        // A type that is neither data card nor camera adds no lines.
        switch (descriptor.m_type) {
            case kDeviceTypeDataCard: {
                int points = 0;
                // Without a driver, the points value stays 0 and is shown as such.
                if (driver)
                    driver->GetPointsPerFrame(&points);
                add(QStringLiteral("1:") + descriptor.m_name, kDataCardImage);
                add(QStringLiteral("2:") + QFormatC("Rate %4.2f Hz", rate), kDetailImage);
                add(QStringLiteral("2:") + QFormatC("Points/Frame %d", points), kDetailImage);
                break;
            }
            case kDeviceTypeCamera: {
                int width = 0;
                int height = 0;
                device->GetResolution(&width, &height);
                double seconds = 0.0;
                if (driver)
                    driver->GetExposure(&seconds);
                // The exposure in seconds is converted to nanoseconds and then shown in
                // microseconds. For example, 0.0025 s gives 2.5e6 ns and prints as "Exposure
                // 2500.00 usec".
                const double exposureNs = seconds * 1e9;
                add(QStringLiteral("1:") + descriptor.m_name, kCameraImage);
                add(QStringLiteral("2:") + QFormatC("Rate %4.2f Hz", rate), kDetailImage);
                add(QStringLiteral("2:") + QFormatC("Resolution %d x%d", width, height),
                    kDetailImage);
                add(QStringLiteral("2:") + QFormatC("Exposure %6.2f usec", exposureNs * 0.001),
                    kDetailImage);
                break;
            }
            default:
                break;
        }
    }
}

void CDevicesTab::RebuildTree() {
    if (!m_tree.GetSafeHwnd())
        return;
    // The items are deleted before the group check, so a page without a group shows an empty tree.
    m_tree.DeleteAllItems();
    CRecordGroup* group = GetGroup();
    if (!group)
        return;
    std::vector<QString> labels;
    std::vector<DWORD> images;
    BuildLabels(*group, &labels, &images);
    HTREEITEM root = m_tree.InsertItem(QStringLiteral("No Devices"));
    m_tree.SetItemImage(root, kDevicesImage, kDevicesImage);
    // With zero devices, the labels are not synced, so the root keeps its "No Devices" text.
    if (group->GetDeviceCount() > 0)
        SyncTreeLabels(&m_tree, labels, root, nullptr, &images);
    m_tree.Expand(root, TVE_EXPAND);
}

// This does nothing when there is no group or the group has no owner.
void CDevicesTab::AskOwnerForDevice(int kind) {
    CRecordGroup* group = GetGroup();
    if (IRecordGroupOwner* owner = group ? group->GetOwner() : nullptr)
        owner->AddDeviceOfKind(kind);
}

void CDevicesTab::OnAddCamera() {
    AskOwnerForDevice(kDeviceTypeCamera);
}

void CDevicesTab::OnAddDataCard() {
    AskOwnerForDevice(kDeviceTypeDataCard);
}

// The right click is marked handled, and nothing else is done.
void CDevicesTab::OnTreeRightClick(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
}

CDevice* CDevicesTab::GetSelectedDevice() {
    CRecordGroup* group = GetGroup();
    HTREEITEM item = m_tree.GetSafeHwnd() ? m_tree.GetSelectedItem() : nullptr;
    HTREEITEM root = m_tree.GetSafeHwnd() ? m_tree.GetRootItem() : nullptr;
    // No selection, or the root itself, selects no device.
    if (!group || !item || item == root)
        return nullptr;
    // A detail line stands for the device above it.
    while (m_tree.GetParentItem(item) && m_tree.GetParentItem(item) != root)
        item = m_tree.GetParentItem(item);
    // The device lines follow the group's order, leaving out the devices it cannot hand out.
    int line = 0;
    for (HTREEITEM child = m_tree.GetChildItem(root); child && child != item;
         child = m_tree.GetNextSiblingItem(child))
        ++line;
    for (int i = 0; i < group->GetDeviceCount(); ++i) {
        CDevice* device = group->GetDeviceAt(i);
        // Null devices are skipped here, as BuildLabels skips them. The post-decrement matches the
        // line-th non-null device.
        if (device && line-- == 0)
            return device;
    }
    return nullptr;
}

void CDevicesTab::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    // Only the user's choice moves the windows; the tree's own rebuilds select too.
    if (reinterpret_cast<NMTREEVIEW*>(pNMHDR)->action == TVC_UNKNOWN)
        return;
    CRecordGroup* group = GetGroup();
    IRecordGroupOwner* owner = group ? group->GetOwner() : nullptr;
    // The device is looked up only when an owner exists to show it.
    if (CDevice* device = owner ? GetSelectedDevice() : nullptr)
        owner->ShowDevice(device);
}
