/*
 * Keeps the file's bytes in a QByteArray with its own position: reads copy out up to the end,
 * writes past the end grow the array, a seek may go past the end but never below zero, and
 * SetLength pulls the position back when it truncates.
 */
#include "tracking/sectioned/MemoryFile.h"

#include <algorithm>
#include <cstring>

UINT CMemoryFile::Read(void* buffer, UINT count) {
    const uint64_t length = GetLength();
    if (count == 0 || m_position >= length)
        return 0;
    // Length 10, position 7, count 8 gives n = 3.
    const auto n = static_cast<UINT>(std::min<uint64_t>(count, length - m_position));
    std::memcpy(buffer, m_bytes.constData() + m_position, n);
    m_position += n;
    return n;
}

void CMemoryFile::Write(const void* buffer, UINT count) {
    if (count == 0)
        return;
    const uint64_t end = m_position + count;
    // A seek past the end followed by a write leaves zero bytes in the gap.
    if (end > GetLength())
        m_bytes.resize(static_cast<qsizetype>(end), '\0');
    std::memcpy(m_bytes.data() + m_position, buffer, count);
    m_position = end;
}

uint64_t CMemoryFile::Seek(int64_t offset, UINT from) {
    int64_t base = 0;
    // Any other value of from counts from the start.
    if (from == current)
        base = static_cast<int64_t>(m_position);
    else if (from == end)
        base = static_cast<int64_t>(GetLength());
    const int64_t target = base + offset;
    if (target < 0)
        ThrowError(CFileException::badSeek);
    m_position = static_cast<uint64_t>(target);
    return m_position;
}

void CMemoryFile::SetLength(uint64_t length) {
    m_bytes.resize(static_cast<qsizetype>(length), '\0');
    m_position = std::min(m_position, length);
}
