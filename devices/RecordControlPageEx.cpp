/*
 * Adds one sensor sub-page to the record control page, placed in the dialog item kSubPageHost and
 * made in mode 1 when the dialog initialises. The sub-page gets the page's view finder and both of
 * its link providers, and SetViewFinder passes each later finder on to it. On every device update
 * the page shows or hides the host item and the sub-page together, following the single-record-tab
 * setting.
 */
#include "devices/RecordControlPageEx.h"

#include "platform/com/ISettingsStore.h"

IMPLEMENT_DYNAMIC(CRecordControlPageEx, CRecordControlPage)

CRecordControlPageEx::CRecordControlPageEx(UINT nIDTemplate, CWnd* pParentWnd)
    : CRecordControlPage(nIDTemplate, pParentWnd) {}

CRecordControlPageEx::~CRecordControlPageEx() = default;

CSensorPage* CRecordControlPageEx::MakeSubPage(int mode) {
    CWnd* host = GetDlgItem(kSubPageHost);
    if (!host)
        return nullptr;
    // An earlier sub-page's window is destroyed before its object is replaced, so the host never
    // holds two windows.
    if (m_subPage && m_subPage->GetSafeHwnd())
        m_subPage->DestroyWindow();
    m_subPage = std::make_unique<CSensorPage>();
    m_subPage->SetMode(mode);
    m_subPage->SetViewFinder(GetViewFinder());
    m_subPage->GetLink().SetProvider(m_link.GetProvider());
    m_subPage->GetLink().SetCommandTargetProvider(m_link.GetCommandTargetProvider());
    // If Create fails, the page object is dropped and nullptr returned, so m_subPage never holds a
    // page without a window.
    if (!m_subPage->Create(host)) {
        m_subPage.reset();
        return nullptr;
    }
    m_subPage->CenterInHost(0, 0, 0, 0);
    m_subPage->ShowWindow(SW_SHOW);
    // A page made during a round of device updates has missed it.
    m_subPage->OnDeviceUpdate();
    return m_subPage.get();
}

BOOL CRecordControlPageEx::OnInitDialog() {
    CRecordControlPage::OnInitDialog();
    MakeSubPage(1);
    return TRUE;
}

void CRecordControlPageEx::SetViewFinder(IDeviceViewFinder* finder) {
    CRecordControlPage::SetViewFinder(finder);
    if (m_subPage)
        m_subPage->SetViewFinder(finder);
}

bool CRecordControlPageEx::SingleRecordTabOn() const {
    ISettingsStore* store = SettingsStore();
    if (!store)
        return true;
    // A missing store, a failed read or an empty value all count as on.
    VARIANT value{};
    if (FAILED(store->GetSetting(QString::fromLatin1(kSingleRecordTabKey), &value)) ||
        value.vt == VT_EMPTY)
        return true;
    VARIANT number{};
    // A value that cannot be converted to a 32-bit integer also counts as on, so only a value that
    // converts to 0 turns the tab off.
    const bool on = FAILED(VariantChangeType(&number, &value, 0, VT_I4)) || number.lVal != 0;
    VariantClear(&value);
    return on;
}

void CRecordControlPageEx::OnDeviceUpdate() {
    CRecordControlPage::OnDeviceUpdate();
    // The setting is read again at each update, so a change in the store shows at the next update.
    const int show = SingleRecordTabOn() ? SW_SHOW : SW_HIDE;
    ShowItem(this, kSubPageHost, show);
    if (m_subPage && m_subPage->GetSafeHwnd())
        m_subPage->ShowWindow(show);
}
