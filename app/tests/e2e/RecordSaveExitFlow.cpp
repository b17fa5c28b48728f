#include "app/tests/e2e/ChildProgram.h"
#include "app/tests/e2e/SimulatedDeviceTest.h"
#include "frames/FrameSource.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/ResourceChain.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/UpdateCheckOff.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>

// A user's session with a camera, as it reaches the program: the built program (with the
// sanitizers of this build) runs as a child process on the test's X server with the simulated
// driver and is driven by real clicks and keys. The user records, plays the camera's memory,
// records again (the program asks before the recording goes; Yes), plays and saves the new
// recording and leaves with Ctrl+Q. The program ends by itself with exit code 0 and no sanitizer
// report, and the saved video holds the camera's frames in the order it took them. The same
// holds when, instead of recording again, the user picks another Frame Rate from the page's list
// with the mouse and answers No to the question before the recording would go.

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

// How far the screen may differ from TextPicture: the text's edges are smoothed into the
// background, and a box's white may be a shade off the picture's.
constexpr int kTextTolerance = 8;

// Text in black on white in the font of the program's dialog pages, as its boxes and lists
// show it, with a blank of its own height after it, so that the text is not found inside a
// longer number ("1000" in "1000000").
QImage TextPicture(const QString& text) {
    const QFont font = CDialog::TemplateFont(DialogTemplate{});
    const QFontMetrics metrics(font);
    QImage picture(metrics.horizontalAdvance(text) + metrics.height(), metrics.height(),
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(0, metrics.ascent(), text);
    return picture;
}

// Where to click to open the list of the box whose text shows with its middle at text: right
// of the text, past the white of the box's field, on its drop-down button.
std::optional<QPoint> DropDownButtonOf(QPoint text, int textWidth) {
    const QImage screen = ChildProgram::GrabScreen();
    const auto white = [&](int x) {
        const QRgb pixel = screen.pixel(x, text.y());
        return qRed(pixel) > 255 - kTextTolerance && qGreen(pixel) > 255 - kTextTolerance &&
               qBlue(pixel) > 255 - kTextTolerance;
    };
    int x = text.x() + textWidth / 2;
    while (x < screen.width() && white(x))
        ++x;
    // The button's arrow stands a little inside its edge.
    constexpr int kIntoButton = 8;
    if (x + kIntoButton >= screen.width())
        return std::nullopt;
    return QPoint(x + kIntoButton, text.y());
}

class RecordSaveExitFlow : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        TurnStartupUpdateCheckOff();
        ASSERT_FALSE(m_record.isNull());
        ASSERT_FALSE(m_trigger.isNull());
        m_folder = WorkPath(QStringLiteral("saved"));
        m_saved = m_folder + QStringLiteral("/recording.avi");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_program.emplace(QStringLiteral(REELMARK_BINARY),
                          ChildProgram::SimulatedDevicesEnvironment(WorkDir()));
    }

    // Starts the program with the sample and opens the first camera found with Record/Add Video
    // or Device..., "Live Camera".
    void OpenCamera() {
        ASSERT_TRUE(m_program->Start({QStringLiteral(SAMPLE_RECORDING_PATH)}))
            << "the main window did not show\n"
            << m_program->StandardError().toStdString();
        ASSERT_TRUE(m_program->Keys(Keys({"alt+r", "v"})));
        ASSERT_NE(m_program->WaitForWindow(QStringLiteral("^Session Selection$")), 0UL);
        ASSERT_TRUE(m_program->Keys(Keys({"Tab", "Tab", "Tab", "space", "Return"})));
        ASSERT_NE(m_program->WaitForWindow(kDeviceSelection), 0UL);
        ASSERT_TRUE(m_program->Keys(Keys({"Tab", "Tab", "space", "shift+Tab", "Home", "Return"})));
        ASSERT_TRUE(m_program->WaitForNoWindow(kDeviceSelection));
    }

    // Record, then Trigger once it is offered (asked: Record asks first; Yes); the recording
    // has ended when Record is offered again.
    void RecordOnce(bool asked) {
        ASSERT_TRUE(m_program->ClickOnPicture(m_record)) << "no Record button";
        if (asked) {
            ASSERT_NE(m_program->WaitForWindow(kQuestion), 0UL) << "Record asked nothing";
            ASSERT_TRUE(m_program->Keys(Keys({"alt+y"})));
        }
        ASSERT_TRUE(m_program->ClickOnPicture(m_trigger)) << "not armed";
        ASSERT_TRUE(ChildProgram::WaitForPicture(m_record, 60000)) << "the recording did not end";
    }

    // Record/Open Device Playback.
    void OpenDevicePlayback() {
        ASSERT_TRUE(m_program->FocusMainWindow());
        ASSERT_TRUE(m_program->Keys(Keys({"alt+r", "b"})));
    }

    // Playback/Save Active Playback As...: the playback, uncompressed, into a new file.
    void SaveActivePlayback() {
        ASSERT_TRUE(m_program->FocusMainWindow());
        ASSERT_TRUE(m_program->Keys(Keys({"alt+p", "Down", "Down", "Down", "Return"})));
        ASSERT_NE(m_program->WaitForWindow(QStringLiteral("^Save Video: ")), 0UL)
            << "no save dialog";
        ASSERT_TRUE(m_program->Type(m_saved));
        ASSERT_TRUE(m_program->Keys(Keys({"Return"})));
        ASSERT_NE(m_program->WaitForWindow(QStringLiteral("^Video Compression Assistant$")), 0UL);
        ASSERT_TRUE(m_program->Keys(Keys({"Return"})));
        ASSERT_TRUE(SaveEnded(m_folder, m_saved)) << "nothing saved";
    }

    // Ctrl+Q; the recording is saved, so the user keeps nothing else the program offers to
    // save. The program ends by itself, cleanly.
    void QuitKeepingNothingElse() {
        ASSERT_TRUE(m_program->QuitAnsweringNo(Keys({"ctrl+q"}), kQuestion))
            << "the program does not end";
        EXPECT_TRUE(m_program->EndedNormally()) << m_program->StandardError().toStdString();
        EXPECT_EQ(m_program->ExitCode(), 0) << m_program->StandardError().toStdString();
        EXPECT_FALSE(m_program->HasSanitizerReport()) << m_program->StandardError().toStdString();
    }

    // Frame k of the saved file holds the camera's frame first + k.
    void ExpectSavedFrameForFrame() {
        CFrameSource video;
        ASSERT_EQ(video.Open(m_saved), 1);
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

    // The Record and Trigger buttons of the Record page, found on the screen by their icons as
    // an enabled button shows them.
    const QImage m_record{QStringLiteral(":/bitmaps/record.png")};
    const QImage m_trigger{QStringLiteral(":/bitmaps/trigger.png")};
    QString m_folder;
    QString m_saved;
    std::optional<ChildProgram> m_program;
};

TEST_F(RecordSaveExitFlow, RecordsAgainSavesAndEndsCleanlyWithEveryFrameInPlace) {
    ASSERT_NO_FATAL_FAILURE(OpenCamera());
    ASSERT_NO_FATAL_FAILURE(RecordOnce(false));
    ASSERT_NO_FATAL_FAILURE(OpenDevicePlayback());
    ASSERT_NO_FATAL_FAILURE(RecordOnce(true));
    ASSERT_NO_FATAL_FAILURE(OpenDevicePlayback());
    ASSERT_NO_FATAL_FAILURE(SaveActivePlayback());
    ASSERT_NO_FATAL_FAILURE(QuitKeepingNothingElse());
    ASSERT_NO_FATAL_FAILURE(ExpectSavedFrameForFrame());
}

// After the recording the user opens the page's Frame Rate list and clicks another rate. The
// program asks before the recording goes; No keeps it and the rate the camera has, and the
// recording is then saved whole.
TEST_F(RecordSaveExitFlow, FrameRateAfterRecordingAsksAndNoKeepsTheRecordingToSave) {
    // The simulated camera records at 1000 frames a second; slower rates stand before it in its
    // list.
    const QImage shownRate = TextPicture(QStringLiteral("1000"));
    ASSERT_NO_FATAL_FAILURE(OpenCamera());
    ASSERT_NO_FATAL_FAILURE(RecordOnce(false));

    // A click on the box's drop-down button opens its list; a click on the entry before the
    // shown one picks it.
    ASSERT_TRUE(m_program->FocusMainWindow());
    const std::optional<QPoint> text =
        ChildProgram::WaitForPicture(shownRate, 30000, kTextTolerance);
    ASSERT_TRUE(text) << "no Frame Rate on the page";
    const std::optional<QPoint> button = DropDownButtonOf(*text, shownRate.width());
    ASSERT_TRUE(button) << "the box has no drop-down button";
    // The entry is the 500 that shows once the list is open, not one the page showed before
    // (its frame count).
    const QImage slower = TextPicture(QStringLiteral("500"));
    const std::optional<QPoint> before = ChildProgram::WaitForPicture(slower, 1000, kTextTolerance);
    ASSERT_TRUE(m_program->ClickAt(*button));
    std::optional<QPoint> entry;
    const QDeadlineTimer listOpens(30000);
    while (!listOpens.hasExpired() && (!entry || entry == before))
        entry = ChildProgram::WaitForPicture(slower, 1000, kTextTolerance);
    ASSERT_TRUE(entry && entry != before) << "no 500 in the open list";
    ASSERT_TRUE(m_program->ClickAt(*entry));
    ASSERT_NE(m_program->WaitForWindow(kQuestion), 0UL) << "the recording went without a question";
    // The box may come to the keyboard only a moment after it shows.
    for (int pressed = 0; !m_program->WaitForNoWindow(kQuestion, 2000); ++pressed) {
        ASSERT_LT(pressed, 5) << "No does not answer";
        ASSERT_NE(m_program->WaitForWindow(kQuestion, 1000), 0UL);
        ASSERT_TRUE(m_program->Keys(Keys({"alt+n"})));
    }
    EXPECT_TRUE(ChildProgram::WaitForPicture(shownRate, 30000, kTextTolerance))
        << "the page does not show 1000 again";

    ASSERT_NO_FATAL_FAILURE(OpenDevicePlayback());
    ASSERT_NO_FATAL_FAILURE(SaveActivePlayback());
    ASSERT_NO_FATAL_FAILURE(QuitKeepingNothingElse());
    ASSERT_NO_FATAL_FAILURE(ExpectSavedFrameForFrame());
}

}  // namespace
