/*
 * Wraps one open device. Driver operations go to the owned driver object, and each answers 1 when
 * there is none; handles, names, the three feature tables, frame-source references and linked data
 * objects are kept here. The driver is held by a shared pointer so that the video streams created
 * here can hold it weakly. Two shared atomic counters let those streams notice, after they are
 * made, a new arming or a change to the live-while-recording feature. A successful SetMode to
 * armed bumps the recording number and drops the previous recording's state, so recording streams
 * made before it stop reading. Destroy drops the driver first, so any stream still alive fails its
 * reads from then on.
 */
#include "devices/core/Device.h"

#include "devices/core/DeviceVideoStream.h"
#include "platform/framework/IPrompter.h"
#include "platform/wintypes/WinError.h"

#include <atomic>
#include <cstdint>

namespace {

// Shared by every device. The atomic post-increment hands out 1, 2, 3 and so on, so devices built
// on different threads still get distinct handles.
std::atomic<int> s_nextHandle{1};

bool ValidFeature(int index) {
    return index >= 0 && index < CDevice::kFeatureCount;
}

// Widened to 64 bits before multiplying, because 65536 row bytes times 65536 rows would overflow
// int. For example, 2048 row bytes times 1024 rows gives 2,097,152.
int64_t ImageBytes(const DriverImageFormat& format) {
    return static_cast<int64_t>(format.rowBytes) * format.height;
}

}  // namespace

CDevice::CDevice(const CDeviceDescriptor& descriptor, std::unique_ptr<IDriverDevice> driver)
    : m_descriptor(descriptor),
      m_driver(std::move(driver)),
      m_recordingNumber(std::make_shared<std::atomic<int>>(0)),
      m_liveWhileRecording(std::make_shared<std::atomic<int>>(1)),
      m_handle(s_nextHandle++) {
    // A device shows live while recording until told otherwise; the feature reads as it behaves,
    // so that a dialog that reads the features and writes them back changes nothing.
    m_features[2][kFeatureLiveWhileRecording] = 1;
    // The second id stays 0 unless a driver exists and its GetSecondId answers 0.
    int secondId = 0;
    if (m_driver && m_driver->GetSecondId(&secondId) == 0)
        m_secondId = secondId;
}

CDevice::~CDevice() = default;

void CDevice::Destroy(int deleteFlag) {
    // Resetting the driver before any delete leaves the streams' weak pointers locking to null, so
    // a stream that outlives the device fails its reads. The counters the streams share are
    // separate shared pointers and survive the delete.
    m_driver.reset();
    if (deleteFlag)
        delete this;
}

int CDevice::GetHandle(int* handle) const {
    if (!handle)
        return 1;
    *handle = m_handle;
    return 0;
}

int CDevice::GetDescriptor(CDeviceDescriptor* descriptor) const {
    if (!descriptor)
        return 1;
    *descriptor = m_descriptor;
    return 0;
}

int CDevice::GetType(int* type) const {
    if (!type)
        return 1;
    *type = m_descriptor.m_type;
    return 0;
}

int CDevice::GetSubtype(int* subtype) const {
    if (subtype)
        *subtype = m_descriptor.m_subtype;
    return 0;
}

int CDevice::GetSecondDeviceId(int* id) const {
    if (id)
        *id = m_secondId;
    return 0;
}

int CDevice::GetDeviceIdHr(CDeviceId* id) const {
    if (id)
        *id = CDeviceId(m_descriptor.m_type, m_descriptor.m_subtype, m_descriptor.m_index);
    return 0;
}

int CDevice::SetName(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return 2;
    static const QString kForbidden = QStringLiteral("/\\*?:\"<>|");
    // Checks the trimmed text, so "  Cam:1 " becomes "Cam:1", its ':' is found, the message is
    // shown, 2 is returned and the old name is kept.
    for (QChar c : trimmed) {
        if (kForbidden.contains(c)) {
            AfxMessageBox(QStringLiteral("Unable to set camera name.\nA camera name cannot contain "
                                         "any of the following characters: /\\*?:\"<>|"),
                          MB_OK,
                          QStringLiteral("%1 keeps its name: \"%2\" holds \"%3\".")
                              .arg(m_descriptor.m_name, trimmed, c));
            return 2;
        }
    }
    m_descriptor.m_name = trimmed;
    return 0;
}

// The feature rows are 0 for supported, 1 for available and 2 for on; the Set and Get methods
// below each touch one row, chosen by that first index.
int CDevice::SetFeatureOn(int index, int on) {
    if (!ValidFeature(index))
        return 2;
    m_features[2][index] = on;
    // Mirrored into the shared atomic so that live streams made earlier see the change on their
    // next read; the table alone is not visible to them.
    if (index == kFeatureLiveWhileRecording)
        m_liveWhileRecording->store(on);
    return 0;
}

int CDevice::GetFeatureOn(int index, int* on) const {
    if (!ValidFeature(index))
        return 2;
    if (on)
        *on = m_features[2][index];
    return 0;
}

int CDevice::SetFeatureAvailable(int index, int available) {
    if (!ValidFeature(index))
        return 2;
    m_features[1][index] = available;
    return 0;
}

int CDevice::SetFeatureSupported(int index, int supported) {
    if (!ValidFeature(index))
        return 2;
    m_features[0][index] = supported;
    return 0;
}

int CDevice::GetFeatureSupported(int index, int* supported) const {
    if (!ValidFeature(index))
        return 2;
    if (supported)
        *supported = m_features[0][index];
    return 0;
}

// Active needs all three rows nonzero for the index: supported, available and on.
int CDevice::IsFeatureActive(int index, int* active) const {
    if (!ValidFeature(index))
        return 2;
    if (active)
        *active = m_features[0][index] && m_features[1][index] && m_features[2][index] ? 1 : 0;
    return 0;
}

// Usable ignores the on row, so a feature that is supported and available but switched off still
// counts as usable.
int CDevice::IsFeatureUsable(int index, int* usable) const {
    if (!ValidFeature(index))
        return 2;
    if (usable)
        *usable = m_features[0][index] && m_features[1][index] ? 1 : 0;
    return 0;
}

void CDevice::SetRecordingSourceRef(std::shared_ptr<CObject> recording) {
    m_recordingSource = std::move(recording);
}

// A null reference, or one that is not a CHeldRecordingRef, gives 1, so only a held recording that
// reports itself shared blocks overwriting.
int CDevice::MayOverwriteMemory() const {
    const auto* held = dynamic_cast<const CHeldRecordingRef*>(m_recordingSource.get());
    return held && held->IsShared() ? 0 : 1;
}

int CDevice::HoldsUnsavedRecording() const {
    int frames = 0;
    // Short-circuit order matters: a kept recording answers 0 before the driver is touched, and
    // the null check comes before any driver call. Only a stopped driver that reports success and
    // at least one frame gives 1.
    return !m_recordingKept && m_driver && m_driver->GetMode() == kModeStopped &&
                   m_driver->GetRecordedFrames(&frames) == 0 && frames > 0
               ? 1
               : 0;
}

void CDevice::SetLiveSourceRef(std::shared_ptr<CObject> live) {
    m_liveSource = std::move(live);
}

int CDevice::GetLinkedDataHandle(int* handle) const {
    if (!handle)
        return 1;
    // The linked device is not owned here; its own GetHandle supplies the answer, including 1 for
    // a null out pointer.
    if (!m_linkedData)
        return E_FAIL;
    return m_linkedData->GetHandle(handle);
}

int CDevice::LinkDataObject(std::shared_ptr<CObject> object) {
    if (!object)
        return 1;
    m_dataObjects.push_back(std::move(object));
    return 0;
}

void CDevice::SetDataOwner(int value, void* pointer) {
    m_ownerValue = value;
    m_ownerPointer = pointer;
}

void CDevice::GetDataOwner(int* value, void** pointer) const {
    if (value)
        *value = m_ownerValue;
    if (pointer)
        *pointer = m_ownerPointer;
}

int CDevice::GetSensorControlValue(int* value) const {
    if (!value)
        return 1;
    *value = -1;
    return 1;
}

QString CDevice::GetInfoText() const {
    return m_driver ? QString::fromStdString(m_driver->GetInfoText()) : QString();
}

int CDevice::AttachWindow(QWidget* window) {
    m_window = window;
    return 0;
}

int CDevice::SetMode(int mode, int, int, int) {
    if (!m_driver)
        return 1;
    const int result = m_driver->SetMode(mode);
    // The recording state resets only when the driver accepts arming. The incremented number makes
    // earlier recording streams fail, and the kept and saved flags, the source reference and the
    // data objects all start over for the new recording.
    if (result == 0 && mode == kModeArmed) {
        m_recordingNumber->fetch_add(1);
        m_recordingSource.reset();
        m_recordingKept = false;
        m_recordingSaved = false;
        m_dataObjects.clear();
    }
    return result;
}

int CDevice::GetMode() const {
    return m_driver ? m_driver->GetMode() : 0;
}

QString CDevice::GetModeText() const {
    switch (GetMode()) {
        case kModeLive:
            return QStringLiteral("Live");
        case kModeStopped:
            return QStringLiteral("Stopped");
        case kModeArmed:
            return QStringLiteral("Armed");
        case kModeIdle:
            return QStringLiteral("Idle");
        default:
            return QStringLiteral("Unknown");
    }
}

int CDevice::SetRole(int role) {
    return m_driver ? m_driver->SetRole(role) : 1;
}

int CDevice::Trigger() {
    return m_driver ? m_driver->Trigger() : 1;
}

int CDevice::IsTriggered() const {
    return m_driver ? m_driver->IsTriggered() : 0;
}

int CDevice::GetStopSupport() const {
    return m_driver ? m_driver->GetStopSupport() : kNoSoftwareStop;
}

int CDevice::Stop() {
    return m_driver ? m_driver->Stop() : 1;
}

int CDevice::Reset() {
    return m_driver ? m_driver->Reset() : 1;
}

int CDevice::SelfTest() {
    return m_driver ? m_driver->SelfTest() : 1;
}

int CDevice::GetResolution(int* width, int* height) const {
    return m_driver ? m_driver->GetResolution(width, height) : 1;
}

int CDevice::SetResolution(int width, int height) {
    return m_driver ? m_driver->SetResolution(width, height) : 1;
}

int CDevice::GetImageFormat(DriverImageFormat* format) const {
    if (!format || !m_driver)
        return 1;
    return m_driver->GetImageFormat(format);
}

int CDevice::GetActiveAreaLimits(int* sensorWidth, int* sensorHeight, int* minWidth, int* minHeight,
                                 int* widthStep, int* heightStep, int* originStep) const {
    // Every out pointer is checked before the driver is asked, and the out values are written only
    // after the driver answers 0, so a failure leaves the caller's variables untouched.
    if (!m_driver || !sensorWidth || !sensorHeight || !minWidth || !minHeight || !widthStep ||
        !heightStep || !originStep)
        return 1;
    DriverActiveAreaLimits limits;
    if (const int result = m_driver->GetActiveAreaLimits(&limits))
        return result;
    *sensorWidth = limits.sensorWidth;
    *sensorHeight = limits.sensorHeight;
    *minWidth = limits.minWidth;
    *minHeight = limits.minHeight;
    *widthStep = limits.widthStep;
    *heightStep = limits.heightStep;
    *originStep = limits.originStep;
    return 0;
}

int CDevice::GetActiveAreaMode(int* movable, int* centred, int* bitsPerPixel) const {
    if (!m_driver || !movable || !centred || !bitsPerPixel)
        return 1;
    DriverActiveAreaLimits limits;
    DriverRect area;
    DriverImageFormat format;
    // The three driver reads must all succeed before anything is written. The first nonzero answer
    // is returned as it is.
    if (const int result = m_driver->GetActiveAreaLimits(&limits))
        return result;
    if (const int result = m_driver->GetActiveArea(&area))
        return result;
    if (const int result = m_driver->GetImageFormat(&format))
        return result;
    *movable = limits.movable ? 1 : 0;
    // Centred to the pixel: an odd margin cannot be split evenly.
    const int marginX = limits.sensorWidth - (area.right - area.left);
    const int marginY = limits.sensorHeight - (area.bottom - area.top);
    *centred = area.left == marginX / 2 && area.top == marginY / 2 ? 1 : 0;
    *bitsPerPixel = format.bitsPerPixel;
    return 0;
}

int CDevice::GetRecordRate(double* rate) const {
    if (!m_driver || !rate)
        return 1;
    return m_driver->GetRecordRate(rate);
}

int CDevice::GetMaxActiveArea(double rate, int bitsPerPixel, int* width, int* height) const {
    if (!m_driver || !width || !height)
        return 1;
    return m_driver->GetMaxActiveArea(rate, bitsPerPixel, width, height);
}

int CDevice::GetActiveAreaOrigin(int* left, int* top) const {
    if (!m_driver || !left || !top)
        return 1;
    DriverRect area;
    if (const int result = m_driver->GetActiveArea(&area))
        return result;
    *left = area.left;
    *top = area.top;
    return 0;
}

int CDevice::GetActiveAreaSize(int* width, int* height) const {
    if (!m_driver || !width || !height)
        return 1;
    DriverRect area;
    if (const int result = m_driver->GetActiveArea(&area))
        return result;
    *width = area.right - area.left;
    *height = area.bottom - area.top;
    return 0;
}

int CDevice::SetActiveArea(int left, int top, int right, int bottom) {
    if (!m_driver)
        return 1;
    return m_driver->SetActiveArea(DriverRect{left, top, right, bottom});
}

int CDevice::SetActiveAreaOrigin(int left, int top) {
    if (!m_driver)
        return 1;
    DriverRect area;
    if (const int result = m_driver->GetActiveArea(&area))
        return result;
    // Keeps the present size: an area from 100 to 740 (640 wide) moved to left 200 becomes 200 to
    // 840. The sum is done in 64 bits, so a left near INT32_MAX answers 1 without calling the
    // driver.
    const int64_t right = int64_t{left} + (area.right - area.left);
    const int64_t bottom = int64_t{top} + (area.bottom - area.top);
    if (right > INT32_MAX || bottom > INT32_MAX)
        return 1;
    return m_driver->SetActiveArea(
        DriverRect{left, top, static_cast<int>(right), static_cast<int>(bottom)});
}

IDriverColourProcessor* CDevice::ColourProcessor() const {
    return m_driver ? m_driver->GetColourProcessor() : nullptr;
}

int CDevice::GetColourPresets(QStringList* names) const {
    IDriverColourProcessor* processor = ColourProcessor();
    // Returns before clearing, so on failure the caller's list keeps its contents; on success it
    // holds only the processor's preset names.
    if (!processor || !names)
        return 1;
    names->clear();
    for (const std::string& name : processor->GetPresetNames())
        names->append(QString::fromStdString(name));
    return 0;
}

int CDevice::GetColourPreset(int index, DriverColourCoefficients* coefficients) const {
    IDriverColourProcessor* processor = ColourProcessor();
    return processor && coefficients ? processor->GetPresetCoefficients(index, coefficients) : 1;
}

int CDevice::ApplyColourPreset(int index, DriverColourCoefficients* coefficients) {
    IDriverColourProcessor* processor = ColourProcessor();
    return processor && coefficients ? processor->ApplyPreset(index, coefficients) : 1;
}

int CDevice::GetFactoryColourCoefficients(DriverColourCoefficients* coefficients) const {
    IDriverColourProcessor* processor = ColourProcessor();
    return processor && coefficients ? processor->GetFactoryCoefficients(coefficients) : 1;
}

int CDevice::GetColourCoefficients(DriverColourCoefficients* coefficients) const {
    IDriverColourProcessor* processor = ColourProcessor();
    return processor && coefficients ? processor->GetCoefficients(coefficients) : 1;
}

int CDevice::SetColourCoefficients(const DriverColourCoefficients& coefficients) {
    IDriverColourProcessor* processor = ColourProcessor();
    return processor ? processor->SetCoefficients(coefficients) : 1;
}

int CDevice::ApplyColourGains(int red, int green, int blue,
                              DriverColourCoefficients* coefficients) {
    IDriverColourProcessor* processor = ColourProcessor();
    return processor && coefficients ? processor->ApplyGains(red, green, blue, coefficients) : 1;
}

int CDevice::BalanceColourRegion(int left, int top, int right, int bottom, int* red, int* green,
                                 int* blue) {
    IDriverColourProcessor* processor = ColourProcessor();
    if (!processor || !red || !green || !blue)
        return 1;
    return processor->BalanceRegion(DriverRect{left, top, right, bottom}, red, green, blue);
}

CDeviceVideoStream* CDevice::CreateLiveStream() {
    DriverImageFormat format;
    // GetImageFormat fails when there is no driver, so the m_driver calls after it never run on
    // null.
    if (GetImageFormat(&format) != 0)
        return nullptr;
    double rate = 0;
    m_driver->GetRecordRate(&rate);
    std::weak_ptr<IDriverDevice> weak = m_driver;
    // Holds the driver weakly and the live flag by shared pointer, so each read sees the current
    // flag. Returning null while armed with the flag off makes both reads answer -1.
    const auto driverToRead = [weak, live = m_liveWhileRecording]() {
        std::shared_ptr<IDriverDevice> driver = weak.lock();
        if (driver && !live->load() && driver->GetMode() == kModeArmed)
            driver.reset();
        return driver;
    };
    auto read = [driverToRead, bytes = ImageBytes(format)](int, void* buffer, int64_t size) {
        const std::shared_ptr<IDriverDevice> driver = driverToRead();
        int64_t number = 0;
        // A buffer smaller than one whole image answers -1 without reaching the driver; the size
        // is compared against the bytes worked out when the stream was made.
        return !driver || size < bytes ? -1 : driver->ReadLiveFrame(buffer, size, &number);
    };
    // Shown frames go straight into the picture; the driver checks that it still has the
    // stream's format.
    auto rows = [driverToRead, format](int, BYTE* first, ptrdiff_t step) {
        const std::shared_ptr<IDriverDevice> driver = driverToRead();
        int64_t number = 0;
        return driver ? driver->ReadLiveRows(format, first, step, &number) : -1;
    };
    return new CDeviceVideoStream(format, rate, 1, read, rows);
}

CDeviceVideoStream* CDevice::CreateRecordingStream() {
    DriverImageFormat format;
    if (GetImageFormat(&format) != 0)
        return nullptr;
    double rate = 0;
    int frames = 0;
    m_driver->GetRecordRate(&rate);
    m_driver->GetRecordedFrames(&frames);
    std::weak_ptr<IDriverDevice> weak = m_driver;
    // The recording this stream shows; once the device is armed again its memory holds another.
    auto read = [weak, counter = m_recordingNumber, number = m_recordingNumber->load()](
                    int frame, void* buffer, int64_t size) {
        const std::shared_ptr<IDriverDevice> driver = weak.lock();
        // The number is captured when the stream is made, and a later successful arming increments
        // the shared counter, so from then on every read answers -1, as it does once the driver is
        // gone.
        if (!driver || counter->load() != number)
            return -1;
        return driver->ReadMemoryFrame(frame, buffer, size);
    };
    return new CDeviceVideoStream(format, rate, frames, read);
}
