#include "app/tests/e2e/ChildProgram.h"
#include "app/tests/e2e/SimulatedDeviceTest.h"
#include "frames/FrameSource.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/UpdateCheckOff.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

// A user's session with a camera, as it reaches the program: the built program (with the
// sanitizers of this build) runs as a child process on the test's X server with the simulated
// driver and is driven by real clicks and keys. The user records, plays the camera's memory,
// records again (the program asks before the recording goes; Yes), plays and saves the new
// recording and leaves with Ctrl+Q. The program ends by itself with exit code 0 and no sanitizer
// report, and the saved video holds the camera's frames in the order it took them.

namespace {

// The program's message boxes carry its bare title; its main window adds the project's.
const QString kQuestion = QStringLiteral("^Vidra Player$");
const QString kDeviceSelection = QStringLiteral("^Device Selection$");

QStringList Keys(std::initializer_list<const char*> names) {
    QStringList keys;
    for (const char* name : names)
        keys << QString::fromLatin1(name);
    return keys;
}

// Whether the save into folder has ended: path is in place and no temporary file is left.
bool SaveEnded(const QString& folder, const QString& path) {
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const bool temporary = std::any_of(entries.begin(), entries.end(), [](const QString& e) {
            return e.startsWith(QLatin1Char('.')) || e.endsWith(QLatin1String(".saving"));
        });
        if (QFile::exists(path) && !temporary)
            return true;
        QThread::msleep(100);
    }
    return false;
}

class RecordSaveExitFlow : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        TurnStartupUpdateCheckOff();
    }
};

TEST_F(RecordSaveExitFlow, RecordsAgainSavesAndEndsCleanlyWithEveryFrameInPlace) {
    // The Record and Trigger buttons of the Record page, found on the screen by their icons as
    // an enabled button shows them.
    const QImage record(QStringLiteral(":/bitmaps/record.png"));
    const QImage trigger(QStringLiteral(":/bitmaps/trigger.png"));
    ASSERT_FALSE(record.isNull());
    ASSERT_FALSE(trigger.isNull());
    const QString folder = WorkPath(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString saved = folder + QStringLiteral("/recording.avi");

    ChildProgram program(QStringLiteral(REELMARK_BINARY),
                         ChildProgram::SimulatedDevicesEnvironment(WorkDir()));
    ASSERT_TRUE(program.Start({QStringLiteral(SAMPLE_RECORDING_PATH)}))
        << "the main window did not show\n"
        << program.StandardError().toStdString();

    // Record/Add Video or Device..., "Live Camera", the first camera found.
    ASSERT_TRUE(program.Keys(Keys({"alt+r", "v"})));
    ASSERT_NE(program.WaitForWindow(QStringLiteral("^Session Selection$")), 0UL);
    ASSERT_TRUE(program.Keys(Keys({"Tab", "Tab", "Tab", "space", "Return"})));
    ASSERT_NE(program.WaitForWindow(kDeviceSelection), 0UL);
    ASSERT_TRUE(program.Keys(Keys({"Tab", "Tab", "space", "shift+Tab", "Home", "Return"})));
    ASSERT_TRUE(program.WaitForNoWindow(kDeviceSelection));

    // Record, then Trigger once it is offered; the recording has ended when Record is offered
    // again. Then Record/Open Device Playback.
    const auto recordAndPlay = [&](bool asked) {
        ASSERT_TRUE(program.ClickOnPicture(record)) << "no Record button";
        if (asked) {
            ASSERT_NE(program.WaitForWindow(kQuestion), 0UL) << "Record asked nothing";
            ASSERT_TRUE(program.Keys(Keys({"alt+y"})));
        }
        ASSERT_TRUE(program.ClickOnPicture(trigger)) << "not armed";
        ASSERT_TRUE(ChildProgram::WaitForPicture(record, 60000)) << "the recording did not end";
        ASSERT_TRUE(program.FocusMainWindow());
        ASSERT_TRUE(program.Keys(Keys({"alt+r", "b"})));
    };
    ASSERT_NO_FATAL_FAILURE(recordAndPlay(false));
    ASSERT_NO_FATAL_FAILURE(recordAndPlay(true));

    // Playback/Save Active Playback As...: the new recording, uncompressed, into a new file.
    ASSERT_TRUE(program.FocusMainWindow());
    ASSERT_TRUE(program.Keys(Keys({"alt+p", "Down", "Down", "Down", "Return"})));
    ASSERT_NE(program.WaitForWindow(QStringLiteral("^Save Video: ")), 0UL) << "no save dialog";
    ASSERT_TRUE(program.Type(saved));
    ASSERT_TRUE(program.Keys(Keys({"Return"})));
    ASSERT_NE(program.WaitForWindow(QStringLiteral("^Video Compression Assistant$")), 0UL);
    ASSERT_TRUE(program.Keys(Keys({"Return"})));
    ASSERT_TRUE(SaveEnded(folder, saved)) << "nothing saved";

    // Ctrl+Q; the recording is saved, so the user keeps nothing else the program offers to save.
    ASSERT_TRUE(program.FocusMainWindow());
    ASSERT_TRUE(program.Keys(Keys({"ctrl+q"})));
    for (int answered = 0; !program.WaitForEnd(1000); ++answered) {
        ASSERT_LT(answered, 5) << "the program does not end";
        if (program.WaitForWindow(kQuestion, 5000)) {
            ASSERT_TRUE(program.Keys(Keys({"alt+n"})));
        }
    }
    EXPECT_TRUE(program.EndedNormally()) << program.StandardError().toStdString();
    EXPECT_EQ(program.ExitCode(), 0) << program.StandardError().toStdString();
    EXPECT_FALSE(program.HasSanitizerReport()) << program.StandardError().toStdString();

    // Frame k of the file holds the camera's frame first + k.
    CFrameSource video;
    ASSERT_EQ(video.Open(saved), 1);
    const int frames = video.GetFrameCount();
    ASSERT_GT(frames, 1);
    CFrameImage image;
    ASSERT_EQ(video.GetFrame(0, &image, 0), 1);
    const uint32_t first = FrameNumberOf(image);
    for (int k = 1; k < frames; ++k) {
        ASSERT_EQ(video.GetFrame(k, &image, 0), 1) << k;
        ASSERT_EQ(FrameNumberOf(image), first + static_cast<uint32_t>(k)) << k;
    }
}

}  // namespace
