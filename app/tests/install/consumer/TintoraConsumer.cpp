// Converts a flat colour field through the installed Tintora and checks the pixels against
// what its header promises.
#include <colorlib/Tintora.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int g_failures = 0;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAIL: %s\n", what);
        ++g_failures;
    }
}

constexpr int kWidth = 64;
constexpr int kHeight = 16;
constexpr int kMargin = 2;  // The demosaic's neighbours are all inside from here on.
constexpr unsigned char kRed = 100, kGreen = 60, kBlue = 30;

// Variant 0: R G / G B.
std::vector<unsigned char> Mosaic() {
    std::vector<unsigned char> frame(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            frame[y * kWidth + x] =
                (y % 2 == 0) ? (x % 2 == 0 ? kRed : kGreen) : (x % 2 == 0 ? kGreen : kBlue);
    return frame;
}

// Input type 3 (times 4) puts a sample s at 16 * s in every plane of a flat field, so a mode-0
// byte is the row's (X1 * 16r + X2 * 16g + X3 * 16b) / 16, cut to 0..255.
int Expected(const float row[3]) {
    const float sum = row[0] * 16 * kRed + row[1] * 16 * kGreen + row[2] * 16 * kBlue;
    const float value = sum / 16;
    return value < 0 ? 0 : value > 255 ? 255 : static_cast<int>(value);
}

// Every inner pixel is blue, green, red = the three rows' values, within tolerance.
bool InnerPixelsAre(const std::vector<unsigned char>& out, int b, int g, int r, int tolerance) {
    for (int y = kMargin; y < kHeight - kMargin; ++y)
        for (int x = kMargin; x < kWidth - kMargin; ++x) {
            const unsigned char* p = &out[3 * (y * kWidth + x)];
            const int want[3] = {b, g, r};
            for (int c = 0; c < 3; ++c) {
                const int d = p[c] - want[c];
                if (d > tolerance || d < -tolerance) {
                    std::fprintf(stderr, "pixel (%d, %d) channel %d: %d, expected %d\n", x, y, c,
                                 p[c], want[c]);
                    return false;
                }
            }
        }
    return true;
}

}  // namespace

int main() {
    char version[8] = {};
    Check(TintoraVersion(version) == 5 && std::strcmp(version, "2.20") == 0, "version 2.20");
    Check(TintoraInialize() == 0, "TintoraInialize answers 0");
    Check(OrvexRgbSetup(-1, kHeight) == -1 && OrvexRgbSetup(kWidth, 65536) == -1,
          "set-up refuses sizes out of range");
    Check(OrvexGetSingleColor(0) == 0, "output mode 0");

    const std::vector<unsigned char> frame = Mosaic();
    std::vector<unsigned char> out(3 * kWidth * kHeight);
    Check(OrvexMonoToRgb(kWidth, kHeight, 3, 0, 1, nullptr, out.data()) == -1,
          "conversion refuses a missing source");

    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    OrvexSetColorCoeff(identity[0], identity[1], identity[2]);
    Check(OrvexMonoToRgb(kWidth, kHeight, 3, 0, 1, frame.data(), out.data()) == 0, "conversion");
    Check(InnerPixelsAre(out, kBlue, kGreen, kRed, 0), "identity matrix gives the field's colour");

    // Balance scales a row by 1 + k and keeps the base matrix.
    TintoraBalance(0.5f, 0, 0);
    float r[3], g[3], b[3];
    OrvexGetColorCoeff(r, g, b);
    Check(r[0] == 1.5f && g[1] == 1 && b[2] == 1, "balance scales the red row");
    Check(OrvexMonoToRgb(kWidth, kHeight, 3, 0, 1, frame.data(), out.data()) == 0, "conversion");
    Check(InnerPixelsAre(out, kBlue, kGreen, kRed * 3 / 2, 0), "balanced red");
    TintoraBalance(0, 0, 0);

    // Nine zeros select the built-in matrix; the bytes follow the header's formula.
    const float zeros[3] = {0, 0, 0};
    OrvexSetColorCoeff(zeros, zeros, zeros);
    OrvexGetColorCoeff(r, g, b);
    Check(r[0] != 0 || r[1] != 0 || r[2] != 0, "the default matrix is in place");
    Check(OrvexMonoToRgb(kWidth, kHeight, 3, 0, 1, frame.data(), out.data()) == 0, "conversion");
    Check(InnerPixelsAre(out, Expected(b), Expected(g), Expected(r), 1),
          "default matrix gives the documented values");

    TintoraDeallocate();
    return g_failures == 0 ? 0 : 1;
}
