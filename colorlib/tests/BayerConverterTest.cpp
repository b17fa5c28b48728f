/*
 * Exercises the converter's C entry points end to end. Each conversion sets the global output mode
 * with OrvexGetSingleColor, uses the coefficients installed by OrvexSetColorCoeff, and calls
 * OrvexMonoToRgb into a guarded buffer. Results are checked against hand-worked interior pixels,
 * against reference::Convert on random, patterned and flat frames, and against neighbour bounds at
 * the borders. Other tests cover input types, degenerate matrices, refused arguments, unknown
 * modes, and the state the library keeps between calls: mode, matrix, frame shape and allocations.
 * Matrix and mode outlive a test, so the fixture resets both.
 */
#include "colorlib/Tintora.h"
#include "colorlib/tests/ReferenceConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using reference::Frame;
using reference::Matrix;

// The fixture installs this before every test, so a test that changes the matrix cannot leak it
// into the next one.
const Matrix kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
// Every byte of a conversion buffer starts as this value; any byte outside the output region that
// no longer holds it was written by the converter.
constexpr std::uint8_t kGuard = 0xA5;

// The library keeps these three rows as global state until the next call, so every later
// conversion uses them.
void SetMatrix(const Matrix& m) {
    OrvexSetColorCoeff(m[0].data(), m[1].data(), m[2].data());
}

// Reads back the coefficients the library actually stored; the model tests compare against these
// rather than the requested ones, so both sides use identical numbers.
Matrix GetMatrix() {
    Matrix m{};
    OrvexGetColorCoeff(m[0].data(), m[1].data(), m[2].data());
    return m;
}

// Samples are uniform over 0 ... 255 in row-major order; widening to size_t before multiplying
// keeps width * height out of int arithmetic.
Frame RandomFrame(int width, int height, std::mt19937& random) {
    Frame f{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    std::uniform_int_distribution<int> sample(0, 255);
    for (auto& s : f.samples)
        s = static_cast<std::uint8_t>(sample(random));
    return f;
}

// Runs one conversion into a buffer of 3 * w * h bytes plus guard bytes, and returns the bytes
// the mode writes; fails the test if anything beyond the documented scratch area is touched.
std::vector<std::uint8_t> ConvertFrame(const Frame& f, int type, int variant, int skipFilter,
                                       int mode, int offset = 0) {
    // The frame holds one sample per pixel, so the sample count is the pixel count.
    const std::size_t pixels = f.samples.size();
    // Mode 0 writes three bytes per pixel. Every other mode returns one byte per pixel but may use
    // twice that as scratch, so 2 * pixels bytes may change. For an 8 x 8 frame in mode 1, 128
    // bytes may change and 64 are returned.
    const std::size_t used = mode == 0 ? 3 * pixels : 2 * pixels;
    // Room for the full three-byte output plus 16 more guard bytes after it. Offset bytes before
    // it let the destination start at an odd address; they too must stay guards.
    std::vector<std::uint8_t> buffer(offset + 3 * pixels + 16, kGuard);
    // The mode is library state and not a conversion argument, so it has to be set before each
    // conversion.
    OrvexGetSingleColor(mode);
    // A successful conversion returns 0; the guard scan below runs even if it fails.
    EXPECT_EQ(OrvexMonoToRgb(f.width, f.height, type, variant, skipFilter, f.samples.data(),
                             buffer.data() + offset),
              0);
    // Checks both guard regions: the offset bytes in front and everything from offset + used to
    // the end.
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        if (i < static_cast<std::size_t>(offset) || i >= offset + used) {
            EXPECT_EQ(buffer[i], kGuard) << "byte " << i << " outside the output was written";
        }
    }
    // Only the bytes the mode delivers are returned; the rest of the scratch area is ignored.
    const std::size_t written = mode == 0 ? 3 * pixels : pixels;
    return {buffer.begin() + offset, buffer.begin() + offset + written};
}

// Resets the matrix to identity and the mode to 0 around each test, because both persist inside
// the library across tests.
class BayerConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetMatrix(kIdentity);
        OrvexGetSingleColor(0);
    }
    void TearDown() override { OrvexGetSingleColor(0); }
};

// An 8 x 8 frame of type 1 (samples as they are).
const Frame kGoldenFrame = {8,
                            8,
                            {
                                212, 155, 187, 148, 89,  142, 56,  13,   //
                                127, 196, 214, 129, 162, 205, 70,  31,   //
                                71,  100, 77,  107, 169, 63,  35,  158,  //
                                209, 41,  242, 72,  209, 172, 9,   221,  //
                                190, 26,  181, 25,  244, 191, 2,   207,  //
                                122, 59,  109, 127, 184, 29,  136, 32,   //
                                141, 98,  66,  128, 157, 178, 163, 87,   //
                                170, 48,  139, 171, 4,   25,  178, 9,    //
                            }};

// Exact binary fractions, with red clipped at 0 and blue at 255 somewhere.
const Matrix kGoldenMatrix = {{{1, -1, 0.25f}, {-0.25f, 1.5f, 0.125f}, {0.5f, -1, 6}}};

// One interior pixel of the golden frame under one variant, with every value the converter should
// produce there.
struct GoldenPixel {
    int variant, y, x;
    // Red, green and blue plane values at four times the sample scale, before the filter.
    std::array<int, 3> demosaic;
    // The same planes after the 3 x 3 smoothing.
    std::array<int, 3> smoothed;
    // Modes 0 (blue, green, red) and 7, 8, 9 from the smoothed planes, then from the demosaic
    // planes (filter skipped).
    std::array<int, 6> smoothedBytes;
    // The bytes when the filter is skipped, in the same order as smoothedBytes.
    std::array<int, 6> demosaicBytes;
};

// Worked by hand from the frame above. Variant 0 at (2, 2), a red sample: red 4 * 77 = 308,
// green 214 + 242 + 100 + 107 = 663, blue 196 + 129 + 41 + 72 = 438. Variant 0 at (2, 3), green
// in a red row: red 2 * (77 + 169) = 492, green 4 * 107 = 428, blue 2 * (129 + 72) = 402.
// Smoothed red at (2, 2): the demosaic red around it is 547 528 522 / 296 . 492 / 519 516 671,
// so 0.75 * 308 + 4091 / 32 = 358.84 -> 358. Mode 0 there: red (358 - 654 + 0.25 * 438) / 16 < 0
// -> 0; blue (0.5 * 358 - 654 + 6 * 438) / 16 = 134.1 -> 134.
const GoldenPixel kGoldenPixels[] = {
    {0, 2, 2, {308, 663, 438}, {358, 654, 438}, {134, 59, 0, 0, 59, 134}, {132, 60, 0, 0, 60, 132}},
    {0,
     2,
     3,
     {492, 428, 402},
     {511, 499, 421},
     {142, 42, 7, 7, 42, 142},
     {139, 35, 10, 10, 35, 139}},
    {0, 3, 2, {516, 968, 226}, {530, 827, 252}, {59, 71, 0, 0, 71, 59}, {40, 84, 0, 0, 84, 40}},
    {0,
     3,
     3,
     {671, 583, 288},
     {671, 579, 316},
     {103, 46, 10, 10, 46, 103},
     {92, 46, 10, 10, 46, 92}},
    {1,
     2,
     2,
     {414, 308, 912},
     {408, 341, 892},
     {255, 32, 18, 18, 32, 255},
     {255, 29, 20, 20, 29, 255}},
    {1,
     2,
     3,
     {428, 447, 827},
     {419, 460, 827},
     {255, 43, 10, 10, 43, 255},
     {255, 41, 11, 11, 41, 255}},
    {1, 3, 2, {258, 371, 968}, {258, 384, 927}, {255, 39, 6, 6, 39, 255}, {255, 38, 8, 8, 38, 255}},
    {1,
     3,
     3,
     {264, 288, 902},
     {274, 365, 880},
     {255, 36, 8, 8, 36, 255},
     {255, 29, 12, 12, 29, 255}},
};

// For each golden pixel, checks the three-byte mode 0 output, the single-byte modes 7 to 9 and the
// single-plane modes 1 to 6, both with and without the filter.
TEST_F(BayerConverterTest, GoldenInteriorPixelsInEveryMode) {
    SetMatrix(kGoldenMatrix);
    const Frame& f = kGoldenFrame;
    for (const GoldenPixel& g : kGoldenPixels) {
        SCOPED_TRACE(testing::Message()
                     << "variant " << g.variant << " at (" << g.y << ", " << g.x << ")");
        // Row-major pixel index; mode 0 output for this pixel starts at byte 3 * i.
        const int i = g.y * f.width + g.x;
        for (int skip = 0; skip <= 1; ++skip) {
            // With the filter skipped, the colour modes must give the bytes computed from the
            // demosaic planes.
            const auto& bytes = skip ? g.demosaicBytes : g.smoothedBytes;
            // One mode 0 conversion serves all three byte checks for this skip setting.
            const auto colour = ConvertFrame(f, 1, g.variant, skip, 0);
            EXPECT_EQ(colour[3 * i], bytes[0]);
            EXPECT_EQ(colour[3 * i + 1], bytes[1]);
            EXPECT_EQ(colour[3 * i + 2], bytes[2]);
            // Modes 7, 8 and 9 give the red, green and blue matrix outputs, which sit at positions
            // 3, 4 and 5 of the expected bytes.
            for (int mode = 7; mode <= 9; ++mode)
                EXPECT_EQ(ConvertFrame(f, 1, g.variant, skip, mode)[i], bytes[mode - 4])
                    << "mode " << mode;
            // Type 1 maps a quarter plane value to itself below 256.
            for (int plane = 0; plane < 3; ++plane) {
                // Modes 1 to 3 show the demosaic planes whether or not the filter runs. Red at (2,
                // 2) for variant 0 is 308 / 4 = 77.
                EXPECT_EQ(ConvertFrame(f, 1, g.variant, skip, 1 + plane)[i], g.demosaic[plane] / 4);
                // Modes 4 to 6 show the smoothed planes, or the demosaic planes when the filter is
                // skipped. Smoothed red at (2, 2) gives 358 / 4 = 89.
                const int filtered = skip ? g.demosaic[plane] : g.smoothed[plane];
                EXPECT_EQ(ConvertFrame(f, 1, g.variant, skip, 4 + plane)[i], filtered / 4);
            }
        }
    }
}

// Compares every byte of every mode with the literal model across input types, variants, filter
// settings and frame sizes from 1 x 1 up.
TEST_F(BayerConverterTest, MatchesLiteralModelOnRandomFrames) {
    // A fixed seed keeps the frames and matrices the same on every run, so a failure can be
    // repeated.
    std::mt19937 random(20261209);
    // The wide frames reach every vector path with tails of every length beside it; 34 and 66
    // pixels are the narrowest rows of the 32-pixel steps and of those that hand sums on.
    const std::pair<int, int> sizes[] = {{1, 1},  {1, 7},  {7, 1},   {2, 2},   {6, 2},   {3, 3},
                                         {4, 5},  {9, 3},  {8, 8},   {17, 6},  {31, 11}, {34, 3},
                                         {64, 4}, {66, 4}, {40, 33}, {130, 4}, {197, 5}};
    // Random coefficients in -8 ... 8 send mode 0 sums well past both ends of the byte range.
    std::uniform_real_distribution<float> coeff(-8, 8);
    // Counts frames, so that the third, sixth and later multiples of three keep the
    // zero-initialised matrix.
    int frames = 0;
    for (auto [w, h] : sizes) {
        const Frame f = RandomFrame(w, h, random);
        // Every third frame with the default matrix, the others with a random one.
        Matrix m{};
        // The pre-increment makes frames 1 and 2 random, frame 3 the default, and so on.
        if (++frames % 3 != 0) {
            for (auto& row : m) {
                for (auto& c : row)
                    c = coeff(random);
            }
        }
        SetMatrix(m);
        // The model gets the coefficients the library reports, whatever it made of the request.
        m = GetMatrix();
        // Only these input types expand samples; the input-type test shows types 4, 5 and 8 giving
        // zero.
        for (int type : {0, 1, 2, 3, 6, 7}) {
            for (int variant : {0, 3}) {
                for (int skip : {0, 1}) {
                    for (int mode = 0; mode <= 9; ++mode) {
                        // When w + h is odd the destination starts one byte in, for example 4 x 5.
                        // ASSERT stops at the first mismatch so one fault does not flood the log.
                        ASSERT_EQ(ConvertFrame(f, type, variant, skip, mode, (w + h) % 2),
                                  reference::Convert(f, type, variant, skip != 0, mode, m))
                            << w << "x" << h << " type " << type << " variant " << variant
                            << " skip " << skip << " mode " << mode;
                    }
                }
            }
        }
    }
}

// Fixed patterns of extreme samples, checked against the model with the golden matrix in every
// mode.
TEST_F(BayerConverterTest, MatchesLiteralModelOnPatternedFrames) {
    // Hard edges between the darkest and brightest samples take the 16-bit arithmetic of the
    // smoothing and the colour output to its extremes, in every lane of a step and at the row ends.
    const struct {
        // Used only in failure messages.
        const char* name;
        // Gives the sample at row y and column x; each pattern keeps it within 0 ... 255.
        int (*sample)(int y, int x);
    } patterns[] = {
        {"checkerboard of 2 x 2 blocks",
         [](int y, int x) { return (y / 2 + x / 2) % 2 ? 255 : 0; }},
        {"dark dots on bright", [](int y, int x) { return (y * 7 + x) % 5 == 0 ? 0 : 255; }},
        {"bright dots on dark", [](int y, int x) { return (y * 3 + x) % 7 == 0 ? 255 : 0; }},
        {"ramp", [](int y, int x) { return (x * 5 + y * 11) % 256; }},
    };
    // Widths of 34 and 66 pixels are the narrowest the random test names, and 130 and 197 add more
    // steps with tails beside them.
    const std::pair<int, int> sizes[] = {{34, 3}, {66, 5}, {130, 4}, {197, 6}};
    Matrix m = kGoldenMatrix;
    // One matrix for every pattern, read back so the model uses the stored coefficients.
    SetMatrix(m);
    m = GetMatrix();
    for (const auto& pattern : patterns) {
        for (auto [w, h] : sizes) {
            // Row-major frame filled from the pattern below.
            Frame f{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h)};
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    f.samples[static_cast<std::size_t>(y) * w + x] =
                        static_cast<std::uint8_t>(pattern.sample(y, x));
            }
            // Types 0 and 3 are the widest expansions in the input-type cases, up to 1016 and
            // 1020, so they push the planes hardest.
            for (int type : {0, 3}) {
                for (int variant : {0, 3}) {
                    for (int skip : {0, 1}) {
                        for (int mode = 0; mode <= 9; ++mode) {
                            ASSERT_EQ(ConvertFrame(f, type, variant, skip, mode),
                                      reference::Convert(f, type, variant, skip != 0, mode, m))
                                << pattern.name << ", " << w << "x" << h << " type " << type
                                << " variant " << variant << " skip " << skip << " mode " << mode;
                        }
                    }
                }
            }
        }
    }
}

// A frame in which each colour site holds one fixed level must give that level everywhere, borders
// and corners included, in every plane and in mode 0.
TEST_F(BayerConverterTest, ConstantColoursFillEveryPixelIncludingBorders) {
    // Each colour site has its own level; every pixel of a plane, corners included, must then
    // show that level at the same 4x scale.
    const std::pair<int, int> sizes[] = {{8, 8}, {9, 7}, {3, 3}, {2, 2}, {5, 2}, {2, 5}, {16, 9}};
    // Levels for plane indices 0, 1 and 2 as returned by reference::ColourAt, all distinct, so a
    // pixel filled from the wrong plane shows.
    const int levels[3] = {200, 120, 40};
    for (int variant : {0, 1}) {
        for (auto [w, h] : sizes) {
            Frame f{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h)};
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    f.samples[y * w + x] =
                        static_cast<std::uint8_t>(levels[reference::ColourAt(variant, y, x)]);
            }
            // Mode m shows plane (m - 1) % 3: modes 1 and 4 give 200, modes 2 and 5 give 120,
            // modes 3 and 6 give 40.
            for (int mode = 1; mode <= 6; ++mode) {
                const auto out = ConvertFrame(f, 1, variant, 0, mode);
                EXPECT_TRUE(std::all_of(out.begin(), out.end(),
                                        [&](int v) { return v == levels[(mode - 1) % 3]; }))
                    << w << "x" << h << " variant " << variant << " mode " << mode;
            }
            // Identity matrix: 4 * level / 16.
            const auto colour = ConvertFrame(f, 1, variant, 0, 0);
            // Bytes come blue, green, red: 40 / 4 = 10, 120 / 4 = 30, 200 / 4 = 50.
            for (std::size_t i = 0; i < colour.size(); i += 3) {
                ASSERT_EQ(colour[i], 10) << i;
                ASSERT_EQ(colour[i + 1], 30) << i;
                ASSERT_EQ(colour[i + 2], 50) << i;
            }
        }
    }
}

// At the frame edges the demosaic value must stay within the range of the same-colour samples
// around it, and the filter must leave it unchanged.
TEST_F(BayerConverterTest, BorderValuesStayWithinTheirNeighbours) {
    std::mt19937 random(7);
    for (int variant : {0, 1}) {
        for (auto [w, h] : {std::pair{8, 8}, std::pair{7, 5}, std::pair{2, 9}}) {
            const Frame f = RandomFrame(w, h, random);
            for (int plane = 0; plane < 3; ++plane) {
                // The filter is skipped, so modes 1 to 3 give the raw demosaic planes.
                const auto demosaic = ConvertFrame(f, 1, variant, 1, 1 + plane);
                // The filter runs; modes 4 to 6 give the smoothed planes, which should match on
                // the border.
                const auto smoothed = ConvertFrame(f, 1, variant, 0, 4 + plane);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        // Interior pixels are skipped; only the outer ring is checked.
                        if (y != 0 && x != 0 && y != h - 1 && x != w - 1)
                            continue;
                        // A quarter of the 4x level lies between the same-colour samples of the
                        // 3 x 3 neighbourhood.
                        int lo = 255, hi = 0;
                        for (int dy = -1; dy <= 1; ++dy) {
                            for (int dx = -1; dx <= 1; ++dx) {
                                const int ny = y + dy, nx = x + dx;
                                // Neighbours outside the frame or of another colour do not count
                                // toward the bounds.
                                if (ny < 0 || nx < 0 || ny >= h || nx >= w ||
                                    reference::ColourAt(variant, ny, nx) != plane)
                                    continue;
                                lo = std::min<int>(lo, f.samples[ny * w + nx]);
                                hi = std::max<int>(hi, f.samples[ny * w + nx]);
                            }
                        }
                        // Both outputs are one byte per pixel, so the pixel index addresses them
                        // directly.
                        const int i = y * w + x;
                        EXPECT_GE(demosaic[i], lo) << "(" << y << ", " << x << ") plane " << plane;
                        EXPECT_LE(demosaic[i], hi) << "(" << y << ", " << x << ") plane " << plane;
                        // The smoothed border is the demosaic border.
                        EXPECT_EQ(smoothed[i], demosaic[i]) << "(" << y << ", " << x << ")";
                    }
                }
            }
        }
    }
}

// Each case gives the level a flat frame of one sample should reach once expanded, and the byte
// mode 1 maps it back to. Types 4, 5, 8 and -1 expect zero in both.
TEST_F(BayerConverterTest, InputTypesExpandAndFoldBack) {
    // A flat frame keeps its expanded level in every plane: mode 0 with the identity matrix shows
    // the expanded value / 4, mode 1 folds it back through the 8-bit map.
    struct Case {
        int type, sample, expanded, folded;
    };
    const Case cases[] = {
        {0, 0, 0, 0},       {0, 63, 63, 63},     {0, 64, 64, 64},    {0, 95, 126, 95},
        {0, 96, 128, 96},   {0, 191, 508, 191},  {0, 192, 512, 192}, {0, 255, 1016, 255},
        {1, 200, 200, 200}, {7, 255, 255, 255},  {2, 100, 200, 100}, {2, 255, 510, 255},
        {3, 100, 400, 100}, {3, 255, 1020, 255}, {6, 127, 127, 127}, {6, 128, 128, 128},
        {6, 191, 254, 254}, {6, 192, 256, 255},  {6, 255, 508, 255}, {4, 200, 0, 0},
        {5, 200, 0, 0},     {8, 200, 0, 0},      {-1, 200, 0, 0},
    };
    for (const Case& c : cases) {
        // A 4 x 4 frame has interior pixels, so pixel 5 at (1, 1) is away from the border.
        const Frame f{4, 4, std::vector<std::uint8_t>(16, static_cast<std::uint8_t>(c.sample))};
        const auto colour = ConvertFrame(f, c.type, 0, 0, 0);
        // Byte 15 is the blue byte of pixel 5; with identity coefficients it is the expanded level
        // / 4, capped at 255. Type 0 at 255 gives 1016 / 4 = 254.
        EXPECT_EQ(colour[3 * 5], std::min(c.expanded / 4, 255))
            << "type " << c.type << " sample " << c.sample;
        // Mode 1 reads the red plane of the same frame back through the 8-bit map.
        const auto folded = ConvertFrame(f, c.type, 0, 0, 1);
        EXPECT_EQ(folded[5], c.folded) << "type " << c.type << " sample " << c.sample;
    }
}

// Overflowing, infinite and NaN coefficients must saturate on every path exactly as in the model.
TEST_F(BayerConverterTest, DegenerateMatricesSaturateLikeTheModel) {
    // Sums beyond the 32-bit range, infinities and NaNs (a zero sample times an infinity) must
    // come out as the literal model's 0 or 255 on the vector paths as on the plain one; the
    // frame is wide enough for every vector step with tails beside them.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    const Matrix matrices[] = {
        {{{1e30f, 0, 0}, {0, -1e30f, 0}, {1e9f, -1e9f, 1e9f}}},
        {{{kInf, 1, 1}, {-kInf, 1, 1}, {kInf, -kInf, 0}}},
        {{{kNan, 1, 1}, {1, kNan, 1}, {3, 3, 3}}},
        {{{-1e-30f, 0, 0}, {0.0625f, 0.0625f, 0.0625f}, {-0.01f, 0.01f, -0.01f}}},
    };
    std::mt19937 random(29);
    // At 83 pixels wide the frame covers several vector steps and leaves a tail after them.
    Frame f = RandomFrame(83, 5, random);
    // Zeroing every seventh sample creates zero-times-infinity products, which give NaN.
    for (std::size_t i = 0; i < f.samples.size(); i += 7)
        f.samples[i] = 0;
    for (const Matrix& m : matrices) {
        SetMatrix(m);
        // The model uses the read-back coefficients, so both sides start from the same stored
        // values.
        const Matrix used = GetMatrix();
        for (int skip : {0, 1}) {
            EXPECT_EQ(ConvertFrame(f, 0, 0, skip, 0),
                      reference::Convert(f, 0, 0, skip != 0, 0, used))
                << "skip " << skip << " first coefficient " << m[0][0];
        }
    }
}

// With every sample zero, every output byte must be zero, including under a matrix with huge
// coefficients.
TEST_F(BayerConverterTest, AllZeroFrameGivesZeroWhateverTheMatrix) {
    const Frame f{9, 6, std::vector<std::uint8_t>(54, 0)};
    const Matrix matrices[] = {
        Matrix{}, kGoldenMatrix, {{{-5, -5, -5}, {1e30f, -1e30f, 1e30f}, {0.001f, 3, -7}}}};
    for (const Matrix& m : matrices) {
        SetMatrix(m);
        for (int type : {0, 3, 6}) {
            for (int skip : {0, 1}) {
                // Skip also selects the variant, so variant 0 runs filtered and variant 1
                // unfiltered.
                const auto out = ConvertFrame(f, type, skip, skip, 0);
                EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int v) { return v == 0; }));
            }
        }
    }
}

// Modes outside 0 ... 9 are accepted and echoed back, yet a conversion then still reports success
// and writes nothing.
TEST_F(BayerConverterTest, OtherModesWriteNothing) {
    const Frame f{6, 4, std::vector<std::uint8_t>(24, 90)};
    for (int mode : {10, -1, 1000, std::numeric_limits<int>::min()}) {
        // OrvexGetSingleColor returns the mode it was given, even INT_MIN.
        EXPECT_EQ(OrvexGetSingleColor(mode), mode);
        std::vector<std::uint8_t> dst(3 * 24, kGuard);
        // Success is reported even though no byte is produced.
        EXPECT_EQ(OrvexMonoToRgb(6, 4, 1, 0, 0, f.samples.data(), dst.data()), 0);
        EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](int v) { return v == kGuard; }));
    }
}

// Null buffers, negative sizes and sizes past 65535 are refused with -1; a zero width or height
// succeeds with no work. In every case the destination stays untouched.
TEST_F(BayerConverterTest, BadArgumentsAreRefused) {
    std::vector<std::uint8_t> src(64, 100);
    std::vector<std::uint8_t> dst(3 * 64, kGuard);
    struct Case {
        int width, height;
        bool nullSrc, nullDst;
        int result;
    };
    // 65536 and 70000 are refused even when the other side is 0, so the size limit is checked
    // before the empty-frame case returns.
    const Case cases[] = {
        {8, 8, true, false, -1},      {8, 8, false, true, -1},    {-8, 8, false, false, -1},
        {8, -8, false, false, -1},    {-8, -8, false, false, -1}, {65536, 0, false, false, -1},
        {0, 70000, false, false, -1}, {0, 8, false, false, 0},    {8, 0, false, false, 0},
        {0, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrvexMonoToRgb(c.width, c.height, 0, 0, 0, c.nullSrc ? nullptr : src.data(),
                                 c.nullDst ? nullptr : dst.data()),
                  c.result)
            << c.width << "x" << c.height;
        // The guard check covers the refused calls as well as the accepted empty ones.
        EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](int v) { return v == kGuard; }));
    }
    // OrvexRgbSetup takes sizes 0 ... 65535 per side; -1 and 65536 are refused.
    EXPECT_EQ(OrvexRgbSetup(-1, 1), -1);
    EXPECT_EQ(OrvexRgbSetup(1, 65536), -1);
    EXPECT_EQ(OrvexRgbSetup(0, 0), 0);
    EXPECT_EQ(OrvexRgbSetup(65535, 0), 0);
    // A good frame after all that converts normally.
    const Frame f{8, 8, src};
    // A flat frame of 100s in type 1, mode 1 must give 100 at every pixel, showing that the
    // refusals left no bad state behind.
    EXPECT_EQ(ConvertFrame(f, 1, 0, 0, 1), std::vector<std::uint8_t>(64, 100));
}

// A 12 x 4 frame and a 4 x 12 frame have the same pixel count, so this checks that the library
// notices the change of shape.
TEST_F(BayerConverterTest, NewShapeWithSamePixelCountIsTakenUp) {
    std::mt19937 random(3);
    const Frame wide = RandomFrame(12, 4, random);
    Frame tall = wide;
    tall.width = 4;
    tall.height = 12;
    for (int mode : {0, 2, 5}) {
        // Converting wide first leaves the library set up for the 12-wide shape before the tall
        // frame arrives.
        ConvertFrame(wide, 0, 0, 0, mode);
        EXPECT_EQ(ConvertFrame(tall, 0, 0, 0, mode),
                  reference::Convert(tall, 0, 0, false, mode, kIdentity));
        // Back to the wide shape, which must also be taken up again.
        EXPECT_EQ(ConvertFrame(wide, 0, 0, 0, mode),
                  reference::Convert(wide, 0, 0, false, mode, kIdentity));
    }
    // The white-balance region follows the new width too: row 1 of a 4-wide image.
    std::vector<std::uint8_t> rgb(4 * 12 * 3, 0);
    for (int x = 0; x < 4; ++x)
        std::fill_n(&rgb[(4 + x) * 3], 3, 90);
    // This conversion makes 4 the current width.
    ConvertFrame(tall, 0, 0, 0, 0);
    // At the stale width of 12, row 1 would start at pixel 12, which holds zeros, and red would
    // not come out as 90.
    OrvexWhiteBalanceRegion(0, 1, 4, 1, rgb.data());
    int r = 0, g = 0, b = 0;
    OrvexGetWhiteBalance(&r, &g, &b);
    EXPECT_EQ(r, 90);
    SetMatrix(kIdentity);
}

// Repeated deallocation must be harmless, and the next conversion must give identical bytes,
// whether it sets itself up or follows an explicit OrvexRgbSetup.
TEST_F(BayerConverterTest, ConvertsAgainAfterDeallocate) {
    std::mt19937 random(5);
    const Frame f = RandomFrame(10, 6, random);
    const auto before = ConvertFrame(f, 0, 1, 0, 0);
    TintoraDeallocate();
    // A second deallocation in a row, with nothing left to free.
    TintoraDeallocate();
    EXPECT_EQ(ConvertFrame(f, 0, 1, 0, 0), before);
    TintoraDeallocate();
    // An explicit setup after deallocation succeeds before the conversion.
    EXPECT_EQ(OrvexRgbSetup(10, 6), 0);
    EXPECT_EQ(ConvertFrame(f, 0, 1, 0, 0), before);
}

// The mode setter echoes any value, 42 and -7 included. ConvertFrame then sets mode 0 itself, and
// TearDown resets it.
TEST_F(BayerConverterTest, OutputModeIsKept) {
    for (int mode : {0, 3, 9, 42, -7})
        EXPECT_EQ(OrvexGetSingleColor(mode), mode);
    // The matrix is not touched by converting.
    SetMatrix(kGoldenMatrix);
    // A full conversion must leave the stored coefficients exactly as they were set.
    ConvertFrame(kGoldenFrame, 1, 0, 0, 0);
    EXPECT_EQ(GetMatrix(), kGoldenMatrix);
}

}  // namespace
