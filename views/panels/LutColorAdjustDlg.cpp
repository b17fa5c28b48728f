/*
 * A tab page that hosts a LUT editing control and keeps it in step with the active video view. On
 * init, and each time the page is shown, it copies the view's colour and black-and-white tables
 * and its modify state into new automation objects and hands them to the control. When the control
 * fires its params-changed event, the sink calls the page, which reads the objects back and writes
 * them to the view. m_loadedView records which view the control was loaded from, so an event that
 * arrives after the active view changed reloads instead of writing.
 */
#include "views/panels/LutColorAdjustDlg.h"

#include "platform/com/ComCreate.h"
#include "platform/com/ComObject.h"
#include "views/LutParamsDispatch.h"
#include "views/QnCBasicLutModifyStateDriver.h"
#include "views/VidView.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CLutColorAdjustDlg, CTabDlg)

BEGIN_MESSAGE_MAP(CLutColorAdjustDlg, CTabDlg)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr const char* kParamsProgId = "Levora.QnCBasicLutParams";
constexpr const char* kModifyStateProgId = "Levora.QnCBasicLutModifyState";

// A new object of the ProgID (the caller's reference), nullptr when it cannot be made.
IDispatch* CreateByProgId(const char* progId) {
    CLSID clsid;
    // An unregistered ProgID gives null, and every later use of the object checks for null.
    if (CLSIDFromProgID(QString::fromLatin1(progId), &clsid) != S_OK)
        return nullptr;
    IDispatch* object = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                reinterpret_cast<void**>(&object))))
        return nullptr;
    return object;
}

}  // namespace

// Hears the control's events for the page; the page cuts it off before it goes.
class CLutColorAdjustDlg::EventSink : public CComObject<IDispatch> {
public:
    explicit EventSink(CLutColorAdjustDlg* page) : m_page(page) {}
    // After this, Invoke still answers S_OK but no longer calls the page.
    void Disconnect() { m_page = nullptr; }

    HRESULT Invoke(DISPID member, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        // Every other event id is acknowledged and ignored.
        if (m_page && member == CLevoraModify::kEventParamsChanged)
            m_page->OnParamsChanged();
        return S_OK;
    }

private:
    CLutColorAdjustDlg* m_page;
};

CLutColorAdjustDlg::CLutColorAdjustDlg() : CLutColorAdjustDlg(kTemplateId) {}

CLutColorAdjustDlg::CLutColorAdjustDlg(UINT templateId) : CTabDlg(templateId) {}

CLutColorAdjustDlg::~CLutColorAdjustDlg() {
    ReleaseLutControl();
}

// Reloads the page whenever it is shown: the active view may have changed meanwhile.
class CLutColorAdjustDlg::ShowWatcher : public QObject {
public:
    explicit ShowWatcher(CLutColorAdjustDlg* page) : m_page(page) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            m_page->LoadFromView();
        return false;
    }

private:
    CLutColorAdjustDlg* m_page;
};

BOOL CLutColorAdjustDlg::OnInitDialog() {
    CTabDlg::OnInitDialog();
    CreateLutControl();
    LoadFromView();
    if (QWidget* widget = GetQWidget()) {
        auto* watcher = new ShowWatcher(this);
        // Parented to the page's widget, so the watcher is deleted along with it.
        watcher->setParent(widget);
        widget->installEventFilter(watcher);
    }
    return TRUE;
}

void CLutColorAdjustDlg::CreateLutControl() {
    // The template holds the control's place; the control takes it over.
    CWnd* place = GetDlgItem(kControlId);
    // Skips the work when the template has no placeholder or the control already exists, so a
    // second call does nothing.
    if (!place || m_lutControl.GetSafeHwnd())
        return;
    CRect rect;
    place->GetWindowRect(&rect);
    ScreenToClient(&rect);
    place->ShowWindow(SW_HIDE);
    // Freeing the placeholder's id lets the new control take kControlId, so GetDlgItem finds the
    // control rather than the placeholder.
    place->SetDlgCtrlID(0);
    CWnd* notice = GetDlgItem(kMissingNoticeId);
    // When the control cannot be created, the notice is shown and no sink is connected.
    if (!m_lutControl.CreateControl(rect, this, kControlId)) {
        if (notice)
            notice->ShowWindow(SW_SHOW);
        return;
    }
    if (notice)
        notice->ShowWindow(SW_HIDE);
    // The editor takes the room it needs, which the template's place may not give with every
    // font: the page grows around it, keeping the template's margin.
    CRect editor;
    m_lutControl.GetWindowRect(&editor);
    ScreenToClient(&editor);
    CRect page;
    GetClientRect(&page);
    // Example: with the placeholder's left edge at 10 and the editor's right edge at 300, the
    // width becomes at least 310, which mirrors the left margin on the right.
    const int width = std::max(page.Width(), editor.right + rect.left);
    const int height = std::max(page.Height(), editor.bottom + rect.top);
    if (width != page.Width() || height != page.Height())
        SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    m_sink = new EventSink(this);
    // This is the page's own reference, which ReleaseLutControl drops.
    m_sink->AddRef();
    m_lutControl.AdviseEvents(m_sink);
}

void CLutColorAdjustDlg::ReleaseLutControl() {
    if (m_sink) {
        // Disconnected before release, so an event from a control that still holds the sink cannot
        // reach a page that is going.
        m_sink->Disconnect();
        m_sink->Release();
        m_sink = nullptr;
    }
    m_lutControl.ReleaseControl();
}

void CLutColorAdjustDlg::OnDestroy() {
    ReleaseLutControl();
    CTabDlg::OnDestroy();
}

CVidView* CLutColorAdjustDlg::AsVideoView(CPlaybackView* view) {
    // The source type is checked before the cast, so only video members are treated as video
    // views.
    if (!view || view->GetSourceType() != CPlaybackView::kVideoMember)
        return nullptr;
    return dynamic_cast<CVidView*>(view);
}

CVidView* CLutColorAdjustDlg::FindVideoView() {
    // With no finder set, there is never a video view.
    return m_findView ? AsVideoView(m_findView()) : nullptr;
}

int CLutColorAdjustDlg::LoadFromView() {
    CComPtr<IDispatch> colourObject;
    CComPtr<IDispatch> bwObject;
    CComPtr<IDispatch> stateObject;
    // Attach adopts each new object's reference without adding one; a failed creation leaves the
    // pointer null.
    colourObject.Attach(CreateByProgId(kParamsProgId));
    bwObject.Attach(CreateByProgId(kParamsProgId));
    stateObject.Attach(CreateByProgId(kModifyStateProgId));
    CLutParamSet colour;
    CLutParamSet bw;
    LONG enabled = 0;
    CVidView* view = FindVideoView();
    // Recorded even when it is null, so OnParamsChanged can notice when a view appears later.
    m_loadedView = view;
    try {
        if (view) {
            // Without a view, default parameter sets are sent and the control is disabled.
            enabled = 1;
            view->GetDisplayLuts(&colour, &bw);
            if (stateObject && view->GetModifyState())
                IQnCBasicLutModifyStateDriver(stateObject.Get(), false)
                    .BLMSSet(view->GetModifyState());
        }
        CopyLutParamsToDispatch(colour, colourObject.Get());
        CopyLutParamsToDispatch(bw, bwObject.Get());
        // Without a control, nothing is sent and the call reports 0.
        if (!m_lutControl.GetSafeHwnd())
            return 0;
        m_lutControl.BLMCSetParamsLutsAndState(colourObject.Get(), bwObject.Get(),
                                               stateObject.Get());
        m_lutControl.BLMCSetEnabled(enabled);
    } catch (const COleDispatchException&) {
        return 0;
    }
    return 1;
}

void CLutColorAdjustDlg::OnParamsChanged() {
    // The editor still shows another view's tables: it takes the active view's instead of
    // putting those on it.
    if (FindVideoView() != m_loadedView) {
        LoadFromView();
        return;
    }
    IDispatch* objects[3] = {};
    try {
        // The control hands back references that the Attach calls below take over.
        m_lutControl.BLMCGetParamsLutsAndState(&objects[0], &objects[1], &objects[2]);
    } catch (const COleDispatchException&) {
        return;
    }
    CComPtr<IDispatch> colourObject;
    CComPtr<IDispatch> bwObject;
    CComPtr<IDispatch> stateObject;
    colourObject.Attach(objects[0]);
    bwObject.Attach(objects[1]);
    stateObject.Attach(objects[2]);
    CLutParamSet colour;
    CLutParamSet bw;
    CopyLutParamsFromDispatch(colourObject.Get(), &colour);
    CopyLutParamsFromDispatch(bwObject.Get(), &bw);
    if (CVidView* view = FindVideoView()) {
        view->SetDisplayLuts(colour, bw);
        IDispatch* state = stateObject.Get();
        // The address of the local pointer is passed, so the view receives the control's state
        // object.
        view->SetModifyState(&state);
    }
}
