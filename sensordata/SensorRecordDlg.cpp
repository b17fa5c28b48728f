/*
 * Runs the record page of a data device. Each control handler reads the device's current
 * parameters and changes one of them. It asks MayChange whether a changed value may reach the
 * card, then applies it to the device and sends the matching command through the callback link. It
 * then calls Refresh, which reads every value back from the device, so the fields show what the
 * card holds, also after a refused change. The rate combo and the frame-rate list are filled from
 * SupportedRates and cached in m_listedRates, whose order the handlers use to turn a selected
 * index into a rate.
 */
#include "sensordata/SensorRecordDlg.h"

#include "devices/core/Device.h"
#include "devices/core/RecordGroup.h"
#include "platform/com/SafeArrayVariant.h"
#include "platform/framework/Button.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/ResourceModuleScope.h"
#include "platform/wintypes/CLocale.h"
#include "sensordata/AcqSettings.h"
#include "sensordata/AcquisitionSettingsDlg.h"
#include "sensordata/DataAcqWnd.h"
#include "sensordata/StandardRates.h"
#include "sensorres/SensorResourceIds.h"
#include "shell/NumberEntryDlg.h"
#include "views/panels/TabDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QSlider>

#include <algorithm>
#include <cstdint>
#include <limits>

IMPLEMENT_DYNAMIC(CSensorRecordDlg, CSensorTabDlg)

BEGIN_MESSAGE_MAP(CSensorRecordDlg, CSensorTabDlg)
ON_CBN_SELCHANGE(CSensorRecordDlg::kRateCombo, OnRateChosen)
ON_LBN_SELCHANGE(CSensorRecordDlg::kFrameRateList, OnFrameRateChosen)
ON_CBN_SELCHANGE(CSensorRecordDlg::kSamplesPerFrameCombo, OnSamplesPerFrameChosen)
ON_CBN_SELCHANGE(CSensorRecordDlg::kEdgeCombo, OnEdgeChosen)
ON_BN_CLICKED(CSensorRecordDlg::kRecord, OnRecord)
ON_BN_CLICKED(CSensorRecordDlg::kAbort, OnAbort)
ON_BN_CLICKED(CSensorRecordDlg::kBufferLength, OnBufferLength)
ON_BN_CLICKED(CSensorRecordDlg::kSettings, OnSettings)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace {

// The trigger controls: the page is used without them.
constexpr int kTriggerControls[] = {CSensorRecordDlg::kPreTriggerSlide,
                                    CSensorRecordDlg::kPreTriggerEdit,
                                    CSensorRecordDlg::kTriggerGroup,
                                    CSensorRecordDlg::kPreTime,
                                    CSensorRecordDlg::kPostTime,
                                    CSensorRecordDlg::kPreSamples,
                                    CSensorRecordDlg::kPostSamples,
                                    CSensorRecordDlg::kEdgeCombo,
                                    205,
                                    206,
                                    207,
                                    208,
                                    209,
                                    210};

}  // namespace

CSensorRecordDlg::CSensorRecordDlg(CWnd* pParentWnd)
    : CSensorTabDlg(SensorRes::kSensorRecordTemplate, pParentWnd) {}

// A device counts only when a sensor is available, GetType succeeds (returns 0) and reports the
// data-card type; the final dynamic_cast still yields null for such a device of another class.
CDataAcqWnd* CSensorRecordDlg::GetDataDevice() const {
    CDevice* device = m_bSensorAvailable ? m_link.GetDevice() : nullptr;
    int type = 0;
    if (!device || device->GetType(&type) != 0 || type != kDeviceTypeDataCard)
        return nullptr;
    return dynamic_cast<CDataAcqWnd*>(device);
}

CDataAcqWnd* CSensorRecordDlg::TakeDataDevice() {
    CDataAcqWnd* device = GetDataDevice();
    if (device)
        device->TakeCardParams();
    return device;
}

std::vector<int> CSensorRecordDlg::SupportedRates() const {
    std::vector<int> rates;
    CDataAcqWnd* device = GetDataDevice();
    if (!device)
        return rates;
    // The table is sized from GetStandardRateCount; count goes in as that size and the loop uses
    // the count that comes back.
    std::vector<int> table(static_cast<size_t>(GetStandardRateCount()));
    int count = static_cast<int>(table.size());
    GetStandardRates(table.data(), &count);
    const double maximum = device->GetMaxChannelRate();
    // The loop stops at the first rate above the device's maximum, so only the table's leading run
    // up to the maximum is listed.
    for (int i = 0; i < count && table[static_cast<size_t>(i)] <= maximum; ++i)
        rates.push_back(table[static_cast<size_t>(i)]);
    return rates;
}

// Any id other than the rate and samples-per-frame combos gives the edge combo; the null result
// before subclassing lets a handler that fires early do nothing.
CComboBox* CSensorRecordDlg::Combo(int id) {
    CComboBox* combo = id == kRateCombo              ? &m_rateCombo
                       : id == kSamplesPerFrameCombo ? &m_samplesPerFrameCombo
                                                     : &m_edgeCombo;
    return combo->GetSafeHwnd() ? combo : nullptr;
}

CListBox* CSensorRecordDlg::FrameRateList() {
    return m_frameRateList.GetSafeHwnd() ? &m_frameRateList : nullptr;
}

BOOL CSensorRecordDlg::OnInitDialog() {
    CSensorTabDlg::OnInitDialog();
    // Subclassing attaches the members to the template's controls; until then Combo and
    // FrameRateList return null and every fill or selection skips them.
    m_rateCombo.SubclassDlgItem(kRateCombo, this);
    m_frameRateList.SubclassDlgItem(kFrameRateList, this);
    m_samplesPerFrameCombo.SubclassDlgItem(kSamplesPerFrameCombo, this);
    m_edgeCombo.SubclassDlgItem(kEdgeCombo, this);
    {
        // The record and stop bitmaps are looked up with the sensor resource module in scope; a
        // missing image or a control that is not a button leaves that button without an icon.
        CResourceModuleScope scope(SensorRes::kModuleName);
        for (auto [id, bitmap] : {std::pair{kRecord, SensorRes::kBitmapRecord},
                                  std::pair{kAbort, SensorRes::kBitmapStop}}) {
            const QImage image = CResourceChain::LoadBitmap(bitmap);
            CWnd* button = GetDlgItem(id);
            if (auto* widget =
                    button ? qobject_cast<QAbstractButton*>(button->GetQWidget()) : nullptr;
                widget && !image.isNull())
                widget->setIcon(QPixmap::fromImage(image));
        }
    }
    // Edge codes 1 and 2 go into the item data, so OnEdgeChosen reads the code, not the text,
    // while Refresh selects by the text GetTriggerEdgeText gives for the device's edge.
    if (CComboBox* edges = Combo(kEdgeCombo)) {
        for (int edge : {1, 2}) {
            QString text;
            GetTriggerEdgeText(edge, &text);
            edges->SetItemData(edges->AddString(text), static_cast<uintptr_t>(edge));
        }
    }
    if (CWnd* slide = GetDlgItem(kPreTriggerSlide)) {
        // The range 0 to 100 matches the percentage OnPreTriggerChosen takes.
        if (auto* slider = qobject_cast<QSlider*>(slide->GetQWidget()))
            slider->setRange(0, 100);
    }
    // A typed number counts once the user leaves the field (Enter moves on).
    if (CWnd* combo = GetDlgItem(kSamplesPerFrameCombo)) {
        // Only an editable combo has a line edit; without it, only selection changes reach the
        // handler.
        if (auto* box = qobject_cast<QComboBox*>(combo->GetQWidget()); box && box->lineEdit())
            QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box,
                             [this] { OnSamplesPerFrameChosen(); });
    }
    // The first Refresh fills the lists and fields from the device before the page is used.
    Refresh();
    return TRUE;
}

// A nonzero send result always counts as refused. For codes 11 to 15 the low 16 bits of a VT_I4
// status must be zero, e.g. 0x00020000 passes and 0x00000001 refuses; other codes pass on any
// status.
bool CSensorRecordDlg::Answered(int code, int sent, const VARIANT& status) const {
    if (sent != 0)
        return false;
    // The single-device record commands object through their status; the others never do.
    if (code >= 11 && code <= 15)
        return status.vt == VT_I4 && (status.lVal & 0xFFFF) == 0;
    return true;
}

bool CSensorRecordDlg::Send(int code, double value, bool asInt) {
    CSafeArrayVariant values;
    if (asInt) {
        // The cast truncates toward zero, e.g. 2.9 is sent as 2.
        const LONG v = static_cast<LONG>(value);
        values.CreateOneDim(VT_I4, 1, &v);
    } else {
        values.CreateOneDim(VT_R8, 1, &value);
    }
    CComVariant status;
    CComVariant result;
    const int sent = m_link.SendCommand(code, values, &status, &result);
    return Answered(code, sent, status);
}

bool CSensorRecordDlg::SendEmpty(int code) {
    CSafeArrayVariant values;
    // A zero-length VT_R8 array: the command carries no value.
    values.CreateOneDim(VT_R8, 0);
    CComVariant status;
    CComVariant result;
    const int sent = m_link.SendCommand(code, values, &status, &result);
    return Answered(code, sent, status);
}

bool CSensorRecordDlg::MayChange(CDataAcqWnd& device) {
    CSafeArrayVariant values;
    values.CreateOneDim(VT_R8, 0);
    CComVariant status;
    CComVariant result;
    const int sent = m_link.SendCommand(kMayChangeCommand, values, &status, &result);
    VARIANT answer{};
    // The answer counts only when the command was sent, its status's low word is zero and its
    // result converts to VT_I4; then a nonzero low word allows, e.g. 0x00010001 allows and
    // 0x00010000 refuses. Any other outcome falls back to the record group's check on this device
    // alone.
    const bool decided = sent == 0 && status.vt == VT_I4 && (status.lVal & 0xFFFF) == 0 &&
                         result.vt != VT_EMPTY &&
                         SUCCEEDED(VariantChangeType(&answer, &result, 0, VT_I4));
    const bool allowed =
        decided ? (answer.lVal & 0xFFFF) != 0 : CRecordGroup::MayLeaveRecording({&device});
    // On refusal the page is refreshed, so the controls show the card's unchanged values instead
    // of the user's choice.
    if (!allowed)
        Refresh();
    return allowed;
}

void CSensorRecordDlg::SendFrameRate(CDataAcqWnd& device) {
    // The frame rate goes as a VT_R8 value.
    Send(kRateCommand, device.GetFrameRate(), false);
}

void CSensorRecordDlg::OnRateChosen() {
    CDataAcqWnd* device = TakeDataDevice();
    CComboBox* combo = Combo(kRateCombo);
    if (!device || !combo)
        return;
    // The combo was filled from SupportedRates in the same order, so index i is the i-th supported
    // rate; an index past the list's end is ignored.
    const std::vector<int> rates = SupportedRates();
    const int index = combo->GetCurSel();
    if (index < 0 || index >= static_cast<int>(rates.size()))
        return;
    const int rate = rates[static_cast<size_t>(index)];
    int r = 0, d = 0, samples = 0, post = 0, edge = 0;
    device->GetSampleParams(&r, &d, &samples, &post, &edge);
    // Choosing the rate already in use asks nothing; every other parameter is written back as it
    // was read.
    if (rate != r && !MayChange(*device))
        return;
    device->ApplyParams(rate, d, samples, post, edge);
    SendFrameRate(*device);
    Refresh();
}

void CSensorRecordDlg::OnFrameRateChosen() {
    CDataAcqWnd* device = TakeDataDevice();
    CListBox* list = FrameRateList();
    if (!device || !list)
        return;
    const int index = list->GetCurSel();
    // The list's entries are m_listedRates, the rates it was last filled with, so the index is
    // looked up there.
    if (index < 0 || index >= static_cast<int>(m_listedRates.size()))
        return;
    int frameRate = 0, d = 0, frames = 0, postFrames = 0, edge = 0;
    device->GetFrameParams(&frameRate, &d, &frames, &postFrames, &edge);
    const int chosen = m_listedRates[static_cast<size_t>(index)];
    if (chosen != frameRate && !MayChange(*device))
        return;
    device->ApplyFrameParams(chosen, d, frames, postFrames, edge);
    SendFrameRate(*device);
    Refresh();
}

void CSensorRecordDlg::OnSamplesPerFrameChosen() {
    CDataAcqWnd* device = TakeDataDevice();
    CComboBox* combo = Combo(kSamplesPerFrameCombo);
    if (!device || !combo)
        return;
    // The typed text is read even when it matches no list entry, so any whole number can be asked
    // for.
    const QString text = qobject_cast<QComboBox*>(combo->GetQWidget())->currentText();
    bool ok = false;
    const int wanted = text.trimmed().toInt(&ok);
    int frameRate = 0, d = 0, frames = 0, postFrames = 0, edge = 0;
    device->GetFrameParams(&frameRate, &d, &frames, &postFrames, &edge);
    // Text that is not a whole number, is below 1 or equals the current samples per frame changes
    // nothing; the Refresh at the end then puts the device's value back into the edit.
    if (ok && wanted >= 1 && wanted != d) {
        if (!MayChange(*device))
            return;
        // The nearest table rate that holds whole frames of at least this frame rate.
        int rate = 0, samplesPerFrame = 0;
        // Example: frame rate 100 and 10 samples per frame ask for 1000; the product is taken in
        // 64 bits and clamped to INT_MAX so a large entry does not overflow.
        const int64_t asked = int64_t(frameRate) * wanted;
        device->FindNearestRate(
            static_cast<int>(std::min<int64_t>(asked, std::numeric_limits<int>::max())), wanted,
            &rate, &samplesPerFrame);
        // The floor of 1 keeps the next line from dividing by zero; the new frame rate is the
        // found rate over the samples per frame, e.g. 1000 / 10 = 100.
        samplesPerFrame = std::max(1, samplesPerFrame);
        device->ApplyFrameParams(rate / samplesPerFrame, samplesPerFrame, frames, postFrames, edge);
        SendFrameRate(*device);
    }
    Refresh();
}

void CSensorRecordDlg::OnEdgeChosen() {
    CDataAcqWnd* device = TakeDataDevice();
    CComboBox* combo = Combo(kEdgeCombo);
    if (!device || !combo || combo->GetCurSel() < 0)
        return;
    // The edge code comes from the item data set in OnInitDialog.
    const int chosen = static_cast<int>(combo->GetItemData(combo->GetCurSel()));
    int r = 0, d = 0, samples = 0, post = 0, edge = 0;
    device->GetSampleParams(&r, &d, &samples, &post, &edge);
    if (chosen != edge && !MayChange(*device))
        return;
    device->ApplyParams(r, d, samples, post, chosen);
    // The edge code goes as VT_I4.
    Send(kEdgeCommand, chosen, true);
    Refresh();
}

void CSensorRecordDlg::OnPreTriggerChosen(int value) {
    CDataAcqWnd* device = TakeDataDevice();
    if (!device)
        return;
    int r = 0, d = 0, samples = 0, post = 0, edge = 0;
    device->GetSampleParams(&r, &d, &samples, &post, &edge);
    // Example: value 25 with 1001 samples gives (100 - 25) x 1000 / 100 = 750 post-trigger samples
    // and 251 pre-trigger; value 100 gives 0. The product is taken in 64 bits before the division.
    const int wanted = static_cast<int>(int64_t(100 - value) * (samples - 1) / 100);
    if (wanted != post && !MayChange(*device))
        return;
    device->ApplyParams(r, d, samples, wanted, edge);
    Send(kTriggerCommand, wanted, false);
    Refresh();
}

void CSensorRecordDlg::OnHScroll(UINT code, UINT, CWnd* bar) {
    // Drag updates (SB_THUMBTRACK) and the closing SB_ENDSCROLL are ignored, so the device changes
    // when the thumb is released or the slider steps, not on every move.
    if (!bar || bar->GetDlgCtrlID() != kPreTriggerSlide || code == SB_THUMBTRACK ||
        code == SB_ENDSCROLL)
        return;
    // The slider's own value is used, not the position argument.
    if (auto* slider = qobject_cast<QSlider*>(bar->GetQWidget()))
        OnPreTriggerChosen(slider->value());
}

void CSensorRecordDlg::OnRecord() {
    CDataAcqWnd* device = GetDataDevice();
    // Short-circuit order: the group must allow erasing the card's memory, then accept the record
    // command; only then is the card asked to arm.
    if (!device || !CRecordGroup::MayEraseMemory({device}) || !SendEmpty(kRecordCommand))
        return;
    device->SetRecordRequest(1, 1, 0);
    // SetMode returning 0 means the card is armed; only then does the page count as running and
    // call the record controller's callback, if one is set.
    if (device->SetMode(kModeArmed) == 0) {
        m_bRunning = true;
        if (m_pfnStartRecord)
            m_pfnStartRecord(m_pStartRecordContext);
    }
    Refresh();
}

void CSensorRecordDlg::OnAbort() {
    CDataAcqWnd* device = GetDataDevice();
    // Ending the acquisition leaves what the card recorded.
    if (!device ||
        (CRecordGroup::HoldsRecording(device) && !CRecordGroup::MayEraseMemory({device})) ||
        !SendEmpty(kAbortCommand))
        return;
    // Reached only when there was nothing to erase or the group allowed it, and the abort command
    // was accepted; a refusal leaves the acquisition and m_bRunning as they were.
    device->StopAcquisition();
    m_bRunning = false;
    Refresh();
}

void CSensorRecordDlg::OnBufferLength() {
    CDataAcqWnd* device = TakeDataDevice();
    // Record state 2 is also the state in which Refresh enables this button; in any other state
    // the click does nothing.
    if (!device || device->GetRecordState() != 2)
        return;
    const int maximum = device->GetMaxSamplesPerChannel();
    // A maximum below 1 leaves no valid range for the prompt.
    if (maximum < 1)
        return;
    int r = 0, d = 0, samples = 0, post = 0, edge = 0;
    device->GetSampleParams(&r, &d, &samples, &post, &edge);
    CNumberEntryDlg prompt(this);
    // The prompt runs from 1 to the maximum, starting at the current samples per channel.
    prompt.SetParameters(QStringLiteral("Buffer Size"),
                         QStringLiteral("Enter maxium data-buffer length"), 1, maximum, samples, 1);
    if (prompt.DoModal() != IDOK)
        return;
    // The device may have changed while the prompt was up.
    if (GetDataDevice() != device)
        return;
    // The parameters are read again, since they may have changed while the prompt was modal, and
    // only the sample count is replaced.
    device->GetSampleParams(&r, &d, &samples, &post, &edge);
    if (prompt.m_nValue != samples && !MayChange(*device))
        return;
    device->ApplyParams(r, d, prompt.m_nValue, post, edge);
    // The align command follows with no value, as after an accepted settings change.
    SendEmpty(kAlignCommand);
    Refresh();
}

void CSensorRecordDlg::OnSettings() {
    CDataAcqWnd* device = TakeDataDevice();
    if (!device || !m_pfnSettings)
        return;
    // The settings are copied before the handler runs, so a refused change is undone by assigning
    // the copy back into the device's settings.
    const CAcqSettings before = device->GetAcqSettings();
    m_pfnSettings(m_pSettingsContext, device);
    // The dialog edits the card's settings in place; a No puts them back before they reach it.
    if (device->GetAcqSettings() != before && !MayChange(*device)) {
        device->GetAcqSettings() = before;
        Refresh();
        return;
    }
    // Reached when the change was accepted or nothing changed.
    device->ReapplyParams();
    // The channels on share the card's memory: its frame limit may have changed.
    SendEmpty(kAlignCommand);
    Refresh();
}

void CSensorRecordDlg::SelectText(int id, const QString& text) {
    CWnd* item = GetDlgItem(id);
    if (!item)
        return;
    if (id == kFrameRateList) {
        CListBox* list = FrameRateList();
        if (!list)
            return;
        int found = -1;
        // An exact text match is searched for; no match leaves found at -1, which clears the
        // selection.
        for (int i = 0; i < list->GetCount() && found < 0; ++i) {
            if (list->GetText(i) == text)
                found = i;
        }
        // Selecting only when it differs avoids a redundant selection change on each refresh.
        if (list->GetCurSel() != found)
            list->SetCurSel(found);
        return;
    }
    CComboBox* combo = Combo(id);
    if (!combo)
        return;
    // FindStringExact from -1 searches the whole list; -1 when absent clears the selection.
    const int found = combo->FindStringExact(-1, text);
    if (combo->GetCurSel() != found)
        combo->SetCurSel(found);
}

void CSensorRecordDlg::FillRates(CDataAcqWnd&) {
    const std::vector<int> rates = SupportedRates();
    // An unchanged rate list is left alone, which keeps the current selection and avoids flicker
    // on frequent refreshes.
    if (rates == m_listedRates)
        return;
    m_listedRates = rates;
    CComboBox* combo = Combo(kRateCombo);
    CListBox* list = FrameRateList();
    if (combo)
        combo->ResetContent();
    if (list)
        list->ResetContent();
    // Both controls get the same decimal strings in the same order, which OnRateChosen and
    // SelectText rely on.
    for (int rate : rates) {
        const QString text = QFormatC("%d", rate);
        if (combo)
            combo->AddString(text);
        if (list)
            list->AddString(text);
    }
}

void CSensorRecordDlg::FillSamplesPerFrame(CDataAcqWnd& device) {
    const int frameRate = device.GetFrameRate();
    const int on = device.GetAcqSettings().ChannelsOn();
    // The list depends only on the frame rate and the channels on, so it is rebuilt only when one
    // of them changes.
    if (frameRate == m_listedFrameRate && on == m_listedChannelsOn)
        return;
    m_listedFrameRate = frameRate;
    m_listedChannelsOn = on;
    int count = 0;
    // The first call, with a null buffer, gets the count; the second fills a vector of that size.
    // A negative count gives an empty vector.
    device.ListSamplesPerFrame(frameRate, on, nullptr, &count);
    std::vector<int> values(static_cast<size_t>(std::max(count, 0)));
    device.ListSamplesPerFrame(frameRate, on, values.data(), &count);
    CComboBox* combo = Combo(kSamplesPerFrameCombo);
    if (!combo)
        return;
    auto* box = qobject_cast<QComboBox*>(combo->GetQWidget());
    // The shown text is kept and put back after the rebuild, so a number being typed survives a
    // refresh.
    const QString shown = box->currentText();
    combo->ResetContent();
    for (int value : values)
        combo->AddString(QFormatC("%d", value));
    box->setEditText(shown);
}

void CSensorRecordDlg::Refresh() {
    // A refresh before the window exists or after it is gone does nothing.
    if (!GetSafeHwnd())
        return;
    CDataAcqWnd* device = TakeDataDevice();
    if (device) {
        int r = 0, d = 0, samples = 0, post = 0, edge = 0;
        device->GetSampleParams(&r, &d, &samples, &post, &edge);
        FillRates(*device);
        FillSamplesPerFrame(*device);
        // With an integer rate this holds for any rate of 1 or more; at 0 or below every time
        // field shows 0 instead of dividing.
        const bool timed = r >= 1e-7;
        // Example: 1000 samples at rate 500 with 250 post-trigger give 750 pre-trigger samples, a
        // record time of 2.000 s, pre time 1.500 s and post time 0.500 s.
        const int pre = samples - post;
        const auto seconds = [&](int count) { return timed ? double(count) / r : 0.0; };
        SelectText(kRateCombo, QFormatC("%d", r));
        CTabDlg::SetFieldInt(this, kRateField2, r, true);
        CTabDlg::SetFieldInt(this, kRateField, r, true);
        CTabDlg::SetFieldTextIfChanged(
            this, kSamples, QFormatC("%d/%d", samples, device->GetMaxSamplesPerChannel()), true);
        CTabDlg::SetFieldDouble(this, kRecordTime, seconds(samples), "%4.3f", true);
        const int on = device->GetAcqSettings().ChannelsOn();
        CTabDlg::SetFieldInt(this, kChannelsOn, on, true);
        const int frameRate = device->GetFrameRate();
        SelectText(kFrameRateList, QFormatC("%d", frameRate));
        CTabDlg::SetFieldInt(this, kFrameRateField, frameRate, true);
        // The edit text is rewritten to the device's samples per frame when it differs, so a
        // refused or invalid entry is replaced; an equal text is left untouched.
        if (CComboBox* combo = Combo(kSamplesPerFrameCombo)) {
            auto* box = qobject_cast<QComboBox*>(combo->GetQWidget());
            if (box->currentText() != QFormatC("%d", d))
                box->setEditText(QFormatC("%d", d));
        }
        CTabDlg::SetFieldInt(this, kSamplesPerFrameField, d, true);
        // The total over every channel that is on, e.g. 1000 samples with 4 channels on shows
        // 4000.
        CTabDlg::SetFieldInt(this, kSampleCount, samples * on, true);
        CTabDlg::SetFieldDouble(this, kPreTime, seconds(pre), "%4.3f", true);
        CTabDlg::SetFieldDouble(this, kPostTime, seconds(post), "%4.3f", true);
        CTabDlg::SetFieldInt(this, kPreSamples, pre, true);
        CTabDlg::SetFieldInt(this, kPostSamples, post, true);
        m_nPreTriggerPercent = device->GetPreTriggerPercent();
        if (CWnd* slide = GetDlgItem(kPreTriggerSlide)) {
            if (auto* slider = qobject_cast<QSlider*>(slide->GetQWidget());
                slider && slider->value() != m_nPreTriggerPercent) {
                // The blocker keeps the programmatic setValue from emitting signals, so moving the
                // slider to the device's value does not act as a user choice.
                const QSignalBlocker quiet(slider);
                slider->setValue(m_nPreTriggerPercent);
            }
        }
        CTabDlg::SetFieldInt(this, kPreTriggerEdit, m_nPreTriggerPercent, true);
        QString edgeText;
        GetTriggerEdgeText(edge, &edgeText);
        SelectText(kEdgeCombo, edgeText);
    }
    // The trigger controls are hidden on every refresh, with or without a device.
    for (int id : kTriggerControls)
        CTabDlg::ShowItem(this, id, SW_HIDE);
    const int state = device ? device->GetRecordState() : 0;
    // Armed, the card records with what it was armed with; a recording it holds is left only
    // after the question each setting asks.
    const bool settable = device && device->GetMode() != kModeArmed;
    for (int id :
         {int(kRateCombo), int(kFrameRateList), int(kSamplesPerFrameCombo), int(kSettings)})
        CTabDlg::EnableItem(this, id, settable);
    // Record needs record state 2 and a card that can trigger, Abort needs an acquisition in
    // progress, and the buffer length needs state 2; without a device these and the settable
    // controls are all disabled.
    CTabDlg::EnableItem(this, kRecord, device && state == 2 && device->CanTrigger());
    CTabDlg::EnableItem(this, kAbort, device && device->IsAcquiring());
    CTabDlg::EnableItem(this, kBufferLength, device && state == 2);
}
