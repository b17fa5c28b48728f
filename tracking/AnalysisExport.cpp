/*
 * Exports the tracking analysis to a text file or a workbook. Export asks the calculator for the
 * table and builds a header of date, file name, calibration, tilt and units from the recording
 * info and settings. It then hands both to the text or workbook writer. Errors and notices reach
 * the user through message boxes from AfxPrompter rather than going back to the caller. The
 * settings setter and the feature-set setter also pass the same object on to the calculator, so
 * the two hold the same sources.
 */
#include "tracking/AnalysisExport.h"

#include "frames/FileInUse.h"
#include "frames/FileNames.h"
#include "platform/framework/Exception.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/Shell.h"
#include "platform/framework/WinApp.h"
#include "platform/framework/Wnd.h"
#include "platform/wintypes/CLocale.h"
#include "sensordata/model/WorkbookDelivery.h"
#include "tracking/AnalysisSettings.h"
#include "tracking/ExcelDispatchSet.h"
#include "tracking/IRecordingInfoSource.h"
#include "tracking/TrackFeatureSet.h"

#include <QSaveFile>
#include <QTimeZone>

#include <cmath>
#include <exception>

namespace {

constexpr double kDegreesPerRadian = 57.29579143313326;
// FILETIME counts 100-nanosecond ticks.
constexpr uint64_t kTicksPerSecond = 10000000;
constexpr uint64_t kTicksPerMillisecond = 10000;

// Captioned with the application title and owned by the main window when there is one; returns the
// button pressed.
int Show(const QString& text, UINT type) {
    CWnd* main = AfxGetMainWnd();
    return AfxPrompter().MessageBox(
        {text, AfxGetAppTitle(), type, main ? main->GetQWidget() : nullptr});
}

// The local calendar time of when as a FILETIME, as the header shows it.
FILETIME LocalFileTime(const QDateTime& when) {
    // The local wall-clock reading is relabelled as UTC, so FileTimeText, which formats in UTC,
    // prints local time: 14:30 in a UTC+2 zone comes out as 14:30.
    const QDateTime local = when.toLocalTime();
    const QDateTime asUtc(local.date(), local.time(), QTimeZone::utc());
    const int64_t ms = asUtc.toMSecsSinceEpoch();
    // Milliseconds times 10000 give ticks, offset by kFileTimeUnixEpoch, which FileTimeText
    // subtracts again.
    return FILETIME::FromTicks(kFileTimeUnixEpoch +
                               static_cast<uint64_t>(ms) * kTicksPerMillisecond);
}

}  // namespace

void FileTimeText(const FILETIME& time, QString* date, QString* clock) {
    const uint64_t ticks = time.Ticks();
    // Sub-second ticks over ten give microseconds: a remainder of 1234567 ticks prints as .123456.
    const uint64_t micro = (ticks % kTicksPerSecond) / 10;
    const int64_t seconds = static_cast<int64_t>(ticks / kTicksPerSecond) -
                            static_cast<int64_t>(kFileTimeUnixEpoch / kTicksPerSecond);
    const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    if (date)
        *date = QFormatC("%d-%02d-%02d", at.date().year(), at.date().month(), at.date().day());
    if (clock)
        *clock = QFormatC("%02d:%02d:%02d.%06u", at.time().hour(), at.time().minute(),
                          at.time().second(), static_cast<unsigned>(micro));
}

bool OpenFileInEditor(const QString& path) {
    // Shell association first, then WordPad, then Notepad; WinExec returns a value above 31 on
    // success.
    if (AfxShellOpen(path))
        return true;
    const QString quoted = " \"" + path + "\"";
    if (WinExec("wordpad" + quoted, SW_SHOW) >= 32 || WinExec("notepad" + quoted, SW_SHOW) >= 32)
        return true;
    // All three failed, so the user is given the path to open by hand.
    Show(QStringLiteral("An error occurred trying to launch the default editor for this file "
                        "extension.\nPlease try opening the file [%1] manually.")
             .arg(path),
         MB_OK | MB_ICONINFORMATION);
    return false;
}

void CAnalysisExport::SetFeatureSet(CTrackFeatureSet* features) {
    m_features = features;
    // The calculator keeps its own pointer, so the change must go through here to keep it in step.
    m_calculator.SetFeatureSet(features);
}

void CAnalysisExport::SetSettings(CAnalysisSettings* settings) {
    m_settings = settings;
    m_calculator.SetSettings(settings);
}

QString CAnalysisExport::BaseName() const {
    const QString path = m_info ? m_info->GetFileName() : QString();
    // Empty without recording info or without a file name; otherwise the sequence base name
    // without its folder.
    return path.isEmpty() ? QString() : GetFileNameFromPath(GetSequenceBaseName(path, false));
}

CAnalysisExport::Header CAnalysisExport::MakeHeader(int units, bool applyCoordinateSystem) const {
    Header header;
    // m_now, when set, replaces the clock.
    FileTimeText(LocalFileTime(m_now ? m_now() : QDateTime::currentDateTime()), &header.date,
                 &header.time);
    if (m_info)
        header.fileName = m_info->GetFileName();
    // Without settings, only the date, time and file name are filled.
    if (!m_settings)
        return header;
    CCalibrationData calibration;
    m_settings->GetCalibration(&calibration);
    BYTE calibrated = 0;
    m_settings->IsCalibrated(&calibrated);
    // Calibration and units lines appear only for a calibrated record; the calibration reads in
    // its own units, while the units line names the export units.
    if (calibrated) {
        double scale = 1.0;
        calibration.GetPixelsPerUnit(&scale);
        int own = CCalibrationData::kUnitsPixels;
        calibration.GetUnits(&own);
        QString ownName, exportName;
        m_settings->GetUnitsName(own, &ownName, true);
        m_settings->GetUnitsName(units, &exportName, true);
        header.calibrationValue = QFormatC("%f", scale);
        header.calibrationText = "Pixels / " + ownName;
        header.unitsText = exportName;
    }
    // Tilt appears only when positions were mapped through the coordinate system.
    if (applyCoordinateSystem) {
        double tilt = 0;
        calibration.GetTilt(&tilt);
        header.tilt = QFormatC("%f", tilt * kDegreesPerRadian);
    }
    return header;
}

QByteArray CAnalysisExport::FormatText(const Header& h, const std::vector<double>& table, int rows,
                                       int columns) {
    std::string out;
    const auto line = [&out](const char* format, const QString& value) {
        out += FormatC(format, value.toUtf8().constData());
    };
    line("# Date         : %s\n", h.date);
    line("# Time         : %s\n", h.time);
    line("# File Name    : %s\n", h.fileName);
    out += "#\n";
    out += FormatC("# Calibration  : %s %s\n", h.calibrationValue.toUtf8().constData(),
                   h.calibrationText.toUtf8().constData());
    line("# Tilt         : %s\n", h.tilt);
    line("# Units        : %s\n", h.unitsText);
    out += "#\n#\n";
    // Columns are frame, time and an x, y pair per point, so 8 columns mean 3 points.
    const int points = columns >= 2 ? (columns - 2) / 2 : 0;
    // Each point title is padded to 31 characters so that it spans its x and y sub-headings of 15
    // characters each, plus separators.
    out += FormatC("# %8s %-15s", "Frame ", " Time");
    for (int p = 1; p <= points; ++p)
        out += FormatC(" %-31s", FormatC(" Point %d", p).c_str());
    out += "\n";
    out += FormatC("# %8s %15s", "", "");
    for (int p = 1; p <= points; ++p)
        out += FormatC(" %-15s %-15s", " x", " y");
    out += "\n";
    for (int r = 0; r < rows; ++r) {
        // Rows lie one after another, columns values each, as GetTable fills them.
        const double* row = table.data() + static_cast<size_t>(r) * columns;
        // The frame is printed as an integer and the rest in exponent form, with commas between
        // values and none after the last.
        out += FormatC("% 9d, ", static_cast<int>(row[0]));
        for (int c = 1; c < columns; ++c)
            out += FormatC(c + 1 < columns ? "% .6e, " : "% .6e", row[c]);
        out += "\n";
    }
    return QByteArray::fromStdString(out);
}

HRESULT CAnalysisExport::Export(int kind, int units, bool applyCoordinateSystem,
                                bool convertUnits) {
    if (!m_settings)
        return E_FAIL;
    try {
        double rate = m_info ? m_info->GetFrameRate() : 1.0;
        // A missing, zero, negative or NaN rate falls back to 1, as does missing recording info.
        if (!(rate > 0))
            rate = 1.0;
        const int trigger = m_info ? m_info->GetTriggerFrameIndex() : 0;
        std::vector<double> table;
        int rows = 0, columns = 0;
        // The options follow the AnalysisOptions order: coordinate system, unit conversion, units.
        m_calculator.GetTable(trigger, rate, {applyCoordinateSystem, convertUnits, units}, &table,
                              &rows, &columns);
        const Header header = MakeHeader(units, applyCoordinateSystem);
        if (kind == kTextFile)
            ExportText(header, table, rows, columns);
        else
            ExportWorkbook(kind, header, table, rows, columns);
    } catch (const CException&) {
        Show(QStringLiteral("An error occurred during export to file."), MB_OK);
    } catch (const std::exception&) {
        Show(QStringLiteral("An error occurred during export to file."), MB_OK);
    }
    // Returns S_OK even after a reported failure; only missing settings give E_FAIL.
    return S_OK;
}

void CAnalysisExport::ExportText(const Header& header, const std::vector<double>& table, int rows,
                                 int columns) {
    CFileDialog dialog(FALSE, QStringLiteral("txt"), BaseName() + ".txt",
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"));
    dialog.m_ofn.lpstrTitle = QStringLiteral("Export Analysis to Text File");
    if (dialog.DoModal() != IDOK)
        return;
    const QString path = dialog.GetPathName();
    // When CheckWriteDestination refuses the path, nothing is written.
    if (!CheckWriteDestination(path))
        return;
    // Written under a temporary name and renamed, so that a file it replaces stays whole
    // until the new one is.
    QSaveFile file(path);
    // Unbuffered: a buffered write that fails only at commit would still replace the old file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Show(QStringLiteral("Could not create export file."), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const QByteArray text = FormatText(header, table, rows, columns);
    // After a short write or a failed commit, the earlier file stays as it was, because an
    // uncommitted save file is discarded. The editor opens only after a successful commit.
    if (file.write(text) != text.size() || !file.commit()) {
        Show(QStringLiteral("An error occurred during export to file."), MB_OK);
        return;
    }
    OpenFileInEditor(path);
}

void CAnalysisExport::ExportWorkbook(int kind, const Header& header,
                                     const std::vector<double>& table, int rows, int columns) {
    // The template path starts empty and is filled only for kWorkbookFromTemplate.
    CExcelDispatchSet::SheetTexts texts{QString(),
                                        header.date,
                                        header.time,
                                        header.fileName,
                                        header.calibrationValue,
                                        header.calibrationText,
                                        header.unitsText,
                                        header.tilt};
    if (kind == kWorkbookFromTemplate) {
        CFileDialog dialog(
            TRUE, QStringLiteral("xls"), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
            QStringLiteral("Excel Files (*.xls;*.xlt;*.xlw)|*.xls;*.xlt;*.xlw||"), AfxGetMainWnd());
        dialog.m_ofn.lpstrTitle = QStringLiteral("Select Excel File to Use As Template");
        // The chosen path only decides whether the notice below appears.
        if (dialog.DoModal() == IDOK)
            texts.templatePath = dialog.GetPathName();
        // The workbook writer cannot read a workbook: the sheet goes into a new one.
        if (!texts.templatePath.isEmpty())
            Show(QStringLiteral("The template workbook cannot be read here; the tracking sheet "
                                "is written to a new workbook instead."),
                 MB_OK | MB_ICONINFORMATION);
    }
    CExcelDispatchSet set;
    const int points = columns >= 2 ? (columns - 2) / 2 : 0;
    // The header texts go in first, then the whole table as one block starting at kFirstDataRow.
    if (!set.FillTrackingSheet(texts, points) ||
        !set.WriteDataBlock(set.GetSheet(), table.data(), rows, columns,
                            CExcelDispatchSet::kFirstDataRow)) {
        Show(QStringLiteral("An error occurred during export to file."), MB_OK);
        return;
    }
    // The workbook is written by the program itself: a desktop without a program to show it
    // learns where it was saved.
    DeliverWorkbook(set.GetWorkbook(),
                    BaseName().isEmpty() ? QStringLiteral("Analysis") : BaseName());
}
