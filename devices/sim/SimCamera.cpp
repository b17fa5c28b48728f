/*
 * Simulates a camera that draws its frames instead of capturing them, and serves the driver calls
 * for rate, clock counters, exposure, area, colour, video trigger and frame memory. Each pixel's
 * scene level is (x + y + origin X + origin Y + frame) mod 256, mapped through per-channel colour
 * tables. A bright square moves with the frame, and the first four bytes hold the frame number.
 * Held recordings are stored as frame numbers and drawn again when read, so anything that changes
 * the frame size must clear them under m_memoryMutex. m_colourMutex keeps the coefficients and
 * their tables in step. Most setters first pass m_script.Enter, and the mode checks call Advance
 * first.
 */
#include "devices/sim/SimCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// SetResolution accepts only these exact pairs; other sizes need SetActiveArea.
const std::vector<std::pair<int, int>> kResolutions = {{1280, 1024}, {1024, 1024}, {1024, 768},
                                                       {800, 600},   {640, 480},   {320, 240}};

// SetRecordRate accepts any rate between the first and last entries, not just the listed ones.
const std::vector<double> kRates = {25, 30, 50, 60, 100, 125, 250, 500, 1000, 2000};
// The record clock's sources (internal, external) and the counters' range.
constexpr double kClockHz[] = {1e6, 2e6};
// These bounds are enforced only when SetRecordParams is given explicit counters, not when
// counters are derived from the rate.
constexpr int kCounterMin = 2;
constexpr int kCounterMax = 65535;
// Index of "Advanced" in GetRecordModes; any other mode may neither change the clock source nor
// set counters directly.
constexpr int kAdvancedMode = 1;

// Areas go from 320 x 240 in steps of 16 x 2, on even origins.
constexpr DriverActiveAreaLimits kLimits{
    CSimCamera::kSensorWidth, CSimCamera::kSensorHeight, 320, 240, 16, 2, 2, 1};
// Bytes a second the sensor reads out: the whole sensor in colour at the highest listed rate.
constexpr double kReadoutBytesPerSecond = 1280.0 * 1024 * 3 * 2000;

// Presets are addressed by their index in kPresets, and GetPresetNames lists the names in that
// same order.
struct Preset {
    const char* name;
    DriverColourCoefficients coefficients;
};

// Each preset greys the scene under its light; daylight, the factory setting, the sensor's own
// response.
const Preset kPresets[] = {
    {"Daylight (5600 K)", {{{1 / 0.70f, 0, 0}, {0, 1, 0}, {0, 0, 1 / 0.55f}}}},
    {"Tungsten (3200 K)", {{{1.15f, 0, 0}, {0, 1, 0}, {0, 0, 2.40f}}}},
    {"Fluorescent (4000 K)", {{{1.30f, 0, 0}, {0, 1.05f, 0}, {0, 0, 2.00f}}}},
};

}  // namespace

// Installing preset 0 as both current and base coefficients builds the colour tables before any
// frame can be rendered.
CSimCamera::CSimCamera(const DriverHostServices* host, int subtype, int index, bool colour,
                       int64_t memoryBytes)
    : CSimRecorder(host),
      m_subtype(subtype),
      m_index(index),
      m_colour(colour),
      m_memoryBytes(memoryBytes) {
    UseCoefficients(kPresets[0].coefficients, true);
}

// Example: for a span of 288, frame 100 gives x = 700 mod 288 = 124. Clamping each span to at
// least 1 keeps the modulo defined when the frame is no larger than the square.
void CSimCamera::SquareAt(int64_t frame, int width, int height, int* x, int* y) {
    // Across and down at different speeds, so that every frame has its own place.
    const int64_t spanX = std::max(1, width - kSquareSize);
    const int64_t spanY = std::max(1, height - kSquareSize);
    *x = static_cast<int>((frame * 7) % spanX);
    *y = static_cast<int>((frame * 3) % spanY);
}

// Padding bytes past each row's pixels are zeroed, so the whole rowBytes-wide buffer is defined.
// The frame number is stamped low byte first, so frame 258 becomes bytes 2, 1, 0, 0.
void CSimCamera::RenderFrame(int64_t frame, int width, int height, int rowBytes, bool colour,
                             unsigned char* buffer, const Look& look) {
    const int pixels = width * (colour ? 3 : 1);
    for (int y = 0; y < height; ++y)
        std::memset(buffer + static_cast<int64_t>(y) * rowBytes + pixels, 0, rowBytes - pixels);
    RenderRows(frame, width, height, rowBytes, colour, buffer, look);
    const uint32_t number = static_cast<uint32_t>(frame);
    for (int i = 0; i < 4 && i < rowBytes; ++i)
        buffer[i] = static_cast<unsigned char>(number >> (8 * i));
}

// step is signed and only rows are written, with no padding, so callers may pass their own row
// layout.
void CSimCamera::RenderRows(int64_t frame, int width, int height, ptrdiff_t step, bool colour,
                            unsigned char* first, const Look& look) {
    const int channels = colour ? 3 : 1;
    const ColourTables* tables = colour ? look.colour : nullptr;
    // Row y is a window on one ramp: scene value (x + y + shift + frame) mod 256, in every
    // channel through its table.
    std::vector<unsigned char> ramp(static_cast<size_t>(width + 256) * channels);
    // Because the ramp holds width + 256 entries, a copy of width pixels starting at any shift
    // from 0 to 255 stays inside it. Entry i carries level i mod 256, so pixel x of a row starting
    // at shift has level (shift + x) mod 256.
    for (int i = 0; i < width + 256; ++i) {
        for (int c = 0; c < channels; ++c)
            ramp[static_cast<size_t>(i) * channels + c] =
                tables ? (*tables)[c][i & 0xFF] : static_cast<unsigned char>(i & 0xFF);
    }
    // The square is drawn with each table's level-255 entry, so under the current coefficients it
    // has the same colour as the scene's brightest level.
    unsigned char bright[3] = {255, 255, 255};
    if (tables) {
        for (int c = 0; c < 3; ++c)
            bright[c] = (*tables)[c][255];
    }
    for (int y = 0; y < height; ++y) {
        unsigned char* row = first + y * step;
        // Masking to 0xFF selects the ramp start for this row; gradientShift carries the area
        // origin, so the pattern stays fixed on the sensor when the area moves.
        const int shift = static_cast<int>((y + look.gradientShift + frame) & 0xFF);
        std::memcpy(row, &ramp[static_cast<size_t>(shift) * channels],
                    static_cast<size_t>(width) * channels);
    }
    int squareX = 0;
    int squareY = 0;
    SquareAt(frame, width, height, &squareX, &squareY);
    // The square's width is clipped at the right edge, and the loop below clips its height at the
    // bottom.
    const int squareW = std::min(kSquareSize, width - squareX);
    for (int y = squareY; y < std::min(height, squareY + kSquareSize); ++y) {
        unsigned char* square = first + y * step + squareX * channels;
        for (int x = 0; x < squareW; ++x)
            std::memcpy(square + x * channels, bright, channels);
    }
    const uint32_t number = static_cast<uint32_t>(frame);
    for (int i = 0; i < 4 && i < width * channels; ++i)
        first[i] = static_cast<unsigned char>(number >> (8 * i));
}

// The scene is grey, with the same level in every input channel, so each coefficient row reduces
// to one gain: the row weighted by kResponse. Example: a gain of 1.5 maps level 200 to 300, which
// is clamped to 255.
CSimCamera::ColourTables CSimCamera::TablesFor(const DriverColourCoefficients& coefficients) {
    ColourTables tables{};
    for (int c = 0; c < 3; ++c) {
        // Frame byte c is blue, green, red: coefficient rows 2, 1, 0.
        const float* row = coefficients.rows[2 - c];
        const double gain = row[0] * kResponse[0] + row[1] * kResponse[1] + row[2] * kResponse[2];
        for (int level = 0; level < 256; ++level)
            tables[c][level] =
                static_cast<unsigned char>(std::clamp<long>(std::lround(level * gain), 0, 255));
    }
    return tables;
}

void CSimCamera::Render(int64_t frame, unsigned char* buffer) {
    // The step is the padded row size, so this draws a full frame with padding and the
    // frame-number stamp.
    Render(frame, buffer, FrameBytes() / m_height, false);
}

void CSimCamera::Render(int64_t frame, unsigned char* first, ptrdiff_t step, bool rowsOnly) {
    Look look;
    // Only the origin sum matters, because the scene level depends on x + y.
    look.gradientShift = m_originX + m_originY;
    ColourTables tables;
    if (m_colour) {
        std::lock_guard lock(m_colourMutex);
        // The tables are copied under the lock, so a coefficient change on another thread cannot
        // alter them mid-frame. look points at this local copy, which lives until the render
        // returns.
        tables = m_tables;
        look.colour = &tables;
    }
    if (rowsOnly)
        RenderRows(frame, m_width, m_height, step, m_colour, first, look);
    else
        RenderFrame(frame, m_width, m_height, static_cast<int>(step), m_colour, first, look);
}

int64_t CSimCamera::FrameBytes() const {
    return static_cast<int64_t>(DriverRowBytes(m_width, m_colour ? 24 : 8)) * m_height;
}

// Frames are capped at 2^30 and at m_frameLimit when one is set. Example: 1 GiB of memory with
// 921600-byte frames fits 1165 frames.
int CSimCamera::CapacityAt(int width, int height) const {
    const int64_t frameBytes =
        static_cast<int64_t>(DriverRowBytes(width, m_colour ? 24 : 8)) * height;
    const int64_t fit = std::min<int64_t>(m_memoryBytes / frameBytes, 1 << 30);
    return static_cast<int>(m_frameLimit > 0 ? std::min<int64_t>(fit, m_frameLimit) : fit);
}

int CSimCamera::RingCapacity() const {
    return CapacityAt(m_width, m_height);
}

std::string CSimCamera::GetInfoText() {
    return GetName() + " (" + (m_colour ? "24-bit colour" : "8-bit mono") + "), " +
           std::to_string(m_width) + " x " + std::to_string(m_height) + " at " +
           std::to_string(static_cast<int>(m_rate)) + " fps";
}

std::string CSimCamera::GetName() {
    return std::string(m_colour ? "Simulated colour camera " : "Simulated camera ") +
           std::to_string(m_index + 1);
}

std::string CSimCamera::GetModel() {
    return m_colour ? "SIM-C" + std::to_string(m_subtype) : "SIM-M" + std::to_string(m_subtype);
}

// Trigger scanning restarts at the arming frame, so frames from before arming never fire. The
// result of the optional training is not checked here.
void CSimCamera::OnArmed() {
    m_checkedUpTo = m_armedFrom;
    if (m_trainOnRecord)
        TrainVideoTrigger();
}

// Example: with m_checkedUpTo 5 and now 20000, the scan runs from frame 10000. The first frame
// that meets a level fires. m_checkedUpTo always moves past now, so later frames in the same
// window are not scanned again.
void CSimCamera::WatchForTrigger(int64_t now) {
    if (!m_watching)
        return;
    // The video trigger looks at every frame since the last look (a bounded number of them).
    const int64_t from = std::max(m_checkedUpTo, now - 10000);
    for (int64_t frame = from; frame <= now; ++frame) {
        if (VideoTriggers(frame)) {
            TriggerAt(frame);
            break;
        }
    }
    m_checkedUpTo = now + 1;
}

// The region is clamped to the current frame, and an empty result gives 0. The mean is worked out
// from the scene formula instead of a render, using raw scene levels before the colour tables. The
// square counts as 255.
double CSimCamera::RegionMean(int64_t frame) const {
    const int left = std::clamp(m_region.left, 0, m_width);
    const int right = std::clamp(m_region.right, left, m_width);
    const int top = std::clamp(m_region.top, 0, m_height);
    const int bottom = std::clamp(m_region.bottom, top, m_height);
    if (right == left || bottom == top)
        return 0;
    int squareX = 0;
    int squareY = 0;
    SquareAt(frame, m_width, m_height, &squareX, &squareY);
    double sum = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const bool inSquare = x >= squareX && x < squareX + kSquareSize && y >= squareY &&
                                  y < squareY + kSquareSize;
            sum += inSquare ? 255
                            : static_cast<double>((x + y + m_originX + m_originY + frame) & 0xFF);
        }
    }
    return sum / (static_cast<double>(right - left) * (bottom - top));
}

// A level of 0 turns that side off. Example: with high 200 and low 0, only a mean of 200 or more
// fires.
bool CSimCamera::VideoTriggers(int64_t frame) const {
    const double mean = RegionMean(frame);
    return (m_high > 0 && mean >= m_high) || (m_low > 0 && mean <= m_low);
}

int CSimCamera::SetRecordRate(double rate) {
    // A nonzero refusal from the script is passed straight back to the caller.
    if (int refused = m_script.Enter("SetRecordRate"))
        return refused;
    // The rate it runs at already, whatever the counters that make it.
    if (rate == m_rate)
        return 0;
    // The negated test also refuses NaN, which fails every comparison.
    if (!(rate >= kRates.front() && rate <= kRates.back()))
        return 1;
    UseRate(rate);
    CountersFromRate();
    return 0;
}

// m_startNs is moved back by now frames at the new rate. The time since the start then still
// covers the current frame count, so numbering carries on from it. Example: frame 1000 at 500 fps
// puts the start 2 s before the clock's current time. Exposure is then cut to fit the new frame
// period.
void CSimCamera::UseRate(double rate) {
    const int64_t now = CurrentFrame();
    m_rate = rate;
    m_startNs = m_clock.NowNs() - static_cast<int64_t>(static_cast<double>(now) * 1e9 / rate);
    m_exposure = std::min(m_exposure, 1.0 / rate);
}

double CSimCamera::ClockHz() const {
    return kClockHz[m_clockSource];
}

// The frame period in clock ticks is split into two counters, with any odd tick going to the
// second. Example: 1e6 Hz at 30 fps gives 33333 ticks, split into 16666 and 16667.
void CSimCamera::CountersFromRate() {
    const int ticks = static_cast<int>(std::lround(ClockHz() / m_rate));
    m_counters[0] = ticks / 2;
    m_counters[1] = ticks - ticks / 2;
}

int CSimCamera::GetRecordParams(DriverRecordParams* params) {
    if (!params)
        return 1;
    // The base class fills the common fields first; the clock fields are then overwritten.
    // Counters 1 and 2 map to m_counters[0] and [1].
    CSimDeviceBase::GetRecordParams(params);
    params->SetClockFrequency(ClockHz());
    params->SetClockSource(m_clockSource);
    params->SetCounter(1, m_counters[0]);
    params->SetCounter(2, m_counters[1]);
    return 0;
}

int CSimCamera::SetRecordParams(const DriverRecordParams& params, int fromClock, int recordMode) {
    if (int refused = m_script.Enter("SetRecordParams"))
        return refused;
    const int source = params.ClockSource();
    // The clock source is an index into kClockHz, and no change is accepted while armed.
    if (m_mode == kModeArmed || source < 0 || source >= static_cast<int>(std::size(kClockHz)))
        return 1;
    if (recordMode != kAdvancedMode && (source != m_clockSource || !fromClock))
        return 1;
    const int first = params.Counter(1);
    const int second = params.Counter(2);
    if (!fromClock && (first < kCounterMin || second < kCounterMin || first > kCounterMax ||
                       second > kCounterMax))
        return 1;
    m_params = params;
    m_clockSource = source;
    m_recordMode = recordMode;
    if (fromClock) {
        CountersFromRate();
    } else {
        m_counters[0] = first;
        m_counters[1] = second;
        // Explicit counters set the rate. Example: a 2e6 Hz clock with counters 1000 and 1000
        // gives 1000 fps.
        UseRate(ClockHz() / (first + second));
    }
    return 0;
}

int CSimCamera::GetClockFrequencies(std::vector<double>* frequencies) {
    if (!frequencies)
        return 1;
    frequencies->assign(std::begin(kClockHz), std::end(kClockHz));
    return 0;
}

int CSimCamera::GetRecordModes(std::vector<std::string>* modes) {
    if (!modes)
        return 1;
    *modes = {"Standard", "Advanced"};
    return 0;
}

int CSimCamera::GetCounterRange(int counter, int* minimum, int* maximum) {
    if (!minimum || !maximum || (counter != 1 && counter != 2))
        return 1;
    *minimum = kCounterMin;
    *maximum = kCounterMax;
    return 0;
}

// The range runs from one clock tick up to one full frame period at the current rate.
int CSimCamera::GetExposureRange(double* minimumSeconds, double* maximumSeconds) {
    if (!minimumSeconds || !maximumSeconds)
        return 1;
    *minimumSeconds = 1.0 / ClockHz();
    *maximumSeconds = 1.0 / m_rate;
    return 0;
}

int CSimCamera::GetExposureTicks(int64_t* ticks) {
    if (!ticks)
        return 1;
    *ticks = std::llround(m_exposure * ClockHz());
    return 0;
}

int CSimCamera::SetExposureTicks(int64_t ticks) {
    if (int refused = m_script.Enter("SetExposureTicks"))
        return refused;
    int64_t minimum = 0;
    int64_t maximum = 0;
    // The range is 1 up to the sum of both counters, which is about one frame period in ticks.
    GetExposureTickRange(&minimum, &maximum);
    if (ticks < minimum || ticks > maximum)
        return 1;
    m_exposure = static_cast<double>(ticks) / ClockHz();
    return 0;
}

int CSimCamera::GetExposureTickRange(int64_t* minimum, int64_t* maximum) {
    if (!minimum || !maximum)
        return 1;
    *minimum = 1;
    *maximum = static_cast<int64_t>(m_counters[0]) + m_counters[1];
    return 0;
}

int CSimCamera::GetRateList(std::vector<double>* rates) {
    if (!rates)
        return 1;
    *rates = kRates;
    return 0;
}

int CSimCamera::GetRateRange(double* minimum, double* maximum) {
    if (!minimum || !maximum)
        return 1;
    *minimum = kRates.front();
    *maximum = kRates.back();
    return 0;
}

int CSimCamera::GetExposure(double* seconds) {
    if (!seconds)
        return 1;
    *seconds = m_exposure;
    return 0;
}

int CSimCamera::SetExposure(double seconds) {
    if (int refused = m_script.Enter("SetExposure"))
        return refused;
    // The negated test refuses zero, negatives and NaN.
    if (!(seconds > 0) || seconds > 1.0 / m_rate)
        return 1;
    m_exposure = seconds;
    return 0;
}

int CSimCamera::GetResolution(int* width, int* height) {
    if (!width || !height)
        return 1;
    *width = m_width;
    *height = m_height;
    return 0;
}

int CSimCamera::SetResolution(int width, int height) {
    if (int refused = m_script.Enter("SetResolution"))
        return refused;
    if (!CanChangeArea() || std::find(kResolutions.begin(), kResolutions.end(),
                                      std::make_pair(width, height)) == kResolutions.end())
        return 1;
    // Holding the memory lock stops ReadMemoryFrame on the save thread from drawing a held frame
    // while the size changes.
    std::lock_guard lock(m_memoryMutex);
    ForgetRecordingOfOtherSize(width, height);
    m_width = width;
    m_height = height;
    // The area keeps its origin as far as the sensor allows.
    m_originX = std::min(m_originX, kSensorWidth - width) / kLimits.originStep * kLimits.originStep;
    m_originY =
        std::min(m_originY, kSensorHeight - height) / kLimits.originStep * kLimits.originStep;
    return 0;
}

int CSimCamera::GetResolutionList(std::vector<std::pair<int, int>>* sizes) {
    if (!sizes)
        return 1;
    *sizes = kResolutions;
    return 0;
}

int CSimCamera::GetImageFormat(DriverImageFormat* format) {
    if (!format)
        return 1;
    format->bitsPerPixel = m_colour ? 24 : 8;
    format->width = m_width;
    format->height = m_height;
    format->rowBytes = DriverRowBytes(m_width, format->bitsPerPixel);
    return 0;
}

// Advance brings m_mode up to date before it is tested.
bool CSimCamera::CanChangeArea() {
    // The memory holds frames of one size: not while they are being recorded or held.
    Advance();
    return m_mode != kModeArmed && m_mode != kModeStopped;
}

// Held frames are frame numbers drawn at the current size. Changing the size would change them, so
// they are dropped, and callers do this under m_memoryMutex.
void CSimCamera::ForgetRecordingOfOtherSize(int width, int height) {
    if (width != m_width || height != m_height)
        m_held.clear();
}

int CSimCamera::GetActiveAreaLimits(DriverActiveAreaLimits* limits) {
    if (!limits)
        return 1;
    *limits = kLimits;
    return 0;
}

// Example: a 1280-wide sensor in colour at 4000 fps has 3840-byte rows, and floor(7864320000 /
// 15360000) gives 512 rows. The height is then rounded down to the minimum plus whole height
// steps, which gives 512.
int CSimCamera::GetMaxActiveArea(double rate, int bitsPerPixel, int* width, int* height) {
    if (!width || !height || !(rate > 0) || (bitsPerPixel != 8 && bitsPerPixel != 24))
        return 1;
    // Full rows, as many as the readout carries at that rate.
    const double rowBytes = double{kSensorWidth} * (bitsPerPixel / 8);
    const double rows = std::floor(kReadoutBytesPerSecond / (rate * rowBytes));
    const int fit = static_cast<int>(std::min<double>(kSensorHeight, rows));
    if (fit < kLimits.minHeight)
        return 1;
    *width = kSensorWidth;
    *height =
        kLimits.minHeight + (fit - kLimits.minHeight) / kLimits.heightStep * kLimits.heightStep;
    return 0;
}

int CSimCamera::GetActiveArea(DriverRect* area) {
    if (!area)
        return 1;
    *area = DriverRect{m_originX, m_originY, m_originX + m_width, m_originY + m_height};
    return 0;
}

int CSimCamera::SetActiveArea(const DriverRect& area) {
    if (int refused = m_script.Enter("SetActiveArea"))
        return refused;
    // The sizes are computed in 64 bits, so extreme rectangle coordinates cannot overflow the
    // subtraction.
    const int64_t width = int64_t{area.right} - area.left;
    const int64_t height = int64_t{area.bottom} - area.top;
    const bool fits = area.left >= 0 && area.top >= 0 && area.right <= kSensorWidth &&
                      area.bottom <= kSensorHeight && width >= kLimits.minWidth &&
                      height >= kLimits.minHeight;
    // Width and height must be the minimum plus whole steps. Example: a width of 336 passes, but
    // 330 is refused because (330 - 320) mod 16 is not 0.
    if (!CanChangeArea() || !fits || (width - kLimits.minWidth) % kLimits.widthStep != 0 ||
        (height - kLimits.minHeight) % kLimits.heightStep != 0 ||
        area.left % kLimits.originStep != 0 || area.top % kLimits.originStep != 0)
        return 1;
    std::lock_guard lock(m_memoryMutex);
    ForgetRecordingOfOtherSize(static_cast<int>(width), static_cast<int>(height));
    m_originX = area.left;
    m_originY = area.top;
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    return 0;
}

std::vector<std::string> CSimCamera::GetPresetNames() {
    std::vector<std::string> names;
    for (const Preset& preset : kPresets)
        names.emplace_back(preset.name);
    return names;
}

// The tables are rebuilt under the same lock as the coefficients, so Render never pairs new
// coefficients with old tables. Only base coefficients are scaled by ApplyGains.
void CSimCamera::UseCoefficients(const DriverColourCoefficients& coefficients, bool asBase) {
    std::lock_guard lock(m_colourMutex);
    m_coefficients = coefficients;
    if (asBase)
        m_baseCoefficients = coefficients;
    m_tables = TablesFor(coefficients);
}

int CSimCamera::GetPresetCoefficients(int index, DriverColourCoefficients* coefficients) {
    if (index < 0 || index >= static_cast<int>(std::size(kPresets)) || !coefficients)
        return 1;
    *coefficients = kPresets[index].coefficients;
    return 0;
}

int CSimCamera::ApplyPreset(int index, DriverColourCoefficients* coefficients) {
    if (int refused = m_script.Enter("ApplyPreset"))
        return refused;
    if (index < 0 || index >= static_cast<int>(std::size(kPresets)))
        return 1;
    UseCoefficients(kPresets[index].coefficients, true);
    if (coefficients)
        *coefficients = kPresets[index].coefficients;
    return 0;
}

int CSimCamera::GetFactoryCoefficients(DriverColourCoefficients* coefficients) {
    if (!coefficients)
        return 1;
    *coefficients = kPresets[0].coefficients;
    return 0;
}

int CSimCamera::GetCoefficients(DriverColourCoefficients* coefficients) {
    if (!coefficients)
        return 1;
    std::lock_guard lock(m_colourMutex);
    *coefficients = m_coefficients;
    return 0;
}

int CSimCamera::SetCoefficients(const DriverColourCoefficients& coefficients) {
    if (int refused = m_script.Enter("SetCoefficients"))
        return refused;
    for (const auto& row : coefficients.rows) {
        for (float value : row) {
            if (!std::isfinite(value))
                return 1;
        }
    }
    UseCoefficients(coefficients, true);
    return 0;
}

// Gains are percentages applied to the base coefficients, not the current ones, so repeated calls
// do not compound. Example: red 150 multiplies row 0 by 1.5. The result is not made the new base.
int CSimCamera::ApplyGains(int red, int green, int blue, DriverColourCoefficients* coefficients) {
    if (int refused = m_script.Enter("ApplyGains"))
        return refused;
    if (red < 0 || green < 0 || blue < 0)
        return 1;
    DriverColourCoefficients scaled;
    {
        std::lock_guard lock(m_colourMutex);
        scaled = m_baseCoefficients;
    }
    const int gains[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        for (float& value : scaled.rows[c])
            value = value * static_cast<float>(gains[c]) / 100.0f;
    }
    UseCoefficients(scaled, false);
    if (coefficients)
        *coefficients = scaled;
    return 0;
}

// The means returned are those of the region before balancing, rounded and in red, green, blue
// order. Pixels are read at three bytes each.
int CSimCamera::BalanceRegion(const DriverRect& region, int* red, int* green, int* blue) {
    if (int refused = m_script.Enter("BalanceRegion"))
        return refused;
    const int left = std::max(region.left, 0);
    const int top = std::max(region.top, 0);
    const int right = std::min(region.right, m_width);
    const int bottom = std::min(region.bottom, m_height);
    if (!red || !green || !blue || right <= left || bottom <= top)
        return 1;
    // The frame is rendered in full, so the region's sums include the current colour tables.
    const int rowBytes = static_cast<int>(FrameBytes() / m_height);
    std::vector<unsigned char> frame(static_cast<size_t>(FrameBytes()));
    Render(CurrentFrame(), frame.data());
    double sums[3] = {};  // blue, green, red
    for (int y = top; y < bottom; ++y) {
        const unsigned char* pixel = frame.data() + static_cast<int64_t>(y) * rowBytes + left * 3;
        for (int x = left; x < right; ++x, pixel += 3) {
            for (int c = 0; c < 3; ++c)
                sums[c] += pixel[c];
        }
    }
    const double count = static_cast<double>(right - left) * (bottom - top);
    const double means[3] = {sums[2] / count, sums[1] / count, sums[0] / count};  // r, g, b
    *red = static_cast<int>(std::lround(means[0]));
    *green = static_cast<int>(std::lround(means[1]));
    *blue = static_cast<int>(std::lround(means[2]));
    if (*red == *green && *green == *blue)
        return 0;
    // Red and blue are brought to green; a channel that shows nothing keeps its row.
    DriverColourCoefficients balanced;
    GetCoefficients(&balanced);
    // Rows 0 and 2 are red and blue. Example: means of red 100, green 120 and blue 150 scale red
    // by 1.2 and blue by 0.8. The result becomes the new base for ApplyGains.
    for (int c : {0, 2}) {
        if (means[c] > 0 && means[1] > 0) {
            for (float& value : balanced.rows[c])
                value = static_cast<float>(value * means[1] / means[c]);
        }
    }
    UseCoefficients(balanced, true);
    return 0;
}

int CSimCamera::GetMaxFrames(int* count) {
    if (!count)
        return 1;
    *count = RingCapacity();
    return 0;
}

int CSimCamera::GetMaxFramesAt(int width, int height, int* count) {
    if (!count || width < 1 || height < 1)
        return 1;
    *count = CapacityAt(width, height);
    return 0;
}

// The limit is refused while armed, and it caps CapacityAt from then on.
int CSimCamera::SetMaxFrames(int count) {
    if (int refused = m_script.Enter("SetMaxFrames"))
        return refused;
    Advance();
    if (count < 1 || m_mode == kModeArmed)
        return 1;
    m_frameLimit = count;
    return 0;
}

int CSimCamera::GetTotalFrames(int* count) {
    if (!count)
        return 1;
    // A held recording is overwritten by the next one: the whole memory is free for it.
    *count = static_cast<int>(std::min<int64_t>(m_memoryBytes / FrameBytes(), 1 << 30));
    return 0;
}

// Used memory is the held frame count multiplied by the current frame size.
int CSimCamera::GetMemoryBytes(int64_t* total, int64_t* used) {
    if (!total || !used)
        return 1;
    Advance();
    *total = m_memoryBytes;
    *used = static_cast<int64_t>(m_held.size()) * FrameBytes();
    return 0;
}

int CSimCamera::GetTriggerTypes(int* mask) {
    if (!mask)
        return 1;
    *mask = 1 << kTriggerRisingEdge | 1 << kTriggerFallingEdge | 1 << kTriggerEitherEdge;
    return 0;
}

// Unlike the other setters, this call does not pass through the script. The region may extend past
// the frame, because RegionMean clamps it.
int CSimCamera::SetVideoTriggerRegion(const DriverRect& region) {
    if (region.right <= region.left || region.bottom <= region.top)
        return 1;
    Advance();
    m_region = region;
    m_watching = true;
    // Frames before the region was set are not looked at again.
    m_checkedUpTo = std::max(m_checkedUpTo, CurrentFrame());
    return 0;
}

int CSimCamera::ClearVideoTriggerRegion() {
    Advance();
    m_watching = false;
    return 0;
}

int CSimCamera::GetVideoTriggerLevel(double* level) {
    if (!level)
        return 1;
    *level = RegionMean(CurrentFrame());
    return 0;
}

int CSimCamera::GetVideoTriggerItemCount(int* count) {
    if (!count)
        return 1;
    *count = kVideoTriggerTrainOnRecord + 1;
    return 0;
}

int CSimCamera::GetVideoTriggerItem(int item, int* value) {
    if (!value)
        return 1;
    switch (item) {
        case kVideoTriggerRising:
            *value = m_high;
            return 0;
        case kVideoTriggerFalling:
            *value = m_low;
            return 0;
        case kVideoTriggerTraining:
            *value = m_trainingFrames;
            return 0;
        case kVideoTriggerTrainOnRecord:
            *value = m_trainOnRecord;
            return 0;
        default:
            return 1;
    }
}

int CSimCamera::SetVideoTriggerItem(int item, int value) {
    if (int refused = m_script.Enter("SetVideoTriggerItem"))
        return refused;
    Advance();
    switch (item) {
        case kVideoTriggerRising:
        case kVideoTriggerFalling:
            // Levels lie in 0..255, where 0 turns that side of the trigger off.
            if (value < 0 || value > 255)
                return 1;
            (item == kVideoTriggerRising ? m_high : m_low) = value;
            return 0;
        case kVideoTriggerTraining:
            // At least one training frame is required, so TrainVideoTrigger never divides by zero.
            if (value < 1 || value > 1000)
                return 1;
            m_trainingFrames = value;
            return 0;
        case kVideoTriggerTrainOnRecord:
            m_trainOnRecord = value ? 1 : 0;
            return 0;
        default:
            return 1;
    }
}

int CSimCamera::SetVideoTriggerLevels(int low, int high) {
    // Requiring low <= high, together with these two bounds, keeps both levels within 0..255.
    if (low < 0 || high > 255 || low > high)
        return 1;
    m_low = low;
    m_high = high;
    return 0;
}

// Example: a mean of 100.7 is truncated to 100, which gives low 84 and high 116.
int CSimCamera::TrainVideoTrigger() {
    if (int refused = m_script.Enter("TrainVideoTrigger"))
        return refused;
    // The levels bracket the region's mean over the training frames up to now.
    const int64_t now = CurrentFrame();
    double sum = 0;
    for (int64_t frame = now - m_trainingFrames + 1; frame <= now; ++frame)
        sum += RegionMean(frame);
    const double mean = sum / m_trainingFrames;
    m_low = std::clamp(static_cast<int>(mean) - 16, 0, 255);
    m_high = std::clamp(static_cast<int>(mean) + 16, 0, 255);
    return 0;
}

int CSimCamera::ReadLiveFrame(void* buffer, int64_t size, int64_t* frameNumber) {
    if (int refused = m_script.Enter("ReadLiveFrame"))
        return refused;
    // The buffer must hold the full padded frame, because RenderFrame writes every row's padding.
    if (!buffer || size < FrameBytes())
        return 1;
    const int64_t frame = CurrentFrame();
    Render(frame, static_cast<unsigned char*>(buffer));
    if (frameNumber)
        *frameNumber = frame;
    return 0;
}

int CSimCamera::ReadLiveRows(const DriverImageFormat& format, void* first, ptrdiff_t step,
                             int64_t* frameNumber) {
    if (int refused = m_script.Enter("ReadLiveFrame"))
        return refused;
    DriverImageFormat now;
    GetImageFormat(&now);
    // The caller's format must match the current size and depth. Only the pixel rows are written,
    // at the caller's step.
    if (!first || format.width != now.width || format.height != now.height ||
        format.bitsPerPixel != now.bitsPerPixel)
        return 1;
    const int64_t frame = CurrentFrame();
    Render(frame, static_cast<unsigned char*>(first), step, true);
    if (frameNumber)
        *frameNumber = frame;
    return 0;
}

// The lock holds the size and m_held fixed between the bounds check and the render.
int CSimCamera::ReadMemoryFrame(int index, void* buffer, int64_t size) {
    // Called on the save thread: no script, no clock, only the held frames.
    std::lock_guard lock(m_memoryMutex);
    if (index < 0 || index >= static_cast<int>(m_held.size()) || !buffer || size < FrameBytes())
        return 1;
    Render(m_held[index], static_cast<unsigned char*>(buffer));
    return 0;
}
