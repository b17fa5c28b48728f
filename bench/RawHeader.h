#pragma once

// The header of an 8-bit RAW recording of square frames, padded to dataOffset bytes, for the
// benchmarks that write their own recordings.

#include <QByteArray>

#include <cstdint>
#include <cstring>

inline QByteArray RawHeader(int32_t frames, int32_t side, int32_t dataOffset, int32_t rate) {
    QByteArray header(dataOffset, 0);
    std::memcpy(header.data(), "OP05", 4);
    const auto put = [&header](int at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    };
    put(8, frames);
    put(12, side);
    put(16, side);
    put(24, dataOffset);
    put(28, 8);
    put(68, rate);
    return header;
}
