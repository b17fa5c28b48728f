/*
 * Builds the bytes of test still images, each showing the frame-dependent picture of SequenceLevel
 * or SequenceColour. BMP, 8-bit TIFF and JPEG kinds are drawn into an imaging Bitmap, saved
 * through the encoder found by MIME type into a temporary file, and read back. 16-bit TIFF kinds
 * are assembled byte by byte by Tiff16 and UncompressedTiff with the little-endian Put16 and
 * Put32. SequenceImageBytes picks the path for a kind, and WriteSequenceImage stores its result.
 */
#include "frames/tests/SequenceFiles.h"

#include "platform/imaging/Bitmap.h"
#include "platform/imaging/ImageCodecs.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

using namespace imaging;

namespace {

// Enumerates all installed encoders and takes the first whose MIME type equals mime. Returns false
// when the enumeration fails or nothing matches, leaving *clsid untouched.
bool Encoder(const std::u16string& mime, CodecId* clsid) {
    UINT count = 0;
    UINT size = 0;
    if (GetImageEncodersSize(&count, &size) != Ok)
        return false;
    std::vector<ImageCodecInfo> encoders(count);
    if (GetImageEncoders(count, size, encoders.data()) != Ok)
        return false;
    for (const ImageCodecInfo& info : encoders)
        if (mime == info.MimeType) {
            *clsid = info.Clsid;
            return true;
        }
    return false;
}

// Encodes through Bitmap::Save into a scratch file and hands back its bytes.
QByteArray Encode(Bitmap& bitmap, const std::u16string& mime) {
    CodecId clsid;
    if (!Encoder(mime, &clsid))
        return {};
    // The temporary folder is removed when dir leaves scope, which happens only after the file's
    // bytes have been read. A missing encoder or a failed Save gives an empty result.
    QTemporaryDir dir;
    const QString path = dir.path() + "/image";
    // Quality 100 reaches only the JPEG encoder, keeping the lossy levels as close as it allows;
    // other encoders get no parameters.
    ULONG quality = 100;
    EncoderParameters params;
    params.Count = 1;
    params.Parameter[0] = {EncoderQuality, 1, EncoderParameterValueTypeLong, &quality};
    if (bitmap.Save(path, &clsid, mime == u"image/jpeg" ? &params : nullptr) != Ok)
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray EncodedImage(SequenceImageKind kind, int width, int height, int frame,
                        const std::u16string& mime) {
    const bool grey = IsGreyKind(kind);
    // Grey kinds get an 8-bit indexed bitmap with GreyPalette, so each pixel byte is a grey level;
    // the other kinds get three bytes per pixel.
    Bitmap bitmap(width, height, grey ? PixelFormat8bppIndexed : PixelFormat24bppRGB);
    if (grey) {
        const ColorPalette palette = GreyPalette();
        bitmap.SetPalette(&palette);
    }
    BitmapData data;
    if (bitmap.LockBits(nullptr, ImageLockModeWrite, bitmap.GetPixelFormat(), &data) != Ok)
        return {};
    for (int y = 0; y < height; ++y) {
        // Rows start Stride bytes apart, which may exceed a row's pixel bytes, so each row's
        // address is computed from Scan0. Colour pixels take three bytes in SequenceColour's blue,
        // green, red order.
        BYTE* row = static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        for (int x = 0; x < width; ++x) {
            if (grey)
                row[x] = SequenceLevel(frame, x, y);
            else
                SequenceColour(frame, x, y, row + 3 * x);
        }
    }
    bitmap.UnlockBits(&data);
    return Encode(bitmap, mime);
}

// Low byte first: Put16(out, 0x1234) appends 0x34 then 0x12. Put32 writes its low half first, so
// both produce little-endian values.
void Put16(QByteArray* out, int value) {
    out->append(static_cast<char>(value & 0xFF));
    out->append(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(QByteArray* out, uint32_t value) {
    Put16(out, static_cast<int>(value & 0xFFFF));
    Put16(out, static_cast<int>(value >> 16));
}

// An uncompressed little-endian TIFF of one strip of pixels. Its header leaves room for three
// bits-per-sample shorts (at byte 8), then gap, then the pixels.
QByteArray UncompressedTiff(int width, int height, int samples, int bits, int photometric,
                            bool bottomUp, const QByteArray& gap, const QByteArray& pixels) {
    // One TIFF IFD entry: tag, field type, value count, and either the value itself or the offset
    // of the values.
    struct Entry {
        int tag;
        int type;  // 3 short, 4 long
        uint32_t count;
        uint32_t value;
    };
    const uint32_t bitsAt = 8;
    // The pixels follow the 8-byte header, the three bits shorts at bytes 8 to 13 and a padding
    // short at 14. They therefore start at byte 16 plus the gap.
    const uint32_t pixelsAt = 16 + static_cast<uint32_t>(gap.size());
    // Tags are in ascending order, as TIFF requires. They are width, length, bits per sample,
    // compression 1 (none), photometric, strip offset, orientation (4 stores the bottom row first,
    // 1 the top), samples per pixel, rows per strip equal to height (one strip), strip byte count,
    // and planar configuration 1. Three bits shorts do not fit the four-byte value field, so with
    // several samples the entry points at byte 8.
    const std::vector<Entry> entries = {
        {256, 3, 1, static_cast<uint32_t>(width)},
        {257, 3, 1, static_cast<uint32_t>(height)},
        {258, 3, static_cast<uint32_t>(samples),
         samples > 1 ? bitsAt : static_cast<uint32_t>(bits)},
        {259, 3, 1, 1},
        {262, 3, 1, static_cast<uint32_t>(photometric)},
        {273, 4, 1, pixelsAt},
        {274, 3, 1, bottomUp ? 4u : 1u},
        {277, 3, 1, static_cast<uint32_t>(samples)},
        {278, 3, 1, static_cast<uint32_t>(height)},
        {279, 4, 1, static_cast<uint32_t>(pixels.size())},
        {284, 3, 1, 1},
    };
    QByteArray out("II*\0", 4);
    // The IFD follows the pixels, so its offset is their end. For a 7 x 5 grey 16-bit image
    // without gap that is 16 + 70 = 86.
    Put32(&out, pixelsAt + static_cast<uint32_t>(pixels.size()));
    for (int i = 0; i < 3; ++i)
        Put16(&out, bits);
    Put16(&out, 0);
    out += gap;
    out += pixels;
    Put16(&out, static_cast<int>(entries.size()));
    for (const Entry& e : entries) {
        Put16(&out, e.tag);
        Put16(&out, e.type);
        Put32(&out, e.count);
        // A single short sits in the first two bytes of the value field, padded with zero; longs
        // and offsets fill all four bytes.
        if (e.type == 3 && e.count == 1) {
            Put16(&out, static_cast<int>(e.value));
            Put16(&out, 0);
        } else {
            Put32(&out, e.value);
        }
    }
    // A next-IFD offset of zero ends the chain, so the file holds one image.
    Put32(&out, 0);
    return out;
}

// A TIFF of 16-bit samples, as camera software writes it: the grey samples carry the level in
// their high byte and noise in the low one, the RGB samples each colour byte twice.
QByteArray Tiff16(bool rgb, bool bottomUp, int width, int height, int frame,
                  const QByteArray& gap = QByteArray()) {
    QByteArray pixels;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            // In bottom-up files the first stored row is the picture's last one, as orientation 4
            // declares.
            const int y = bottomUp ? height - 1 - row : row;
            if (!rgb) {
                // For frame 1, pixel (2, 3): level 40 + 8 + 15 + 10 = 73, noise (62 + 3) & 0xFF =
                // 65, so the sample is 73 * 256 + 65 = 18753.
                Put16(&pixels, SequenceLevel(frame, x, y) << 8 | ((x * 31 + y) & 0xFF));
                continue;
            }
            BYTE bgr[3];
            SequenceColour(frame, x, y, bgr);
            // Samples are stored red, green, blue. Multiplying by 257 repeats the byte in both
            // halves, so 0xAB becomes 0xABAB.
            for (int c = 2; c >= 0; --c)
                Put16(&pixels, bgr[c] * 257);
        }
    return UncompressedTiff(width, height, rgb ? 3 : 1, 16, rgb ? 2 : 1, bottomUp, gap, pixels);
}

}  // namespace

QByteArray SequenceCameraBlock(const QByteArray& name) {
    QByteArray block(1024, '\0');
    block.replace(0, name.size(), name);
    // Names starting with 'M' take the date at byte 8. All others take it at byte 10, which for
    // "FASTCAM-10" is right after its ten letters.
    const int dateAt = name.startsWith('M') ? 8 : 10;
    const char date[] = {0x24, 0x03, 0x15, 0x13, 0x45, 0x59};
    block.replace(dateAt, 6, QByteArray(date, 6));
    block[dateAt + 6] = 'x';  // the camera's own fields follow
    return block;
}

QByteArray SequenceTiffWithCameraHeader(int width, int height, int frame) {
    // The gap starts at byte 16, so its 112 zero bytes put the four-byte marker at byte 128 and
    // the camera block at 132. The pixels then begin at 16 + 112 + 4 + 1024 = 1156.
    const QByteArray gap = QByteArray(128 - 16, '\0') + QByteArray("\0\0\x17\x85", 4) +
                           SequenceCameraBlock("FASTCAM-10");
    return Tiff16(false, false, width, height, frame, gap);
}

QByteArray SequenceGreyTiffOfDepth(int bits, int width, int height) {
    // Rows round up to whole bytes: 12 bits by 7 pixels is 84 bits, (84 + 7) / 8 = 11 bytes, so 5
    // rows give 55 bytes.
    const auto rowBytes = static_cast<qsizetype>((bits * width + 7) / 8);
    return UncompressedTiff(width, height, 1, bits, 1, false, QByteArray(),
                            QByteArray(rowBytes * height, '\x5a'));
}

bool IsGreyKind(SequenceImageKind kind) {
    return kind == SequenceImageKind::kBmp8 || kind == SequenceImageKind::kTiffGrey8 ||
           kind == SequenceImageKind::kTiffGrey16 ||
           kind == SequenceImageKind::kTiffGrey16BottomUp || kind == SequenceImageKind::kJpegGrey;
}

BYTE SequenceLevel(int frame, int x, int y) {
    // At frame 9, pixel (15, 11) the level reaches 40 + 60 + 55 + 90 = 245, so within the stated
    // range it stays below 256. Beyond that range the cast wraps.
    return static_cast<BYTE>(40 + 4 * x + 5 * y + 10 * frame);
}

// Within the same range the largest values are 192 blue, 193 green and 222 red, so none wraps.
void SequenceColour(int frame, int x, int y, BYTE bgr[3]) {
    bgr[0] = static_cast<BYTE>(30 + 6 * x + 8 * frame);
    bgr[1] = static_cast<BYTE>(60 + 8 * y + 5 * frame);
    bgr[2] = static_cast<BYTE>(90 + 3 * (x + y) + 6 * frame);
}

QByteArray SequenceImageBytes(SequenceImageKind kind, int width, int height, int frame) {
    // Every kind has a case and there is no default. The empty result after the switch is reached
    // only for a value outside the enum.
    switch (kind) {
        case SequenceImageKind::kBmp8:
        case SequenceImageKind::kBmp24:
            return EncodedImage(kind, width, height, frame, u"image/bmp");
        case SequenceImageKind::kTiffGrey8:
        case SequenceImageKind::kTiffRgb8:
            return EncodedImage(kind, width, height, frame, u"image/tiff");
        case SequenceImageKind::kTiffGrey16:
            return Tiff16(false, false, width, height, frame);
        case SequenceImageKind::kTiffGrey16BottomUp:
            return Tiff16(false, true, width, height, frame);
        case SequenceImageKind::kTiffRgb16:
            return Tiff16(true, false, width, height, frame);
        case SequenceImageKind::kJpegGrey:
        case SequenceImageKind::kJpegColour:
            return EncodedImage(kind, width, height, frame, u"image/jpeg");
    }
    return {};
}

bool WriteSequenceImage(const QString& path, SequenceImageKind kind, int width, int height,
                        int frame) {
    const QByteArray bytes = SequenceImageBytes(kind, width, height, frame);
    QFile file(path);
    // An empty image fails before the file is opened, so no file is created for it. Otherwise an
    // existing file is truncated, and success requires every byte to be written.
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}
