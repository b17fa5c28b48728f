/*
 * Reads and writes a fixed-size binary settings file: a magic header followed by three records at
 * fixed offsets, namely the colour parameter set, the black-and-white parameter set and the edit
 * state. Encode and Decode convert between LutSettings and the bytes, and Write and Read add the
 * file I/O around them. Decoding clamps both parameter sets into their allowed ranges.
 * RewriteLoadedState adapts the edit state's link flags to the colour values that were just
 * loaded.
 */
#include "lutcontrol/LutSettingsFile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lut_settings {

namespace {

// Includes the trailing NUL, because the comparison covers all kMagicBytes bytes.
constexpr char kMagic[kMagicBytes] = {'L', 'U', 'T', 'F', 'I', 'L', 'E', 'v', '.', '1', '\0'};

BYTE* At(QByteArray& bytes, int offset) {
    return reinterpret_cast<BYTE*>(bytes.data()) + offset;
}

const BYTE* At(const QByteArray& bytes, int offset) {
    return reinterpret_cast<const BYTE*>(bytes.constData()) + offset;
}

// The three records follow the header back to back, each kRecordBytes long.
constexpr int kColourOffset = kMagicBytes;
constexpr int kBwOffset = kColourOffset + CLutParamSet::kRecordBytes;
constexpr int kStateOffset = kBwOffset + CLutParamSet::kRecordBytes;

}  // namespace

LONG ClampValue(LONG value) {
    return std::clamp(value, kMinValue, kMaxValue);
}

// NaN fails every comparison, so std::clamp would let it through; it is replaced by the neutral
// gamma 1.0.
double ClampGamma(double value) {
    if (std::isnan(value))
        return 1.0;
    return std::clamp(value, kMinGamma, kMaxGamma);
}

// Clamps brightness, contrast, exp/log and gamma on every channel. All other fields of the set are
// left as read.
void ClampSet(CLutParamSet* set) {
    for (LONG channel = 0; channel < CLutParamSet::kChannels; ++channel) {
        set->SetBrightness(channel, ClampValue(set->Brightness(channel)));
        set->SetContrast(channel, ClampValue(set->Contrast(channel)));
        set->SetExpLog(channel, ClampValue(set->ExpLog(channel)));
        set->SetGamma(channel, ClampGamma(set->Gamma(channel)));
    }
}

QByteArray Encode(const LutSettings& settings) {
    // Starts zero-filled, so any byte not covered by the header or a record is written as zero.
    QByteArray bytes(kFileBytes, '\0');
    std::memcpy(bytes.data(), kMagic, kMagicBytes);
    settings.colour.WriteRecord(At(bytes, kColourOffset));
    settings.bw.WriteRecord(At(bytes, kBwOffset));
    settings.state.WriteRecord(At(bytes, kStateOffset));
    return bytes;
}

bool Decode(const QByteArray& bytes, LutSettings* settings) {
    // Checks only the minimum size and the header; bytes beyond kFileBytes are ignored. On
    // failure, *settings is left untouched.
    if (bytes.size() < kFileBytes || std::memcmp(bytes.constData(), kMagic, kMagicBytes) != 0)
        return false;
    settings->colour.ReadRecord(At(bytes, kColourOffset));
    settings->bw.ReadRecord(At(bytes, kBwOffset));
    settings->state.ReadRecord(At(bytes, kStateOffset));
    // Only the two parameter sets are clamped; the state record is taken as read.
    ClampSet(&settings->colour);
    ClampSet(&settings->bw);
    return true;
}

// Each per-channel state flag is set to stateColor. Each link flag is cleared when the three
// channel values differ and otherwise kept as it was. For example, brightness 5, 5, 7 sets
// stateLinkBright to 0, while 5, 5, 5 keeps its current value. Gamma is compared with exact double
// equality.
LutEditState RewriteLoadedState(const CLutParamSet& loadedColour, const LutEditState& current) {
    LutEditState state = current;
    state.stateRedChan = state.stateGreenChan = state.stateBlueChan = current.stateColor;
    const CLutParamSet& c = loadedColour;
    auto same = [](auto a, auto b, auto d) { return a == b && b == d; };
    if (!same(c.Brightness(0), c.Brightness(1), c.Brightness(2)))
        state.stateLinkBright = 0;
    if (!same(c.Contrast(0), c.Contrast(1), c.Contrast(2)))
        state.stateLinkContrast = 0;
    if (!same(c.Gamma(0), c.Gamma(1), c.Gamma(2)))
        state.stateLinkGamma = 0;
    if (!same(c.ExpLog(0), c.ExpLog(1), c.ExpLog(2)))
        state.stateLinkExpLog = 0;
    return state;
}

bool Write(const QString& path, const LutSettings& settings) {
    QSaveFile file(path);
    // Unbuffered: a buffered write that fails only at commit would still replace the old file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray bytes = Encode(settings);
    // On a short write, cancelWriting discards the temporary file, so the old file stays in place.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool Read(const QString& path, LutSettings* settings) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than kFileBytes yields fewer bytes, and Decode rejects it.
    return Decode(file.read(kFileBytes), settings);
}

}  // namespace lut_settings
