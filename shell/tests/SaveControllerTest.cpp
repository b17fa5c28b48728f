/*
 * Checks the save path of a frame source from start to finish. CSaveController writes numbered
 * image sets and AVI files from a CFrameSource. CPromptingSaveController turns file-dialog answers
 * into a request and guards existing files. AVISaveAssistantDlg offers compressors, a size
 * estimate and a preview. Most tests build a CSaveVideoParams request, often with the fixture's
 * Sequence helper, call Save or the source's SaveAs, then inspect the files left in the isolated
 * work directory, the side .cfg file and the prompts the test Prompter recorded. Dialog answers
 * and expected message boxes are queued on the Prompter before the call that shows them, while
 * WhenWindowShows acts on a real window from inside whichever event loop displays it; subclasses
 * of CFrameSource hold, fail, cancel or sabotage reads at chosen frames so cancellation, failure
 * and whole-or-nothing replacement happen at a known point.
 */
#include "frames/AviFrameSaver.h"
#include "frames/AviSaveAssistantDlg.h"
#include "frames/CfgFileInfo.h"
#include "frames/FrameSource.h"
#include "frames/SampleRecording.h"
#include "frames/SaveAviFrameSource.h"
#include "frames/SaveDocCallback.h"
#include "frames/SaveVideoOptionsDlg.h"
#include "frames/SaveVideoPanelDlg.h"
#include "platform/com/ComVariant.h"
#include "platform/com/MemorySettingsStore.h"
#include "platform/framework/WinApp.h"
#include "platform/framework/Wnd.h"
#include "platform/media/AviSaveGraph.h"
#include "platform/media/VideoCompressors.h"
#include "resources/ProgramResources.h"
#include "shell/ImageSequenceSaver.h"
#include "shell/PromptingSaveController.h"
#include "shell/SaveController.h"
#include "testsupport/IsolatedTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Joins a window with a settings store kept in memory, so tests can put program settings on the
// window that UseMainWindow makes the application's main window and then see a save follow them.
class CSettingsMainWnd : public CWnd, public CMemorySettingsStore {};

// Records each OnFileSaved call in two parallel lists, path and tag at the same index, and always
// answers S_OK; tests compare the lists to learn which saves reported and under which name.
class CountingCallback : public ISaveDoneCallback {
public:
    HRESULT OnFileSaved(const QString& path, int tag) override {
        saved.append(path);
        tags.append(tag);
        return S_OK;
    }
    QStringList saved;
    QList<int> tags;
};

// Runs action on the first top-level window titled title once it shows: at the first pass of
// the event loop that has it, whichever loop that is (a modal dialog's, a progress window's).
void WhenWindowShows(const QString& title, std::function<void(QWidget*)> action) {
    // The timer is parented to qApp so it outlives this function; with interval 0 it fires on
    // every pass of any running event loop, including the nested loop of a modal dialog or
    // progress window opened by the call that follows, and keeps polling until a matching visible
    // window appears.
    auto* timer = new QTimer(qApp);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, title, action] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == title) {
                // Stopping before the action matters: the action may click a button that starts
                // another nested loop, and a timer still running would re-enter this lambda there.
                // deleteLater is used because the timer is the sender of the slot running now.
                timer->stop();
                timer->deleteLater();
                action(w);
                return;
            }
        }
    });
    timer->start();
}

// Compares the text exactly, so a label carrying an accelerator marker would not match; only the
// first match is clicked. A missing button is a non-fatal failure, so the test goes on and its
// later checks report what followed.
void ClickButton(QWidget* window, const QString& text) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// The grey level of pixel (x, y) of an image file (blue of its RGB form).
int FileLevel(const QString& path, int x, int y) {
    // Returns -1 when the file cannot be loaded or locked, a value outside 0 to 255 that no
    // expected level can match.
    std::unique_ptr<imaging::Bitmap> bitmap = imaging::Bitmap::FromFile(path);
    if (!bitmap)
        return -1;
    imaging::BitmapData data;
    if (bitmap->LockBits(nullptr, imaging::ImageLockModeRead, imaging::PixelFormat24bppRGB,
                         &data) != imaging::Ok)
        return -1;
    // In a 24-bit locked image pixel x of row y starts at y × Stride + 3 × x, Stride covering any
    // row padding; for (128, 96) that is 96 × Stride + 384.
    const int level = static_cast<const BYTE*>(data.Scan0)[y * data.Stride + 3 * x];
    bitmap->UnlockBits(&data);
    return level;
}

// A recording whose reads from frame 5 on wait until the gate opens.
class GatedSource : public CFrameSource {
public:
    // Frames 0 to 4 read at once. The first read at 5 or later sets reached, wakes any thread
    // waiting on it, then blocks until OpenGate; gate stays true afterwards, so every later read
    // passes straight through. A read on the user-interface thread would block with no one left to
    // open the gate, so tests that read there open it first.
    int ReadFrame(int n) override {
        if (n >= 5) {
            reached.store(true);
            reached.notify_all();
            // C++20 atomic wait: returns once gate no longer holds false.
            gate.wait(false);
        }
        return CFrameSource::ReadFrame(n);
    }
    // Stores before notifying so a woken reader sees true; when no read waits, this only leaves
    // the gate open for later reads.
    void OpenGate() {
        gate.store(true);
        gate.notify_all();
    }
    std::atomic<bool> gate{false};
    std::atomic<bool> reached{false};  // a read waits at the gate
};

// A recording whose frames from one on cannot be read.
class FailingSource : public CFrameSource {
public:
    explicit FailingSource(int from) : m_from(from) {}
    // 0 is the read result these tests use as a failure; from 0 makes every read fail, from 59
    // only the last of a 0 to 59 range.
    int ReadFrame(int n) override { return n >= m_from ? 0 : CFrameSource::ReadFrame(n); }

private:
    int m_from;
};

class SaveControllerTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        CProgramResources::Register();
        // After this step the work directory holds two files, the baseline several tests below
        // compare against to show a save left nothing behind.
        ASSERT_TRUE(CSampleRecording::Write(WorkPath("sample.raw")));
        ASSERT_EQ(m_source.Open(WorkPath("sample.raw")), 1);
    }
    void TearDown() override {
        // Resetting the save controller factory keeps one set during this test from reaching the
        // next.
        CFrameSource::SetSaveControllerFactory(nullptr);
        if (m_app) {
            // The application stops pointing at the main window before that window is destroyed,
            // and the window goes before the application object that holds the pointer.
            m_app->m_pMainWnd = nullptr;
            m_main.DestroyWindow();
            m_app.reset();
        }
        IsolatedTest::TearDown();
    }

    void UseMainWindow() {
        // Only tests that need a main window, for settings or as a dialog parent, call this;
        // TearDown cleans up only when m_app is set.
        m_app = std::make_unique<CWinApp>("save");
        ASSERT_TRUE(m_main.Create(nullptr, "main", 0, CRect(0, 0, 400, 300), nullptr, 0));
        m_app->m_pMainWnd = &m_main;
    }

    // Builds a quiet numbered-set request. Files are named from m_outputStem, the stem plus "_",
    // while m_outputPath is the stem with the type's extension, whose side file is stem.cfg. For
    // Sequence("b", kBmp, 0, 9) the files run from b_00.bmp to b_09.bmp beside b.cfg.
    CSaveVideoParams Sequence(const QString& stem, int imageType, int first, int last,
                              int skip = 0) {
        CSaveVideoParams params;
        params.m_sourcePath = m_source.GetFilePath();
        params.m_outputKind = CSaveVideoParams::kSequence;
        params.m_imageType = imageType;
        params.m_outputStem = WorkPath(stem + "_");
        params.m_outputPath = WorkPath(stem) + CSaveVideoParams::ImageExtension(imageType);
        params.m_firstFrame = first;
        params.m_lastFrame = last;
        params.m_skip = skip;
        // Quiet skips questions such as the JPEG quality box and the AVI cancel notice, but error
        // messages such as an out-of-range request still appear.
        params.m_quiet = 1;
        return params;
    }

    QStringList Files(const QString& pattern) const {
        // Lists only files, no folders, sorted by name and filtered by one QDir wildcard pattern.
        return QDir(WorkDir()).entryList({pattern}, QDir::Files, QDir::Name);
    }

    CFrameSource m_source;
    std::unique_ptr<CWinApp> m_app;
    CSettingsMainWnd m_main;
};

TEST_F(SaveControllerTest, SequenceNamesCountFromZeroWithSkipAndRangeAndKeepThePixels) {
    struct Case {
        const char* stem;
        int imageType;
        int first, last, skip, digits;
        QStringList names;  // first and last written
        int count;
        int tolerance;
    };
    // The digit width follows the length of the range before skipping unless digits is positive;
    // -1 and 0 both leave it automatic here. t's range 5 to 14 holds 10 frames, so its 5 files use
    // two digits, j's 200 frames give three, and w's 5 forces five digits for only three files.
    // JPEG is lossy, so its levels may differ by up to 8.
    const Case cases[] = {
        {"b", CSaveVideoParams::kBmp, 0, 9, 0, -1, {"b_00.bmp", "b_09.bmp"}, 10, 0},
        {"t", CSaveVideoParams::kTiff, 5, 14, 1, -1, {"t_00.tif", "t_04.tif"}, 5, 0},
        {"j", CSaveVideoParams::kJpeg, 0, 199, 0, 0, {"j_000.jpg", "j_199.jpg"}, 200, 8},
        {"w", CSaveVideoParams::kBmp, 10, 12, 0, 5, {"w_00000.bmp", "w_00002.bmp"}, 3, 0},
    };
    // One controller serves all cases in turn, so each save also shows that the one before left
    // the controller able to save again.
    CSaveController controller(&m_source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        CSaveVideoParams params = Sequence(c.stem, c.imageType, c.first, c.last, c.skip);
        params.m_digits = c.digits;
        ASSERT_EQ(controller.Save(&params), S_OK);
        const QString extension = CSaveVideoParams::ImageExtension(c.imageType);
        const QStringList written = Files(QString::fromLatin1(c.stem) + "_*" + extension);
        ASSERT_EQ(written.size(), c.count);
        EXPECT_EQ(written.front(), c.names.front());
        EXPECT_EQ(written.back(), c.names.back());
        // Save reports the full path of the first file it wrote back through the request.
        EXPECT_EQ(params.m_firstWrittenFile, WorkPath(c.names.front()));
        // File n holds frame first + n × step.
        for (int n : {0, c.count - 1}) {
            // The step is skip + 1, so for t (first 5, skip 1) file 4 holds frame 5 + 4 × 2 = 13;
            // only the first and last files are sampled, at three pixels each.
            const int frame = c.first + n * (c.skip + 1);
            for (const auto& [x, y] : {std::pair{3, 4}, std::pair{128, 96}, std::pair{250, 190}}) {
                const int level = FileLevel(WorkPath(written[n]), x, y);
                EXPECT_LE(std::abs(level - CSampleRecording::Level(frame, x, y)), c.tolerance)
                    << written[n].toStdString() << " at " << x << "," << y;
            }
        }
        EXPECT_TRUE(Files(".*").isEmpty()) << "a temporary file stayed";
    }
}

TEST_F(SaveControllerTest, ConfigFileBesideTheOutputNumbersTheSavedFrames) {
    CSaveController controller(&m_source);
    // The recording starts at frame number -20 at 100 frames per second.
    struct Case {
        int first, last, skip;
        int firstNumber, rate;
    };
    // All four cases fit one rule: index first is numbered (first − 20) divided by the step, and
    // the rate is 100 divided by the step, both in whole numbers. For {30, 59, 2}: (30 − 20) / 3 =
    // 3 and 100 / 3 = 33.
    const Case cases[] = {
        {0, 9, 0, -20, 100}, {20, 29, 0, 0, 100}, {20, 39, 1, 0, 50}, {30, 59, 2, 3, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        CSaveVideoParams params = Sequence("c", CSaveVideoParams::kBmp, c.first, c.last, c.skip);
        ASSERT_EQ(controller.Save(&params), S_OK);
        CCfgFileInfo info;
        // Load returns 1 on success; each case rewrites the same c.cfg.
        ASSERT_EQ(info.Load(WorkPath("c.cfg"), nullptr, false), 1);
        EXPECT_EQ(info.m_firstFrame, c.firstNumber);
        EXPECT_EQ(info.m_rate, c.rate);
        EXPECT_EQ(info.m_rateHz, c.rate);
        // The saved set opens with the numbers of the frames it holds.
        EXPECT_EQ(info.m_exposureNs, m_source.GetExposure());
    }
}

TEST_F(SaveControllerTest, RebasingKeepsAnUnknownRateAndFollowsTheStepWithTheTimeReference) {
    CCfgFileInfo info;
    info.m_firstFrame = -100;
    info.m_rate = -1;
    info.m_rateHz = -1;
    info.m_hasTimeStamp = 1;
    info.m_refFrame = 40;
    // With offset 100 and step 2, the first frame −100 becomes 0 and the time reference frame 40
    // becomes 40 / 2 = 20; an unknown rate of −1 stays −1 instead of being divided like a real
    // rate.
    CPromptingSaveController::RebaseRecordingInfo(&info, 100, 2);
    EXPECT_EQ(info.m_firstFrame, 0);
    EXPECT_EQ(info.m_rate, -1);
    EXPECT_EQ(info.m_rateHz, -1);
    EXPECT_EQ(info.m_refFrame, 20);
    // The side file's path swaps the output's extension for .cfg, for image and AVI outputs alike.
    EXPECT_EQ(CPromptingSaveController::ConfigPathOf("/d/shot.bmp"), "/d/shot.cfg");
    EXPECT_EQ(CPromptingSaveController::ConfigPathOf("/d/take.avi"), "/d/take.cfg");
}

TEST_F(SaveControllerTest, RangesOutsideTheRecordingAndOtherKindsWriteNothing) {
    CSaveController controller(&m_source);
    struct Case {
        const char* name;
        int kind, first, last;
        const char* message;
    };
    // The last valid index is kFrames − 1, so a last equal to the count is out of range, and AVI
    // requests are range-checked the same way. Batch and data-file kinds are refused with E_FAIL
    // but without any message.
    const Case cases[] = {
        {"last equals the count", CSaveVideoParams::kSequence, 0, CSampleRecording::kFrames,
         "Start and end frame numbers out of range."},
        {"first after last", CSaveVideoParams::kSequence, 9, 3,
         "Start and end frame numbers out of range."},
        {"first after last, AVI", CSaveVideoParams::kAvi, 9, 3,
         "Start and end frame numbers out of range."},
        {"batch set", CSaveVideoParams::kBatch, 0, 9, nullptr},
        {"data file", CSaveVideoParams::kDataFile, 0, 9, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSaveVideoParams params = Sequence("r", CSaveVideoParams::kBmp, c.first, c.last);
        // Overriding the kind keeps everything else from the sequence helper, so only kind and
        // range differ between cases.
        params.m_outputKind = c.kind;
        if (c.message)
            Prompter().ExpectMessageBox(QString::fromLatin1(c.message), IDOK);
        EXPECT_EQ(controller.Save(&params), E_FAIL);
        // Two files means only what SetUp left; IsSaving false shows a refused request does not
        // leave the source marked as saving.
        EXPECT_EQ(QDir(WorkDir()).entryList(QDir::Files).size(), 2) << "only the recording";
        EXPECT_FALSE(m_source.IsSaving());
    }
}

TEST_F(SaveControllerTest, SecondSaveWhileOneRunsIsRefused) {
    CSaveController controller(&m_source);
    HRESULT inner = S_OK;
    CSaveVideoParams second = Sequence("second", CSaveVideoParams::kBmp, 0, 1);
    // Runs inside the first save, when its progress window lets messages through.
    QTimer::singleShot(0, [&] { inner = controller.Save(&second); });
    // The refusal box is queued before the first save starts because it appears while that save is
    // still running.
    Prompter().ExpectMessageBox("Please wait until previous task is finished.", IDOK);
    CSaveVideoParams first = Sequence("first", CSaveVideoParams::kBmp, 0, 49);
    EXPECT_EQ(controller.Save(&first), S_OK);
    // inner was set before the first Save returned, by the timer that ran inside its progress
    // loop.
    EXPECT_EQ(inner, E_FAIL);
    EXPECT_TRUE(Files("second_*").isEmpty());
    // The refused second request does not disturb the first: all 50 frames of 0 to 49 are written.
    EXPECT_EQ(Files("first_*.bmp").size(), 50);
}

TEST_F(SaveControllerTest, CancelInTheProgressWindowKeepsTheFilesWritten) {
    CSaveController controller(&m_source);
    // Cancel is clicked on the first event-loop pass that shows the progress window, so some but
    // not all of the 200 frames are written.
    WhenWindowShows("Saving in Progress", [](QWidget* w) { ClickButton(w, "Cancel"); });
    CSaveVideoParams params = Sequence("k", CSaveVideoParams::kBmp, 0, 199);
    EXPECT_EQ(controller.Save(&params), E_FAIL);
    const int written = static_cast<int>(Files("k_*.bmp").size());
    // Everything written under the new names before the cancel stays; only the side file is left
    // out.
    EXPECT_GE(written, 1);
    EXPECT_LT(written, 200);
    EXPECT_FALSE(QFile::exists(WorkPath("k.cfg"))) << "a cancelled save has no side file";
}

// A close that cancels the save (CancelSave) keeps nothing under the chosen names, where the
// user's own Cancel keeps what was written: an AVI under a new name and a new numbered set.
TEST_F(SaveControllerTest, ASaveEndedByACloseKeepsNothingUnderTheChosenName) {
    for (const int kind : {CSaveVideoParams::kAvi, CSaveVideoParams::kSequence}) {
        SCOPED_TRACE(kind);
        // The AVI's frames are read on the save's own thread: it waits at frame 5 until the
        // close came. A set is written on this thread, between the progress window's turns.
        GatedSource source;
        // A fresh GatedSource per kind, opened on the same sample, so gate and reached start false
        // for each case.
        ASSERT_EQ(source.Open(WorkPath("sample.raw")), 1);
        const bool avi = kind == CSaveVideoParams::kAvi;
        // A set is read on this thread, where a closed gate at frame 5 would block the only thread
        // that could open it, so the gate opens before the save.
        if (!avi)
            source.OpenGate();
        CSaveController controller(&source);
        CSaveVideoParams params = Sequence("closed", CSaveVideoParams::kBmp, 0, 199);
        // Not quiet, so the AVI case shows its cancel notice; the set case expects no box.
        params.m_quiet = 0;
        if (avi) {
            params.m_outputKind = CSaveVideoParams::kAvi;
            params.m_outputPath = WorkPath("closed.avi");
            Prompter().ExpectMessageBox("File save operation cancelled.", IDOK);
        }
        // For the AVI the lambda waits until the save thread holds at frame 5, so frames 0 to 4
        // are already read when CancelSave arrives; opening the gate afterwards lets that thread
        // go on and find the save cancelled.
        WhenWindowShows("Saving in Progress", [&source, &controller, avi](QWidget*) {
            if (avi)
                source.reached.wait(false);
            controller.CancelSave();
            source.OpenGate();
        });
        EXPECT_EQ(controller.Save(&params), E_FAIL);
        EXPECT_FALSE(QFile::exists(WorkPath("closed.avi")));
        EXPECT_TRUE(Files("closed_*.bmp").isEmpty());
        EXPECT_FALSE(QFile::exists(WorkPath("closed.cfg")));
        EXPECT_TRUE(Files(".*").isEmpty()) << "a temporary file stayed";
    }
}

// A name typed without extension is of the type the dialog shows; only a shown sequence type
// or a typed sequence extension makes a sequence.
TEST_F(SaveControllerTest, ANameWithoutExtensionTakesTheShownType) {
    struct Case {
        const char* typed;
        int shown;  // 1 AVI, 2 BMP, 3 JPEG, 4 TIFF
        int kind;
        int imageType;
        const char* output;
        const char* sequenceQuestion;  // "" for none
    };
    // shown is the dialog's filter index. A typed extension that names a type decides over the
    // shown filter, as clip.jpg under AVI and clip.avi under JPEG show; an unknown one such as .v2
    // is kept and the shown type's extension is appended.
    const Case cases[] = {
        {"clip", 1, CSaveVideoParams::kAvi, CSaveVideoParams::kBmp, "clip.avi", ""},
        {"clip.v2", 1, CSaveVideoParams::kAvi, CSaveVideoParams::kBmp, "clip.v2.avi", ""},
        {"clip", 2, CSaveVideoParams::kSequence, CSaveVideoParams::kBmp, "clip.bmp", "clip_*.bmp"},
        {"clip", 4, CSaveVideoParams::kSequence, CSaveVideoParams::kTiff, "clip.tif", "clip_*.tif"},
        {"clip.jpg", 1, CSaveVideoParams::kSequence, CSaveVideoParams::kJpeg, "clip.jpg",
         "clip_*.jpg"},
        {"clip.avi", 3, CSaveVideoParams::kAvi, CSaveVideoParams::kBmp, "clip.avi", ""},
    };
    // The prompting controller is given both savers; here only Prompt is called, which fills the
    // request.
    CPromptingSaveController controller(&m_source);
    controller.SetAviSaver(new CAviFrameSaver(&m_source));
    controller.SetSequenceSaver(new CImageSequenceSaver(&m_source));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " shown " + std::to_string(c.shown));
        // The fake file dialog returns the typed path with the shown filter index; for a sequence
        // the controller then asks about the stem_* set, answered OK.
        Prompter().AnswerFileDialog({WorkPath(QString::fromLatin1(c.typed))}, c.shown);
        if (*c.sequenceQuestion)
            Prompter().ExpectMessageBox(
                "Save as sequence " + WorkPath(QString::fromLatin1(c.sequenceQuestion)) + "?",
                IDOK);
        // A fresh request per case, so no kind or path carries over from the case before.
        CSaveVideoParams params;
        params.m_sourcePath = m_source.GetFilePath();
        ASSERT_EQ(controller.Prompt(&params), S_OK);
        EXPECT_EQ(params.m_outputKind, c.kind);
        // The image type is checked only for sequences; AVI cases leave it as the table's BMP
        // without a check.
        if (c.kind == CSaveVideoParams::kSequence) {
            EXPECT_EQ(params.m_imageType, c.imageType);
        }
        EXPECT_EQ(params.m_outputPath, WorkPath(QString::fromLatin1(c.output)));
    }
}

// A copy of a recording that never knew its exposure (an AVI without side file) keeps its
// rate and frame numbers: its side file gives the frame period as the exposure, so that the
// program reads it back.
TEST_F(SaveControllerTest, ACopyOfASourceWithoutExposureOpensWithItsRateAndNumbers) {
    struct Case {
        int sourceRate;  // -1: unknown, as a picture set without side file has it
        int first, last, skip;
        int rate, firstNumber, exposureNs;
    };
    // At 100 Hz the period is 10,000,000 ns; skip 1 halves the rate to 50, doubles the period to
    // 20,000,000 ns and makes frame 10 number 5. An unknown rate stays −1, with exposure 0 and
    // numbers unchanged.
    const Case cases[] = {{100, 10, 29, 0, 100, 10, 10000000},
                          {100, 10, 29, 1, 50, 5, 20000000},
                          {-1, 10, 29, 0, -1, 10, 0}};
    CSaveController controller(&m_source);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourceRate) + " skip " + std::to_string(c.skip));
        CCfgFileInfo unknown;
        m_source.GetCfgFileInfo(&unknown);
        // −1 marks the exposure as unknown; numbering from 0 makes frame index and number equal,
        // so 10 is the first number before any step.
        unknown.m_exposureNs = -1;
        unknown.m_firstFrame = 0;
        unknown.m_rate = c.sourceRate;
        unknown.m_rateHz = c.sourceRate;
        // This changes m_source's info only for this test, each case overwriting the last.
        m_source.SetCfgFileInfo(unknown);
        CSaveVideoParams params = Sequence("copy", CSaveVideoParams::kBmp, c.first, c.last, c.skip);
        ASSERT_EQ(controller.Save(&params), S_OK);
        CFrameSource copy;
        // The copy is opened through its first file, and rate, numbers and exposure are read back
        // from it.
        ASSERT_EQ(copy.Open(WorkPath("copy_00.bmp")), 1);
        EXPECT_EQ(copy.GetRecordedRate(), c.rate);
        EXPECT_EQ(copy.GetFirstFrameNumber(), c.firstNumber);
        EXPECT_EQ(copy.GetExposure(), c.exposureNs);
    }
}

TEST_F(SaveControllerTest, DoneCallbackHearsOfTheSaveItCameWithOnly) {
    CSaveController controller(&m_source);
    CountingCallback callback;
    CSaveVideoParams first = Sequence("d", CSaveVideoParams::kBmp, 0, 1);
    first.m_doneCallback = &callback;
    first.m_notifyTag = 7;
    ASSERT_EQ(controller.Save(&first), S_OK);
    CSaveVideoParams second = Sequence("e", CSaveVideoParams::kBmp, 0, 1);
    // No callback on this request: the controller does not keep the one from the save before.
    ASSERT_EQ(controller.Save(&second), S_OK);
    CSaveVideoParams silent = Sequence("f", CSaveVideoParams::kBmp, 0, 1);
    silent.m_doneCallback = &callback;
    // m_notify 0 silences the callback even though one is set.
    silent.m_notify = 0;
    ASSERT_EQ(controller.Save(&silent), S_OK);
    // Only the first save was heard, by its first file d_0.bmp (a two-frame range gets one digit)
    // and its tag 7.
    EXPECT_EQ(callback.saved, QStringList{WorkPath("d_0.bmp")});
    EXPECT_EQ(callback.tags, QList<int>{7});
}

// A play-group document hears of the first file of the sequence saved for it, with the save's
// tag; a callback without a document tells nobody.
TEST_F(SaveControllerTest, PlayGroupDocumentHearsOfTheSavedFile) {
    struct Document : ISavedFileDoc {
        // Records each call as one line of path, tag and the three further values, so the test can
        // compare them as text.
        int OnSavedFile(const QString& path, int tag, int a, int b, int c) override {
            heard.append(QStringLiteral("%1 %2 %3 %4 %5").arg(path).arg(tag).arg(a).arg(b).arg(c));
            return 0;
        }
        QStringList heard;
    } document;
    CSaveController controller(&m_source);
    CSaveDocCallback callback(&document);
    // Frames 3 to 5: the first file is g_0.bmp, numbered from zero and not from the range start.
    CSaveVideoParams params = Sequence("g", CSaveVideoParams::kBmp, 3, 5);
    params.m_doneCallback = &callback;
    params.m_notifyTag = 4;
    ASSERT_EQ(controller.Save(&params), S_OK);
    // The document hears once, with tag 4 and zeros for the three further values.
    EXPECT_EQ(document.heard, QStringList{WorkPath("g_0.bmp") + " 4 0 0 0"});
    // A callback built without a document answers E_POINTER and tells no one.
    EXPECT_EQ(CSaveDocCallback().OnFileSaved(WorkPath("g_0.bmp"), 4), E_POINTER);
}

TEST_F(SaveControllerTest, JpegQualityIsAskedUnlessQuiet) {
    // The quality setting used below is stored on the main window created here.
    UseMainWindow();
    CSaveController controller(&m_source);
    // Quality 1 gives far smaller files than the quiet default of 100.
    WhenWindowShows("JPEG Quality", [](QWidget* w) {
        // Puts quality 1 into the box's first line edit and confirms.
        w->findChild<QLineEdit*>()->setText("1");
        ClickButton(w, "OK");
    });
    CSaveVideoParams asked = Sequence("low", CSaveVideoParams::kJpeg, 0, 0);
    // Not quiet, so the quality box above appears; the quiet save after it gets no box.
    asked.m_quiet = 0;
    ASSERT_EQ(controller.Save(&asked), S_OK);
    CSaveVideoParams quiet = Sequence("high", CSaveVideoParams::kJpeg, 0, 0);
    ASSERT_EQ(controller.Save(&quiet), S_OK);
    EXPECT_LT(QFileInfo(WorkPath("low_0.jpg")).size() * 2,
              QFileInfo(WorkPath("high_0.jpg")).size());

    // A quality setting outside 1 to 100 is taken at the nearer end.
    const auto bytesWithSetting = [&](LONG setting, const QString& stem) {
        // Each call stores a quality setting, saves frame 0 quietly and returns the file's bytes,
        // or an empty array if it could not be opened.
        m_main.SetSetting("AppBehave:lJPEGLossyQuality", CComVariant(setting), -1);
        CSaveVideoParams params = Sequence(stem, CSaveVideoParams::kJpeg, 0, 0);
        EXPECT_EQ(controller.Save(&params), S_OK);
        QFile file(WorkPath(stem + "_0.jpg"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Identical bytes show 0 is taken as 1 and 500 as 100; the last comparison shows the setting
    // does change the output.
    EXPECT_EQ(bytesWithSetting(0, "q0"), bytesWithSetting(1, "q1"));
    EXPECT_EQ(bytesWithSetting(500, "q500"), bytesWithSetting(100, "q100"));
    EXPECT_NE(bytesWithSetting(1, "q1"), bytesWithSetting(100, "q100"));

    // Cancel ends the save without a file or a message.
    WhenWindowShows("JPEG Quality", [](QWidget* w) { ClickButton(w, "Cancel"); });
    // A four-frame range, so cancelling the box stops the whole save before any frame.
    CSaveVideoParams cancelled = Sequence("none", CSaveVideoParams::kJpeg, 0, 3);
    cancelled.m_quiet = 0;
    // E_FAIL without any queued message box, and no none_* file.
    EXPECT_EQ(controller.Save(&cancelled), E_FAIL);
    EXPECT_TRUE(Files("none_*").isEmpty());
}

TEST_F(SaveControllerTest, SaveAsAsksForTheNameAndWritesTheWholeSequence) {
    // After Install, the source's SaveAs asks through the file dialog and the sequence question
    // queued below.
    CSaveController::Install();
    // Filter index 2 is the BMP sequence entry of the filter checked below.
    Prompter().AnswerFileDialog({WorkPath("clip.bmp")}, 2);
    Prompter().ExpectMessageBox("Save as sequence " + WorkPath("clip_*.bmp") + "?", IDOK);
    CountingCallback callback;
    // SaveAs returns 1 once the whole recording is written.
    EXPECT_EQ(m_source.SaveAs(0, &callback), 1);
    const QStringList written = Files("clip_*.bmp");
    ASSERT_EQ(written.size(), CSampleRecording::kFrames);
    // The whole recording needs three digits, so numbering starts at clip_000.bmp.
    EXPECT_EQ(written.front(), "clip_000.bmp");
    // The caller hears of the set by its first file.
    EXPECT_EQ(callback.saved, QStringList{WorkPath("clip_000.bmp")});
    EXPECT_TRUE(QFile::exists(WorkPath("clip.cfg")));
    ASSERT_EQ(Prompter().FilePrompts().size(), 1u);
    const FileDialogPrompt& asked = Prompter().FilePrompts().front();
    // The title names the source file, and the proposed name is its path without extension.
    EXPECT_EQ(asked.title, "Save Video: sample.raw");
    EXPECT_EQ(asked.fileName, WorkPath("sample"));
    // Pairs of label and pattern separated by |, ended by ||; their order is what the filter
    // indices passed in these tests count through.
    EXPECT_EQ(asked.filter,
              "AVI File (*.avi)|*.avi|Bitmap Sequence (*.bmp)|*.bmp|JPEG Sequence "
              "(*.jpg)|*.jpg|TIFF Sequence (*.tif)|*.tif||");
}

// The options panel below the file dialog: numbers typed in stay inside the recording, the
// frames-per-file slider follows range and skip, the estimate counts the frames saved and
// follows the type, and the accepted choices reach the request.
TEST_F(SaveControllerTest, OptionsPanelKeepsRangeAndSkipConsistentAndHandsThemOn) {
    using Panel = CSaveVideoOptionsDlg;
    CSaveController controller(&m_source);
    CSaveVideoParams params;
    params.m_sourcePath = m_source.GetFilePath();
    // The panel shows frame numbers while the request holds indices: index = number + zero offset,
    // so the sample's first number kFirstFrame is index 0.
    params.m_zeroOffset = -CSampleRecording::kFirstFrame;
    const QString lowest = QString::number(CSampleRecording::kFirstFrame);
    // The highest number shown is that of the last index, kFrames − 1.
    const QString highest =
        QString::number(CSampleRecording::kFrames + CSampleRecording::kFirstFrame - 1);
    // The callback runs while the fake dialog is open, with the extension widget that holds the
    // outer panel.
    Prompter().AnswerFileDialog({WorkPath("part.bmp")}, 2, [&](const FileDialogPrompt& prompt) {
        ASSERT_NE(prompt.extension, nullptr);
        auto* outer = dynamic_cast<CSaveVideoPanelDlg*>(CWnd::FromWidget(prompt.extension));
        ASSERT_NE(outer, nullptr);
        // What is being saved, above the options, which the file dialog shows whole.
        EXPECT_EQ(outer->GetDlgItemText(CSaveVideoPanelDlg::kFramesText),
                  QStringLiteral("%1 (numbered %2 to %3)")
                      .arg(CSampleRecording::kFrames)
                      .arg(lowest, highest));
        // 48.0 KB is 256 × 192 = 49,152 bytes a frame divided by 1024.
        EXPECT_EQ(outer->GetDlgItemText(CSaveVideoPanelDlg::kSizeText),
                  QStringLiteral("%1 x %2 pixels, 48.0 KB a frame")
                      .arg(CSampleRecording::kWidth)
                      .arg(CSampleRecording::kHeight));
        Panel* panel = outer->GetOptions();
        ASSERT_NE(panel, nullptr);
        // The options panel must fit inside the extension's minimum size and sit below the two
        // texts.
        const QRect placed = panel->GetQWidget()->geometry();
        EXPECT_EQ(panel->GetQWidget()->parentWidget(), prompt.extension);
        EXPECT_GE(prompt.extension->minimumHeight(), placed.bottom());
        EXPECT_GE(prompt.extension->minimumWidth(), placed.right());
        EXPECT_GT(placed.top(), 0) << "below the texts";
        const auto widget = [panel](int id) { return panel->GetDlgItem(id)->GetQWidget(); };
        // The helper sends FocusOut after setText, the event on which the panel checks the typed
        // value, as leaving the field would.
        const auto type = [&](int id, const QString& text) {
            auto* edit = qobject_cast<QLineEdit*>(widget(id));
            edit->setText(text);
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(edit, &out);
        };
        const auto click = [&](int id) { qobject_cast<QAbstractButton*>(widget(id))->click(); };
        EXPECT_FALSE(widget(Panel::kFrom)->isEnabled()) << "whole recording at first";
        // At first the whole recording is chosen: From is disabled and the frames-per-file slider
        // reaches the full count.
        EXPECT_EQ(panel->Slider().GetRangeMax(), CSampleRecording::kFrames);

        // Choosing a frame range enables From and To.
        click(Panel::kFrames);
        EXPECT_TRUE(widget(Panel::kFrom)->isEnabled());
        // Out-of-range numbers are clamped to the recording's ends: −500 to the lowest, 5000 to
        // the highest.
        type(Panel::kFrom, "-500");
        EXPECT_EQ(panel->GetDlgItemText(Panel::kFrom), lowest);
        type(Panel::kTo, "5000");
        EXPECT_EQ(panel->GetDlgItemText(Panel::kTo), highest);
        type(Panel::kTo, "10");
        // From 19 above To 10 raises To to 19 instead of refusing From.
        type(Panel::kFrom, "19");
        EXPECT_EQ(panel->GetDlgItemText(Panel::kTo), "19") << "to follows a from above it";
        type(Panel::kFrom, "10");
        // Skip count stays disabled until skipping is switched on.
        EXPECT_FALSE(widget(Panel::kSkipCount)->isEnabled());
        click(Panel::kSkipEnabled);
        type(Panel::kSkipCount, "1");
        // Frames 10 to 19 with skip 1: five frames of 256 × 192 bytes as BMP files.
        EXPECT_EQ(panel->Slider().GetRangeMax(), 5);
        // Skip 1 over 10 to 19 keeps frames 10, 12, 14, 16 and 18, so the slider and
        // frames-per-file both become 5.
        EXPECT_EQ(panel->GetDlgItemText(Panel::kFramesPerFile), "5");
        // 5 × 256 × 192 = 245,760 bytes plus (256 + 10) × 5 × 4 = 5,320 give 251,080 bytes;
        // divided by 1,048,576 that is 0.2394…, shown floored to two decimals as 0.23.
        const int64_t bytes = int64_t{5} * 256 * 192 + (256 + 10) * 5 * 4;
        EXPECT_EQ(panel->GetDlgItemText(Panel::kEstimate),
                  QString::number(std::floor(bytes / 1048576.0 * 100) / 100, 'f', 2));

        // Switching the filter to JPEG swaps the extension of the typed name and hides the
        // estimate; switching to AVI with an empty name returns it empty and shows the estimate
        // again.
        EXPECT_EQ(prompt.typeChanged(3, WorkPath("part.bmp")), WorkPath("part.jpg"));
        EXPECT_TRUE(widget(Panel::kEstimate)->isHidden()) << "no size for JPEG";
        EXPECT_EQ(prompt.typeChanged(1, QString()), QString());
        EXPECT_FALSE(widget(Panel::kEstimate)->isHidden());
        // Scale units follow the save-analysis box.
        EXPECT_FALSE(widget(Panel::kScaleUnits)->isEnabled());
        click(Panel::kSaveAnalysis);
        EXPECT_TRUE(widget(Panel::kScaleUnits)->isEnabled());
    });
    // Skipping triggers a warning that data, analysis and notes are dropped; Yes goes on to the
    // sequence question.
    Prompter().ExpectMessageBox(
        "When the skip frame feature is used in saving,\nthe associated data, analysis, and "
        "notes will not be saved.\nContinue with save?",
        IDYES);
    Prompter().ExpectMessageBox("Save as sequence " + WorkPath("part_*.bmp") + "?", IDOK);
    ASSERT_EQ(controller.Prompt(&params), S_OK);
    EXPECT_EQ(params.m_outputKind, CSaveVideoParams::kSequence);
    // The request carries indices: numbers 10 and 19 plus the zero offset, with skip 1.
    EXPECT_EQ(params.m_firstFrame, 10 + params.m_zeroOffset);
    EXPECT_EQ(params.m_lastFrame, 19 + params.m_zeroOffset);
    EXPECT_EQ(params.m_skip, 1);
}

TEST_F(SaveControllerTest, AnOldNumberedSetGoesOnlyOnceTheNewOneIsComplete) {
    CSaveController::Install();
    // Ten old members with four-digit numbers, name_0000 to name_0009, plus name_x.bmp, which is
    // not a numbered member.
    for (int i = 0; i < 10; ++i) {
        QFile f(WorkPath(QStringLiteral("name_%1.bmp").arg(i, 4, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile stray(WorkPath("name_x.bmp"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    const QString question = "The files " + WorkPath("name_*.bmp") +
                             " already exist.\nDo you want to overwrite these files?";

    // A cancelled save leaves the old set as it was.
    Prompter().AnswerFileDialog({WorkPath("name_0003.bmp")}, 2);
    // Typing one member's name, name_0003.bmp, still names the whole set name_*.bmp in the
    // question.
    Prompter().ExpectMessageBox(question, IDYES);
    WhenWindowShows("Saving in Progress", [](QWidget* w) { ClickButton(w, "Cancel"); });
    // SaveAs returns 0 when the save does not complete; name_0009.bmp surviving shows the old set
    // was left alone.
    EXPECT_EQ(m_source.SaveAs(0), 0);
    EXPECT_TRUE(QFile::exists(WorkPath("name_0009.bmp")));

    // No: nothing is written, the dialog asks again and Cancel ends it.
    Prompter().AnswerFileDialog({WorkPath("name.bmp")}, 2);
    Prompter().ExpectMessageBox(question, IDNO);
    // The empty answer is the dialog's Cancel, asked again after No.
    Prompter().AnswerFileDialog({});
    EXPECT_EQ(m_source.SaveAs(0), 0);

    Prompter().AnswerFileDialog({WorkPath("name.bmp")}, 2);
    Prompter().ExpectMessageBox(question, IDYES);
    EXPECT_EQ(m_source.SaveAs(0), 1);
    // After a completed save the old four-digit members are gone, the stray file stays, and the
    // new set uses three digits.
    EXPECT_FALSE(QFile::exists(WorkPath("name_0009.bmp")));
    EXPECT_TRUE(QFile::exists(WorkPath("name_x.bmp"))) << "not a member of the set";
    EXPECT_EQ(Files("name_???.bmp").size(), CSampleRecording::kFrames);
}

// A recording of the first frames of the sample whose reads can be made to fail, or to press
// the progress window's Cancel, at one frame.
class ScriptedSource : public CFrameSource {
public:
    // frames below 0 keeps the recording's own count; any other value limits the recording to its
    // first frames.
    int GetFrameCount() const override {
        return frames < 0 ? CFrameSource::GetFrameCount() : frames;
    }
    // Each trigger defaults to −1, off. A cancel at n is clicked from inside the read, so the save
    // meets it at a known frame, and that frame is still read afterwards unless it also fails.
    int ReadFrame(int n) override {
        if (n == cancelAt) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == "Saving in Progress")
                    ClickButton(w, "Cancel");
        }
        if (n == failAt)
            return 0;
        // Turning the file into a non-empty folder during the save makes a later removal of that
        // old frame fail.
        if (n == replaceAt) {
            // The old frame becomes a folder with a file inside, which cannot be deleted.
            QFile::remove(replaced);
            QDir().mkpath(replaced + "/inside");
        }
        return CFrameSource::ReadFrame(n);
    }
    int frames = -1;
    int cancelAt = -1;
    int failAt = -1;
    int replaceAt = -1;
    QString replaced;
};

// A save over a numbered set of 200 frames either completes and leaves exactly the new set, or
// ends early and leaves every old frame as it was.
TEST_F(SaveControllerTest, ASaveOverANumberedSetReplacesItWholeOrNotAtAll) {
    CSaveController::Install();
    // Old members use three digits, frames_000 to frames_199, each holding its own number so any
    // changed file is detected.
    const auto oldName = [this](int n) {
        return WorkPath(QStringLiteral("frames_%1.bmp").arg(n, 3, 10, QLatin1Char('0')));
    };
    const QString question = "The files " + WorkPath("frames_*.bmp") +
                             " already exist.\nDo you want to overwrite these files?";
    struct Case {
        const char* name;
        int frames, cancelAt, failAt;
        const char* message;
        int result;
    };
    // With 40 frames the new set needs only two digits. Cancel and failure run over the full
    // recording, whose three-digit names coincide with old ones, so every old file keeping its
    // exact bytes shows none was overwritten in place.
    const Case cases[] = {
        {"completed with 40", 40, -1, -1, nullptr, 1},
        {"cancelled at 40", -1, 40, -1, nullptr, 0},
        {"failed at 40", -1, -1, 40, "Error reading from stream while saving.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 0; n < 200; ++n) {
            QFile old(oldName(n));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(QByteArray::number(n) + " old");
        }
        ScriptedSource source;
        ASSERT_EQ(source.Open(WorkPath("sample.raw")), 1);
        // The fields are set after Open and before SaveAs, so they apply to the save that follows.
        source.frames = c.frames;
        source.cancelAt = c.cancelAt;
        source.failAt = c.failAt;
        Prompter().AnswerFileDialog({oldName(0)}, 2);
        Prompter().ExpectMessageBox(question, IDYES);
        if (c.message)
            Prompter().ExpectMessageBox(QString::fromLatin1(c.message), IDOK);
        EXPECT_EQ(source.SaveAs(0), c.result);
        const QStringList files = Files("frames_*");
        if (c.result) {
            ASSERT_EQ(files.size(), 40);
            // A completed save leaves exactly the 40 new files: all 200 old members are removed,
            // not only those the new names would cover.
            EXPECT_EQ(files.front(), "frames_00.bmp");
            EXPECT_EQ(files.back(), "frames_39.bmp");
            EXPECT_EQ(FileLevel(WorkPath("frames_39.bmp"), 3, 4),
                      CSampleRecording::Level(39, 3, 4));
        } else {
            ASSERT_EQ(files.size(), 200);
            for (int n = 0; n < 200; ++n) {
                QFile old(oldName(n));
                ASSERT_TRUE(old.open(QIODevice::ReadOnly));
                EXPECT_EQ(old.readAll(), QByteArray::number(n) + " old") << n;
            }
        }
        // Clears every frames_* file so the next case starts from its own 200 old ones alone.
        for (const QString& file : files)
            QFile::remove(WorkPath(file));
    }
}

// A set saved under new names that fails, unlike one that is cancelled, leaves none of its
// frames and no side file; the message names what failed.
TEST_F(SaveControllerTest, AFailedSaveUnderNewNamesLeavesNothing) {
    struct Case {
        const char* name;
        int failAt;              // frame whose read fails, else -1
        const char* unwritable;  // frame file that cannot be written (a folder), else null
        const char* message;
    };
    // Either the read of frame 20 fails, or frame 20's file is a non-empty folder that cannot be
    // written as a file; the write message ends with that path.
    const Case cases[] = {
        {"unreadable frame 20", 20, nullptr, "Error reading from stream while saving."},
        {"unwritable frame 20", -1, "fresh_20.bmp", "Error writing frame to file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unwritable) {
            ASSERT_TRUE(QDir().mkpath(WorkPath(c.unwritable) + "/inside"));
        }
        // The listing includes hidden entries and folders, so the comparison after the save
        // catches temporary files, stray frames and a side file alike.
        const QStringList before =
            QDir(WorkDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        ScriptedSource source;
        ASSERT_EQ(source.Open(WorkPath("sample.raw")), 1);
        // Only failAt is set; frames stays −1, so the range 0 to 39 lies within the recording.
        source.failAt = c.failAt;
        CSaveController controller(&source);
        CSaveVideoParams params = Sequence("fresh", CSaveVideoParams::kBmp, 0, 39);
        // Points the request at this source's file rather than the fixture's.
        params.m_sourcePath = source.GetFilePath();
        QString message = QString::fromLatin1(c.message);
        if (c.unwritable)
            message += WorkPath(c.unwritable);
        Prompter().ExpectMessageBox(message, IDOK);
        EXPECT_EQ(controller.Save(&params), E_FAIL);
        // The error is the last prompt recorded, so no further box followed it.
        EXPECT_EQ(Prompter().Prompts().back().text, message);
        EXPECT_EQ(QDir(WorkDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  before);
        // The folder is removed so the next case starts from the fixture's two files.
        if (c.unwritable)
            QDir(WorkPath(c.unwritable)).removeRecursively();
    }
}

// The side file of a save is that of another recording when that recording shares its stem: it
// is replaced only after the user agreed, which the question asks naming that recording. Its
// own old side file, or one of no recording, is replaced as part of the save.
TEST_F(SaveControllerTest, ASideFileOfAnotherRecordingIsReplacedOnlyWhenTheUserAgrees) {
    // Maps each file name to a SHA-256 of its bytes, hidden files included, so any changed or new
    // file shows as a difference.
    const auto hashes = [this] {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(WorkDir()).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(WorkPath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files[name] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        }
        return files;
    };
    struct Case {
        const char* name;
        int kind;
        const char* stem;    // the save's name, less its extension
        const char* other;   // the other recording beside it, written before, or null
        const char* ownOld;  // an older output of the same name, saved before, or null
        int answer;          // to the question; 0: none is asked
    };
    // Each case with other first writes take.cfg as that recording's settings, rate 250 and first
    // frame −50, then the recording file. ownOld instead saves an earlier output named take first,
    // whose side file is take.cfg as well.
    const Case cases[] = {
        {"AVI beside a RAW, No", CSaveVideoParams::kAvi, "take", "take.raw", nullptr, IDNO},
        {"AVI beside a RAW, Yes", CSaveVideoParams::kAvi, "take", "take.raw", nullptr, IDYES},
        {"BMP set beside a RAW, No", CSaveVideoParams::kSequence, "take", "take.raw", nullptr,
         IDNO},
        {"BMP set beside a TIFF set, No", CSaveVideoParams::kSequence, "take", "take_0.tif",
         nullptr, IDNO},
        {"BMP set beside a RAW, Yes", CSaveVideoParams::kSequence, "take", "take.raw", nullptr,
         IDYES},
        {"its own older AVI", CSaveVideoParams::kAvi, "take", nullptr, "take", 0},
        {"its own older BMP set", CSaveVideoParams::kSequence, "take", nullptr, "take", 0},
    };
    CSaveController controller(&m_source);
    // For AVI the stem has no "_" and the path takes .avi; sequences keep the helper's take_ stem
    // and take.bmp path.
    const auto request = [this](int kind, const char* stem, int last) {
        CSaveVideoParams params = Sequence(stem, CSaveVideoParams::kBmp, 0, last);
        if (kind == CSaveVideoParams::kAvi) {
            params.m_outputKind = kind;
            params.m_outputStem = WorkPath(stem);
            params.m_outputPath = WorkPath(stem) + ".avi";
        }
        return params;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.other) {
            CCfgFileInfo info;
            info.m_rate = 250;
            info.m_firstFrame = -50;
            ASSERT_EQ(info.Save(WorkPath("take.cfg")), 1);
            QFile other(WorkPath(c.other));
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("another recording");
        }
        if (c.ownOld) {
            CSaveVideoParams old = request(c.kind, c.ownOld, 1);
            ASSERT_EQ(controller.Save(&old), S_OK);
        }
        const auto before = hashes();
        // The question names take.cfg and the other recording's file.
        if (c.answer)
            Prompter().ExpectMessageBox(WorkPath("take.cfg") +
                                            " is the settings file of the recording " +
                                            QString::fromLatin1(c.other) + ".\nReplace it?",
                                        c.answer);
        // Counting prompts around the save checks that exactly one question appears when an answer
        // is set and none otherwise.
        const size_t prompts = Prompter().Prompts().size();
        CSaveVideoParams params = request(c.kind, "take", 9);
        const HRESULT result = controller.Save(&params);
        EXPECT_EQ(Prompter().Prompts().size(), prompts + (c.answer ? 1 : 0));
        if (c.answer == IDNO) {
            EXPECT_EQ(result, E_FAIL);
            // No leaves every file byte for byte as before, take.cfg included.
            EXPECT_TRUE(hashes() == before) << "a file changed or appeared";
        } else {
            EXPECT_EQ(result, S_OK);
            CCfgFileInfo side;
            ASSERT_EQ(side.Load(WorkPath("take.cfg")), 1);
            // Whether the user agreed or no question was needed, the side file now describes this
            // save, with the source's rate rather than 250.
            EXPECT_EQ(side.m_rate, m_source.GetRecordedRate()) << "the saved range's side file";
        }
        // Removing take* resets the directory to the fixture's files for the next case.
        for (const QString& name : Files("take*"))
            QFile::remove(WorkPath(name));
    }
}

// An old frame that cannot be removed after the new set is complete is named to the user.
TEST_F(SaveControllerTest, AnOldFrameThatCannotBeRemovedIsReported) {
    CSaveController::Install();
    // 200 old members with three digits; the new set of 40 frames uses two.
    for (int n = 0; n < 200; ++n) {
        QFile old(WorkPath(QStringLiteral("frames_%1.bmp").arg(n, 3, 10, QLatin1Char('0'))));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    ScriptedSource source;
    ASSERT_EQ(source.Open(WorkPath("sample.raw")), 1);
    source.frames = 40;
    // During the read of frame 10, frames_150.bmp becomes a folder with a file inside, so removing
    // it once the new set is complete fails.
    source.replaceAt = 10;
    source.replaced = WorkPath("frames_150.bmp");
    Prompter().AnswerFileDialog({WorkPath("frames_000.bmp")}, 2);
    Prompter().ExpectMessageBox("The files " + WorkPath("frames_*.bmp") +
                                    " already exist.\nDo you want to overwrite these files?",
                                IDYES);
    // The report is the last prompt, shown after the new set is complete.
    Prompter().ExpectMessageBox(
        "Could not delete file " + WorkPath("frames_150.bmp") + " of the old sequence.", IDOK);
    // The return value is not checked; the files and the last prompt tell the outcome.
    source.SaveAs(0);
    EXPECT_EQ(Prompter().Prompts().back().text,
              "Could not delete file " + WorkPath("frames_150.bmp") + " of the old sequence.");
    // Files lists only files, so the folder that replaced frames_150.bmp does not appear here.
    EXPECT_EQ(Files("frames_???.bmp"), QStringList{}) << "every other old frame went";
    EXPECT_EQ(Files("frames_??.bmp").size(), 40);
}

TEST_F(SaveControllerTest, PrefixSettingNamesSavesByCounterAndMakesThemQuiet) {
    UseMainWindow();
    // With a prefix set, SaveAs proposes prefix, "_cnt" and a four-digit counter as the file name;
    // the second setting is stored as the long 1.
    m_main.SetSetting("AppBehave:szSaveFilePrefix", CComVariant(QStringLiteral("shot")), -1);
    m_main.SetSetting("AppBehave:bSaveAfterZero", CComVariant(LONG(1)), -1);
    CSaveController::Install();
    // Read before any SaveAs so both proposals can be predicted from it.
    const int counter = CPromptingSaveController::SaveCounter();
    // JPEG without the quality question; no "Save as sequence" question either.
    Prompter().AnswerFileDialog({WorkPath("shot.jpg")}, 3);
    EXPECT_EQ(m_source.SaveAs(0), 1);
    // An empty answer cancels the second dialog; it was still shown with the next counter value.
    Prompter().AnswerFileDialog({});
    EXPECT_EQ(m_source.SaveAs(0), 0);
    ASSERT_EQ(Prompter().FilePrompts().size(), 2u);
    EXPECT_EQ(Prompter().FilePrompts()[0].fileName,
              QStringLiteral("shot_cnt%1").arg(counter, 4, 10, QLatin1Char('0')));
    EXPECT_EQ(Prompter().FilePrompts()[1].fileName,
              QStringLiteral("shot_cnt%1").arg(counter + 1, 4, 10, QLatin1Char('0')));
    // The first SaveAs wrote the whole recording as JPEG files.
    EXPECT_EQ(Files("shot_*.jpg").size(), CSampleRecording::kFrames);
}

TEST_F(SaveControllerTest, AviSaveReadsBackFrameForFrame) {
    CSaveController controller(&m_source);
    CSaveVideoParams params;
    params.m_outputKind = CSaveVideoParams::kAvi;
    params.m_outputPath = WorkPath("take.avi");
    params.m_outputStem = WorkPath("take");
    params.m_firstFrame = 20;
    params.m_lastFrame = 59;
    // Frames 20 to 59 with skip 1 keep 20 frames: 20, 22, …, 58.
    params.m_skip = 1;
    ASSERT_EQ(controller.Save(&params), S_OK);
    CFrameSource saved;
    ASSERT_EQ(saved.Open(WorkPath("take.avi")), 1);
    ASSERT_EQ(saved.GetFrameCount(), 20);
    // No pixel format is set in the request, and the file holds 8-bit frames.
    EXPECT_EQ(saved.GetBitCount(), 8);
    EXPECT_EQ(saved.GetFirstFrameNumber(), 0) << "from the side file: frame 20 was the trigger";
    // 100 frames a second with every second frame kept gives 50.
    EXPECT_EQ(saved.GetRecordedRate(), 50);
    CFrameImage image;
    // Frame n of the file is recording frame 20 + 2n; n = 19 is frame 58.
    for (int n : {0, 7, 19}) {
        ASSERT_EQ(saved.GetFrame(n, &image, 0), 1);
        for (const auto& [x, y] : {std::pair{3, 4}, std::pair{128, 96}, std::pair{250, 190}}) {
            imaging::BitmapData data;
            ASSERT_TRUE(image.LockBits(nullptr, imaging::ImageLockModeRead,
                                       imaging::PixelFormat24bppRGB, &data));
            // In the 24-bit locked form the first byte of pixel (x, y) is at y × Stride + 3 × x.
            const int level = static_cast<const BYTE*>(data.Scan0)[y * data.Stride + 3 * x];
            image.UnlockBits(&data);
            EXPECT_EQ(level, CSampleRecording::Level(20 + 2 * n, x, y)) << n;
        }
    }
}

TEST_F(SaveControllerTest, CancelledAviKeepsAValidPartAndSaysSoUnlessQuiet) {
    for (const int quiet : {0, 1}) {
        SCOPED_TRACE(quiet);
        // The save cannot pass frame 5 before the user has pressed Cancel, and the user presses
        // it once the save waits there.
        GatedSource source;
        ASSERT_EQ(source.Open(WorkPath("sample.raw")), 1);
        CSaveController controller(&source);
        CSaveVideoParams params;
        params.m_outputKind = CSaveVideoParams::kAvi;
        // part0.avi and part1.avi keep the two cases' files apart.
        params.m_outputPath = WorkPath(QStringLiteral("part%1.avi").arg(quiet));
        params.m_quiet = quiet;
        WhenWindowShows("Saving in Progress", [&source](QWidget* w) {
            // The click waits until the save thread holds at frame 5, so at least frames 0 to 4
            // reach the part file; the gate then opens so the thread can see the cancel.
            source.reached.wait(false);
            ClickButton(w, "Cancel");
            source.OpenGate();
        });
        // Only the non-quiet save tells of the cancel.
        if (!quiet)
            Prompter().ExpectMessageBox("File save operation cancelled.", IDOK);
        EXPECT_EQ(controller.Save(&params), E_FAIL);
        CFrameSource part;
        ASSERT_EQ(part.Open(params.m_outputPath), 1);
        // At least the five frames read before the gate, and fewer than the whole recording.
        EXPECT_GE(part.GetFrameCount(), 5);
        EXPECT_LT(part.GetFrameCount(), CSampleRecording::kFrames);
    }
}

// A save that cannot be written is told in the assistant's box, writes nothing under the
// target's name, no side file, and tells the done-callback nothing.
TEST_F(SaveControllerTest, FailedAviSaveIsReportedAndLeavesNothing) {
    CSaveController controller(&m_source);
    struct Case {
        const char* name;
        const char* codec;
        int64_t writeLimit;  // bytes a save may write before the disk is full; -1 no limit
        const char* failedStep;
    };
    // The first case fails while building the graph; the others fail on writing, at once or after
    // 3,000,000 bytes. FailureText builds the expected message from the result and the failing
    // step's text.
    const Case cases[] = {
        {"no such compressor", "No Such Codec", -1, "FindCodecFilter(szCodec, &pNullCodec)"},
        {"disk full at once", kNoCompression, 0,
         "WriteFile(hFile, pData, cbData, &cbWritten, NULL)"},
        {"disk full a third of the way", kNoCompression, 3000000,
         "WriteFile(hFile, pData, cbData, &cbWritten, NULL)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A limit of 0 fails the first write, and −1 removes the limit.
        CAviSaveGraph::SetWriteLimitForTests(c.writeLimit);
        CountingCallback callback;
        CSaveVideoParams params;
        params.m_outputKind = CSaveVideoParams::kAvi;
        params.m_outputPath = WorkPath("fail.avi");
        params.m_codecName = QString::fromLatin1(c.codec);
        params.m_doneCallback = &callback;
        const size_t before = Prompter().Prompts().size();
        Prompter().ExpectMessageBox(CAviSaveGraph::FailureText(E_FAIL, c.failedStep), IDOK);
        EXPECT_EQ(controller.Save(&params), E_FAIL);
        // The limit is reset before any ASSERT that could end the test, so a failing case cannot
        // leave it set for later cases or tests.
        CAviSaveGraph::SetWriteLimitForTests(-1);
        ASSERT_EQ(Prompter().Prompts().size(), before + 1);
        // The message box carries the assistant's caption.
        EXPECT_EQ(Prompter().Prompts().back().caption, "AVI Save Assistant");
        EXPECT_TRUE(callback.saved.isEmpty());
        // Back to the fixture's two files: no fail.avi, no side file and no temporary file.
        EXPECT_EQ(QDir(WorkDir()).entryList(QDir::Files | QDir::Hidden).size(), 2)
            << "only the recording and its side file";
    }
}

// An AVI save that ends before the last frame replaces no file: a cancel over an existing file
// keeps it, and a frame that cannot be read fails the save, naming the read, wherever it goes.
TEST_F(SaveControllerTest, AnAviSaveThatEndsEarlyReplacesNothing) {
    struct Case {
        const char* name;
        const char* target;
        bool cancel;  // else frame 40 cannot be read
        bool quiet;
    };
    const Case cases[] = {
        {"cancelled over an old file", "old.avi", true, false},
        {"cancelled quietly over an old file", "old.avi", true, true},
        {"unreadable frame over an old file", "old.avi", false, false},
        {"unreadable frame, new name", "new.avi", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // old.avi is rewritten with known bytes for each case.
            QFile old(WorkPath("old.avi"));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old recording");
        }
        GatedSource gated;
        ScriptedSource failing;
        // Both sources are built but only the chosen one is opened and saved from; failAt is set
        // on failing every time, which matters only when failing is the source.
        CFrameSource& source = c.cancel ? static_cast<CFrameSource&>(gated) : failing;
        ASSERT_EQ(source.Open(WorkPath("sample.raw")), 1);
        failing.failAt = 40;
        CSaveController controller(&source);
        CSaveVideoParams params;
        params.m_outputKind = CSaveVideoParams::kAvi;
        params.m_outputPath = WorkPath(QString::fromLatin1(c.target));
        params.m_quiet = c.quiet ? 1 : 0;
        if (c.cancel) {
            // Cancel is clicked as soon as the progress window shows, and only then does the gate
            // open.
            WhenWindowShows("Saving in Progress", [&gated](QWidget* w) {
                ClickButton(w, "Cancel");
                gated.OpenGate();
            });
        }
        const size_t before = Prompter().Prompts().size();
        // The failure text names the GetFrame call with index 40.
        const QString message =
            c.cancel ? QStringLiteral("File save operation cancelled.")
                     : CAviSaveGraph::FailureText(E_FAIL, "m_pFS->GetFrame(40, pBuffer, iSize)");
        if (!c.quiet)
            Prompter().ExpectMessageBox(message, IDOK);
        EXPECT_EQ(controller.Save(&params), E_FAIL);
        // A quiet cancel shows nothing; every other case shows exactly one box.
        EXPECT_EQ(Prompter().Prompts().size(), before + (c.quiet ? 0 : 1));
        QFile old(WorkPath("old.avi"));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old recording"));
        EXPECT_FALSE(QFile::exists(WorkPath("new.avi")));
        // Three files: the fixture's two and old.avi with its old bytes; nothing new appeared.
        EXPECT_EQ(QDir(WorkDir()).entryList(QDir::Files | QDir::Hidden).size(), 3)
            << "the recording, its side file and the old file";
    }
}

// A frame that cannot be read ends the save with its message, quiet or not: the file of the
// target's name stays as it was, and no file with frames missing is left anywhere.
TEST_F(SaveControllerTest, AviSaveOfAFrameThatCannotBeReadFailsAndKeepsTheOldFile) {
    {
        QFile old(WorkPath("take.avi"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older file");
    }
    // Failure at the first, a middle and the last frame of the 0 to 59 range.
    for (const int from : {0, 7, 59}) {
        for (const int quiet : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "from " << from << " quiet " << quiet);
            FailingSource source(from);
            ASSERT_EQ(source.Open(WorkPath("sample.raw")), 1);
            CSaveController controller(&source);
            CountingCallback callback;
            CSaveVideoParams params;
            params.m_outputKind = CSaveVideoParams::kAvi;
            params.m_outputPath = WorkPath("take.avi");
            params.m_outputStem = WorkPath("take");
            params.m_firstFrame = 0;
            params.m_lastFrame = 59;
            params.m_quiet = quiet;
            params.m_doneCallback = &callback;
            const size_t before = Prompter().Prompts().size();
            // The message names the first frame whose read failed, and it is expected for quiet
            // saves too.
            Prompter().ExpectMessageBox(
                CAviSaveGraph::FailureText(
                    E_FAIL,
                    QByteArray("m_pFS->GetFrame(" + QByteArray::number(from) + ", pBuffer, iSize)")
                        .constData()),
                IDOK);
            EXPECT_EQ(controller.Save(&params), E_FAIL);
            // Exactly one box in both quiet cases, unlike a cancel.
            EXPECT_EQ(Prompter().Prompts().size(), before + 1);
            EXPECT_TRUE(callback.saved.isEmpty());
            QFile old(WorkPath("take.avi"));
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("older file"));
            // On a mismatch the listing is printed to show which extra file stayed.
            EXPECT_EQ(QDir(WorkDir()).entryList(QDir::Files | QDir::Hidden).size(), 3)
                << QDir(WorkDir()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
        }
    }
}

TEST_F(SaveControllerTest, AviTargetHeldByAReaderIsNotOverwritten) {
    CSaveController controller(&m_source);
    CSaveVideoParams first;
    first.m_outputKind = CSaveVideoParams::kAvi;
    first.m_outputPath = WorkPath("held.avi");
    first.m_lastFrame = 4;
    first.m_firstFrame = 0;
    // Saves frames 0 to 4 to held.avi.
    ASSERT_EQ(controller.Save(&first), S_OK);
    CFrameSource reader;
    // The reader keeps held.avi open for the rest of the test.
    ASSERT_EQ(reader.Open(WorkPath("held.avi")), 1);
    const qint64 size = QFileInfo(WorkPath("held.avi")).size();
    // The copy keeps kind, path and first frame; only the range grows to 10 frames.
    CSaveVideoParams again = first;
    again.m_lastFrame = 9;
    Prompter().ExpectMessageBox("Cannot overwrite a currently open file.", IDOK);
    EXPECT_EQ(controller.Save(&again), E_FAIL);
    // The unchanged size shows the held file was not touched.
    EXPECT_EQ(QFileInfo(WorkPath("held.avi")).size(), size);
}

TEST(CompressionAssistantTest, WarningsFollowTheCompressorName) {
    const QString preview = "This video compressor may not be preview-able.";
    const QString step = "This video compressor may not generate a file that is single step-able.";
    struct Case {
        const char* name;
        QStringList notes;
    };
    // Each note is a "WARNING:" line followed by its text: MJPEG only warns about single stepping,
    // x264 warns about preview then stepping, and the uncompressed and FFV1 entries get none.
    const Case cases[] = {
        {kNoCompression, {}},
        {"FFV1 Lossless", {}},
        {"Motion JPEG (MJPEG)", {"WARNING:", step}},
        {"x264 MPEG", {"WARNING:", preview, "WARNING:", step}},
        {"Some DMO codec", {"WARNING:", preview}},
        {"Intel IYUV codec", {"WARNING:", preview}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AVISaveAssistantDlg::CompressorNotes(QString::fromLatin1(c.name)), c.notes)
            << c.name;
}

// 3000 × 1024 × 1024 = 3,145,728,000 bytes, past 2^31 − 1, so a 32-bit count would overflow here;
// pixel data alone is 3000 MiB at 8 bits.
TEST(CompressionAssistantTest, EstimateCountsInSixtyFourBits) {
    // 3000 frames of 1024 × 1024 8-bit pass 2 GiB.
    EXPECT_EQ(AVISaveAssistantDlg::EstimateMaxMegabytes(3000, 1024, 1024, true), 3002);
    // At 24 bits a 1024-pixel row takes 3072 bytes, already a multiple of 4, so pixel data triples
    // to 9000 MiB. The case after it, 65,536 frames of 16 × 1024 bytes, is exactly 1024 MiB.
    EXPECT_EQ(AVISaveAssistantDlg::EstimateMaxMegabytes(3000, 1024, 1024, false), 9007);
    // Rows are rounded up to 4 bytes: 5 pixels of 24 bits take 16 bytes.
    EXPECT_EQ(AVISaveAssistantDlg::EstimateMaxMegabytes(65536, 5, 1024, false), 1024);
}

TEST_F(SaveControllerTest, AssistantListsTheCompressorsAndPutsTheChoiceIntoTheRequest) {
    CSaveVideoParams params;
    // A stale codec name in the request is replaced by the assistant's choice.
    params.m_codecName = "leftover";
    params.m_firstFrame = 0;
    params.m_lastFrame = 99;
    QString estimate;
    // The estimate is read from the box's first line edit before OK.
    WhenWindowShows("Video Compression Assistant", [&](QWidget* w) {
        estimate = w->findChild<QLineEdit*>()->text();
        ClickButton(w, "OK");
    });
    AVISaveAssistantDlg assistant(&m_source, &params);
    EXPECT_EQ(assistant.DoModal(), IDOK);
    // OK without a change picks no compression with an 8-bit indexed format; 100 × 49,152 =
    // 4,915,200 bytes show as 4 in the estimate.
    EXPECT_EQ(params.m_codecName, kNoCompression);
    EXPECT_EQ(params.m_pixelFormat, imaging::PixelFormat8bppIndexed);
    // 100 frames of 256 × 192 bytes.
    EXPECT_EQ(estimate, "4");
}

// The assistant opens in the middle of the window it belongs to, at the size it shows.
TEST_F(SaveControllerTest, AssistantStandsInTheMiddleOfItsParent) {
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "owner", 0, CRect(0, 0, 900, 700), nullptr, 0));
    // The parent is moved off the origin and shown, so the centring is measured against a real
    // position.
    parent.GetQWidget()->move(40, 30);
    parent.GetQWidget()->show();
    CSaveVideoParams params;
    params.m_firstFrame = 0;
    params.m_lastFrame = 9;
    QPoint middle;
    QPoint parentMiddle;
    WhenWindowShows("Video Compression Assistant", [&](QWidget* w) {
        middle = w->frameGeometry().center();
        parentMiddle = parent.GetQWidget()->frameGeometry().center();
        ClickButton(w, "OK");
    });
    AVISaveAssistantDlg assistant(&m_source, &params, &parent);
    EXPECT_EQ(assistant.DoModal(), IDOK);
    // Centres may differ by 2 pixels in all.
    EXPECT_LE((middle - parentMiddle).manhattanLength(), 2)
        << middle.x() << "," << middle.y() << " vs " << parentMiddle.x() << "," << parentMiddle.y();
    parent.DestroyWindow();
}

// On a system without compressors only "- No Compression -" is offered, chosen, and cannot be
// previewed; OK saves uncompressed.
TEST_F(SaveControllerTest, AssistantWithoutCompressorsOffersNoCompressionOnly) {
    // Hides every compressor for this test; it is switched back right after DoModal, before any
    // check runs.
    SetNoVideoCompressorsForTests(true);
    CSaveVideoParams params;
    params.m_codecName = "leftover";
    params.m_firstFrame = 0;
    params.m_lastFrame = 9;
    QStringList offered;
    bool previewEnabled = true;
    WhenWindowShows("Video Compression Assistant", [&](QWidget* w) {
        auto* list = qobject_cast<QListWidget*>(
            CWnd::FromWidget(w)->GetDlgItem(AVISaveAssistantDlg::kCompressorList)->GetQWidget());
        for (int i = 0; i < list->count(); ++i)
            offered.append(list->item(i)->text());
        // Row 0 must be current; otherwise "not chosen" is appended, so the list comparison below
        // fails.
        if (list->currentRow() != 0)
            offered.append("not chosen");
        // Preview needs a compressor, so its button is expected disabled.
        previewEnabled = CWnd::FromWidget(w)
                             ->GetDlgItem(AVISaveAssistantDlg::kStartPreview)
                             ->GetQWidget()
                             ->isEnabled();
        ClickButton(w, "OK");
    });
    AVISaveAssistantDlg assistant(&m_source, &params);
    const INT_PTR result = assistant.DoModal();
    SetNoVideoCompressorsForTests(false);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(offered, QStringList{kNoCompression});
    EXPECT_FALSE(previewEnabled);
    EXPECT_EQ(params.m_codecName, kNoCompression);
}

}  // namespace

namespace {

// The preview plays the range without and with the chosen compressor, a frame a step, and
// ends after the last frame; it starts hidden, and only a compressor entry can be previewed.
TEST_F(SaveControllerTest, AssistantPreviewsTheRangeWithAndWithoutTheCompressor) {
    const QStringList names = VideoCompressorNames();
    // The test needs an MJPEG compressor and is skipped where the build has none.
    if (!names.contains("Motion JPEG (MJPEG)"))
        GTEST_SKIP() << "this build has no MJPEG encoder";
    CSaveVideoParams params;
    params.m_firstFrame = 10;
    params.m_lastFrame = 12;
    AVISaveAssistantDlg assistant(&m_source, &params);
    // Created modeless from its resource so the test can click and step it directly, without a
    // modal loop.
    ASSERT_TRUE(assistant.Create(IDD_AVI_SAVE_ASSISTANT, nullptr));
    const auto widget = [&](int id) { return assistant.GetDlgItem(id)->GetQWidget(); };
    const auto pixmapOf = [&](int id) {
        return qobject_cast<QLabel*>(widget(id))->pixmap().toImage();
    };
    EXPECT_FALSE(assistant.IsPreviewShown());
    // With no compressor selected, Start Preview is disabled.
    EXPECT_FALSE(widget(AVISaveAssistantDlg::kStartPreview)->isEnabled()) << "no compressor";
    const int narrow = assistant.GetQWidget()->width();
    // Showing the preview widens the dialog and relabels the toggle.
    ClickButton(assistant.GetQWidget(), "Preview>>");
    EXPECT_TRUE(assistant.IsPreviewShown());
    EXPECT_GT(assistant.GetQWidget()->width(), narrow);
    EXPECT_EQ(assistant.GetDlgItemText(AVISaveAssistantDlg::kPreviewToggle), "Hide Preview");

    auto* list = qobject_cast<QListWidget*>(widget(AVISaveAssistantDlg::kCompressorList));
    // The list rows follow VideoCompressorNames, so its index selects MJPEG.
    list->setCurrentRow(static_cast<int>(names.indexOf("Motion JPEG (MJPEG)")));
    ASSERT_TRUE(widget(AVISaveAssistantDlg::kStartPreview)->isEnabled());
    ClickButton(assistant.GetQWidget(), "Start Preview");
    EXPECT_TRUE(assistant.IsPreviewRunning());
    EXPECT_FALSE(widget(AVISaveAssistantDlg::kStartPreview)->isEnabled());
    EXPECT_TRUE(widget(AVISaveAssistantDlg::kStopPreview)->isEnabled());
    // Each StepPreview shows one frame; the first shows frame 10 in both areas.
    assistant.StepPreview();
    const QImage plain = pixmapOf(AVISaveAssistantDlg::kPlainArea);
    const QImage coded = pixmapOf(AVISaveAssistantDlg::kCodecArea);
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(coded.isNull());
    // The areas show frame 10 scaled to fit: its mean grey level, and nearly so after the
    // round trip through the compressor.
    const auto mean = [](const QImage& image) {
        // Mean grey over all pixels, through qGray.
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += qGray(image.pixel(x, y));
        return sum / (image.width() * image.height());
    };
    // Mean of frame 10 at full size, to compare with the scaled areas.
    double frameSum = 0;
    for (int y = 0; y < CSampleRecording::kHeight; ++y)
        for (int x = 0; x < CSampleRecording::kWidth; ++x)
            frameSum += CSampleRecording::Level(10, x, y);
    const double frameMean = frameSum / (CSampleRecording::kWidth * CSampleRecording::kHeight);
    EXPECT_NEAR(mean(plain), frameMean, 2);
    EXPECT_NEAR(mean(coded), mean(plain), 2);
    // Frames 11 and 12 follow; the preview still runs after showing the last frame and stops on
    // the next step.
    assistant.StepPreview();
    assistant.StepPreview();
    EXPECT_TRUE(assistant.IsPreviewRunning());
    assistant.StepPreview();
    EXPECT_FALSE(assistant.IsPreviewRunning()) << "the range has three frames";
    EXPECT_TRUE(widget(AVISaveAssistantDlg::kStartPreview)->isEnabled());

    // Start then Stop ends the preview by button as well.
    ClickButton(assistant.GetQWidget(), "Start Preview");
    ClickButton(assistant.GetQWidget(), "Stop Preview");
    EXPECT_FALSE(assistant.IsPreviewRunning());
    assistant.DestroyWindow();
}

}  // namespace

namespace {

// The save's frame provider, held back at every 40th frame until the screen has been
// repainted once more, so that the save's reads and the repaints overlap. It waits outside
// the source's lock, which the repaint takes too.
class PacedProvider : public QNAVIFrameSource {
public:
    PacedProvider(CFrameSource* source, const CSaveVideoParams* params) : m_inner(source, params) {}

    // position is zero-based, so sample counts from 1 and positions 39, 79, … hold back: the save
    // cannot pass the 40th sample before the second repaint, the 80th before the third, and so on.
    int GetFrame(int position, BYTE* buffer, int size) override {
        const int sample = position + 1;
        if (sample % 40 == 0) {
            // m_mutex is held only for the wait and released before the inner read, so this thread
            // never holds it together with the source's lock.
            std::unique_lock<std::mutex> lock(m_mutex);
            m_repainted.wait(lock, [&] { return m_repaints > sample / 40; });
        }
        const int result = m_inner.GetFrame(position, buffer, size);
        // Mirrors the inner provider's position and end flag, so EndReached on this provider
        // reports where the save got.
        m_currentFrame.store(m_inner.CurrentFrame());
        m_endReached.store(m_inner.EndReached());
        return result;
    }
    // What a view's repaint does with the source: reads the frame it shows and builds its
    // display form. true when both reads gave a frame.
    bool Repaint(CFrameSource& source) {
        // Counts the repaint under the mutex and notifies after releasing it, so a woken save
        // thread can take the mutex at once.
        int repaints = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            repaints = ++m_repaints;
        }
        m_repainted.notify_all();
        // Frames step by 7 through the recording, wrapping at its end: repaint 3 reads frame 21.
        const int n = (repaints * 7) % CSampleRecording::kFrames;
        CFrameImage image;
        CFrameImage display;
        // Each read returns 1 on success; both must succeed for the repaint to count as shown.
        return source.GetFrame(n, &image, 1) == 1 && source.GetDisplayFrame(n, &display, 1, 0) == 1;
    }

private:
    // Does the real reading for the request; this class only paces it.
    CSaveAviFrameSource m_inner;
    std::mutex m_mutex;
    std::condition_variable m_repainted;
    // Guarded by m_mutex; the save thread's wait condition reads it.
    int m_repaints = 0;
};

// The streaming thread reads the source for the file while the user-interface thread keeps
// repainting from the same source, as during a save from the menu; tools/tsan.sh runs this
// under ThreadSanitizer.
TEST_F(SaveControllerTest, AviSaveWhileTheScreenRepaintsTheSameSource) {
    CSaveVideoParams params;
    params.m_firstFrame = 0;
    params.m_lastFrame = CSampleRecording::kFrames - 1;
    // The same pixel format is used for the graph's image format below.
    params.m_pixelFormat = imaging::PixelFormat8bppIndexed;
    CFrameImage first;
    // Frame 0 gives the image format for the graph.
    ASSERT_EQ(m_source.GetFrame(0, &first, 0), 1);
    PacedProvider provider(&m_source, &params);
    CAviSaveGraph graph(&provider);
    ASSERT_TRUE(graph.SetImageFormat(CAviFrameSaver::ImageFormatOf(first, params.m_pixelFormat)));
    ASSERT_TRUE(graph.BuildSaveGraph(WorkPath("busy.avi"), kNoCompression));
    // Run starts the streaming thread; the loop below repaints on this thread until the graph is
    // done.
    ASSERT_TRUE(graph.Run());
    int repaints = 0;
    int shown = 0;
    while (!graph.IsDone()) {
        ++repaints;
        shown += provider.Repaint(m_source);
    }
    graph.Stop();
    ASSERT_TRUE(graph.Succeeded());
    EXPECT_TRUE(provider.EndReached());
    // Each 40th frame waits for one more repaint, so the loop repaints at least kFrames / 40
    // times.
    EXPECT_GE(repaints, CSampleRecording::kFrames / 40);
    // Every repaint's reads succeeded while the save read the same source.
    EXPECT_EQ(shown, repaints) << "every repaint got its frame";
    CFrameSource saved;
    ASSERT_EQ(saved.Open(WorkPath("busy.avi")), 1);
    ASSERT_EQ(saved.GetFrameCount(), CSampleRecording::kFrames);
    CFrameImage image;
    for (int n : {0, 99, CSampleRecording::kFrames - 1}) {
        ASSERT_EQ(saved.GetFrame(n, &image, 0), 1);
        imaging::BitmapData data;
        ASSERT_TRUE(image.LockBits(nullptr, imaging::ImageLockModeRead,
                                   imaging::PixelFormat24bppRGB, &data));
        // Pixel (128, 96) of the 24-bit form is at byte 96 × Stride + 384.
        const int level = static_cast<const BYTE*>(data.Scan0)[96 * data.Stride + 3 * 128];
        image.UnlockBits(&data);
        EXPECT_EQ(level, CSampleRecording::Level(n, 128, 96)) << n;
    }
}

}  // namespace
