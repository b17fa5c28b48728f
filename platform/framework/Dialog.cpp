/*
 * Builds a dialog window from a DialogTemplate laid out in dialog units, and runs it modeless or
 * modal. Create, CreateIndirect and DoModal all go through CreateFromTemplate, which turns
 * template coordinates into pixels using base units of the template font, creates the window and
 * its controls, calls OnInitDialog and focuses the first tab stop. DoModal then shows the window
 * application-modal and runs a local QEventLoop, held in m_loop, until EndDialog, a WM_DESTROY or
 * the destructor quits it. UpdateData turns a CUserException from DoDataExchange into FALSE, so
 * OnOK keeps the dialog open when validation fails.
 */
#include "platform/framework/Dialog.h"

#include "platform/framework/Button.h"
#include "platform/framework/ControlWidgets.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/UserException.h"

#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QPushButton>
#include <QWidget>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {

// Rounds half away from zero, using a 64-bit product so value * numerator cannot overflow int.
// Example: 7 * 3 / 2 gives (21 + 1) / 2 = 11, and -7 * 3 / 2 gives (-21 - 1) / 2 = -11.
int MulDivRound(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

}  // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(const DialogTemplate* lpTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(lpTemplate ? lpTemplate->id : 0),
      m_lpTemplate(lpTemplate),
      m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    // Quitting a still-running loop lets DoModal's exec return.
    if (m_loop)
        m_loop->quit();
}

QFont CDialog::TemplateFont(const DialogTemplate& tmpl) {
    QFont font(tmpl.fontName);
    // Converts points to pixels at 96 per 72: 8 points gives (768 + 36) / 72 = 11 pixels; the
    // result is at least 1.
    font.setPixelSize(std::max(1, MulDivRound(tmpl.fontPointSize, 96, 72)));
    return font;
}

CSize CDialog::DialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Horizontal unit is the average width of the 52 letters, rounded: a total width of 312 gives
    // 312 / 26 = 12, then (12 + 1) / 2 = 6. Both units are at least 1.
    return CSize(std::max(1, (width / 26 + 1) / 2), std::max(1, metrics.height()));
}

// A horizontal dialog unit is a quarter of cx and a vertical one an eighth of cy: with cx 6, x 10
// maps to 15 pixels. m_baseUnits is set by CreateFromTemplate, so mapping is meaningful only after
// it.
void CDialog::MapDialogRect(CRect* rect) const {
    rect->left = MulDivRound(rect->left, m_baseUnits.cx, 4);
    rect->right = MulDivRound(rect->right, m_baseUnits.cx, 4);
    rect->top = MulDivRound(rect->top, m_baseUnits.cy, 8);
    rect->bottom = MulDivRound(rect->bottom, m_baseUnits.cy, 8);
}

const DialogTemplate* CDialog::FindTemplate() const {
    // An explicit template pointer takes precedence over looking the ID up in the resource chain.
    return m_lpTemplate ? m_lpTemplate : CResourceChain::FindDialog(m_nIDTemplate);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    m_nIDTemplate = nIDTemplate;
    // Clearing the pointer makes FindTemplate look the ID up, even after an earlier
    // CreateIndirect.
    m_lpTemplate = nullptr;
    m_pParentWnd = pParentWnd;
    const DialogTemplate* tmpl = FindTemplate();
    return tmpl ? CreateFromTemplate(*tmpl, pParentWnd) : FALSE;
}

BOOL CDialog::CreateIndirect(const DialogTemplate* lpTemplate, CWnd* pParentWnd) {
    m_lpTemplate = lpTemplate;
    m_nIDTemplate = lpTemplate ? lpTemplate->id : 0;
    m_pParentWnd = pParentWnd;
    return lpTemplate ? CreateFromTemplate(*lpTemplate, pParentWnd) : FALSE;
}

BOOL CDialog::CreateFromTemplate(const DialogTemplate& tmpl, CWnd* pParentWnd) {
    // An existing window makes creation fail rather than build a second one.
    if (GetSafeHwnd())
        return FALSE;
    const QFont font = TemplateFont(tmpl);
    m_baseUnits = DialogBaseUnits(font);
    CRect rect(tmpl.x, tmpl.y, tmpl.x + tmpl.cx, tmpl.y + tmpl.cy);
    MapDialogRect(&rect);
    const bool child = (tmpl.style & WS_CHILD) != 0;
    // A top-level dialog ignores the template's position: its rect moves to the origin and
    // CenterWindow places it. A child keeps its offset inside the parent.
    if (!child)
        rect.OffsetRect(-rect.left, -rect.top);
    // The window is created hidden; visibility is applied only after initialisation.
    if (!CWnd::Create(nullptr, tmpl.caption, tmpl.style & ~WS_VISIBLE, rect, pParentWnd, 0))
        return FALSE;
    QWidget* widget = GetQWidget();
    if (!child) {
        widget->setWindowFlags(widget->windowFlags() | Qt::Dialog);
        // Before OnInitDialog, which may place the dialog itself.
        CenterWindow();
    }
    widget->setFont(font);

    // One pixel rect per template item, in item order, passed alongside the template to
    // CreateDialogControls.
    std::vector<CRect> rects;
    for (const DialogItemTemplate& item : tmpl.items) {
        CRect r(item.x, item.y, item.x + item.cx, item.y + item.cy);
        MapDialogRect(&r);
        rects.push_back(r);
    }
    const std::vector<QWidget*> controls = CreateDialogControls(tmpl, widget, rects);

    // Only when OnInitDialog returns TRUE does focus go to the first enabled tab-stop control in
    // the returned order; FALSE leaves focus to OnInitDialog.
    if (OnInitDialog()) {
        for (QWidget* control : controls) {
            if ((ControlStyle(control) & WS_TABSTOP) && control->isEnabled()) {
                control->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    // OnInitDialog may have destroyed the window; creation then reports failure.
    if (!GetSafeHwnd())
        return FALSE;
    // A modal dialog is shown by DoModal instead, after its modality is set.
    if ((tmpl.style & WS_VISIBLE) && !m_bModal) {
        StayAboveModal();
        widget->show();
    }
    return TRUE;
}

INT_PTR CDialog::DoModal() {
    const DialogTemplate* tmpl = FindTemplate();
    // Returns -1 when no template is found, when the window already exists, or when creation
    // fails.
    if (!tmpl || GetSafeHwnd())
        return -1;
    m_bModal = true;
    // Reset before creation so that EndDialog called from OnInitDialog skips the loop below.
    m_ended = false;
    m_nModalResult = -1;
    if (!CreateFromTemplate(*tmpl, m_pParentWnd)) {
        m_bModal = false;
        return -1;
    }
    if (!m_ended && GetSafeHwnd()) {
        QWidget* widget = GetQWidget();
        widget->setWindowModality(Qt::ApplicationModal);
        StayAboveModal();
        widget->show();
        QEventLoop loop;
        m_loop = &loop;
        // m_loop points at this stack loop only while exec runs, so EndDialog and WM_DESTROY can
        // quit it.
        loop.exec();
        m_loop = nullptr;
    }
    // The window is destroyed however the loop ended; the result is whatever EndDialog last
    // stored, or -1.
    DestroyWindow();
    m_bModal = false;
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    // A modal dialog only stops its loop here and DoModal destroys it; a modeless one is hidden
    // but its window stays.
    if (m_bModal) {
        m_ended = true;
        if (m_loop)
            m_loop->quit();
    } else {
        ShowWindow(SW_HIDE);
    }
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

// Gives the default flag to the push button with this ID and clears it on every other push button,
// including ones with no CWnd.
void CDialog::SetDefID(UINT nID) {
    if (!GetSafeHwnd())
        return;
    for (auto* button : GetQWidget()->findChildren<QPushButton*>()) {
        CWnd* wnd = CWnd::FromWidget(button);
        button->setDefault(wnd && static_cast<UINT>(wnd->GetDlgCtrlID()) == nID);
    }
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
    // A failed load returns FALSE, so CreateFromTemplate skips setting initial focus.
    return UpdateData(FALSE);
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Closing a dialog by its frame is Cancel.
    if (message == WM_CLOSE) {
        // Sending IDCANCEL through WM_COMMAND lets any OnCancel override or map entry decide.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // A modal dialog whose window goes away by other means ends its loop.
    if (message == WM_DESTROY && m_loop) {
        m_ended = true;
        m_loop->quit();
    }
    // Keys no control took: Enter presses the default button, Escape is Cancel. A page
    // embedded in another window is not ended by keys: Enter presses its own default button
    // only, Escape does nothing.
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE) &&
        !FindMessageEntry(WM_KEYDOWN)) {
        // Applies only when the message map has no WM_KEYDOWN handler of its own; an id of 0 means
        // the key is swallowed.
        const bool embedded = (GetStyle() & WS_CHILD) != 0;
        int id = embedded ? 0 : IDCANCEL;
        if (wParam == VK_RETURN) {
            id = embedded ? 0 : IDOK;
            // The first enabled, visible default push button replaces IDOK, so Enter clicks it
            // instead.
            for (auto* button : GetQWidget()->findChildren<QPushButton*>()) {
                if (button->isDefault() && button->isEnabled() && button->isVisible()) {
                    id = CWnd::FromWidget(button)->GetDlgCtrlID();
                    break;
                }
            }
        }
        *pResult = 0;
        if (id == 0)
            return TRUE;
        CWnd* button = GetDlgItem(id);
        // Sent as a BN_CLICKED command, carrying the button's handle when the dialog has a child
        // with that ID, otherwise 0.
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                    button ? reinterpret_cast<LPARAM>(button->GetSafeHwnd()) : 0);
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}
