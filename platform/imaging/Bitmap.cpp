/*
 * Keeps an image's pixel rows either in a buffer of its own or in external memory kept alive by a
 * shared keeper, and copies them into a fresh buffer of its own before any write, so memory shared
 * with others is never changed. Methods that change pixels or layout refuse while a LockBits lock
 * is open, because the lock's pointer leads into the current rows. A failing method records its
 * status through Fail, and GetLastStatus reads that status and clears it. Files are decoded by
 * checking their leading bytes and are written only after encoding has finished in memory.
 * AsQImage wraps the rows without copying them.
 */
#include "platform/imaging/Bitmap.h"

#include "platform/imaging/Codecs.h"
#include "platform/imaging/PixelConvert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace imaging {

namespace {

// The most pixel bytes one bitmap holds: row offsets stay within a 32-bit stride × height.
constexpr int64_t kMaxPixelBytes = INT32_MAX;

// Sums are taken in 64 bits so that an X near INT32_MAX plus a positive Width cannot wrap around
// and pass the check. An empty rect, with zero width or height, is rejected.
bool RectInside(const Rect& r, int32_t width, int32_t height) {
    return r.X >= 0 && r.Y >= 0 && r.Width > 0 && r.Height > 0 && int64_t{r.X} + r.Width <= width &&
           int64_t{r.Y} + r.Height <= height;
}

// Whole bytes only: a 24-bit format gives 3 and a 32-bit format gives 4.
int BytesPerPixel(PixelFormat format) {
    return GetPixelFormatSize(format) / 8;
}

// Creates `name`, which must not exist yet, holding `bytes`; nothing of it stays when that fails.
bool WriteNewFile(const QByteArray& name, const QByteArray& bytes) {
    // The "x" mode makes fopen fail with EEXIST when anything is already at name, so an existing
    // file or link is never opened. WriteTemporary relies on that errno.
    std::FILE* file = std::fopen(name.constData(), "wbx");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()),
                                     file) == static_cast<size_t>(bytes.size());
    // fclose is checked too, because buffered bytes can still fail to reach the file when it is
    // closed.
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        return true;
    std::remove(name.constData());
    return false;
}

// Writes bytes to a hidden name beside path and renames it over path once every byte is out,
// so that a failed write leaves any earlier file of that name as it was. No sync to disk: an
// image sequence writes hundreds of files, and a sync per file would cost more than the rest.
bool WriteReplacing(const QString& path, const QByteArray& bytes) {
    // The counter keeps names apart between threads of one process, and the pid keeps them apart
    // between processes. For example, /out/f.png in process 1234 with counter 0 gives
    // /out/.f.png.1234-0.part.
    static std::atomic<unsigned> s_counter{0};
    const QFileInfo info(path);
    // The temporary name sits in the target's own directory, so rename stays within one filesystem
    // and can replace the target in one step.
    const QString temporary = info.absoluteDir().filePath(QStringLiteral(".%1.%2-%3.part")
                                                              .arg(info.fileName())
                                                              .arg(getpid())
                                                              .arg(s_counter.fetch_add(1)));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    if (!WriteNewFile(temporaryName, bytes))
        return false;
    if (std::rename(temporaryName.constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    std::remove(temporaryName.constData());
    return false;
}

// Writes bytes as a new file at path, the caller's own temporary name. Whatever an earlier
// save that never finished left at that name is unlinked first, so that a link there is
// never written through.
bool WriteTemporary(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    if (WriteNewFile(name, bytes))
        return true;
    // Any failure other than EEXIST is returned as it is. unlink removes a stale file or link
    // itself, never a link's target, and the second exclusive create fails again if something
    // reappears at the name.
    return errno == EEXIST && ::unlink(name.constData()) == 0 && WriteNewFile(name, bytes);
}

}  // namespace

// An active lock: where the caller's rows are and, for a converted lock, the copy they live in.
struct Bitmap::Lock {
    // In bitmap coordinates; UnlockBits writes converted rows back into this area.
    Rect rect;
    UINT flags = 0;
    PixelFormat format = 0;
    // The bitmap's own stride for a direct lock, or the copy's stride for a converted one.
    int32_t stride = 0;
    std::unique_ptr<BYTE[]> copy;  // Null when the caller works on the bitmap's own rows.
    // Handed to the caller as Scan0; UnlockBits accepts only a BitmapData carrying this same
    // pointer.
    void* scan0 = nullptr;
};

Bitmap::Bitmap(int32_t width, int32_t height, PixelFormat format) {
    // On failure m_pixels stays null and the status is recorded, which is how Clone detects a
    // failed allocation.
    Allocate(width, height, format);
}

Bitmap::Bitmap(int32_t width, int32_t height, int32_t stride, PixelFormat format,
               const BYTE* scan0) {
    // The stride may be negative for bottom-up rows, so its magnitude is compared with the row's
    // pixel bytes. An unsupported format is left for Allocate to report.
    if (!scan0 || (IsSupportedPixelFormat(format) && (stride < 0 ? -int64_t{stride} : stride) <
                                                         int64_t{width} * BytesPerPixel(format))) {
        Fail(InvalidParameter);
        return;
    }
    // Not zeroed, because SetRows writes every byte of each row, padding included.
    if (Allocate(width, height, format, false))
        SetRows(stride, scan0);
}

Bitmap::~Bitmap() = default;

bool Bitmap::Allocate(int32_t width, int32_t height, PixelFormat format, bool zeroed) {
    if (width <= 0 || height <= 0 || !IsSupportedPixelFormat(format)) {
        Fail(InvalidParameter);
        return false;
    }
    const int64_t stride = detail::StrideFor(width, format);
    // Computed in 64 bits. Buffers above kMaxPixelBytes are refused, which keeps every stride ×
    // row offset inside 32 bits.
    const int64_t bytes = stride * height;
    if (bytes > kMaxPixelBytes) {
        Fail(OutOfMemory);
        return false;
    }
    // Zeroed, so the padding at the end of each row never carries stale memory into a file.
    if (zeroed)
        m_pixels.reset(new (std::nothrow) BYTE[static_cast<size_t>(bytes)]());
    else
        m_pixels.reset(new (std::nothrow) BYTE[static_cast<size_t>(bytes)]);
    if (!m_pixels) {
        Fail(OutOfMemory);
        return false;
    }
    m_rows = m_pixels.get();
    // Dropping the keeper lets go of any external rows shown before.
    m_keeper.reset();
    m_width = width;
    m_height = height;
    m_stride = static_cast<int32_t>(stride);
    m_format = format;
    if (format == PixelFormat8bppIndexed)
        m_palette = GreyPalette();
    return true;
}

// Copy-on-write step before modifying the rows. keep=false skips the copy for callers that will
// overwrite every byte anyway. The new buffer replaces the shared one and the keeper is dropped,
// so later writes reach only this bitmap.
bool Bitmap::OwnRows(bool keep) {
    if (!RowsShared())
        return true;
    const size_t bytes = static_cast<size_t>(m_stride) * static_cast<size_t>(m_height);
    std::unique_ptr<BYTE[]> pixels(new (std::nothrow) BYTE[bytes]);
    if (!pixels)
        return false;
    if (keep)
        std::memcpy(pixels.get(), m_rows, bytes);
    m_pixels = std::move(pixels);
    m_rows = m_pixels.get();
    m_keeper.reset();
    return true;
}

Status Bitmap::ShowExternalRows(int32_t width, int32_t height, int32_t stride, PixelFormat format,
                                const BYTE* scan0, std::shared_ptr<const void> keeper) {
    // The stride must equal StrideFor exactly rather than just be large enough, so shown rows have
    // the same layout as rows of the bitmap's own. CopyPixels depends on that when it copies a
    // whole buffer in one call.
    if (!scan0 || !keeper || width <= 0 || height <= 0 || !IsSupportedPixelFormat(format) ||
        stride != detail::StrideFor(width, format) || int64_t{stride} * height > kMaxPixelBytes)
        return Fail(InvalidParameter);
    // Refused while locked, since the caller's Scan0 points into the rows this call would replace.
    // The palette is left as it was.
    if (m_lock)
        return Fail(WrongState);
    m_pixels.reset();
    // Never written through: every writer first takes a copy of its own (OwnRows).
    m_rows = const_cast<BYTE*>(scan0);
    m_keeper = std::move(keeper);
    m_width = width;
    m_height = height;
    m_stride = stride;
    m_format = format;
    return Ok;
}

Status Bitmap::ShareRowsOf(const Bitmap& source) {
    // Sharing with itself changes nothing, and succeeds as long as there are rows.
    if (&source == this)
        return m_rows ? Ok : Fail(InvalidParameter);
    if (!source.m_rows)
        return Fail(InvalidParameter);
    // If the source shows external rows, their keeper is passed on; otherwise the source's own
    // buffer becomes the keeper. Either way both bitmaps keep the same memory alive, and a writer
    // on either side copies it first.
    std::shared_ptr<const void> keeper = source.m_keeper;
    if (!keeper)
        keeper = source.m_pixels;
    const Status status = ShowExternalRows(source.m_width, source.m_height, source.m_stride,
                                           source.m_format, source.m_rows, std::move(keeper));
    if (status == Ok)
        m_palette = source.m_palette;
    return status;
}

// Const so that read-only methods can record failures as well. It returns the status so that
// callers can write return Fail(x).
Status Bitmap::Fail(Status status) const {
    m_lastStatus = status;
    return status;
}

std::unique_ptr<Bitmap> Bitmap::FromFile(const QString& path, Status* status) {
    Status ignored;
    Status& result = status ? *status : ignored;
    QFile file(path);
    if (!file.exists()) {
        result = FileNotFound;
        return nullptr;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result = Win32Error;
        return nullptr;
    }
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (file.size() > kMaxPixelBytes) {
        result = OutOfMemory;
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    // A short read is reported as a file error rather than passed on to a decoder.
    if (bytes.size() != file.size()) {
        result = Win32Error;
        return nullptr;
    }
    // Takes an explicit length so that signatures with embedded zero bytes, such as the TIFF
    // headers, are compared in full.
    const auto startsWith = [&bytes](const char* magic, qsizetype length) {
        return bytes.size() >= length && std::memcmp(bytes.constData(), magic, length) == 0;
    };
    if (startsWith("BM", 2))
        return detail::DecodeBmp(bytes, &result);
    // The little-endian and big-endian TIFF headers.
    if (startsWith("II*\0", 4) || startsWith("MM\0*", 4))
        return detail::DecodeTiff(bytes, &result);
    if (startsWith("\xFF\xD8\xFF", 3))
        return detail::DecodeJpeg(bytes, &result);
    if (startsWith("\x89PNG\r\n\x1A\n", 8))
        return detail::DecodePng(bytes, &result);
    result = UnknownImageFormat;
    return nullptr;
}

Status Bitmap::GetLastStatus() const {
    const Status status = m_lastStatus;
    // Read-and-clear: a second call with no failure in between returns Ok.
    m_lastStatus = Ok;
    return status;
}

UINT Bitmap::GetWidth() const {
    return static_cast<UINT>(m_width);
}

UINT Bitmap::GetHeight() const {
    return static_cast<UINT>(m_height);
}

PixelFormat Bitmap::GetPixelFormat() const {
    return m_format;
}

Status Bitmap::SetRows(int32_t stride, const BYTE* scan0) {
    const size_t rowBytes = static_cast<size_t>(m_width) * BytesPerPixel(m_format);
    if (!m_rows || !scan0 ||
        (stride < 0 ? -int64_t{stride} : stride) < int64_t{m_width} * BytesPerPixel(m_format))
        return Fail(InvalidParameter);
    if (m_lock)
        return Fail(WrongState);
    // The rows given may lie in external memory this bitmap lets go of here (rows of its own
    // are given up only while others still hold them).
    const std::shared_ptr<const void> previous = m_keeper;
    // false, because the loop below overwrites every byte, padding included.
    if (!OwnRows(false))
        return Fail(OutOfMemory);
    for (int32_t y = 0; y < m_height; ++y) {
        // With a negative stride, y * stride walks upward from scan0, which reads bottom-up rows.
        std::memcpy(Row(y), scan0 + int64_t{y} * stride, rowBytes);
        std::memset(Row(y) + rowBytes, 0, static_cast<size_t>(m_stride) - rowBytes);
    }
    return Ok;
}

Status Bitmap::CopyPixels(const Bitmap& source) {
    if (!m_rows || !source.m_rows || source.m_width != m_width || source.m_height != m_height ||
        source.m_format != m_format)
        return Fail(InvalidParameter);
    if (m_lock)
        return Fail(WrongState);
    // Copying from itself changes nothing. If the source shares these rows, OwnRows first gives
    // this bitmap a fresh buffer, while the source keeps the old one to copy from.
    if (&source != this) {
        if (!OwnRows(false))
            return Fail(OutOfMemory);
        // One copy of the whole buffer, padding included, works because width and format match,
        // and every path that sets rows uses StrideFor's stride, so both strides are equal.
        std::memcpy(m_rows, source.m_rows,
                    static_cast<size_t>(m_stride) * static_cast<size_t>(m_height));
        m_palette = source.m_palette;
    }
    return Ok;
}

std::unique_ptr<Bitmap> Bitmap::Clone() const {
    return Clone(Rect{0, 0, m_width, m_height}, PixelFormatDontCare);
}

std::unique_ptr<Bitmap> Bitmap::Clone(int32_t x, int32_t y, int32_t width, int32_t height,
                                      PixelFormat format) const {
    return Clone(Rect{x, y, width, height}, format);
}

std::unique_ptr<Bitmap> Bitmap::Clone(const Rect& rect, PixelFormat format) const {
    if (format == PixelFormatDontCare)
        format = m_format;
    // Conversion into 8bppIndexed is allowed only from 8bppIndexed, because ConvertRow receives no
    // palette matcher here.
    if (!m_rows || !RectInside(rect, m_width, m_height) || !IsSupportedPixelFormat(format) ||
        (format == PixelFormat8bppIndexed && m_format != PixelFormat8bppIndexed)) {
        Fail(InvalidParameter);
        return nullptr;
    }
    auto clone = std::make_unique<Bitmap>(rect.Width, rect.Height, format);
    if (!clone->m_pixels) {
        Fail(clone->GetLastStatus());
        return nullptr;
    }
    clone->m_palette = m_palette;
    // Scratch space of three bytes a pixel for one row, handed to ConvertRow.
    std::vector<BYTE> scratch(static_cast<size_t>(rect.Width) * 3);
    // The x offset uses the source's bytes per pixel, since it indexes the source rows.
    const size_t offset = static_cast<size_t>(rect.X) * BytesPerPixel(m_format);
    for (int32_t y = 0; y < rect.Height; ++y)
        detail::ConvertRow(Row(rect.Y + y) + offset, m_format, clone->Row(y), format, rect.Width,
                           m_palette, nullptr, scratch.data());
    return clone;
}

Status Bitmap::RotateFlip(RotateFlipType type) {
    if (!m_rows || type < RotateNoneFlipNone || type > Rotate270FlipX)
        return Fail(InvalidParameter);
    if (m_lock)
        return Fail(WrongState);
    if (type == RotateNoneFlipNone)
        return Ok;
    // Vertical flip swaps whole rows in place, padding included, and needs the current content, so
    // the rows must be this bitmap's own first.
    if (type == RotateNoneFlipY) {
        if (!OwnRows())
            return Fail(OutOfMemory);
        std::vector<BYTE> row(static_cast<size_t>(m_stride));
        for (int32_t top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom) {
            std::memcpy(row.data(), Row(top), row.size());
            std::memcpy(Row(top), Row(bottom), row.size());
            std::memcpy(Row(bottom), row.data(), row.size());
        }
        return Ok;
    }
    // The low two bits give the number of quarter turns and bit 4 gives the mirror. A type of 5,
    // for example, gives one turn plus a mirror.
    const int turns = type & 3;
    const bool mirror = (type & 4) != 0;
    const int32_t width = turns % 2 ? m_height : m_width;
    const int32_t height = turns % 2 ? m_width : m_height;
    // Every other case builds a new buffer. That already separates the result from shared rows, so
    // OwnRows is not needed.
    const int64_t stride = detail::StrideFor(width, m_format);
    std::unique_ptr<BYTE[]> pixels(new (std::nothrow) BYTE[static_cast<size_t>(stride * height)]);
    if (!pixels)
        return Fail(OutOfMemory);
    const int pixelBytes = BytesPerPixel(m_format);
    for (int32_t y = 0; y < height; ++y) {
        BYTE* out = pixels.get() + y * stride;
        for (int32_t x = 0; x < width; ++x, out += pixelBytes) {
            // Undo the mirror, then the turn, to find where this pixel came from.
            const int32_t tx = mirror ? width - 1 - x : x;
            int32_t sx = tx;
            int32_t sy = y;
            switch (turns) {
                // One clockwise turn. For a 4×2 source, the output is 2×4, and output (0,0) reads
                // source (0,1): the bottom-left pixel moves to the top-left.
                case 1:
                    sx = y;
                    sy = m_height - 1 - tx;
                    break;
                case 2:
                    sx = m_width - 1 - tx;
                    sy = m_height - 1 - y;
                    break;
                case 3:
                    sx = m_width - 1 - y;
                    sy = tx;
                    break;
                default:
                    break;
            }
            std::memcpy(out, Row(sy) + static_cast<size_t>(sx) * pixelBytes, pixelBytes);
        }
        // out now ends the row's pixels; the rest up to the stride is padding and is zeroed.
        std::memset(out, 0, static_cast<size_t>(pixels.get() + (y + 1) * stride - out));
    }
    m_pixels = std::move(pixels);
    m_rows = m_pixels.get();
    m_keeper.reset();
    m_width = width;
    m_height = height;
    m_stride = static_cast<int32_t>(stride);
    return Ok;
}

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedData) {
    const Rect area = rect ? *rect : Rect{0, 0, m_width, m_height};
    const UINT modes = ImageLockModeRead | ImageLockModeWrite;
    // flags must hold read, write or both, and nothing else.
    if (!m_rows || !lockedData || !RectInside(area, m_width, m_height) || (flags & modes) == 0 ||
        (flags & ~modes) != 0 || !IsSupportedPixelFormat(format) ||
        (format == PixelFormat8bppIndexed && m_format != PixelFormat8bppIndexed))
        return Fail(InvalidParameter);
    if (m_lock)
        return Fail(WrongState);
    // A write lock makes the rows this bitmap's own first, so the caller's writes never reach
    // shared memory.
    if ((flags & ImageLockModeWrite) && !OwnRows())
        return Fail(OutOfMemory);
    auto lock = std::make_unique<Lock>();
    lock->rect = area;
    lock->flags = flags;
    lock->format = format;
    BYTE* const origin = Row(area.Y) + static_cast<size_t>(area.X) * BytesPerPixel(m_format);
    // With the same format the caller writes straight into the bitmap's rows at the bitmap's
    // stride, and UnlockBits has nothing to do.
    if (format == m_format) {
        lock->stride = m_stride;
        lock->scan0 = origin;
    } else {
        const int64_t stride = detail::StrideFor(area.Width, format);
        const size_t bytes = static_cast<size_t>(stride * area.Height);
        lock->copy.reset(new (std::nothrow) BYTE[bytes]);
        if (!lock->copy)
            return Fail(OutOfMemory);
        // Zeroed, so a write-only lock starts from zero bytes and the copy's padding is defined.
        std::memset(lock->copy.get(), 0, bytes);
        lock->stride = static_cast<int32_t>(stride);
        lock->scan0 = lock->copy.get();
        // Rows are converted into the copy only when the caller reads. A write-only lock leaves
        // them zero.
        if (flags & ImageLockModeRead) {
            std::vector<BYTE> scratch(static_cast<size_t>(area.Width) * 3);
            for (int32_t y = 0; y < area.Height; ++y)
                detail::ConvertRow(origin + static_cast<size_t>(y) * m_stride, m_format,
                                   lock->copy.get() + y * stride, format, area.Width, m_palette,
                                   nullptr, scratch.data());
        }
    }
    lockedData->Width = static_cast<UINT>(area.Width);
    lockedData->Height = static_cast<UINT>(area.Height);
    lockedData->Stride = lock->stride;
    lockedData->PixelFormat = format;
    lockedData->Scan0 = lock->scan0;
    m_lock = std::move(lock);
    return Ok;
}

Status Bitmap::UnlockBits(BitmapData* lockedData) {
    if (!m_lock)
        return Fail(WrongState);
    // Only the BitmapData returned by LockBits, identified by its Scan0, can end the lock.
    if (!lockedData || lockedData->Scan0 != m_lock->scan0)
        return Fail(InvalidParameter);
    const Lock& lock = *m_lock;
    // Only a converted lock with write access copies back. One matcher built from the palette is
    // reused for every row as rows are converted into the bitmap's format.
    if (lock.copy && (lock.flags & ImageLockModeWrite)) {
        const Rect& area = lock.rect;
        // Recomputed from the stored rect. The rows cannot have moved, because every method that
        // replaces them refuses while a lock is open.
        BYTE* const origin = Row(area.Y) + static_cast<size_t>(area.X) * BytesPerPixel(m_format);
        detail::PaletteMatcher matcher(m_palette);
        std::vector<BYTE> scratch(static_cast<size_t>(area.Width) * 3);
        for (int32_t y = 0; y < area.Height; ++y)
            detail::ConvertRow(lock.copy.get() + static_cast<size_t>(y) * lock.stride, lock.format,
                               origin + static_cast<size_t>(y) * m_stride, m_format, area.Width,
                               m_palette, &matcher, scratch.data());
    }
    m_lock.reset();
    return Ok;
}

Status Bitmap::GetPalette(ColorPalette* palette) const {
    if (!m_rows || !palette)
        return Fail(InvalidParameter);
    *palette = m_palette;
    return Ok;
}

Status Bitmap::SetPalette(const ColorPalette* palette) {
    // A count above kMaxPaletteEntries is refused, so a palette never names more entries than the
    // table holds.
    if (!m_rows || !palette || palette->Count > kMaxPaletteEntries)
        return Fail(InvalidParameter);
    m_palette = *palette;
    return Ok;
}

Status Bitmap::Encode(const CodecId* encoderClsid, const EncoderParameters* params,
                      QByteArray* bytes) {
    // An unknown codec gives -1 and is reported as InvalidParameter.
    const int encoder = encoderClsid ? detail::FindEncoder(*encoderClsid) : -1;
    // Encode returns its status without recording it; Save and SaveAsTemporary record it through
    // Fail.
    if (!m_rows || encoder < 0 || (params && params->Count > 1))
        return InvalidParameter;
    if (m_lock)
        return WrongState;
    int quality = detail::kDefaultJpegQuality;
    if (params && params->Count == 1) {
        const EncoderParameter& p = params->Parameter[0];
        // Only a single JPEG quality parameter is accepted: one Long value from 0 to 100. Anything
        // else is refused rather than ignored.
        if (encoder != detail::kJpegEncoder || !(p.Guid == EncoderQuality) ||
            p.Type != EncoderParameterValueTypeLong || p.NumberOfValues != 1 || !p.Value ||
            *static_cast<const ULONG*>(p.Value) > 100)
            return InvalidParameter;
        quality = static_cast<int>(*static_cast<const ULONG*>(p.Value));
    }
    switch (encoder) {
        case detail::kBmpEncoder:
            return detail::EncodeBmp(*this, bytes);
        case detail::kJpegEncoder:
            return detail::EncodeJpeg(*this, quality, bytes);
        case detail::kTiffEncoder:
            return detail::EncodeTiff(*this, bytes);
        case detail::kPngEncoder:
            return detail::EncodePng(*this, bytes);
        default:
            return GenericError;
    }
}

Status Bitmap::Save(const QString& path, const CodecId* encoderClsid,
                    const EncoderParameters* params) {
    QByteArray bytes;
    // Encoding finishes in memory before anything is written, so a failed encode leaves the file
    // on disk untouched.
    if (const Status status = Encode(encoderClsid, params, &bytes); status != Ok)
        return Fail(status);
    if (!WriteReplacing(path, bytes))
        return Fail(Win32Error);
    return Ok;
}

Status Bitmap::SaveAsTemporary(const QString& path, const CodecId* encoderClsid,
                               const EncoderParameters* params) {
    QByteArray bytes;
    if (const Status status = Encode(encoderClsid, params, &bytes); status != Ok)
        return Fail(status);
    if (!WriteTemporary(path, bytes))
        return Fail(Win32Error);
    return Ok;
}

QImage Bitmap::AsQImage() const {
    if (!m_rows)
        return {};
    QImage::Format format = QImage::Format_Invalid;
    switch (m_format) {
        case PixelFormat8bppIndexed:
            format = QImage::Format_Indexed8;
            break;
        case PixelFormat16bppRGB555:
            format = QImage::Format_RGB555;
            break;
        case PixelFormat16bppRGB565:
            format = QImage::Format_RGB16;
            break;
        case PixelFormat24bppRGB:
            format = QImage::Format_BGR888;
            break;
        case PixelFormat32bppRGB:
            format = QImage::Format_RGB32;
            break;
        default:
            return {};
    }
    // Wraps the rows without copying, read-only, so the image is valid only while these rows live
    // and stay unchanged; a later write that replaces the buffer leaves the image pointing at the
    // old rows. 24bpp maps to BGR888 because its bytes are stored blue first. Formats with no
    // mapping give a null image.
    QImage image(static_cast<const uchar*>(m_rows), m_width, m_height, m_stride, format);
    if (m_format == PixelFormat8bppIndexed) {
        // Frame after frame of a recording comes with the same colours: the table built last
        // on this thread is handed on again instead of a new one.
        thread_local QList<QRgb> last;
        // Every entry, not just Count entries, is filled with alpha forced opaque, so pixel values
        // beyond Count still map to a colour.
        QRgb colors[kMaxPaletteEntries];
        for (UINT i = 0; i < kMaxPaletteEntries; ++i)
            colors[i] = detail::PaletteColor(m_palette, static_cast<BYTE>(i)) | 0xFF000000u;
        if (last.size() != static_cast<qsizetype>(kMaxPaletteEntries) ||
            !std::equal(colors, colors + kMaxPaletteEntries, last.cbegin()))
            last = QList<QRgb>(colors, colors + kMaxPaletteEntries);
        image.setColorTable(last);
    }
    return image;
}

}  // namespace imaging

namespace imaging::detail {

Status FillRows(Bitmap& bitmap, const BYTE* top, int64_t stride) {
    BitmapData data;
    // Goes through a write lock in the bitmap's own format, so the rows are made its own first and
    // a bitmap that is already locked is refused. A negative stride reads bottom-up rows.
    const Status status =
        bitmap.LockBits(nullptr, ImageLockModeWrite, bitmap.GetPixelFormat(), &data);
    if (status != Ok)
        return status;
    const size_t rowBytes =
        static_cast<size_t>(data.Width) * (GetPixelFormatSize(data.PixelFormat) / 8);
    // Only the pixel bytes of each row are written, so padding keeps whatever the buffer held.
    for (UINT y = 0; y < data.Height; ++y)
        std::memcpy(static_cast<BYTE*>(data.Scan0) + static_cast<size_t>(y) * data.Stride,
                    top + static_cast<int64_t>(y) * stride, rowBytes);
    return bitmap.UnlockBits(&data);
}

// Reads one byte per pixel, so it expects 8bpp rows. It starts from palette.Count and raises the
// count to the highest index seen plus one: with Count 16 and a pixel value of 40, it returns 41.
UINT PaletteEntriesToWrite(const BitmapData& pixels, const ColorPalette& palette) {
    UINT count = palette.Count;
    // Scanning stops once the count reaches kMaxPaletteEntries, but that cap is checked only
    // between rows.
    for (UINT y = 0; y < pixels.Height && count < kMaxPaletteEntries; ++y) {
        const BYTE* row =
            static_cast<const BYTE*>(pixels.Scan0) + static_cast<size_t>(y) * pixels.Stride;
        for (UINT x = 0; x < pixels.Width; ++x)
            count = std::max<UINT>(count, UINT{row[x]} + 1);
    }
    return count;
}

}  // namespace imaging::detail
