/*
 * Tests the analysis object of a recording opened from disk, with no window, through its feature
 * set, its overlay of measurement lines, its tracking files and its menu commands. Each test
 * starts from a small RAW recording written in SetUp and builds analyses with a chosen number of
 * features. It then drives them through saves, opens, commands and answers scripted in advance on
 * Prompter(). Prompter() stands in for message boxes and file dialogs, so each test queues the
 * exact question text and answer before the call that raises it. Most tests check what survives:
 * point positions, line member lists in order, line styles, feature counts and the modified flag.
 */
#include "tracking/VideoAnalysis.h"

#include "frames/FrameSource.h"
#include "frames/FrameSourcePtr.h"
#include "platform/framework/File.h"
#include "testsupport/IsolatedTest.h"
#include "tracking/tests/AllocationProbe.h"
#include "tracking/tests/TrackingImages.h"
#include "views/VidView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The SetUp recording is 64 by 48 pixels with five frames, enough for a dot to move a little and
// stay well inside the picture.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFrames = 5;

// The analysis objects of a recording on disk, without a window.
class VideoAnalysisTest : public IsolatedTest {
protected:
    // Writes the five-frame RAW into the test's work folder and opens it once, so every analysis
    // in a test shares one frame source.
    void SetUp() override {
        IsolatedTest::SetUp();
        const QString path = WorkPath(QStringLiteral("dots.raw"));
        // On frame f the single dot sits at x = 20 + f, so it moves one pixel right per frame;
        // frame 4 draws it at x = 24, and the frame number also seeds the render.
        ASSERT_TRUE(WriteRawRecording(path, kWidth, kHeight, 8, kFrames, [](int f) {
            CMImage image;
            RenderScene(image, kWidth, kHeight, {Feature{20.0 + f, 20.0, 0.0, 3, 3, 200, 1.0}},
                        static_cast<unsigned>(f));
            return RawFrameOf(image);
        }));
        // A failed write or open stops the test here, because every later step needs this source.
        source = CFrameSourcePtr(new CFrameSource);
        // Open reports success as 1, not S_OK, and the assert is written against that.
        ASSERT_EQ(source->Open(path), 1);
    }

    // Builds an analysis on the SetUp recording; see MakeAnalysisOf for how the feature count is
    // reached.
    std::unique_ptr<CVideoAnalysis> MakeAnalysis(int features) {
        return MakeAnalysisOf(source, features);
    }

    // Adds features one at a time until at least `features` are in use. It never removes any, so
    // asking for fewer than a new analysis already holds returns what it holds.
    static std::unique_ptr<CVideoAnalysis> MakeAnalysisOf(const CFrameSourcePtr& recording,
                                                          int features) {
        // The second constructor argument is left null; no test here needs what it would supply.
        auto analysis = std::make_unique<CVideoAnalysis>(recording, nullptr);
        CTrackFeatureSet& set = analysis->GetFeatureSet();
        while (true) {
            int count = 0;
            // The count is read again after every AddFeature so the loop stops at the first count
            // that reaches the target.
            set.GetFeaturesInUse(&count);
            if (count >= features)
                break;
            set.AddFeature();
        }
        return analysis;
    }

    // Collects each line's feature numbers in overlay order, so two overlays can be compared
    // member by member as one nested vector.
    static std::vector<std::vector<int>> Lines(CTrackOverlay& overlay) {
        std::vector<std::vector<int>> lines;
        for (int i = 0; i < overlay.GetLineCount(); ++i)
            lines.push_back(overlay.GetLineMembers(i));
        return lines;
    }

    // Builds a line style from the line kind, passed to SetStyle1, and a colour; the other style
    // fields keep their defaults.
    static CFeatureStyle Style(LONG kind, COLORREF colour) {
        CFeatureStyle style;
        style.SetStyle1(kind);
        style.SetColour(colour);
        return style;
    }

    // The recording opened in SetUp; tests build every analysis on it except the long-recording
    // test, which opens its own.
    CFrameSourcePtr source;
};

// Saves three features with one point each and two lines of different kinds, then opens the file
// in a second analysis and checks that features, points, lines and styles all arrive.
TEST_F(VideoAnalysisTest, TrackingDataRoundTripsWithItsMeasurementLines) {
    auto saved = MakeAnalysis(3);
    CTrackFeatureSet& set = saved->GetFeatureSet();
    for (int feature = 0; feature < 3; ++feature)
        ASSERT_EQ(set.SetPointAndRegion(2, feature, 10 + 5 * feature, 20, 5, 15, 25, 30), S_OK);
    CTrackOverlay& overlay = saved->GetTrackOverlay();
    const CFeatureStyle length = Style(CTrackOverlay::kLengthLine, RGB(1, 2, 3));
    const CFeatureStyle angle = Style(CTrackOverlay::kAngleLine, RGB(4, 5, 6));
    overlay.AddLine(length, {0, 1});
    overlay.AddLine(angle, {0, 2, 1});
    const QString path = WorkPath(QStringLiteral("take.trk"));
    ASSERT_EQ(saved->SaveTrackingData(path), S_OK);
    // No temporary file with the ".saving" suffix may stay beside the saved file once the save has
    // returned.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".saving")));

    // Another window of the recording, with a line of its own, takes the file's data.
    auto opened = MakeAnalysis(1);
    // This line {0, 0} must not survive the open: the check below expects only the file's two
    // lines.
    opened->GetTrackOverlay().AddLine(length, {0, 0});
    // The second analysis starts with one feature, so the count check shows the open replaced the
    // feature set rather than adding to it.
    ASSERT_EQ(opened->OpenTrackingData(path), S_OK);
    int count = 0;
    opened->GetFeatureSet().GetFeaturesInUse(&count);
    EXPECT_EQ(count, 3);
    for (int feature = 0; feature < 3; ++feature) {
        bool found = false;
        CTrackPoint point;
        opened->GetFeatureSet().GetPoint(2, feature, &found, &point);
        ASSERT_TRUE(found) << feature;
        double x = 0, y = 0;
        point.GetPosition(&x, &y);
        // Positions read back at ten times the values passed to SetPointAndRegion: feature 1 was
        // set at x = 15 and reads 150.0, and y = 20 reads 200.0.
        EXPECT_EQ(x, 10.0 * (10 + 5 * feature));
        EXPECT_EQ(y, 200.0);
    }
    // Member order is kept, so the angle line must come back as {0, 2, 1}, not sorted.
    EXPECT_EQ(Lines(opened->GetTrackOverlay()), (std::vector<std::vector<int>>{{0, 1}, {0, 2, 1}}));
    EXPECT_TRUE(opened->GetTrackOverlay().GetLineStyle(0) == length);
    EXPECT_TRUE(opened->GetTrackOverlay().GetLineStyle(1) == angle);
}

// Records the bytes of a good save, then checks that a failing save leaves them alone and that
// failing opens leave the overlay alone.
TEST_F(VideoAnalysisTest, AFailedSaveKeepsTheOldFileAndAFailedOpenChangesNothing) {
    auto analysis = MakeAnalysis(2);
    CTrackOverlay& overlay = analysis->GetTrackOverlay();
    overlay.AddLine(Style(0, RGB(9, 9, 9)), {0, 1});
    const QString path = WorkPath(QStringLiteral("kept.trk"));
    ASSERT_EQ(analysis->SaveTrackingData(path), S_OK);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes of the good save, compared again after the failed save below.
    const QByteArray before = file.readAll();
    file.close();

    // A save that cannot be made fails, and leaves the file and folder it would write in whole.
    const QString folder = WorkPath(QStringLiteral("held.trk"));
    // A folder named like a tracking file, with a subfolder inside, makes a save to that path
    // fail; the subfolder shows the save did not clear the folder away.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    // This second line is added after the good save, so the file on disk holds one line and the
    // analysis two.
    overlay.AddLine(Style(0, RGB(9, 9, 9)), {1, 0});
    EXPECT_EQ(analysis->SaveTrackingData(folder), E_FAIL);
    EXPECT_TRUE(QDir(folder + QStringLiteral("/inside")).exists());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    // A path whose parent folders do not exist must also fail with E_FAIL rather than create them.
    EXPECT_EQ(analysis->SaveTrackingData(WorkPath(QStringLiteral("no/such/folder.trk"))), E_FAIL);

    // Neither a missing file nor one that is not tracking data changes the lines or features.
    const QString notTracking = WorkPath(QStringLiteral("notes.trk"));
    QFile other(notTracking);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("just some text");
    other.close();
    // One path names no file and the other names a text file, so both the missing-file and the
    // unreadable-content cases are covered.
    for (const QString& bad : {WorkPath(QStringLiteral("missing.trk")), notTracking}) {
        EXPECT_EQ(analysis->OpenTrackingData(bad), E_FAIL) << bad.toStdString();
        // Both lines, including {1, 0} that was never saved, must still be there after each failed
        // open.
        EXPECT_EQ(Lines(overlay), (std::vector<std::vector<int>>{{0, 1}, {1, 0}}));
    }
}

// Opening tracking data from the menu asks before it drops points or lines the video has.
TEST_F(VideoAnalysisTest, OpeningOverPointsOrLinesAsksFirst) {
    // This analysis only writes the file to be opened: three features and one point, on frame 1 of
    // feature 2, and no lines.
    auto source = MakeAnalysis(3);
    ASSERT_EQ(source->GetFeatureSet().SetPointAndRegion(1, 2, 30, 30, 25, 25, 35, 35), S_OK);
    const QString path = WorkPath(QStringLiteral("other.trk"));
    ASSERT_EQ(source->SaveTrackingData(path), S_OK);
    // The exact question expected before a replacement; it must match the shown text and path
    // character for character.
    const QString question = QStringLiteral(
                                 "The features, points and measurement lines of this video will be "
                                 "replaced by those in %1. Continue?")
                                 .arg(path);
    const auto featureCount = [](CVideoAnalysis& analysis) {
        int count = 0;
        analysis.GetFeatureSet().GetFeaturesInUse(&count);
        return count;
    };

    // point and line choose what the target analysis holds before the open; answer is the scripted
    // reply, and replaced says whether the file's data should arrive.
    struct Case {
        bool point;
        bool line;
        int answer;  // 0: nobody is asked
        bool replaced;
    };
    // With neither points nor lines nothing is asked and the file opens. A point alone or a line
    // alone is asked about and refused with No. Both together are accepted with Yes.
    for (const Case c : {Case{false, false, 0, true}, Case{true, false, IDNO, false},
                         Case{false, true, IDNO, false}, Case{true, true, IDYES, true}}) {
        auto analysis = MakeAnalysis(1);
        if (c.point) {
            ASSERT_EQ(analysis->GetFeatureSet().SetPointAndRegion(0, 0, 9, 9, 4, 4, 14, 14), S_OK);
        }
        if (c.line)
            analysis->GetTrackOverlay().AddLine(Style(0, 0), {0, 0});
        // The open command takes its path from the file dialog, so the dialog answer is queued in
        // every case, including those that are refused later.
        Prompter().AnswerFileDialog({path});
        if (c.answer)
            Prompter().ExpectMessageBox(question, c.answer);
        EXPECT_TRUE(analysis->OnAnalysisCommand(CVidView::kOpenTrackingData));
        // A replaced set holds the file's three features; a refused one keeps the single feature
        // the analysis started with.
        EXPECT_EQ(featureCount(*analysis), c.replaced ? 3 : 1) << c.point << c.line;
        // The file holds no lines, so a line remains only when the analysis had one and the open
        // was refused.
        EXPECT_EQ(analysis->GetTrackOverlay().GetLineCount(), c.line && !c.replaced ? 1 : 0);
    }
}

// Whatever Save Tracking Data would write differently since the last save or open is the work a
// close asks about: points, lines and features, with or without points; display switches and
// selections are not, nor a change undone.
TEST_F(VideoAnalysisTest, WhatTheTrackingFileWouldStoreDifferentlyIsModified) {
    // A brand-new analysis must not count as modified, so closing it needs no question.
    EXPECT_FALSE(MakeAnalysis(1)->IsTrackingModified()) << "a new video holds no work";
    using Change = std::function<void(CVideoAnalysis&)>;
    struct Case {
        const char* name;
        Change change;
        bool modified;
    };
    // Each case starts from a saved state with two features and a point on frame 1 of feature 0,
    // applies one change, and states whether the result must differ from the save.
    const Case cases[] = {
        {"a point set",
         [](CVideoAnalysis& a) {
             a.GetFeatureSet().SetPointAndRegion(2, 1, 30, 20, 25, 15, 35, 25);
         },
         true},
        {"a point moved as a run moves it",
         [](CVideoAnalysis& a) {
             // MovePoint on frame 0, which has no point in the saved state, adds tracked data and
             // so counts as modified.
             a.GetFeatureSet().MovePoint(1, 0, 123, 210, CRect(5, 15, 25, 30));
         },
         true},
        {"a point cleared",
         [](CVideoAnalysis& a) { a.OnAnalysisCommand(CVidView::kClearAllTracks); }, true},
        {"a line added",
         [](CVideoAnalysis& a) {
             a.GetTrackOverlay().AddLine(Style(0, 0), {0, 1});
         },
         true},
        {"a point set and cleared again",
         [](CVideoAnalysis& a) {
             a.GetFeatureSet().SetPointAndRegion(2, 1, 30, 20, 25, 15, 35, 25);
             // Clearing frame 2 of feature 1 removes the only point just set, so the tracking data
             // equals the saved file again and the case expects no modification.
             a.GetFeatureSet().ClearAt(1, 2);
         },
         false},
        {"a feature added", [](CVideoAnalysis& a) { a.OnAnalysisCommand(CVidView::kAddFeature); },
         true},
        {"a feature without points deleted",
         [](CVideoAnalysis& a) {
             // Feature 1 has no points here, so deleting it raises no question, yet the file would
             // hold one feature fewer.
             a.GetFeatureSet().SetSelectedFeature(1, false);
             a.OnAnalysisCommand(CVidView::kDeleteFeature);
         },
         true},
        {"a feature locked", [](CVideoAnalysis& a) { a.OnAnalysisCommand(CVidView::kLockFeature); },
         true},
        {"a feature locked and unlocked again",
         [](CVideoAnalysis& a) {
             // Lock is a toggle: two presses restore the saved lock state, and the flag must
             // follow the content rather than count commands.
             a.OnAnalysisCommand(CVidView::kLockFeature);
             a.OnAnalysisCommand(CVidView::kLockFeature);
         },
         false},
        {"a display switch",
         [](CVideoAnalysis& a) { a.OnAnalysisCommand(CVidView::kShowWholeTrail); }, false},
        {"another feature selected",
         [](CVideoAnalysis& a) { a.GetFeatureSet().SetSelectedFeature(1, true); }, false},
    };
    const QString path = WorkPath(QStringLiteral("settled.trk"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh analysis per case keeps one case's change from leaking into the next; every case
        // saves over the same file.
        auto analysis = MakeAnalysis(2);
        ASSERT_EQ(analysis->GetFeatureSet().SetPointAndRegion(1, 0, 12, 21, 5, 15, 25, 30), S_OK);
        EXPECT_TRUE(analysis->IsTrackingModified());
        ASSERT_EQ(analysis->SaveTrackingData(path), S_OK);
        EXPECT_FALSE(analysis->IsTrackingModified()) << "saving settles the work";
        c.change(*analysis);
        EXPECT_EQ(analysis->IsTrackingModified(), c.modified);
        // Reopening the file just saved must clear the flag whatever the change was, the same as a
        // save does.
        ASSERT_EQ(analysis->OpenTrackingData(path), S_OK);
        EXPECT_FALSE(analysis->IsTrackingModified()) << "opening settles the work";
    }
}

// The close question: Yes saves through the file dialog, and a cancelled dialog or a failed save
// keeps the video open as Cancel does; No gives the work up, so nobody asks about it again.
TEST_F(VideoAnalysisTest, TheCloseQuestionSavesDropsOrKeepsTheWork) {
    // The close question names the recording's path, which is the SetUp RAW file.
    const QString question =
        QStringLiteral(
            "The tracking points or measurement lines of %1 have changed since they "
            "were last saved.\nSave the tracking data before closing?")
            .arg(WorkPath(QStringLiteral("dots.raw")));
    const QString chosen = WorkPath(QStringLiteral("chosen.trk"));
    const QString unwritable = WorkPath(QStringLiteral("no/such/folder.trk"));
    // answer is the reply to the close question, saveTo the file dialog's reply, closes the
    // expected return of PromptSaveModified, and written whether the chosen file must exist
    // afterwards.
    struct Case {
        const char* name;
        int answer;
        std::optional<QString> saveTo;  // the file dialog's answer, when it comes: none cancels
        bool closes;
        bool written;
    };
    // Only Yes reaches the file dialog. An empty QString there becomes an empty path list, which
    // cancels. The unwritable path makes the save fail.
    const Case cases[] = {
        {"Cancel", IDCANCEL, std::nullopt, false, false},
        {"No", IDNO, std::nullopt, true, false},
        {"Yes", IDYES, chosen, true, true},
        {"Yes, dialog cancelled", IDYES, QString(), false, false},
        {"Yes, save failed", IDYES, unwritable, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chosen file is removed first so the written check sees only this case's save.
        QFile::remove(chosen);
        auto analysis = MakeAnalysis(1);
        // With no changes PromptSaveModified returns true without a prompt; a queued message box
        // at this point would go unanswered.
        EXPECT_TRUE(analysis->PromptSaveModified()) << "nothing changed: nobody is asked";
        ASSERT_EQ(analysis->GetFeatureSet().SetPointAndRegion(0, 0, 9, 9, 4, 4, 14, 14), S_OK);
        Prompter().ExpectMessageBox(question, c.answer);
        if (c.saveTo)
            Prompter().AnswerFileDialog(c.saveTo->isEmpty() ? QStringList()
                                                            : QStringList{*c.saveTo});
        // An optional holding nothing never equals a QString, so only the failed-save case queues
        // the extra error box, answered with OK.
        if (c.saveTo == unwritable)
            Prompter().ExpectMessageBox(
                QStringLiteral("The tracking data could not be saved to %1.").arg(unwritable),
                IDOK);
        // True means the close may go on: after No, or after a Yes whose save worked.
        EXPECT_EQ(analysis->PromptSaveModified(), c.closes);
        EXPECT_EQ(QFile::exists(chosen), c.written);
        // Work kept open is asked about at the next close; work saved or given up is not.
        EXPECT_EQ(analysis->IsTrackingModified(), !c.closes);
    }
}

// A file written by CTrackFeatureSet::Save alone holds features but no line section; opening it
// must still replace the features and clear the existing line.
TEST_F(VideoAnalysisTest, DataWithoutLinesDropsTheLinesItWouldMisjoin) {
    auto analysis = MakeAnalysis(2);
    analysis->GetTrackOverlay().AddLine(Style(0, 0), {0, 1});
    // A file of the feature set alone.
    const QString path = WorkPath(QStringLiteral("features.trk"));
    {
        // The CFile is closed at the end of this block, before the open below reads the file.
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        // Four features differ from the two in the target, so the count check shows the file's set
        // replaced the old one.
        auto other = MakeAnalysis(4);
        ASSERT_EQ(other->GetFeatureSet().Save(file), S_OK);
    }
    ASSERT_EQ(analysis->OpenTrackingData(path), S_OK);
    // The old line {0, 1} named features of the old set, so it is dropped rather than left joining
    // the new set's features 0 and 1.
    EXPECT_EQ(analysis->GetTrackOverlay().GetLineCount(), 0);
    int count = 0;
    analysis->GetFeatureSet().GetFeaturesInUse(&count);
    EXPECT_EQ(count, 4);
}

// The lines of a file join its features by number: a file whose line lists break off opens
// nothing, and the video keeps its features, points and lines as they were.
TEST_F(VideoAnalysisTest, AFileWithDamagedLinesOpensNothing) {
    auto other = MakeAnalysis(3);
    other->GetTrackOverlay().AddLine(Style(CTrackOverlay::kLengthLine, 0), {0, 1});
    other->GetTrackOverlay().AddLine(Style(CTrackOverlay::kAngleLine, 0), {0, 1, 2});
    const QString path = WorkPath(QStringLiteral("cut.trk"));
    ASSERT_EQ(other->SaveTrackingData(path), S_OK);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray items = "!SECTION=LG_ITEMS";
    // The position of the line-members marker in the saved bytes; the cut is measured from it.
    const qsizetype at = file.readAll().indexOf(items);
    ASSERT_GT(at, 0);
    // The file is cut one byte past the marker plus ten more, which ends it partway through the
    // first member record.
    ASSERT_TRUE(file.resize(at + items.size() + 1 + 10));  // inside the first member record
    file.close();

    auto analysis = MakeAnalysis(2);
    // The target holds a point on frame 1 of feature 1 and the line {1, 0}; both must survive the
    // failed open.
    ASSERT_EQ(analysis->GetFeatureSet().SetPointAndRegion(1, 1, 30, 20, 25, 15, 35, 25), S_OK);
    analysis->GetTrackOverlay().AddLine(Style(0, 0), {1, 0});
    EXPECT_EQ(analysis->OpenTrackingData(path), E_FAIL);
    int count = 0;
    analysis->GetFeatureSet().GetFeaturesInUse(&count);
    EXPECT_EQ(count, 2);
    bool found = false;
    CTrackPoint point;
    analysis->GetFeatureSet().GetPoint(1, 1, &found, &point);
    EXPECT_TRUE(found);
    // Lines are compared as well as features, so the test fails if features and lines were applied
    // separately and one of them changed.
    EXPECT_EQ(Lines(analysis->GetTrackOverlay()), (std::vector<std::vector<int>>{{1, 0}}));
}

// Tracking data saved on a long recording opens again as it was saved, however many frames and
// features it has; reading it costs what the file holds, never what its frame count would. The
// recordings are 1 x 1 pixel RAWs whose frames are a hole in a sparse file.
TEST_F(VideoAnalysisTest, TrackingDataOfALongRecordingRoundTrips) {
    // Frame counts run from a hundred thousand to four million, so the file format and the reader
    // are both exercised far past any small fixed size.
    for (const int frames : {100000, 1300000, 4000000}) {
        const QString raw = WorkPath(QStringLiteral("long%1.raw").arg(frames));
        // A RAW with zero frames is written first, and its header is then patched to the frame
        // count below.
        ASSERT_TRUE(WriteRawRecording(raw, 1, 1, 8, 0, [](int) { return QByteArray(); }));
        {
            QFile file(raw);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            QByteArray count(4, '\0');
            for (int b = 0; b < 4; ++b)
                count[b] = static_cast<char>(static_cast<uint32_t>(frames) >> (8 * b));
            // The four count bytes are written at offset 8 of the header.
            ASSERT_TRUE(file.seek(8) && file.write(count) == 4);
            // Growing the file to one byte per 1 x 1 frame after the header makes the frames exist
            // without writing them, so each run stays fast.
            ASSERT_TRUE(file.resize(72 + qint64{frames}));
        }
        CFrameSourcePtr recording(new CFrameSource);
        ASSERT_EQ(recording->Open(raw), 1);
        // The patched header must be read back as exactly this frame count before any tracking
        // data goes on it.
        ASSERT_EQ(recording->GetFrameCount(), frames);
        // Marked frames are the first, the last, one at the middle, and 255 and 256 on either side
        // of a multiple of 256.
        const std::vector<int> marked = {0, 255, 256, frames / 2, frames - 1};
        for (const int features : {1, 3, 20}) {
            SCOPED_TRACE(::testing::Message() << frames << " frames, " << features << " features");
            auto saved = MakeAnalysisOf(recording, features);
            CTrackFeatureSet& set = saved->GetFeatureSet();
            for (int feature = 0; feature < features; ++feature)
                for (const int frame : marked)
                    ASSERT_EQ(set.SetPointAndRegion(frame, feature, feature + 1, frame % 7 + 1, 0,
                                                    0, 1, 1),
                              S_OK);
            // A line needs two features, so it is added only when there is more than one, joining
            // the first and last.
            if (features > 1)
                saved->GetTrackOverlay().AddLine(Style(CTrackOverlay::kLengthLine, 0),
                                                 {0, features - 1});
            const QString path = WorkPath(QStringLiteral("long.trk"));
            ASSERT_EQ(saved->SaveTrackingData(path), S_OK);
            const qint64 fileSize = QFileInfo(path).size();

            auto opened = MakeAnalysisOf(recording, 1);
            // The probe counts memory allocated while the file opens, so the bound below measures
            // the open alone.
            AllocationProbe probe;
            ASSERT_EQ(opened->OpenTrackingData(path), S_OK);
            const size_t total = probe.Total();
            // The allowance is 1 MiB plus 1024 bytes per file byte. It grows with the file size,
            // never with the frame count, so reading four million frames cannot allocate per
            // frame.
            EXPECT_LE(total, (size_t{1} << 20) + 1024 * static_cast<size_t>(fileSize))
                << "a file of " << fileSize << " bytes";
            int count = 0;
            opened->GetFeatureSet().GetFeaturesInUse(&count);
            EXPECT_EQ(count, features);
            for (int feature = 0; feature < features; ++feature) {
                for (const int frame : marked) {
                    bool found = false;
                    CTrackPoint point;
                    opened->GetFeatureSet().GetPoint(frame, feature, &found, &point);
                    ASSERT_TRUE(found) << "feature " << feature << ", frame " << frame;
                    double x = -1, y = -1;
                    point.GetPosition(&x, &y);
                    // As in the first test, positions read back at ten times the values set:
                    // feature 2 was set at x = 3 and reads 30.0.
                    EXPECT_EQ(x, 10.0 * (feature + 1));
                    EXPECT_EQ(y, 10.0 * (frame % 7 + 1));
                }
                bool found = true;
                CTrackPoint point;
                // Frame frames - 2 was never marked, so finding a point there would mean the open
                // invented data.
                opened->GetFeatureSet().GetPoint(frames - 2, feature, &found, &point);
                EXPECT_FALSE(found) << "feature " << feature;
            }
            // The lines must come back member for member the same as in the analysis that saved
            // them.
            EXPECT_EQ(Lines(opened->GetTrackOverlay()), Lines(saved->GetTrackOverlay()));
        }
    }
}

// A line naming a feature the file does not hold damages the line lists as a cut does: the
// file opens nothing, and the video's features and lines stay as they were. A line naming the
// file's last feature opens.
TEST_F(VideoAnalysisTest, ALineNamingAFeatureTheFileLacksOpensNothing) {
    // The file holds three features, 0 to 2, and one line {0, 1}; its first member is then
    // overwritten with each case's feature number.
    auto other = MakeAnalysis(3);
    other->GetTrackOverlay().AddLine(Style(CTrackOverlay::kLengthLine, 0), {0, 1});
    const QString saved = WorkPath(QStringLiteral("three.trk"));
    ASSERT_EQ(other->SaveTrackingData(saved), S_OK);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    const QByteArray items = "!SECTION=LG_ITEMS";
    // The first record after the marker: its frame, its line, then the feature.
    const qsizetype first = good.indexOf(items) + items.size() + 1 + 8;
    ASSERT_GT(first, 8);

    const struct {
        int32_t feature;
        bool opens;
    } cases[] = {{2, true}, {3, false}, {1728118784, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature);
        QByteArray bytes = good;
        for (int b = 0; b < 4; ++b)
            bytes[first + b] = static_cast<char>(static_cast<uint32_t>(c.feature) >> (8 * b));
        const QString path = WorkPath(QStringLiteral("named.trk"));
        QFile named(path);
        ASSERT_TRUE(named.open(QIODevice::WriteOnly | QIODevice::Truncate));
        named.write(bytes);
        named.close();

        auto analysis = MakeAnalysis(2);
        analysis->GetTrackOverlay().AddLine(Style(0, 0), {1, 0});
        if (!c.opens) {
            // A refused open must leave the two features and the line {1, 0} just as they were.
            EXPECT_EQ(analysis->OpenTrackingData(path), E_FAIL);
            int count = 0;
            analysis->GetFeatureSet().GetFeaturesInUse(&count);
            EXPECT_EQ(count, 2);
            EXPECT_EQ(Lines(analysis->GetTrackOverlay()), (std::vector<std::vector<int>>{{1, 0}}));
            continue;
        }
        ASSERT_EQ(analysis->OpenTrackingData(path), S_OK);
        // Only the first member was overwritten, so the line opens as the patched feature followed
        // by the unchanged 1.
        EXPECT_EQ(Lines(analysis->GetTrackOverlay()),
                  (std::vector<std::vector<int>>{{c.feature, 1}}));
    }
}

// What a line joins: its colour and, in order, the point of each of its features on frame 1.
using Joined = std::pair<COLORREF, std::vector<std::pair<double, double>>>;

// Reads each line's colour and the frame-1 position of each member, in member order. A member with
// no point on frame 1 gives (-1, -1), so lines can be compared by the points they join rather than
// by feature numbers, which change when a feature is deleted.
std::vector<Joined> AllJoined(CVideoAnalysis& analysis) {
    std::vector<Joined> all;
    CTrackOverlay& overlay = analysis.GetTrackOverlay();
    for (int line = 0; line < overlay.GetLineCount(); ++line) {
        Joined joined;
        overlay.GetLineStyle(line).GetColour(&joined.first);
        for (int feature : overlay.GetLineMembers(line)) {
            bool found = false;
            CTrackPoint point;
            analysis.GetFeatureSet().GetPoint(1, feature, &found, &point);
            double x = -1, y = -1;
            if (found)
                point.GetPosition(&x, &y);
            joined.second.emplace_back(x, y);
        }
        all.push_back(joined);
    }
    return all;
}

// Delete Feature drops the lines that join the deleted feature and renumbers those naming
// later ones: every line left joins the points it joined, and so does the file saved then and
// opened again.
TEST_F(VideoAnalysisTest, DeletingAFeatureKeepsEveryOtherLineOnItsPoints) {
    // Deletes each of the four features in turn. Every remaining line must still join the same
    // points, both in memory and after a save and reopen.
    constexpr int kFeatures = 4;
    // Lines before, at, across and after each feature that is deleted.
    const std::vector<std::vector<int>> lines = {{0, 1}, {1, 2}, {2, 3},    {0, 2},
                                                 {3, 1}, {0, 3}, {0, 2, 3}, {1, 2, 3}};
    const QString path = WorkPath(QStringLiteral("deleted.trk"));
    for (int deleted = 0; deleted < kFeatures; ++deleted) {
        SCOPED_TRACE(deleted);
        auto analysis = MakeAnalysis(kFeatures);
        CTrackFeatureSet& set = analysis->GetFeatureSet();
        // Feature f sits on frame 1 at (10 + 12f, 8 + 9f), with an eight-pixel region around it,
        // so every feature's point is different.
        for (int f = 0; f < kFeatures; ++f) {
            const int x = 10 + 12 * f;
            const int y = 8 + 9 * f;
            ASSERT_EQ(set.SetPointAndRegion(1, f, x, y, x - 4, y - 4, x + 4, y + 4), S_OK);
        }
        CTrackOverlay& overlay = analysis->GetTrackOverlay();
        // Each line gets its own red value, 10 for the first up to 80 for the eighth, so AllJoined
        // can tell lines apart after deleting a feature renumbers them.
        for (size_t i = 0; i < lines.size(); ++i)
            overlay.AddLine(Style(0, RGB(10 * (i + 1), 0, 0)), lines[i]);
        const std::vector<Joined> before = AllJoined(*analysis);
        // The expected result is the lines that never name the deleted feature, keeping their
        // order and their frame-1 points.
        std::vector<Joined> kept;
        for (size_t i = 0; i < lines.size(); ++i)
            if (std::find(lines[i].begin(), lines[i].end(), deleted) == lines[i].end())
                kept.push_back(before[i]);

        set.SetSelectedFeature(deleted, false);
        // The question counts the lines that join the deleted feature. For feature 2 these are {1,
        // 2}, {2, 3}, {0, 2}, {0, 2, 3} and {1, 2, 3}, five in all, and the dialog calls it
        // feature 3.
        const auto joined = std::count_if(lines.begin(), lines.end(), [&](const auto& members) {
            return std::find(members.begin(), members.end(), deleted) != members.end();
        });
        Prompter().ExpectMessageBox(
            QStringLiteral("Delete feature %1 with its 1 point and %2 lines?")
                .arg(deleted + 1)
                .arg(joined),
            IDYES);
        ASSERT_TRUE(analysis->OnAnalysisCommand(CVidView::kDeleteFeature));
        int count = 0;
        set.GetFeaturesInUse(&count);
        ASSERT_EQ(count, kFeatures - 1);
        // After deleting feature 1, for example, the line {3, 1} is gone and {0, 3} must now name
        // 0 and 2 yet still join the same two points.
        EXPECT_EQ(AllJoined(*analysis), kept);

        ASSERT_EQ(analysis->SaveTrackingData(path), S_OK);
        // Reopening in an analysis that starts with a single feature checks that the renumbered
        // members were written to the file, not only fixed up in memory.
        auto opened = MakeAnalysis(1);
        ASSERT_EQ(opened->OpenTrackingData(path), S_OK);
        EXPECT_EQ(AllJoined(*opened), kept);
    }
}

// Delete Feature names the feature and what goes with it; No keeps everything, and a feature
// that holds nothing of the user's goes without a question.
TEST_F(VideoAnalysisTest, DeleteFeatureNamesTheFeatureItRemoves) {
    // Feature 0 always has a point; the case adds a point to feature 1 and a line joining them,
    // then deletes feature 1. answer is 0 when no question may come, and left is the feature count
    // afterwards.
    const struct {
        bool point;
        bool line;
        int answer;  // 0: no question
        const char* question;
        int left;
    } cases[] = {
        {false, false, 0, "", 1},
        {true, false, IDNO, "Delete feature 2 with its 1 point and 0 lines?", 2},
        {true, true, IDYES, "Delete feature 2 with its 1 point and 1 line?", 1},
        {false, true, IDYES, "Delete feature 2 with its 0 points and 1 line?", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        auto analysis = MakeAnalysis(2);
        CTrackFeatureSet& set = analysis->GetFeatureSet();
        ASSERT_EQ(set.SetPointAndRegion(1, 0, 10, 10, 6, 6, 14, 14), S_OK);
        if (c.point) {
            ASSERT_EQ(set.SetPointAndRegion(1, 1, 20, 12, 16, 8, 24, 16), S_OK);
        }
        if (c.line)
            analysis->GetTrackOverlay().AddLine(Style(0, RGB(10, 0, 0)), {0, 1});
        set.SetSelectedFeature(1, false);
        if (c.answer != 0)
            Prompter().ExpectMessageBox(QString::fromLatin1(c.question), c.answer);
        ASSERT_TRUE(analysis->OnAnalysisCommand(CVidView::kDeleteFeature));
        int count = 0;
        set.GetFeaturesInUse(&count);
        EXPECT_EQ(count, c.left);
        // A line remains only when it existed and the deletion was refused, which is when two
        // features are left.
        EXPECT_EQ(analysis->GetTrackOverlay().GetLineCount(), c.line && c.left == 2 ? 1 : 0);
    }
}

// The measurement-line commands join the selected feature to its defined neighbours.
struct LineCase {
    // command is the menu command under test, selected the feature chosen before it, members the
    // expected line, and message the text of the refusal.
    UINT command;
    int selected;
    std::vector<int> members;  // empty: refused with the message
    const char* message;
};

class MeasureLineCommandTest : public VideoAnalysisTest,
                               public ::testing::WithParamInterface<LineCase> {};

TEST_P(MeasureLineCommandTest, JoinsTheSelectedFeatureToItsNeighbours) {
    const LineCase& c = GetParam();
    // Features 0, 2 and 3 are defined; 1 was left without starting values.
    auto analysis = MakeAnalysis(4);
    CTrackFeatureSet& set = analysis->GetFeatureSet();
    CTrackFeature undefined;
    // Feature 1 is read, given a zero Param6 and written back, which the cases below expect to
    // leave it undefined so the commands skip it.
    set.GetFeature(1, nullptr, &undefined);
    undefined.SetParam6(0);
    ASSERT_EQ(set.SetFeature(1, nullptr, &undefined), S_OK);
    // The commands work from the selected feature, so selection is set before each command.
    set.SetSelectedFeature(c.selected, false);
    if (c.members.empty())
        Prompter().ExpectMessageBox(QString::fromLatin1(c.message), IDOK);
    // The command reports that it was handled even when it refuses, so true is expected in every
    // case.
    EXPECT_TRUE(analysis->OnAnalysisCommand(c.command));
    CTrackOverlay& overlay = analysis->GetTrackOverlay();
    if (c.members.empty()) {
        EXPECT_EQ(overlay.GetLineCount(), 0);
        return;
    }
    ASSERT_EQ(overlay.GetLineCount(), 1);
    EXPECT_EQ(overlay.GetLineMembers(0), c.members);
    LONG kind = -1;
    overlay.GetLineStyle(0).GetStyle1(&kind);
    // Length makes a length line, angle an angle line, and a plain join gets kind 0.
    EXPECT_EQ(kind, c.command == CVidView::kMeasureLength  ? CTrackOverlay::kLengthLine
                    : c.command == CVidView::kMeasureAngle ? CTrackOverlay::kAngleLine
                                                           : 0);
    // Drawn in the colour of the feature the line starts from.
    CTrackFeature first;
    // The line's first member, not the selected feature, decides the expected colour, since the
    // two differ for a join from feature 3.
    set.GetFeature(c.members.front(), nullptr, &first);
    LONG featureColour = 0;
    // Param4 of the feature is the value the line colour must equal.
    first.GetParam4(&featureColour);
    COLORREF colour = 0;
    overlay.GetLineStyle(0).GetColour(&colour);
    EXPECT_EQ(colour, static_cast<COLORREF>(featureColour));
    // Removing measure lines must clear the line just made.
    EXPECT_TRUE(analysis->OnAnalysisCommand(CVidView::kRemoveMeasureLines));
    EXPECT_EQ(overlay.GetLineCount(), 0);
}

const char kNoNext[] = "A length needs a defined feature after the selected one.";
const char kNoSides[] = "An angle needs a defined feature before and after the selected one.";

// Feature 1 is undefined in every case. A length from 0 skips it and joins 2. Length from 1 or 3,
// or an angle from 0 or 3, has no defined neighbour on the needed side and is refused. A join
// takes every defined feature, 0, 2 and 3.
INSTANTIATE_TEST_SUITE_P(Commands, MeasureLineCommandTest,
                         ::testing::Values(LineCase{CVidView::kMeasureLength, 0, {0, 2}, ""},
                                           LineCase{CVidView::kMeasureLength, 2, {2, 3}, ""},
                                           LineCase{CVidView::kMeasureLength, 3, {}, kNoNext},
                                           LineCase{CVidView::kMeasureLength, 1, {}, kNoNext},
                                           LineCase{CVidView::kMeasureAngle, 2, {0, 2, 3}, ""},
                                           LineCase{CVidView::kMeasureAngle, 0, {}, kNoSides},
                                           LineCase{CVidView::kMeasureAngle, 3, {}, kNoSides},
                                           LineCase{CVidView::kJoinFeatures, 3, {0, 2, 3}, ""}));

// The line switches the user toggles decide on which frames, and how marked, the next line
// shows; the two frame choices exclude each other, as do the two arrow ends.
TEST_F(VideoAnalysisTest, TheLineSwitchesShapeTheNextLine) {
    // Each toggle is a menu command; a case's toggles run in order before a line is joined, and
    // the new line's style is read back.
    constexpr UINT kEvery = CVidView::kNewLinesOnEveryFrame;
    constexpr UINT kUpTo = CVidView::kNewLinesUpToThisFrame;
    constexpr UINT kHighlight = CVidView::kHighlightNewLines;
    constexpr UINT kHead = CVidView::kNewLinesWithArrowHead;
    constexpr UINT kTail = CVidView::kNewLinesWithArrowTail;
    struct Case {
        std::vector<UINT> toggles;
        LONG visibility;
        LONG highlight;
        LONG head = 0;
        LONG tail = 0;
    };
    // The last frame choice toggled on wins, and toggling the same one twice turns it off again.
    // Highlight toggles the same way, and of head and tail the last one chosen wins.
    const Case cases[] = {
        {{}, CTrackOverlay::kCurrentFrameOnly, 0},
        {{kEvery}, CTrackOverlay::kEveryFrame, 0},
        {{kUpTo}, CTrackOverlay::kUpToCurrent, 0},
        {{kEvery, kUpTo}, CTrackOverlay::kUpToCurrent, 0},
        {{kUpTo, kEvery}, CTrackOverlay::kEveryFrame, 0},
        {{kEvery, kEvery}, CTrackOverlay::kCurrentFrameOnly, 0},
        {{kHighlight}, CTrackOverlay::kCurrentFrameOnly, 1},
        {{kUpTo, kHighlight, kHighlight}, CTrackOverlay::kUpToCurrent, 0},
        {{kHead}, CTrackOverlay::kCurrentFrameOnly, 0, 1, 0},
        {{kTail}, CTrackOverlay::kCurrentFrameOnly, 0, 0, 1},
        {{kHead, kTail}, CTrackOverlay::kCurrentFrameOnly, 0, 0, 1},
        {{kTail, kHead}, CTrackOverlay::kCurrentFrameOnly, 0, 1, 0},
    };
    for (const Case& c : cases) {
        auto analysis = MakeAnalysis(2);
        for (UINT id : c.toggles)
            ASSERT_TRUE(analysis->OnAnalysisCommand(id));
        // Feature 0 is selected before the join; two defined features are enough for a join to
        // make one line.
        analysis->GetFeatureSet().SetSelectedFeature(0, false);
        ASSERT_TRUE(analysis->OnAnalysisCommand(CVidView::kJoinFeatures));
        ASSERT_EQ(analysis->GetTrackOverlay().GetLineCount(), 1);
        const CFeatureStyle style = analysis->GetTrackOverlay().GetLineStyle(0);
        LONG visibility = -5;
        LONG highlight = -5;
        // Style2 holds the frame choice, Style3 the highlight, and Style5 and Style6 the two arrow
        // ends.
        style.GetStyle2(&visibility);
        style.GetStyle3(&highlight);
        LONG head = -5;
        LONG tail = -5;
        style.GetStyle5(&head);
        style.GetStyle6(&tail);
        // The row index comes from where the case sits in the table, so a failure message names
        // its row.
        const size_t row = static_cast<size_t>(&c - cases);
        EXPECT_EQ(visibility, c.visibility) << row;
        EXPECT_EQ(highlight, c.highlight) << row;
        EXPECT_EQ(head, c.head) << row;
        EXPECT_EQ(tail, c.tail) << row;
    }
}

// The overlay's readout units follow the recording's calibration. They are picked up when the
// overlays are drawn, so each read draws first with no device and an empty rectangle.
TEST_F(VideoAnalysisTest, LengthsReadInTheUnitsTheRecordingIsCalibratedIn) {
    auto analysis = MakeAnalysis(2);
    const auto readoutUnits = [&] {
        analysis->DrawOverlays(nullptr, CRect());
        int units = -5;
        analysis->GetTrackOverlay().GetReadoutUnits(&units);
        return units;
    };
    // With no calibration set, lengths read in pixels.
    EXPECT_EQ(readoutUnits(), CCalibrationData::kUnitsPixels);
    for (const int units : {2, 0}) {
        CCalibrationData calibration;
        // The calibration is given a type and a distance as well as units, and the readout must
        // then report the units passed in.
        calibration.SetType(1);
        calibration.SetDistance(2.0);
        calibration.SetUnits(units);
        ASSERT_EQ(analysis->GetSettings().SetCalibration(&calibration), S_OK);
        EXPECT_EQ(readoutUnits(), units);
    }
}

TEST_F(VideoAnalysisTest, AJoinNeedsTwoDefinedFeatures) {
    // A single feature cannot make a line, so the join command is refused with a message and adds
    // nothing.
    auto analysis = MakeAnalysis(1);
    Prompter().ExpectMessageBox(QStringLiteral("A line needs at least two defined features."),
                                IDOK);
    EXPECT_TRUE(analysis->OnAnalysisCommand(CVidView::kJoinFeatures));
    EXPECT_EQ(analysis->GetTrackOverlay().GetLineCount(), 0);
}

}  // namespace
