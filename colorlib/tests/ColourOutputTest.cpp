/*
 * Compares the vector colour writers in colour_output byte for byte with plain results:
 * WriteColourAvx2 and WriteColourAvx512 against WriteColourPlain, the smoothing writers against a
 * scalar filter followed by MatrixByte, and the demosaicing writer against a scalar demosaic
 * followed by MatrixByte. Each vector writer returns the number of pixels it handled, or 0 when it
 * does not run on this processor or the run is too short; the tests then stop or skip. Planes and
 * Matrices feed every plane value and coefficients from subnormals to infinities and NaN through
 * the paths, with guard bytes after each output.
 */
#include "colorlib/ColourOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using Rows = CColorMatrix::Rows;

// Infinities, NaN and the largest finite float appear among the special coefficients.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();
// Fill for output buffers; bytes past the output must still hold it afterwards.
constexpr std::uint8_t kGuard = 0xA5;

// Three planes of count pixels in which each plane in turn runs through every value 0 ... 32767
// while the other two are random, then random values with the extremes mixed in.
std::array<std::vector<std::int16_t>, 3> Planes(std::size_t count, std::mt19937& random) {
    std::array<std::vector<std::int16_t>, 3> planes;
    std::uniform_int_distribution<int> value(0, 32767);
    std::uniform_int_distribution<int> level(0, 4096);
    // Every fourth pixel picks one of these, so zero, the edges around 4096 and 32767 appear
    // throughout.
    const int extremes[] = {0, 1, 4095, 4096, 16380, 32767};
    for (auto& plane : planes)
        plane.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        for (int p = 0; p < 3; ++p) {
            // Pixels at multiples of 4 take an extreme, odd pixels a level in 0 ... 4096, and the
            // rest any value in 0 ... 32767.
            int v = i % 4 == 0 ? extremes[random() % 6] : i % 2 ? level(random) : value(random);
            // The sweep overrides the random value only inside its own plane's block of 32768
            // pixels.
            if (i < 3 * 32768 && static_cast<int>(i / 32768) == p)
                v = static_cast<int>(i % 32768);
            planes[p][i] = static_cast<std::int16_t>(v);
        }
    }
    return planes;
}

// Coefficients across and beyond the range the vector path scales ahead, down to subnormals and
// up to infinities, with both signs.
float RandomCoefficient(std::mt19937& random) {
    static const float special[] = {0.0f,     -0.0f,           0x1p-90f,       -0x1p-90f, 0x1p18f,
                                    -0x1p18f, 0x1.fffffep-91f, 0x1.000002p18f, 1e-40f,    -1e-45f,
                                    kMax,     -kMax,           kInf,           -kInf,     kNan,
                                    1e30f};
    std::uniform_int_distribution<int> kind(0, 3);
    // kind 2 and kind 3 both fall to the default, which is why the scaled values make up half of
    // the draws.
    switch (kind(random)) {
        case 0:
            return special[random() % std::size(special)];
        case 1:
            return std::uniform_real_distribution<float>(-8, 8)(random);
        default: {
            // 1 + u for u in [0, 1) times 2^e gives a magnitude in [2^e, 2^(e+1)) for e in -100
            // ... 30.
            const float magnitude =
                std::ldexp(1.0f + std::uniform_real_distribution<float>(0, 1)(random),
                           std::uniform_int_distribution<int>(-100, 30)(random));
            return random() % 2 ? magnitude : -magnitude;
        }
    }
}

// Four fixed matrices, then 40 random ones in four groups of ten, one group per kind of
// coefficient.
std::vector<Rows> Matrices(std::mt19937& random) {
    std::vector<Rows> matrices = {
        CColorMatrix::DefaultRows(),
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        // Sums that lie on whole multiples of 16 and just below them.
        {{{16, 0, 0}, {0.0625f, 0.0625f, 0.0625f}, {1, -1, 0.9999999f}}},
        {{{0x1p18f, -0x1p18f, 0x1p18f}, {-0x1p18f, 0x1p18f, 0x1p-90f}, {0x1p-90f, 0, -0.0f}}},
    };
    // Ordinary matrices; ones of magnitudes across the upper edge of the range the vector path
    // scales ahead, then across its lower edge; ones with any coefficient at all.
    std::uniform_real_distribution<float> ordinary(-20, 20);
    // Exponents for the second group of ten, mixing small and large magnitudes around the upper
    // edge.
    std::uniform_int_distribution<int> upper(-90, 30);
    // Exponents for the third group, reaching down to 2^-110 around the lower edge.
    std::uniform_int_distribution<int> lower(-110, 8);
    for (int k = 0; k < 40; ++k) {
        Rows m{};
        for (auto& row : m) {
            for (auto& c : row) {
                // Mantissas of 1.5 or -1.25 are exact in float, so only the exponent varies.
                const float mantissa = random() % 2 ? 1.5f : -1.25f;
                // The group is chosen from the matrix index: 0-9 ordinary, 10-19 upper, 20-29
                // lower, 30-39 any value at all.
                if (k < 10)
                    c = ordinary(random);
                else if (k < 20)
                    c = random() % 8 == 0 ? 0.0f : std::ldexp(mantissa, upper(random));
                else if (k < 30)
                    c = random() % 8 == 0 ? 0.0f : std::ldexp(mantissa, lower(random));
                else
                    c = RandomCoefficient(random);
            }
        }
        matrices.push_back(m);
    }
    return matrices;
}

// The plain and vector writers get the same planes and matrix, and the full buffers, guards
// included, must match.
TEST(ColourOutputTest, VectorPathsMatchPlainPathByteForByte) {
    using Path =
        std::size_t (*)(const std::int16_t* const*, std::size_t, const Rows&, std::uint8_t*);
    const struct {
        const char* name;
        Path write;
    } paths[] = {{"AVX2", colour_output::WriteColourAvx2},
                 {"AVX-512", colour_output::WriteColourAvx512}};
    std::mt19937 random(2029);
    // 3 * 32768 + 1000 pixels: three full sweeps and a tail after them.
    const auto planes = Planes(3 * 32768 + 1000, random);
    const std::vector<Rows> matrices = Matrices(random);
    int ran = 0;
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        for (const Rows& m : matrices) {
            // Lengths around the 32-pixel step, then the whole set.
            for (std::size_t count : {std::size_t{32}, std::size_t{33}, std::size_t{63},
                                      std::size_t{95}, planes[0].size()}) {
                const std::int16_t* p[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
                // Both buffers carry 64 guard bytes, so any stray write past 3 * count shows up as
                // a mismatch.
                std::vector<std::uint8_t> plain(3 * count + 64, kGuard);
                std::vector<std::uint8_t> vector(3 * count + 64, kGuard);
                // The plain writer runs first, and its bytes become the expected result for this
                // count and matrix.
                colour_output::WriteColourPlain(p, count, m, plain.data());
                // A return of 0 means this path does not run here, so the remaining counts for
                // this matrix are skipped.
                if (path.write(p, count, m, vector.data()) == 0)
                    break;
                ++ran;
                for (std::size_t i = 0; i < vector.size(); ++i) {
                    if (vector[i] != plain[i]) {
                        // Guard bytes past the output map to the last pixel, so the message still
                        // reports valid plane values.
                        const std::size_t px = std::min(i / 3, count - 1);
                        FAIL() << "byte " << i << " of " << count << " pixels: " << int{vector[i]}
                               << " against " << int{plain[i]} << "; planes " << p[0][px] << " "
                               << p[1][px] << " " << p[2][px] << "; matrix row " << m[2 - i % 3][0]
                               << " " << m[2 - i % 3][1] << " " << m[2 - i % 3][2];
                    }
                }
            }
        }
    }
    // A test in which neither path ran is reported as skipped, not passed.
    if (ran == 0)
        GTEST_SKIP() << "neither AVX2 nor AVX-512 on this processor";
}

// The converter's filter in its plain form: 0.75 c + (sum of the 8 neighbours) / 32, truncated.
int Smoothed(int centre, int neighbours) {
    return std::min((3 * centre + (neighbours >> 3)) >> 2, 4096);
}

// The smoothing writers, given a mid-row pointer per plane and the offsets of the rows above and
// below, must give MatrixByte of the scalar-smoothed planes for every pixel and write nothing past
// 3 * count bytes.
TEST(ColourOutputTest, SmoothingVectorPathsMatchSmoothingThenPlainPath) {
    using Path = std::size_t (*)(const std::int16_t* const*, std::ptrdiff_t, std::ptrdiff_t,
                                 std::size_t, const Rows&, std::uint8_t*, bool);
    const struct {
        const char* name;
        Path write;
    } paths[] = {{"AVX2", colour_output::WriteSmoothedColourAvx2},
                 {"AVX-512", colour_output::WriteSmoothedColourAvx512}};
    // Three rows of each plane in one buffer, in ring order (the row above stored last), with
    // values across the planes' range: a dark centre among bright neighbours and the reverse
    // give the extremes of the 16-bit arithmetic.
    constexpr int kMaxPlane = 4080;
    int ran = 0;
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        // Reseeded for each path, so both paths see the same buffers and matrices.
        std::mt19937 random(4080);
        std::uniform_int_distribution<int> level(0, kMaxPlane);
        for (const Rows& m : Matrices(random)) {
            for (std::size_t count : {std::size_t{34}, std::size_t{35}, std::size_t{63},
                                      std::size_t{66}, std::size_t{97}, std::size_t{1283}}) {
                // Five spare values per row, so rows do not touch and the neighbours at the row
                // ends stay inside the buffer.
                const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(count) + 5;
                std::array<std::vector<std::int16_t>, 3> buffers;
                for (auto& b : buffers) {
                    b.resize(3 * stride);
                    for (std::size_t i = 0; i < b.size(); ++i) {
                        // The kind changes every 8 values: random levels, then 0 on a diagonal
                        // among kMaxPlane, then random 0 or kMaxPlane, then small values below 64.
                        // At i = 8, kind 1 compares 8 with 1 and stores kMaxPlane.
                        const int kind = static_cast<int>(i / 8 % 4);
                        b[i] = static_cast<std::int16_t>(
                            kind == 0   ? level(random)
                            : kind == 1 ? (i % stride == i / 8 % stride ? 0 : kMaxPlane)
                            : kind == 2 ? kMaxPlane * (random() % 2)
                                        : random() % 64);
                    }
                }
                // The row above lies two strides after the mid row and the row below one stride
                // after it, as offsets from mid.
                const std::ptrdiff_t up = 2 * stride;
                const std::ptrdiff_t down = stride;
                const std::int16_t* mid[3] = {buffers[0].data(), buffers[1].data(),
                                              buffers[2].data()};
                std::vector<std::uint8_t> out(3 * count + 64, kGuard);
                // done is the number of pixels written, 0 when the path does not run.
                const std::size_t done = path.write(mid, up, down, count, m, out.data(), true);
                if (done == 0)
                    break;
                ++ran;
                // Once it runs, a path must handle every pixel, including both ends.
                ASSERT_EQ(done, count);
                for (std::size_t x = 0; x < count; ++x) {
                    int p[3];
                    for (int k = 0; k < 3; ++k) {
                        const std::int16_t* r = mid[k] + x;
                        // The first and last pixels keep their values.
                        p[k] = x == 0 || x + 1 == count
                                   ? r[0]
                                   : Smoothed(r[0], r[up - 1] + r[up] + r[up + 1] + r[-1] + r[1] +
                                                        r[down - 1] + r[down] + r[down + 1]);
                    }
                    for (int c = 0; c < 3; ++c) {
                        // The expected byte comes from the scalar-filtered planes through the same
                        // MatrixByte the plain writer uses.
                        const std::uint8_t expected = MatrixByte(m[2 - c], p[0], p[1], p[2]);
                        ASSERT_EQ(out[3 * x + c], expected)
                            << "pixel " << x << " of " << count << ", byte " << c << "; planes "
                            << p[0] << " " << p[1] << " " << p[2] << "; matrix row " << m[2 - c][0]
                            << " " << m[2 - c][1] << " " << m[2 - c][2];
                    }
                }
                // Bytes past the last pixel must still hold the guard.
                for (std::size_t i = 3 * count; i < out.size(); ++i)
                    ASSERT_EQ(out[i], kGuard) << "byte " << i << " beyond " << count << " pixels";
            }
        }
    }
    if (ran == 0)
        GTEST_SKIP() << "neither AVX2 nor AVX-512 on this processor";
}

// The demosaicing writer reads three rows of 16-bit samples from bytes and must give MatrixByte of
// the demosaiced planes at each interior pixel.
TEST(ColourOutputTest, DemosaicingVectorPathMatchesDemosaicThenPlainPath) {
    // Three rows of expanded samples at an odd byte address, as the converter's may lie, with
    // runs of the extremes among random ones.
    constexpr int kMaxSample = 1020;
    std::mt19937 random(1020);
    std::uniform_int_distribution<int> sample(0, kMaxSample);
    for (const Rows& m : Matrices(random)) {
        for (std::size_t count : {std::size_t{34}, std::size_t{35}, std::size_t{66},
                                  std::size_t{97}, std::size_t{1283}}) {
            // One leading byte puts the first sample at an odd address, and three rows of count
            // two-byte samples follow it.
            std::vector<std::uint8_t> bytes(1 + 3 * 2 * count);
            for (std::size_t i = 0; i < 3 * count; ++i) {
                const int kind = static_cast<int>(i / 16 % 3);
                // Kinds change every 16 samples: random levels, then runs of 1020, then values
                // below 4.
                const int v = kind == 0 ? sample(random) : kind == 1 ? kMaxSample : random() % 4;
                // Samples are stored low byte first, then high byte.
                bytes[1 + 2 * i] = static_cast<std::uint8_t>(v);
                bytes[2 + 2 * i] = static_cast<std::uint8_t>(v >> 8);
            }
            const std::uint8_t* rows[3];
            for (int r = 0; r < 3; ++r)
                rows[r] = bytes.data() + 1 + 2 * count * static_cast<std::size_t>(r);
            // Rebuilds the little-endian sample at column x of row r.
            const auto at = [&](int r, std::size_t x) {
                return rows[r][2 * x] | rows[r][2 * x + 1] << 8;
            };
            // redSites tells whether the middle row's sites are red or blue; siteFirst tells
            // whether those sites fall on odd columns, starting at pixel 1.
            for (bool redSites : {true, false}) {
                for (bool siteFirst : {true, false}) {
                    std::vector<std::uint8_t> out(3 * count + 64, kGuard);
                    const std::size_t done = colour_output::WriteDemosaicedColourAvx2(
                        rows, redSites, siteFirst, count, m, out.data());
                    if (done == 0)
                        GTEST_SKIP() << "no AVX2 on this processor";
                    ASSERT_EQ(done, count);
                    for (std::size_t x = 0; x < count; ++x) {
                        // The writer counts the end pixels in done but leaves their bytes
                        // untouched.
                        if (x == 0 || x + 1 == count) {
                            for (int c = 0; c < 3; ++c)
                                ASSERT_EQ(out[3 * x + c], kGuard) << "pixel " << x;
                            continue;
                        }
                        // Sums of the left and right neighbours, the pixels above and below, and
                        // the four diagonals.
                        const int h = at(1, x - 1) + at(1, x + 1);
                        const int v = at(0, x) + at(2, x);
                        const int d = at(0, x - 1) + at(0, x + 1) + at(2, x - 1) + at(2, x + 1);
                        const bool site = (x % 2 == 1) == siteFirst;
                        // On a site the own colour is 4 * centre, green is h + v and the opposite
                        // colour the diagonal sum; off a site the own colour is 2 * h, green is 4
                        // * centre and the opposite colour 2 * v. Everything is at four times
                        // sample scale.
                        const int own = site ? 4 * at(1, x) : 2 * h;
                        const int green = site ? h + v : 4 * at(1, x);
                        const int other = site ? d : 2 * v;
                        const int red = redSites ? own : other;
                        const int blue = redSites ? other : own;
                        for (int c = 0; c < 3; ++c) {
                            ASSERT_EQ(out[3 * x + c], MatrixByte(m[2 - c], red, green, blue))
                                << "pixel " << x << " of " << count << ", byte " << c
                                << (redSites ? ", red" : ", blue") << " sites"
                                << (siteFirst ? " from pixel 1" : " from pixel 2");
                        }
                    }
                    // Nothing may be written past 3 * count bytes.
                    for (std::size_t i = 3 * count; i < out.size(); ++i)
                        ASSERT_EQ(out[i], kGuard)
                            << "byte " << i << " beyond " << count << " pixels";
                }
            }
        }
    }
}

// A 33-pixel row is below the 34 pixels the smoothing paths need, so both return 0 and write
// nothing.
TEST(ColourOutputTest, ShortRowsAreNotSmoothedOnTheVectorPath) {
    std::vector<std::int16_t> plane(3 * 40, 100);
    // All three planes share one buffer; the rows above and below lie 40 values before and after
    // mid.
    const std::int16_t* mid[3] = {plane.data() + 40, plane.data() + 40, plane.data() + 40};
    std::vector<std::uint8_t> out(3 * 33, kGuard);
    EXPECT_EQ(colour_output::WriteSmoothedColourAvx2(mid, -40, 40, 33, CColorMatrix::DefaultRows(),
                                                     out.data()),
              0u);
    EXPECT_EQ(colour_output::WriteSmoothedColourAvx512(mid, -40, 40, 33,
                                                       CColorMatrix::DefaultRows(), out.data()),
              0u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == kGuard; }));
}

// 31 pixels is less than one 32-pixel step, so both vector writers decline. WriteColour must then
// still give MatrixByte results for all 93 bytes and leave the 8 guard bytes after them.
TEST(ColourOutputTest, ShortRunsGoThePlainWay) {
    std::mt19937 random(31);
    const auto planes = Planes(31, random);
    const std::int16_t* p[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
    std::vector<std::uint8_t> out(3 * 31 + 8, kGuard);
    EXPECT_EQ(colour_output::WriteColourAvx2(p, 31, CColorMatrix::DefaultRows(), out.data()), 0u);
    EXPECT_EQ(colour_output::WriteColourAvx512(p, 31, CColorMatrix::DefaultRows(), out.data()), 0u);
    WriteColour(p, 31, CColorMatrix::DefaultRows(), out.data());
    // Bytes within the output must match the default matrix; bytes after it must still be guards.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t expected = i < 3 * 31
                                          ? MatrixByte(CColorMatrix::DefaultRows()[2 - i % 3],
                                                       p[0][i / 3], p[1][i / 3], p[2][i / 3])
                                          : kGuard;
        ASSERT_EQ(out[i], expected) << "byte " << i;
    }
}

}  // namespace
