/*
 * Builds a 256-entry display palette from per-channel brightness, contrast, gamma, exp/log and
 * reverse settings. The palette is then used to remap colour tables and 16- or 24-bit pixels, or
 * to turn frames into weighted 8-bit grey. Build restarts from a grey ramp and composes one
 * 256-byte curve after another onto each palette channel, so every mapping method reflects the
 * last Build. Grey output for 8-bit frames goes through a per-index level table and LookUpRow,
 * which uses AVX-512 byte permutes when HasByteShuffles reports them.
 */
#include "frames/DisplayLut.h"

#include "frames/ByteShuffles.h"
#include "frames/ClampedInt.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Builds an identity ramp: entry i is grey level i in all three colours, so an untouched palette
// maps every byte to itself.
void ResetPalette(RGBQUAD* palette) {
    for (int i = 0; i < 256; ++i) {
        const auto level = static_cast<BYTE>(i);
        palette[i] = {level, level, level, 0};
    }
}

// With dwordRows, each row is padded to a multiple of 4 bytes: a 24-bit row of width 5 is 15 bytes
// packed and 16 padded.
int64_t SourceRowBytes(int bytesPerPixel, int width, bool dwordRows) {
    const int64_t packed = int64_t{bytesPerPixel} * width;
    return dwordRows ? ((packed * 8 + 31) >> 5) * 4 : packed;
}

// Uses one byte per pixel, padded the same way: width 5 gives (40 + 31) >> 3 = 8, which stays 8
// after masking, and width 4 gives 7, masked down to 4.
int64_t GreyRowBytes(int width, bool dwordRows) {
    return dwordRows ? ((int64_t{width} * 8 + 31) >> 3) & ~int64_t{3} : width;
}

// Shifts every level by 2b + 1, clamped to 0..255: b = 10 adds 21 and b = -1 subtracts 1. It is
// only built for non-zero b.
void BuildBrightness(BYTE* table, LONG b) {
    for (int i = 0; i < 256; ++i) {
        const int64_t v = i + 2 * int64_t{b} + 1;
        table[i] = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

// A power curve held fixed at 0 and 255: g = 2 sends 64 to about 127.75 before CurveByte.
void BuildGamma(BYTE* table, double g) {
    for (int i = 0; i < 256; ++i)
        table[i] = CurveByte(255.0 * std::pow(i * (1.0 / 255.0), 1.0 / g));
}

// For c above 0, this is a logistic curve centred on 128 whose end values a and z are rescaled by
// k, so 0 maps to 0 and 255 to 255; larger c makes it steeper. For c below 0, it is the inverse of
// that formula, applied to 0.984375 * i + 2. It is built only for non-zero c, since the negative
// branch divides by c.
void BuildContrast(BYTE* table, LONG c) {
    const double cd = c;
    const double a = 1.0 / (1.0 + std::exp(cd * (128.0 / 750.0)));
    const double z = 1.0 / (1.0 + std::exp(-cd * (127.0 / 750.0)));
    const double k = 255.0 / (z - a);
    for (int i = 0; i < 256; ++i) {
        if (c > 0) {
            const auto product = static_cast<double>(int64_t{c} * (128 - i));
            table[i] = CurveByte((1.0 / (1.0 + std::exp(product * (1.0 / 750.0))) - a) * k);
        } else {
            table[i] =
                CurveByte(128.0 - (750.0 / cd) * std::log(k / (0.984375 * i + 2.0 + a * k) - 1.0));
        }
    }
}

// k = 2e + 1 picks the curve: above 0 an exponential, below 0 a logarithm. Each runs from 0 at i =
// 0 to 255 at i = 255, with n = 256 - |k| setting how strongly it bends; e = 10 gives k = 21 and n
// = 235.
void BuildExpLog(BYTE* table, LONG e) {
    const int64_t k = 2 * int64_t{e} + 1;
    if (k > 0) {
        const auto n = static_cast<double>(256 - k);
        const double scale = std::exp(255.0 / n) - 1.0;
        for (int i = 0; i < 256; ++i)
            table[i] = CurveByte(255.0 * (std::exp(i / n) - 1.0) / scale);
    } else {
        const auto n = static_cast<double>(256 + k);
        const double scale = std::exp(255.0 / n) - 1.0;
        for (int i = 0; i < 256; ++i)
            table[i] = CurveByte(n * std::log(i * (1.0 / 255.0) * scale + 1.0));
    }
}

#if defined(__x86_64__)
// GCC 12's AVX-512 headers start some vectors from themselves ("undefined" values the
// instructions then overwrite), which its flow analysis takes for uninitialised reads.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// CDisplayLut::LookUpRow 64 pixels at a time: each half of the table sits in two registers, a
// byte permute looks every index up in both halves, and the index's top bit picks the half. The
// last pixels of a row go through masked loads and stores, which touch no byte past its end.
struct ShuffledLevels {
    // Loads the whole 256-byte table, a quarter per register, so levels must hold 256 readable
    // bytes.
    RM_BYTE_SHUFFLES explicit ShuffledLevels(const BYTE* levels)
        : t0(_mm512_loadu_si512(levels)),
          t1(_mm512_loadu_si512(levels + 64)),
          t2(_mm512_loadu_si512(levels + 128)),
          t3(_mm512_loadu_si512(levels + 192)) {}
    // Each permute uses an index's low 7 bits to choose among the 128 bytes of t0:t1 or t2:t3. The
    // top bit then selects the second result, for indices 128 to 255.
    RM_BYTE_SHUFFLES __m512i operator()(__m512i indices) const {
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(indices),
                                      _mm512_permutex2var_epi8(t0, indices, t1),
                                      _mm512_permutex2var_epi8(t2, indices, t3));
    }
    __m512i t0, t1, t2, t3;
};

RM_BYTE_SHUFFLES void LookUpRowShuffled(const BYTE* src, BYTE* dst, const BYTE* levels, int width) {
    const ShuffledLevels look(levels);
    int x = 0;
    for (; x + 64 <= width; x += 64)
        _mm512_storeu_si512(dst + x, look(_mm512_loadu_si512(src + x)));
    if (x < width) {
        // Sets one mask bit per remaining pixel: width 100 leaves 36, so bits 0 to 35 are set.
        // width - x is 1 to 63 here, which keeps the shift in range.
        const __mmask64 rest = (uint64_t{1} << (width - x)) - 1;
        _mm512_mask_storeu_epi8(dst + x, rest, look(_mm512_maskz_loadu_epi8(rest, src + x)));
    }
}

#pragma GCC diagnostic pop
#endif

}  // namespace

void ResetLutParams(CLutParamSet* params) {
    if (params)
        params->SetDefaults();
}

// The value goes through ClampedInt, and only its low 8 bits are kept.
BYTE CurveByte(double value) {
    return static_cast<BYTE>(static_cast<uint32_t>(ClampedInt(value)) & 0xFF);
}

CDisplayLut::CDisplayLut() {
    ResetPalette(m_palette);
}

// Starting from a fresh ramp keeps earlier builds from adding up. With allChannels set, channel
// 0's settings drive all three colours; otherwise each channel applies its own settings through
// its mask. Returns the member palette, which the next Build overwrites.
const RGBQUAD* CDisplayLut::Build(const CLutParamSet& params, int allChannels) {
    m_params = params;
    ResetPalette(m_palette);
    if (allChannels) {
        ApplyChannel(m_params, 0, kAllMask);
    } else {
        for (int channel = 0; channel < 3; ++channel)
            ApplyChannel(m_params, channel, m_masks[channel]);
    }
    return m_palette;
}

// Steps run in a fixed order: brightness, contrast, gamma, exp/log, then reverse. Each is mapped
// onto the result of the one before, and a setting at its neutral value adds no step.
void CDisplayLut::ApplyChannel(const CLutParamSet& params, int channel, BYTE mask) {
    if (params.Brightness(channel) != 0) {
        BuildBrightness(m_table, params.Brightness(channel));
        ApplyTable(mask);
    }
    if (params.Contrast(channel) != 0) {
        BuildContrast(m_table, params.Contrast(channel));
        ApplyTable(mask);
    }
    if (params.Gamma(channel) != 1.0) {
        BuildGamma(m_table, params.Gamma(channel));
        ApplyTable(mask);
    }
    if (params.ExpLog(channel) != 0) {
        BuildExpLog(m_table, params.ExpLog(channel));
        ApplyTable(mask);
    }
    if (params.Reverse(channel) != 0)
        ApplyReverse(mask);
}

// Composes m_table onto the palette: each masked component is replaced by the table entry at its
// current value.
void CDisplayLut::ApplyTable(BYTE mask) {
    for (auto& entry : m_palette) {
        if (mask & kRedMask)
            entry.rgbRed = m_table[entry.rgbRed];
        if (mask & kGreenMask)
            entry.rgbGreen = m_table[entry.rgbGreen];
        if (mask & kBlueMask)
            entry.rgbBlue = m_table[entry.rgbBlue];
    }
}

void CDisplayLut::ApplyReverse(BYTE mask) {
    for (auto& entry : m_palette) {
        if (mask & kRedMask)
            entry.rgbRed = 255 - entry.rgbRed;
        if (mask & kGreenMask)
            entry.rgbGreen = 255 - entry.rgbGreen;
        if (mask & kBlueMask)
            entry.rgbBlue = 255 - entry.rgbBlue;
    }
}

// Checks the given params, or those of the last Build when params is null. True only when every
// channel's settings are the values ApplyChannel skips.
bool CDisplayLut::IsIdentity(const CLutParamSet* params) const {
    const CLutParamSet& p = params ? *params : m_params;
    for (int c = 0; c < 3; ++c) {
        if (p.Brightness(c) != 0 || p.Contrast(c) != 0 || p.Gamma(c) != 1.0 || p.ExpLog(c) != 0 ||
            p.Reverse(c) != 0)
            return false;
    }
    return true;
}

// Maps each colour component through the palette's matching channel; src and dst each need count
// entries.
void CDisplayLut::MapColourTable(const RGBQUAD* src, RGBQUAD* dst, int count) const {
    for (int i = 0; i < count; ++i) {
        dst[i].rgbBlue = m_palette[src[i].rgbBlue].rgbBlue;
        dst[i].rgbGreen = m_palette[src[i].rgbGreen].rgbGreen;
        dst[i].rgbRed = m_palette[src[i].rgbRed].rgbRed;
    }
}

// Handles only 16- and 24-bit pixels; other depths leave dst untouched. src and dst share one row
// layout.
void CDisplayLut::MapPixels(const BYTE* src, BYTE* dst, int bitsPerPixel, bool dwordRows, int width,
                            int height) const {
    if ((bitsPerPixel != 16 && bitsPerPixel != 24) || width <= 0 || height <= 0)
        return;
    const int bytesPerPixel = bitsPerPixel / 8;
    const int64_t rowBytes = SourceRowBytes(bytesPerPixel, width, dwordRows);
    for (int y = 0; y < height; ++y) {
        const BYTE* s = src + y * rowBytes;
        BYTE* d = dst + y * rowBytes;
        // 24-bit pixels are stored blue, green, red.
        if (bitsPerPixel == 24) {
            for (int x = 0; x < width; ++x, s += 3, d += 3) {
                d[0] = m_palette[s[0]].rgbBlue;
                d[1] = m_palette[s[1]].rgbGreen;
                d[2] = m_palette[s[2]].rgbRed;
            }
        } else {
            for (int x = 0; x < width; ++x, s += 2, d += 2) {
                // Uses the 5-5-5 layout with red in bits 10 to 14. Each field times 8 becomes a
                // palette index (31 gives 248), and only the top 5 bits of the looked-up level go
                // back.
                const unsigned p = s[0] | (s[1] << 8);
                const unsigned red = m_palette[((p >> 10) & 31) * 8].rgbRed;
                const unsigned green = m_palette[((p >> 5) & 31) * 8].rgbGreen;
                const unsigned blue = m_palette[(p & 31) * 8].rgbBlue;
                const unsigned out = ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
                d[0] = static_cast<BYTE>(out);
                d[1] = static_cast<BYTE>(out >> 8);
            }
        }
    }
}

// Each grey byte is the palette-mapped blue, green and red, weighted by the params' scales and
// divided by their sum; with weights 1, 1 and 1 it is their average. Weights summing to 0 give an
// all-black frame.
void CDisplayLut::ConvertToGrey(const BYTE* src, BYTE* dst, int bitsPerPixel, bool dwordRows,
                                int width, int height, const RGBQUAD* srcColourTable,
                                int colourCount) const {
    if ((bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24) || width <= 0 ||
        height <= 0)
        return;
    const int64_t dstRowBytes = GreyRowBytes(width, dwordRows);
    const unsigned w0 = m_params.BlueScale();
    const unsigned w1 = m_params.GreenScale();
    const unsigned w2 = m_params.RedScale();
    const unsigned sum = w0 + w1 + w2;
    if (sum == 0) {
        std::memset(dst, 0, static_cast<size_t>(dstRowBytes * height));
        return;
    }
    const int bytesPerPixel = bitsPerPixel / 8;
    const int64_t srcRowBytes = SourceRowBytes(bytesPerPixel, width, dwordRows);
    const auto weighted = [&](unsigned b, unsigned g, unsigned r) {
        return static_cast<BYTE>(
            (m_palette[b].rgbBlue * w0 + m_palette[g].rgbGreen * w1 + m_palette[r].rgbRed * w2) /
            sum);
    };
    if (bitsPerPixel == 8) {
        // An index has one grey level: work it out once per entry, then look pixels up.
        BYTE levels[256];
        GreyLevels(srcColourTable, colourCount, levels);
        for (int y = 0; y < height; ++y)
            LookUpRow(src + y * srcRowBytes, dst + y * dstRowBytes, levels, width);
        return;
    }
    for (int y = 0; y < height; ++y) {
        const BYTE* s = src + y * srcRowBytes;
        BYTE* d = dst + y * dstRowBytes;
        for (int x = 0; x < width; ++x, s += bytesPerPixel) {
            if (bitsPerPixel == 24) {
                d[x] = weighted(s[0], s[1], s[2]);
            } else {
                const unsigned p = s[0] | (s[1] << 8);
                d[x] = weighted((p & 31) * 8, ((p >> 5) & 31) * 8, ((p >> 10) & 31) * 8);
            }
        }
    }
}

// Levels for indices past colourCount stay 0, and so does every level when the weights sum to 0.
void CDisplayLut::GreyLevels(const RGBQUAD* srcColourTable, int colourCount,
                             BYTE levels[256]) const {
    std::fill_n(levels, 256, BYTE{0});
    const unsigned w0 = m_params.BlueScale();
    const unsigned w1 = m_params.GreenScale();
    const unsigned w2 = m_params.RedScale();
    const unsigned sum = w0 + w1 + w2;
    if (sum == 0)
        return;
    // An 8-bit frame without its own colours is a grey frame.
    RGBQUAD greyRamp[256];
    ResetPalette(greyRamp);
    const RGBQUAD* colours = srcColourTable ? srcColourTable : greyRamp;
    const int entries = srcColourTable ? std::clamp(colourCount, 0, 256) : 256;
    for (int i = 0; i < entries; ++i)
        levels[i] = static_cast<BYTE>((m_palette[colours[i].rgbBlue].rgbBlue * w0 +
                                       m_palette[colours[i].rgbGreen].rgbGreen * w1 +
                                       m_palette[colours[i].rgbRed].rgbRed * w2) /
                                      sum);
}

// HasByteShuffles is asked of the processor only once. The fallback reads and writes through
// __restrict pointers, so dst must not overlap src.
void CDisplayLut::LookUpRow(const BYTE* src, BYTE* dst, const BYTE* levels, int width) {
#if defined(__x86_64__)
    if (HasByteShuffles())
        return LookUpRowShuffled(src, dst, levels, width);
#endif
    const BYTE* __restrict s = src;
    BYTE* __restrict d = dst;
    int x = 0;
    // Eight independent lookups per round keep the loads in flight (byte k of the word is
    // pixel x + k on the little-endian machines we build for).
    static_assert(std::endian::native == std::endian::little);
    for (; x + 8 <= width; x += 8) {
        uint64_t packed;
        std::memcpy(&packed, s + x, 8);
        uint64_t out = 0;
        for (int k = 0; k < 8; ++k)
            out |= uint64_t{levels[(packed >> (8 * k)) & 0xFF]} << (8 * k);
        std::memcpy(d + x, &out, 8);
    }
    for (; x < width; ++x)
        d[x] = levels[s[x]];
}
