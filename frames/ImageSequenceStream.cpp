/*
 * Reads a folder's numbered still images (BMP, TIFF or JPEG) as one video stream behind the AVI
 * stream interface. OpenImageSequence and OpenBatchSequence list the folder, keep the files whose
 * names match the opened one, sort them, and hand them to Make, which loads the first file to fix
 * the stream's format and frame size. Each read maps a frame to a member file, loads that whole
 * file into a one-file cache guarded by m_cacheMutex, and then copies the BMP pixels or decodes
 * the TIFF or JPEG pixels. A frame with no file of its own shows the nearest file's pixels stamped
 * "Missing Frame", or a blank pattern when the sequence is marked not downloaded.
 */
#include "frames/ImageSequenceStream.h"

#include "frames/BitWindow.h"
#include "frames/FileNames.h"
#include "frames/TiffCameraHeader.h"
#include "platform/framework/IPrompter.h"
#include "platform/imaging/FrameFiles.h"
#include "platform/media/OpenFileRegistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <tuple>

namespace {

// The sequence rate the streams report: every frame 1/25 s.
constexpr DWORD kSequenceScale = 1;
constexpr DWORD kSequenceRate = 25;
// This is the largest width or height accepted, because Create packs the width and the height into
// 16 bits each.
constexpr int kMaxSide = 0xFFFF;
// The colour-table entries of an 8-bit frame.
constexpr int kMaxColours = 256;
// What a still image file may hold beside the pixels of the largest frame: headers, tables,
// tags, and pictures that compress badly.
constexpr int64_t kMaxFileOverhead = int64_t{1} << 24;

// Only the last three characters of a path decide the kind, with case ignored: "x.TIF" is TIFF,
// "x.jpg" is JPEG, and every other tail is read as BMP.
enum FileKind { kBmpFile = 1, kTiffFile, kJpegFile };

// The path of a listed file, spelt as a listing of folder spells it.
QString FilePathIn(const QString& folder, const QString& name) {
    // A folder that already ends in '/', such as the root, gets no second slash.
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

FileKind KindOfPath(const QString& path) {
    const QString tail = path.right(3).toLower();
    return tail == "tif" ? kTiffFile : tail == "jpg" ? kJpegFile : kBmpFile;
}

// Reads a little-endian value by starting from the last byte. For example, the bytes 36 04 00 00
// in hex give 0x0436, which is 1078.
uint32_t Le(const BYTE* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

// Entries are written after the 40-byte header: entry i becomes grey i,i,i, so entry 0 is black
// and entry 255 is white.
void PutGreyRamp(std::vector<BYTE>* format, int colours) {
    for (int i = 0; i < colours; ++i) {
        BYTE* entry = format->data() + kBitmapInfoHeaderBytes + 4 * i;
        entry[0] = entry[1] = entry[2] = static_cast<BYTE>(i);
        entry[3] = 0;
    }
}

std::vector<BYTE> FormatOf(const BITMAPINFOHEADER& header, int colours) {
    // The vector is value-initialised, so the colour table after the copied header starts as all
    // zeros until a caller fills it.
    std::vector<BYTE> format(kBitmapInfoHeaderBytes + 4 * static_cast<size_t>(colours));
    std::memcpy(format.data(), &header, sizeof header);
    return format;
}

BITMAPINFOHEADER HeaderOf(const std::vector<BYTE>& format) {
    BITMAPINFOHEADER header;
    std::memcpy(&header, format.data(), sizeof header);
    return header;
}

// Row count times padded row size. A negative (top-down) height counts as positive, so -480 gives
// 480 rows.
int64_t FrameBytes(const BITMAPINFOHEADER& header) {
    const int64_t height = header.biHeight < 0 ? -int64_t{header.biHeight} : header.biHeight;
    return height * DibRowBytes(header.biWidth, header.biBitCount);
}

// The format of a BMP file from its bytes (head: at least its headers and colour table) and its
// size: its header (made a plain 40-byte one) and colour table, and where its pixels begin.
// Every size is checked against the file before it is used.
HRESULT BmpFormat(const QByteArray& head, int64_t fileSize, std::vector<BYTE>* format,
                  int64_t* pixelsAt) {
    const auto* p = reinterpret_cast<const BYTE*>(head.constData());
    const int64_t size = head.size();
    // A head too short for both headers is reported as a wrong format when its first two bytes are
    // not "BM". Otherwise the file counts as one that ended early.
    if (size < kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes)
        return size >= 2 && (p[0] != 'B' || p[1] != 'M') ? AVIERR_BADFORMAT : AVIERR_FILEREAD;
    if (p[0] != 'B' || p[1] != 'M')
        return AVIERR_BADFORMAT;
    // The pixel offset is stored at byte 10 of the file header. The info-header fields are read at
    // their fixed offsets, whatever struct padding the platform uses.
    const int64_t pixelOffset = Le(p + 10, 4);
    const BYTE* info = p + kBitmapFileHeaderBytes;
    // The info header may be larger than 40 bytes. Only its first 40 bytes are interpreted, and
    // the colour table is looked for after its full stated size.
    const int64_t infoSize = Le(info, 4);
    BITMAPINFOHEADER header;
    header.biWidth = static_cast<LONG>(Le(info + 4, 4));
    header.biHeight = static_cast<LONG>(Le(info + 8, 4));
    header.biPlanes = static_cast<WORD>(Le(info + 12, 2));
    header.biBitCount = static_cast<WORD>(Le(info + 14, 2));
    header.biCompression = Le(info + 16, 4);
    header.biClrUsed = Le(info + 32, 4);
    const int bits = header.biBitCount;
    const int64_t height = header.biHeight < 0 ? -int64_t{header.biHeight} : header.biHeight;
    // 16-bit BMP pixels are 5-5-5 colour, which the frame reader would take for grey samples.
    const bool depth = bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
    if (infoSize < kBitmapInfoHeaderBytes || !depth || header.biCompression != BI_RGB ||
        header.biWidth <= 0 || header.biWidth > kMaxSide || height == 0 || height > kMaxSide)
        return AVIERR_BADFORMAT;
    // Indexed depths allow 1 << bits colours, and biClrUsed can only lower that count. For
    // example, 8 bits with biClrUsed 0 gives 256 colours, and biClrUsed 300 is cut to 256. At 24
    // or 32 bits there is no table.
    const int full = bits <= 8 ? 1 << bits : 0;
    const int colours = full == 0              ? 0
                        : header.biClrUsed > 0 ? std::min<int64_t>(header.biClrUsed, full)
                                               : full;
    // With the 14-byte file header and a 40-byte info header, the table starts at 54. A 256-colour
    // table then ends at 1078, so the pixels may not start before 1078 or after the end of the
    // file.
    const int64_t tableAt = kBitmapFileHeaderBytes + infoSize;
    if (tableAt + 4 * colours > pixelOffset || pixelOffset > fileSize)
        return AVIERR_BADFORMAT;
    // The sizes agree with the file, but the head that was read does not reach the table's end.
    if (tableAt + 4 * colours > size)
        return AVIERR_FILEREAD;
    // The stored header is made plain: biClrUsed becomes the real table size and biSizeImage the
    // computed frame size, so readers do not depend on what the file claimed.
    header.biClrUsed = static_cast<DWORD>(colours);
    header.biSizeImage = static_cast<DWORD>(FrameBytes(header));
    // The whole frame must lie inside the file.
    if (pixelOffset + FrameBytes(header) > fileSize)
        return AVIERR_FILEREAD;
    *format = FormatOf(header, colours);
    std::memcpy(format->data() + kBitmapInfoHeaderBytes, p + tableAt, 4 * size_t(colours));
    *pixelsAt = pixelOffset;
    return AVIERR_OK;
}

// Reads bytes from fd at offset into out: false unless every byte arrived.
bool ReadAt(int fd, int64_t offset, BYTE* out, size_t bytes) {
    size_t got = 0;
    while (got < bytes) {
        // pread leaves the file position alone. Short reads are resumed at the next offset, and an
        // error or end of file (0) gives false.
        const ssize_t read = ::pread(fd, out + got, bytes - got,
                                     static_cast<off_t>(offset + static_cast<int64_t>(got)));
        if (read <= 0)
            return false;
        got += static_cast<size_t>(read);
    }
    return true;
}

HRESULT TiffFormat(const QByteArray& bytes, int sixteenTo24, std::vector<BYTE>* format) {
    imaging::TiffFrameInfo tiff;
    if (!imaging::ReadTiffFrameInfo(bytes, &tiff))
        return AVIERR_FILEOPEN;
    // Palette images stay 8-bit. 16-bit grey also becomes 8-bit with a grey ramp unless widening
    // to 24 bits is asked for. Every other layout becomes 24-bit.
    const bool indexed = tiff.layout == imaging::TiffRowLayout::kIndexed8 ||
                         (tiff.layout == imaging::TiffRowLayout::kGrey16 && !sixteenTo24);
    BITMAPINFOHEADER header;
    header.biWidth = tiff.width;
    header.biHeight = tiff.height;
    header.biBitCount = indexed ? 8 : 24;
    header.biClrUsed = indexed ? kMaxColours : 0;
    header.biSizeImage = static_cast<DWORD>(FrameBytes(header));
    *format = FormatOf(header, indexed ? kMaxColours : 0);
    // A palette TIFF keeps its own colours, and an indexed grey image gets the ramp.
    if (tiff.layout == imaging::TiffRowLayout::kIndexed8)
        std::memcpy(format->data() + kBitmapInfoHeaderBytes, tiff.colours.data(),
                    4 * size_t{kMaxColours});
    else if (indexed)
        PutGreyRamp(format, kMaxColours);
    return AVIERR_OK;
}

HRESULT JpegFormat(const QByteArray& bytes, std::vector<BYTE>* format) {
    BITMAPINFOHEADER header;
    if (!imaging::ReadJpegHeader(bytes, &header))
        return AVIERR_BADFORMAT;
    // The JPEG header reader decides the colour count. A ramp of that many grey entries follows
    // the header, and a count of 0 gives no table.
    const int colours = static_cast<int>(header.biClrUsed);
    *format = FormatOf(header, colours);
    PutGreyRamp(format, colours);
    return AVIERR_OK;
}

// Draws text black on white at the top left of the frame as it is seen.
void StampText(const BITMAPINFOHEADER& header, void* pixels, const QString& text) {
    const int bits = header.biBitCount;
    // Only 8-, 24- and 32-bit frames are stamped; any other depth is left as read.
    const QImage::Format qtFormat = bits == 8    ? QImage::Format_Grayscale8
                                    : bits == 24 ? QImage::Format_BGR888
                                    : bits == 32 ? QImage::Format_RGB32
                                                 : QImage::Format_Invalid;
    if (qtFormat == QImage::Format_Invalid)
        return;
    const int width = header.biWidth;
    const int height = std::abs(header.biHeight);
    const qsizetype stride = DibRowBytes(header.biWidth, header.biBitCount);
    auto* bytes = static_cast<uchar*>(pixels);
    // Bottom-up rows are turned over, drawn on and turned back.
    const bool bottomUp = header.biHeight > 0;
    // This QImage only wraps the caller's bytes. The drawing happens on a copy (either mirrored or
    // plain) and is copied back row by row at the end.
    QImage image(bytes, width, height, stride, qtFormat);
    QImage shown = bottomUp ? image.mirrored(false, true) : image.copy();
    {
        QPainter painter(&shown);
        // The text's bounding rectangle is moved down by the ascent so that it starts at the top
        // edge. It is then whitened with two extra pixels each way before the black text is drawn.
        const QRect box =
            painter.fontMetrics().boundingRect(text).translated(0, painter.fontMetrics().ascent());
        painter.fillRect(box.adjusted(0, 0, 2, 2), Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(1, painter.fontMetrics().ascent(), text);
    }
    if (bottomUp)
        shown = shown.mirrored(false, true);
    // At most one padded row per line is copied back, in case the copy's line length differs from
    // the frame's stride.
    for (int y = 0; y < height; ++y)
        std::memcpy(bytes + y * stride, shown.constScanLine(y),
                    static_cast<size_t>(std::min<qsizetype>(stride, shown.bytesPerLine())));
}

// The pattern of a frame not downloaded yet: black, with the top-left and the bottom-right
// quarters of the frame as it is seen grey (128).
void StampBlank(const BITMAPINFOHEADER& header, BYTE* pixels) {
    const int width = header.biWidth;
    const int height = std::abs(header.biHeight);
    const auto stride = static_cast<size_t>(DibRowBytes(header.biWidth, header.biBitCount));
    const int bytesPerPixel = header.biBitCount / 8;
    // The whole frame is cleared first, so depths below 8 bits stay plain black.
    std::memset(pixels, 0, stride * static_cast<size_t>(height));
    if (bytesPerPixel < 1)
        return;
    for (int y = 0; y < height; ++y) {
        // y counts rows as seen, and stored maps each to its storage row by flipping bottom-up
        // frames. For a 6x4 frame, rows 0–1 are grey in columns 0–2 and rows 2–3 in columns 3–5.
        const bool upper = y < height / 2;
        const int from = upper ? 0 : width / 2;
        const int to = upper ? width / 2 : width;
        const int stored = header.biHeight > 0 ? height - 1 - y : y;
        BYTE* row = pixels + static_cast<size_t>(stored) * stride;
        for (int x = from; x < to; ++x)
            for (int c = 0; c < std::min(bytesPerPixel, 3); ++c)
                row[x * bytesPerPixel + c] = 128;
    }
}

}  // namespace

// Removes trailing digits and a '-' directly before them. For example, "take-0007" and "take0007"
// both become "take", and "run12a" is unchanged. The first character is never removed, so "0007"
// becomes "0".
QString SequenceNameBase(const QString& title) {
    int i = static_cast<int>(title.size()) - 1;
    while (i > 0) {
        const QChar c = title[i];
        if (c >= '0' && c <= '9') {
            --i;
            continue;
        }
        if (c == '-')
            return title.left(i);
        break;
    }
    return title.left(i + 1);
}

CImageSequenceStream::~CImageSequenceStream() = default;

// size packs the width into the low 16 bits and the height into the next 16, so 640x480 arrives as
// (480 << 16) | 640. The count of 1 is the single reference the creator hands out.
HRESULT CImageSequenceStream::Create(LPARAM frameCount, LPARAM size) {
    m_frameCount = static_cast<int>(frameCount);
    m_width = static_cast<int>(size & 0xFFFF);
    m_height = static_cast<int>((size >> 16) & 0xFFFF);
    m_refCount = 1;
    return AVIERR_OK;
}

// The caller's block must hold the whole struct. The rate is 25 per 1 unit of scale, and the frame
// rectangle is filled only for batch sequences. The name is copied with its terminating zero.
HRESULT CImageSequenceStream::Info(AviStreamInfo* info, LONG size) {
    if (!info || size < static_cast<LONG>(sizeof(AviStreamInfo)))
        return AVIERR_BUFFERTOOSMALL;
    *info = {};
    info->fccType = streamtypeVIDEO;
    info->fccHandler = MakeFourCC('D', 'I', 'B', ' ');
    info->scale = kSequenceScale;
    info->rate = kSequenceRate;
    info->length = static_cast<DWORD>(m_frameCount);
    if (m_batch)
        info->frame = CRect(0, 0, m_width, m_height);
    const char16_t name[] = u"Image sequence";
    std::memcpy(info->name, name, sizeof name);
    return AVIERR_OK;
}

// In file-list mode, frame n is simply member n. Otherwise frame n stands for file number
// m_firstNumber + n, found by binary search in the members sorted by number. For example, with
// files 3, 4 and 7 and a first number of 3, frame 2 asks for 5, which does not exist: it is marked
// missing and mapped to file 4.
int CImageSequenceStream::MemberOfFrame(LONG frame, bool* missing) const {
    *missing = false;
    if (frame < 0 || frame >= m_frameCount || m_members.empty())
        return -1;
    if (m_fileListMode)
        return frame;
    const int64_t number = m_firstNumber + frame;
    const auto it = std::lower_bound(
        m_members.begin(), m_members.end(), number,
        [](const Member& member, int64_t wanted) { return member.number < wanted; });
    if (it != m_members.end() && it->number == number)
        return static_cast<int>(it - m_members.begin());
    *missing = true;
    // The nearest file before the number, else the one after it.
    if (it != m_members.begin())
        return static_cast<int>(it - m_members.begin()) - 1;
    return it != m_members.end() ? static_cast<int>(it - m_members.begin()) : -1;
}

HRESULT CImageSequenceStream::LoadMember(int member) {
    if (member == m_cachedMember)
        return AVIERR_OK;
    // The cache is emptied before anything can fail, so a failed load leaves no member cached.
    // Also, m_cachedBytes only wraps m_fileBytes, and it must be dropped before that buffer is
    // resized.
    m_cachedMember = -1;
    m_cachedBytes.clear();
    const QString& path = m_members[static_cast<size_t>(member)].path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return AVIERR_FILEOPEN;
    // The whole file in one read, into the buffer the previous file had: one more read or a
    // fresh buffer per frame costs more than the pixels' copy.
    const int64_t size = file.size();
    // The largest accepted file is a 65535 x 65535 frame at 4 bytes per pixel plus 16 MiB of
    // overhead.
    if (size > int64_t{kMaxSide} * kMaxSide * 4 + kMaxFileOverhead)
        return AVIERR_BADFORMAT;
    try {
        m_fileBytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return AVIERR_MEMORY;
    }
    if (!ReadAt(file.handle(), 0, m_fileBytes.data(), m_fileBytes.size()))
        return AVIERR_FILEREAD;
    file.close();
    // fromRawData does not copy. The wrapper is valid only while m_fileBytes keeps this size and
    // contents.
    m_cachedBytes = QByteArray::fromRawData(reinterpret_cast<const char*>(m_fileBytes.data()),
                                            static_cast<qsizetype>(m_fileBytes.size()));
    m_cachedKind = KindOfPath(path);
    HRESULT result = AVIERR_OK;
    switch (m_cachedKind) {
        case kTiffFile:
            result = TiffFormat(m_cachedBytes, m_sixteenTo24, &m_cachedFormat);
            // A negative bit shift is raised to 0 before any 16-bit TIFF row is brought down to 8
            // bits with it.
            if (m_bitShift < 0)
                m_bitShift = 0;
            break;
        case kJpegFile:
            result = JpegFormat(m_cachedBytes, &m_cachedFormat);
            break;
        default:
            result = BmpFormat(m_cachedBytes, size, &m_cachedFormat, &m_cachedPixelsAt);
            break;
    }
    // The member is recorded only after its format has been read, so a file that failed is tried
    // again on the next request.
    if (result == AVIERR_OK)
        m_cachedMember = member;
    return result;
}

// Callers hold m_cacheMutex. A bad frame number gives null with AVIERR_BADPARAM, and a load
// failure gives null with the load's error.
const std::vector<BYTE>* CImageSequenceStream::FormatOfFrame(LONG frame, HRESULT* error) {
    bool missing = false;
    const int member = MemberOfFrame(frame, &missing);
    *error = AVIERR_OK;
    if (member < 0) {
        *error = AVIERR_BADPARAM;
        return nullptr;
    }
    // A frame not downloaded yet touches no file; every frame has the first one's size. The
    // first file's format stays the one read at the open: readers ask for it beside every
    // frame's, and compare the two.
    if ((missing && m_notDownloaded) || member == 0)
        return &m_firstFormat;
    *error = LoadMember(member);
    return *error == AVIERR_OK ? &m_cachedFormat : nullptr;
}

// A null format or a *size of 0 only reports the bytes needed. A smaller buffer is refused, and
// nothing is copied into it.
HRESULT CImageSequenceStream::ReadFormat(LONG position, void* format, LONG* size) {
    if (!size)
        return AVIERR_BADPARAM;
    std::lock_guard lock(m_cacheMutex);
    HRESULT error = AVIERR_OK;
    const std::vector<BYTE>* found = FormatOfFrame(position, &error);
    if (!found)
        return error;
    const auto needed = static_cast<LONG>(found->size());
    if (!format || *size == 0) {
        *size = needed;
        return AVIERR_OK;
    }
    if (*size < needed)
        return AVIERR_BUFFERTOOSMALL;
    std::memcpy(format, found->data(), found->size());
    *size = needed;
    return AVIERR_OK;
}

// This is the fast path: the stored rows of a BMP member are copied straight into the caller's
// rows, step bytes apart. step may be negative to fill from the bottom up. AVIERR_UNSUPPORTED
// tells the caller to use Read instead.
HRESULT CImageSequenceStream::ReadRows(LONG start, BYTE* first, ptrdiff_t step) {
    bool missing = false;
    const int member = MemberOfFrame(start, &missing);
    if (member < 0)
        return AVIERR_BADPARAM;
    // Stamped frames and the decoded kinds go through Read.
    if (missing || m_stampFileName)
        return AVIERR_UNSUPPORTED;
    std::lock_guard lock(m_cacheMutex);
    if (HRESULT loaded = LoadMember(member); loaded != AVIERR_OK)
        return loaded;
    // The first file's format was handed out as read at the open: a file changed since then
    // would not fit the rows the caller made room for.
    if (member == 0 && m_cachedFormat != m_firstFormat)
        return AVIERR_BADFORMAT;
    if (m_cachedKind != kBmpFile)
        return AVIERR_UNSUPPORTED;
    const BITMAPINFOHEADER header = HeaderOf(m_cachedFormat);
    const auto rowBytes = static_cast<size_t>(DibRowBytes(header.biWidth, header.biBitCount));
    // The rows are copied in file order, which is bottom-up for a positive height. The caller's
    // step decides where each row lands.
    const LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    // The caller's rows are at least a padded row apart: the padding is read with the row.
    if (std::abs(step) < static_cast<ptrdiff_t>(rowBytes))
        return AVIERR_UNSUPPORTED;
    const BYTE* pixels = m_fileBytes.data() + m_cachedPixelsAt;
    for (LONG row = 0; row < height; ++row)
        std::memcpy(first + row * step, pixels + static_cast<size_t>(row) * rowBytes, rowBytes);
    return AVIERR_OK;
}

// The member must already be loaded into the cache, and header must be its format. For a BMP the
// pixels are taken directly from the bytes at the pixel offset.
HRESULT CImageSequenceStream::ReadPixels(const BITMAPINFOHEADER& header, BYTE* out,
                                         int64_t frameBytes) {
    if (m_cachedKind == kBmpFile) {
        std::memcpy(out, m_fileBytes.data() + m_cachedPixelsAt, static_cast<size_t>(frameBytes));
        return AVIERR_OK;
    }
    if (m_cachedKind == kJpegFile)
        return imaging::ReadJpegImage(m_cachedBytes, out, static_cast<size_t>(frameBytes))
                   ? AVIERR_OK
                   : AVIERR_BADFORMAT;
    imaging::TiffFrameInfo tiff;
    if (!imaging::ReadTiffFrameInfo(m_cachedBytes, &tiff))
        return AVIERR_FILEOPEN;
    if (!tiff.decodable)
        return AVIERR_UNSUPPORTED;
    const size_t stride = DibRowBytes(header.biWidth, header.biBitCount);
    const int height = header.biHeight;
    const bool grey16 = tiff.layout == imaging::TiffRowLayout::kGrey16;
    // The layout must be the one the format was built for: the width and depth of every row
    // below depend on it.
    if (tiff.width != header.biWidth || tiff.height != height ||
        (header.biBitCount == 8) !=
            (tiff.layout == imaging::TiffRowLayout::kIndexed8 || (grey16 && !m_sixteenTo24)))
        return AVIERR_BADFORMAT;
    const int shift = m_bitShift;
    const bool to24 = m_sixteenTo24 != 0;
    const int width = tiff.width;
    const bool ok = imaging::ReadTiffFrameRows(m_cachedBytes, tiff, [&](int y, const BYTE* pixels) {
        if (y < 0 || y >= height)
            return;
        // TIFF rows arrive top first and are stored bottom-up: row y goes to storage row height -
        // 1 - y, which matches the positive height that TiffFormat writes.
        BYTE* row = out + static_cast<size_t>(height - 1 - y) * stride;
        if (!grey16) {
            std::memcpy(row, pixels, static_cast<size_t>(width) * (header.biBitCount / 8));
            return;
        }
        for (int x = 0; x < width; ++x) {
            uint16_t sample;
            std::memcpy(&sample, pixels + 2 * x, 2);
            if (!to24) {
                // Without widening, each 16-bit sample is brought down to one grey level through
                // BitWindowLevel with the stream's bit shift.
                row[x] = BitWindowLevel(sample, shift);
                continue;
            }
            // With widening, the sample is taken as 5-5-5 colour: the low five bits give the first
            // (blue) byte, then green, then red, each times 8. For example, 0x7FFF gives 248, 248,
            // 248.
            row[3 * x] = static_cast<BYTE>((sample & 0x1F) * 8);
            row[3 * x + 1] = static_cast<BYTE>(((sample >> 5) & 0x1F) * 8);
            row[3 * x + 2] = static_cast<BYTE>(((sample >> 10) & 0x1F) * 8);
        }
    });
    return ok ? AVIERR_OK : AVIERR_FILEREAD;
}

// A null buffer or a bufferSize of 0 only reports the frame's byte count. Otherwise the buffer
// must hold the whole frame, and exactly one sample is delivered.
HRESULT CImageSequenceStream::Read(LONG start, LONG, void* buffer, LONG bufferSize, LONG* bytesRead,
                                   LONG* samplesRead) {
    bool missing = false;
    const int member = MemberOfFrame(start, &missing);
    if (member < 0)
        return AVIERR_BADPARAM;
    std::unique_lock lock(m_cacheMutex);
    // A missing frame of a not-downloaded sequence uses the first file's format and touches no
    // file.
    const bool blank = missing && m_notDownloaded;
    if (!blank) {
        if (HRESULT loaded = LoadMember(member); loaded != AVIERR_OK)
            return loaded;
        // Frame 0 was described by the format read at the open. A first file that has changed
        // since then is refused, because its pixels would not fit that description.
        if (member == 0 && m_cachedFormat != m_firstFormat)
            return AVIERR_BADFORMAT;
    }
    const BITMAPINFOHEADER header = HeaderOf(blank ? m_firstFormat : m_cachedFormat);
    const int64_t frameBytes = FrameBytes(header);
    if (frameBytes > std::numeric_limits<LONG>::max())
        return AVIERR_BADFORMAT;
    if (buffer && bufferSize != 0) {
        if (bufferSize < frameBytes)
            return AVIERR_BUFFERTOOSMALL;
        auto* out = static_cast<BYTE*>(buffer);
        if (blank) {
            StampBlank(header, out);
        } else {
            if (HRESULT read = ReadPixels(header, out, frameBytes); read != AVIERR_OK) {
                // The box pumps messages, and a paint may read again: the cache is let go
                // first. Reads on other threads fail without asking anyone.
                QCoreApplication* app = QCoreApplication::instance();
                // The warning appears at most once per stream, only for an undecodable image, and
                // only on the application's main thread.
                const bool tell = read == AVIERR_UNSUPPORTED && !m_toldUndecodable && app &&
                                  QThread::currentThread() == app->thread();
                if (tell)
                    m_toldUndecodable = true;
                lock.unlock();
                if (tell)
                    AfxMessageBox(
                        QStringLiteral("Unhandled image format encountered.\nUnable to load."),
                        MB_OK | MB_ICONWARNING);
                return read;
            }
            // A missing frame shows the pixels of its nearest file with a stamp. A present frame
            // is stamped with its file name only when name stamping is set.
            if (missing)
                StampText(header, out, QStringLiteral("Missing Frame"));
            else if (m_stampFileName)
                StampText(header, out,
                          QFileInfo(m_members[static_cast<size_t>(member)].path).fileName());
        }
        if (samplesRead)
            *samplesRead = 1;
    }
    if (bytesRead)
        *bytesRead = static_cast<LONG>(frameBytes);
    return AVIERR_OK;
}

// Collects every file in the folder that has the opened file's extension and name stem (case
// ignored), and takes its number from the digits after the stem, with an optional '-' before them.
// A file with no digits counts as number 0, and numbers above the int range are skipped. When
// lowest and highest are both other than -1, only numbers within them are kept.
IAVIStream* OpenImageSequence(const QString& path, int fileListMode, int lowest, int highest,
                              int sixteenTo24) {
    const QFileInfo opened(path);
    const QString extension = GetFileExtension(path);
    const QString base = SequenceNameBase(GetFileTitle(path, false));
    const bool bounded = lowest != -1 && highest != -1;
    std::vector<CImageSequenceStream::Member> members;
    const QString folder = opened.absolutePath();
    for (const FolderFile& file : ListFolderFiles(folder)) {
        const QString& name = file.name;
        if (GetFileExtension(name).compare(extension, Qt::CaseInsensitive) != 0)
            continue;
        const QString title = GetFileTitle(name, false);
        const QString own = SequenceNameBase(title);
        if (own.compare(base, Qt::CaseInsensitive) != 0)
            continue;
        const QStringView digits = QStringView(title).mid(own.size());
        const QStringView number = digits.startsWith('-') ? digits.mid(1) : digits;
        // An empty digit string is accepted as number 0, without parsing.
        bool ok = number.isEmpty();
        const int64_t value = ok ? 0 : number.toLongLong(&ok);
        if (!ok || value > std::numeric_limits<int>::max())
            continue;
        if (bounded && (value < lowest || value > highest))
            continue;
        members.push_back({value, FilePathIn(folder, name), file.identity});
    }
    // One file per number, whatever its padding: take0007 before take07 before take7.
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
        return a.number != b.number ? a.number < b.number : a.path < b.path;
    });
    // After the sort, unique keeps the first file of each number, which is the one with the
    // smallest path.
    members.erase(std::unique(members.begin(), members.end(),
                              [](const auto& a, const auto& b) { return a.number == b.number; }),
                  members.end());
    if (members.empty())
        return nullptr;
    // In numbered mode, the frames cover every number from the first to the last, including the
    // gaps. For example, files 5, 6 and 9 give 5 frames, where 7 and 8 are missing. In file-list
    // mode the same files give 3 frames.
    const int64_t first = bounded ? lowest : members.front().number;
    const int64_t last = bounded ? highest : members.back().number;
    const int64_t frames = fileListMode ? static_cast<int64_t>(members.size()) : last - first + 1;
    if (frames <= 0 || frames > std::numeric_limits<LONG>::max())
        return nullptr;

    return CImageSequenceStream::Make(std::move(members), fileListMode ? 1 : 0, first,
                                      static_cast<int>(frames), sixteenTo24, false);
}

IAVIStream* CImageSequenceStream::Make(std::vector<Member> members, int fileListMode,
                                       int64_t firstNumber, int frames, int sixteenTo24,
                                       bool batch) {
    // The first member is loaded under the lock. Its format becomes the stream's fixed first
    // format, and a stream whose first file cannot be read is deleted and gives null.
    auto* stream = new CImageSequenceStream;
    stream->m_members = std::move(members);
    stream->m_fileListMode = fileListMode;
    stream->m_sixteenTo24 = sixteenTo24;
    stream->m_firstNumber = firstNumber;
    stream->m_batch = batch;
    std::vector<BYTE> format;
    {
        std::lock_guard lock(stream->m_cacheMutex);
        if (stream->LoadMember(0) != AVIERR_OK) {
            delete stream;
            return nullptr;
        }
        format = stream->m_cachedFormat;
        stream->m_firstFormat = format;
    }
    std::vector<HeldFile> held;
    held.reserve(stream->m_members.size());
    for (const Member& member : stream->m_members)
        held.push_back({member.path, member.identity});
    // The paths and identities of all members are recorded in an entry list kept for the stream's
    // life.
    stream->m_inUse = std::make_unique<COpenFileEntries>(std::move(held));
    const BITMAPINFOHEADER header = HeaderOf(format);
    // The frame size comes from the first file, and a top-down height is counted as positive.
    stream->Create(static_cast<LPARAM>(frames),
                   (LPARAM{std::abs(header.biHeight)} << 16) | header.biWidth);
    return stream;
}

IAVIStream* OpenBatchSequence(const QString& path, std::vector<int>* batchStarts) {
    // shot[2of3]_0017.tif: batch 2 of 3, its image 17. The set is every file of the folder
    // with the same name before the '[' and the same count of batches.
    static const QRegularExpression kBatchTail(QStringLiteral("^(\\d+)of(\\d+)\\](?:_(\\d+))?$"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Only the text after the last '[' is matched. For example, "shot[2of3]_0017" gives the prefix
    // "shot[", batch 2 of 3, and image 17.
    const QString title = GetFileTitle(path, false);
    const qsizetype open = title.lastIndexOf('[');
    const QRegularExpressionMatch own = kBatchTail.match(QStringView(title).mid(open + 1));
    if (open < 0 || !own.hasMatch())
        return nullptr;
    const QString prefix = title.left(open + 1);
    const QString batches = own.captured(2);
    const QString extension = GetFileExtension(path);
    struct Found {
        int64_t batch;
        int64_t number;
        QString path;
        std::optional<FileIdentity> identity;
    };
    std::vector<Found> found;
    const QString folder = QFileInfo(path).absolutePath();
    for (const FolderFile& file : ListFolderFiles(folder)) {
        const QString& name = file.name;
        if (GetFileExtension(name).compare(extension, Qt::CaseInsensitive) != 0 ||
            !name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString other = GetFileTitle(name, false);
        const QRegularExpressionMatch m = kBatchTail.match(QStringView(other).mid(prefix.size()));
        // Batch counts are compared as numbers, so "03" matches "3". A name without the "_digits"
        // part gets image number 0.
        if (!m.hasMatch() || m.captured(2).toLongLong() != batches.toLongLong())
            continue;
        found.push_back({m.captured(1).toLongLong(), m.captured(3).toLongLong(),
                         FilePathIn(folder, name), file.identity});
    }
    // Files are ordered by batch, then image number, then path. Duplicates are kept, because the
    // stream runs in file-list mode and each file becomes one frame.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::tie(a.batch, a.number, a.path) < std::tie(b.batch, b.number, b.path);
    });
    if (found.empty() || found.size() > size_t{std::numeric_limits<LONG>::max()})
        return nullptr;
    std::vector<CImageSequenceStream::Member> members;
    batchStarts->clear();
    for (size_t i = 0; i < found.size(); ++i) {
        // batchStarts records the frame index of each batch's first file. For example, batches of
        // 3 and 2 files give the starts 0 and 3.
        if (i == 0 || found[i].batch != found[i - 1].batch)
            batchStarts->push_back(static_cast<int>(i));
        members.push_back({found[i].number, found[i].path, found[i].identity});
    }
    const int64_t first = found.front().number;
    const auto frames = static_cast<int>(members.size());
    return CImageSequenceStream::Make(std::move(members), 1, first, frames, 0, true);
}

// Only a present TIFF member can carry the camera header. For a missing frame, or a frame of any
// other kind, false is returned without any file being opened.
bool CImageSequenceStream::GetCameraHeader(LONG frame, TiffCameraHeader* header) {
    bool missing = false;
    const int member = MemberOfFrame(frame, &missing);
    if (member < 0 || missing)
        return false;
    const QString& path = m_members[static_cast<size_t>(member)].path;
    if (KindOfPath(path) != kTiffFile)
        return false;
    // The block lies within the first 128 + 65 words + 1024 bytes.
    constexpr qint64 kHeadBytes = 128 + 65 * 4 + 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return ReadTiffCameraHeader(file.read(kHeadBytes), header);
}

bool GetImageSequenceCameraHeader(IAVIStream* stream, TiffCameraHeader* header) {
    // Any stream that is not an image sequence gives false. The header is taken from frame 0.
    auto* sequence = dynamic_cast<CImageSequenceStream*>(stream);
    return sequence && sequence->GetCameraHeader(0, header);
}

int64_t GetImageSequenceFirstNumber(IAVIStream* stream) {
    // Any stream that is not an image sequence gives 0.
    auto* sequence = dynamic_cast<CImageSequenceStream*>(stream);
    return sequence ? sequence->FirstNumber() : 0;
}
