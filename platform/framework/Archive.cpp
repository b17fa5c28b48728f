/*
 * Reads and writes a binary stream of little-endian numbers, counted strings and object graphs
 * through a buffer over a CFile, in the one direction its mode sets. Every byte passes through
 * Read or Write, which refill or flush m_buffer and go around it for requests at least as large.
 * Flush puts the file position back in line with what was consumed. Objects and their classes
 * share one run of numbers from NextMapIndex, in the order they first appear, so a second mention
 * of either is written as its number. The reader builds the same list in m_loaded, with entry 0
 * for null, and checks lengths and counts against the bytes left before it allocates anything.
 */
#include "platform/framework/Archive.h"

#include "platform/wintypes/Cp1252.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Tags of the object stream: a WORD with 0x8000 set names a class and one without it an object. 0
// is null, 0xFFFF brings in a new class, and 0x7FFF says a DWORD tag follows, in which the class
// bit moves to 0x80000000.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;  // A 32-bit tag follows.
constexpr DWORD kBigClassTag = 0x80000000;
// NextMapIndex refuses to hand out numbers at or past this one.
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
// A class schema meaning the class can be neither stored nor read.
constexpr UINT kNotSerializable = 0xFFFF;
// What GetObjectSchema reports once the current schema has been taken.
constexpr UINT kNoSchema = 0xFFFFFFFF;
// Objects read or written inside each other's Serialize nest on the stack; a file that nests
// deeper than any of ours is refused before the stack runs out.
constexpr int kMaxObjectDepth = 1000;

// Counted strings: one byte below 0xFF, then a 16-bit length below 0xFFFE, then 32 bits.
constexpr BYTE kLengthByteEscape = 0xFF;
// As a 16-bit length, 0xFFFE marks UTF-16 text instead and 0xFFFF says a 32-bit length follows, so
// 16-bit lengths stop at 0xFFFD.
constexpr WORD kUnicodeMarker = 0xFFFE;
constexpr WORD kLengthWordEscape = 0xFFFF;

// Counts one level of object nesting for as long as it lives.
class DepthGuard {
public:
    // Throws before counting when the limit is already reached, so a refusal leaves the count
    // unchanged and the destructor only undoes a step that was actually taken.
    DepthGuard(int& depth, const QString& archiveName) : m_depth(depth) {
        if (m_depth >= kMaxObjectDepth)
            throw CArchiveException(CArchiveException::genericException, archiveName);
        ++m_depth;
    }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    // Borrowed from the archive, which must outlive the guard.
    int& m_depth;
};

}  // namespace

// With a null file the archive cannot be used: every read or write check throws genericException.
// The buffer holds at least one byte, so the loops in Read and Write always make progress.
CArchive::CArchive(CFile* file, UINT mode, int bufSize)
    : m_strFileName(file ? file->GetFilePath() : QString()),
      m_file(file),
      m_mode(mode),
      m_buffer(static_cast<size_t>(std::max(bufSize, 1))) {
    // Entry 0 stands for the null tag, so the first class or object read lands at index 1.
    m_loaded.push_back({EntryKind::Null, nullptr, nullptr});
}

// Stored bytes still in the buffer are written out unless bNoFlushOnDelete is set; for a loading
// archive, Flush seeks back over buffered bytes that were never read.
CArchive::~CArchive() {
    if (!m_file || (m_mode & bNoFlushOnDelete))
        return;
    try {
        Flush();
    } catch (const CException&) {
        // A destructor must not throw; Close reports this failure to callers that care.
    }
}

void CArchive::Throw(int cause) const {
    throw CArchiveException(cause, m_strFileName);
}

void CArchive::CheckLoading() const {
    if (!m_file)
        Throw(CArchiveException::genericException);
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
}

void CArchive::CheckStoring() const {
    if (!m_file)
        Throw(CArchiveException::genericException);
    if (!IsStoring())
        Throw(CArchiveException::readOnly);
}

// In storing mode the pending bytes are written and the buffer emptied. In loading mode the bytes
// buffered but not read are given back by seeking the file backwards, so the file stands just
// after the last byte the caller took: after a 4096-byte refill of which 100 were read, the file
// moves back 3996 bytes.
void CArchive::Flush() {
    if (!m_file)
        return;
    if (IsStoring()) {
        const UINT pending = m_cur;
        // Cleared before the write, so a write that throws leaves nothing behind to be written a
        // second time.
        m_cur = 0;
        m_file->Write(m_buffer.data(), pending);
    } else {
        const UINT unread = m_lim - m_cur;
        m_cur = m_lim = 0;
        if (unread > 0)
            m_file->Seek(-static_cast<int64_t>(unread), CFile::current);
    }
}

// Flushes and then detaches the file, so later reads and writes throw genericException. A failing
// flush throws here, where the destructor would swallow it, and leaves the file attached.
void CArchive::Close() {
    Flush();
    m_file = nullptr;
}

// Copies from the buffer, refilling it as it empties. Once the buffer is empty and at least a
// buffer's size is still wanted, the file reads straight into the caller's memory. Returns fewer
// than count bytes only when the file yields nothing more; callers that need every byte use
// ReadExact.
UINT CArchive::Read(void* buffer, UINT count) {
    CheckLoading();
    auto* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (m_cur == m_lim) {
            const UINT left = count - done;
            if (left >= m_buffer.size()) {
                // Large reads go straight into the caller's memory.
                const UINT got = m_file->Read(out + done, left);
                if (got == 0)
                    break;
                done += got;
                continue;
            }
            m_cur = 0;
            m_lim = m_file->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
            if (m_lim == 0)
                break;
        }
        // Takes what the buffer holds, up to what is still wanted.
        const UINT n = std::min(count - done, m_lim - m_cur);
        std::memcpy(out + done, m_buffer.data() + m_cur, n);
        m_cur += n;
        done += n;
    }
    return done;
}

// Gathers small writes in the buffer and flushes it when full. A write of at least a buffer's size
// that finds the buffer empty goes to the file in one call.
void CArchive::Write(const void* buffer, UINT count) {
    CheckStoring();
    const auto* in = static_cast<const BYTE*>(buffer);
    while (count > 0) {
        if (m_cur == m_buffer.size())
            Flush();
        // Only when the buffer is empty, so no buffered bytes can land after these ones.
        if (m_cur == 0 && count >= m_buffer.size()) {
            m_file->Write(in, count);
            return;
        }
        const UINT n = std::min(count, static_cast<UINT>(m_buffer.size()) - m_cur);
        std::memcpy(m_buffer.data() + m_cur, in, n);
        m_cur += n;
        in += n;
        count -= n;
    }
}

// A short read means the data ends early, which throws endOfFile.
void CArchive::ReadExact(void* buffer, UINT count) {
    if (Read(buffer, count) != count)
        Throw(CArchiveException::endOfFile);
}

// Bytes still readable: those buffered but not yet taken, plus those after the file position. A
// position past the end counts as none.
uint64_t CArchive::Remaining() const {
    const uint64_t length = m_file->GetLength();
    const uint64_t position = m_file->GetPosition();
    return (m_lim - m_cur) + (length > position ? length - position : 0);
}

// Lets a reader refuse a length the stream cannot hold before allocating for it.
void CArchive::RequireRemaining(uint64_t bytes) const {
    if (bytes > Remaining())
        Throw(CArchiveException::endOfFile);
}

// Byte i holds bits 8i to 8i+7, so the output is little-endian whatever the host's byte order:
// WORD 0x1234 becomes 34 12.
template <typename T>
void CArchive::WriteLittleEndian(T value) {
    BYTE bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<BYTE>(static_cast<uint64_t>(value) >> (8 * i));
    Write(bytes, sizeof(T));
}

// Rebuilds the value from the bytes in the same order; throws endOfFile when fewer than sizeof(T)
// bytes remain.
template <typename T>
T CArchive::ReadLittleEndian() {
    BYTE bytes[sizeof(T)];
    ReadExact(bytes, sizeof(T));
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return static_cast<T>(value);
}

CArchive& CArchive::operator<<(BYTE value) {
    WriteLittleEndian(value);
    return *this;
}
CArchive& CArchive::operator<<(char value) {
    return *this << static_cast<BYTE>(value);
}
// Signed values are written as the unsigned type of the same width, which keeps the bit pattern;
// the matching >> casts back.
CArchive& CArchive::operator<<(short value) {
    return *this << static_cast<WORD>(value);
}
CArchive& CArchive::operator<<(WORD value) {
    WriteLittleEndian(value);
    return *this;
}
CArchive& CArchive::operator<<(int value) {
    return *this << static_cast<DWORD>(value);
}
CArchive& CArchive::operator<<(DWORD value) {
    WriteLittleEndian(value);
    return *this;
}
CArchive& CArchive::operator<<(long long value) {
    return *this << static_cast<unsigned long long>(value);
}
CArchive& CArchive::operator<<(unsigned long long value) {
    WriteLittleEndian(static_cast<uint64_t>(value));
    return *this;
}
// Floating values are stored as their bit pattern, copied with memcpy rather than read through an
// integer pointer.
CArchive& CArchive::operator<<(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return *this << static_cast<DWORD>(bits);
}
CArchive& CArchive::operator<<(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLittleEndian(bits);
    return *this;
}

CArchive& CArchive::operator>>(BYTE& value) {
    value = ReadLittleEndian<BYTE>();
    return *this;
}
CArchive& CArchive::operator>>(char& value) {
    value = static_cast<char>(ReadLittleEndian<BYTE>());
    return *this;
}
CArchive& CArchive::operator>>(short& value) {
    value = static_cast<short>(ReadLittleEndian<WORD>());
    return *this;
}
CArchive& CArchive::operator>>(WORD& value) {
    value = ReadLittleEndian<WORD>();
    return *this;
}
CArchive& CArchive::operator>>(int& value) {
    value = static_cast<int>(ReadLittleEndian<DWORD>());
    return *this;
}
CArchive& CArchive::operator>>(DWORD& value) {
    value = ReadLittleEndian<DWORD>();
    return *this;
}
CArchive& CArchive::operator>>(long long& value) {
    value = static_cast<long long>(ReadLittleEndian<uint64_t>());
    return *this;
}
CArchive& CArchive::operator>>(unsigned long long& value) {
    value = ReadLittleEndian<uint64_t>();
    return *this;
}
CArchive& CArchive::operator>>(float& value) {
    const uint32_t bits = ReadLittleEndian<uint32_t>();
    std::memcpy(&value, &bits, sizeof value);
    return *this;
}
CArchive& CArchive::operator>>(double& value) {
    const uint64_t bits = ReadLittleEndian<uint64_t>();
    std::memcpy(&value, &bits, sizeof value);
    return *this;
}
// Any nonzero byte reads as true.
CArchive& CArchive::operator>>(bool& value) {
    value = ReadLittleEndian<BYTE>() != 0;
    return *this;
}

// A count of 0xFFFF or more comes as a 0xFFFF WORD followed by a DWORD. A count above the
// remaining bytes is refused, as though each item took at least one byte, so a broken count cannot
// make a caller allocate for it.
DWORD CArchive::ReadCount() {
    CheckLoading();
    const WORD small = ReadLittleEndian<WORD>();
    const DWORD count = small == 0xFFFF ? ReadLittleEndian<DWORD>() : small;
    RequireRemaining(count);
    return count;
}

// 70000 is written as FF FF and then 70 11 01 00.
void CArchive::WriteCount(DWORD count) {
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
    } else {
        *this << static_cast<WORD>(0xFFFF) << count;
    }
}

// Below 0xFF the length is one byte; below 0xFFFE it is FF and a WORD; otherwise FF, FFFF and a
// DWORD. 300 becomes FF 2C 01. The WORD value 0xFFFE is skipped because it marks wide text.
void CArchive::WriteStringLength(uint64_t length) {
    if (length < kLengthByteEscape) {
        *this << static_cast<BYTE>(length);
    } else if (length < kUnicodeMarker) {
        *this << kLengthByteEscape << static_cast<WORD>(length);
    } else {
        *this << kLengthByteEscape << kLengthWordEscape << static_cast<DWORD>(length);
    }
}

// Undoes WriteStringLength and also accepts the wide-text marker FF FEFF, setting wide when it is
// found. For example, FF FE FF 05 gives 5 with wide set.
uint64_t CArchive::ReadStringLength(bool& wide) {
    wide = false;
    BYTE byteLength = ReadLittleEndian<BYTE>();
    if (byteLength < kLengthByteEscape)
        return byteLength;
    WORD wordLength = ReadLittleEndian<WORD>();
    if (wordLength == kUnicodeMarker) {
        // UTF-16 text: the length starts over with one byte, and 0xFFFE no longer marks anything.
        wide = true;
        byteLength = ReadLittleEndian<BYTE>();
        if (byteLength < kLengthByteEscape)
            return byteLength;
        wordLength = ReadLittleEndian<WORD>();
    }
    if (wordLength < kUnicodeMarker)
        return wordLength;
    return ReadLittleEndian<DWORD>();
}

CArchive& CArchive::operator<<(const QString& text) {
    // Text the 8-bit code page holds keeps the narrow form, so such files stay as they were;
    // any other is stored in the wide form, which every reader of the format takes, rather
    // than with its characters lost.
    const QByteArray bytes = UnicodeToCp1252(text);
    // Converting back shows whether any character was changed in the code page.
    if (Cp1252ToUnicode(bytes) == text) {
        WriteStringLength(static_cast<uint64_t>(bytes.size()));
        Write(bytes.constData(), static_cast<UINT>(bytes.size()));
        return *this;
    }
    *this << kLengthByteEscape << kUnicodeMarker;
    WriteStringLength(static_cast<uint64_t>(text.size()));
    QByteArray wide(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        wide[2 * i] = static_cast<char>(unit & 0xFF);
        wide[2 * i + 1] = static_cast<char>(unit >> 8);
    }
    Write(wide.constData(), static_cast<UINT>(wide.size()));
    return *this;
}

// For wide text the length counts UTF-16 units of two bytes each. The byte total is checked
// against the bytes left before the buffer is allocated, and anything above 32 bits is refused
// because ReadExact takes a UINT count.
CArchive& CArchive::operator>>(QString& text) {
    CheckLoading();
    bool wide = false;
    const uint64_t length = ReadStringLength(wide);
    const uint64_t bytes = wide ? length * 2 : length;
    RequireRemaining(bytes);
    if (bytes > 0xFFFFFFFF)
        Throw(CArchiveException::genericException);
    QByteArray data(static_cast<qsizetype>(bytes), Qt::Uninitialized);
    ReadExact(data.data(), static_cast<UINT>(bytes));
    if (!wide) {
        text = Cp1252ToUnicode(data);
        return *this;
    }
    QString result(static_cast<qsizetype>(length), Qt::Uninitialized);
    const auto* raw = reinterpret_cast<const BYTE*>(data.constData());
    for (qsizetype i = 0; i < result.size(); ++i)
        result[i] = QChar(static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8)));
    text = result;
    return *this;
}

// Classes and objects draw from this one counter in the order they first appear. The reader calls
// it as well, so a stream with more entries than kMaxMapCount is refused by both sides.
DWORD CArchive::NextMapIndex() {
    if (m_mapCount >= kMaxMapCount)
        Throw(CArchiveException::badIndex);
    return m_mapCount++;
}

// A class already written goes as a reference: its number with 0x8000 set in a WORD (index 3
// becomes 0x8003), or from 0x7FFF on, 0x7FFF followed by a DWORD with 0x80000000 set. A first
// mention writes 0xFFFF, the schema, the name's length and the name's bytes without a terminator,
// and only then takes a number.
void CArchive::WriteClass(const CRuntimeClass* cls) {
    if (cls->m_wSchema == kNotSerializable)
        Throw(CArchiveException::badClass);
    if (auto it = m_storedClasses.find(cls); it != m_storedClasses.end()) {
        const DWORD index = it->second;
        if (index < kBigObjectTag) {
            *this << static_cast<WORD>(kClassTag | index);
        } else {
            *this << kBigObjectTag << (kBigClassTag | index);
        }
        return;
    }
    const size_t nameLength = std::strlen(cls->m_lpszClassName);
    *this << kNewClassTag << static_cast<WORD>(cls->m_wSchema) << static_cast<WORD>(nameLength);
    Write(cls->m_lpszClassName, static_cast<UINT>(nameLength));
    m_storedClasses[cls] = NextMapIndex();
}

// Null is the 0 tag. An object already written goes as its number, either as a WORD or, from
// 0x7FFF on, as 0x7FFF and a DWORD, in both cases without the class bit. Otherwise the object's
// class is written first, then its contents through its own Serialize.
void CArchive::WriteObject(const CObject* object) {
    CheckStoring();
    if (!object) {
        *this << kNullTag;
        return;
    }
    if (auto it = m_storedObjects.find(object); it != m_storedObjects.end()) {
        const DWORD index = it->second;
        if (index < kBigObjectTag) {
            *this << static_cast<WORD>(index);
        } else {
            *this << kBigObjectTag << index;
        }
        return;
    }
    WriteClass(object->GetRuntimeClass());
    // Numbered before its contents, so that an object that refers back to itself is written
    // as a reference.
    m_storedObjects[object] = NextMapIndex();
    // Nested WriteObject calls made from Serialize count against kMaxObjectDepth.
    DepthGuard guard(m_depth, m_strFileName);
    const_cast<CObject*>(object)->Serialize(*this);
}

// Reads a tag and returns its class, or null for a null or object tag; that tag is left in tag for
// ReadObject. The 0x8000 bit of a WORD tag is moved to 0x80000000, so small and big tags compare
// alike: 0x8003 becomes 0x80000003.
const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT& schema, DWORD& tag) {
    const WORD smallTag = ReadLittleEndian<WORD>();
    if (smallTag == kBigObjectTag) {
        tag = ReadLittleEndian<DWORD>();
    } else {
        // 0xFFFF becomes 0x80007FFF, a class tag; smallTag is what marks it as new below.
        tag = (static_cast<DWORD>(smallTag & kClassTag) << 16) | (smallTag & ~kClassTag);
    }
    if (!(tag & kBigClassTag))
        return nullptr;

    const CRuntimeClass* cls = nullptr;
    if (smallTag == kNewClassTag) {
        const WORD storedSchema = ReadLittleEndian<WORD>();
        const WORD nameLength = ReadLittleEndian<WORD>();
        RequireRemaining(nameLength);
        std::string name(nameLength, '\0');
        ReadExact(name.data(), nameLength);
        // A name with an embedded NUL is never looked up, so it fails as badClass.
        if (name.find('\0') == std::string::npos)
            cls = CRuntimeClass::FromName(name.c_str());
        if (!cls || cls->m_wSchema == kNotSerializable)
            Throw(CArchiveException::badClass);
        // A stored schema that differs from the class's own is allowed only for a versionable
        // class. The stored schema is recorded so that later references to the class report it
        // too.
        if ((cls->m_wSchema & ~VERSIONABLE_SCHEMA) != storedSchema) {
            // A class that is not versionable reads only its own layout.
            if (!(cls->m_wSchema & VERSIONABLE_SCHEMA))
                Throw(CArchiveException::badSchema);
            m_loadedSchemas[cls] = storedSchema;
        }
        // Keeps the count in step with the writer, which numbered this class.
        NextMapIndex();
        m_loaded.push_back({EntryKind::Class, cls, nullptr});
        schema = storedSchema;
    } else {
        // With the class bit removed, what is left is an index into m_loaded, and that entry must
        // be a class.
        const DWORD index = tag & ~kBigClassTag;
        if (index >= m_loaded.size() || m_loaded[index].kind != EntryKind::Class)
            Throw(CArchiveException::badIndex);
        cls = m_loaded[index].cls;
        const auto it = m_loadedSchemas.find(cls);
        // The schema recorded at the class's first mention, or else the class's own schema without
        // the versionable bit.
        schema = it != m_loadedSchemas.end() ? it->second : cls->m_wSchema & ~VERSIONABLE_SCHEMA;
    }
    // A class not derived from the one asked for is refused, whether it is new or already known.
    if (requested && !cls->IsDerivedFrom(requested))
        Throw(CArchiveException::badClass);
    return cls;
}

// Returns null for the null tag, the earlier object for a reference, or a new object that the
// caller owns. A reference is checked against m_loaded: an index past the end, a class entry or a
// discarded object gives badIndex.
CObject* CArchive::ReadObject(const CRuntimeClass* requested) {
    CheckLoading();
    UINT schema = 0;
    DWORD tag = 0;
    const CRuntimeClass* cls = ReadClass(requested, schema, tag);
    if (!cls) {
        if (tag == kNullTag)
            return nullptr;
        if (tag >= m_loaded.size() || m_loaded[tag].kind != EntryKind::Object)
            Throw(CArchiveException::badIndex);
        CObject* object = m_loaded[tag].object;
        if (requested && !object->IsKindOf(requested))
            Throw(CArchiveException::badClass);
        return object;
    }

    std::unique_ptr<CObject> object(cls->CreateObject());
    // A class that creates no object is refused.
    if (!object)
        Throw(CArchiveException::badClass);
    // Numbered before its contents are read, as the writer did.
    NextMapIndex();
    const size_t first = m_loaded.size();
    // Listed before Serialize runs, so an object inside it that refers back to this one gets this
    // same pointer.
    m_loaded.push_back({EntryKind::Object, cls, object.get()});
    // The schema is saved and restored around Serialize, so each nested read sees its own.
    const UINT outerSchema = m_objectSchema;
    m_objectSchema = schema;
    try {
        DepthGuard guard(m_depth, m_strFileName);
        object->Serialize(*this);
    } catch (...) {
        // The object is deleted on the way out, and the objects it read may have gone with it:
        // later references to any of them are refused rather than handed out dangling.
        m_objectSchema = outerSchema;
        // Only entries added from this object onward are touched; objects read earlier stay valid.
        for (size_t i = first; i < m_loaded.size(); ++i) {
            if (m_loaded[i].kind == EntryKind::Object)
                m_loaded[i] = {EntryKind::Discarded, nullptr, nullptr};
        }
        throw;
    }
    m_objectSchema = outerSchema;
    return object.release();
}

// Gives the schema of the object now being read only once; a second call returns kNoSchema.
UINT CArchive::GetObjectSchema() {
    const UINT schema = m_objectSchema;
    m_objectSchema = kNoSchema;
    return schema;
}

CArchive& CArchive::operator<<(const CObject* object) {
    WriteObject(object);
    return *this;
}

CArchive& CArchive::operator>>(CObject*& object) {
    // Any class is accepted, because requested is null.
    object = ReadObject(nullptr);
    return *this;
}
