#pragma once

// CMemoryFile: a binary file held in memory, for the bytes a writer of sectioned files would
// write without a file on disk (what a close compares with the last save). Reads past the end
// deliver nothing; a seek before the start throws CFileException.

#include "platform/framework/File.h"

#include <QByteArray>

class CMemoryFile : public CFile {
public:
    CMemoryFile() = default;
    ~CMemoryFile() override = default;

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    uint64_t Seek(int64_t offset, UINT from) override;
    uint64_t GetPosition() const override { return m_position; }
    uint64_t GetLength() const override { return static_cast<uint64_t>(m_bytes.size()); }
    void SetLength(uint64_t length) override;
    void Flush() override {}
    void Close() override {}
    void Abort() override {}

    const QByteArray& GetBytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    uint64_t m_position = 0;
};
