/*
 * Exercises the imaging library's codecs end to end: it finds encoders by MIME type, saves bitmaps
 * built by Fixture, reads them back through Bitmap::FromFile and compares their pixels with
 * Colours or Raw. The damage tests take a valid encoding, patch header fields with Patch16 or
 * Patch32 or cut the bytes short, and expect a refusal status instead of a bitmap. The fixture's
 * Encode and Decode helpers pass the data through fixed work files, so each call replaces the
 * previous call's file. The save tests check status codes and check that a refused or failed save
 * leaves the target folder as it was.
 */
#include "platform/imaging/Bitmap.h"

#include "testsupport/FolderSnapshot.h"
#include "testsupport/FullFileSystem.h"
#include "testsupport/IsolatedTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace imaging;

namespace {

// The class id of the encoder with exactly that MIME type, as the saving side finds it.
bool FindEncoder(const std::u16string& mime, CodecId* clsid) {
    // Asks for the count and the byte size first, then passes both to GetImageEncoders exactly as
    // reported, which the first test shows it requires.
    UINT count = 0;
    UINT size = 0;
    if (GetImageEncodersSize(&count, &size) != Ok || size == 0)
        return false;
    std::vector<ImageCodecInfo> encoders(count);
    if (GetImageEncoders(count, size, encoders.data()) != Ok)
        return false;
    for (const ImageCodecInfo& info : encoders) {
        // The comparison is exact and case-sensitive, so the first test expects "IMAGE/BMP",
        // "image/jpg" and a name with a trailing space to find nothing.
        if (mime == info.MimeType) {
            *clsid = info.Clsid;
            return true;
        }
    }
    return false;
}

// Records a test failure when no encoder matches, so a misspelt MIME type shows up at the lookup
// and not only as a failed save.
CodecId Encoder(const std::u16string& mime) {
    CodecId clsid;
    EXPECT_TRUE(FindEncoder(mime, &clsid));
    return clsid;
}

// 256 distinct colours.
ColorPalette ColourPalette() {
    // Entry i gets the channel values i, 255 - i and i * 7. The last one wraps modulo 256, so i =
    // 40 gives 24. The first value alone keeps all 256 entries distinct, so an index that decodes
    // to the wrong entry also changes the colour.
    ColorPalette palette;
    palette.Count = 256;
    for (UINT i = 0; i < 256; ++i)
        palette.Entries[i] = MakeARGB(0xFF, static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                                      static_cast<BYTE>(i * 7));
    return palette;
}

// Smooth gives gently varying channels. Noise adds pseudo-random steps, so a lossy encoder must
// throw detail away.
enum class Content { Smooth, Noise };

// An odd-sized bitmap (every format needs row padding) with different values in every channel.
// Unused bits stay as converters write them: the 555 top bit clear, the fourth 32-bit byte 0xFF.
std::unique_ptr<Bitmap> Fixture(PixelFormat format, bool colourPalette, Content content) {
    const int width = 13;
    const int height = 7;
    // The fixed seed makes Noise content identical on every run, so size and fidelity comparisons
    // repeat exactly.
    std::mt19937 random(42);
    std::vector<BYTE> bgr(static_cast<size_t>(width) * height * 3);
    std::vector<BYTE> index(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            // In Smooth mode noise is 0 and no channel wraps: at the far corner x = 12, y = 6,
            // blue is 16*12 + 18 = 210, green is 200 - 120 = 80, red is 180 + 12 = 192 and the
            // index is 120 + 120 = 240. Noise values are added and wrap modulo 256 through the
            // BYTE casts.
            const int noise = content == Content::Noise ? static_cast<int>(random() % 256) : 0;
            bgr[i * 3] = static_cast<BYTE>(16 * x + 3 * y + noise);
            bgr[i * 3 + 1] = static_cast<BYTE>(200 - 10 * x + 2 * noise);
            bgr[i * 3 + 2] = static_cast<BYTE>(30 * y + x + 3 * noise);
            index[i] = static_cast<BYTE>(10 * x + 20 * y + noise);
        }
    }
    // Indexed bitmaps are built straight from the index bytes, with the stride equal to the width.
    // Every other format comes from cloning a 24-bit picture into it, so the library's own
    // converter sets the pixel bits.
    if (format == PixelFormat8bppIndexed) {
        auto bitmap = std::make_unique<Bitmap>(width, height, width, format, index.data());
        // colourPalette picks either the 256-colour table above or GreyPalette. The JPEG cases
        // show that the two decode to different pixel formats.
        const ColorPalette palette = colourPalette ? ColourPalette() : GreyPalette();
        bitmap->SetPalette(&palette);
        return bitmap;
    }
    Bitmap colour(width, height, width * 3, PixelFormat24bppRGB, bgr.data());
    return colour.Clone(Rect{0, 0, width, height}, format);
}

// Blue, green, red bytes of every pixel, read through the palette for an indexed bitmap.
std::vector<BYTE> Colours(Bitmap& bitmap) {
    BitmapData data;
    // Locking with PixelFormat24bppRGB makes the library convert from whatever format the bitmap
    // has. Pictures of different formats can then be compared byte for byte as blue, green, red.
    EXPECT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data), Ok);
    std::vector<BYTE> out;
    for (UINT y = 0; y < data.Height; ++y) {
        // The stride may exceed Width * 3, so each row is cut to its pixel bytes before it is
        // appended.
        const BYTE* row = static_cast<const BYTE*>(data.Scan0) + y * data.Stride;
        out.insert(out.end(), row, row + data.Width * 3);
    }
    bitmap.UnlockBits(&data);
    return out;
}

// The raw pixel bytes in the bitmap's own format, without row padding.
std::vector<BYTE> Raw(Bitmap& bitmap) {
    BitmapData data;
    EXPECT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead, bitmap.GetPixelFormat(), &data), Ok);
    // This is the pixel data per row: a 13-pixel row at 16 bits gives 13 * 16 / 8 = 26 bytes.
    // Anything beyond that up to Stride is padding and is left out, so two bitmaps with different
    // strides still compare equal.
    const UINT rowBytes = data.Width * GetPixelFormatSize(data.PixelFormat) / 8;
    std::vector<BYTE> out;
    for (UINT y = 0; y < data.Height; ++y) {
        const BYTE* row = static_cast<const BYTE*>(data.Scan0) + y * data.Stride;
        out.insert(out.end(), row, row + rowBytes);
    }
    bitmap.UnlockBits(&data);
    return out;
}

// Only the common prefix is compared, so callers that care about lengths check them separately.
// BYTE values promote to int, so the subtraction is signed before abs.
int MaxDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    int worst = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

// A missing or unreadable file yields an empty array, which then fails any comparison against
// expected content.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An ASSERT inside a void helper returns only from this helper on failure; the calling test
// carries on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Lets expected files mix characters and numbers; each value keeps only its low eight bits.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

// Writes the value least significant byte first, the little-endian layout of BMP and TIFF fields;
// for example, -4 as uint32_t becomes FC FF FF FF. The offset and the three bytes after it must
// lie inside the array.
void Patch32(QByteArray* bytes, int offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        (*bytes)[offset + i] = static_cast<char>(value >> (8 * i));
}

// The two-byte counterpart of Patch32, low byte first: 20000 is written as 20 4E.
void Patch16(QByteArray* bytes, int offset, uint16_t value) {
    (*bytes)[offset] = static_cast<char>(value);
    (*bytes)[offset + 1] = static_cast<char>(value >> 8);
}

// The process's largest resident size so far.
long PeakResidentKb() {
    // ru_maxrss only grows, so the difference between two readings bounds how far a step raised
    // the peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// WorkPath and WorkDir come from IsolatedTest and give the paths where these tests create their
// files.
class ImageCodecsTest : public IsolatedTest {
protected:
    // Saves and returns the file's bytes.
    QByteArray Encode(Bitmap& bitmap, const std::u16string& mime,
                      const EncoderParameters* params = nullptr) {
        // Always saves to the same work file, so each call replaces the previous encoding. The
        // bytes are read back so tests can patch and compare them.
        const QString path = WorkPath("encoded");
        const CodecId clsid = Encoder(mime);
        EXPECT_EQ(bitmap.Save(path, &clsid, params), Ok);
        return ReadAll(path);
    }
    // Writes the bytes to a fixed file and decodes that file. Truncate matters when a shorter,
    // damaged copy follows a longer one, because leftover tail bytes would otherwise hide the cut.
    std::unique_ptr<Bitmap> Decode(const QByteArray& bytes, Status* status) {
        const QString path = WorkPath("decoded");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        return Bitmap::FromFile(path, status);
    }
};

}  // namespace

// Pins the encoder list: exactly four encoders, in this order, each with its own class id. The
// lookup must also reject near-miss names.
TEST_F(ImageCodecsTest, EncodersAreFoundByExactMimeType) {
    UINT count = 0;
    UINT size = 0;
    ASSERT_EQ(GetImageEncodersSize(&count, &size), Ok);
    ASSERT_EQ(count, 4u);
    std::vector<ImageCodecInfo> encoders(count);
    ASSERT_EQ(GetImageEncoders(count, size, encoders.data()), Ok);
    std::vector<std::u16string> mimes;
    for (const ImageCodecInfo& info : encoders)
        mimes.emplace_back(info.MimeType);
    EXPECT_EQ(mimes, (std::vector<std::u16string>{u"image/bmp", u"image/jpeg", u"image/tiff",
                                                  u"image/png"}));
    for (size_t i = 0; i < encoders.size(); ++i) {
        for (size_t j = i + 1; j < encoders.size(); ++j)
            EXPECT_FALSE(encoders[i].Clsid == encoders[j].Clsid);
    }

    CodecId clsid;
    for (const char16_t* unknown : {u"IMAGE/BMP", u"image/gif", u"image/jpg", u"image/bmp ", u""})
        EXPECT_FALSE(FindEncoder(unknown, &clsid)) << QString::fromUtf16(unknown).toStdString();

    // Both buffer arguments must match what GetImageEncodersSize reported: one byte fewer or one
    // entry more gives InvalidParameter.
    EXPECT_EQ(GetImageEncoders(count, size - 1, encoders.data()), InvalidParameter);
    EXPECT_EQ(GetImageEncoders(count + 1, size, encoders.data()), InvalidParameter);
}

TEST_F(ImageCodecsTest, EncodeThenDecodeKeepsThePicture) {
    struct Case {
        const char16_t* mime;
        PixelFormat format;
        bool colourPalette;
        PixelFormat decodedFormat;
        int tolerance;  // Largest channel difference allowed; 0: exact.
    };
    // BMP keeps every format, while TIFF and PNG return 16- and 32-bit pictures as 24-bit. Only
    // the JPEG rows have a nonzero tolerance, and a grey indexed picture stays indexed through
    // JPEG while a colour-palette one becomes 24-bit.
    const Case cases[] = {
        {u"image/bmp", PixelFormat8bppIndexed, true, PixelFormat8bppIndexed, 0},
        {u"image/bmp", PixelFormat8bppIndexed, false, PixelFormat8bppIndexed, 0},
        {u"image/bmp", PixelFormat16bppRGB555, false, PixelFormat16bppRGB555, 0},
        {u"image/bmp", PixelFormat16bppRGB565, false, PixelFormat16bppRGB565, 0},
        {u"image/bmp", PixelFormat24bppRGB, false, PixelFormat24bppRGB, 0},
        {u"image/bmp", PixelFormat32bppRGB, false, PixelFormat32bppRGB, 0},
        {u"image/tiff", PixelFormat8bppIndexed, true, PixelFormat8bppIndexed, 0},
        {u"image/tiff", PixelFormat8bppIndexed, false, PixelFormat8bppIndexed, 0},
        {u"image/tiff", PixelFormat16bppRGB555, false, PixelFormat24bppRGB, 0},
        {u"image/tiff", PixelFormat16bppRGB565, false, PixelFormat24bppRGB, 0},
        {u"image/tiff", PixelFormat24bppRGB, false, PixelFormat24bppRGB, 0},
        {u"image/tiff", PixelFormat32bppRGB, false, PixelFormat24bppRGB, 0},
        {u"image/png", PixelFormat8bppIndexed, true, PixelFormat8bppIndexed, 0},
        {u"image/png", PixelFormat8bppIndexed, false, PixelFormat8bppIndexed, 0},
        {u"image/png", PixelFormat16bppRGB555, false, PixelFormat24bppRGB, 0},
        {u"image/png", PixelFormat16bppRGB565, false, PixelFormat24bppRGB, 0},
        {u"image/png", PixelFormat24bppRGB, false, PixelFormat24bppRGB, 0},
        {u"image/png", PixelFormat32bppRGB, false, PixelFormat24bppRGB, 0},
        {u"image/jpeg", PixelFormat8bppIndexed, false, PixelFormat8bppIndexed, 2},
        {u"image/jpeg", PixelFormat8bppIndexed, true, PixelFormat24bppRGB, 4},
        {u"image/jpeg", PixelFormat16bppRGB565, false, PixelFormat24bppRGB, 4},
        {u"image/jpeg", PixelFormat24bppRGB, false, PixelFormat24bppRGB, 4},
        {u"image/jpeg", PixelFormat32bppRGB, false, PixelFormat24bppRGB, 4},
    };
    // The parameter holds only the address of quality, so quality must stay alive for as long as
    // the saves in the loop run.
    ULONG quality = 100;
    EncoderParameters best;
    best.Count = 1;
    best.Parameter[0] = {EncoderQuality, 1, EncoderParameterValueTypeLong, &quality};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << QString::fromUtf16(c.mime).toStdString() << " format "
                                        << c.format << (c.colourPalette ? " colour" : ""));
        // The tolerance marks the JPEG rows, and only they get the quality parameter; the save
        // tests expect a quality parameter given to the BMP encoder to be refused.
        const bool jpeg = c.tolerance > 0;
        auto original = Fixture(c.format, c.colourPalette, Content::Smooth);
        ASSERT_NE(original, nullptr);
        const QString path = WorkPath("picture");
        const CodecId clsid = Encoder(c.mime);
        ASSERT_EQ(original->Save(path, &clsid, jpeg ? &best : nullptr), Ok);
        // Starting from GenericError means that an Ok found afterwards was written by FromFile.
        Status status = GenericError;
        auto decoded = Bitmap::FromFile(path, &status);
        ASSERT_EQ(status, Ok);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->GetWidth(), original->GetWidth());
        EXPECT_EQ(decoded->GetHeight(), original->GetHeight());
        EXPECT_EQ(decoded->GetPixelFormat(), c.decodedFormat);
        const std::vector<BYTE> before = Colours(*original);
        const std::vector<BYTE> after = Colours(*decoded);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_LE(MaxDifference(before, after), c.tolerance);
        if (c.tolerance == 0) {
            // The decoded picture read back in the original format is the original, bit for bit.
            auto same = decoded->Clone(Rect{0, 0, 13, 7}, c.format);
            ASSERT_NE(same, nullptr);
            EXPECT_EQ(Raw(*same), Raw(*original));
        }
        // Palettes are compared only for lossless indexed results. JPEG results are skipped even
        // when indexed, since their pixels are only within tolerance.
        if (c.decodedFormat == PixelFormat8bppIndexed && !jpeg) {
            ColorPalette written;
            ColorPalette read;
            original->GetPalette(&written);
            decoded->GetPalette(&read);
            EXPECT_EQ(read.Count, written.Count);
            // Only the first Count entries are compared, and the Flags must survive as well.
            EXPECT_TRUE(std::equal(read.Entries, read.Entries + read.Count, written.Entries));
            EXPECT_EQ(read.Flags, written.Flags);
        }
    }
}

// Noise content makes the picture hard to compress, so the quality setting must change both the
// file size and the error measurably.
TEST_F(ImageCodecsTest, JpegQualityParameterTradesSizeForFidelity) {
    auto picture = Fixture(PixelFormat24bppRGB, false, Content::Noise);
    // quality is the lambda's own parameter. Its address stays valid for the whole call, which
    // covers the time Encode needs it.
    const auto encodeAt = [&](ULONG quality) {
        EncoderParameters params;
        params.Count = 1;
        params.Parameter[0] = {EncoderQuality, 1, EncoderParameterValueTypeLong, &quality};
        return Encode(*picture, u"image/jpeg", &params);
    };
    const QByteArray low = encodeAt(10);
    const QByteArray high = encodeAt(100);
    EXPECT_LT(low.size(), high.size());
    // One status variable serves both decodes; these checks rely on the non-null results.
    Status status;
    auto lowPicture = Decode(low, &status);
    ASSERT_NE(lowPicture, nullptr);
    auto highPicture = Decode(high, &status);
    ASSERT_NE(highPicture, nullptr);
    // Lower quality must lose more: the worst channel difference at quality 10 has to exceed the
    // one at quality 100.
    EXPECT_GT(MaxDifference(Colours(*lowPicture), Colours(*picture)),
              MaxDifference(Colours(*highPicture), Colours(*picture)));
    EXPECT_LE(MaxDifference(Colours(*highPicture), Colours(*picture)), 4)
        << "even noise survives quality 100 closely";
}

// Each case saves a one-row bitmap and compares the whole file, byte for byte, with a hand-written
// expectation.
TEST_F(ImageCodecsTest, BmpWriterLaysOutEveryFieldLittleEndian) {
    struct Case {
        const char* what;
        PixelFormat format;
        int width;
        std::vector<BYTE> pixels;  // One row.
        UINT paletteCount;
        QByteArray expected;
    };
    const Case cases[] = {
        {"24-bit, one padded row",
         PixelFormat24bppRGB,
         2,
         {1, 2, 3, 4, 5, 6},
         0,
         Bytes({'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                     //
                40,  0,   0,  0, 2, 0, 0, 0, 1, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0,  //
                8,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0,  //
                1,   2,   3,  4, 5, 6, 0, 0})},
        {"565 with its channel masks",
         PixelFormat16bppRGB565,
         1,
         {0x1F, 0xF8},
         0,
         Bytes({'B',  'M',  70, 0, 0,    0,    0, 0, 0,    0, 66, 0, 0, 0,                     //
                40,   0,    0,  0, 1,    0,    0, 0, 1,    0, 0,  0, 1, 0, 16, 0, 3, 0, 0, 0,  //
                4,    0,    0,  0, 0,    0,    0, 0, 0,    0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0,  //
                0,    0xF8, 0,  0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0,  0,                           //
                0x1F, 0xF8, 0,  0})},
        {"indexed, palette widened to the largest pixel value",
         PixelFormat8bppIndexed,
         3,
         {0, 2, 1},
         2,
         Bytes({'B', 'M', 70, 0, 0,  0,  0,  0, 0, 0, 66, 0, 0, 0,                    //
                40,  0,   0,  0, 3,  0,  0,  0, 1, 0, 0,  0, 1, 0, 8, 0, 0, 0, 0, 0,  //
                4,   0,   0,  0, 0,  0,  0,  0, 0, 0, 0,  0, 3, 0, 0, 0, 0, 0, 0, 0,  //
                30,  20,  10, 0, 60, 50, 40, 0, 0, 0, 0,  0,                          //
                0,   2,   1,  0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stride equals the pixel vector's size, so the bitmap's row carries no padding of its
        // own. Any zeros after the row in the expected file come from the writer.
        Bitmap bitmap(c.width, 1, static_cast<int>(c.pixels.size()), c.format, c.pixels.data());
        // Only the indexed case sets a palette, with two entries, while its pixels use the value
        // 2. The case name records that the written palette grows to cover that value.
        if (c.paletteCount) {
            ColorPalette palette;
            palette.Count = c.paletteCount;
            palette.Entries[0] = MakeARGB(0xFF, 10, 20, 30);
            palette.Entries[1] = MakeARGB(0xFF, 40, 50, 60);
            bitmap.SetPalette(&palette);
        }
        // Comparing hex strings makes a mismatch print both files as readable byte lists.
        EXPECT_EQ(Encode(bitmap, u"image/bmp").toHex(' '), c.expected.toHex(' '));
    }
}

// Saves a 1 by 4 picture whose 3-byte rows run from 1 2 3 to 10 11 12, then flips the sign of the
// stored height.
TEST_F(ImageCodecsTest, TopDownBmpIsReadUpright) {
    const BYTE rows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Bitmap bitmap(1, 4, 3, PixelFormat24bppRGB, rows);
    QByteArray bytes = Encode(bitmap, u"image/bmp");
    // Same rows, now declared top-down: the first stored row is the top one.
    Patch32(&bytes, 22, static_cast<uint32_t>(-4));
    Status status;
    auto decoded = Decode(bytes, &status);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(Raw(*decoded), (std::vector<BYTE>{10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3}));
}

TEST_F(ImageCodecsTest, DamagedBmpIsRefusedWithoutReadingPastItsBytes) {
    const BYTE pixels[] = {0, 1, 1, 1, 0, 1};
    Bitmap bitmap(3, 2, 3, PixelFormat8bppIndexed, pixels);
    ColorPalette palette;
    palette.Count = 2;
    bitmap.SetPalette(&palette);
    const QByteArray valid = Encode(bitmap, u"image/bmp");
    // The file is a 14-byte file header, a 40-byte info header, two 4-byte palette entries and two
    // 3-pixel rows padded to 4 bytes each. That totals 70 bytes, with the pixels starting at 62.
    ASSERT_EQ(valid.size(), 14 + 40 + 8 + 8);

    struct Case {
        const char* what;
        int offset;  // Field to overwrite.
        int bytes;   // 2 or 4.
        uint32_t value;
    };
    // The offsets 10, 14, 18, 22, 26, 28, 30 and 46 are the fields named in each case. Worked
    // examples: 71 points one past the 70-byte file; 3 colours take 12 bytes from 54 to 66, past
    // the pixel start at 62; a height of 3 needs 12 pixel bytes where only 8 exist.
    const Case cases[] = {
        {"pixel offset past the end", 10, 4, 71},
        {"pixel offset at the top of the range", 10, 4, 0xFFFFFFFF},
        {"pixel offset inside the palette", 10, 4, 60},
        {"pixel offset inside the header", 10, 4, 20},
        {"info header size 0", 14, 4, 0},
        {"info header size of the old 12-byte form", 14, 4, 12},
        {"info header size 39", 14, 4, 39},
        {"info header size longer than the file", 14, 4, 124},
        {"info header size huge", 14, 4, 0xFFFFFFFF},
        {"width 0", 18, 4, 0},
        {"negative width", 18, 4, static_cast<uint32_t>(-3)},
        {"huge width", 18, 4, 0x7FFFFFFF},
        {"height 0", 22, 4, 0},
        {"height INT32_MIN", 22, 4, 0x80000000},
        {"huge height", 22, 4, 0x7FFFFFFF},
        {"huge top-down height", 22, 4, static_cast<uint32_t>(-0x7FFFFFFF)},
        {"one row too many", 22, 4, 3},
        {"two planes", 26, 2, 2},
        {"1 bit per pixel", 28, 2, 1},
        {"4 bits per pixel", 28, 2, 4},
        {"7 bits per pixel", 28, 2, 7},
        {"24 bits with too few bytes", 28, 2, 24},
        {"64 bits per pixel", 28, 2, 64},
        {"run-length compression", 30, 4, 1},
        {"channel masks on 8 bits", 30, 4, 3},
        {"unknown compression", 30, 4, 99},
        {"257 colours", 46, 4, 257},
        {"colour count at the top of the range", 46, 4, 0xFFFFFFFF},
        {"palette running into the pixels", 46, 4, 3},
    };
    // Each case changes exactly one field of a fresh copy. Every case must end with
    // UnknownImageFormat and no bitmap.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray damaged = valid;
        if (c.bytes == 2)
            Patch16(&damaged, c.offset, static_cast<uint16_t>(c.value));
        else
            Patch32(&damaged, c.offset, c.value);
        Status status = Ok;
        EXPECT_EQ(Decode(damaged, &status), nullptr);
        EXPECT_EQ(status, UnknownImageFormat);
    }

    // Every prefix, from empty up to one byte short, must be refused; any failure status is
    // accepted here.
    for (int length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE(testing::Message() << "cut to " << length << " bytes");
        Status status = Ok;
        EXPECT_EQ(Decode(valid.left(length), &status), nullptr);
        EXPECT_NE(status, Ok);
    }

    Status status;
    // Confirms that the refusals above come from the patches and not from the file itself.
    ASSERT_NE(Decode(valid, &status), nullptr) << "the undamaged file reads";
}

// Both files stay small but declare 20000 by 20000 pixels. The decoders must refuse them from the
// header alone, and the peak resident size must grow by less than 100 MiB, far below the 1.2 GB
// the pixels would take.
TEST_F(ImageCodecsTest, HugeSizeInASmallCompressedFileIsRefusedBeforeAllocating) {
    auto picture = Fixture(PixelFormat24bppRGB, false, Content::Smooth);

    // A JPEG frame header (marker FF C0) holds height and width, big-endian, after its length
    // and precision.
    QByteArray jpeg = Encode(*picture, u"image/jpeg");
    // A JPEG file opens with its own FF D8 start marker, so the frame header must be found at a
    // positive offset.
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    // After FF C0 come two length bytes and one precision byte. The height therefore sits at frame
    // + 5 and the width at frame + 7, and each is written as 4E 20.
    for (qsizetype at : {frame + 5, frame + 7}) {
        jpeg[at] = static_cast<char>(0x4E);
        jpeg[at + 1] = static_cast<char>(0x20);  // 20000: 1.2 GB of pixels, within a bitmap's limit
    }

    // A little-endian TIFF directory: a count, then 12-byte entries of tag, type, count, value.
    QByteArray tiff = Encode(*picture, u"image/tiff");
    const auto* t = reinterpret_cast<const BYTE*>(tiff.constData());
    // The offset of the first directory is read little-endian from bytes 4 to 7. The last byte is
    // widened to uint32_t before the shift by 24, so a set high bit cannot overflow an int.
    const uint32_t directory = t[4] | t[5] << 8 | t[6] << 16 | uint32_t{t[7]} << 24;
    const int entries = t[directory] | t[directory + 1] << 8;
    int patched = 0;
    for (int i = 0; i < entries; ++i) {
        // Entries start two bytes after the directory, past its count, and each entry is 12 bytes
        // long.
        const int entry = static_cast<int>(directory) + 2 + 12 * i;
        const int tag = t[entry] | t[entry + 1] << 8;
        if (tag == 256 || tag == 257) {  // Image width and length.
            // The value field sits 8 bytes into the entry. The original sizes 13 and 7 fit in its
            // low two bytes, so writing 20000 there gives 20000 whether the field holds a short or
            // a long.
            Patch16(&tiff, entry + 8, 20000);
            ++patched;
        }
    }
    // Both dimensions must have been found; otherwise the check below would run on a file that is
    // not oversized.
    ASSERT_EQ(patched, 2);

    for (const QByteArray& bytes : {jpeg, tiff}) {
        const long before = PeakResidentKb();
        Status status = Ok;
        EXPECT_EQ(Decode(bytes, &status), nullptr);
        EXPECT_EQ(status, UnknownImageFormat);
        EXPECT_LT(PeakResidentKb() - before, 100 * 1024) << "no pixel memory was touched";
    }
}

TEST_F(ImageCodecsTest, RandomlyDamagedFilesNeverCrashTheDecoders) {
    // Every decoder gets its own format's bytes with a few bytes changed or the tail cut off;
    // whatever it returns must be a consistent bitmap (the sanitizers watch the reads).
    std::mt19937 random(7);
    for (const char16_t* mime : {u"image/bmp", u"image/tiff", u"image/jpeg", u"image/png"}) {
        for (PixelFormat format : {PixelFormat8bppIndexed, PixelFormat24bppRGB}) {
            SCOPED_TRACE(testing::Message()
                         << QString::fromUtf16(mime).toStdString() << " " << format);
            auto picture = Fixture(format, true, Content::Noise);
            const QByteArray valid = Encode(*picture, mime);
            ASSERT_GT(valid.size(), 16);
            // Each codec and format gets 150 rounds. Every third round cuts the file to a random
            // length between 0 and one byte short. The other rounds overwrite 1 to 4 random
            // positions with random bytes, which may by chance equal the old ones.
            for (int round = 0; round < 150; ++round) {
                QByteArray damaged = valid;
                if (round % 3 == 0) {
                    damaged.truncate(static_cast<qsizetype>(random() % valid.size()));
                } else {
                    const int changes = 1 + static_cast<int>(random() % 4);
                    for (int i = 0; i < changes; ++i)
                        damaged[static_cast<qsizetype>(random() % valid.size())] =
                            static_cast<char>(random());
                }
                Status status = Ok;
                auto decoded = Decode(damaged, &status);
                // A bitmap must never come with a failure status, and a null bitmap never with Ok.
                EXPECT_EQ(decoded == nullptr, status != Ok);
                if (decoded) {
                    EXPECT_GT(decoded->GetWidth(), 0u);
                    // Reading the whole picture through Colours checks that the reported size
                    // matches the pixels the bitmap actually holds.
                    EXPECT_EQ(Colours(*decoded).size(),
                              size_t{decoded->GetWidth()} * decoded->GetHeight() * 3);
                }
            }
        }
    }
}

// Every refused save must return InvalidParameter and leave the file already at the path
// untouched.
TEST_F(ImageCodecsTest, SaveRefusesWhatNoEncoderTakes) {
    Bitmap bitmap(4, 4, PixelFormat24bppRGB);
    const QString path = WorkPath("refused.bmp");
    WriteAll(path, "kept");
    const CodecId bmp = Encoder(u"image/bmp");
    const CodecId jpeg = Encoder(u"image/jpeg");
    // A class id that none of the four encoders has.
    const CodecId unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};

    ULONG quality = 50;
    ULONG tooHigh = 101;
    // Builds a one-parameter list. The argument order is guid, type, count, value, while the
    // fields are filled in the order guid, count, type, value.
    const auto one = [](const CodecId& guid, ULONG type, ULONG values, void* value) {
        EncoderParameters params;
        params.Count = 1;
        params.Parameter[0] = {guid, values, type, value};
        return params;
    };
    const EncoderParameters qualityParam =
        one(EncoderQuality, EncoderParameterValueTypeLong, 1, &quality);
    const EncoderParameters overQuality =
        one(EncoderQuality, EncoderParameterValueTypeLong, 1, &tooHigh);
    const EncoderParameters wrongType = one(EncoderQuality, 5, 1, &quality);
    const EncoderParameters twoValues =
        one(EncoderQuality, EncoderParameterValueTypeLong, 2, &quality);
    const EncoderParameters noValue =
        one(EncoderQuality, EncoderParameterValueTypeLong, 1, nullptr);
    const EncoderParameters otherParam = one(bmp, EncoderParameterValueTypeLong, 1, &quality);
    // Declares two parameters, and the case expects a list of more than one to be refused.
    EncoderParameters twoParams = qualityParam;
    twoParams.Count = 2;

    struct Case {
        const char* what;
        const CodecId* clsid;
        const EncoderParameters* params;
    };
    const Case cases[] = {
        {"no encoder", nullptr, nullptr},
        {"unknown encoder", &unknown, nullptr},
        {"quality for BMP", &bmp, &qualityParam},
        {"quality above 100", &jpeg, &overQuality},
        {"quality not a long", &jpeg, &wrongType},
        {"two quality values", &jpeg, &twoValues},
        {"quality without a value", &jpeg, &noValue},
        {"unknown parameter", &jpeg, &otherParam},
        {"two parameters", &jpeg, &twoParams},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bitmap.Save(path, c.clsid, c.params), InvalidParameter);
        EXPECT_EQ(ReadAll(path), "kept");
    }

    // While the bits are locked, Save answers WrongState and the old file stays.
    BitmapData data;
    ASSERT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data), Ok);
    EXPECT_EQ(bitmap.Save(path, &bmp), WrongState);
    bitmap.UnlockBits(&data);
    EXPECT_EQ(ReadAll(path), "kept");

    // A missing folder is reported as Win32Error, and the bitmap also keeps it as its last status.
    EXPECT_EQ(bitmap.Save(WorkPath("no such folder/x.bmp"), &bmp), Win32Error);
    EXPECT_EQ(bitmap.GetLastStatus(), Win32Error);

    // The same .bmp path now receives a JPEG. A JPEG file starts with FF D8 FF, which shows the
    // encoder chosen by class id decided the content.
    EXPECT_EQ(bitmap.Save(path, &jpeg, &qualityParam), Ok);
    EXPECT_TRUE(ReadAll(path).startsWith("\xFF\xD8\xFF"));
    // The file is written beside its name and renamed: nothing half-written stays behind.
    const QFileInfo saved(path);
    EXPECT_EQ(saved.dir().entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
              QStringList());
}

// The target name may already hold an old file or a symbolic link. SaveAsTemporary must put a
// regular file with the encoded picture at the name itself, and never write into or create what a
// link points to.
TEST_F(ImageCodecsTest, SaveAsTemporaryTakesItsNameWithoutWritingThroughWhatStandsThere) {
    Bitmap bitmap(5, 3, PixelFormat24bppRGB);
    const CodecId bmp = Encoder(u"image/bmp");
    // The expected bytes come from an ordinary save of the same bitmap with the same encoder.
    const QByteArray picture = Encode(bitmap, u"image/bmp");
    const QString users = WorkPath("users.bmp");
    WriteAll(users, "the user's own file");
    const QString path = WorkPath("frame_0.bmp.saving");

    enum class Before { Nothing, LeftOver, LinkToUsersFile, LinkToNowhere };
    struct Case {
        const char* what;
        Before before;
    };
    const Case cases[] = {
        {"a new name", Before::Nothing},
        {"what an unfinished save left", Before::LeftOver},
        {"a link to another file", Before::LinkToUsersFile},
        {"a link to no file", Before::LinkToNowhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the previous case left at the name; for a link, the link itself is
        // removed and not its target.
        QFile::remove(path);
        switch (c.before) {
            case Before::Nothing:
                break;
            case Before::LeftOver:
                WriteAll(path, "half a frame");
                break;
            case Before::LinkToUsersFile:
                ASSERT_TRUE(QFile::link(users, path));
                break;
            case Before::LinkToNowhere:
                ASSERT_TRUE(QFile::link(WorkPath("gone.bmp"), path));
                break;
        }
        EXPECT_EQ(bitmap.SaveAsTemporary(path, &bmp), Ok);
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(ReadAll(path), picture);
        EXPECT_EQ(ReadAll(users), "the user's own file");
        EXPECT_FALSE(QFileInfo::exists(WorkPath("gone.bmp")));
    }
}

// A failing SaveAsTemporary must leave each folder exactly as it was, with no partial file and
// nothing removed.
TEST_F(ImageCodecsTest, SaveAsTemporaryThatFailsLeavesNothingBehind) {
    // 256 * 64 * 3 = 49152 bytes of pixels, so 16384 bytes of room fits only part of the file.
    Bitmap bitmap(256, 64, PixelFormat24bppRGB);  // 48 KiB: more than the full disk's room
    const CodecId bmp = Encoder(u"image/bmp");
    const QString mountPoint = WorkPath("disk");
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    // An empty Folder() is treated as a setup failure and reported with Error().
    FullFileSystem full(mountPoint);
    ASSERT_FALSE(full.Folder().isEmpty()) << full.Error().toStdString();
    // A directory occupying the target's name, for the case where the name is taken by a folder.
    ASSERT_TRUE(QDir().mkpath(WorkPath("folder.bmp.saving")));

    struct Case {
        const char* what;
        QString folder;
        QString name;
        qint64 roomLeft;  // -1: the folder is not on the full disk
    };
    const Case cases[] = {
        {"no such folder", WorkPath("missing"), QStringLiteral("x.bmp.saving"), -1},
        {"a folder at the name", WorkDir(), QStringLiteral("folder.bmp.saving"), -1},
        {"no room for any of it", full.Folder(), QStringLiteral("x.bmp.saving"), 0},
        {"room for a part", full.Folder(), QStringLiteral("x.bmp.saving"), 16384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows marked -1 lie outside the full disk and leave its fill unchanged.
        if (c.roomLeft >= 0) {
            ASSERT_TRUE(full.Fill(c.roomLeft)) << full.Error().toStdString();
        }
        const auto before = FolderSnapshot(c.folder);
        EXPECT_EQ(bitmap.SaveAsTemporary(c.folder + '/' + c.name, &bmp), Win32Error);
        // The folder's content after the failed save must equal its content before it.
        EXPECT_EQ(FolderSnapshot(c.folder), before);
    }
    // The directory standing at the name must survive the failed save.
    EXPECT_TRUE(QFileInfo(WorkPath("folder.bmp.saving")).isDir());
}

// The same status variable is reused without being reset, so each call must overwrite it with its
// own reason.
TEST_F(ImageCodecsTest, FromFileReportsWhyNothingWasRead) {
    Status status = Ok;
    EXPECT_EQ(Bitmap::FromFile(WorkPath("missing.bmp"), &status), nullptr);
    EXPECT_EQ(status, FileNotFound);

    WriteAll(WorkPath("text.bmp"), "hello, this is not a picture");
    EXPECT_EQ(Bitmap::FromFile(WorkPath("text.bmp"), &status), nullptr);
    EXPECT_EQ(status, UnknownImageFormat);

    // An empty file counts as unrecognised content, not as a missing file.
    WriteAll(WorkPath("empty.png"), "");
    EXPECT_EQ(Bitmap::FromFile(WorkPath("empty.png"), &status), nullptr);
    EXPECT_EQ(status, UnknownImageFormat);

    // The content decides, not the name.
    Bitmap bitmap(2, 2, PixelFormat24bppRGB);
    const CodecId png = Encoder(u"image/png");
    ASSERT_EQ(bitmap.Save(WorkPath("really-a-png.bmp"), &png), Ok);
    auto decoded = Bitmap::FromFile(WorkPath("really-a-png.bmp"), &status);
    EXPECT_NE(decoded, nullptr);
    EXPECT_EQ(status, Ok);
}
