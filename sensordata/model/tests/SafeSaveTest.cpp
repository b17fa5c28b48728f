// Saving through a temporary file: a save that fails however it fails leaves the file it would
// have replaced as it was and nothing beside it.

#include "SensorDataFixture.h"

#include "platform/framework/File.h"
#include "platform/framework/FileException.h"
#include "sensordata/model/SafeSave.h"

#include <QDir>

#include <functional>
#include <stdexcept>

namespace {

class SafeSaveTest : public IsolatedTest {};

struct Case {
    const char* name;
    std::function<bool(CFile&)> write;
    TemporarySave expected;
};

void WriteNew(CFile& file) {
    file.Write("new", 3);
}

TEST_F(SafeSaveTest, AFailedSaveKeepsTheOldFileAndLeavesNothingBeside) {
    const Case cases[] = {
        {"written", [](CFile& f) { return WriteNew(f), true; }, TemporarySave::Saved},
        {"refused", [](CFile& f) { return WriteNew(f), false; }, TemporarySave::NotWritten},
        {"file exception",
         [](CFile& f) -> bool {
             WriteNew(f);
             throw CFileException(CFileException::diskFull);
         },
         TemporarySave::NotWritten},
        {"other exception",
         [](CFile& f) -> bool {
             WriteNew(f);
             throw std::runtime_error("lost");
         },
         TemporarySave::NotWritten},
    };
    const QString path = WorkPath("kept.dat");
    for (const Case& c : cases) {
        WriteAll(path, QByteArray("old contents"));
        EXPECT_EQ(SaveThroughTemporaryFile(path, c.write), c.expected) << c.name;
        EXPECT_EQ(ReadAll(path), c.expected == TemporarySave::Saved ? QByteArray("new")
                                                                    : QByteArray("old contents"))
            << c.name;
        EXPECT_EQ(QDir(WorkDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"kept.dat"})
            << c.name;
    }
    // Nothing can be made where the folder is missing, or where a folder has the file's name.
    ASSERT_TRUE(QDir().mkpath(WorkPath("taken/inside")));
    for (const QString& target : {WorkPath("no/such/kept.dat"), WorkPath("taken")})
        EXPECT_EQ(SaveThroughTemporaryFile(target, [](CFile&) { return true; }),
                  TemporarySave::NotCreated)
            << target.toStdString();
    EXPECT_TRUE(QDir(WorkPath("taken/inside")).exists());
}

}  // namespace
