/*
 * Lays out a record page built from three parts: the device's sub page, the device list and the
 * record tab. Their positions are captured once from placeholder controls in OnInitDialog. Each
 * device update runs LayOut with the scroller reset, because the captured places are unscrolled
 * coordinates. LayOut reads the kind of view in front and the single-record-tab setting, then
 * picks rectangles through LayoutFor. It creates the device list and the sub page on demand, and
 * raises the controls under a hidden sub page into its room. With the setting off, it hides every
 * other control until the setting comes back on.
 */
#include "devices/SingleRecordPage.h"

#include "devices/IDeviceViewFinder.h"

#include <QScrollBar>
#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CSingleRecordPage, CRecordControlPageEx)

CSingleRecordPage::Layout CSingleRecordPage::LayoutFor(const Places& places, bool singleRecordTab) {
    Layout layout;
    layout.subPage = places.subPage;
    layout.deviceList = places.deviceList;
    layout.showSubPage = singleRecordTab;
    layout.showDeviceList = singleRecordTab;
    // Under the device list with it, at the top of the page without it.
    layout.recordTab = singleRecordTab
                           ? places.buttons[0]
                           : CRect(places.reference.TopLeft(), places.buttons[1].Size());
    // Example: with the reference at (10, 20) and a 200 by 40 button place, turning the setting
    // off puts the record tab at (10, 20)-(210, 60).
    return layout;
}

CSingleRecordPage::CSingleRecordPage(CWnd* pParentWnd)
    : CRecordControlPageEx(kSingleRecordPageTemplate, pParentWnd) {}

CSingleRecordPage::~CSingleRecordPage() = default;

void CSingleRecordPage::SetDeviceProvider(CDeviceManager* provider) {
    CRecordControlPageEx::SetDeviceProvider(provider);
    m_dataLink.SetProvider(provider);
    m_recordTab.GetLink().SetProvider(provider);
}

void CSingleRecordPage::SetTargetProvider(IDeviceCommandTargetProvider* provider) {
    CRecordControlPageEx::SetTargetProvider(provider);
    m_dataLink.SetCommandTargetProvider(provider);
    m_recordTab.SetGroupProvider(provider);
    m_devicesTab.SetProvider(provider);
}

void CSingleRecordPage::SetViewFinder(IDeviceViewFinder* finder) {
    CRecordControlPageEx::SetViewFinder(finder);
    m_dataLink.SetViewFinder(finder);
    m_recordTab.GetLink().SetViewFinder(finder);
}

void CSingleRecordPage::ShowCameraControls(bool show) {
    for (int id : kCameraControls)
        ShowItem(this, id, show ? SW_SHOW : SW_HIDE);
}

CRect CSingleRecordPage::ItemRect(int id) const {
    CRect rect;
    if (CWnd* item = GetDlgItem(id)) {
        item->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    return rect;
}

void CSingleRecordPage::MoveItem(int id, const CRect& rect) {
    if (CWnd* item = GetDlgItem(id))
        item->MoveWindow(rect, TRUE);
}

BOOL CSingleRecordPage::OnInitDialog() {
    CRecordControlPageEx::OnInitDialog();
    // Until this is set, OnDeviceUpdate returns early because no places are known.
    m_layoutCaptured = 1;
    m_places.reference = ItemRect(kReference);
    m_places.subPage = ItemRect(kSubPageHost);
    m_places.deviceList = ItemRect(kDeviceListHost);
    // Both entries come from the same placeholder: LayoutFor uses the first as the record tab's
    // place with the setting on, and the second's size with it off.
    m_places.buttons = {ItemRect(kButtonsPlace), ItemRect(kButtonsPlace)};
    // The places are only marks: shown, they would lie over the record buttons and take their
    // clicks.
    ShowItem(this, kReference, SW_HIDE);
    ShowItem(this, kButtonsPlace, SW_HIDE);
    int below = -1;
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        CRect rect;
        child->GetWindowRect(&rect);
        ScreenToClient(&rect);
        QWidget* widget = child->GetQWidget();
        // Only widget-backed children whose top is at or below the sub page's bottom count as
        // below it; the sub page host itself is skipped.
        if (!widget || child->GetDlgCtrlID() == kSubPageHost || rect.top < m_places.subPage.bottom)
            continue;
        m_belowSubPage.emplace_back(widget);
        below = below < 0 ? rect.top : std::min(below, rect.top);
    }
    // The distance from the sub page's top to the highest control under it. For a sub page at top
    // 100 and the first control below at 310, the rise is 210, which lifts that control to 100.
    // The rise is 0 when nothing stands below.
    m_rise = below < 0 ? 0 : below - m_places.subPage.top;
    if (CWnd* host = GetDlgItem(kRecordTabHost)) {
        if (m_recordTab.Create(host)) {
            m_recordTab.ShowWindow(SW_SHOW);
            host->ShowWindow(SW_SHOW);
        }
    }
    // Taller than many screens: it scrolls when the control panel is shorter.
    if (QWidget* widget = GetQWidget())
        m_scroller = new CPageScroller(widget);
    OnDeviceUpdate();
    return TRUE;
}

void CSingleRecordPage::OnDeviceUpdate() {
    CRecordControlPageEx::OnDeviceUpdate();
    if (!GetSafeHwnd() || !m_layoutCaptured)
        return;
    // The places were taken unscrolled.
    if (m_scroller)
        m_scroller->Unscrolled([this] { LayOut(); });
    else
        LayOut();
}

void CSingleRecordPage::RaiseBelowSubPage(int rise) {
    // Moves by the difference from the rise already applied, so a repeated rise moves nothing and
    // a rise of 0 undoes it.
    const int by = rise - m_raised;
    if (by == 0)
        return;
    for (const QPointer<QWidget>& widget : m_belowSubPage) {
        if (widget)
            widget->move(widget->x(), widget->y() - by);
    }
    m_raised = rise;
}

void CSingleRecordPage::LayOut() {
    int kind = IDeviceViewFinder::kOtherView;
    if (IDeviceViewFinder* finder = GetViewFinder())
        finder->GetActiveDeviceView(&kind, nullptr);
    const bool on = SingleRecordTabOn();
    Layout layout = LayoutFor(m_places, on);
    // The data card's page acts only on a card in front; before a camera it would stand there
    // greyed, above the camera's own controls.
    layout.showSubPage = layout.showSubPage && kind == IDeviceViewFinder::kDataView;
    // The controls move up only while the setting is on and the sub page is hidden; in any other
    // state they go back.
    RaiseBelowSubPage(on && !layout.showSubPage ? m_rise : 0);
    if (on) {
        // The device list is created once, the first time the setting is on and its host exists.
        if (CWnd* host = GetDlgItem(kDeviceListHost);
            host && !m_devicesTab.GetSafeHwnd() && m_devicesTab.Create(host))
            m_devicesTab.CenterInHost(0, 0, 0, 0);
        if (m_devicesTab.GetSafeHwnd())
            m_devicesTab.ShowWindow(SW_SHOW);
        const bool deviceKind =
            kind == IDeviceViewFinder::kCameraView || kind == IDeviceViewFinder::kDataView;
        // A new sub page is made only when the device kind changes. m_subPageKind stays unchanged
        // on failure, so the next update tries again.
        if (deviceKind && kind != m_subPageKind &&
            MakeSubPage(kind == IDeviceViewFinder::kCameraView ? 1 : 2))
            m_subPageKind = kind;
    }
    MoveItem(kSubPageHost, layout.subPage);
    MoveItem(kDeviceListHost, layout.deviceList);
    MoveItem(kRecordTabHost, layout.recordTab);
    ShowItem(this, kSubPageHost, layout.showSubPage ? SW_SHOW : SW_HIDE);
    ShowItem(this, kDeviceListHost, layout.showDeviceList ? SW_SHOW : SW_HIDE);
    if (GetSubPage() && GetSubPage()->GetSafeHwnd())
        GetSubPage()->ShowWindow(layout.showSubPage ? SW_SHOW : SW_HIDE);
    if (m_devicesTab.GetSafeHwnd())
        m_devicesTab.ShowWindow(layout.showDeviceList ? SW_SHOW : SW_HIDE);
    ShowItem(this, kRecordTabHost, SW_SHOW);
    // Alone, the record buttons are all the page shows; the rest comes back with the setting.
    if (!on && m_hiddenAlone.empty()) {
        // Collected only while the list is empty. Widgets that are already hidden are left out, so
        // switching back on does not show controls that were hidden for other reasons.
        for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
            QWidget* widget = child->GetQWidget();
            // The scroll bar is the scroller's to show.
            const bool scrollBar = m_scroller && widget == m_scroller->GetScrollBar();
            if (child->GetDlgCtrlID() == kRecordTabHost || !widget || widget->isHidden() ||
                scrollBar)
                continue;
            widget->hide();
            m_hiddenAlone.emplace_back(widget);
        }
    } else if (on) {
        for (const QPointer<QWidget>& widget : m_hiddenAlone) {
            if (widget)
                widget->show();
        }
        // Cleared after showing, so the next switch to off collects the controls afresh.
        m_hiddenAlone.clear();
    }
    // Only a camera view shows the camera controls; with the setting off they remain among the
    // hidden controls.
    if (on)
        ShowCameraControls(kind == IDeviceViewFinder::kCameraView);
}
