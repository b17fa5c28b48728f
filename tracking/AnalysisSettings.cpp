/*
 * Holds the analysis calibration and the per-feature overlay styles, and turns image positions
 * into calibrated ones. The calibration is the single item of a one-slot sectioned list named CI;
 * the styles are kStyleCount items of one named CA. Every calibration change goes through
 * SetCalibration, which rejects a non-positive distance, invalidates the overlay listener and
 * calls the change hook. The calibration is stored under the base key's Analysis subkey in the
 * registry or in a file. Modify, AtReticle and AtCorner edit it from the picked position or the
 * image corners.
 */
#include "tracking/AnalysisSettings.h"

#include "platform/framework/FileException.h"
#include "platform/framework/IPrompter.h"
#include "platform/registry/Registry.h"
#include "tracking/IPositionSource.h"
#include "tracking/SaveTrackingFile.h"
#include "tracking/sectioned/CheckedFile.h"

#include <array>
#include <cmath>

namespace {

// Each row carries both factors: metres per unit converts into metres, units per metre converts
// out of them.
struct UnitsEntry {
    const char* shortName;
    const char* longName;
    double metresPerUnit;
    double unitsPerMetre;
};

// Index 0 .. 4 of the units table; -1 (pixels) is handled apart.
constexpr std::array<UnitsEntry, 5> kUnits = {{
    {"ft", "Feet", 0.3048, 3.2808398950131235},
    {"in", "Inches", 0.0254, 39.37007874015748},
    {"m", "Meters", 1.0, 1.0},
    {"mm", "Millimeter", 0.001, 1000.0},
    {"cm", "Centimeter", 0.01, 100.0},
}};

bool IsUnitsIndex(int units) {
    return units >= 0 && units < static_cast<int>(kUnits.size());
}

// The initial value of every style slot; its Param6 is non-zero, so GetFeature reports a slot
// still holding it as found.
CTrackFeature DefaultStyle() {
    CTrackFeature style;
    style.SetFlag1(1);
    style.SetParam2(3);
    style.SetParam4(0xFF00FF);
    style.SetParam5(3);
    style.SetParam6(2);
    return style;
}

// Registry values of the calibration in the order they are written.
constexpr const char* kDistanceValue = "Distance";
constexpr const char* kUnitsValue = "Units";
constexpr const char* kTypeValue = "Type";
constexpr const char* kCoordNatureValue = "Coord Nature";
// The longest Distance text, in UTF-8 bytes, that a registry load accepts.
constexpr int kMaxDistanceTextBytes = 100;

QString AnalysisKey(const QString& base) {
    return base + QStringLiteral("\\Analysis");
}

void ShowFileMessage(const QString& text, const QString& caption, UINT type) {
    MessageBoxPrompt prompt;
    prompt.text = text;
    prompt.caption = caption;
    prompt.type = type;
    AfxPrompter().MessageBox(prompt);
}

// The DWORD is read as signed, so a negative coordinate saved as a cast int reads back negative.
// On failure the value is left untouched, so callers pass in their default.
bool ReadDwordValue(HKEY key, const char* name, int* value) {
    DWORD word = 0;
    if (RegQueryDword(key, QString::fromLatin1(name), &word) != ERROR_SUCCESS)
        return false;
    *value = static_cast<int32_t>(word);
    return true;
}

}  // namespace

CAnalysisSettings::CAnalysisSettings() {
    m_calibrations.SetName(QStringLiteral("CI"));
    m_calibrations.SetHeaderValue(0);
    m_calibrations.Init(CSectionedList<CCalibrationData>::kFlat, 1, 1, CCalibrationData());
    m_styles.SetName(QStringLiteral("CA"));
    m_styles.SetHeaderValue(0);
    m_styles.Init(CSectionedList<CTrackFeature>::kFlat, 1, kStyleCount, DefaultStyle());
}

// Hands out a pointer to the member listener, valid only while these settings live.
HRESULT CAnalysisSettings::GetListener(COverlayListener** out) {
    if (!out)
        return E_POINTER;
    *out = &m_listener;
    return S_OK;
}

HRESULT CAnalysisSettings::SetPositionSource(IPositionSource* source) {
    m_positionSource = source;
    return S_OK;
}

HRESULT CAnalysisSettings::SetSizeSource(IImageSizeSource* source) {
    m_sizeSource = source;
    return S_OK;
}

HRESULT CAnalysisSettings::GetPositionSource(IPositionSource** out) {
    if (!out)
        return E_POINTER;
    *out = m_positionSource;
    return S_OK;
}

HRESULT CAnalysisSettings::GetSizeSource(IImageSizeSource** out) {
    if (!out)
        return E_POINTER;
    *out = m_sizeSource;
    return S_OK;
}

CCalibrationData CAnalysisSettings::Current() const {
    // Returns a copy, or a default record when the list is empty.
    return m_calibrations.GetNumLists() > 0 ? m_calibrations.GetItem(0, 0) : CCalibrationData();
}

HRESULT CAnalysisSettings::IsCalibrated(BYTE* out) {
    if (!out)
        return E_POINTER;
    int type = 0;
    if (m_calibrations.GetNumLists() > 0)
        Current().GetType(&type);
    *out = type != 0 ? 1 : 0;
    return S_OK;
}

// x10 and y10 are tenths of a pixel; the result is in pixels relative to the origin.
HRESULT CAnalysisSettings::ToCalibrated(double x10, double y10, double* outX, double* outY) {
    if (m_calibrations.GetNumLists() <= 0)
        return E_FAIL;
    const CCalibrationData calibration = Current();
    double ox = 0;
    double oy = 0;
    double tilt = 0;
    int nature = 0;
    calibration.GetOrigin(&ox, &oy);
    calibration.GetTilt(&tilt);
    calibration.GetCoordNature(&nature);
    // Tenths are truncated before scaling: an x10 of 1234.7 gives 123.4 pixels, and an origin x of
    // 100 leaves 23.4.
    const double dx = std::trunc(x10) * 0.1 - ox;
    const double dy = std::trunc(y10) * 0.1 - oy;
    // Rotates by the tilt; nature 1 then reverses the y axis.
    const double c = std::cos(tilt);
    const double s = std::sin(tilt);
    const double x = c * dx - s * dy;
    double y = c * dy + s * dx;
    if (nature == 1)
        y = -y;
    if (outX)
        *outX = x;
    if (outY)
        *outY = y;
    return S_OK;
}

HRESULT CAnalysisSettings::FromCalibrated(double x, double y, double* outX10, double* outY10) {
    if (m_calibrations.GetNumLists() <= 0)
        return E_FAIL;
    const CCalibrationData calibration = Current();
    double ox = 0;
    double oy = 0;
    double tilt = 0;
    int nature = 0;
    calibration.GetOrigin(&ox, &oy);
    calibration.GetTilt(&tilt);
    calibration.GetCoordNature(&nature);
    // The flip is undone before the turn, the reverse of ToCalibrated's order.
    if (nature == 1)
        y = -y;
    // The transpose of the forward turn.
    const double c = std::cos(tilt);
    const double s = std::sin(tilt);
    const double dx = c * x + s * y;
    const double dy = c * y - s * x;
    // Back to tenths of a pixel, without the truncation the forward map applies.
    if (outX10)
        *outX10 = (dx + ox) * 10.0;
    if (outY10)
        *outY10 = (dy + oy) * 10.0;
    return S_OK;
}

HRESULT CAnalysisSettings::FromCalibratedInImage(double x, double y, int width, int height,
                                                 double* outX10, double* outY10) {
    double x10 = 0;
    double y10 = 0;
    if (FromCalibrated(x, y, &x10, &y10) != S_OK)
        return E_FAIL;
    // Outputs are written even when the point falls outside the image.
    if (outX10)
        *outX10 = x10;
    if (outY10)
        *outY10 = y10;
    // Inside means from 0 to just under the image size in tenths: width 640 allows x10 below 6400.
    const bool inside = x10 >= 0 && y10 >= 0 && x10 < width * 10.0 && y10 < height * 10.0;
    return inside ? S_OK : E_FAIL;
}

HRESULT CAnalysisSettings::ConvertUnits(double value, double* out, double scale, int fromUnits,
                                        int toUnits) {
    // Pixels on either side, or a scale that is not positive (NaN included), passes the value
    // through unchanged but reports E_FAIL.
    if (fromUnits == CCalibrationData::kUnitsPixels || toUnits == CCalibrationData::kUnitsPixels ||
        !(scale > 0)) {
        if (out)
            *out = value;
        return E_FAIL;
    }
    // Pixels over pixels-per-unit give source units, then metres, then target units: 300 pixels at
    // 100 per cm is 3 cm, 0.03 m, about 1.181 in.
    double v = value / scale;
    // An index outside the table skips its factor, so it acts as metres.
    if (IsUnitsIndex(fromUnits))
        v *= kUnits[static_cast<size_t>(fromUnits)].metresPerUnit;
    if (IsUnitsIndex(toUnits))
        v *= kUnits[static_cast<size_t>(toUnits)].unitsPerMetre;
    if (out)
        *out = v;
    return S_OK;
}

HRESULT CAnalysisSettings::PixelsToUnits(double value, double* out, int toUnits) {
    double scale = 1.0;
    int units = CCalibrationData::kUnitsPixels;
    // Without a calibration the units stay pixels, which also passes the value through.
    if (m_calibrations.GetNumLists() > 0) {
        const CCalibrationData calibration = Current();
        calibration.GetPixelsPerUnit(&scale);
        calibration.GetUnits(&units);
        double distance = 0;
        calibration.GetDistance(&distance);
        // Without a positive distance the scale is zeroed, so the conversion fails and the value
        // stays in pixels.
        if (!(distance > 0))
            scale = 0;
    }
    return ConvertUnits(value, out, scale, units, toUnits);
}

HRESULT CAnalysisSettings::GetStoredWord(int32_t* out) {
    if (!out)
        return E_POINTER;
    *out = m_storedWord;
    return S_OK;
}

HRESULT CAnalysisSettings::SetStoredWord(int32_t value) {
    m_storedWord = value;
    return S_OK;
}

HRESULT CAnalysisSettings::GetUnitsChoiceCount(int* out) {
    if (!out)
        return E_POINTER;
    *out = kUnitsChoiceCount;
    return S_OK;
}

HRESULT CAnalysisSettings::UnitsFromChoice(int entry, int* out) {
    if (!out)
        return E_POINTER;
    *out = entry >= 0 && entry < kUnitsChoiceCount ? entry - 2 : CCalibrationData::kUnitsPixels;
    return S_OK;
}

HRESULT CAnalysisSettings::GetUnitsName(int units, QString* out, bool longForm) {
    if (!out)
        return E_POINTER;
    // Pixels have no table row; unknown units give an empty name.
    if (units == CCalibrationData::kUnitsPixels)
        *out = longForm ? QStringLiteral("Pixels") : QStringLiteral("pixels");
    else if (IsUnitsIndex(units))
        *out = QString::fromLatin1(longForm ? kUnits[static_cast<size_t>(units)].longName
                                            : kUnits[static_cast<size_t>(units)].shortName);
    else
        out->clear();
    return S_OK;
}

HRESULT CAnalysisSettings::GetCalibration(CCalibrationData* record) {
    // A null record is ignored, and the call still succeeds.
    if (record)
        record->CopyFrom(Current());
    return S_OK;
}

HRESULT CAnalysisSettings::SetCalibration(const CCalibrationData* record) {
    if (!record)
        return E_POINTER;
    double distance = 0;
    record->GetDistance(&distance);
    // A scale segment of no length would make every later conversion divide by zero.
    if (!(distance > 0))
        return E_FAIL;
    CCalibrationData stored;
    stored.CopyFrom(*record);
    // The item at (0, 0) is the only calibration slot.
    m_calibrations.SetItem(0, 0, stored);
    m_listener.Invalidate();
    if (m_changed)
        m_changed();
    return S_OK;
}

HRESULT CAnalysisSettings::GetFeature(int index, BYTE* found, CTrackFeature* out) {
    if (!out)
        return E_POINTER;
    // Out of range gives a default feature and found 0; in range, found also needs a non-zero
    // Param6.
    const bool inside = index >= 0 && index < m_styles.GetNumLists();
    *out = inside ? m_styles.GetItem(0, index) : CTrackFeature();
    LONG defined = 0;
    out->GetParam6(&defined);
    if (found)
        *found = inside && defined != 0 ? 1 : 0;
    return S_OK;
}

HRESULT CAnalysisSettings::SetFeature(int index, const CTrackFeature* record) {
    if (!record)
        return E_POINTER;
    if (index < 0 || index >= m_styles.GetNumLists())
        return E_FAIL;
    // Only the listener is told; the change hook is not called for styles.
    m_styles.SetItem(0, index, *record);
    m_listener.Invalidate();
    return S_OK;
}

HRESULT CAnalysisSettings::SetRegistryBase(const QString& base) {
    m_registryBase = base;
    return S_OK;
}

HRESULT CAnalysisSettings::GetRegistryBase(QString* out) {
    if (!out)
        return E_POINTER;
    *out = m_registryBase;
    return S_OK;
}

HRESULT CAnalysisSettings::LoadFromRegistry() {
    // A base shorter than two characters is refused.
    if (m_registryBase.size() < 2)
        return E_FAIL;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, AnalysisKey(m_registryBase), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return E_FAIL;
    // Each value missing from the registry keeps what a fresh record holds.
    CCalibrationData record;
    QString text;
    if (RegQueryString(key, QString::fromLatin1(kDistanceValue), &text) == ERROR_SUCCESS &&
        text.toUtf8().size() <= kMaxDistanceTextBytes) {
        bool ok = false;
        const double distance = text.trimmed().toDouble(&ok);  // C locale, whatever the user's
        if (ok)
            record.SetDistance(distance);
    }
    int value = 0;
    if (ReadDwordValue(key, kUnitsValue, &value))
        record.SetUnits(value);
    if (ReadDwordValue(key, kTypeValue, &value))
        record.SetType(value);
    const auto readPoint = [&](const char* name, double x, double y, auto set) {
        // The record's current coordinates, truncated, are the defaults for a missing X or Y
        // value.
        int px = static_cast<int>(x);
        int py = static_cast<int>(y);
        ReadDwordValue(key, (QByteArray(name) + " X").constData(), &px);
        ReadDwordValue(key, (QByteArray(name) + " Y").constData(), &py);
        (record.*set)(px, py);
    };
    double x = 0;
    double y = 0;
    record.GetOrigin(&x, &y);
    readPoint("Origin", x, y, &CCalibrationData::SetOrigin);
    record.GetPositiveX(&x, &y);
    readPoint("PositiveX", x, y, &CCalibrationData::SetPositiveX);
    if (ReadDwordValue(key, kCoordNatureValue, &value))
        record.SetCoordNature(value);
    record.GetFirstPoint(&x, &y);
    readPoint("FirstPoint", x, y, &CCalibrationData::SetFirstPoint);
    record.GetSecondPoint(&x, &y);
    readPoint("SecondPoint", x, y, &CCalibrationData::SetSecondPoint);
    // The key is closed before SetCalibration. If no positive distance was read, SetCalibration
    // returns E_FAIL and the old calibration stays.
    RegCloseKey(key);
    return SetCalibration(&record);
}

HRESULT CAnalysisSettings::SaveToRegistry() {
    if (m_registryBase.size() < 2)
        return E_FAIL;
    const CCalibrationData record = Current();
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, AnalysisKey(m_registryBase), KEY_ALL_ACCESS, &key) !=
        ERROR_SUCCESS)
        return E_FAIL;
    double distance = 0;
    int units = 0;
    int type = 0;
    int nature = 0;
    record.GetDistance(&distance);
    record.GetUnits(&units);
    record.GetType(&type);
    record.GetCoordNature(&nature);
    // Distance is stored as text with six decimals.
    bool ok = RegSetString(key, QString::fromLatin1(kDistanceValue),
                           QString::asprintf("%8.6f", distance)) == ERROR_SUCCESS;
    const auto setWord = [&](const QString& name, int value) {
        // ok gathers every failure while each write still runs, because the write sits on the left
        // of the &&.
        ok = RegSetDword(key, name, static_cast<DWORD>(value)) == ERROR_SUCCESS && ok;
    };
    const auto setPoint = [&](const char* name, double x, double y) {
        // Coordinates are truncated to whole numbers.
        setWord(QString::fromLatin1(name) + QStringLiteral(" X"), static_cast<int>(x));
        setWord(QString::fromLatin1(name) + QStringLiteral(" Y"), static_cast<int>(y));
    };
    setWord(QString::fromLatin1(kUnitsValue), units);
    setWord(QString::fromLatin1(kTypeValue), type);
    double x = 0;
    double y = 0;
    record.GetOrigin(&x, &y);
    setPoint("Origin", x, y);
    record.GetPositiveX(&x, &y);
    setPoint("PositiveX", x, y);
    // The Y direction is always stored as its default: it is derived, never edited.
    setPoint("PositiveY", 0, 200);
    setWord(QString::fromLatin1(kCoordNatureValue), nature);
    record.GetFirstPoint(&x, &y);
    setPoint("FirstPoint", x, y);
    record.GetSecondPoint(&x, &y);
    setPoint("SecondPoint", x, y);
    // A failed close also fails the save.
    ok = RegCloseKey(key) == ERROR_SUCCESS && ok;
    return ok ? S_OK : E_FAIL;
}

HRESULT CAnalysisSettings::LoadFromFile(const QString& path) {
    CCheckedFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return E_FAIL;
    // Reads into a separate list, so a bad file leaves the current calibration untouched.
    CSectionedList<CCalibrationData> loaded;
    loaded.SetName(QStringLiteral("CI"));
    DWORD status = kSectionFailed;
    try {
        status = loaded.ReadFromFile(file);
    } catch (const CFileException&) {
        // A file exception counts the same as a failed section.
        status = kSectionFailed;
    }
    file.Abort();
    // A failed section or a file without a list fails here; the item must still pass
    // SetCalibration's distance check.
    if ((status & kSectionFailed) != 0 || loaded.GetNumLists() < 1)
        return E_FAIL;
    const CCalibrationData record = loaded.GetItem(0, 0);
    return SetCalibration(&record);
}

HRESULT CAnalysisSettings::SaveToFile(const QString& path) {
    CSectionedList<CCalibrationData> list;
    list.SetName(QStringLiteral("CI"));
    list.SetHeaderValue(0);
    list.Init(CSectionedList<CCalibrationData>::kFlat, 1, 1, CCalibrationData());
    // Same one-slot layout as the constructor's list, holding a copy of the current calibration.
    list.SetItem(0, 0, Current());
    // The old file stays until the new one is complete.
    const TemporarySave saved = SaveTrackingFile(path, [&list](CFile& file) {
        list.WriteToFile(file, 0, 0, 0);
        return true;
    });
    // Both outcomes, success included, are reported to the user through AfxPrompter.
    if (saved != TemporarySave::Saved) {
        ShowFileMessage(saved == TemporarySave::NotCreated
                            ? QStringLiteral("Could not create calibration file")
                            : QStringLiteral("Could not write calibration file"),
                        QStringLiteral("Write Error"), MB_OK | MB_ICONEXCLAMATION);
        return E_FAIL;
    }
    ShowFileMessage(QStringLiteral("Calibration saved successfully to file."),
                    QStringLiteral("Write Success"), MB_OK | MB_ICONINFORMATION);
    return S_OK;
}

HRESULT CAnalysisSettings::PickedPosition(int* x, int* y) {
    // No position source gives E_POINTER; x and y must not be null.
    if (!m_positionSource)
        return E_POINTER;
    double px = 0;
    double py = 0;
    if (m_positionSource->GetPickedPosition(&px, &py) != S_OK)
        return E_FAIL;
    *x = static_cast<int>(px);
    *y = static_cast<int>(py);
    return S_OK;
}

HRESULT CAnalysisSettings::ImageSize(int* width, int* height) {
    if (!m_sizeSource)
        return E_POINTER;
    // Any result other than S_OK from the size source becomes E_FAIL.
    return m_sizeSource->GetSize(width, height) == S_OK ? S_OK : E_FAIL;
}

// Reads, changes and writes back; an edit takes effect only if the edited record still has a
// positive distance.
HRESULT CAnalysisSettings::Modify(const std::function<void(CCalibrationData&)>& change) {
    CCalibrationData record;
    GetCalibration(&record);
    change(record);
    return SetCalibration(&record);
}

HRESULT CAnalysisSettings::AtReticle(
    const std::function<void(CCalibrationData&, int, int)>& change) {
    int x = 0;
    int y = 0;
    // A failed pick is returned as is, and nothing changes.
    if (const HRESULT hr = PickedPosition(&x, &y); hr != S_OK)
        return hr;
    return Modify([&](CCalibrationData& record) { change(record, x, y); });
}

HRESULT CAnalysisSettings::AtCorner(
    const std::function<void(CCalibrationData&, int, int)>& change) {
    int width = 0;
    int height = 0;
    if (const HRESULT hr = ImageSize(&width, &height); hr != S_OK)
        return hr;
    return Modify([&](CCalibrationData& record) { change(record, width, height); });
}

HRESULT CAnalysisSettings::SetFirstPoint() {
    return AtReticle([](CCalibrationData& r, int x, int y) { r.SetFirstPoint(x, y); });
}

HRESULT CAnalysisSettings::SetSecondPoint() {
    return AtReticle([](CCalibrationData& r, int x, int y) { r.SetSecondPoint(x, y); });
}

HRESULT CAnalysisSettings::MoveOrigin() {
    return AtReticle([](CCalibrationData& r, int x, int y) {
        double ox = 0;
        double oy = 0;
        double px = 0;
        double py = 0;
        r.GetOrigin(&ox, &oy);
        r.GetPositiveX(&px, &py);
        r.SetOrigin(x, y);
        // The X direction point moves with the origin, so the axis keeps its direction: origin
        // (100,100), X (300,100) and a pick at (150,120) give X (350,120).
        r.SetPositiveX(px + (x - ox), py + (y - oy));
    });
}

HRESULT CAnalysisSettings::SetOrigin() {
    return AtReticle([](CCalibrationData& r, int x, int y) { r.SetOrigin(x, y); });
}

HRESULT CAnalysisSettings::SetXDirection() {
    return AtReticle([](CCalibrationData& r, int x, int y) { r.SetPositiveX(x, y); });
}

HRESULT CAnalysisSettings::FlipY() {
    return Modify([](CCalibrationData& r) {
        int nature = 0;
        r.GetCoordNature(&nature);
        // Toggles between 1 and 0; any other stored value becomes 1.
        r.SetCoordNature(nature != 1 ? 1 : 0);
    });
}

namespace {

void SetAxes(CCalibrationData& r, int ox, int oy, int px, int py, int nature) {
    r.SetOrigin(ox, oy);
    r.SetPositiveX(px, py);
    r.SetCoordNature(nature);
}

constexpr int kAxis = CAnalysisSettings::kPresetAxisLength;

}  // namespace

// Origin at the pick, with the X direction kAxis pixels to the right or left; nature 1 for upper
// right and lower left.
HRESULT CAnalysisSettings::QuadrantUpperRight() {
    return AtReticle([](CCalibrationData& r, int x, int y) { SetAxes(r, x, y, x + kAxis, y, 1); });
}

HRESULT CAnalysisSettings::QuadrantUpperLeft() {
    return AtReticle([](CCalibrationData& r, int x, int y) { SetAxes(r, x, y, x - kAxis, y, 0); });
}

HRESULT CAnalysisSettings::QuadrantLowerRight() {
    return AtReticle([](CCalibrationData& r, int x, int y) { SetAxes(r, x, y, x + kAxis, y, 0); });
}

HRESULT CAnalysisSettings::QuadrantLowerLeft() {
    return AtReticle([](CCalibrationData& r, int x, int y) { SetAxes(r, x, y, x - kAxis, y, 1); });
}

// The upper-left corner is pixel (0, 0), so no image size is needed and Modify is used directly.
HRESULT CAnalysisSettings::CornerUpperLeft() {
    return Modify([](CCalibrationData& r) { SetAxes(r, 0, 0, kAxis, 0, 0); });
}

HRESULT CAnalysisSettings::CornerUpperRight() {
    // The other corners sit on the last pixel, w - 1 or h - 1, with the X direction pointing back
    // into the image.
    return AtCorner(
        [](CCalibrationData& r, int w, int) { SetAxes(r, w - 1, 0, w - 1 - kAxis, 0, 1); });
}

HRESULT CAnalysisSettings::CornerLowerLeft() {
    return AtCorner([](CCalibrationData& r, int, int h) { SetAxes(r, 0, h - 1, kAxis, h - 1, 1); });
}

HRESULT CAnalysisSettings::CornerLowerRight() {
    return AtCorner([](CCalibrationData& r, int w, int h) {
        SetAxes(r, w - 1, h - 1, w - 1 - kAxis, h - 1, 0);
    });
}

HRESULT CAnalysisSettings::SwitchPositionSource(int on) {
    // No position source gives E_FAIL here, unlike PickedPosition's E_POINTER.
    if (!m_positionSource)
        return E_FAIL;
    return m_positionSource->Switch(on);
}
