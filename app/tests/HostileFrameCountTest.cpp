// Recordings whose headers or names claim far more frames than their files hold open in a play
// group with the frames they have: nothing the program keeps per frame is sized from the claim.

#include "app/tests/ProgramFolderTest.h"
#include "frames/FrameSource.h"
#include "groups/GeneralDoc.h"
#include "groups/MeasurementFormDoc.h"
#include "platform/media/tests/TestAviWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>

namespace {

constexpr int32_t kClaimed = 0x7FFFFFFF;

void Put32(QByteArray& bytes, qsizetype at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The camera's header and one 8-bit pixel: 73 bytes that claim kClaimed frames of 1 x 1.
bool WriteRaw(const QString& path) {
    QByteArray bytes(73, 0);
    std::memcpy(bytes.data(), "OP05", 4);
    Put32(bytes, 8, kClaimed);
    Put32(bytes, 12, 1);
    Put32(bytes, 16, 1);
    Put32(bytes, 24, 72);
    Put32(bytes, 28, 8);
    Put32(bytes, 68, 500);
    bytes[72] = 100;
    return WriteFile(path, bytes);
}

// A short AVI whose main header and stream header both claim kClaimed frames.
bool WriteAvi(const QString& path) {
    TestAviLayout layout;
    layout.frames = 3;
    if (!WriteTestAvi(path, layout))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    const qsizetype avih = bytes.indexOf("avih");
    const qsizetype strh = bytes.indexOf("strh");
    if (avih < 0 || strh < 0)
        return false;
    Put32(bytes, avih + 8 + 16, kClaimed);  // total frames
    Put32(bytes, strh + 8 + 32, kClaimed);  // stream length
    return WriteFile(path, bytes);
}

// The first and the last number of a sequence: the names span kClaimed frames.
bool WriteSequence(const QString& folder) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image.save(folder + "/shot0000000000.bmp", "BMP") &&
           image.save(folder + "/shot2147483646.bmp", "BMP");
}

int64_t ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

struct Case {
    const char* name;
    const char* opened;  // the file the user opens, inside the folder
    std::function<bool(const QString& folder)> write;
};

using HostileFrameCountTest = ProgramFolderTest;

TEST_F(HostileFrameCountTest, RecordingsClaimingMoreFramesThanTheyHoldOpenWithoutThatMemory) {
    ASSERT_TRUE(m_app.InitInstance());
    const Case cases[] = {
        {"RAW file", "claims.raw", [](const QString& f) { return WriteRaw(f + "/claims.raw"); }},
        {"AVI series", "take.avi",
         [](const QString& f) {
             return WriteAvi(f + "/take.avi") && WriteAvi(f + "/take_01.avi");
         }},
        {"image sequence", "shot0000000000.bmp", WriteSequence},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = m_folder + "/" + c.name;
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(c.write(folder));
        const int64_t before = ResidentBytes();
        ASSERT_GT(before, 0);

        CGeneralDoc* project = nullptr;
        CMeasurementFormDoc* group = OpenProject(folder + "/" + c.opened, &project);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetVideoCount(), 1);
        CFrameSource* source = group->GetVideoSource(0);
        ASSERT_NE(source, nullptr);
        const int frames = source->GetFrameCount();
        EXPECT_GE(frames, 1);
        EXPECT_LT(ResidentBytes() - before, int64_t{200} << 20) << frames << " frames";

        project->OnCloseDocument();
        Pump();
    }
}

}  // namespace
