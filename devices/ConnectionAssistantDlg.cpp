/*
 * Draws a connection diagram: a coloured panel on the left and one row per entry of m_rows to its
 * right. Each row shows a picture chosen by its kind, its label, up to three connector names and a
 * cable loop to the next row. The constructor loads the four bitmaps. OnInitDialog sizes the
 * window from the row count and places OK and the check box. Paint draws everything from m_rows,
 * so the rows must be set before the dialog opens.
 */
#include "devices/ConnectionAssistantDlg.h"

#include "platform/framework/Button.h"
#include "platform/framework/DC.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/GdiConstants.h"
#include "platform/framework/PaintDC.h"
#include "platform/framework/Pen.h"
#include "platform/framework/ResourceChain.h"

#include <QColor>
#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CConnectionAssistantDlg, CDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CConnectionAssistantDlg, CDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(CConnectionAssistantDlg::kDisableCheck, OnDisableClicked)
END_MESSAGE_MAP()
// clang-format on

namespace {

// These are pixel positions: rows start at x 260, y 5 and stand 100 apart, and the panel's centre
// is at x 90.
constexpr int kRowLeft = 260;
constexpr int kRowTop = 5;
constexpr int kRowHeight = 100;
constexpr int kPanelMiddle = 90;

}  // namespace

CConnectionAssistantDlg::CConnectionAssistantDlg(CWnd* pParentWnd)
    : CDialog(IDD_CONNECTION_ASSISTANT, pParentWnd) {
    // A bitmap that fails to load stays empty, and DrawBitmap skips it.
    const std::pair<CBitmap*, UINT> pictures[] = {{&m_panel, kBitmapPanel},
                                                  {&m_camera, kBitmapCamera},
                                                  {&m_dataCard, kBitmapDataCard},
                                                  {&m_timing, kBitmapTiming}};
    for (const auto& [bitmap, id] : pictures) {
        const QImage image = CResourceChain::LoadBitmap(id);
        if (!image.isNull())
            bitmap->Attach(image);
    }
}

CBitmap& CConnectionAssistantDlg::BitmapOfKind(int kind) const {
    // Kind 0 draws the timing picture, kind 1 the data card, and any other kind the camera.
    return kind == 0 ? m_timing : kind == 1 ? m_dataCard : m_camera;
}

void CConnectionAssistantDlg::DrawBitmap(CDC* dc, CBitmap& bitmap, int x, int y) {
    if (bitmap.GetImage())
        dc->DrawState(CPoint(x, y), bitmap.GetSize(), &bitmap, DST_BITMAP);
}

int CConnectionAssistantDlg::WindowHeight(int rows) {
    // For example, 5 rows give 535, and 3 rows would give 335, which is raised to 400.
    return std::max(400, kRowHeight * rows + 35);
}

std::array<const char*, 3> CConnectionAssistantDlg::ConnectorNames(int kind, int subtype) {
    // Kind 2 has its own names for subtypes 1, 2 and 4. Every other kind and subtype falls to the
    // last set.
    if (kind == 0)
        return {"Trigger/Event Input", "Antenna/Time Code In", "Heartbeat Out"};
    if (kind == 2 && subtype == 1)
        return {"Trigger In", "Phase Lock In", "Phase Lock Out"};
    if (kind == 2 && subtype == 2)
        return {"Trigger In", "Sync In", "Exposure"};
    if (kind == 2 && subtype == 4)
        return {"Trigger In", "VSI", "VSO"};
    return {"Trigger In", "Sync In", "Sync Out"};
}

void CConnectionAssistantDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kDisableCheck, m_disable);
}

BOOL CConnectionAssistantDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CRect window;
    GetWindowRect(&window);
    // The height is fixed here from the row count; changing m_rows later does not resize the
    // window.
    const int height = WindowHeight(static_cast<int>(m_rows.size()));
    SetWindowPos(nullptr, 0, 0, kWidth, height, SWP_NOMOVE | SWP_NOZORDER);
    // OK and the check keep their sizes, centred on the left panel near the bottom.
    const struct {
        int id;
        int bottomAbove;
    } placed[] = {{IDOK, 50}, {kDisableCheck, 25}};
    for (const auto& p : placed) {
        CWnd* item = GetDlgItem(p.id);
        if (!item)
            continue;
        CRect rect;
        item->GetWindowRect(&rect);
        ScreenToClient(&rect);
        const int bottom = height - p.bottomAbove;
        // The item's left edge centres it on x 90; for example, an item 80 wide gets left 50. With
        // a height of 400, OK's bottom lands at 350.
        item->MoveWindow(kPanelMiddle - rect.Width() / 2, bottom - rect.Height(), rect.Width(),
                         rect.Height());
    }
    // The check sits on the panel: white text on the panel's colour, whatever the style draws
    // a check box's background with.
    if (CWnd* check = GetDlgItem(kDisableCheck)) {
        check->GetQWidget()->setStyleSheet(
            QStringLiteral("QCheckBox { color: white; background-color: %1; }")
                .arg(QColor(GetRValue(kPanelColour), GetGValue(kPanelColour),
                            GetBValue(kPanelColour))
                         .name()));
    }
    return TRUE;
}

void CConnectionAssistantDlg::OnDisableClicked() {
    // The check state is stored at each click, so m_disable follows the box without waiting for
    // OK.
    UpdateData(TRUE);
}

void CConnectionAssistantDlg::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Painting is split off so Paint can draw on any device context and rectangle.
    Paint(&dc, client);
}

void CConnectionAssistantDlg::Paint(CDC* dc, const CRect& client) const {
    dc->FillSolidRect(client, RGB(255, 255, 255));
    dc->FillSolidRect(CRect(client.left, client.top, client.left + kPanelWidth, client.bottom),
                      kPanelColour);
    const CSize panelSize = m_panel.GetSize();
    // The panel picture is centred on x 90 and 25 pixels above the client's vertical middle.
    DrawBitmap(dc, m_panel, kPanelMiddle - panelSize.cx / 2,
               client.CenterPoint().y - 25 - panelSize.cy / 2);
    const int rows = static_cast<int>(m_rows.size());
    // The pictures go first: a row's label reaches into the next row's picture.
    for (int i = 0; i < rows; ++i)
        DrawBitmap(dc, BitmapOfKind(m_rows[static_cast<size_t>(i)].kind), kRowLeft,
                   kRowTop + kRowHeight * i);
    CPen cable(PS_SOLID, 2, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&cable);
    dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i < rows; ++i) {
        const Row& row = m_rows[static_cast<size_t>(i)];
        const int x = kRowLeft;
        const int y = kRowTop + kRowHeight * i;
        dc->SetTextColor(kPanelColour);
        // The label box is 300 wide and 103 tall, so right- and bottom-aligned text can reach 3
        // pixels into the next row.
        CRect labelRect(x, y, x + 300, y + 103);
        dc->DrawText(row.label, &labelRect, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
        dc->SetTextColor(RGB(0, 0, 0));
        const std::array<const char*, 3> names = ConnectorNames(row.kind, row.subtype);
        // Each name stands on its line, level with its connector in the picture.
        const UINT align = dc->SetTextAlign(TA_LEFT | TA_BASELINE);
        // The names sit at y+45, y+65 and y+85. The first row shows all three; later rows start at
        // the second name.
        for (int line = i == 0 ? 0 : 1; line < 3; ++line)
            dc->TextOut(x + 20, y + 45 + 20 * line, QString::fromLatin1(names[size_t(line)]));
        dc->SetTextAlign(align);
        // 157 is 77 plus one row height of 100, so the loop runs 40 pixels left of the pictures,
        // from this row's y+77 to the same point on the next row.
        if (i + 1 < rows) {
            dc->MoveTo(x + 12, y + 77);
            dc->LineTo(x - 40, y + 77);
            dc->LineTo(x - 40, y + 157);
            dc->LineTo(x + 12, y + 157);
        }
    }
    if (rows > 0) {
        dc->MoveTo(272, 42);
        dc->LineTo(200, 42);
        // A lead from x 272 back to x 200 is drawn at y 42 when there is a first row, and a second
        // one at y 62 when that row is of kind 0.
        if (m_rows.front().kind == 0) {
            dc->MoveTo(272, 62);
            dc->LineTo(200, 62);
        }
    }
    // The original pen is selected back so the device context is left as it was found.
    dc->SelectObject(oldPen);
}
