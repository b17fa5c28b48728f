/*
 * Edits one data device's acquisition record (CAcqSettings) and the matching per-channel format
 * values of a CFormatSettingsDlg in place, through pointers handed in by the setters. At any time
 * one channel, m_nCurrentChannel, is shown in the edit controls. The list shows only the channels
 * that are on and fills m_rowChannel to map each row to its channel. The channel combo lists the
 * channels the connector makes usable. A switch of channel from either the list or the combo goes
 * through MakeCurrent, which stores the controls into the channel being left and then loads the
 * new one. Mode, on and connector changes are written to the record at once and refresh the list,
 * and OnOK saves both records.
 */
#include "sensordata/AcquisitionSettingsDlg.h"

#include "platform/framework/Button.h"
#include "platform/framework/ColorDialog.h"
#include "platform/framework/ComboBox.h"
#include "platform/wintypes/CLocale.h"
#include "sensordata/AcqSettings.h"
#include "sensordata/FormatSettingsDlg.h"
#include "sensordata/SensorRegistry.h"
#include "sensorres/SensorResourceIds.h"

#include <QPalette>
#include <QWidget>

IMPLEMENT_DYNAMIC(CAcquisitionSettingsDlg, CDialog)

BEGIN_MESSAGE_MAP(CAcquisitionSettingsDlg, CDialog)
ON_NOTIFY(LVN_ITEMCHANGED, CAcquisitionSettingsDlg::kChannelList, OnListNotify)
ON_CBN_SELCHANGE(CAcquisitionSettingsDlg::kChannelCombo, OnChannelChosen)
ON_CBN_SELCHANGE(CAcquisitionSettingsDlg::kMode, OnModeChosen)
ON_CBN_SELCHANGE(CAcquisitionSettingsDlg::kConnector, OnConnectorChosen)
ON_BN_CLICKED(CAcquisitionSettingsDlg::kOn, OnOnClicked)
ON_BN_CLICKED(CAcquisitionSettingsDlg::kColorButton, OnColor)
END_MESSAGE_MAP()

namespace {

// The number a field holds: the value it was given while it still shows that value as it was
// put there (the text holds only some of its digits), else what was typed.
template <typename T>
T FieldNumber(const QString& text, const char* format, T shown) {
    // Example: a lower limit of -10.123456 is shown by "%g" as "-10.1235". If the text still reads
    // exactly that, the full stored value comes back unchanged; any edit is parsed with AtofC
    // instead, so an untouched field never loses its hidden digits.
    return text == QFormatC(format, double(shown)) ? shown : static_cast<T>(AtofC(text));
}

// Indexed by the InputMode values kDiff 0, kRse 1 and kNrse 2.
const QString kModeTexts[] = {QStringLiteral("DIFF"), QStringLiteral("RSE"),
                              QStringLiteral("NRSE")};

// The controls of the current channel, which a channel taken by its partner cannot use.
constexpr int kChannelControls[] = {
    CAcquisitionSettingsDlg::kOn,         CAcquisitionSettingsDlg::kMode,
    CAcquisitionSettingsDlg::kUpper,      CAcquisitionSettingsDlg::kLower,
    CAcquisitionSettingsDlg::kFactor,     CAcquisitionSettingsDlg::kOffset,
    CAcquisitionSettingsDlg::kLabel,      CAcquisitionSettingsDlg::kUnits,
    CAcquisitionSettingsDlg::kColorButton};

// A mode outside 0..2 gives empty text, so the list cell stays blank instead of reading past the
// array.
QString ModeText(int mode) {
    return mode >= 0 && mode < 3 ? kModeTexts[mode] : QString();
}

}  // namespace

// Any id other than the channel and mode combos maps to the connector combo. It returns null while
// that member has no window, which is the case before OnInitDialog subclasses it, so callers skip
// combo work until then.
CComboBox* CAcquisitionSettingsDlg::Combo(int id) {
    CComboBox* combo = id == kChannelCombo ? &m_channelCombo
                       : id == kMode       ? &m_modeCombo
                                           : &m_connectorCombo;
    return combo->GetSafeHwnd() ? combo : nullptr;
}

// Edge 1 gives "Rising Edge", 2 gives "Falling Edge" and any other value "Unknown"; a null text
// pointer does nothing.
void GetTriggerEdgeText(int edge, QString* text) {
    if (!text)
        return;
    switch (edge) {
        case 1:
            *text = QStringLiteral("Rising Edge");
            break;
        case 2:
            *text = QStringLiteral("Falling Edge");
            break;
        default:
            *text = QStringLiteral("Unknown");
            break;
    }
}

CAcquisitionSettingsDlg::CAcquisitionSettingsDlg(CWnd* pParent)
    : CDialog(SensorRes::kAcquisitionSettingsTemplate, pParent) {}

// This may be called before or after the window exists; the list is only refilled once the window
// exists, and otherwise OnInitDialog fills it.
void CAcquisitionSettingsDlg::SetAcqSettings(CAcqSettings* settings) {
    m_pSettings = settings;
    if (GetSafeHwnd())
        FillList();
}

void CAcquisitionSettingsDlg::SetFormatSettings(CFormatSettingsDlg* format) {
    m_pFormat = format;
    if (GetSafeHwnd())
        FillList();
}

// The controls are subclassed first because every later step reaches them through the members.
// Column widths are fractions of the list's client width: for a width of 400, Chan is 40, Input
// Mode 60 and each limit 50.
BOOL CAcquisitionSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(kChannelList, this);
    m_channelCombo.SubclassDlgItem(kChannelCombo, this);
    m_modeCombo.SubclassDlgItem(kMode, this);
    m_connectorCombo.SubclassDlgItem(kConnector, this);
    CRect rect;
    m_list.GetClientRect(&rect);
    const int w = rect.Width();
    const std::pair<const char*, int> columns[] = {
        {"Chan", w / 10},       {"Input Mode", w * 3 / 20}, {"Lower Limit", w / 8},
        {"Upper Limit", w / 8}, {"Label", w * 3 / 20},      {"Factor", w / 8},
        {"Offset", w / 8},      {"Units", w * 3 / 20}};
    int column = 0;
    for (const auto& [heading, width] : columns)
        m_list.InsertColumn(column++, QString::fromLatin1(heading), LVCFMT_LEFT, width);
    // The status text is drawn in red; LoadControls writes "Channel In Use" there.
    if (CWnd* status = GetDlgItem(kStatus); status && status->GetQWidget()) {
        QPalette palette = status->GetQWidget()->palette();
        palette.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
        status->GetQWidget()->setPalette(palette);
    }
    // Index 1 means kAllChannels and index 0 means kLowChannelsOnly, the same mapping
    // OnConnectorChosen reads back. No selection is made when no record has been set yet.
    if (CComboBox* connector = Combo(kConnector)) {
        connector->AddString(QStringLiteral("Channels 0-7 of each 16"));
        connector->AddString(QStringLiteral("All channels"));
        if (m_pSettings)
            connector->SetCurSel(m_pSettings->m_nConnector == CAcqSettings::kAllChannels ? 1 : 0);
    }
    // The list is filled first. FillChannelCombo then resets the current channel and loads its
    // controls.
    FillList();
    FillChannelCombo();
    return TRUE;
}

// Rows are built only for channels that are on, from 0 to 2n - 1. m_rowChannel is reset to -1
// first, so stale rows map to no channel. Example: with channels 0 and 3 on, row 0 maps to 0, row
// 1 maps to 3, and the rest map to -1. m_filling stays set while rows are cleared and the current
// channel's row is selected, so OnListNotify ignores those changes. The format columns are filled
// only when format settings are attached.
void CAcquisitionSettingsDlg::FillList() {
    if (!m_pSettings || !GetSafeHwnd())
        return;
    m_filling = true;
    CAcqSettings& s = *m_pSettings;
    m_list.DeleteAllItems();
    s.m_rowChannel.fill(-1);
    int row = 0;
    int currentRow = -1;
    for (int c = 0; c < s.ChannelNumbers(); ++c) {
        if (!s.m_on[c])
            continue;
        m_list.InsertItem(row, QFormatC("%d", c));
        m_list.SetItemText(row, 1, ModeText(s.m_mode[c]));
        m_list.SetItemText(row, 2, QFormatC("%6.2f", s.m_lower[c]));
        m_list.SetItemText(row, 3, QFormatC("%6.2f", s.m_upper[c]));
        if (m_pFormat) {
            m_list.SetItemText(row, 4, m_pFormat->m_labels[c]);
            m_list.SetItemText(row, 5, QFormatC("%8.4f", double(m_pFormat->m_factors[c])));
            m_list.SetItemText(row, 6, QFormatC("%6.2f", double(m_pFormat->m_offsets[c])));
            m_list.SetItemText(row, 7, m_pFormat->m_units[c]);
        }
        s.m_rowChannel[row] = c;
        if (c == m_nCurrentChannel)
            currentRow = row;
        ++row;
    }
    if (currentRow >= 0)
        m_list.SelectOnly(currentRow);
    m_filling = false;
}

// Entries can skip channel numbers the connector cannot use, so each entry's item data holds its
// channel number. The current channel is reset to 0 and the first entry selected, without
// StoreControls, so typing not yet stored is lost unless the caller stores first.
void CAcquisitionSettingsDlg::FillChannelCombo() {
    CComboBox* combo = Combo(kChannelCombo);
    if (!m_pSettings || !combo)
        return;
    combo->ResetContent();
    for (int c = 0; c < m_pSettings->ChannelNumbers(); ++c) {
        if (CAcqSettings::IsUsable(c, m_pSettings->m_nConnector))
            combo->SetItemData(combo->AddString(QFormatC("%d", c)), static_cast<uintptr_t>(c));
    }
    m_nCurrentChannel = 0;
    combo->SetCurSel(0);
    LoadControls();
}

// High channels offer only RSE and NRSE, so the combo index is the mode minus 1; for example, a
// high channel in NRSE (2) selects index 1. Low channels list all three modes, so their index
// equals the mode. A channel taken by its partner has its on flag cleared in the record, shows
// "Channel In Use", and has every per-channel control disabled.
void CAcquisitionSettingsDlg::LoadControls() {
    if (!m_pSettings || !GetSafeHwnd())
        return;
    CAcqSettings& s = *m_pSettings;
    const int c = m_nCurrentChannel;
    if (c < 0 || c >= CAcqSettings::kMaxChannelNumbers)
        return;
    const bool high = CAcqSettings::IsHighChannel(c);
    CheckDlgButton(kOn, s.m_on[c] ? BST_CHECKED : BST_UNCHECKED);
    // The Record check is one dialog-wide flag, not a per-channel value.
    CheckDlgButton(kRecordFlag, m_nRecordFlag ? BST_CHECKED : BST_UNCHECKED);
    if (CComboBox* mode = Combo(kMode)) {
        mode->ResetContent();
        for (int m = high ? CAcqSettings::kRse : CAcqSettings::kDiff; m <= CAcqSettings::kNrse; ++m)
            mode->AddString(ModeText(m));
        mode->SetCurSel(high ? s.m_mode[c] - 1 : s.m_mode[c]);
    }
    SetDlgItemText(kLower, QFormatC("%g", s.m_lower[c]));
    SetDlgItemText(kUpper, QFormatC("%g", s.m_upper[c]));
    if (m_pFormat) {
        SetDlgItemText(kFactor, QFormatC("%.4f", double(m_pFormat->m_factors[c])));
        SetDlgItemText(kOffset, QFormatC("%.4f", double(m_pFormat->m_offsets[c])));
        SetDlgItemText(kLabel, m_pFormat->m_labels[c]);
        SetDlgItemText(kUnits, m_pFormat->m_units[c]);
    }
    const bool taken = s.IsTakenByPartner(c);
    if (taken) {
        s.m_on[c] = 0;
        CheckDlgButton(kOn, BST_UNCHECKED);
    }
    SetDlgItemText(kStatus, taken ? QStringLiteral("Channel In Use") : QString());
    for (int id : kChannelControls) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(taken ? FALSE : TRUE);
    }
    PaintSwatch();
}

// This reverses LoadControls for the current channel. The Record flag is read even for a taken
// channel, before the early return. High channels add 1 to the combo index to get their mode back.
void CAcquisitionSettingsDlg::StoreControls() {
    if (!m_pSettings || !GetSafeHwnd())
        return;
    CAcqSettings& s = *m_pSettings;
    const int c = m_nCurrentChannel;
    if (c < 0 || c >= CAcqSettings::kMaxChannelNumbers)
        return;
    m_nRecordFlag = IsDlgButtonChecked(kRecordFlag) ? 1 : 0;
    // A channel its partner takes keeps what it had; its controls are off.
    if (s.IsTakenByPartner(c))
        return;
    s.m_on[c] = IsDlgButtonChecked(kOn) ? 1 : 0;
    if (CComboBox* mode = Combo(kMode); mode && mode->GetCurSel() >= 0)
        s.m_mode[c] = mode->GetCurSel() + (CAcqSettings::IsHighChannel(c) ? 1 : 0);
    s.m_lower[c] = FieldNumber(GetDlgItemText(kLower), "%g", s.m_lower[c]);
    s.m_upper[c] = FieldNumber(GetDlgItemText(kUpper), "%g", s.m_upper[c]);
    if (m_pFormat) {
        m_pFormat->m_factors[c] =
            FieldNumber(GetDlgItemText(kFactor), "%.4f", m_pFormat->m_factors[c]);
        m_pFormat->m_offsets[c] =
            FieldNumber(GetDlgItemText(kOffset), "%.4f", m_pFormat->m_offsets[c]);
        // Label and units are taken verbatim; only the numeric fields go through FieldNumber.
        m_pFormat->m_labels[c] = GetDlgItemText(kLabel);
        m_pFormat->m_units[c] = GetDlgItemText(kUnits);
    }
}

// A negative channel, such as the -1 of an unmapped row, or the channel already current, changes
// nothing. The combo entry is found by its exact text because its index need not equal the channel
// number.
void CAcquisitionSettingsDlg::MakeCurrent(int channel) {
    if (channel < 0 || channel == m_nCurrentChannel)
        return;
    // What was typed for the channel being left is kept.
    StoreControls();
    m_nCurrentChannel = channel;
    LoadControls();
    if (CComboBox* combo = Combo(kChannelCombo))
        combo->SetCurSel(combo->FindStringExact(-1, QFormatC("%d", channel)));
}

// Only a row that newly becomes selected counts; deselection and a repeat of an existing selection
// are ignored, as is everything FillList does while m_filling is set.
void CAcquisitionSettingsDlg::OnListNotify(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    const auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    if (m_filling || nm->iItem < 0 || !(nm->uNewState & LVIS_SELECTED) ||
        (nm->uOldState & LVIS_SELECTED))
        return;
    OnListSelect();
}

// The row is bounded by m_rowChannel's size before it is used as an index into that array.
void CAcquisitionSettingsDlg::OnListSelect() {
    const int row = m_list.GetSelectedIndex();
    if (!m_pSettings || row < 0 || row >= CAcqSettings::kMaxChannelNumbers)
        return;
    MakeCurrent(m_pSettings->m_rowChannel[static_cast<size_t>(row)]);
}

// The item data, not the combo index, holds the channel number set by FillChannelCombo.
void CAcquisitionSettingsDlg::OnChannelChosen() {
    CComboBox* combo = Combo(kChannelCombo);
    if (!combo || combo->GetCurSel() < 0)
        return;
    MakeCurrent(static_cast<int>(combo->GetItemData(combo->GetCurSel())));
}

// The mode is stored at once. Choosing DIFF on a low channel turns off its partner c + 8 with a
// warning: channel 3 in DIFF clears channel 11, whose row then drops out on FillList. The controls
// are not reloaded.
void CAcquisitionSettingsDlg::OnModeChosen() {
    CComboBox* mode = Combo(kMode);
    if (!m_pSettings || !mode || mode->GetCurSel() < 0)
        return;
    CAcqSettings& s = *m_pSettings;
    const int c = m_nCurrentChannel;
    const bool high = CAcqSettings::IsHighChannel(c);
    s.m_mode[c] = mode->GetCurSel() + (high ? 1 : 0);
    const int partner = c + 8;
    if (!high && s.m_mode[c] == CAcqSettings::kDiff && partner < CAcqSettings::kMaxChannelNumbers &&
        s.m_on[partner]) {
        s.m_on[partner] = 0;
        MessageBox(QFormatC("Switching to differential mode has disabled channel %d.", partner),
                   QStringLiteral("Warning"), MB_OK | MB_ICONEXCLAMATION);
    }
    FillList();
}

// The on flag is written straight to the record so that FillList adds or drops the channel's row
// at once.
void CAcquisitionSettingsDlg::OnOnClicked() {
    if (!m_pSettings)
        return;
    m_pSettings->m_on[m_nCurrentChannel] = IsDlgButtonChecked(kOn) ? 1 : 0;
    FillList();
}

// Leaving kAllChannels turns off every high channel (8..15, 24..31 and so on) across all 64 slots,
// with a warning. A move to kAllChannels changes no on flags. FillChannelCombo runs after the new
// connector is stored, so the combo lists channels usable on it.
void CAcquisitionSettingsDlg::OnConnectorChosen() {
    CComboBox* combo = Combo(kConnector);
    if (!m_pSettings || !combo || combo->GetCurSel() < 0)
        return;
    CAcqSettings& s = *m_pSettings;
    const int chosen =
        combo->GetCurSel() == 1 ? CAcqSettings::kAllChannels : CAcqSettings::kLowChannelsOnly;
    if (chosen == s.m_nConnector)
        return;
    // The refill below starts again from the first channel: what the user set so far, the
    // Record check with it, is taken in first.
    StoreControls();
    if (s.m_nConnector == CAcqSettings::kAllChannels) {
        MessageBox(QStringLiteral("Changing hardware may disable one or more channels."),
                   QStringLiteral("Warning"), MB_OK | MB_ICONEXCLAMATION);
        for (int c = 0; c < CAcqSettings::kMaxChannelNumbers; ++c) {
            if (CAcqSettings::IsHighChannel(c))
                s.m_on[c] = 0;
        }
        FillList();
    }
    s.m_nConnector = chosen;
    FillChannelCombo();
}

// The colour dialog opens on the channel's current colour; cancelling it leaves the colour
// unchanged.
void CAcquisitionSettingsDlg::OnColor() {
    if (!m_pFormat)
        return;
    const int c = m_nCurrentChannel;
    CColorDialog dialog(m_pFormat->m_colors[c], 0, this);
    if (dialog.DoModal() != IDOK)
        return;
    m_pFormat->m_colors[c] = dialog.GetColor();
    PaintSwatch();
}

// The colour goes into the Window palette role. setAutoFillBackground makes the widget paint that
// background, and update redraws it.
void CAcquisitionSettingsDlg::PaintSwatch() {
    CWnd* swatch = GetDlgItem(kColorSwatch);
    if (!m_pFormat || !swatch || !swatch->GetQWidget())
        return;
    const COLORREF colour = m_pFormat->m_colors[m_nCurrentChannel];
    QWidget* widget = swatch->GetQWidget();
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window,
                     QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    widget->update();
}

// The current channel's controls are stored and the list refreshed, twice, before saving. The
// per-channel rate is then recomputed from the channels left on, and the format settings are saved
// before the base class closes the dialog.
void CAcquisitionSettingsDlg::OnOK() {
    for (int pass = 0; pass < 2; ++pass) {
        StoreControls();
        FillList();
    }
    if (m_pSettings) {
        SaveAcquisitionSettings(*m_pSettings);
        m_pSettings->UpdateMaxChannelRate();
    }
    if (m_pFormat)
        m_pFormat->SaveSettings();
    CDialog::OnOK();
}
