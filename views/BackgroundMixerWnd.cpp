/*
 * Shows a video view's current frame in a child window whose title names a camera index. Create
 * sizes the window and adds the mixer's listener to the view's overlay host. The listener passes
 * broadcasts to OnOverlayEvent, which refreshes only for broadcasts naming this view. Refresh
 * copies the frame, the zoom region and the title and then asks for a repaint; OnPaint draws the
 * title strip and the image scaled to fit below it.
 */
#include "views/BackgroundMixerWnd.h"

#include "frames/FileNames.h"
#include "frames/FrameImage.h"
#include "frames/FrameSource.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/PaintDC.h"
#include "platform/imaging/Bitmap.h"
#include "views/OverlayHost.h"
#include "views/VidView.h"

#include <QPainter>

#include <algorithm>

BEGIN_MESSAGE_MAP(CBackgroundMixerWnd, CComboBox)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

constexpr int kTitleHeight = 18;
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kTitleInk = RGB(0, 0, 0);

}  // namespace

CBackgroundMixerWnd::CBackgroundMixerWnd(CVidView* view) : m_view(view) {
    // Events reach OnOverlayEvent through this sink; the destructor sets the sink back to null.
    m_listener.SetSink(this);
}

CBackgroundMixerWnd::~CBackgroundMixerWnd() {
    m_listener.SetSink(nullptr);
}

BOOL CBackgroundMixerWnd::Create() {
    if (!m_view || !m_view->GetSafeHwnd())
        return FALSE;
    CRect client;
    m_view->GetClientRect(&client);
    // The window is half the view's client size, but at least 160 by 120. A 1000 by 600 client
    // gives 500 by 300, and a 200 by 200 client gives 160 by 120.
    const CRect place(0, 0, std::max<LONG>(client.Width() / 2, 160),
                      std::max<LONG>(client.Height() / 2, 120));
    // Without WS_VISIBLE the window starts hidden, and Refresh does nothing until it is shown.
    if (!CComboBox::Create(WS_CHILD, place, m_view, kWindowId))
        return FALSE;
    // A closed drop-down box is made one line tall; the mixer keeps its whole place.
    MoveWindow(place, FALSE);
    m_view->GetOverlayHost().Add(&m_listener);
    return TRUE;
}

QString CBackgroundMixerWnd::TitleFor(const QString& path) {
    int index = 1;
    const QString name = GetFileNameFromPath(path);
    // When the name has no "_", indexOf gives -1 and left(-1) returns the whole name.
    const QString part = name.left(name.indexOf(QLatin1Char('_')));
    if (part.contains(QLatin1String("cam"))) {
        // The number after the first three characters, as far as it reads as one.
        const QString rest = part.mid(3);
        qsizetype digits = 0;
        while (digits < rest.size() && rest.at(digits).isDigit())
            ++digits;
        const int n = rest.left(digits).toInt();
        if (n >= 1 && n < 7)
            index = n - 1;
    }
    return QStringLiteral("Background Image Mixer : Camera %1").arg(index + 1);
}

void CBackgroundMixerWnd::GetRegion(int out[4]) const {
    std::copy(std::begin(m_region), std::end(m_region), out);
}

void CBackgroundMixerWnd::Refresh() {
    if (!GetSafeHwnd() || !IsWindowVisible())
        return;
    const CFrameSourcePtr source = m_view->GetFrameSource();
    CFrameImage frame;
    // If there is no source, the source is closed, the fetch fails or there is no bitmap, the
    // image is left empty and OnPaint draws only the title. copy() gives the mixer an image of its
    // own.
    if (!source.IsEmpty() && source->IsOpen() &&
        source->GetFrame(m_view->GetCurrentFrame(), &frame, 0) && frame.GetBitmap())
        m_image = frame.GetBitmap()->AsQImage().copy();
    else
        m_image = QImage();
    if (!m_view->GetRegionRect(m_region))
        std::fill(std::begin(m_region), std::end(m_region), 0);
    m_title = TitleFor(m_view->GetSourcePath());
    SetWindowText(m_title);
    // The repaint does not erase first; OnPaint fills the whole client itself.
    Invalidate(FALSE);
}

HRESULT CBackgroundMixerWnd::OnOverlayEvent(intptr_t v1, intptr_t, intptr_t, intptr_t, intptr_t) {
    // Broadcasts from other senders are ignored, and every call answers S_OK.
    if (v1 == reinterpret_cast<intptr_t>(m_view))
        Refresh();
    return S_OK;
}

void CBackgroundMixerWnd::OnLButtonDown(UINT, CPoint) {
    // The mixer only shows the frame: a click opens no list.
}

void CBackgroundMixerWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, kFace);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kTitleInk);
    dc.TextOut(4, 2, m_title);
    if (m_image.isNull())
        return;
    // The image is scaled with its aspect kept and anchored at the area's top left, not centred. A
    // 640 by 480 frame in a 320 by 222 area is drawn at 296 by 222.
    const QRect area(0, kTitleHeight, client.Width(), client.Height() - kTitleHeight);
    const QSize fitted = m_image.size().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.topLeft(), fitted);
    dc.GetPainter()->drawImage(target, m_image);
}
