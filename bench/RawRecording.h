#pragma once

// The 8-bit RAW recordings of square frames that the benchmarks write for themselves into the
// temporary folder, each named after its benchmark and the process, so that runs side by side
// do not share a file.

#include "bench/RawHeader.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

inline QString BenchRecordingPath(const QString& name) {
    return QDir::tempPath() + QString("/reelmark_%1_%2.raw").arg(name).arg(::getpid());
}

// Writes frames frames of side x side pixels recorded at rate to path, their pixels noise drawn
// from noiseSeed, every frame different; without a seed the frames are a hole in a sparse file,
// all there and read as black, so that a recording of a million frames costs no disk. False
// when the file could not be written whole.
inline bool WriteRawRecording(const QString& path, int frames, int side, int dataOffset, int rate,
                              std::optional<uint32_t> noiseSeed) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray header = RawHeader(frames, side, dataOffset, rate);
    if (f.write(header) != header.size())
        return false;
    const qint64 frameBytes = qint64{side} * side;
    if (!noiseSeed)
        return f.resize(dataOffset + frames * frameBytes);
    std::vector<uint32_t> frame(static_cast<size_t>((frameBytes + 3) / 4));
    std::mt19937 random(*noiseSeed);
    for (int n = 0; n < frames; ++n) {
        for (uint32_t& word : frame)
            word = random();
        if (f.write(reinterpret_cast<const char*>(frame.data()), frameBytes) != frameBytes)
            return false;
    }
    return f.flush();
}
