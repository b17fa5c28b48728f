/*
 * Tests OpenRawStream on RAW files built in memory with MakeRaw: a 72-byte header whose magic sits
 * at byte 0, frame count at 8, width 12, height 16, first frame number 20, data offset 24, bits
 * per pixel 28 and rate 68, followed by frame data at the offset. Each test writes a file into the
 * work folder, opens it, and drives the stream through the AVI stream functions, with StreamHolder
 * releasing it at scope end. The tests cover headers that are refused, format and frame reads,
 * large 16-bit frames, bad positions, interface queries, the open-file registry, truncated data,
 * randomly mutated headers, and mapped frames that must stay valid while other frames are mapped.
 */
#include "frames/RawStream.h"
#include "platform/media/AviStreamFunctions.h"
#include "platform/media/OpenFileRegistry.h"
#include "platform/wintypes/BitmapInfo.h"
#include "platform/wintypes/WinMessages.h"

#include "testsupport/IsolatedTest.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Defaults describe a valid 8-bit file of four 3x2 frames, data at offset 100, numbered from -2,
// at rate 500.
struct RawSpec {
    const char* magic = "OP05";
    int32_t frames = 4;
    int32_t width = 3;
    int32_t height = 2;
    int32_t first = -2;
    int32_t offset = 100;
    int32_t bits = 8;
    int32_t rate = 500;
    int64_t dataBytes = -1;  // -1: every frame
};

// Writes v little-endian at byte at; 0x01020304 becomes bytes 04 03 02 01.
void Put32(QByteArray& b, int at, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}

QByteArray MakeRaw(const RawSpec& s) {
    // bits / 8 is integer division, so 12 bits gives 1 byte per pixel here; the defaults give 1 *
    // 3 * 2 = 6 bytes.
    const int64_t frameBytes = int64_t{s.bits / 8} * s.width * s.height;
    const int64_t data =
        s.dataBytes >= 0 ? s.dataBytes : std::max<int64_t>(0, frameBytes * s.frames);
    // Always at least 72 bytes for the header, even when the offset is smaller or negative; the
    // defaults give 100 + 24 = 124.
    QByteArray b(static_cast<qsizetype>(std::max<int64_t>(72, s.offset) + data), 0);
    std::memcpy(b.data(), s.magic, 4);
    Put32(b, 8, s.frames);
    Put32(b, 12, s.width);
    Put32(b, 16, s.height);
    Put32(b, 20, s.first);
    Put32(b, 24, s.offset);
    Put32(b, 28, s.bits);
    Put32(b, 68, s.rate);
    for (int64_t i = 0; i < data; ++i)
        b[static_cast<qsizetype>(s.offset + i)] = static_cast<char>(i * 3 + i / 251);
    return b;
}

// Releases a stream at the end of a scope.
struct StreamHolder {
    // Takes over one reference; a null stream is allowed and nothing is released.
    explicit StreamHolder(IAVIStream* s) : stream(s) {}
    ~StreamHolder() {
        if (stream)
            AVIStreamRelease(stream);
    }
    IAVIStream* stream;
};

}  // namespace

class RawStreamTest : public IsolatedTest {
protected:
    // Truncates any earlier file of that name and returns the path even if the open failed; the
    // EXPECT records the failure.
    QString Write(const QByteArray& bytes, const QString& name = "r.raw") {
        const QString path = WorkPath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
};

// Every malformed header makes OpenRawStream return null, but only the wrong magic shows a message
// box, captioned "File Error" with a stop icon; the other cases and a missing file fail silently,
// so the run ends with exactly one prompt.
TEST_F(RawStreamTest, OpenFailures) {
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const auto with = [](auto change) {
        RawSpec s;
        change(s);
        return MakeRaw(s);
    };
    const Case cases[] = {
        {"shorter than 72 bytes", MakeRaw(RawSpec()).left(71)},
        {"OP06", with([](RawSpec& s) { s.magic = "OP06"; })},
        {"zero width", with([](RawSpec& s) { s.width = 0; })},
        {"negative height", with([](RawSpec& s) { s.height = -5; })},
        {"width beyond 16 bits", with([](RawSpec& s) { s.width = 65536; })},
        {"12 bits per pixel", with([](RawSpec& s) { s.bits = 12; })},
        {"0 bits per pixel", with([](RawSpec& s) { s.bits = 0; })},
        {"negative frame count", with([](RawSpec& s) { s.frames = -1; })},
        {"negative data offset", with([](RawSpec& s) {
             // Data bytes are 0 so MakeRaw writes no data before the negative offset.
             s.offset = -8;
             s.dataBytes = 0;
         })},
        {"frame larger than a read can hold", with([](RawSpec& s) {
             // 65535 * 65535 * 4 is about 17 billion bytes per frame, far past a 32-bit LONG; no
             // data is written, keeping the file small.
             s.width = 65535;
             s.height = 65535;
             s.bits = 32;
             s.dataBytes = 0;
         })},
    };
    for (const auto& c : cases) {
        const bool reported = std::string(c.what) == "OP06";
        // Registers the expected box and IDOK as its answer before the open that raises it.
        if (reported)
            Prompter().ExpectMessageBox("Unexpected header found in the RAW file.  Unable to open.",
                                        IDOK);
        // Counting from here checks each case on its own rather than the running total.
        const size_t promptsBefore = Prompter().Prompts().size();
        EXPECT_EQ(OpenRawStream(Write(c.bytes)), nullptr) << c.what;
        ASSERT_EQ(Prompter().Prompts().size(), promptsBefore + (reported ? 1 : 0)) << c.what;
        if (reported) {
            EXPECT_EQ(Prompter().Prompts().back().caption, "File Error");
            EXPECT_EQ(Prompter().Prompts().back().type, MB_OK | MB_ICONSTOP);
        }
    }
    EXPECT_EQ(OpenRawStream(WorkPath("missing.raw")), nullptr);
    EXPECT_EQ(Prompter().Prompts().size(), 1u);
}

TEST_F(RawStreamTest, EightBitFormatAndFrames) {
    StreamHolder h(OpenRawStream(Write(MakeRaw(RawSpec()))));
    IAVIStream* s = h.stream;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(GetRawFirstFrameNumber(s), -2);
    EXPECT_EQ(GetRawFrameRate(s), 500);
    EXPECT_EQ(AVIStreamLength(s), 4);

    AviStreamInfo info;
    // One byte short of the info structure is refused as too small.
    EXPECT_EQ(AVIStreamInfo(s, &info, sizeof info - 1), AVIERR_BUFFERTOOSMALL);
    ASSERT_EQ(AVIStreamInfo(s, &info, sizeof info), AVIERR_OK);
    EXPECT_EQ(info.fccType, streamtypeVIDEO);
    EXPECT_EQ(info.fccHandler, MakeFourCC('R', 'A', 'W', ' '));
    EXPECT_EQ(info.scale, 1u);
    EXPECT_EQ(info.rate, 500u);
    EXPECT_EQ(info.frame, CRect(0, 0, 3, 2));
    EXPECT_EQ(std::u16string(info.name), u"RAW video");

    LONG size = 0;
    EXPECT_EQ(AVIStreamReadFormat(s, 0, nullptr, &size), AVIERR_OK);
    // 1064 is the 40-byte BITMAPINFOHEADER plus 256 four-byte palette entries.
    EXPECT_EQ(size, 1064);
    std::vector<BYTE> format(1064, 0xEE);
    LONG small = 40;  // room for the header only: the palette would not fit
    // The failed read leaves the buffer untouched, still filled with 0xEE.
    EXPECT_EQ(AVIStreamReadFormat(s, 0, format.data(), &small), AVIERR_BUFFERTOOSMALL);
    EXPECT_EQ(format[0], 0xEE);
    ASSERT_EQ(AVIStreamReadFormat(s, 4, format.data(), &size),
              AVIERR_OK);  // count itself is allowed
    BITMAPINFOHEADER header;
    std::memcpy(&header, format.data(), sizeof header);
    EXPECT_EQ(header.biWidth, 3);
    // A negative height describes rows stored top-down.
    EXPECT_EQ(header.biHeight, -2);
    EXPECT_EQ(header.biBitCount, 8);
    EXPECT_EQ(header.biSizeImage, 6u);
    EXPECT_EQ(header.biClrUsed, 256u);
    // Palette entry 77 has 77 in its blue and red bytes, RGBQUAD's first and third.
    EXPECT_EQ(format[40 + 4 * 77], 77);
    EXPECT_EQ(format[40 + 4 * 77 + 2], 77);

    LONG bytes = 0, samples = 0;
    // A null buffer asks only for the size of one frame, 6 bytes.
    EXPECT_EQ(AVIStreamRead(s, 0, 1, nullptr, 0, &bytes, nullptr), AVIERR_OK);
    EXPECT_EQ(bytes, 6);
    std::vector<BYTE> frame(6);
    EXPECT_EQ(AVIStreamRead(s, 0, 1, frame.data(), 5, &bytes, &samples), AVIERR_BUFFERTOOSMALL);
    // Asking for 5 samples from frame 2 still gives one; frame 2 starts at data byte 2 * 6 = 12,
    // whose value is 36.
    ASSERT_EQ(AVIStreamRead(s, 2, 5, frame.data(), 6, &bytes, &samples), AVIERR_OK);
    EXPECT_EQ(samples, 1);                           // one frame per call
    EXPECT_EQ(frame[0], static_cast<BYTE>(12 * 3));  // byte 12 of the data
}

TEST_F(RawStreamTest, EdgeCases) {
    // 2 * 1024 * 512 = 1048576 bytes per frame, beyond the 16-bit range of width times height
    // alone.
    RawSpec sixteen;
    sixteen.bits = 16;
    sixteen.width = 1024;
    sixteen.height = 512;
    sixteen.frames = 5;
    sixteen.offset = 4096;
    StreamHolder h(OpenRawStream(Write(MakeRaw(sixteen))));
    IAVIStream* s = h.stream;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(static_cast<CRawStream*>(s)->FrameBytes(), 1048576);

    LONG size = 0;
    EXPECT_EQ(AVIStreamReadFormat(s, 0, nullptr, &size), AVIERR_OK);
    EXPECT_EQ(size, 40);  // no palette for 16 bits

    // Frame 3 starts at data offset + 3 145 728.
    std::vector<BYTE> frame(1048576);
    LONG bytes = 0;
    ASSERT_EQ(AVIStreamRead(s, 3, 1, frame.data(), 1048576, &bytes, nullptr), AVIERR_OK);
    // 3 * 1048576 bytes into the data, so the expected byte follows MakeRaw's formula at that
    // position.
    const int64_t at = 3145728;
    EXPECT_EQ(frame[0], static_cast<BYTE>(at * 3 + at / 251));
    EXPECT_EQ(frame[1000], static_cast<BYTE>((at + 1000) * 3 + (at + 1000) / 251));

    struct Bad {
        LONG position;
        bool format;
    };
    // Reads are bad at -1 and at 5, the frame count; format reads accept the count itself, so only
    // -1 and 6 are bad.
    for (const Bad b : {Bad{-1, false}, Bad{5, false}, Bad{-1, true}, Bad{6, true}}) {
        LONG n = 0;
        const HRESULT hr =
            b.format ? AVIStreamReadFormat(s, b.position, nullptr, &n)
                     : AVIStreamRead(s, b.position, 1, frame.data(), 1048576, &n, nullptr);
        EXPECT_EQ(hr, AVIERR_BADPARAM) << b.position << (b.format ? " format" : " read");
    }

    // A previous-key search returns the position it was given, even 17 past the five frames; there
    // is no later format change, so the format search gives -1.
    EXPECT_EQ(AVIStreamFindSample(s, 17, FIND_PREV | FIND_KEY), 17);
    EXPECT_EQ(AVIStreamFindSample(s, 5, FIND_NEXT | FIND_FORMAT), -1);

    // Starts non-null so the test can see that a failed query clears it.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(s->QueryInterface(GuidLiteral("{12345678-0000-0000-C000-000000000046}"), &out),
              E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(s->QueryInterface(IID_IAVIStream, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(s));
    // The query added a reference, so one is left for the holder to release.
    EXPECT_EQ(AVIStreamRelease(s), 1u);  // the query added one
}

// The registry marks the path open while any stream holds it: a second open of the same file
// succeeds, releasing it keeps the file open, and only after both are gone is it free. A file
// refused for its header is never registered.
TEST_F(RawStreamTest, TheFileIsInUseExactlyWhileAStreamHoldsIt) {
    const QString path = Write(MakeRaw(RawSpec()));
    {
        StreamHolder first(OpenRawStream(path));
        ASSERT_NE(first.stream, nullptr);
        EXPECT_TRUE(COpenFileRegistry::IsOpen(path));
        {
            StreamHolder second(OpenRawStream(path));
            ASSERT_NE(second.stream, nullptr);
        }
        EXPECT_TRUE(COpenFileRegistry::IsOpen(path)) << "the first stream still holds it";
    }
    EXPECT_FALSE(COpenFileRegistry::IsOpen(path));

    RawSpec bad;
    bad.bits = 12;
    const QString badPath = Write(MakeRaw(bad), "bad.raw");
    EXPECT_EQ(OpenRawStream(badPath), nullptr);
    EXPECT_FALSE(COpenFileRegistry::IsOpen(badPath)) << "a refused file is not held";
}

TEST_F(RawStreamTest, FramesBeyondTheFileFailToRead) {
    RawSpec shortData;
    // Frame 0 has all 6 bytes and frame 1 only 3, so reads of frame 1 or later fail with
    // AVIERR_FILEREAD while frame 0 keeps reading.
    shortData.dataBytes = 6 + 3;  // frame 1 is cut
    StreamHolder h(OpenRawStream(Write(MakeRaw(shortData))));
    ASSERT_NE(h.stream, nullptr);
    std::vector<BYTE> frame(6);
    EXPECT_EQ(AVIStreamRead(h.stream, 0, 1, frame.data(), 6, nullptr, nullptr), AVIERR_OK);
    EXPECT_EQ(AVIStreamRead(h.stream, 1, 1, frame.data(), 6, nullptr, nullptr), AVIERR_FILEREAD);
    EXPECT_EQ(AVIStreamRead(h.stream, 3, 1, frame.data(), 6, nullptr, nullptr), AVIERR_FILEREAD);
    EXPECT_EQ(AVIStreamRead(h.stream, 0, 1, frame.data(), 6, nullptr, nullptr), AVIERR_OK)
        << "the stream stays usable";
}

// 3000 rounds each apply one to four edits to header fields, either a chosen boundary value or a
// random byte, and cut one file in eight short. Any stream that opens must give its format at the
// size it reports, refuse reads with BADPARAM when it has no frames, and otherwise report a
// positive frame size and return only OK, FILEREAD or BADPARAM for its first, last and middle
// frames. At least one round must open.
TEST_F(RawStreamTest, MutatedHeadersRunClean) {
    const QByteArray base = MakeRaw(RawSpec());
    // A fixed seed makes every run apply the same edits.
    std::mt19937 random(20240229);
    const int32_t interesting[] = {
        0,  1,      -1, 8, 16, 24, 32, 65535, 65536, 0x7FFFFFFF, static_cast<int32_t>(0x80000000u),
        72, 1 << 20};
    const QString path = WorkPath("fuzz.raw");
    int opened = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = base;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // Offsets 8 through 28: frame count, width, height, first frame, data offset and bits
            // per pixel.
            const int field = 8 + 4 * static_cast<int>(random() % 6);  // count .. bits per pixel
            if (random() % 2)
                Put32(bytes, field, interesting[random() % std::size(interesting)]);
            else
                bytes[field + static_cast<int>(random() % 4)] = static_cast<char>(random());
        }
        if (random() % 8 == 0)
            bytes.truncate(static_cast<qsizetype>(random() % bytes.size()));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        StreamHolder h(OpenRawStream(path));
        if (!h.stream)
            continue;
        ++opened;
        LONG size = 0;
        ASSERT_EQ(AVIStreamReadFormat(h.stream, 0, nullptr, &size), AVIERR_OK);
        std::vector<BYTE> format(static_cast<size_t>(size));
        EXPECT_EQ(AVIStreamReadFormat(h.stream, 0, format.data(), &size), AVIERR_OK);
        const LONG count = AVIStreamLength(h.stream);
        LONG frameBytes = 0;
        if (count == 0) {
            EXPECT_EQ(AVIStreamRead(h.stream, 0, 1, nullptr, 0, &frameBytes, nullptr),
                      AVIERR_BADPARAM);
            continue;
        }
        ASSERT_EQ(AVIStreamRead(h.stream, 0, 1, nullptr, 0, &frameBytes, nullptr), AVIERR_OK);
        ASSERT_GE(frameBytes, 1);
        // Frames above 64 MiB are skipped only to bound the memory used here.
        if (frameBytes > (64 << 20))
            continue;  // valid but too large to be worth reading here
        std::vector<BYTE> frame(static_cast<size_t>(frameBytes));
        for (LONG n : {LONG{0}, count - 1, count / 2}) {
            const HRESULT hr =
                AVIStreamRead(h.stream, n, 1, frame.data(), frameBytes, nullptr, nullptr);
            EXPECT_TRUE(hr == AVIERR_OK || hr == AVIERR_FILEREAD || hr == AVIERR_BADPARAM) << hr;
        }
    }
    EXPECT_GT(opened, 0);
}

TEST_F(RawStreamTest, FramesStillHeldReadTheirBytesAfterOthersAreShown) {
    // Frames of 64 KiB, so that giving back a shown frame's memory reaches whole pages.
    RawSpec layout;
    // 40 frames of 1024 * 64 = 65536 bytes each at 8 bits.
    layout.frames = 40;
    layout.width = 1024;
    layout.height = 64;
    layout.offset = 1024;
    const QByteArray file = MakeRaw(layout);
    StreamHolder h(OpenRawStream(Write(file)));
    // MapRows and FrameBytes are called on CRawStream, so the stream is cast to it.
    auto* raw = dynamic_cast<CRawStream*>(h.stream);
    ASSERT_NE(raw, nullptr);
    const int64_t frameBytes = raw->FrameBytes();
    struct Held {
        LONG frame;
        const BYTE* top;
        std::shared_ptr<const void> keeper;
    };
    std::vector<Held> held;
    // Frames are mapped out of order and frame 0 twice, and every keeper is held until the checks
    // below run.
    for (const LONG frame : {0, 20, 1, 39, 21, 0}) {
        Held shown{frame, nullptr, nullptr};
        ptrdiff_t stride = 0;
        // Gives a pointer to the frame's top row and a keeper that holds its memory; the stride is
        // not checked.
        ASSERT_EQ(raw->MapRows(frame, &shown.top, &stride, &shown.keeper), AVIERR_OK);
        held.push_back(shown);
    }
    for (const Held& shown : held) {
        // Frame n is expected at offset 1024 + n * 65536 in the file bytes that were written.
        const QByteArray expected = file.mid(layout.offset + shown.frame * frameBytes, frameBytes);
        EXPECT_EQ(std::memcmp(shown.top, expected.constData(), static_cast<size_t>(frameBytes)), 0)
            << shown.frame;
    }
}
