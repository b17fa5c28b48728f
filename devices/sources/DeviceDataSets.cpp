/*
 * Copies the recording held by a stopped data card into a new CSensorDataSet. It first checks the
 * device type and the driver's state, then reads the recording's shape from the driver: channels,
 * scans, rate, trigger scan and scans per frame. It sizes the set with Init and then reads the
 * samples block by block, storing the volts of each kept channel. Any failed query or badly sized
 * read returns an empty reference, so a partly filled set is never handed out.
 */
#include "devices/sources/DeviceDataSets.h"

#include "devices/core/Device.h"
#include "sensordata/model/VidraData.h"

#include <algorithm>
#include <vector>

namespace DeviceDataSets {

CSharedRef<CSensorDataSet> CopyMemory(CDevice* device) {
    int type = 0;
    if (!device || device->GetType(&type) != 0 || type != kDeviceTypeDataCard)
        return CSharedRef<CSensorDataSet>();
    IDriverDevice* driver = device->Driver();
    int channels = 0;
    int scans = 0;
    double rate = 0;
    if (!driver || driver->GetMode() != kModeStopped || driver->GetChannelCount(&channels) != 0 ||
        driver->GetRecordedFrames(&scans) != 0 || driver->GetRecordRate(&rate) != 0 ||
        channels < 1 || scans < 1)
        return CSharedRef<CSensorDataSet>();
    // A trigger index the driver cannot give, or gives as negative, falls back to scan 0.
    int triggerIndex = -1;
    if (driver->GetTriggerIndex(&triggerIndex) != 0 || triggerIndex < 0)
        triggerIndex = 0;
    // Channels beyond the data model's slot count are still read from the driver, but they are
    // dropped.
    const int kept = std::min(channels, CVidraData::kChannelSlots);
    CSharedRef<CSensorDataSet> set(new CSensorDataSet);
    int scansPerFrame = 1;
    if (driver->GetPointsPerFrame(&scansPerFrame) != 0 || scansPerFrame < 1)
        scansPerFrame = 1;
    set->Init(kept, scans, scansPerFrame, rate, triggerIndex);
    CVidraData& data = *set->GetData();
    // In blocks, so that a long recording never needs all its (time, volts) pairs at once.
    constexpr int kBlockScans = 1 << 14;
    std::vector<double> values;
    for (int first = 0; first < scans; first += kBlockScans) {
        const int count = std::min(kBlockScans, scans - first);
        // Each block must hold count × channels (time, volts) pairs, interleaved scan by scan. For
        // example, 16384 scans of 4 channels give 131072 doubles.
        if (driver->ReadSamples(first, count, &values) != 0 ||
            values.size() != static_cast<size_t>(count) * channels * 2)
            return CSharedRef<CSensorDataSet>();
        for (int c = 0; c < kept; ++c) {
            std::vector<float>& samples = data.m_channels[static_cast<size_t>(c)];
            // The volts of scan i on channel c sit at (i*channels + c)*2 + 1, and the time before
            // them is skipped. For example, i=1, c=2 and channels=4 give index 13. Writing by
            // index relies on each channel already holding at least scans entries.
            for (int i = 0; i < count; ++i)
                samples[static_cast<size_t>(first + i)] =
                    static_cast<float>(values[(static_cast<size_t>(i) * channels + c) * 2 + 1]);
        }
    }
    return set;
}

}  // namespace DeviceDataSets
