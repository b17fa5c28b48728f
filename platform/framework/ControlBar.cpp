/*
 * Ties each bar to the frame that docks it. AttachToFrame finds the frame and joins its list, and
 * the destructor, PostNcDestroy and ReturnToFrame keep that list and m_pDockSite in step. For a
 * bar of the program's own, Create builds a fixed QToolBar strip that holds the bar's window, and
 * UpdateDockSize sets the strip's thickness from CalcFixedLayout. A double click switches a docked
 * bar to floating and back.
 */
#include "platform/framework/ControlBar.h"

#include "platform/framework/FrameWnd.h"

#include <QLayout>
#include <QMainWindow>
#include <QToolBar>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
    // Bits outside CBRS_ALIGN_ANY are dropped, so only side flags remain.
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

void CControlBar::AttachToFrame(CWnd* pParentWnd) {
    // A frame parent is used as it is, any other parent gives its parent frame, and no parent
    // leaves the bar without a dock site.
    CFrameWnd* frame = nullptr;
    if (pParentWnd && pParentWnd->IsFrameWnd())
        frame = static_cast<CFrameWnd*>(pParentWnd);
    else if (pParentWnd)
        frame = pParentWnd->GetParentFrame();
    m_pDockSite = frame;
    if (frame)
        frame->AddControlBar(this);
}

void CControlBar::PostNcDestroy() {
    // Bars are members of their frame or owned by their creator; only the frame's list
    // must forget them. An empty strip would stay in the frame until the frame goes, one more
    // for every bar made again.
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
    if (m_host) {
        m_host->hide();
        m_host->deleteLater();
    }
    m_host = nullptr;
}

void CControlBar::ReturnToFrame(CFrameWnd* pFrame) {
    // Does nothing for a bar without a window, or for a frame whose widget is not a QMainWindow.
    QWidget* dock = GetSafeHwnd() ? GetDockWidget() : nullptr;
    auto* home = pFrame ? qobject_cast<QMainWindow*>(pFrame->GetQWidget()) : nullptr;
    if (!dock || !home)
        return;
    if (m_pDockSite != pFrame) {
        if (m_pDockSite)
            m_pDockSite->RemoveControlBar(this);
        m_pDockSite = pFrame;
        pFrame->AddControlBar(this);
    }
    if (dock->parentWidget() == home)
        return;
    // Read before the move, since reparenting a widget hides it.
    const bool shown = !dock->isHidden();
    auto* strip = qobject_cast<QToolBar*>(dock);
    // A strip first leaves the other window's tool bar area, and then DockControlBar places it in
    // pFrame.
    if (auto* away = qobject_cast<QMainWindow*>(dock->parentWidget()); away && strip)
        away->removeToolBar(strip);
    if (strip)
        pFrame->DockControlBar(this);
    else
        dock->setParent(home);
    dock->setVisible(shown);
}

BOOL CControlBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // Only a frame backed by a QMainWindow can hold the strip.
    if (!pParentWnd || !pParentWnd->IsFrameWnd() ||
        !qobject_cast<QMainWindow*>(pParentWnd->GetQWidget()))
        return FALSE;
    // WS_VISIBLE is kept out of the window's own style; the strip is shown or hidden from it at
    // the end, after docking and sizing.
    m_dwStyle = dwStyle & ~(WS_CHILD | WS_VISIBLE);
    if (!CWnd::Create(nullptr, QString(), (dwStyle & ~WS_VISIBLE) | WS_CHILD, CRect(0, 0, 0, 0),
                      pParentWnd, nID))
        return FALSE;
    // The strip is a fixed tool bar area holding the bar's window, which fills it.
    auto* strip = new QToolBar(pParentWnd->GetQWidget());
    strip->setMovable(false);
    strip->setFloatable(false);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->layout()->setContentsMargins(0, 0, 0, 0);
    GetQWidget()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    strip->addWidget(GetQWidget());
    GetQWidget()->show();
    m_host = strip;
    AttachToFrame(pParentWnd);
    if (m_pDockSite)
        m_pDockSite->DockControlBar(this);
    UpdateDockSize();
    strip->setVisible((dwStyle & WS_VISIBLE) != 0);
    return TRUE;
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL) {
    // Both flags are ignored here; without a widget the size is an empty QSize.
    const QSize hint = GetQWidget() ? GetQWidget()->sizeHint() : QSize();
    return CSize(hint.width(), hint.height());
}

QWidget* CControlBar::GetDockWidget() const {
    return m_host ? m_host.data() : GetQWidget();
}

BOOL CControlBar::IsVisible() const {
    const QWidget* w = GetDockWidget();
    return w && !w->isHidden();
}

BOOL CControlBar::IsFloating() const {
    // A floating strip is a top-level window.
    const QWidget* w = GetSafeHwnd() ? GetDockWidget() : nullptr;
    return w && w->isWindow();
}

BOOL CControlBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Acts only when no handler of the bar takes the double click and the bar may dock, has a
    // frame and has a strip.
    if (message == WM_LBUTTONDBLCLK && !FindMessageEntry(message) && m_dwDockStyle && m_pDockSite &&
        m_host) {
        if (IsFloating()) {
            m_pDockSite->DockControlBar(this);
        } else {
            CRect rect;
            GetWindowRect(&rect);
            m_pDockSite->FloatControlBar(this, rect.TopLeft());
        }
        *pResult = 0;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

void CControlBar::UpdateDockSize() {
    // Only a QToolBar strip is sized: a horizontal one fixes the height from cy, a vertical one
    // the width from cx.
    auto* strip = qobject_cast<QToolBar*>(m_host.data());
    if (!strip)
        return;
    const bool horizontal = strip->orientation() == Qt::Horizontal;
    const CSize size = CalcFixedLayout(TRUE, horizontal ? TRUE : FALSE);
    if (horizontal)
        GetQWidget()->setFixedHeight(static_cast<int>(size.cy));
    else
        GetQWidget()->setFixedWidth(static_cast<int>(size.cx));
}
