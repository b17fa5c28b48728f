/*
 * Implements a frame window on a QMainWindow subclass that screens drags down to copies or links
 * and hands local dropped paths to OnDropFiles. Creation runs LoadFrame, Create, OnCreate,
 * OnCreateClient and CreateView; InitialUpdateFrame then picks the active view, sends
 * WM_INITIALUPDATE, shows and titles the frame. Control bars register in m_listControlBars, which
 * docking, floating, showing, layout, idle updates and the bar commands all walk. Commands go to
 * the active view, then the frame's own map, then up the parent frames through OnCmdMsgFromChild,
 * then the application. Closing consults the documents, and PostNcDestroy deletes the object.
 */
#include "platform/framework/FrameWnd.h"

#include "platform/framework/ActionCmdUI.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/ControlBar.h"
#include "platform/framework/CreateContext.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/Menu.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

// The bar commands share one range handler, and the check-mark updates are mapped for the toolbar
// and status bar ids; an id in the range with no bar here does nothing in OnBarCheck.
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_COMMAND_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnBarCheckCommand)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(0, 0, 640, 480);

// The frame's QMainWindow; it also takes file drops for frames that accept them.
class CFrameWnd::FrameWidget : public QMainWindow {
public:
    // m_frame is the frame that made this widget; the widget does not own it.
    FrameWidget(CFrameWnd* frame, QWidget* parent) : QMainWindow(parent), m_frame(frame) {}

    // Set only by DragAcceptFiles; AcceptAsCopy checks it on every drag event as well as Qt's drop
    // flag.
    bool m_acceptFiles = false;

    // No menu of its own over the bars: the frame's commands show and hide them and keep their
    // settings and check marks in step, which Qt's list (of bars, named or not) would not.
    QMenu* createPopupMenu() override { return nullptr; }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override { AcceptAsCopy(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { AcceptAsCopy(e); }
    void dropEvent(QDropEvent* e) override {
        // Links that are not local files are dropped silently; dropping two local files and a web
        // link passes two paths, and a drop with no local file calls nothing.
        if (!AcceptAsCopy(e))
            return;
        QStringList paths;
        for (const QUrl& url : e->mimeData()->urls()) {
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        }
        if (!paths.isEmpty())
            m_frame->OnDropFiles(paths);
    }

private:
    // A dropped file is only read: accepting a move would let the source delete the user's
    // original, so the drop is taken as a copy, or as a link when the source offers no copy.
    bool AcceptAsCopy(QDropEvent* e) {
        // Copy is preferred over link: a source offering move and link gets link, and one offering
        // only move is refused.
        const Qt::DropActions offered = e->possibleActions();
        const Qt::DropAction action = (offered & Qt::CopyAction)   ? Qt::CopyAction
                                      : (offered & Qt::LinkAction) ? Qt::LinkAction
                                                                   : Qt::IgnoreAction;
        if (!m_acceptFiles || !e->mimeData()->hasUrls() || action == Qt::IgnoreAction) {
            e->ignore();
            return false;
        }
        e->setDropAction(action);
        e->accept();
        return true;
    }

    CFrameWnd* m_frame;
};

namespace {

// An explicit dock-bar id wins; otherwise the first alignment flag in the order top, bottom, left,
// right decides, so id 0 with LEFT and BOTTOM set docks at the bottom, and no flag at all docks at
// the top.
Qt::ToolBarArea AreaOfDockBar(UINT nDockBarID, DWORD barStyle) {
    switch (nDockBarID) {
        case AFX_IDW_DOCKBAR_LEFT:
            return Qt::LeftToolBarArea;
        case AFX_IDW_DOCKBAR_RIGHT:
            return Qt::RightToolBarArea;
        case AFX_IDW_DOCKBAR_BOTTOM:
            return Qt::BottomToolBarArea;
        case AFX_IDW_DOCKBAR_TOP:
            return Qt::TopToolBarArea;
        default:
            break;
    }
    if (barStyle & CBRS_ALIGN_TOP)
        return Qt::TopToolBarArea;
    if (barStyle & CBRS_ALIGN_BOTTOM)
        return Qt::BottomToolBarArea;
    if (barStyle & CBRS_ALIGN_LEFT)
        return Qt::LeftToolBarArea;
    if (barStyle & CBRS_ALIGN_RIGHT)
        return Qt::RightToolBarArea;
    return Qt::TopToolBarArea;
}

// No flags give an empty set; DockControlBar then makes the bar fixed in place.
Qt::ToolBarAreas AreasOf(DWORD alignFlags) {
    Qt::ToolBarAreas areas;
    if (alignFlags & CBRS_ALIGN_TOP)
        areas |= Qt::TopToolBarArea;
    if (alignFlags & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomToolBarArea;
    if (alignFlags & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftToolBarArea;
    if (alignFlags & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightToolBarArea;
    return areas;
}

}  // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    *m_life = false;
    // Bars outlive nothing here but may be reached later, so each one drops its pointer back to
    // this frame.
    for (CControlBar* bar : m_listControlBars)
        bar->m_pDockSite = nullptr;
}

QWidget* CFrameWnd::CreateWidget(QWidget* parent) {
    auto* widget = new FrameWidget(this, parent);
    // Closing the widget must not delete it; OnClose decides whether DestroyWindow runs, and
    // PostNcDestroy frees the frame.
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    return widget;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    // The template's title is used only when no title was set before LoadFrame.
    if (m_strTitle.isEmpty() && pContext && pContext->m_pNewDocTemplate)
        pContext->m_pNewDocTemplate->GetDocString(m_strTitle, CDocTemplate::windowTitle);
    // WS_VISIBLE is stripped so the frame stays hidden until InitialUpdateFrame or the caller
    // shows it through ActivateFrame.
    if (!Create(nullptr, m_strTitle, dwDefaultStyle & ~WS_VISIBLE, rectDefault, pParentWnd,
                nIDResource, pContext))
        return FALSE;
    // A menu set during creation is kept; otherwise the resource menu is owned by m_ownMenu while
    // SetMenu only keeps a pointer to it.
    if (!m_pMenu) {
        if (CMenu* menu = CMenu::LoadResourceMenu(nIDResource)) {
            m_ownMenu.reset(menu);
            SetMenu(menu);
        }
    }
    // Accelerators installed during creation are not replaced by the resource table.
    if (m_accelerators.empty())
        LoadAccelTable(nIDResource);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The context passed to Create comes back here and may be null.
    auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    // Returning -1 makes the window creation fail.
    return OnCreateClient(lpCreateStruct, context) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    // A context without a view class leaves the frame with no view, and creation still succeeds.
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    auto* view = dynamic_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
    if (!view)
        return nullptr;
    if (!view->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID,
                      pContext))
        return nullptr;  // a view deletes itself when its window goes
    // Only the pane id becomes the central widget; views with other ids stay plain children.
    if (nID == AFX_IDW_PANE_FIRST) {
        // A view may sit inside widgets of its own (a scroll area): the outermost goes in.
        QWidget* pane = view->GetQWidget();
        // For a view inside a scroll area's viewport, the walk stops at the scroll area, whose
        // parent is the frame's widget.
        while (pane->parentWidget() && pane->parentWidget() != GetQWidget())
            pane = pane->parentWidget();
        // QMainWindow takes ownership of the pane and deletes any central widget it had before.
        static_cast<QMainWindow*>(GetQWidget())->setCentralWidget(pane);
    }
    return view;
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible) {
    // An already chosen view is kept; the first pane is made active without notification, so no
    // OnActivateView runs here.
    if (!m_pViewActive) {
        if (auto* view = dynamic_cast<CView*>(GetDescendantWindow(AFX_IDW_PANE_FIRST)))
            SetActiveView(view, FALSE);
    }
    // A view's handler may destroy the frame, so the window is checked before it is shown or
    // titled.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    if (!GetSafeHwnd())
        return;
    if (bMakeVisible)
        ActivateFrame();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    if (!GetSafeHwnd())
        return;
    // -1 is turned into SW_SHOW.
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    GetQWidget()->raise();
    GetQWidget()->activateWindow();
}

CView* CFrameWnd::GetActiveView() const {
    return m_pViewActive;
}

// Setting the same view again sends nothing; otherwise the old view hears first, and both calls
// get the new and old views in that order.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* old = m_pViewActive;
    if (old == pViewNew)
        return;
    m_pViewActive = pViewNew;
    if (!bNotify)
        return;
    if (old)
        old->OnActivateView(FALSE, pViewNew, old);
    if (pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame() {
    return this;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    // Only frames with the FWS_ADDTOTITLE style are retitled. With title "App" and document
    // "a.txt" the text is "a.txt - App"; with an empty title it is "a.txt"; with no document, an
    // untitled one or bAddToTitle FALSE it is "App".
    if (!GetSafeHwnd() || !(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* doc = GetActiveDocument();
    if (bAddToTitle && doc && !doc->GetTitle().isEmpty())
        SetWindowText(m_strTitle.isEmpty() ? doc->GetTitle()
                                           : doc->GetTitle() + " - " + m_strTitle);
    else
        SetWindowText(m_strTitle);
}

void CFrameWnd::AddControlBar(CControlBar* pBar) {
    // A bar is listed once however often it is added.
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) ==
        m_listControlBars.end())
        m_listControlBars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    // A bar that is not listed leaves the list unchanged.
    m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar),
                            m_listControlBars.end());
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) const {
    // Linear search by control id; with duplicate ids the first registered bar wins.
    for (CControlBar* bar : m_listControlBars) {
        if (static_cast<UINT>(bar->GetDlgCtrlID()) == nID)
            return bar;
    }
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
    if (!pBar || !pBar->GetSafeHwnd())
        return;
    pBar->GetDockWidget()->setVisible(bShow != FALSE);
    // With bDelay the layout waits for a later RecalcLayout.
    if (!bDelay)
        RecalcLayout();
}

void CFrameWnd::RecalcLayout(BOOL) {
    // Bars refresh their dock sizes first, so the layout pass sees the new sizes; invalidate and
    // activate make it take effect now rather than at the next event.
    for (CControlBar* bar : m_listControlBars)
        bar->UpdateDockSize();
    if (QWidget* w = GetQWidget(); w && w->layout()) {
        w->layout()->invalidate();
        w->layout()->activate();
    }
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
    // Only the alignment bits are kept; 0 means no side accepts bars.
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID) {
    auto* main = static_cast<QMainWindow*>(GetQWidget());
    auto* toolBar = pBar ? qobject_cast<QToolBar*>(pBar->GetDockWidget()) : nullptr;
    // Only bars whose dock widget is a QToolBar can dock; any other bar is left where it is.
    if (!main || !toolBar)
        return;
    // Turning a floating bar back into a plain widget reparents and hides it, so its visibility is
    // noted first and restored below.
    const bool floating = toolBar->isWindow();
    const bool shown = !toolBar->isHidden();
    if (floating)
        toolBar->setWindowFlags(Qt::Widget);
    // Both sides must agree: a bar allowing top and bottom in a frame enabled for any side may
    // move between top and bottom, and a frame where EnableDocking was never called holds every
    // bar fixed.
    const DWORD sides = pBar->GetDockingStyle() & m_dwDockStyle;
    toolBar->setAllowedAreas(sides ? AreasOf(sides) : Qt::ToolBarAreas());
    toolBar->setMovable(sides != 0);
    main->addToolBar(AreaOfDockBar(nDockBarID, pBar->GetBarStyle()), toolBar);
    pBar->UpdateDockSize();
    if (floating) {
        toolBar->setVisible(shown);
        // Only a bar that was floating is told; FloatControlBar tells it in the other direction.
        pBar->SendMessage(WM_WINDOWPOSCHANGED);
    }
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point) {
    auto* main = qobject_cast<QMainWindow*>(GetQWidget());
    auto* toolBar =
        pBar && pBar->GetSafeHwnd() ? qobject_cast<QToolBar*>(pBar->GetDockWidget()) : nullptr;
    // A bar with no window, or one already floating, is left alone.
    if (!main || !toolBar || toolBar->isWindow())
        return;
    main->removeToolBar(toolBar);
    // A tool window of the frame's: it stays above the frame and goes with it.
    toolBar->setParent(main, Qt::Tool);
    // As a tool window it is a top-level window, so move takes screen coordinates.
    toolBar->move(point.x, point.y);
    toolBar->show();
    pBar->SendMessage(WM_WINDOWPOSCHANGED);
}

namespace {

// The frames embedded in widget's window below it, each the nearest to widget on its branch; MDI
// children (their MDI frame updates them) and windows of their own are left out.
void CollectHostedFrames(QWidget* widget, std::vector<QPointer<QWidget>>& frames) {
    // Recursion stops at the first frame on each branch, since that frame's own OnIdleUpdateCmdUI
    // goes on below it.
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        CWnd* wnd = CWnd::FromWidgetPermanent(child);
        if (dynamic_cast<CMDIChildWnd*>(wnd))
            continue;
        if (dynamic_cast<CFrameWnd*>(wnd))
            frames.emplace_back(child);
        else
            CollectHostedFrames(child, frames);
    }
}

}  // namespace

void CFrameWnd::OnIdleUpdateCmdUI() {
    // A bar's handler may hide or destroy bars: walk a copy and skip the ones gone.
    const std::vector<CControlBar*> bars = m_listControlBars;
    for (CControlBar* bar : bars) {
        // A bar counts only while it is still listed and still has a window.
        if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) !=
                m_listControlBars.end() &&
            bar->GetSafeHwnd())
            bar->OnUpdateCmdUI(this, TRUE);
    }
    // Frames hosted inside this one (in its views) have bars of their own to update; so may
    // theirs. A handler may close some of them meanwhile.
    QWidget* widget = GetQWidget();
    if (!widget)
        return;
    // QPointer turns null for a widget destroyed while earlier frames were updated.
    std::vector<QPointer<QWidget>> hosted;
    CollectHostedFrames(widget, hosted);
    for (const QPointer<QWidget>& child : hosted) {
        // The frame is looked up again from the widget, as the frame object may be gone even when
        // the pointer is not null.
        if (auto* frame =
                child ? dynamic_cast<CFrameWnd*>(CWnd::FromWidgetPermanent(child)) : nullptr)
            frame->OnIdleUpdateCmdUI();
    }
}

void CFrameWnd::SetAccelerators(const std::vector<ACCEL>& table) {
    // The previous actions are deleted first; with no widget the new table is not applied and the
    // frame has no accelerators.
    for (QAction* a : m_accelerators)
        delete a;
    m_accelerators.clear();
    QWidget* widget = GetQWidget();
    if (!widget)
        return;
    for (const ACCEL& accel : table) {
        const QKeySequence keys = AccelKeySequence(accel);
        // Entries whose keys give an empty sequence are skipped and leave no action.
        if (keys.isEmpty())
            continue;
        auto* action = new QAction(widget);
        action->setShortcut(keys);
        // Window scope makes the shortcut fire while focus is in any child of the frame's window,
        // such as a view.
        action->setShortcutContext(Qt::WindowShortcut);
        CActionCmdUI::BindCommand(action, accel.cmd, this);
        widget->addAction(action);
        m_accelerators.push_back(action);
    }
}

BOOL CFrameWnd::LoadAccelTable(UINT nIDResource) {
    const std::vector<ACCEL> table = AfxLoadAccelerators(nIDResource);
    // An empty table leaves the current accelerators in place and reports FALSE.
    if (table.empty())
        return FALSE;
    SetAccelerators(table);
    return TRUE;
}

void CFrameWnd::SetMenu(CMenu* pMenu) {
    auto* main = static_cast<QMainWindow*>(GetQWidget());
    // The pointer is stored even with no widget, so GetMenu answers before creation.
    m_pMenu = pMenu;
    if (!main)
        return;
    QMenuBar* bar = main->menuBar();
    // A null menu leaves the menu bar empty; the menu's own actions are added, not copies, after
    // they are bound to this frame.
    bar->clear();
    if (!pMenu || !pMenu->GetQMenu())
        return;
    pMenu->BindCommands(this);
    for (QAction* a : pMenu->GetQMenu()->actions())
        bar->addAction(a);
}

void CFrameWnd::DragAcceptFiles(BOOL bAccept) {
    if (auto* w = dynamic_cast<FrameWidget*>(GetQWidget())) {
        // setAcceptDrops lets Qt deliver drag events at all; the flag makes AcceptAsCopy accept
        // them.
        w->m_acceptFiles = bAccept != FALSE;
        w->setAcceptDrops(bAccept != FALSE);
    }
}

void CFrameWnd::OnDropFiles(const QStringList& paths) {
    // The results of OpenDocumentFile are ignored, so each path is tried in order.
    ActivateFrame();
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (const QString& path : paths)
        app->OpenDocumentFile(path);
}

BOOL CFrameWnd::RouteToViewAndSelf(UINT nID, int nCode, void* pExtra,
                                   AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return OwnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OwnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The bar toggles belong to the frame that holds the bar: a child frame without it lets
    // them go on to the main window, whose own View menu shows them.
    const bool barToggle = nID == ID_VIEW_TOOLBAR || nID == ID_VIEW_STATUS_BAR;
    // An MDI child without a toolbar gets FALSE for ID_VIEW_TOOLBAR, so OnCmdMsg passes it up to
    // its parent frame; the main window keeps it even without the bar, and its update handler
    // greys the item.
    if (barToggle && !GetControlBar(nID) && AfxGetMainWnd() != this)
        return FALSE;
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (RouteToViewAndSelf(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CFrameWnd* parent = GetParentFrame())
        return parent->OnCmdMsgFromChild(nID, nCode, pExtra, pHandlerInfo);
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Views are not asked again here; the child frame that forwards the command has already routed it
// through its own views.
BOOL CFrameWnd::OnCmdMsgFromChild(UINT nID, int nCode, void* pExtra,
                                  AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (OwnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CFrameWnd* parent = GetParentFrame())
        return parent->OnCmdMsgFromChild(nID, nCode, pExtra, pHandlerInfo);
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    // For the main window, refusing to save cancels the close; closing every document may destroy
    // this frame, which is why the window is checked again.
    if (app && app->m_pMainWnd == this) {
        // Closing the main window closes the program: every document first.
        if (!app->SaveAllModified())
            return;
        app->CloseAllDocuments(FALSE);
        if (!GetSafeHwnd())
            return;
    } else if (CDocument* doc = GetActiveDocument(); doc && !doc->CanCloseFrame(this)) {
        // Any other frame closes only if its active document agrees.
        return;
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The application forgets its main window before it is gone, and a quit is posted only
        // while the message loop runs.
        app->m_pMainWnd = nullptr;
        if (app->IsRunning())
            PostQuitMessage(0);
    }
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy() {
    // Frames must be created on the heap, and nothing may touch the frame after DestroyWindow
    // returns.
    delete this;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    // The item is greyed when the frame has no bar with that id; otherwise its check mark follows
    // the bar's visibility.
    if (!bar) {
        pCmdUI->Enable(FALSE);
        return;
    }
    pCmdUI->SetCheck(bar->IsVisible() ? 1 : 0);
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
    CControlBar* bar = GetControlBar(nID);
    if (!bar)
        return FALSE;
    // The bar's visibility is flipped and the layout is redone at once.
    ShowControlBar(bar, !bar->IsVisible(), FALSE);
    return TRUE;
}
