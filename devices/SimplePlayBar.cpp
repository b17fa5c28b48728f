/*
 * Keeps a slide control and the playback of a measurement view in step, in both directions. The
 * owner's setters write the position, the range and the two markers to the slide. Each setter
 * writes only when its value differs from the cached one, and raises m_updating so that the
 * slide's own change events are ignored. The user's slide events are truncated to whole numbers
 * and posted to the play group measurement view of the project whose view holds the bar's frame.
 * The event link is connected after the controls are bound, and dropped on WM_DESTROY and again in
 * the destructor.
 */
#include "devices/SimplePlayBar.h"

#include "groups/GeneralDoc.h"
#include "groups/GeneralView.h"
#include "groups/MeasurementView.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComVariant.h"
#include "platform/controls/SlideControl.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/UserException.h"
#include "views/IPlayBar.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CSimplePlayBar, CDialogBar)

namespace {

// A value as the messages carry it: truncated toward zero.
LPARAM Truncate(double value) {
    // NaN and infinities become 0; finite values are clamped to the 32-bit range first, so -3.7
    // gives -3 and 5e9 gives 2147483647.
    if (!std::isfinite(value))
        return 0;
    return static_cast<LPARAM>(std::trunc(std::clamp(value, -2147483648.0, 2147483647.0)));
}

}  // namespace

CSimplePlayBar::CSimplePlayBar() = default;

CSimplePlayBar::~CSimplePlayBar() {
    m_slideEvents.Disconnect();
}

BOOL CSimplePlayBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    if (!CDialogBar::Create(pParentWnd, nIDTemplate, nStyle, nID))
        return FALSE;
    // The bar counts as created only when the controls were bound and the event link connected.
    return InitialUpdate() > 0;
}

BOOL CSimplePlayBar::InitialUpdate() {
    try {
        CDataExchange exchange(this, FALSE);
        DoDataExchange(&exchange);
    } catch (const CUserException&) {
        // A control that cannot be bound throws from the data exchange; the event link is then
        // never connected.
        return FALSE;
    }
    m_slideEvents.Connect(m_slide, [this](DISPID event, int pointer, double value) {
        OnSlideEvent(event, pointer, value);
    });
    return TRUE;
}

void CSimplePlayBar::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, kSlideId, m_slide);
}

BOOL CSimplePlayBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Disconnecting before the window goes keeps slide events from reaching a bar whose controls
    // are being destroyed.
    if (message == WM_DESTROY)
        m_slideEvents.Disconnect();
    return CDialogBar::OnWndMsg(message, wParam, lParam, pResult);
}

void CSimplePlayBar::WritePointer(int index, double value) {
    m_slide.SetPointerValue(index, value);
}

void CSimplePlayBar::WriteRange(double minimum, double maximum) {
    m_slide.SetRange(minimum, maximum);
}

void CSimplePlayBar::SetPosition(int position) {
    // The cache changes only after a write, so a call made while the slide is not ready is written
    // by the next call, even one with the same value.
    if (position == m_position || !SlideReady())
        return;
    // Raised around the write so the events it causes are not posted back to the view as user
    // moves.
    m_updating = 1;
    WritePointer(kPlayBarPosition, position);
    m_updating = 0;
    m_position = position;
}

void CSimplePlayBar::SetFrameCount(int count) {
    if (count == m_frameCount || !SlideReady())
        return;
    m_updating = 1;
    // A count of 100 gives the range 0 to 99.
    WriteRange(0, static_cast<double>(count) - 1);
    m_updating = 0;
    m_frameCount = count;
}

void CSimplePlayBar::SetMarkers(int first, int second) {
    if ((first == m_firstMarker && second == m_secondMarker) || !SlideReady())
        return;
    m_updating = 1;
    WritePointer(kPlayBarInMarker, first);
    WritePointer(kPlayBarOutMarker, second);
    m_updating = 0;
    m_firstMarker = first;
    m_secondMarker = second;
}

void CSimplePlayBar::OnSlideEvent(DISPID event, int pointer, double value) {
    if (m_updating)
        return;
    if (event == CSlideControl::kEventValueChanged)
        PostToMeasurementView(kPlayBarTracking, static_cast<WPARAM>(pointer), Truncate(value));
    else if (event == CSlideControl::kEventValueChanging)
        PostToMeasurementView(kPlayBarReleased, static_cast<WPARAM>(pointer), Truncate(value));
    else if (event == CSlideControl::kEventDblClick)
        PostToMeasurementView(kPlayBarResetLimits, 0, 0);
}

void CSimplePlayBar::PostToMeasurementView(UINT message, WPARAM wParam, LPARAM lParam) {
    CFrameWnd* frame = GetParentFrame();
    if (!frame)
        return;
    frame->ActivateFrame();
    CMeasurementView* view = FindMeasurementView();
    // Posted, not sent, so the view handles the move after the slide's event has returned.
    if (view && view->GetSafeHwnd())
        view->PostMessage(message, wParam, lParam);
}

CMeasurementView* CSimplePlayBar::FindMeasurementView() {
    CFrameWnd* frame = GetParentFrame();
    // The bar stands in its frame; the frame is held by a project's view or by nothing here.
    auto* project = frame ? dynamic_cast<CGeneralView*>(frame->GetParent()) : nullptr;
    auto* doc = project ? dynamic_cast<CGeneralDoc*>(project->GetDocument()) : nullptr;
    if (!doc)
        return nullptr;
    // The search moves the project view's walk: a walk the program is in the middle of (the
    // bar asks while a download runs) goes on where it was.
    CFrameWnd* walk = project->SetChildFrameCursor(nullptr);
    auto* view = dynamic_cast<CMeasurementView*>(doc->FindPlayGroupView());
    project->SetChildFrameCursor(walk);
    return view;
}
