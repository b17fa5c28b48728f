#include "colorlib/SampleMap.h"

#include "colorlib/CpuFeatures.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef TINTORA_AVX2
#include <immintrin.h>
#endif

namespace {

int ExpandSample(int type, int a) {
    switch (type) {
        case 0:
            if (a < 64)
                return a;
            if (a < 96)
                return 2 * a - 64;
            if (a < 192)
                return 4 * a - 256;
            return 8 * a - 1024;
        case 1:
        case 7:
            return a;
        case 2:
            return 2 * a;
        case 3:
            return 4 * a;
        case 6:
            if (a < 128)
                return a;
            if (a < 192)
                return 2 * a - 128;
            return 4 * a - 512;
        default:
            return 0;
    }
}

}  // namespace

void BuildInputTable(int type, InputTable& table) {
    for (int a = 0; a < 256; ++a)
        table[a] = static_cast<std::uint16_t>(ExpandSample(type, a));
}

InputRamps DescribeInputTable(const InputTable& table) {
    // Each change of slope starts a ramp whose weight is the change; slopes are taken modulo
    // 2^16, so the ramps add up to every entry exactly.
    const auto slopeAt = [&table](int a) {
        return static_cast<int>(static_cast<std::int16_t>(table[a + 1] - table[a]));
    };
    InputRamps ramps;
    ramps.offset = table[0];
    int slope = 0;
    for (int a = 0; a < 255; ++a) {
        const int next = slopeAt(a);
        if (a > 0 && next == slope)
            continue;
        if (ramps.count == InputRamps::kMax || next - slope < -64 || next - slope > 64)
            return {};
        ramps.start[ramps.count] = static_cast<std::uint8_t>(a);
        ramps.weight[ramps.count] = static_cast<std::int8_t>(next - slope);
        ++ramps.count;
        slope = next;
    }
    return ramps;
}

namespace {

#ifdef TINTORA_AVX2
// GCC 12's AVX-512 headers start some vectors from themselves ("undefined" values the
// instructions then overwrite), which its flow analysis takes for uninitialised reads.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// 64 samples a step, the last step going over the final 64 again; returns 0 (nothing expanded)
// for fewer. The table's low and high bytes lie in four registers each, looked up as two halves
// of 128 entries by byte permutes across two registers, the top bit of the sample choosing the
// half. The samples are first put in the order that lets the byte interleave of each 128-bit
// lane give the expanded values in sample order.
TINTORA_AVX512_TARGET std::size_t ExpandSamplesAvx512(const InputTable& table,
                                                      const std::uint8_t* src, std::size_t count,
                                                      std::uint8_t* mosaic) {
    if (count < 64)
        return 0;
    // Byte b of the low and of the high bytes of 64 entries from two registers of 32 words each.
    static constexpr auto kSplit = [] {
        struct {
            alignas(64) std::uint8_t at[2][64];
        } t{};
        for (int b = 0; b < 64; ++b) {
            t.at[0][b] = static_cast<std::uint8_t>(2 * b);
            t.at[1][b] = static_cast<std::uint8_t>(2 * b + 1);
        }
        return t;
    }();
    __m512i part[2][4];
    for (int k = 0; k < 2; ++k) {
        const __m512i split = _mm512_load_si512(kSplit.at[k]);
        for (int q = 0; q < 4; ++q) {
            part[k][q] = _mm512_permutex2var_epi8(_mm512_loadu_si512(table.data() + 64 * q), split,
                                                  _mm512_loadu_si512(table.data() + 64 * q + 32));
        }
    }
    // Lane k: samples 8k ... 8k + 7, then 32 + 8k ... 32 + 8k + 7.
    const __m512i order = _mm512_setr_epi64(0, 4, 1, 5, 2, 6, 3, 7);
    for (std::size_t next = 0; next < count;) {
        const std::size_t i = std::min(next, count - 64);
        const __m512i a = _mm512_permutexvar_epi64(order, _mm512_loadu_si512(src + i));
        const __mmask64 upper = _mm512_movepi8_mask(a);
        __m512i half[2];
        for (int k = 0; k < 2; ++k) {
            half[k] =
                _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(part[k][0], a, part[k][1]),
                                       _mm512_permutex2var_epi8(part[k][2], a, part[k][3]));
        }
        _mm512_storeu_si512(mosaic + 2 * i, _mm512_unpacklo_epi8(half[0], half[1]));
        _mm512_storeu_si512(mosaic + 2 * i + 64, _mm512_unpackhi_epi8(half[0], half[1]));
        next = i + 64;
    }
    return count;
}

#pragma GCC diagnostic pop
#endif

}  // namespace

namespace sample_map {

#ifdef TINTORA_AVX2
namespace {

// 32 samples a step, the last step going over the final 32 again (count >= 32). The ramps beyond
// the first come from saturating byte subtractions; byte pairs (a, ramp 1) and (ramp 2, ramp 3)
// then meet their weights in one multiply-add each. With weights within -64 ... 64 a pair's sum
// stays within 2 * 255 * 64 < 2^15, so the multiply-add never saturates and the sums are exact
// modulo 2^16. kOffset: the table does not start at 0.
template <bool kOffset>
__attribute__((target("avx2"))) void ExpandSamples32Avx2(const InputRamps& ramps,
                                                         const std::uint8_t* src, std::size_t count,
                                                         std::uint8_t* mosaic) {
    // Weight pairs as the bytes of 16-bit lanes, low byte first.
    const auto pair = [&ramps](int k) {
        return static_cast<short>(static_cast<std::uint8_t>(ramps.weight[k]) |
                                  static_cast<std::uint8_t>(ramps.weight[k + 1]) << 8);
    };
    const __m256i w01 = _mm256_set1_epi16(pair(0));
    const __m256i w23 = _mm256_set1_epi16(pair(2));
    const __m256i s1 = _mm256_set1_epi8(static_cast<char>(ramps.start[1]));
    const __m256i s2 = _mm256_set1_epi8(static_cast<char>(ramps.start[2]));
    const __m256i s3 = _mm256_set1_epi8(static_cast<char>(ramps.start[3]));
    const __m256i offset = _mm256_set1_epi16(static_cast<short>(ramps.offset));
    for (std::size_t next = 0; next < count;) {
        const std::size_t i = std::min(next, count - 32);
        // Samples 0-7 16-23 | 8-15 24-31, so that the unpacks below give 0-15 and 16-31.
        const __m256i a = _mm256_permute4x64_epi64(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), 0xD8);
        const __m256i r1 = _mm256_subs_epu8(a, s1);
        const __m256i r2 = _mm256_subs_epu8(a, s2);
        const __m256i r3 = _mm256_subs_epu8(a, s3);
        __m256i low = _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, r1), w01),
                                       _mm256_maddubs_epi16(_mm256_unpacklo_epi8(r2, r3), w23));
        __m256i high = _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, r1), w01),
                                        _mm256_maddubs_epi16(_mm256_unpackhi_epi8(r2, r3), w23));
        if constexpr (kOffset) {
            low = _mm256_add_epi16(low, offset);
            high = _mm256_add_epi16(high, offset);
        }
        __m256i* out = reinterpret_cast<__m256i*>(mosaic + 2 * i);
        _mm256_storeu_si256(out, low);
        _mm256_storeu_si256(out + 1, high);
        next = i + 32;
    }
}

}  // namespace

__attribute__((target("avx2"))) std::size_t ExpandSamplesAvx2(const InputRamps& ramps,
                                                              const std::uint8_t* src,
                                                              std::size_t count,
                                                              std::uint8_t* mosaic) {
    if (ramps.count == 0 || count < 32 || !HasAvx2())
        return 0;
    if (ramps.offset != 0)
        ExpandSamples32Avx2<true>(ramps, src, count, mosaic);
    else
        ExpandSamples32Avx2<false>(ramps, src, count, mosaic);
    return count;
}
#else
std::size_t ExpandSamplesAvx2(const InputRamps&, const std::uint8_t*, std::size_t, std::uint8_t*) {
    return 0;
}
#endif

}  // namespace sample_map

void ExpandSamples(const InputTable& table, const InputRamps& ramps, const std::uint8_t* src,
                   std::size_t count, std::uint8_t* mosaic) {
    std::size_t i = 0;
#ifdef TINTORA_AVX2
    if (HasAvx512())
        i = ExpandSamplesAvx512(table, src, count, mosaic);
    if (i == 0)
        i = sample_map::ExpandSamplesAvx2(ramps, src, count, mosaic);
#else
    (void)ramps;
#endif
    // Four samples per store on little-endian machines: the stores dominate otherwise.
    for (; std::endian::native == std::endian::little && i + 4 <= count; i += 4) {
        const std::uint64_t four =
            std::uint64_t{table[src[i]]} | std::uint64_t{table[src[i + 1]]} << 16 |
            std::uint64_t{table[src[i + 2]]} << 32 | std::uint64_t{table[src[i + 3]]} << 48;
        std::memcpy(mosaic + 2 * i, &four, sizeof four);
    }
    for (; i < count; ++i) {
        const std::uint16_t v = table[src[i]];
        std::memcpy(mosaic + 2 * i, &v, sizeof v);
    }
}

std::uint8_t MapTo8Bit(int type, int x) {
    x = std::clamp(x, 0, 1023);
    int y = 0;
    switch (type) {
        case 0:
            if (x <= 63)
                y = x;
            else if (x <= 127)
                y = x / 2 + 32;
            else if (x <= 511)
                y = x / 4 + 64;
            else
                y = x / 8 + 128;
            break;
        case 6:
        case 7:
            // Type 6 expands up to 508: keeping only the low byte would turn bright pixels dark.
            y = std::min(x, 255);
            break;
        case 1:
            y = std::min(x, 255);
            break;
        case 2:
            y = x <= 511 ? x / 2 : 255;
            break;
        case 3:
            y = x / 4;
            break;
        default:
            y = 0;
            break;
    }
    return static_cast<std::uint8_t>(y);
}
