/*
 * Wraps Qt widgets as window objects that take Win32-style messages. Each CWnd gets a handle that
 * is never reused, recorded with its widget in a locked registry, and an event filter that turns
 * the widget's Qt events into messages. Messages go through WindowProc, then OnWndMsg (commands,
 * notifications, message map), then DefWindowProc. A message made from a Qt event carries a flag,
 * so a handler that calls Default lets Qt handle the event after all. DestroyWindow sends
 * WM_DESTROY down the whole tree first, then detaches, then deletes the widget later. A shared
 * alive token lets each step notice that a handler deleted the object, and lookups of unknown
 * widgets make wrappers that delete themselves with their widget.
 */
#include "platform/framework/Wnd.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/Cursor.h"
#include "platform/framework/DC.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/MessageQueue.h"
#include "platform/framework/RedrawBatch.h"
#include "platform/framework/RunningOperation.h"
#include "platform/framework/WinApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QMutex>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <vector>

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

const CWnd CWnd::wndTop;
// wndBottom and wndTop above are compared only by address in SetWindowPos: wndTop raises the
// widget and wndBottom lowers it. They never get a widget.
const CWnd CWnd::wndBottom;

// One frame of the stack of messages a window is handling. previous links to the outer frame, so a
// send made from inside a handler restores the outer message when it returns, and Default always
// answers the innermost message.
struct CWnd::CurrentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Set only for the one WindowProc call that DispatchFromQt starts, so messages a handler sends
    // on its own are never taken for Qt input.
    bool fromQt;
    // Set by DefWindowProc when a handler asks for default handling of a Qt message; WindowProc
    // copies it into m_qtDefaultRequested for DispatchFromQt.
    bool defaultRequested;
    CurrentMessage* previous;
};

// The plain widget of windows made by Create: it takes mouse and key input for itself (a
// window's input never goes on to its parent) and reports its end to its window object while
// it is still a whole widget, so WM_DESTROY handlers may still look at it.
class CWndWidget : public QWidget {
public:
    // Mouse tracking delivers moves with no button held, which WM_SETCURSOR and WM_MOUSEMOVE need.
    // Auto-fill paints the palette background, so a window without a WM_PAINT handler still shows
    // a plain surface.
    explicit CWndWidget(QWidget* parent) : QWidget(parent) {
        setMouseTracking(true);
        setAutoFillBackground(true);
    }
    // The widget is still whole here, so WidgetDestroyed may send WM_DESTROY. After DestroyWindow
    // has detached the window, the registry no longer knows the widget, and nothing is sent a
    // second time.
    ~CWndWidget() override {
        if (CWnd* wnd = CWnd::FromWidgetPermanent(this))
            wnd->WidgetDestroyed(true);
    }

protected:
    // Accepting each of these stops Qt from passing the event on to the parent widget. These
    // handlers run only when the event filter let the event through.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void keyPressEvent(QKeyEvent* e) override { e->accept(); }
    void keyReleaseEvent(QKeyEvent* e) override { e->accept(); }
};

// Hands the events of the window's widget to the window object before the widget sees them.
class CWnd::EventFilter : public QObject {
public:
    explicit EventFilter(CWnd* owner) : m_owner(owner) {}

    // True swallows the event before the widget sees it. Events for any other object, or for a
    // widget the owner no longer holds, pass untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        CWnd* owner = m_owner;
        if (!owner || watched != owner->m_widget)
            return false;
        return owner->HandleQtEvent(event);
    }

private:
    // Not owned; the filter is deleted by DetachWidget before its owner can go.
    CWnd* m_owner;
};

namespace {

// Names of the dynamic properties that mirror WidgetMarks on each widget, so that other modules'
// copies of the framework can read them.
constexpr const char* kCtrlIdProperty = "rmCtrlId";
constexpr const char* kDestroyedProperty = "rmDestroyed";
constexpr const char* kNonClientProperty = "rmNonClient";
// SetTimer raises shorter intervals to this. For example, SetTimer(1, 0) fires every 10 ms, not
// continuously.
constexpr UINT kMinTimerMs = 10;

// Live handles, readable from any thread (IsWindow, PostMessage); widget lookups are made on
// the user-interface thread only.
struct WindowRegistry {
    // Guards both hashes, because IsWindow, FromHandle and PostMessage may run on any thread.
    QMutex mutex;
    QHash<HWND, CWnd*> byHandle;
    QHash<const QWidget*, CWnd*> byWidget;
};

// A function-local static, so it exists on first use whatever the order of static initialisation.
WindowRegistry& Registry() {
    static WindowRegistry registry;
    return registry;
}

// fetch_add returns the value before the increment, so the first handle is 16, then 17 and so on.
// A stale handle therefore finds nothing in the registry and never reaches a later window.
HWND NewHandle() {
    // Starts above the sentinel handles and is never reused.
    static std::atomic<uintptr_t> s_next{16};
    return reinterpret_cast<HWND>(s_next.fetch_add(1));
}

// False before the QCoreApplication exists and on every other thread.
bool IsUserInterfaceThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Learns from the update handler of a command whether it is enabled.
class EnableProbe : public CCmdUI {
public:
    // Only the id is set; OnCommand routes the probe as a CN_UPDATE_COMMAND_UI request.
    explicit EnableProbe(UINT nID) { m_nID = nID; }
    void Enable(BOOL bOn) override {
        CCmdUI::Enable(bOn);
        m_enabled = bOn != FALSE;
    }
    // Starts true, so an update handler that never calls Enable leaves the command enabled.
    bool m_enabled = true;
};

// What the framework has said of a widget: its control id, whether its window is destroyed and
// whether it belongs to its window's frame. Window walks read these for every child at every
// lookup, so they are kept in a table of their own rather than read back from the widget's
// dynamic properties by name; the properties are still set, for whoever reads the widget.
// User-interface thread only.
struct WidgetMarks {
    int ctrlId = 0;
    bool destroyed = false;
    bool nonClient = false;
};

// One table per module copy of this file, keyed by widget address.
QHash<const QObject*, WidgetMarks>& MarksTable() {
    static QHash<const QObject*, WidgetMarks> table;
    return table;
}

// Null when this module has never changed the widget's marks. The pointer stays valid only until
// the table changes.
const WidgetMarks* MarksOf(const QWidget* w) {
    const QHash<const QObject*, WidgetMarks>& table = MarksTable();
    const auto found = table.constFind(w);
    return found == table.constEnd() ? nullptr : &*found;
}

// The marks of w to change; the entry goes with the widget.
WidgetMarks& MarksToChange(QWidget* w) {
    QHash<const QObject*, WidgetMarks>& table = MarksTable();
    auto found = table.find(w);
    if (found == table.end()) {
        // What another module's framework may have said of it holds until changed here.
        found = table.insert(w, WidgetMarks{w->property(kCtrlIdProperty).toInt(),
                                            w->property(kDestroyedProperty).toBool(),
                                            w->property(kNonClientProperty).toBool()});
        // The entry goes with the widget, so a new widget made later at the same address does not
        // inherit stale marks.
        QObject::connect(w, &QObject::destroyed, [w] { MarksTable().remove(w); });
    }
    return *found;
}

// Whether w is a window of its own: not destroyed, not part of a frame.
bool IsChildWindowWidget(const QWidget* w) {
    // Marks are checked before properties, so a change made here wins over an older property
    // value.
    if (const WidgetMarks* marks = MarksOf(w))
        return !marks->destroyed && !marks->nonClient;
    // Marked, if at all, by the framework of another module (each loadable module has its own
    // copy): the widget's properties tell.
    return !w->property(kDestroyedProperty).toBool() && !w->property(kNonClientProperty).toBool();
}

// 0 when no id was ever set, because an unset property converts to 0.
int CtrlIdOf(const QWidget* w) {
    const WidgetMarks* marks = MarksOf(w);
    return marks ? marks->ctrlId : w->property(kCtrlIdProperty).toInt();
}

// The first child window of parent, topmost first (Qt keeps children bottom to top), for which
// stop returns true; null when none does.
template <typename Stop>
QWidget* WalkChildWindows(const QWidget* parent, Stop stop) {
    // children() also holds non-widget objects and top-level windows parented here, such as owned
    // dialogs; the checks below skip both.
    const QObjectList& children = parent->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* w = qobject_cast<QWidget*>(*it);
        if (w && !w->isWindow() && IsChildWindowWidget(w) && stop(w))
            return w;
    }
    return nullptr;
}

// The child windows of parent, topmost first.
std::vector<QWidget*> ChildWindows(const QWidget* parent) {
    // A copy, so callers may send messages whose handlers add or remove children without
    // disturbing their own loop.
    std::vector<QWidget*> result;
    WalkChildWindows(parent, [&result](QWidget* w) {
        result.push_back(w);
        return false;
    });
    return result;
}

// Alt has no flag here. For example, a left-button drag with Ctrl held gives MK_LBUTTON |
// MK_CONTROL.
UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// Each coordinate is cut to 16 bits. x = -5 becomes 0xFFFB in the low word, which GET_X_LPARAM
// reads back as -5.
LPARAM PackPoint(const QPoint& p) {
    return MAKELPARAM(static_cast<WORD>(p.x()), static_cast<WORD>(p.y()));
}

// The button message for a press, release or double click, or 0 for other buttons.
UINT ButtonMessage(Qt::MouseButton button, QEvent::Type type) {
    // Win32 numbers each button's up and double-click messages one and two after its down message.
    // For example, a right release gives WM_RBUTTONDOWN + 1, which is WM_RBUTTONUP. X buttons get
    // 0, so no message is made for them.
    UINT base = 0;
    switch (button) {
        case Qt::LeftButton:
            base = WM_LBUTTONDOWN;
            break;
        case Qt::RightButton:
            base = WM_RBUTTONDOWN;
            break;
        case Qt::MiddleButton:
            base = WM_MBUTTONDOWN;
            break;
        default:
            return 0;
    }
    if (type == QEvent::MouseButtonRelease)
        return base + 1;
    if (type == QEvent::MouseButtonDblClick)
        return base + 2;
    return base;
}

// Letters and digits map to their uppercase ASCII codes, which are also their Win32 virtual keys;
// for example, Qt::Key_C gives 'C'. F1 to F24 are consecutive in both sets. The keypad modifier
// changes only plus and minus. Unmapped keys give 0, so no WM_KEYDOWN or WM_KEYUP is sent,
// although typed text still comes as WM_CHAR.
UINT VirtualKey(const QKeyEvent* e) {
    const int key = e->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    const bool keypad = (e->modifiers() & Qt::KeypadModifier) != 0;
    switch (key) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return VK_MENU;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Plus:
            return keypad ? VK_ADD : VK_OEM_PLUS;
        case Qt::Key_Minus:
            return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
        default:
            return 0;
    }
}

// A window's rectangle includes its frame: a top-level window goes where its title bar stays
// in sight (the window manager places the frame there), a child where its parent says.
void PlaceWidget(QWidget* widget, int x, int y, int width, int height) {
    // The size is set before the position, so the move places a frame that already has its final
    // size.
    if (widget->isWindow()) {
        widget->resize(width, height);
        widget->move(x, y);
        // Once the window exists, Qt places its client area unless told the frame's place.
        if (QWindow* handle = widget->windowHandle();
            handle && widget->testAttribute(Qt::WA_WState_Created))
            handle->setFramePosition(QPoint(x, y));
    } else {
        // A child's coordinates are its parent's client coordinates and include no frame.
        widget->setGeometry(x, y, width, height);
    }
}

}  // namespace

// Turns a handle carried in a WPARAM back into its window object. The result is null for a stale
// or unknown handle, and no wrapper is made.
CWnd* MessageMapWndFromHandle(WPARAM handle) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(handle));
}

// A non-client widget is skipped by every child-window walk, and FromWidget returns null for it,
// so its frame parts never show up as dialog items or children.
void SetNonClientWidget(QWidget* widget) {
    if (!widget)
        return;
    MarksToChange(widget).nonClient = true;
    widget->setProperty(kNonClientProperty, true);
}

// Needs only the registry lock, so it may be called from any thread. A handle stays valid from
// AttachWidget until DetachWidget.
BOOL IsWindow(HWND hWnd) {
    if (!hWnd)
        return FALSE;
    WindowRegistry& r = Registry();
    QMutexLocker lock(&r.mutex);
    return r.byHandle.contains(hWnd) ? TRUE : FALSE;
}

// m_alive is shared with every caller that runs a handler. They keep a copy and check it
// afterwards, because the handler may delete this object.
CWnd::CWnd() : m_alive(std::make_shared<bool>(true)) {}

CWnd::~CWnd() {
    // Virtual calls now reach this class only: WM_DESTROY goes to CWnd's map and
    // PostNcDestroy does nothing.
    m_wrapperOnly = false;
    // Runs the whole destruction sequence while the object still exists, then clears the token
    // that copies held further up the stack will read.
    if (m_widget)
        DestroyWindow();
    *m_alive = false;
}

// Never makes a wrapper, unlike FromWidget, so only handles already given out are found.
CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd)
        return nullptr;
    WindowRegistry& r = Registry();
    QMutexLocker lock(&r.mutex);
    return r.byHandle.value(hWnd, nullptr);
}

// Registered objects only, including wrappers already made; nothing new is created.
CWnd* CWnd::FromWidgetPermanent(const QWidget* widget) {
    if (!widget)
        return nullptr;
    WindowRegistry& r = Registry();
    QMutexLocker lock(&r.mutex);
    return r.byWidget.value(widget, nullptr);
}

// A wrapper is registered like any window and deletes itself when its widget is destroyed, through
// AttachWidget's destroyed connection and FinishDestroy. Later lookups of the same widget
// therefore find the same wrapper.
CWnd* CWnd::FromWidget(QWidget* widget) {
    if (!widget || !IsChildWindowWidget(widget))
        return nullptr;
    if (CWnd* wnd = FromWidgetPermanent(widget))
        return wnd;
    auto* wrapper = new CWnd;
    wrapper->m_wrapperOnly = true;
    wrapper->AttachWidget(widget, false);
    return wrapper;
}

QWidget* CWnd::CreateWidget(QWidget* parent) {
    return new CWndWidget(parent);
}

// The class name is ignored. Creation fails when this object already has a widget, or when
// WS_CHILD is asked for without a parent that has one.
BOOL CWnd::Create(const char*, const QString& windowName, DWORD dwStyle, const CRect& rect,
                  CWnd* pParentWnd, UINT nID, void* pCreateParams) {
    if (m_widget)
        return FALSE;
    QWidget* parentWidget = pParentWnd ? pParentWnd->m_widget : nullptr;
    const bool child = (dwStyle & WS_CHILD) != 0;
    if (child && !parentWidget)
        return FALSE;
    QWidget* widget = CreateWidget(child ? parentWidget : nullptr);
    // A non-child window with a parent is made a separate top-level window that the parent still
    // owns, so it is deleted with the parent.
    if (!child && parentWidget)
        widget->setParent(parentWidget, widget->windowFlags() | Qt::Window);
    PlaceWidget(widget, rect.left, rect.top, rect.Width(), rect.Height());
    // WS_VISIBLE and WS_DISABLED are not stored; GetStyle reads them live from the widget.
    m_style = dwStyle & ~(WS_VISIBLE | WS_DISABLED);
    // An own widget reports its end through CWndWidget's destructor, so no destroyed connection is
    // made for it.
    AttachWidget(widget, true);
    SetDlgCtrlID(static_cast<int>(nID));
    SetWindowText(windowName);
    if (dwStyle & WS_DISABLED)
        widget->setEnabled(false);

    CREATESTRUCT cs;
    cs.lpCreateParams = pCreateParams;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.Width();
    cs.cy = rect.Height();
    cs.style = dwStyle;
    cs.nID = nID;
    cs.lpszName = windowName;
    // A WM_CREATE handler may destroy the window or delete this object; the copied token tells
    // which steps may still run.
    const std::shared_ptr<bool> alive = m_alive;
    // -1 from WM_CREATE fails creation, and the window is destroyed unless the handler already
    // deleted the object.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (*alive)
            DestroyWindow();
        return FALSE;
    }
    if (!*alive || !m_widget)
        return FALSE;
    // Handlers get their first WM_SIZE with the requested size before the window shows.
    SendMessage(WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(rect.Width()), static_cast<WORD>(rect.Height())));
    // The window is shown only after WM_CREATE and WM_SIZE, so it appears already set up.
    if (*alive && m_widget && (dwStyle & WS_VISIBLE))
        m_widget->show();
    return TRUE;
}

// Fails when a window object already holds the widget, including a lookup wrapper; SubclassWindow
// is the way to take over such a widget.
BOOL CWnd::Attach(QWidget* widget) {
    if (m_widget || !widget || FromWidgetPermanent(widget))
        return FALSE;
    AttachWidget(widget, false);
    return TRUE;
}

// The widget is neither deleted nor hidden; it simply stops sending events to this object, and its
// handle becomes stale.
QWidget* CWnd::Detach() {
    QWidget* widget = m_widget;
    DetachWidget();
    return widget;
}

// A new handle is made at every attach, so a widget that is re-attached gets a different handle.
void CWnd::AttachWidget(QWidget* widget, bool isOwnWidget) {
    m_widget = widget;
    m_hWnd = NewHandle();
    {
        WindowRegistry& r = Registry();
        QMutexLocker lock(&r.mutex);
        r.byHandle.insert(m_hWnd, this);
        r.byWidget.insert(widget, this);
    }
    m_filter = new EventFilter(this);
    widget->installEventFilter(m_filter);
    if (!isOwnWidget) {
        // m_filter is the connection's context, so DetachWidget's deletion of the filter ends the
        // connection. false is passed because by the time QObject emits destroyed the QWidget part
        // is gone, so no WM_DESTROY can be sent.
        QObject::connect(widget, &QObject::destroyed, m_filter, [this] { WidgetDestroyed(false); });
    }
}

// Timers stop and are deleted later, leave tracking ends, and the handle and widget leave the
// registry. Calling it with no widget does nothing.
void CWnd::DetachWidget() {
    if (!m_widget)
        return;
    m_timers.clear();
    m_trackingLeave = false;
    {
        WindowRegistry& r = Registry();
        QMutexLocker lock(&r.mutex);
        r.byHandle.remove(m_hWnd);
        r.byWidget.remove(m_widget);
    }
    m_widget->removeEventFilter(m_filter);
    delete m_filter;
    m_filter = nullptr;
    m_widget = nullptr;
    m_hWnd = nullptr;
}

// Clears m_destroying, so a window object reused after destruction can create and destroy again. A
// wrapper deletes itself; any other object gets PostNcDestroy, which may delete it.
void CWnd::FinishDestroy() {
    m_destroying = false;
    if (m_wrapperOnly)
        delete this;
    else
        PostNcDestroy();
}

// widgetStillUsable is true only from CWndWidget's destructor. WM_DESTROY is skipped when
// DestroyWindow already sent it, and nothing more happens if the handler deleted the object.
void CWnd::WidgetDestroyed(bool widgetStillUsable) {
    if (!m_widget)
        return;
    const std::shared_ptr<bool> alive = m_alive;
    if (widgetStillUsable && !m_destroying) {
        m_destroying = true;
        WindowProc(WM_DESTROY, 0, 0);
        if (!*alive)
            return;
    }
    DetachWidget();
    FinishDestroy();
}

// FALSE for a window with no widget, or one already being destroyed, so a WM_DESTROY handler that
// calls DestroyWindow again does nothing.
BOOL CWnd::DestroyWindow() {
    if (!m_widget || m_destroying)
        return FALSE;
    QWidget* widget = m_widget;

    // Parent first, then descendants depth first, as the handles go.
    std::vector<std::pair<CWnd*, std::weak_ptr<bool>>> tree{{this, m_alive}};
    for (QWidget* w : widget->findChildren<QWidget*>()) {
        if (CWnd* wnd = FromWidgetPermanent(w); wnd && !wnd->m_destroying)
            tree.emplace_back(wnd, wnd->m_alive);
    }
    // A weak token fails once its object is deleted, so a window that an earlier handler deleted
    // is skipped in every later pass.
    auto isAlive = [](const std::weak_ptr<bool>& token) {
        auto p = token.lock();
        return p && *p;
    };
    // Every window is marked before any handler runs, so a handler's DestroyWindow on a descendant
    // returns FALSE instead of starting a second sequence.
    for (auto& [wnd, token] : tree)
        wnd->m_destroying = true;
    // All WM_DESTROY handlers run while every window in the tree is still registered and attached,
    // so each can still reach the others.
    for (auto& [wnd, token] : tree) {
        if (isAlive(token) && wnd->m_widget)
            wnd->WindowProc(WM_DESTROY, 0, 0);
    }
    // The filters come off before the widget is hidden below, so its hide events and later
    // deletion send this tree no more messages.
    for (auto& [wnd, token] : tree) {
        if (isAlive(token))
            wnd->DetachWidget();
    }
    // The widget may be in the middle of delivering the Qt event that led here, so Qt
    // deletes it once that is over; it is hidden and no longer anyone's window until then.
    MarksToChange(widget).destroyed = true;
    // The property mirrors the mark for other modules' copies of the framework.
    widget->setProperty(kDestroyedProperty, true);
    widget->hide();
    widget->deleteLater();

    // Children finish before their parents and this window finishes last, so a PostNcDestroy that
    // deletes a parent object runs after its children are done.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        if (isAlive(it->second))
            it->first->FinishDestroy();
    }
    return TRUE;
}

// From another thread the message goes to the free ::SendMessage with this window's handle. On the
// user-interface thread it goes straight to WindowProc, and the result is 0 when there is no
// widget.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsUserInterfaceThread())
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    if (!m_widget)
        return 0;
    return WindowProc(message, wParam, lParam);
}

// Goes by handle on every thread, so a message posted after the window's destruction finds no
// registered handle.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// Children are reached through FromWidget, so plain Qt children get wrappers. Descent stops below
// a child whose handler deleted its object.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
    if (!m_widget)
        return;
    for (QWidget* w : ChildWindows(m_widget)) {
        CWnd* child = FromWidget(w);
        if (!child)
            continue;
        const std::shared_ptr<bool> alive = child->m_alive;
        child->SendMessage(message, wParam, lParam);
        if (bDeep && *alive)
            child->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

// 0 when no message is being handled. Inside a handler it passes the innermost message, unchanged,
// to DefWindowProc.
LRESULT CWnd::Default() {
    if (!m_current)
        return 0;
    return DefWindowProc(m_current->message, m_current->wParam, m_current->lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A frame's close that would delete what a running operation uses cancels the operation
    // and comes again once it has ended.
    if (message == WM_CLOSE && IsFrameWnd()) {
        // Weak, so the retry neither keeps the object alive nor runs after its deletion.
        const std::weak_ptr<bool> alive = m_alive;
        if (CRunningOperation::CancelBeforeClose(
                CRunningOperation::DocumentsClosedWith(this), this, [this, alive] {
                    if (const std::shared_ptr<bool> live = alive.lock(); live && *live)
                        SendMessage(WM_CLOSE);
                }))
            return 0;
    }
    // The frame lives on this stack. The from-Qt flag is used up by this one call, so sends made
    // inside the handler are plain messages.
    CurrentMessage current{message, wParam, lParam, m_nextFromQt, false, m_current};
    m_nextFromQt = false;
    const std::shared_ptr<bool> alive = m_alive;
    m_current = &current;
    LRESULT result = 0;
    // A message that the map does not take gets default handling, which for a Qt message means
    // Qt's own handling.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    // Once the object is gone, its members must not be touched; the frame itself dies with this
    // call.
    if (*alive) {
        m_current = current.previous;
        if (current.fromQt && current.defaultRequested)
            m_qtDefaultRequested = true;
    }
    return result;
}

// A handled WM_COMMAND returns 1. An unhandled one falls to DefWindowProc, which returns 0 for it.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    // A notification no ON_NOTIFY handler took may still have an ON_MESSAGE(WM_NOTIFY) one.
    if (message == WM_NOTIFY && OnNotify(wParam, lParam, pResult))
        return TRUE;
    const MessageMapEntry* entry = FindMessageEntry(message);
    if (!entry)
        return FALSE;
    // The map entry's handler reads the message from call and leaves its answer in call.result.
    MessageMapCall call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    entry->pfn(this, call);
    *pResult = call.result;
    return TRUE;
}

// For the message being answered from Qt, default handling only records the request and returns 0.
// WM_CLOSE and WM_SETCURSOR are kept out of that path because they have their own defaults below.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Input that came from Qt gets Qt's own handling once the handler returns.
    if (m_current && m_current->fromQt && m_current->message == message && message != WM_CLOSE &&
        message != WM_SETCURSOR) {
        m_current->defaultRequested = true;
        return 0;
    }
    // Messages without a case give 0.
    switch (message) {
        // The default close destroys the window; a WM_CLOSE handler that does not call Default
        // keeps it open.
        case WM_CLOSE:
            DestroyWindow();
            return 0;
        // A child asks its parent first; a parent answering TRUE has set the cursor, and the
        // search stops there.
        case WM_SETCURSOR: {
            if (CWnd* parent = GetParent(); parent && (GetStyle() & WS_CHILD)) {
                if (parent->SendMessage(WM_SETCURSOR, wParam, lParam))
                    return TRUE;
            }
            // Nobody chose: the window under the mouse shows its own cursor again.
            CWnd* under = FromHandle(reinterpret_cast<HWND>(wParam));
            // wParam carries the handle of the window under the mouse, which HandleQtEvent fills
            // with its own handle. The cursor reset falls back to this window when the handle is
            // unknown.
            QWidget* widget = under && under->m_widget ? under->m_widget : m_widget;
            if (widget)
                widget->unsetCursor();
            return FALSE;
        }
        // Reports the background as erased; the widget's auto-fill has already painted it.
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEACTIVATE:
            // A child's parent decides first; without an answer the window is activated.
            if (CWnd* parent = GetParent(); parent && (GetStyle() & WS_CHILD)) {
                if (LRESULT answer = parent->SendMessage(message, wParam, lParam))
                    return answer;
            }
            return MA_ACTIVATE;
        // Child windows pass these messages up to their parent; a top-level window answers 0.
        case WM_MOUSEWHEEL:
        case WM_CONTEXTMENU:
            if (CWnd* parent = GetParent(); parent && (GetStyle() & WS_CHILD))
                return parent->SendMessage(message, wParam, lParam);
            return 0;
        default:
            return 0;
    }
}

// The low word of wParam is the command id and the high word is the notification code. A nonzero
// lParam is the handle of the control that sent the message.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    if (lParam != 0) {
        CWnd* control = FromHandle(reinterpret_cast<HWND>(lParam));
        // The control gets the notification reflected first and may keep it from its parent.
        if (control && control->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
    }
    if (lParam == 0 && nCode == CN_COMMAND) {
        // A menu command or accelerator whose item an update handler disables now is dropped,
        // even when its menu or toolbar has not been updated since.
        EnableProbe probe(nID);
        // The command is dropped only when some update handler exists (OnCmdMsg returns TRUE) and
        // that handler called Enable(FALSE). Without an update handler the command goes on.
        if (OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &probe, nullptr) && !probe.m_enabled)
            return TRUE;
    }
    // A control's notification is routed under the control's id with its notification code.
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// Reflected messages are routed with id 0 and a code that RmNotifyCode builds from WM_REFLECT_BASE
// plus the message and the notification code.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND)
        return OnCmdMsg(0, RmNotifyCode(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam)), nullptr,
                        nullptr);
    if (message == WM_NOTIFY && lParam) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        LRESULT ignored = 0;
        // OnCommand passes no result pointer, so the handler's answer goes to a local instead.
        AFX_NOTIFY notify{pResult ? pResult : &ignored, hdr};
        return OnCmdMsg(0, RmNotifyCode(WM_REFLECT_BASE + WM_NOTIFY, hdr->code), &notify, nullptr);
    }
    return FALSE;
}

// The result is zeroed first, so handlers that set nothing answer 0. A null header is not handled.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr)
        return FALSE;
    *pResult = 0;
    if (CWnd* control = FromHandle(hdr->hwndFrom);
        control && control->OnChildNotify(WM_NOTIFY, 0, lParam, pResult))
        return TRUE;
    // The parent's ON_NOTIFY entries are matched by the sender's id and code.
    AFX_NOTIFY notify{pResult, hdr};
    return OnCmdMsg(static_cast<UINT>(hdr->idFrom), RmNotifyCode(WM_NOTIFY, hdr->code), &notify,
                    nullptr);
}

void CWnd::PostNcDestroy() {}

// Nothing is swallowed at this level; the application's filter offers each message to the window
// and its parents.
BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

// Builds the MSG that the application's input filter sees. The coordinates are relative to the
// nearest ancestor that has a registered window, and hwnd is that window's handle, or null when
// there is none. False for events with no message, such as X buttons, unmapped keys or other event
// types; msg may then be partly filled.
bool TranslateQtInput(QWidget* widget, QEvent* event, MSG* msg) {
    QWidget* owner = widget;
    CWnd* wnd = nullptr;
    while (owner && !(wnd = CWnd::FromWidgetPermanent(owner)))
        owner = owner->parentWidget();
    auto point = [&](const QMouseEvent* e) {
        return PackPoint(owner ? widget->mapTo(owner, e->position().toPoint())
                               : e->position().toPoint());
    };
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            msg->message = ButtonMessage(e->button(), e->type());
            if (!msg->message)
                return false;
            msg->wParam = MouseKeyFlags(e->buttons(), e->modifiers());
            msg->lParam = point(e);
            break;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            msg->message = WM_MOUSEMOVE;
            msg->wParam = MouseKeyFlags(e->buttons(), e->modifiers());
            msg->lParam = point(e);
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* e = static_cast<QKeyEvent*>(event);
            const UINT vk = VirtualKey(e);
            if (!vk)
                return false;
            const bool down = e->type() == QEvent::KeyPress;
            msg->message = down ? WM_KEYDOWN : WM_KEYUP;
            msg->wParam = vk;
            // The low word is the repeat count 1. On key-down, KF_REPEAT in the high word marks
            // auto-repeat; key-up always carries KF_UP | KF_REPEAT, the Win32 transition and
            // previous-state bits.
            msg->lParam = MAKELPARAM(1, static_cast<WORD>(down ? (e->isAutoRepeat() ? KF_REPEAT : 0)
                                                               : KF_UP | KF_REPEAT));
            break;
        }
        default:
            return false;
    }
    msg->hwnd = wnd ? wnd->GetSafeHwnd() : nullptr;
    return true;
}

// One QTimer per id, owned by m_timers. Calling again with a live id restarts that timer with the
// new interval. The result is the id, or 0 when there is no widget.
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse) {
    if (!m_widget)
        return 0;
    auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end()) {
        auto* timer = new QTimer;
        timer->setTimerType(Qt::PreciseTimer);
        // The timer is the connection's context, so the lambda cannot fire once the timer is
        // deleted.
        QObject::connect(timer, &QTimer::timeout, timer, [this, nIDEvent] {
            // A timeout that is still queued after detaching sends nothing.
            if (m_widget)
                WindowProc(WM_TIMER, nIDEvent, 0);
        });
        // A timer may be killed from its own WM_TIMER handler, so Qt deletes it afterwards.
        it = m_timers
                 .emplace(nIDEvent, std::unique_ptr<QTimer, void (*)(QTimer*)>(timer,
                                                                               [](QTimer* t) {
                                                                                   t->stop();
                                                                                   t->deleteLater();
                                                                               }))
                 .first;
    }
    it->second->start(static_cast<int>(std::max(nElapse, kMinTimerMs)));
    return nIDEvent;
}

// Erasing runs the deleter: the timer stops at once and is deleted later. FALSE for an id with no
// timer.
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    return m_timers.erase(nIDEvent) ? TRUE : FALSE;
}

// Checked in this order: plain-text editor, editable combo box, a writable "text" property
// (labels, buttons, line edits), then the window title.
void CWnd::SetWindowText(const QString& text) {
    if (!m_widget)
        return;
    if (auto* editor = qobject_cast<QPlainTextEdit*>(m_widget)) {
        editor->setPlainText(text);
        return;
    }
    // The text of a combo box with an edit field is that field's.
    if (auto* combo = qobject_cast<QComboBox*>(m_widget); combo && combo->isEditable()) {
        combo->setEditText(text);
        return;
    }
    const QMetaObject* meta = m_widget->metaObject();
    const int index = meta->indexOfProperty("text");
    if (index >= 0 && meta->property(index).isWritable())
        m_widget->setProperty("text", text);
    else
        m_widget->setWindowTitle(text);
}

// Mirrors SetWindowText, except that any "text" property counts here, even a read-only one.
QString CWnd::GetWindowText() const {
    if (!m_widget)
        return {};
    if (auto* editor = qobject_cast<QPlainTextEdit*>(m_widget))
        return editor->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(m_widget); combo && combo->isEditable())
        return combo->currentText();
    if (m_widget->metaObject()->indexOfProperty("text") >= 0)
        return m_widget->property("text").toString();
    return m_widget->windowTitle();
}

// Keeps a dialog or tool window above whatever modal dialog is up, by making that dialog its
// transient parent. For example, a tool window shown while modal dialog D is up is tied to D;
// shown again once D is gone, it returns to its parent's window.
void CWnd::StayAboveModal() {
    if (!m_widget || !m_widget->isWindow())
        return;
    const Qt::WindowType type = m_widget->windowType();
    if (type != Qt::Dialog && type != Qt::Tool)
        return;
    // Marks a window tied here: with no modal dialog up, only such a window is untied.
    static constexpr char kTiedMark[] = "rmAboveModal";
    // Null when no modal dialog is up; the window is then untied if it was tied before.
    QWidget* modal = QApplication::activeModalWidget();
    QWindow* above = nullptr;
    for (QWidget* w = modal; w; w = w->parentWidget()) {
        // The window itself, or one the modal dialog belongs to: nothing to stay above.
        if (w == m_widget)
            modal = nullptr;
    }
    if (modal && modal->windowHandle()) {
        above = modal->windowHandle();
        // A window the modal dialog already stays above would make a loop.
        for (QWindow* w = above; w; w = w->transientParent()) {
            if (w == m_widget->windowHandle())
                return;
        }
    }
    // No modal dialog to stay above and never tied: Qt's own transient parent stays.
    if (!above && !m_widget->property(kTiedMark).toBool())
        return;
    // winId makes the native window, so windowHandle is no longer null.
    m_widget->winId();
    QWindow* window = m_widget->windowHandle();
    if (!window)
        return;
    // Remembers whether the window is now tied, so a later call knows to untie it.
    m_widget->setProperty(kTiedMark, above != nullptr);
    // Untied, a parented window goes back to the one Qt gives it: its parent's.
    if (!above && m_widget->parentWidget())
        above = m_widget->parentWidget()->window()->windowHandle();
    window->setTransientParent(above);
}

// Returns whether the window was visible before. Commands without a case, such as SW_SHOW, simply
// show the window.
BOOL CWnd::ShowWindow(int nCmdShow) {
    if (!m_widget)
        return FALSE;
    const BOOL wasVisible = m_widget->isVisible() ? TRUE : FALSE;
    // The tie to the modal dialog is set before showing, so the window first appears already above
    // it.
    if (nCmdShow != SW_HIDE)
        StayAboveModal();
    switch (nCmdShow) {
        case SW_HIDE:
            m_widget->hide();
            break;
        case SW_SHOWMAXIMIZED:
            m_widget->showMaximized();
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            m_widget->showMinimized();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            // A child window may be minimised or maximised inside its parent too.
            m_widget->showNormal();
            break;
        default:
            m_widget->show();
            break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    return m_widget && m_widget->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::IsIconic() const {
    return m_widget && m_widget->isMinimized() ? TRUE : FALSE;
}

BOOL CWnd::IsZoomed() const {
    return m_widget && m_widget->isMaximized() ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call.
BOOL CWnd::EnableWindow(BOOL bEnable) {
    if (!m_widget)
        return FALSE;
    const BOOL wasDisabled = m_widget->isEnabled() ? FALSE : TRUE;
    m_widget->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_widget && m_widget->isEnabled() ? TRUE : FALSE;
}

// Returns the window that had focus before, which may be a lookup wrapper; focus does not move
// when there is no widget.
CWnd* CWnd::SetFocus() {
    CWnd* previous = GetFocus();
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

// Null when nothing has focus, or when the focus widget is destroyed or part of a frame. Any other
// unknown focus widget gets a wrapper.
CWnd* CWnd::GetFocus() {
    return FromWidget(QApplication::focusWidget());
}

// Visible, disabled and child state are read live from the widget; the other bits are as Create
// stored them. With no widget, the stored bits alone are returned.
DWORD CWnd::GetStyle() const {
    if (!m_widget)
        return m_style;
    DWORD style = m_style & ~(WS_VISIBLE | WS_DISABLED | WS_CHILD);
    if (m_widget->isVisible())
        style |= WS_VISIBLE;
    if (!m_widget->isEnabled())
        style |= WS_DISABLED;
    if (!m_widget->isWindow())
        style |= WS_CHILD;
    return style;
}

// For an owned top-level window this is its owner, because Qt keeps the owner as the parent
// widget.
CWnd* CWnd::GetParent() const {
    return m_widget ? FromWidget(m_widget->parentWidget()) : nullptr;
}

// Qt hides a widget whose parent changes, so a visible window is shown again. A null parent makes
// the window top-level. Returns the old parent.
CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
    if (!m_widget)
        return nullptr;
    CWnd* old = GetParent();
    const bool visible = m_widget->isVisible();
    QWidget* newParent = pWndNewParent ? pWndNewParent->m_widget : nullptr;
    Qt::WindowFlags flags = m_widget->windowFlags();
    if (!newParent)
        flags |= Qt::Window;
    m_widget->setParent(newParent, flags);
    if (visible)
        m_widget->show();
    return old;
}

// Walks up through GetParent, so the walk ends at the first widget that is not a child window.
CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* p = GetParent(); p; p = p->GetParent()) {
        if (p->IsFrameWnd())
            return static_cast<CFrameWnd*>(p);
    }
    return nullptr;
}

// window() is the nearest top-level widget, which is the widget itself for a top-level window.
CWnd* CWnd::GetTopLevelParent() const {
    return m_widget ? FromWidget(m_widget->window()) : nullptr;
}

// Direct children only, topmost first; the first child with the id wins. An id of 0 also matches a
// child whose id was never set.
CWnd* CWnd::GetDlgItem(int nID) const {
    if (!m_widget)
        return nullptr;
    QWidget* found = WalkChildWindows(m_widget, [nID](QWidget* w) { return CtrlIdOf(w) == nID; });
    return found ? FromWidget(found) : nullptr;
}

int CWnd::GetDlgCtrlID() const {
    return m_widget ? CtrlIdOf(m_widget) : 0;
}

// Writes both the mark and the property, and returns the old id.
int CWnd::SetDlgCtrlID(int nID) {
    if (!m_widget)
        return 0;
    WidgetMarks& marks = MarksToChange(m_widget);
    const int old = marks.ctrlId;
    marks.ctrlId = nID;
    m_widget->setProperty(kCtrlIdProperty, nID);
    return old;
}

// Direct children are searched before any grandchild, then each child's subtree in turn, topmost
// first.
CWnd* CWnd::GetDescendantWindow(int nID) const {
    if (!m_widget)
        return nullptr;
    if (CWnd* direct = GetDlgItem(nID))
        return direct;
    for (QWidget* w : ChildWindows(m_widget)) {
        CWnd* child = FromWidget(w);
        if (CWnd* found = child ? child->GetDescendantWindow(nID) : nullptr)
            return found;
    }
    return nullptr;
}

// GW_CHILD gives the topmost child window. The sibling commands need a child window.
CWnd* CWnd::GetWindow(UINT nCmd) const {
    if (!m_widget)
        return nullptr;
    if (nCmd == GW_CHILD) {
        const std::vector<QWidget*> children = ChildWindows(m_widget);
        return children.empty() ? nullptr : FromWidget(children.front());
    }
    QWidget* parent = m_widget->parentWidget();
    if (!parent || m_widget->isWindow())
        return nullptr;
    // Topmost first, so for siblings [A, B, C] with this window B, GW_HWNDNEXT gives C and
    // GW_HWNDPREV gives A. If this window is not among them (destroyed or non-client), NEXT and
    // PREV give null.
    const std::vector<QWidget*> siblings = ChildWindows(parent);
    const auto self = std::find(siblings.begin(), siblings.end(), m_widget);
    switch (nCmd) {
        case GW_HWNDFIRST:
            return FromWidget(siblings.front());
        case GW_HWNDLAST:
            return FromWidget(siblings.back());
        case GW_HWNDNEXT:
            return self != siblings.end() && self + 1 != siblings.end() ? FromWidget(*(self + 1))
                                                                        : nullptr;
        case GW_HWNDPREV:
            return self != siblings.begin() && self != siblings.end() ? FromWidget(*(self - 1))
                                                                      : nullptr;
        default:
            return nullptr;
    }
}

void CWnd::GetClientRect(CRect* rect) const {
    if (!m_widget) {
        rect->SetRectEmpty();
        return;
    }
    rect->SetRect(0, 0, m_widget->width(), m_widget->height());
}

// Screen coordinates: a top-level window's frame including its title bar, a child's widget area
// mapped to the screen.
void CWnd::GetWindowRect(CRect* rect) const {
    if (!m_widget) {
        rect->SetRectEmpty();
        return;
    }
    const QRect r = m_widget->isWindow()
                        ? m_widget->frameGeometry()
                        : QRect(m_widget->mapToGlobal(QPoint(0, 0)), m_widget->size());
    rect->SetRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

// The owner is alternateOwner, else the parent, else the main window when it is not this window.
// The window is centred over the owner's top-level window if that is shown, otherwise over the
// screen's available area.
void CWnd::CenterWindow(CWnd* alternateOwner) {
    if (!m_widget || !m_widget->isWindow())
        return;
    QWidget* owner = alternateOwner ? alternateOwner->m_widget : m_widget->parentWidget();
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        owner = main && main != this ? main->m_widget : nullptr;
    }
    if (owner)
        owner = owner->window();
    // A hidden owner, or this window itself, centres on the screen instead.
    const bool ownerShows = owner && owner != m_widget && owner->isVisible();
    QScreen* screen = ownerShows ? owner->screen() : m_widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect around = ownerShows ? owner->frameGeometry() : area;
    const QSize size = m_widget->frameGeometry().size();
    // Example: an area 1920 by 1080 at 0,0 has centre (959, 539), so a 400 by 300 frame goes to
    // (759, 389). Had the centre given x 1700, it would be clamped to 1920 - 400 = 1520.
    QPoint at = around.center() - QPoint(size.width() / 2, size.height() / 2);
    // Within the screen: the bottom right first, so that the top left (the title bar) wins.
    at.setX(std::max(std::min(at.x(), area.right() + 1 - size.width()), area.left()));
    // If the window is taller than the area, the max puts its top at area.top().
    at.setY(std::max(std::min(at.y(), area.bottom() + 1 - size.height()), area.top()));
    PlaceWidget(m_widget, at.x(), at.y(), m_widget->width(), m_widget->height());
}

// Without a widget the point is left unchanged.
void CWnd::ScreenToClient(CPoint* point) const {
    if (!m_widget)
        return;
    const QPoint p = m_widget->mapFromGlobal(QPoint(point->x, point->y));
    point->x = p.x();
    point->y = p.y();
}

// Only the top-left is mapped; the rectangle moves by that offset and keeps its size.
void CWnd::ScreenToClient(CRect* rect) const {
    CPoint topLeft = rect->TopLeft();
    ScreenToClient(&topLeft);
    rect->OffsetRect(topLeft.x - rect->left, topLeft.y - rect->top);
}

void CWnd::ClientToScreen(CPoint* point) const {
    if (!m_widget)
        return;
    const QPoint p = m_widget->mapToGlobal(QPoint(point->x, point->y));
    point->x = p.x();
    point->y = p.y();
}

void CWnd::ClientToScreen(CRect* rect) const {
    CPoint topLeft = rect->TopLeft();
    ClientToScreen(&topLeft);
    rect->OffsetRect(topLeft.x - rect->left, topLeft.y - rect->top);
}

// Goes through PlaceWidget, so a top-level window's rectangle is its frame's.
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    if (!m_widget)
        return;
    PlaceWidget(m_widget, x, y, nWidth, nHeight);
    if (bRepaint)
        m_widget->update();
}

void CWnd::MoveWindow(const CRect& rect, BOOL bRepaint) {
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), bRepaint);
}

// Unlike MoveWindow, this moves and resizes with plain move and resize, without PlaceWidget's
// frame placement.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    if (!m_widget)
        return FALSE;
    if (!(nFlags & SWP_NOZORDER)) {
        // Any other window raises or lowers nothing; the widget goes just under that window's
        // widget.
        if (pWndInsertAfter == &wndTop)
            m_widget->raise();
        else if (pWndInsertAfter == &wndBottom)
            m_widget->lower();
        else if (pWndInsertAfter && pWndInsertAfter->m_widget)
            m_widget->stackUnder(pWndInsertAfter->m_widget);
    }
    if (!(nFlags & SWP_NOMOVE))
        m_widget->move(x, y);
    if (!(nFlags & SWP_NOSIZE))
        m_widget->resize(cx, cy);
    // The tie to a modal dialog is set before showing, as in ShowWindow.
    if (nFlags & SWP_SHOWWINDOW) {
        StayAboveModal();
        m_widget->show();
    }
    if (nFlags & SWP_HIDEWINDOW)
        m_widget->hide();
    return TRUE;
}

// The erase flag is ignored; Qt's auto-fill erases every repainted area.
void CWnd::Invalidate(BOOL) {
    if (m_widget)
        m_widget->update();
}

// The rectangle is in client coordinates; a null rectangle invalidates the whole window.
void CWnd::InvalidateRect(const CRect* rect, BOOL bErase) {
    if (!m_widget)
        return;
    if (!rect) {
        Invalidate(bErase);
        return;
    }
    m_widget->update(rect->left, rect->top, rect->Width(), rect->Height());
}

BOOL CWnd::RedrawWindow(const CRect* rectUpdate, const QRegion* rgnUpdate, UINT flags) {
    if (!m_widget)
        return FALSE;
    // Inside a batch the paint waits for the batch's end, with the other windows marked.
    if ((flags & RDW_UPDATENOW) && CRedrawBatch::Defer(m_widget))
        flags &= ~RDW_UPDATENOW;
    // Invalidating and painting at once is Qt's repaint: it marks the area and paints every
    // dirty part of the window before returning, without posting a request that wakes the event
    // loop (one posted before finds nothing left to paint). Inside a paint of the widget, or
    // with nothing of the area on the widget, the posted request serves as before.
    if ((flags & (RDW_INVALIDATE | RDW_UPDATENOW)) == (RDW_INVALIDATE | RDW_UPDATENOW) &&
        m_widget->isVisible() && m_widget->updatesEnabled() &&
        !m_widget->testAttribute(Qt::WA_WState_InPaintEvent)) {
        // The repainted area is clipped to the widget, so parts of the rectangle or region outside
        // it are dropped.
        QRegion area = m_widget->rect();
        if (rgnUpdate)
            area &= *rgnUpdate;
        else if (rectUpdate)
            area &=
                QRect(rectUpdate->left, rectUpdate->top, rectUpdate->Width(), rectUpdate->Height());
        // A single rectangle goes to repaint as a rectangle; anything else goes as a region.
        if (area.rectCount() == 1) {
            m_widget->repaint(area.boundingRect());
            return TRUE;
        }
        if (!area.isEmpty()) {
            m_widget->repaint(area);
            return TRUE;
        }
    }
    // Without RDW_INVALIDATE nothing new is marked, and RDW_UPDATENOW then paints only what was
    // already dirty.
    if (flags & RDW_INVALIDATE) {
        if (rgnUpdate)
            m_widget->update(*rgnUpdate);
        else
            InvalidateRect(rectUpdate);
    }
    if (flags & RDW_UPDATENOW)
        UpdateWindow();
    return TRUE;
}

// Qt posts paint requests to the top-level window; sending them now paints every dirty part of it
// before returning.
void CWnd::UpdateWindow() {
    if (m_widget && m_widget->isVisible())
        QCoreApplication::sendPostedEvents(m_widget->window(), QEvent::UpdateRequest);
}

// While redraw is off, Qt ignores update and repaint requests for the widget.
void CWnd::SetRedraw(BOOL bRedraw) {
    if (m_widget)
        m_widget->setUpdatesEnabled(bRedraw != FALSE);
}

// A null caption becomes the program title; an empty but non-null caption stays empty. The
// window's widget owns the box.
int CWnd::MessageBox(const QString& text, const QString& caption, UINT nType) {
    return AfxPrompter().MessageBox(
        MessageBoxPrompt{text, caption.isNull() ? AfxGetAppTitle() : caption, nType, m_widget});
}

// True tells the filter to swallow the event. A message with no map entry reaches DefWindowProc,
// which asks for Qt's handling, so unhandled input still reaches the widget. For example, an
// OnKeyDown that calls Default lets the widget take the key too.
bool CWnd::DispatchFromQt(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const std::shared_ptr<bool> alive = m_alive;
    m_qtDefaultRequested = false;
    m_nextFromQt = true;
    const LRESULT r = WindowProc(message, wParam, lParam);
    // The object is gone: report the event as handled so that Qt touches no more of it through
    // this window.
    if (!*alive)
        return true;
    m_nextFromQt = false;
    if (result)
        *result = r;
    if (!m_widget)
        return true;
    return !m_qtDefaultRequested;
}

// m_paintRegion holds the dirty region while WM_PAINT is handled and is cleared afterwards.
bool CWnd::PaintFromQt(const QRegion& region) {
    const std::shared_ptr<bool> alive = m_alive;
    m_paintRegion = region;
    // The erase drawing ends before WM_PAINT, whose handler opens its own paint DC.
    if (FindMessageEntry(WM_ERASEBKGND)) {
        CDC dc(m_widget);
        WindowProc(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
        if (!*alive || !m_widget)
            return true;
    }
    // Without a WM_PAINT handler the paint falls to Qt, which paints the widget itself.
    const bool handled = DispatchFromQt(WM_PAINT, 0, 0);
    if (*alive)
        m_paintRegion = QRegion();
    return handled;
}

// Returns whether the widget must not see the event.
bool CWnd::HandleQtEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            const UINT message = ButtonMessage(e->button(), e->type());
            if (!message)
                return false;
            // Only presses ask about activation, not releases or double clicks.
            if (e->type() == QEvent::MouseButtonPress) {
                // The window (and, through DefWindowProc, its parents) decides first whether
                // the click activates and whether it goes on.
                const std::shared_ptr<bool> alive = m_alive;
                CWnd* top = GetTopLevelParent();
                // wParam is the top-level window's handle; lParam carries HTCLIENT and the button
                // message that would follow.
                const LRESULT answer = WindowProc(
                    WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top ? top->m_hWnd : nullptr),
                    MAKELPARAM(HTCLIENT, message));
                // An answer that eats the click stops the button message, as does a handler that
                // destroyed the window.
                if (!*alive || !m_widget || answer == MA_ACTIVATEANDEAT ||
                    answer == MA_NOACTIVATEANDEAT)
                    return true;
            }
            return DispatchFromQt(message, MouseKeyFlags(e->buttons(), e->modifiers()),
                                  PackPoint(e->position().toPoint()));
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            const std::shared_ptr<bool> alive = m_alive;
            // WM_SETCURSOR is asked only while no button is held, so the cursor stays fixed during
            // a drag.
            if (e->buttons() == Qt::NoButton) {
                SetCursorTarget(m_widget);
                DispatchFromQt(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd),
                               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
                SetCursorTarget(nullptr);
                if (!*alive || !m_widget)
                    return true;
            }
            return DispatchFromQt(WM_MOUSEMOVE, MouseKeyFlags(e->buttons(), e->modifiers()),
                                  PackPoint(e->position().toPoint()));
        }
        // angleDelta is in eighths of a degree, 120 per usual notch. The high word of wParam holds
        // the delta and the low word the key flags. The point is in screen coordinates, unlike the
        // client coordinates of the button messages.
        case QEvent::Wheel: {
            auto* e = static_cast<QWheelEvent*>(event);
            const auto delta = static_cast<short>(e->angleDelta().y());
            return DispatchFromQt(
                WM_MOUSEWHEEL,
                MAKEWPARAM(static_cast<WORD>(MouseKeyFlags(e->buttons(), e->modifiers())),
                           static_cast<WORD>(delta)),
                PackPoint(e->globalPosition().toPoint()));
        }
        // WM_KEYDOWN for a mapped key, then one WM_CHAR for each UTF-16 unit of the typed text.
        // For example, Shift+A sends WM_KEYDOWN 'A', then WM_CHAR 'A'. The event is swallowed if
        // any of these messages was handled.
        case QEvent::KeyPress: {
            auto* e = static_cast<QKeyEvent*>(event);
            const std::shared_ptr<bool> alive = m_alive;
            bool handled = false;
            if (const UINT vk = VirtualKey(e)) {
                const WORD flags = e->isAutoRepeat() ? KF_REPEAT : 0;
                handled = DispatchFromQt(WM_KEYDOWN, vk, MAKELPARAM(1, flags));
                if (!*alive || !m_widget)
                    return true;
            }
            const QString text = e->text();
            for (const QChar ch : text) {
                handled = DispatchFromQt(WM_CHAR, ch.unicode(), MAKELPARAM(1, 0)) || handled;
                if (!*alive || !m_widget)
                    return true;
            }
            return handled;
        }
        case QEvent::KeyRelease: {
            auto* e = static_cast<QKeyEvent*>(event);
            const UINT vk = VirtualKey(e);
            if (!vk)
                return false;
            return DispatchFromQt(WM_KEYUP, vk,
                                  MAKELPARAM(1, static_cast<WORD>(KF_UP | KF_REPEAT)));
        }
        // Returns false, so Qt still resizes the widget and lays it out.
        case QEvent::Resize: {
            auto* e = static_cast<QResizeEvent*>(event);
            const UINT type = m_widget->isMinimized()   ? SIZE_MINIMIZED
                              : m_widget->isMaximized() ? SIZE_MAXIMIZED
                                                        : SIZE_RESTORED;
            DispatchFromQt(WM_SIZE, type,
                           MAKELPARAM(static_cast<WORD>(e->size().width()),
                                      static_cast<WORD>(e->size().height())));
            return false;
        }
        case QEvent::Paint:
            return PaintFromQt(static_cast<QPaintEvent*>(event)->region());
        // A keyboard request sends -1, -1 as its point, the Win32 sign that no mouse position
        // applies.
        case QEvent::ContextMenu: {
            auto* e = static_cast<QContextMenuEvent*>(event);
            const LPARAM where = e->reason() == QContextMenuEvent::Keyboard
                                     ? MAKELPARAM(0xFFFF, 0xFFFF)
                                     : PackPoint(e->globalPos());
            return DispatchFromQt(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), where);
        }
        case QEvent::Close:
            // A Qt window that a look-up merely wrapped closes as Qt closes it: an MDI
            // sub-window first asks the frame inside it, which may refuse.
            if (m_wrapperOnly)
                return false;
            // Qt must not close the window itself; WM_CLOSE's default destroys it, and a handler
            // may refuse.
            event->ignore();
            DispatchFromQt(WM_CLOSE, 0, 0);
            return true;
        // Tracking is one-shot: it is cleared before sending, so a second WM_MOUSELEAVE needs a
        // new TrackMouseEvent.
        case QEvent::Leave:
            if (m_trackingLeave) {
                m_trackingLeave = false;
                DispatchFromQt(WM_MOUSELEAVE, 0, 0);
            }
            return false;
        // Focus and activation messages are only reports; Qt's own handling always goes on.
        case QEvent::FocusIn:
            DispatchFromQt(WM_SETFOCUS, 0, 0);
            return false;
        case QEvent::FocusOut:
            DispatchFromQt(WM_KILLFOCUS, 0, 0);
            return false;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // Only top-level windows get WM_ACTIVATE. The high word of wParam says whether the
            // window is minimised.
            if (m_widget->isWindow()) {
                const WORD state =
                    event->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE;
                DispatchFromQt(WM_ACTIVATE, MAKEWPARAM(state, m_widget->isMinimized() ? 1 : 0), 0);
            }
            return false;
        default:
            return false;
    }
}

// Each default handler passes the current message to DefWindowProc through Default, so for Qt
// input it hands the event back to Qt.
int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseLeave() {
    Default();
}

// Only TME_LEAVE is acted on: TME_CANCEL clears the tracking, anything else sets it. FALSE for an
// unknown handle or a null argument.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    CWnd* wnd = track ? CWnd::FromHandle(track->hwndTrack) : nullptr;
    if (!wnd)
        return FALSE;
    if (track->dwFlags & TME_LEAVE)
        wnd->m_trackingLeave = (track->dwFlags & TME_CANCEL) == 0;
    return TRUE;
}

// A hook that runs after SubclassWindow has attached the widget.
void CWnd::PreSubclassWindow() {}

// GetDlgItem returns a lookup wrapper for a plain widget, and only such a widget can be taken
// over.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    CWnd* item = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    CWnd* current = FromHandle(hWnd);
    // Fails when this object already has a widget, when the handle is unknown or belongs to this
    // object, or when a window object other than a wrapper holds the widget.
    if (m_widget || !current || current == this || !current->m_wrapperOnly)
        return FALSE;
    QWidget* widget = current->m_widget;
    // The temporary wrapper made for look-ups gives the widget up to this object.
    current->DetachWidget();
    // The wrapper is detached first, so its destructor finds no widget to destroy. The old handle
    // becomes stale, and this object gets a new one.
    delete current;
    AttachWidget(widget, false);
    PreSubclassWindow();
    return TRUE;
}

void CWnd::SetDlgItemText(int nID, const QString& text) {
    if (CWnd* item = GetDlgItem(nID))
        item->SetWindowText(text);
}

QString CWnd::GetDlgItemText(int nID) const {
    CWnd* item = GetDlgItem(nID);
    return item ? item->GetWindowText() : QString();
}

// Signed, the value is read as an int; for example, 0xFFFFFFFF shows as "-1".
void CWnd::SetDlgItemInt(int nID, UINT value, BOOL bSigned) {
    SetDlgItemText(nID,
                   bSigned ? QString::number(static_cast<int>(value)) : QString::number(value));
}

// Surrounding spaces are ignored. Text that does not parse gives 0, with *lpTrans FALSE. Signed
// "-5" gives 0xFFFFFFFB.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    bool ok = false;
    const QString text = GetDlgItemText(nID).trimmed();
    const UINT value = bSigned ? static_cast<UINT>(text.toInt(&ok)) : text.toUInt(&ok);
    if (lpTrans)
        *lpTrans = ok ? TRUE : FALSE;
    return ok ? value : 0;
}

// For a check box, 2 means partly checked. For other checkable buttons, any nonzero value checks
// them, 2 included. Items that are missing or cannot be checked are left alone.
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
    CWnd* item = GetDlgItem(nIDButton);
    QWidget* widget = item ? item->m_widget : nullptr;
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        box->setCheckState(nCheck == 2 ? Qt::PartiallyChecked
                                       : (nCheck ? Qt::Checked : Qt::Unchecked));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
               button && button->isCheckable()) {
        // An exclusive group keeps one button checked; the program may clear them all.
        QButtonGroup* group = button->group();
        const bool exclusive = group && group->exclusive();
        if (exclusive)
            group->setExclusive(false);
        button->setChecked(nCheck != 0);
        if (exclusive)
            group->setExclusive(true);
    }
}

// 0 for a missing item or a widget that is not a button.
UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
    CWnd* item = GetDlgItem(nIDButton);
    QWidget* widget = item ? item->m_widget : nullptr;
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        return box->checkState() == Qt::PartiallyChecked ? 2 : (box->isChecked() ? 1 : 0);
    auto* button = qobject_cast<QAbstractButton*>(widget);
    return button && button->isChecked() ? 1 : 0;
}

// Each id from first to last, inclusive, is set; ids with no item are skipped. A check id outside
// the range clears them all.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? 1 : 0);
}
