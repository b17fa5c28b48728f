#include "platform/media/FfmpegAviStream.h"

#include "platform/media/AviStreamBase.h"
#include "platform/media/OpenFileRegistry.h"
#include "platform/wintypes/BitmapInfo.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr int kMaxColours = 256;
constexpr LONG kFormatBytes8 = kBitmapInfoHeaderBytes + 4 * kMaxColours;

uint32_t Le32(const BYTE* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

bool IsTag(const BYTE* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

// The "strf" chunk of the index-th video stream, read from the file's header list: the bitmap
// header and colour table as the writer stored them. Empty when the file is no RIFF AVI file.
struct HeaderScan {
    bool isAvi = false;
    std::vector<BYTE> videoFormat;
};

HeaderScan ScanHeader(const QString& path, LONG index) {
    HeaderScan scan;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return scan;
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !IsTag(reinterpret_cast<const BYTE*>(head.data()), "RIFF") ||
        !IsTag(reinterpret_cast<const BYTE*>(head.data()) + 8, "AVI "))
        return scan;
    scan.isAvi = true;
    // The header list comes first and is small; a bound keeps a damaged size from running away.
    constexpr qint64 kMaxHeaderList = 16 << 20;
    const QByteArray listHead = file.read(12);
    if (listHead.size() < 12)
        return scan;
    const auto* lh = reinterpret_cast<const BYTE*>(listHead.data());
    if (!IsTag(lh, "LIST") || !IsTag(lh + 8, "hdrl"))
        return scan;
    const qint64 listBytes = std::min<qint64>(Le32(lh + 4), kMaxHeaderList);
    const QByteArray list = file.read(std::max<qint64>(listBytes - 4, 0));
    const auto* data = reinterpret_cast<const BYTE*>(list.data());
    const qint64 size = list.size();
    LONG videoSeen = 0;
    for (qint64 pos = 0; pos + 12 <= size;) {
        const qint64 chunkBytes = Le32(data + pos + 4);
        const qint64 end = std::min(size, pos + 8 + chunkBytes);
        if (IsTag(data + pos, "LIST") && IsTag(data + pos + 8, "strl")) {
            bool video = false;
            for (qint64 sub = pos + 12; sub + 8 <= end;) {
                const qint64 subBytes = Le32(data + sub + 4);
                const qint64 subEnd = std::min(end, sub + 8 + subBytes);
                if (IsTag(data + sub, "strh") && subEnd - sub >= 12)
                    video = IsTag(data + sub + 8, "vids");
                else if (IsTag(data + sub, "strf") && video && videoSeen++ == index) {
                    scan.videoFormat.assign(data + sub + 8, data + subEnd);
                    return scan;
                }
                sub += 8 + subBytes + (subBytes & 1);
            }
        }
        pos += 8 + chunkBytes + (chunkBytes & 1);
    }
    return scan;
}

void QuietLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

class CFfmpegAviStream : public CAviStreamBase {
public:
    explicit CFfmpegAviStream(const QString& path) : m_entry(path) {}

    HRESULT Open(const QString& path, LONG index);

    HRESULT Create(LPARAM, LPARAM) override { return AVIERR_UNSUPPORTED; }
    HRESULT Info(AviStreamInfo* info, LONG size) override;
    LONG FindSample(LONG position, LONG flags) override;
    HRESULT ReadFormat(LONG position, void* format, LONG* size) override;
    HRESULT Read(LONG start, LONG samples, void* buffer, LONG bufferSize, LONG* bytesRead,
                 LONG* samplesRead) override;
    HRESULT ReadRows(LONG start, BYTE* first, ptrdiff_t step) override;
    LONG UnshownLeadingFrames() override { return m_hidden; }

private:
    ~CFfmpegAviStream() override;

    LONG Packets() const { return static_cast<LONG>(m_timestamps.size()); }
    LONG Length() const { return Packets() - m_hidden; }
    LONG FrameBytes() const { return m_rowBytes * m_height; }
    LONG PacketIndex(const AVPacket& packet) const;
    bool ReadOwnPacket();
    bool Seek(LONG frame);
    // Display position of the picture of key frame packet key; its leading pictures are known.
    LONG Shown(LONG key) const { return key + m_leading[static_cast<size_t>(key)] - m_hidden; }
    LONG KeyAtOrBefore(LONG packet) const;
    // The key frame packet to decode from for display position frame: the last one shown at or
    // before it. Learns the leading pictures of the key frames it looks at.
    LONG KeyFor(LONG frame);
    void LearnLeading(LONG key);
    // Starts a run of the decoder at key frame packet key.
    bool Restart(LONG key);
    // Gives the decoder the next packet of the stream, or the end of the stream.
    void Feed();
    // Display position of a picture the current run gave out, from the packet it came in;
    // -1 for a picture shown before the run's first key picture.
    LONG Place(int64_t packet);
    // Row i of the frame goes to first + i * step, rowBytes of it.
    HRESULT ReadStored(LONG frame, BYTE* first, ptrdiff_t step, size_t rowBytes);
    HRESULT Decode(LONG frame, BYTE* first, ptrdiff_t step);
    HRESULT Convert(const AVFrame& frame, BYTE* first, ptrdiff_t step);

    COpenFileEntry m_entry;
    AVFormatContext* m_format = nullptr;
    AVStream* m_stream = nullptr;
    AVCodecContext* m_decoder = nullptr;
    SwsContext* m_scaler = nullptr;
    AVPixelFormat m_scalerFormat = AV_PIX_FMT_NONE;  // The decoded format m_scaler was made for.
    // Whether m_scaler was seen to write nothing past a frame's rows, so that it may write
    // straight into the caller's rows; unknown until its first frame.
    enum class ScalerReach { kUnknown, kWithinRows, kBeyond };
    ScalerReach m_scalerReach = ScalerReach::kUnknown;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    std::vector<int64_t> m_timestamps;  // per packet, in decoding order
    std::vector<bool> m_keyFrames;
    std::vector<bool> m_damaged;       // packets whose data the file holds only in part
    std::vector<BYTE> m_bitmapFormat;  // header and colour table that Read's rows go with
    std::vector<BYTE> m_scaled;        // the scaler's output, with room for its overrun
    bool m_stored = false;             // rows are passed on as the file stores them
    int m_width = 0;
    int m_height = 0;
    int m_bits = 0;
    LONG m_rowBytes = 0;
    LONG m_nextPacket = -1;  // packet the demuxer gives next; -1: unknown, the run is over
    // Codecs that reorder pictures give them out in display order, later than their packets
    // come. Each packet goes in with its index as its time stamp, which comes out with its
    // picture; a run from a key frame shows the key picture at Shown(key), every later picture
    // one position on. Pictures that follow a key frame in the file but are shown before it
    // (its leading pictures) cannot be decoded from it: they come from the run before.
    bool m_reorders = false;
    std::vector<LONG> m_leading;  // per key frame packet; -1: not known yet
    // Leading pictures of the first key frame: the file lacks what they are made from, and
    // they have no display position.
    LONG m_hidden = 0;
    LONG m_lastShown = -1;  // display position of the run's last picture
    LONG m_awaited = -1;    // key frame packet whose picture a run waits for; -1: none
    bool m_drained = false;
    AviStreamInfo m_info;
};

CFfmpegAviStream::~CFfmpegAviStream() {
    sws_freeContext(m_scaler);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_decoder);
    avformat_close_input(&m_format);
}

HRESULT CFfmpegAviStream::Open(const QString& path, LONG index) {
    QuietLibraryLog();
    if (!QFileInfo(path).isFile())
        return AVIERR_FILEOPEN;
    const HeaderScan scan = ScanHeader(path, index);
    if (!scan.isAvi)
        return QFile(path).open(QIODevice::ReadOnly) ? AVIERR_BADFORMAT : AVIERR_FILEOPEN;
    if (avformat_open_input(&m_format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return AVIERR_BADFORMAT;
    if (avformat_find_stream_info(m_format, nullptr) < 0)
        return AVIERR_BADFORMAT;
    LONG seen = 0;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        AVStream* stream = m_format->streams[i];
        if (!m_stream && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && seen++ == index)
            m_stream = stream;
        else
            stream->discard = AVDISCARD_ALL;
    }
    if (!m_stream)
        return AVIERR_NODATA;
    const AVCodecParameters* par = m_stream->codecpar;
    m_width = par->width;
    m_height = std::abs(par->height);
    if (m_width <= 0 || m_height <= 0)
        return AVIERR_BADFORMAT;
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_packet || !m_frame)
        return AVIERR_MEMORY;

    const int entries = avformat_index_get_entries_count(m_stream);
    for (int i = 0; i < entries; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(m_stream, i);
        m_timestamps.push_back(entry->timestamp);
        m_keyFrames.push_back((entry->flags & AVINDEX_KEYFRAME) != 0);
    }
    // A file cut short has lost the index at its end: the library then knows only the packets
    // it read while probing, fewer than the header counts. Its packets are walked once.
    if (m_timestamps.empty() || static_cast<int64_t>(m_timestamps.size()) < m_stream->nb_frames) {
        m_timestamps.clear();
        m_keyFrames.clear();
        while (av_read_frame(m_format, m_packet) >= 0) {
            if (m_packet->stream_index == m_stream->index) {
                m_timestamps.push_back(m_packet->dts != AV_NOPTS_VALUE
                                           ? m_packet->dts
                                           : static_cast<int64_t>(m_timestamps.size()));
                m_keyFrames.push_back((m_packet->flags & AV_PKT_FLAG_KEY) != 0);
            }
            av_packet_unref(m_packet);
        }
    }
    if (!m_keyFrames.empty())
        m_keyFrames[0] = true;
    m_damaged.assign(m_timestamps.size(), false);

    // The file's own bitmap header decides whether its rows can be passed on unchanged.
    const std::vector<BYTE>& strf = scan.videoFormat;
    if (par->codec_id == AV_CODEC_ID_RAWVIDEO && strf.size() >= kBitmapInfoHeaderBytes &&
        Le32(strf.data() + 16) == BI_RGB) {
        const int bits = strf[14] | (strf[15] << 8);
        if (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) {
            m_stored = true;
            m_bits = bits;
            const auto storedHeight = static_cast<LONG>(Le32(strf.data() + 8));
            BITMAPINFOHEADER header;
            header.biWidth = m_width;
            header.biHeight = storedHeight < 0 ? -m_height : m_height;
            header.biBitCount = static_cast<WORD>(bits);
            header.biCompression = BI_RGB;
            m_rowBytes = static_cast<LONG>(DibRowBytes(m_width, header.biBitCount));
            header.biSizeImage = static_cast<DWORD>(FrameBytes());
            int colours = 0;
            if (bits <= 8) {
                const DWORD used = Le32(strf.data() + 32);
                colours = used > 0 && used <= (1u << bits) ? static_cast<int>(used) : 1 << bits;
            }
            header.biClrUsed = static_cast<DWORD>(colours);
            m_bitmapFormat.resize(kBitmapInfoHeaderBytes + 4 * colours);
            std::memcpy(m_bitmapFormat.data(), &header, sizeof header);
            const size_t tableAt = Le32(strf.data());  // the header's own size
            for (int i = 0; i < colours; ++i) {
                BYTE* entry = m_bitmapFormat.data() + kBitmapInfoHeaderBytes + 4 * i;
                const size_t from = tableAt + 4 * static_cast<size_t>(i);
                if (tableAt >= kBitmapInfoHeaderBytes && from + 4 <= strf.size()) {
                    std::memcpy(entry, strf.data() + from, 3);
                } else {
                    // A table the writer left out: the levels of a grey image.
                    const int level = colours > 1 ? i * 255 / (colours - 1) : 0;
                    entry[0] = entry[1] = entry[2] = static_cast<BYTE>(level);
                }
                entry[3] = 0;
            }
        }
    }
    if (!m_stored) {
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec)
            return AVIERR_NOCOMPRESSOR;
        m_decoder = avcodec_alloc_context3(codec);
        if (!m_decoder || avcodec_parameters_to_context(m_decoder, par) < 0)
            return AVIERR_MEMORY;
        // Pictures the decoder cannot make whole (those shown before a key frame a run starts
        // at) come out, marked, rather than being held back or lost when a run is ended early.
        m_decoder->flags2 |= AV_CODEC_FLAG2_SHOW_ALL;
        if (avcodec_open2(m_decoder, codec, nullptr) < 0)
            return AVIERR_NOCOMPRESSOR;
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get(par->codec_id);
        m_reorders = descriptor && (descriptor->props & AV_CODEC_PROP_REORDER) != 0;
        const bool grey = par->format == AV_PIX_FMT_GRAY8;
        m_bits = grey ? 8 : 24;
        m_rowBytes = static_cast<LONG>(DibRowBytes(m_width, static_cast<WORD>(m_bits)));
        BITMAPINFOHEADER header;
        header.biWidth = m_width;
        header.biHeight = -m_height;
        header.biBitCount = static_cast<WORD>(m_bits);
        header.biSizeImage = static_cast<DWORD>(FrameBytes());
        header.biClrUsed = grey ? kMaxColours : 0;
        m_bitmapFormat.resize(grey ? kFormatBytes8 : kBitmapInfoHeaderBytes);
        std::memcpy(m_bitmapFormat.data(), &header, sizeof header);
        for (int i = 0; grey && i < kMaxColours; ++i) {
            BYTE* entry = m_bitmapFormat.data() + kBitmapInfoHeaderBytes + 4 * i;
            entry[0] = entry[1] = entry[2] = static_cast<BYTE>(i);
        }
    }

    m_leading.assign(m_timestamps.size(), m_reorders ? -1 : 0);
    if (m_reorders && Packets() > 0) {
        LearnLeading(0);
        m_hidden = m_leading[0];
    }

    m_info.fccType = streamtypeVIDEO;
    m_info.fccHandler = par->codec_tag;
    m_info.scale = static_cast<DWORD>(std::max(m_stream->time_base.num, 1));
    m_info.rate = static_cast<DWORD>(std::max(m_stream->time_base.den, 1));
    m_info.length = static_cast<DWORD>(Length());
    m_info.suggestedBufferSize = static_cast<DWORD>(FrameBytes());
    m_info.frame = CRect(0, 0, m_width, m_height);
    return AVIERR_OK;
}

HRESULT CFfmpegAviStream::Info(AviStreamInfo* info, LONG size) {
    if (!info)
        return AVIERR_BADPARAM;
    if (size < static_cast<LONG>(sizeof(AviStreamInfo)))
        return AVIERR_BUFFERTOOSMALL;
    *info = m_info;
    return AVIERR_OK;
}

LONG CFfmpegAviStream::FindSample(LONG position, LONG flags) {
    if ((flags & FIND_TYPE) != FIND_KEY)
        return CAviStreamBase::FindSample(position, flags);
    const LONG length = Length();
    if (length <= 0 || position >= length)
        return -1;
    LONG key = KeyFor(std::max<LONG>(position, 0));
    if ((flags & FIND_DIR) != FIND_NEXT)
        return position < 0 ? -1 : Shown(key);
    if (position > 0 && Shown(key) < position) {
        do
            ++key;
        while (key < Packets() && !m_keyFrames[key]);
        if (key >= Packets())
            return -1;
        if (m_leading[key] < 0)
            LearnLeading(key);
    }
    return Shown(key);
}

HRESULT CFfmpegAviStream::ReadFormat(LONG position, void* format, LONG* size) {
    if (!size || position < 0 || position > Length())
        return AVIERR_BADPARAM;
    const auto needed = static_cast<LONG>(m_bitmapFormat.size());
    if (!format || *size == 0) {
        *size = needed;
        return AVIERR_OK;
    }
    if (*size < needed)
        return AVIERR_BUFFERTOOSMALL;
    std::memcpy(format, m_bitmapFormat.data(), m_bitmapFormat.size());
    *size = needed;
    return AVIERR_OK;
}

HRESULT CFfmpegAviStream::Read(LONG start, LONG, void* buffer, LONG bufferSize, LONG* bytesRead,
                               LONG* samplesRead) {
    if (start < 0 || start >= Length())
        return AVIERR_BADPARAM;
    if (!buffer || bufferSize == 0) {
        if (bytesRead)
            *bytesRead = FrameBytes();
        return AVIERR_OK;
    }
    if (bufferSize < FrameBytes())
        return AVIERR_BUFFERTOOSMALL;
    auto* rows = static_cast<BYTE*>(buffer);
    const HRESULT result = m_stored ? ReadStored(start, rows, m_rowBytes, m_rowBytes)
                                    : Decode(start, rows, m_rowBytes);
    if (result != AVIERR_OK)
        return result;
    if (bytesRead)
        *bytesRead = FrameBytes();
    if (samplesRead)
        *samplesRead = 1;
    return AVIERR_OK;
}

HRESULT CFfmpegAviStream::ReadRows(LONG start, BYTE* first, ptrdiff_t step) {
    if (start < 0 || start >= Length() || !first)
        return AVIERR_BADPARAM;
    return m_stored ? ReadStored(start, first, step, static_cast<size_t>(m_width * m_bits + 7) / 8)
                    : Decode(start, first, step);
}

LONG CFfmpegAviStream::PacketIndex(const AVPacket& packet) const {
    if (packet.dts != AV_NOPTS_VALUE) {
        const auto it = std::lower_bound(m_timestamps.begin(), m_timestamps.end(), packet.dts);
        if (it != m_timestamps.end() && *it == packet.dts)
            return static_cast<LONG>(it - m_timestamps.begin());
    }
    return m_nextPacket;
}

bool CFfmpegAviStream::ReadOwnPacket() {
    for (;;) {
        av_packet_unref(m_packet);
        if (av_read_frame(m_format, m_packet) < 0)
            return false;
        if (m_packet->stream_index != m_stream->index)
            continue;
        // A packet read short (the file ends inside it) would decode to a part picture or
        // leave the decoder's previous one in place.
        const LONG at = PacketIndex(*m_packet);
        if ((m_packet->flags & AV_PKT_FLAG_CORRUPT) != 0 && at >= 0 && at < Length())
            m_damaged[static_cast<size_t>(at)] = true;
        return true;
    }
}

bool CFfmpegAviStream::Seek(LONG frame) {
    m_nextPacket = -1;
    if (av_seek_frame(m_format, m_stream->index, m_timestamps[frame], AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    m_nextPacket = frame;
    return true;
}

LONG CFfmpegAviStream::KeyAtOrBefore(LONG packet) const {
    while (packet > 0 && !m_keyFrames[packet])
        --packet;
    return packet;
}

LONG CFfmpegAviStream::KeyFor(LONG frame) {
    // No key frame is shown before its own packet's place less the hidden pictures.
    for (LONG key = KeyAtOrBefore(std::min(frame + m_hidden, Packets() - 1)); key > 0;
         key = KeyAtOrBefore(key - 1)) {
        if (m_leading[key] < 0)
            LearnLeading(key);
        if (m_keyFrames[key] && Shown(key) <= frame)
            return key;
    }
    return 0;
}

bool CFfmpegAviStream::Restart(LONG key) {
    m_drained = false;
    m_awaited = -1;
    m_lastShown = -1;
    if (!Seek(key))
        return false;
    avcodec_flush_buffers(m_decoder);
    m_awaited = key;
    return true;
}

void CFfmpegAviStream::Feed() {
    if (!ReadOwnPacket()) {
        avcodec_send_packet(m_decoder, nullptr);  // let the last pictures out
        m_drained = true;
        return;
    }
    const LONG at = PacketIndex(*m_packet);
    m_nextPacket = at + 1;
    m_packet->pts = at;
    // A damaged packet is skipped; the pictures after it still decode where they can.
    avcodec_send_packet(m_decoder, m_packet);
    av_packet_unref(m_packet);
}

void CFfmpegAviStream::LearnLeading(LONG key) {
    // A run from key is given the packets of a few pictures, then told the stream ends, so that
    // the decoder gives out all it holds. The leading pictures of key never come out after the
    // key picture: they are dropped for want of the pictures before key, or come out first.
    // The first picture after the key picture in the file that does come out after it is the
    // first one shown after it, so the packets between are the leading ones. Where none comes
    // out, more packets are given.
    LONG next = key + 1;
    while (next < Packets() && !m_keyFrames[next])
        ++next;
    LONG leading = 0;
    bool keyOut = false;
    for (LONG window = 8;; window *= 2) {
        const LONG end = std::min<LONG>(key + window, Packets());
        if (!Restart(key))
            break;
        keyOut = false;
        LONG firstAfter = -1;
        for (;;) {
            const int received = avcodec_receive_frame(m_decoder, m_frame);
            if (received == 0) {
                const int64_t at = m_frame->pts;
                if (at == key)
                    keyOut = true;
                else if (keyOut && at > key && (firstAfter < 0 || at < firstAfter))
                    firstAfter = static_cast<LONG>(at);
                av_frame_unref(m_frame);
            } else if (received == AVERROR(EAGAIN) && m_nextPacket >= 0 && m_nextPacket < end) {
                Feed();
            } else if (received == AVERROR(EAGAIN) && !m_drained) {
                avcodec_send_packet(m_decoder, nullptr);
                m_drained = true;
            } else {
                break;
            }
        }
        if (firstAfter >= 0) {
            leading = firstAfter - key - 1;
            break;
        }
        if (!keyOut || end >= next)
            break;
    }
    m_leading[static_cast<size_t>(key)] = leading;
    // A packet marked as a key frame whose picture a run from it never gives out (an empty
    // placeholder of a stream with packed B-frames) is no place to start.
    if (!keyOut && key > 0)
        m_keyFrames[static_cast<size_t>(key)] = false;
    m_nextPacket = -1;  // the decoder was drained: the next read starts a run of its own
}

LONG CFfmpegAviStream::Place(int64_t packet) {
    const bool known = packet >= 0 && packet < Packets();
    if (m_awaited >= 0) {
        if (packet != m_awaited)
            return -1;
        m_awaited = -1;
        return m_lastShown = Shown(static_cast<LONG>(packet));
    }
    if (!m_reorders && known)
        return m_lastShown = static_cast<LONG>(packet) - m_hidden;
    LONG shown = m_lastShown + 1;
    if (known && m_keyFrames[static_cast<size_t>(packet)]) {
        // A key picture keeps its own position, whatever the run lost before it; one met for
        // the first time shows how many leading pictures came out before it.
        auto& leading = m_leading[static_cast<size_t>(packet)];
        if (leading < 0)
            leading = std::max<LONG>(shown + m_hidden - static_cast<LONG>(packet), 0);
        shown = Shown(static_cast<LONG>(packet));
    }
    return m_lastShown = shown;
}

HRESULT CFfmpegAviStream::ReadStored(LONG frame, BYTE* first, ptrdiff_t step, size_t rowBytes) {
    if (m_nextPacket != frame && !Seek(frame))
        return AVIERR_FILEREAD;
    for (;;) {
        if (!ReadOwnPacket()) {
            m_nextPacket = -1;
            return AVIERR_FILEREAD;
        }
        const LONG at = PacketIndex(*m_packet);
        m_nextPacket = at + 1;
        if (at < frame)
            continue;
        if (at > frame) {
            m_nextPacket = -1;
            return AVIERR_FILEREAD;
        }
        break;
    }
    if (m_damaged[static_cast<size_t>(frame)])
        return AVIERR_FILEREAD;
    const LONG packedRow = (m_width * m_bits + 7) / 8;
    const LONG size = m_packet->size;
    // Rows stored with their padding, or written without it.
    LONG storedRow = 0;
    if (size >= FrameBytes())
        storedRow = m_rowBytes;
    else if (size >= packedRow * m_height)
        storedRow = packedRow;
    else
        return AVIERR_FILEREAD;
    if (storedRow == step && rowBytes == static_cast<size_t>(step)) {
        std::memcpy(first, m_packet->data, static_cast<size_t>(step) * m_height);
    } else {
        rowBytes = std::min(rowBytes, static_cast<size_t>(storedRow));
        for (int y = 0; y < m_height; ++y)
            std::memcpy(first + y * step, m_packet->data + static_cast<size_t>(y) * storedRow,
                        rowBytes);
    }
    av_packet_unref(m_packet);
    return AVIERR_OK;
}

HRESULT CFfmpegAviStream::Decode(LONG frame, BYTE* first, ptrdiff_t step) {
    // A run goes on to a later frame when it has passed the last key frame before it, or the
    // frame is the next one; any other frame starts a run at the key frame shown before it.
    const LONG nearest = KeyAtOrBefore(std::min(frame + m_hidden, Packets() - 1));
    const bool goOn = m_nextPacket >= 0 && m_lastShown < frame &&
                      (m_nextPacket >= nearest || frame == m_lastShown + 1);
    if (!goOn && !Restart(KeyFor(frame)))
        return AVIERR_FILEREAD;
    for (;;) {
        const int received = avcodec_receive_frame(m_decoder, m_frame);
        if (received == 0) {
            const int64_t packet = m_frame->pts;
            const LONG shown = Place(packet);
            HRESULT result = AVIERR_OK;
            const bool whole =
                (m_frame->flags & AV_FRAME_FLAG_CORRUPT) == 0 && m_frame->decode_error_flags == 0 &&
                !(packet >= 0 && packet < Packets() && m_damaged[static_cast<size_t>(packet)]);
            if (shown == frame)
                result = whole ? Convert(*m_frame, first, step) : AVIERR_FILEREAD;
            av_frame_unref(m_frame);
            if (shown < frame)
                continue;
            if (shown > frame) {
                m_nextPacket = -1;
                return AVIERR_FILEREAD;
            }
            return result;
        }
        if (received != AVERROR(EAGAIN) || m_drained) {
            m_nextPacket = -1;
            return AVIERR_FILEREAD;
        }
        Feed();
    }
}

HRESULT CFfmpegAviStream::Convert(const AVFrame& frame, BYTE* first, ptrdiff_t step) {
    if (frame.width != m_width || frame.height != m_height)
        return AVIERR_BADFORMAT;
    const AVPixelFormat target = m_bits == 8 ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_BGR24;
    if (frame.format == target) {
        av_image_copy_plane(first, static_cast<int>(step), frame.data[0], frame.linesize[0],
                            m_width * m_bits / 8, m_height);
        return AVIERR_OK;
    }
    // Made once per decoded format: sws_getCachedContext would make it again for every frame of
    // the full-range formats JPEG decodes to, which it stores under their plain names.
    const auto format = static_cast<AVPixelFormat>(frame.format);
    if (!m_scaler || format != m_scalerFormat) {
        sws_freeContext(m_scaler);
        m_scaler = sws_getContext(m_width, m_height, format, m_width, m_height, target,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
        m_scalerFormat = format;
        m_scalerReach = ScalerReach::kUnknown;
    }
    if (!m_scaler)
        return AVIERR_BADFORMAT;
    // The scaler's vector code may write whole blocks of pixels, up to a few dozen bytes past
    // the last row it is given. Its first frame goes into a buffer with room for that, filled
    // twice with different bytes; where nothing past the rows changed, the scaler keeps within
    // its rows for every frame of this size (the blocks depend on the width alone), and later
    // frames go straight into the caller's rows when they lie as the buffer's do: top down,
    // on the same 16-byte alignment.
    constexpr size_t kScalerOverrun = 256;
    constexpr uintptr_t kAlignment = 16;
    const auto scale = [this, &frame](uint8_t* to, ptrdiff_t stride) {
        uint8_t* planes[4] = {to, nullptr, nullptr, nullptr};
        const int strides[4] = {static_cast<int>(stride), 0, 0, 0};
        sws_scale(m_scaler, frame.data, frame.linesize, 0, m_height, planes, strides);
    };
    if (m_scalerReach == ScalerReach::kWithinRows && step >= m_rowBytes && step <= INT_MAX &&
        step % kAlignment == 0 && reinterpret_cast<uintptr_t>(first) % kAlignment == 0) {
        scale(first, step);
        return AVIERR_OK;
    }
    const auto bytes = static_cast<size_t>(FrameBytes());
    m_scaled.resize(bytes + kScalerOverrun);
    if (m_scalerReach == ScalerReach::kUnknown) {
        bool within = reinterpret_cast<uintptr_t>(m_scaled.data()) % kAlignment == 0 &&
                      m_rowBytes % static_cast<LONG>(kAlignment) == 0;
        for (const uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}}) {
            std::fill(m_scaled.begin() + static_cast<ptrdiff_t>(bytes), m_scaled.end(), fill);
            scale(m_scaled.data(), m_rowBytes);
            within = within && std::all_of(m_scaled.begin() + static_cast<ptrdiff_t>(bytes),
                                           m_scaled.end(), [fill](uint8_t b) { return b == fill; });
        }
        m_scalerReach = within ? ScalerReach::kWithinRows : ScalerReach::kBeyond;
    } else {
        scale(m_scaled.data(), m_rowBytes);
    }
    av_image_copy_plane(first, static_cast<int>(step), m_scaled.data(),
                        static_cast<int>(m_rowBytes), m_width * m_bits / 8, m_height);
    return AVIERR_OK;
}

}  // namespace

IAVIStream* OpenFfmpegAviStream(const QString& path, LONG index, HRESULT* result) {
    auto* stream = new CFfmpegAviStream(path);
    stream->AddRef();
    const HRESULT opened = stream->Open(path, index);
    if (result)
        *result = opened;
    if (opened != AVIERR_OK) {
        stream->Release();
        return nullptr;
    }
    return stream;
}
