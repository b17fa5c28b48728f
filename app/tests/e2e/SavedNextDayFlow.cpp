#include "app/tests/e2e/ChildProgram.h"
#include "frames/FrameImage.h"
#include "frames/FrameSource.h"
#include "frames/SampleRecording.h"
#include "platform/imaging/Bitmap.h"
#include "platform/media/tests/TestAviWriter.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/UpdateCheckOff.h"
#include "views/AnnotateDoc.h"
#include "views/DrawEllipse.h"
#include "views/DrawRect.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <initializer_list>
#include <optional>
#include <vector>

// What a user saves comes back the next day, in the built program driven by real keys and
// mouse: a recording saved with Playback > Save Active Playback As... and Enter on the name
// the dialog proposes is an AVI holding the recording's frames, and annotations saved beside a
// recording one day are there the next and are still in the file after that day's close
// question saved the day's own. Each day ends with File > Exit.

namespace {

const QString kQuestion = QStringLiteral("^Vidra Player$");

QStringList Keys(std::initializer_list<const char*> names) {
    QStringList keys;
    for (const char* name : names)
        keys << QString::fromLatin1(name);
    return keys;
}

// A colour no other part of the program's windows shows, so the picture is found on the
// screen; a level per frame keeps the frames apart.
void Picture(int f, int, int, BYTE bgr[3]) {
    bgr[0] = 230;
    bgr[1] = static_cast<BYTE>(f * 4);
    bgr[2] = 240;
}

bool IsPicture(QRgb p) {
    return qRed(p) > 200 && qBlue(p) > 190 && qGreen(p) < 140;
}

// The part of the screen that shows the video's picture; empty when it shows nowhere.
QRect PictureOnScreen() {
    const QImage screen = ChildProgram::GrabScreen();
    QRect found;
    for (int y = 0; y < screen.height(); y += 2)
        for (int x = 0; x < screen.width(); x += 2)
            if (IsPicture(screen.pixel(x, y)))
                found |= QRect(x, y, 1, 1);
    return found;
}

class SavedNextDayFlow : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        TurnStartupUpdateCheckOff();
        ASSERT_TRUE(QDir().mkpath(WorkPath("media")));
        TestAviLayout layout{TestAviKind::RawBgr24, 160, 120, 30, 0};
        layout.rate = 100;
        layout.picture = Picture;
        ASSERT_TRUE(WriteTestAvi(WorkPath("media/clip.avi"), layout));
    }

    // Starts the program in folder with the recording named relative to it.
    void Start(ChildProgram& program, const QString& folder,
               const QString& recording = QStringLiteral("clip.avi")) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(program.Start({QStringLiteral("../media/") + recording}, folder))
            << "the main window did not show\n"
            << program.StandardError().toStdString();
        ASSERT_TRUE(program.FocusMainWindow());
    }

    // Waits for the question window and answers it with keys.
    static void Answer(ChildProgram& program, const QString& title, const QStringList& keys) {
        ASSERT_NE(program.WaitForWindow(title), 0UL) << "no window " << title.toStdString();
        ASSERT_TRUE(program.Keys(keys));
    }

    // Draws with the Annotate menu's tool chosen by keys, across the middle of the picture.
    static void Draw(ChildProgram& program, const QStringList& tool, double fromX, double toX) {
        ASSERT_TRUE(program.FocusMainWindow());
        ASSERT_TRUE(program.Keys(tool));
        QRect picture;
        for (int tries = 0; tries < 100 && picture.width() < 40; ++tries)
            picture = PictureOnScreen();
        ASSERT_GE(picture.width(), 40) << "the picture does not show";
        const int y1 = picture.top() + picture.height() / 4;
        const int y2 = picture.top() + picture.height() * 3 / 4;
        ASSERT_TRUE(program.DragAt({picture.left() + static_cast<int>(picture.width() * fromX), y1},
                                   {picture.left() + static_cast<int>(picture.width() * toX), y2}));
    }

    // File > Exit, answering No to any question left; the program ends with exit code 0.
    static void Exit(ChildProgram& program) {
        ASSERT_TRUE(program.QuitAnsweringNo(Keys({"alt+f", "x"}), kQuestion))
            << "the program does not end";
        EXPECT_TRUE(program.EndedNormally()) << program.StandardError().toStdString();
        EXPECT_EQ(program.ExitCode(), 0) << program.StandardError().toStdString();
        EXPECT_FALSE(program.HasSanitizerReport()) << program.StandardError().toStdString();
    }
};

// A RAW recording: the name proposed is its stem, without extension.
TEST_F(SavedNextDayFlow, EnterOnTheProposedNameSavesTheShownAvi) {
    ASSERT_TRUE(CSampleRecording::Write(WorkPath("media/run.raw")));
    ChildProgram program(QStringLiteral(REELMARK_BINARY),
                         ChildProgram::SimulatedDevicesEnvironment(WorkDir()));
    ASSERT_NO_FATAL_FAILURE(Start(program, WorkPath("start"), QStringLiteral("run.raw")));
    // Playback > Save Active Playback As..., the fourth item; Enter on the name proposed.
    ASSERT_TRUE(program.Keys(Keys({"alt+p", "Down", "Down", "Down", "Return"})));
    ASSERT_NO_FATAL_FAILURE(Answer(program, QStringLiteral("^Save Video"), Keys({"Return"})));
    ASSERT_NO_FATAL_FAILURE(
        Answer(program, QStringLiteral("^Video Compression Assistant$"), Keys({"Return"})));
    ASSERT_TRUE(program.WaitForNoWindow(QStringLiteral("^Video Compression Assistant$")));
    const QString saved = WorkPath("start/run.avi");
    for (int tries = 0; tries < 600 && !QFile::exists(WorkPath("start/run.cfg")); ++tries)
        program.WaitForNoWindow(QStringLiteral("^Saving in Progress$"), 100);
    EXPECT_TRUE(QDir(WorkPath("start")).entryList({QStringLiteral("*.jpg")}).isEmpty())
        << "a JPEG sequence was written";
    ASSERT_NO_FATAL_FAILURE(Exit(program));

    // The copy holds the recording's frames, exactly, at its rate and numbers.
    CFrameSource copy;
    ASSERT_EQ(copy.Open(saved), 1) << "no AVI under the proposed name";
    CFrameSource original;
    ASSERT_EQ(original.Open(WorkPath("media/run.raw")), 1);
    ASSERT_EQ(copy.GetFrameCount(), original.GetFrameCount());
    EXPECT_EQ(copy.GetRecordedRate(), original.GetRecordedRate());
    EXPECT_EQ(copy.GetFirstFrameNumber(), original.GetFirstFrameNumber());
    for (int n = 0; n < copy.GetFrameCount(); ++n) {
        CFrameImage a;
        CFrameImage b;
        ASSERT_EQ(copy.GetFrame(n, &a, 0), 1);
        ASSERT_EQ(original.GetFrame(n, &b, 0), 1);
        ASSERT_TRUE(a.GetBitmap()->AsQImage().convertToFormat(QImage::Format_RGB32) ==
                    b.GetBitmap()->AsQImage().convertToFormat(QImage::Format_RGB32))
            << "frame " << n;
    }
}

TEST_F(SavedNextDayFlow, YesterdaysAnnotationsSurviveTodaysCloseQuestion) {
    const QString file = WorkPath("media/clip.ant");
    {
        // Yesterday: a rectangle, Annotate > Save Annotations, File > Exit.
        ChildProgram program(QStringLiteral(REELMARK_BINARY),
                             ChildProgram::SimulatedDevicesEnvironment(WorkDir()));
        ASSERT_NO_FATAL_FAILURE(Start(program, WorkPath("day1")));
        ASSERT_NO_FATAL_FAILURE(Draw(program, Keys({"alt+a", "g", "Return"}), 0.2, 0.5));
        ASSERT_TRUE(program.FocusMainWindow());
        ASSERT_TRUE(program.Keys(Keys({"alt+a", "v"})));
        ASSERT_NO_FATAL_FAILURE(Answer(program, kQuestion, Keys({"Return"})));
        ASSERT_TRUE(QFile::exists(file)) << "nothing saved";
        ASSERT_NO_FATAL_FAILURE(Exit(program));
    }
    {
        // Today: an ellipse, then Ctrl+W and Yes to the question about the annotations.
        ChildProgram program(QStringLiteral(REELMARK_BINARY),
                             ChildProgram::SimulatedDevicesEnvironment(WorkDir()));
        ASSERT_NO_FATAL_FAILURE(Start(program, WorkPath("day2")));
        ASSERT_NO_FATAL_FAILURE(Draw(program, Keys({"alt+a", "e"}), 0.6, 0.9));
        ASSERT_TRUE(program.FocusMainWindow());
        ASSERT_TRUE(program.Keys(Keys({"ctrl+w"})));
        ASSERT_NO_FATAL_FAILURE(Answer(program, kQuestion, Keys({"alt+y"})));
        ASSERT_NO_FATAL_FAILURE(Answer(program, kQuestion, Keys({"Return"})));
        ASSERT_NO_FATAL_FAILURE(Exit(program));
    }
    CAnnotateDoc back;
    ASSERT_EQ(back.LoadAnnotations(file, TRUE), 1);
    std::vector<int> types;
    for (const CDrawObject* object : *back.GetObjectList())
        types.push_back(object->GetType());
    EXPECT_EQ(types, (std::vector<int>{CDrawRect::kType, CDrawEllipse::kType}))
        << "yesterday's annotations or today's are missing";
}

}  // namespace
