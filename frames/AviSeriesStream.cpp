/*
 * Presents a numbered run of AVI files as one read-only video stream. FindAviSeriesMembers lists
 * the files. OpenAviSeries opens each one, checks that its frames match the first file's, and
 * records the series frame where each member starts. It then hands the frame total and the packed
 * frame size to Create. ReadFormat and Read map a series frame to one member with MemberOf and
 * pass the call on to that member's stream, and SegmentBoundary uses the same mapping to find file
 * starts. The series releases the file and stream of every kept member when it is destroyed.
 */
#include "frames/AviSeriesStream.h"

#include "frames/FileNames.h"
#include "platform/framework/IPrompter.h"
#include "platform/media/AviStreamFunctions.h"
#include "platform/wintypes/BitmapInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Info reports rate over scale, 25 frames per second, for the whole series, whatever the members'
// own rates are.
constexpr DWORD kSeriesScale = 1;
constexpr DWORD kSeriesRate = 25;

// Shows text in a modal error box through the application prompter, with icon as the box's symbol.
void Tell(const QString& text, UINT icon) {
    AfxPrompter().MessageBox({text, QStringLiteral("Error"), MB_OK | icon, nullptr});
}

// The frame format of frame 0, its header only; false when the stream gives none.
bool HeaderOf(IAVIStream* stream, BITMAPINFOHEADER* header) {
    // The first call passes no buffer, to learn the format's size. A format smaller than a bitmap
    // header is refused before anything is read.
    LONG size = 0;
    if (AVIStreamReadFormat(stream, 0, nullptr, &size) != AVIERR_OK ||
        size < kBitmapInfoHeaderBytes)
        return false;
    std::vector<BYTE> format(static_cast<size_t>(size));
    if (AVIStreamReadFormat(stream, 0, format.data(), &size) != AVIERR_OK)
        return false;
    // Only the header is kept; any bytes after it in the format, such as a colour table, are
    // dropped.
    std::memcpy(header, format.data(), sizeof *header);
    return true;
}

}  // namespace

std::vector<QString> FindAviSeriesMembers(const QString& path) {
    const QFileInfo opened(path);
    // The stem is the name up to its last dot, so take.avi gives take.
    const QString stem = opened.completeBaseName();
    const QString extension = GetFileExtension(path);
    // The folder is listed once; members are then looked up by their name in lower case.
    QHash<QString, QString> byLowerName;
    const QDir folder = opened.absoluteDir();
    // If two names differ only in case, the one listed later replaces the other under the shared
    // lower-case key.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        byLowerName.insert(name.toLower(), name);
    // The opened path always comes first, even when the folder listing does not contain it.
    std::vector<QString> members{path};
    for (int n = 1;; ++n) {
        const QString wanted =
            (stem + QStringLiteral("_%1.").arg(n, 2, 10, QChar('0')) + extension).toLower();
        const auto it = byLowerName.constFind(wanted);
        if (it == byLowerName.constEnd())
            break;
        members.push_back(folder.filePath(*it));
    }
    return members;
}

bool IsAviSeriesStart(const QString& path) {
    return FindAviSeriesMembers(path).size() > 1;
}

// Releases the stream and then the file of each kept member, in series order.
CAviSeriesStream::~CAviSeriesStream() {
    for (Member& member : m_members) {
        AVIStreamRelease(member.stream);
        AVIFileRelease(member.file);
    }
}

// Takes the frame total and a size packed with the width in the low 16 bits and the height in the
// next 16; 640 by 480 arrives as (480 << 16) | 640. The reference count starts at 1, for the
// caller of OpenAviSeries.
HRESULT CAviSeriesStream::Create(LPARAM frameCount, LPARAM size) {
    m_frameCount = static_cast<int>(frameCount);
    m_width = static_cast<int>(size & 0xFFFF);
    m_height = static_cast<int>((size >> 16) & 0xFFFF);
    m_refCount = 1;
    return AVIERR_OK;
}

// Fails unless the caller's buffer holds a whole AviStreamInfo. Otherwise it describes the series
// as one video stream of m_frameCount frames with the 'DIB ' handler code.
HRESULT CAviSeriesStream::Info(AviStreamInfo* info, LONG size) {
    if (!info || size < static_cast<LONG>(sizeof(AviStreamInfo)))
        return AVIERR_BUFFERTOOSMALL;
    *info = {};
    info->fccType = streamtypeVIDEO;
    info->fccHandler = MakeFourCC('D', 'I', 'B', ' ');
    info->scale = kSeriesScale;
    info->rate = kSeriesRate;
    info->length = static_cast<DWORD>(m_frameCount);
    info->frame = CRect(0, 0, m_width, m_height);
    // Copied with its terminating zero, as UTF-16 characters.
    const char16_t name[] = u"Partial Video";
    std::memcpy(info->name, name, sizeof name);
    return AVIERR_OK;
}

// upper_bound finds the first member starting after frame, and the member before it holds frame.
// Members are in rising firstFrame order, the first kept one starts at 0, and callers keep frame
// inside the series, so it - 1 is always valid. With files of 100 and 50 frames, frame 120 gives
// the second member and *inFile 20.
const CAviSeriesStream::Member& CAviSeriesStream::MemberOf(LONG frame, LONG* inFile) const {
    const auto it = std::upper_bound(
        m_members.begin(), m_members.end(), int64_t{frame},
        [](int64_t wanted, const Member& member) { return wanted < member.firstFrame; });
    const Member& member = *(it - 1);
    *inFile = static_cast<LONG>(frame - member.firstFrame);
    return member;
}

// The format is asked of the member holding position, at that member's own frame number.
HRESULT CAviSeriesStream::ReadFormat(LONG position, void* format, LONG* size) {
    if (position < 0 || position >= m_frameCount)
        return AVIERR_BADPARAM;
    LONG inFile = 0;
    const Member& member = MemberOf(position, &inFile);
    return AVIStreamReadFormat(member.stream, inFile, format, size);
}

// The whole request goes to the member holding start, with samples unchanged, counted from start's
// place in that file.
HRESULT CAviSeriesStream::Read(LONG start, LONG samples, void* buffer, LONG bufferSize,
                               LONG* bytesRead, LONG* samplesRead) {
    if (start < 0 || start >= m_frameCount)
        return AVIERR_BADPARAM;
    LONG inFile = 0;
    const Member& member = MemberOf(start, &inFile);
    return AVIStreamRead(member.stream, inFile, samples, buffer, bufferSize, bytesRead,
                         samplesRead);
}

// With files of 100 and 50 frames (150 in all): frame 120 with direction 0 or -1 gives 100. With
// direction 1 it gives 150, clamped to 149 because there is no next file. Frame 100 with -1 gives
// 0, the start of the file before, and frame 0 with -1 stays 0. A frame outside the series is
// clamped first, and an empty series gives 0.
int CAviSeriesStream::SegmentBoundary(int frame, int direction) const {
    if (m_frameCount <= 0)
        return 0;
    const LONG clamped = std::clamp(frame, 0, m_frameCount - 1);
    LONG inFile = 0;
    const Member& member = MemberOf(clamped, &inFile);
    int64_t result = member.firstFrame;
    if (direction >= 1)
        result = member.firstFrame + member.frames;
    else if (direction < 0 && inFile == 0 && clamped > 0)
        result = MemberOf(clamped - 1, &inFile).firstFrame;
    return static_cast<int>(std::clamp<int64_t>(result, 0, m_frameCount - 1));
}

IAVIStream* OpenAviSeries(const QString& path) {
    auto* series = new CAviSeriesStream;
    // Deleting the series also releases every member already pushed, so no failure after the first
    // push needs any other cleanup.
    auto fail = [series]() -> IAVIStream* {
        delete series;
        return nullptr;
    };
    BITMAPINFOHEADER first;
    int64_t total = 0;
    for (const QString& memberPath : FindAviSeriesMembers(path)) {
        CAviSeriesStream::Member member;
        member.path = memberPath;
        if (AVIFileOpen(&member.file, memberPath, OF_READ | OF_SHARE_DENY_NONE, nullptr) !=
            AVIERR_OK) {
            Tell(QStringLiteral("File in series is missing or improperly formatted, displaying "
                                "partial series."),
                 MB_ICONEXCLAMATION);
            continue;
        }
        series->m_members.push_back(member);  // released with the series from here on
        CAviSeriesStream::Member& kept = series->m_members.back();
        BITMAPINFOHEADER header;
        // A member that opened but gives no readable video format ends the whole load, unlike a
        // file that would not open.
        if (AVIFileGetStream(kept.file, &kept.stream, streamtypeVIDEO, 0) != AVIERR_OK ||
            !HeaderOf(kept.stream, &header)) {
            Tell(QStringLiteral("Error getting video stream from file in series."),
                 MB_ICONINFORMATION);
            return fail();
        }
        if (series->m_members.size() == 1) {
            // The first kept member sets the width, height, depth and compression that the others
            // must share. Heights compare by size only, so bottom-up and top-down files of the
            // same size can mix.
            first = header;
        } else if (header.biBitCount != first.biBitCount || header.biWidth != first.biWidth ||
                   std::abs(header.biHeight) != std::abs(first.biHeight) ||
                   header.biCompression != first.biCompression) {
            Tell(QStringLiteral("Error loading series.  Video files do not have identical "
                                "formats."),
                 MB_ICONEXCLAMATION);
            return fail();
        }
        // Members get consecutive frame ranges: after files of 100 and 50 frames, the third starts
        // at 150. A negative length counts as no frames.
        kept.firstFrame = total;
        kept.frames = std::max<LONG>(AVIStreamLength(kept.stream), 0);
        total += kept.frames;
    }
    // Nothing to show, or more frames than a stream can count.
    if (total <= 0 || total > std::numeric_limits<LONG>::max() || first.biWidth <= 0 ||
        first.biWidth > 0xFFFF || std::abs(first.biHeight) > 0xFFFF)
        return fail();
    // Members without frames take no part in finding the file of a frame.
    std::erase_if(series->m_members, [](CAviSeriesStream::Member& member) {
        // Erased members are released here, because the destructor will no longer see them.
        if (member.frames > 0)
            return false;
        AVIStreamRelease(member.stream);
        AVIFileRelease(member.file);
        return true;
    });
    // The height goes in as its absolute value; the earlier checks keep width and height within 16
    // bits, so the two fields cannot overlap.
    series->Create(static_cast<LPARAM>(total),
                   (LPARAM{std::abs(first.biHeight)} << 16) | first.biWidth);
    return series;
}

int GetSeriesSegmentBoundary(IAVIStream* stream, int frame, int direction) {
    // Only a CAviSeriesStream answers. -1 can never be a real boundary, since SegmentBoundary
    // returns 0 or more.
    auto* series = dynamic_cast<CAviSeriesStream*>(stream);
    return series ? series->SegmentBoundary(frame, direction) : -1;
}

IAVIStream* GetSeriesFirstMemberStream(IAVIStream* stream) {
    // The returned stream stays held by the series and gains no reference here.
    auto* series = dynamic_cast<CAviSeriesStream*>(stream);
    return series ? series->FirstMemberStream() : nullptr;
}
