/*
 * Wraps one CVidraData recording: it sizes the recording, shifts new scans into its fixed-length
 * channel windows, and moves it to and from disk. Binary saves serialize through a CArchive inside
 * SaveThroughTemporary, so a failed save keeps the old file and shows one write-error box. Loading
 * tries the text reader first for names ending in au2 and otherwise reads the archive. Text and
 * Excel exports pass the same data to the text writer and to the workbook builder.
 */
#include "sensordata/model/SensorDataSet.h"

#include "sensordata/model/DiskSpace.h"
#include "sensordata/model/SafeSave.h"
#include "sensordata/model/SensorDataExcel.h"
#include "sensordata/model/SensorDataText.h"
#include "sensordata/model/VidraData.h"

#include "platform/framework/Archive.h"
#include "platform/framework/Exception.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/WinApp.h"
#include "platform/framework/Wnd.h"
#include "platform/framework/WriteDestinationCheck.h"
#include "platform/media/OpenFileRegistry.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

int ShowMessage(const QString& text, const QString& caption, UINT type) {
    CWnd* main = AfxGetMainWnd();
    return AfxPrompter().MessageBox({text, caption, type, main ? main->GetQWidget() : nullptr});
}

void ShowWriteError() {
    ShowMessage(QStringLiteral("Could not save data file."), QStringLiteral("Write Error"),
                MB_OK | MB_ICONEXCLAMATION);
}

// True only for the suffix au2, in any letter case. Open tries the text reader for these names
// first.
bool IsTextFileName(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("au2"), Qt::CaseInsensitive) == 0 &&
           QFileInfo(path).fileName().contains('.');
}

}  // namespace

CSensorDataSet::CSensorDataSet() : m_data(std::make_unique<CVidraData>()) {}

CSensorDataSet::~CSensorDataSet() = default;

int CSensorDataSet::GetActiveChannelCount() const {
    return m_data->GetActiveChannelCount();
}

double CSensorDataSet::GetScanRate() const {
    return m_data->m_nScanRate;
}

int CSensorDataSet::GetScansPerFrame() const {
    return m_data->m_nScansPerFrame;
}

int CSensorDataSet::GetZeroPoint() const {
    return m_data->m_nZP;
}

void CSensorDataSet::SetZeroPoint(int zeroPoint) {
    m_data->m_nZP = zeroPoint;
}

int CSensorDataSet::GetSecondOrigin() const {
    return m_data->m_nSecondOrigin;
}

int CSensorDataSet::GetLiveCopy() const {
    return m_data->m_nLiveCopy;
}

int CSensorDataSet::GetDataId() const {
    return m_data->m_nDataId;
}

int CSensorDataSet::GetScanCount() const {
    // Returns the length of the first channel's window, not m_nTotalScans, and -1 when there are
    // no channels.
    return m_data->m_channels.empty() ? -1 : static_cast<int>(m_data->m_channels.front().size());
}

HRESULT CSensorDataSet::Init(int channels, int scans, int scansPerFrame, double rate,
                             int zeroPoint) {
    // Channels are capped at the slot count and scans are kept at zero or more. A scansPerFrame of
    // 0 or less becomes 1, and the frame count drops a partial frame, so 25 scans at 10 per frame
    // give 2 frames.
    channels = std::clamp(channels, 0, CVidraData::kChannelSlots);
    scans = std::max(scans, 0);
    CVidraData& d = *m_data;
    d.m_channels.assign(static_cast<size_t>(channels),
                        std::vector<float>(static_cast<size_t>(scans), 0.0f));
    d.m_nScansPerFrame = std::max(1, scansPerFrame);
    d.m_nFrameCount = scans / d.m_nScansPerFrame;
    d.m_nTotalScans = scans;
    d.m_nZP = zeroPoint;
    // The rate is clamped into int range before the cast. NaN, the only value not equal to itself,
    // becomes 0.
    d.m_nScanRate = rate >= 2147483647.0    ? 2147483647
                    : rate <= -2147483648.0 ? -2147483647 - 1
                    : rate == rate          ? static_cast<int>(rate)
                                            : 0;
    // The first channels slots are switched on and the rest off, so the on flags match the
    // channels just allocated.
    for (int c = 0; c < CVidraData::kChannelSlots; ++c)
        d.m_onFlags[c] = c < channels ? 1 : 0;
    return S_OK;
}

HRESULT CSensorDataSet::SetLastScan(const std::vector<float>* values) {
    if (!values)
        return E_FAIL;
    // One scan, so the vector must hold exactly one value per channel.
    return SetLastScans(values->data(), 1, static_cast<int>(values->size()));
}

HRESULT CSensorDataSet::SetLastScans(const float* values, int scans, int valueCount) {
    std::vector<std::vector<float>>& channels = m_data->m_channels;
    const size_t m = channels.size();
    // values holds the scans one after another, each with one value per channel, so valueCount
    // must equal channels times scans. A negative count converts to a huge size_t and fails the
    // same test. With no channels, a count of 0 succeeds and changes nothing.
    if (!values || scans < 1 || static_cast<size_t>(valueCount) != m * size_t(scans))
        return E_FAIL;
    for (size_t k = 0; k < m; ++k) {
        std::vector<float>& samples = channels[k];
        const size_t n = samples.size();
        // Example with a window of 5 and 2 new scans: fresh is 2, the 3 newest old samples move to
        // the front, and the last 2 slots take scans 0 and 1. With a window of 3 and 5 new scans:
        // fresh is 3, nothing moves, skip is 2, and the window takes scans 2 to 4.
        const size_t fresh = std::min(n, static_cast<size_t>(scans));
        if (fresh < n)
            std::memmove(samples.data(), samples.data() + fresh, (n - fresh) * sizeof(float));
        // Only the newest scans that fit the window are kept.
        const size_t skip = static_cast<size_t>(scans) - fresh;
        for (size_t i = 0; i < fresh; ++i)
            samples[n - fresh + i] = values[(skip + i) * m + k];
    }
    return S_OK;
}

HRESULT CSensorDataSet::Write(const CVidraData& data, const QString& path) {
    // Serialize stores through a non-const reference, hence the cast. The archive is closed inside
    // the writer, so a throw while closing counts as a failed save and the target is not replaced.
    const bool saved = SaveThroughTemporary(path, [&data](CFile& file) {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_strFileName = file.GetFilePath();
        const_cast<CVidraData&>(data).Serialize(ar);
        ar.Close();
        return true;
    });
    if (!saved) {
        ShowWriteError();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CSensorDataSet::Save(const QString& path) {
    return Write(*m_data, path);
}

HRESULT CSensorDataSet::SaveRange(const QString& path, int useRange, int first, int last) {
    // A useRange below 1 ignores first and last and saves everything.
    if (useRange < 1)
        return Save(path);
    CVidraData range;
    m_data->CopyRange(range, first, last);
    return Write(range, path);
}

HRESULT CSensorDataSet::Open(const QString& path) {
    if (IsTextFileName(path)) {
        QFile text(path);
        // A text file that opens and parses is accepted without the binary reader; one that fails
        // to open or parse falls through to it.
        if (text.open(QIODevice::ReadOnly) && ReadAu2(text, *m_data)) {
            m_openFile = std::make_unique<COpenFileEntry>(path);
            return S_OK;
        }
    }
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return E_FAIL;
    // Loading takes the file's values only once all of it was read and found valid, so a bad
    // file changes nothing.
    try {
        CArchive ar(&file, CArchive::load);
        ar.m_strFileName = path;
        m_data->Serialize(ar);
    } catch (const CException&) {
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    // The open-file entry is replaced only after a successful read, so a failed Open keeps the
    // previous entry.
    m_openFile = std::make_unique<COpenFileEntry>(path);
    return S_OK;
}

HRESULT CSensorDataSet::ExportText(const QString& path) {
    if (!AskWriteDestination(path))
        return E_FAIL;
    const CVidraData& d = *m_data;
    // Example: 2 channels with a stored length of 1000 give (20 + 18) * 1000 / 1012, which is 37
    // KB after integer division.
    const int64_t neededKb =
        ((10 * int64_t(d.m_channels.size()) + 18) * int64_t(d.GetStoredLength())) / 1012;
    if (!CheckDiskSpaceKb(neededKb, FolderOfPath(path), true))
        return E_FAIL;
    const bool saved = SaveThroughTemporary(path, [&d](CFile& file) {
        WriteSensorDataText(file, d);
        return true;
    });
    if (!saved) {
        ShowWriteError();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CSensorDataSet::ExportTextPrompt() {
    const QString ext = QStringLiteral("au2");
    const QString filter =
        QStringLiteral("Text File (*.") + ext + ")|*." + ext + "| All Files (*.*)|*.*||";
    CWnd* main = AfxGetMainWnd();
    CFileDialog dialog(FALSE, QStringLiteral("dat"), QString(), OFN_HIDEREADONLY, filter, main);
    dialog.m_ofn.lpstrTitle = QStringLiteral("Save Data");
    // Cancelling the dialog is reported as E_FAIL, the same as a failed export.
    if (dialog.DoModal() != IDOK)
        return E_FAIL;
    return ExportText(dialog.GetPathName());
}

HRESULT CSensorDataSet::ExportToExcel(const QString& name, int unitsFlag) {
    // Always returns S_OK; a cancelled or failed workbook save does not change the result.
    ExportSensorDataToExcel(*m_data, name, unitsFlag);
    return S_OK;
}
