/*
 * Keeps a table of modeless child dialogs per tab and shows one page at a time at a fixed offset
 * in the bar. Three parallel vectors, all indexed by tab, hold the pages, each tab's current page
 * and each tab's colour code. Every change is kept aligned across the three, and the tab control's
 * items are kept in step with them. AddPage, SetTabPage and RemovePage call UpdateDockSize so that
 * CalcFixedLayout can grow the bar around its pages. A user's tab change shows that tab's current
 * page and is posted to the frame.
 */
#include "views/panels/ControlPanelBar.h"

#include "platform/framework/Dialog.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/WinApp.h"

#include <QTabBar>
#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CControlPanelBar, CDialogBar)

BEGIN_MESSAGE_MAP(CControlPanelBar, CDialogBar)
ON_NOTIFY(TCN_SELCHANGE, kControlPanelTabId, OnTabSelChange)
ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
END_MESSAGE_MAP()

void CControlPanelBar::ShowTabPage(int tab, int page) {
    // Walks every page of every tab, so a single call both shows the chosen page and hides all the
    // others; an index that matches no page hides them all.
    for (size_t t = 0; t < m_pages.size(); ++t) {
        for (size_t p = 0; p < m_pages[t].size(); ++p) {
            CDialog* dialog = m_pages[t][p];
            if (!dialog || !dialog->GetSafeHwnd())
                continue;
            if (static_cast<int>(t) == tab && static_cast<int>(p) == page) {
                // Moves the page to the fixed offset without resizing it and shows it in the same
                // call.
                dialog->SetWindowPos(nullptr, kControlPanelPageX, kControlPanelPageY, 0, 0,
                                     SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
            } else {
                dialog->ShowWindow(SW_HIDE);
            }
        }
    }
}

void CControlPanelBar::AttachTabControl(BOOL show) {
    if (!m_tabCtrl.GetSafeHwnd()) {
        // Subclassing happens only once; later calls only show the control.
        m_tabCtrl.SubclassDlgItem(kControlPanelTabId, this);
        // Every tab stays in sight however many the frames add: captions are shortened to fit
        // rather than scrolled out of reach behind arrows.
        if (auto* tabs = qobject_cast<QTabBar*>(m_tabCtrl.GetQWidget())) {
            tabs->setUsesScrollButtons(false);
            tabs->setElideMode(Qt::ElideRight);
        }
    }
    if (show && m_tabCtrl.GetSafeHwnd())
        m_tabCtrl.ShowWindow(SW_SHOW);
}

int CControlPanelBar::AddPage(CDialog* page, const QString& text, int colourCode) {
    if (!m_tabCtrl.GetSafeHwnd())
        return -1;
    // The tab is inserted at the end, so its index normally equals the previous item count.
    const int tab = m_tabCtrl.InsertItem(m_tabCtrl.GetItemCount(), text);
    if (tab < 0)
        return -1;
    // Tabs with no colour recorded yet are filled with -1 so that the indices stay aligned.
    if (m_colourCodes.size() <= static_cast<size_t>(tab))
        m_colourCodes.resize(static_cast<size_t>(tab) + 1, -1);
    m_colourCodes[static_cast<size_t>(tab)] = colourCode;
    // Called after the colour code is stored, so an override can read it through GetTabColourCode.
    OnTabAdded(tab);
    SetTabPage(page, tab, 0);
    return tab;
}

void CControlPanelBar::SetTabPage(CDialog* page, int tab, int index) {
    if (tab < 0 || index < 0)
        return;
    const auto t = static_cast<size_t>(tab);
    const auto i = static_cast<size_t>(index);
    // Grows both the outer table and the tab's inner list; new slots are null pages, and a new
    // tab's current page starts at 0.
    if (m_pages.size() <= t)
        m_pages.resize(t + 1);
    if (m_pages[t].size() <= i)
        m_pages[t].resize(i + 1, nullptr);
    m_pages[t][i] = page;
    if (m_currentPages.size() <= t)
        m_currentPages.resize(t + 1, 0);
    m_currentPages[t] = index;
    UpdateDockSize();
}

int CControlPanelBar::FindPageTab(const CDialog* page) const {
    if (!page)
        return -1;
    for (size_t t = 0; t < m_pages.size(); ++t) {
        if (std::find(m_pages[t].begin(), m_pages[t].end(), page) != m_pages[t].end())
            return static_cast<int>(t);
    }
    return -1;
}

void CControlPanelBar::RemovePage(const CDialog* page) {
    const int tab = FindPageTab(page);
    if (tab < 0)
        return;
    // Read before any deletion, so it can be compared with the removed tab afterwards.
    const int selected = GetCurTab();
    for (CDialog* going : m_pages[static_cast<size_t>(tab)])
        if (going && going->GetSafeHwnd())
            going->ShowWindow(SW_HIDE);
    // The same index is erased from all three vectors, which moves the later tabs down by one and
    // keeps the vectors aligned.
    const auto at = [tab](auto& list) {
        if (static_cast<size_t>(tab) < list.size())
            list.erase(list.begin() + tab);
    };
    at(m_pages);
    at(m_currentPages);
    at(m_colourCodes);
    if (m_tabCtrl.GetSafeHwnd() && tab < m_tabCtrl.GetItemCount())
        m_tabCtrl.DeleteItem(tab);
    // When the removed tab was selected, the tab control now names another selection; if that is
    // -1, ShowTabPage hides every page.
    if (tab == selected) {
        const int shown = GetCurTab();
        ShowTabPage(shown, GetCurrentPage(shown));
    }
    UpdateDockSize();
}

CSize CControlPanelBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    CSize size = CDialogBar::CalcFixedLayout(bStretch, bHorz);
    // A page stands at its place with as much room after it as the tabs take before it.
    for (const std::vector<CDialog*>& pages : m_pages) {
        for (const CDialog* page : pages) {
            if (!page || !page->GetSafeHwnd())
                continue;
            CRect rect;
            page->GetWindowRect(&rect);
            // For example, a page 200 wide needs at least 2*24+200 = 248, which leaves a 24-pixel
            // margin on both sides.
            size.cx = std::max<LONG>(size.cx, 2 * kControlPanelPageX + rect.Width());
            size.cy = std::max<LONG>(size.cy, 2 * kControlPanelPageY + rect.Height());
        }
    }
    return size;
}

void CControlPanelBar::SetCurrentPage(int tab, int index) {
    // The valid range is the number of tabs in the page table, not the tab control's item count.
    if (tab < 0 || tab >= GetTabCount())
        return;
    if (m_currentPages.size() <= static_cast<size_t>(tab))
        m_currentPages.resize(static_cast<size_t>(tab) + 1, 0);
    m_currentPages[static_cast<size_t>(tab)] = index;
    if (GetCurTab() == tab)
        SelectTab(tab, index);
}

int CControlPanelBar::GetCurTab() const {
    return m_tabCtrl.GetSafeHwnd() ? m_tabCtrl.GetCurSel() : -1;
}

void CControlPanelBar::SelectTab(int tab, int page) {
    if (m_tabCtrl.GetSafeHwnd())
        m_tabCtrl.SetCurSel(tab);
    ShowTabPage(tab, page);
}

BOOL CControlPanelBar::SelectTabByName(const QString& name) {
    if (!m_tabCtrl.GetSafeHwnd())
        return TRUE;
    const int count = m_tabCtrl.GetItemCount();
    for (int tab = 0; tab < count; ++tab) {
        // Only the first 255 characters of each caption are compared with name.
        if (m_tabCtrl.GetItemText(tab).left(255) == name) {
            // A match on tab 0 selects nothing and shows nothing.
            if (tab != 0)
                SelectTab(tab, 0);
            break;
        }
    }
    return TRUE;
}

CDialog* CControlPanelBar::GetTabPage(int tab, int page) const {
    if (tab < 0 || tab >= GetTabCount() || page < 0)
        return nullptr;
    const auto& pages = m_pages[static_cast<size_t>(tab)];
    return static_cast<size_t>(page) < pages.size() ? pages[static_cast<size_t>(page)] : nullptr;
}

int CControlPanelBar::GetCurrentPage(int tab) const {
    if (tab < 0 || static_cast<size_t>(tab) >= m_currentPages.size())
        return 0;
    return m_currentPages[static_cast<size_t>(tab)];
}

int CControlPanelBar::GetTabColourCode(int tab) const {
    if (tab < 0 || static_cast<size_t>(tab) >= m_colourCodes.size())
        return -1;
    return m_colourCodes[static_cast<size_t>(tab)];
}

void CControlPanelBar::OnTabSelChange(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    const int tab = GetCurTab();
    ShowTabPage(tab, GetCurrentPage(tab));
    // The docking frame is preferred; a bar without one reports to its parent instead.
    CWnd* target = GetDockingFrame();
    if (!target)
        target = GetParent();
    if (target)
        target->PostMessage(kControlPanelTabChanged, static_cast<WPARAM>(tab), 0);
}

LRESULT CControlPanelBar::OnWindowPosChanged(WPARAM, LPARAM) {
    // Only a floating bar in a program with a main window is retitled; the default handling runs
    // in every case.
    if (AfxGetMainWnd() && IsFloating())
        GetDockWidget()->setWindowTitle(kFloatingCaption);
    return Default();
}
