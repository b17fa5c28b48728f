/*
 * Saves a data set's scans, all of them or a range, to an .mdat file. InitParams and SetOutputKind
 * mark the parameters as a data-file output. Prompt fills in the path and range from a dialog, and
 * Save writes that range. The remaining methods report the rate, count, first number and estimated
 * size of m_data, or fixed values when none is attached.
 */
#include "frames/DataFileSaveTarget.h"

#include "frames/DlgSaveData.h"
#include "frames/FileInUse.h"
#include "frames/FileNames.h"
#include "platform/framework/WinApp.h"

HRESULT CDataFileSaveTarget::InitParams(CSaveVideoParams* params) {
    if (!params)
        return E_FAIL;
    params->SetDefaults();
    params->m_outputKind = CSaveVideoParams::kDataFile;
    params->m_imageType = 0;
    return S_OK;
}

HRESULT CDataFileSaveTarget::Prompt(CSaveVideoParams* params) {
    if (!params || !m_data.Get())
        return E_FAIL;
    const int count = m_data->GetScanCount();
    const int zero = params->m_zeroOffset;
    CDlgSaveData dialog(count, zero, QStringLiteral("mdat"), params->m_outputPath,
                        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        QStringLiteral(" (*.mdat)|*.mdat||"), AfxGetMainWnd());
    dialog.m_ofn.lpstrTitle =
        QStringLiteral("Save Data File : ") + GetFileNameFromPath(params->m_outputPath);
    // A valid stored range is shown shifted by the zero offset; otherwise the whole set is
    // offered. With a zero offset of 10 and 100 scans, the whole set shows as -10 to 89.
    if (params->m_firstFrame >= 0 && params->m_lastFrame >= params->m_firstFrame) {
        dialog.m_from = params->m_firstFrame - zero;
        dialog.m_to = params->m_lastFrame - zero;
    } else {
        dialog.m_from = -zero;
        dialog.m_to = count - zero - 1;
    }
    if (dialog.DoModal() != IDOK)
        return E_FAIL;
    // The range is stored exactly as the dialog returns it. The zero offset is refreshed from the
    // data set rather than kept from the params.
    params->m_outputPath = dialog.GetPathName();
    params->m_firstFrame = dialog.GetRangeFrom();
    params->m_lastFrame = dialog.GetRangeTo();
    params->m_zeroOffset = m_data->GetZeroPoint();
    return S_OK;
}

HRESULT CDataFileSaveTarget::Save(CSaveVideoParams* params) {
    if (!params || !m_data.Get())
        return E_FAIL;
    const int count = m_data->GetScanCount();
    int first = params->m_firstFrame;
    int last = params->m_lastFrame;
    // Either bound being negative means all scans, 0 to count - 1.
    if (first < 0 || last < 0) {
        first = 0;
        last = count - 1;
    }
    // partial is 0 only for the whole set: with 100 scans, 0 to 99 gives 0 and 0 to 98 gives 1.
    const int partial = first == 0 && last == count - 1 ? 0 : 1;
    if (!CheckWriteDestination(params->m_outputPath))
        return E_FAIL;
    // The data set saves first up to, not including, its end scan.
    const HRESULT saved = m_data->SaveRange(params->m_outputPath, partial, first, last + 1);
    if (FAILED(saved))
        return saved;
    // The callback runs only after a successful save, and only when the params ask for notice.
    if (params->m_doneCallback && params->m_notify)
        params->m_doneCallback->OnFileSaved(params->m_outputPath, params->m_notifyTag);
    return S_OK;
}

// The requested kind and type are ignored; the output stays a data file.
HRESULT CDataFileSaveTarget::SetOutputKind(CSaveVideoParams* params, int, int) {
    if (!params)
        return E_FAIL;
    params->m_outputKind = CSaveVideoParams::kDataFile;
    params->m_imageType = 0;
    return S_OK;
}

// -1 means no data set is attached, and the call still succeeds.
HRESULT CDataFileSaveTarget::GetRate(double* rate) {
    if (!rate)
        return E_POINTER;
    *rate = m_data.Get() ? m_data->GetScanRate() : -1;
    return S_OK;
}

HRESULT CDataFileSaveTarget::GetFrameCount(int* count) {
    if (!count)
        return E_POINTER;
    *count = m_data.Get() ? m_data->GetScanCount() : -1;
    return S_OK;
}

HRESULT CDataFileSaveTarget::GetFirstFrameNumber(int* number) {
    if (!number)
        return E_POINTER;
    *number = m_data.Get() ? m_data->GetZeroPoint() : 0;
    return S_OK;
}

// Allows eight bytes per active channel per scan, plus 0.1 percent: 4 channels over 1000 scans
// gives 32000 * 1.001 = 32032 bytes. Without data or an out pointer, it returns S_OK and writes
// nothing.
HRESULT CDataFileSaveTarget::EstimateSaveSize(int64_t* bytes, int first, int last) {
    if (!bytes || !m_data.Get())
        return S_OK;
    const int64_t n = FramesInRange(first, last, m_data->GetScanCount());
    *bytes = static_cast<int64_t>(
        static_cast<double>(int64_t{m_data->GetActiveChannelCount()} * n * 8) * 1.001);
    return S_OK;
}
