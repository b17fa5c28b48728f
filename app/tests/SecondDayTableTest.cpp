// What a user made one day and added to the next is all there on the third: each kind of
// document beside a recording is saved, everything closed, the recording opened again, more
// work added and saved, and opened once more. And text in any script comes back as typed from
// every file the program writes it to.

#include "app/tests/ProgramFolderTest.h"
#include "frames/CfgFileInfo.h"
#include "frames/SampleRecording.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/RecordingNotes.h"
#include "platform/framework/MessageMap.h"
#include "sensordata/model/SensorDataSet.h"
#include "sensordata/model/VidraData.h"
#include "shell/DlgSnapkeepOptions.h"
#include "shell/VidraFrameWnd.h"
#include "testsupport/EnterFolder.h"
#include "tracking/TrackFeatureSet.h"
#include "tracking/VideoAnalysis.h"
#include "tracking/records/TrackPoint.h"
#include "views/AnnotateDoc.h"
#include "views/AnnotateView.h"
#include "views/DrawDimLength.h"
#include "views/DrawEllipse.h"
#include "views/DrawRect.h"
#include "views/DrawText.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>

#include <functional>
#include <vector>

namespace {

// Each test starts with the application initialised, empty media and saved folders in the work
// folder, and a sample recording at media/run.raw that every day opens through the relative path
// ../media/run.raw.
class SecondDayTableTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The base SetUp runs first, so the application is initialised inside the work folder the
        // base fixture prepares; a failed assertion here stops the test before any day begins.
        ASSERT_TRUE(m_app.InitInstance());
        ASSERT_TRUE(QDir().mkpath(WorkPath("media")));
        ASSERT_TRUE(QDir().mkpath(WorkPath("saved")));
        ASSERT_TRUE(CSampleRecording::Write(WorkPath("media/run.raw")));
    }

    // The recording opened as the user opens it, from a folder of the day's own.
    CMeasurementFormDoc* OpenRecording(const QString& day, const QString& named) {
        // The day's folder becomes the current folder, so relative names such as ../media/run.raw
        // resolve against it; without it the test fails and callers get nullptr.
        if (!EnterFolder(WorkPath(day))) {
            ADD_FAILURE() << "no folder " << day.toStdString();
            return nullptr;
        }
        return OpenProject(named);
    }

    void CloseEverything() {
        // Close-all goes through the main window's command path, as the menu sends it, so any
        // close questions (save annotations, for instance) are asked here and must already be
        // queued on the Prompter.
        m_app.m_pMainWnd->SendMessage(WM_COMMAND, ID_WINDOW_CLOSE_ALL, 0);
        Pump();
        // Pumping handles queued messages, and deferred deletes are then flushed so windows
        // scheduled for deletion are really gone before the check below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // This is a fatal assertion inside a void helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test when a window survives.
        ASSERT_EQ(OnlyVideoView(), nullptr) << "a video window stayed open";
    }

    static CStreamWnd* Stream() {
        // The stream window is reached through the single open video view; with no view open the
        // result is nullptr.
        CVidView* video = OnlyVideoView();
        return video ? video->GetStreamWnd() : nullptr;
    }

    static CVideoAnalysis* Analysis(CMeasurementFormDoc* group) {
        // The result is nullptr when the group is null or its first analysis is not a
        // CVideoAnalysis, so Analysis(OpenRecording(...)) needs no separate null check.
        return group ? dynamic_cast<CVideoAnalysis*>(group->GetVideoAnalysis(0)) : nullptr;
    }

    // A point of feature 0 on frame, saved or opened through the tracking commands.
    static void SetPoint(CVideoAnalysis* analysis, int frame, int x, int y) {
        // The region spans 5 pixels before and 6 after the point on each axis; for frame 3 at (43,
        // 50) it is (38, 45) to (49, 56).
        ASSERT_EQ(
            analysis->GetFeatureSet().SetPointAndRegion(frame, 0, x, y, x - 5, y - 5, x + 6, y + 6),
            S_OK);
    }
    static bool HasPoint(CVideoAnalysis* analysis, int frame) {
        bool found = false;
        CTrackPoint point;
        // The point itself is discarded; only the found flag for feature 0 on that frame is
        // returned.
        analysis->GetFeatureSet().GetPoint(frame, 0, &found, &point);
        return found;
    }
};

// Annotations: saved from the menu one day; the next day they show with the recording, and
// the close question saves them with the day's own.
TEST_F(SecondDayTableTest, AnnotationsOfBothDaysAreKept) {
    const QString file = WorkPath("media/run.ant");
    // The same confirmation text is expected after the menu save on day one and after the close
    // question on day two, since both write the same .ant file.
    const QString savedText =
        QStringLiteral("Annotations successfully saved to file %1.").arg(file);
    ASSERT_NE(OpenRecording("day1", "../media/run.raw"), nullptr);
    ASSERT_NE(Stream(), nullptr);
    CAnnotateDoc* annotations = Stream()->GetAnnotateDoc();
    auto* rect = new CDrawRect;
    rect->SetPoint(0, {10, 20}, TRUE, FALSE);
    rect->SetPoint(1, {60, 70}, TRUE, FALSE);
    annotations->GetObjectList()->push_back(rect);
    annotations->SetModifiedFlag();
    // The expected box is queued before the save command, which shows it and is answered with
    // IDOK.
    Prompter().ExpectMessageBox(savedText, IDOK);
    ASSERT_TRUE(Stream()->GetAnnotateView()->OnCmdMsg(CAnnotateView::kCmdSave, CN_COMMAND, nullptr,
                                                      nullptr));
    ASSERT_NO_FATAL_FAILURE(CloseEverything());

    // Day two opens the same recording from its own folder, so the annotations must come from
    // media/run.ant and not from the day-one folder.
    ASSERT_NE(OpenRecording("day2", "../media/run.raw"), nullptr);
    annotations = Stream()->GetAnnotateDoc();
    ASSERT_EQ(annotations->GetObjectList()->size(), 1u) << "yesterday's annotations are missing";
    // Freshly loaded annotations are unmodified, so only the ellipse added below makes the close
    // question appear.
    EXPECT_FALSE(annotations->IsModified());
    auto* ellipse = new CDrawEllipse;
    ellipse->SetPoint(0, {100, 30}, TRUE, FALSE);
    ellipse->SetPoint(1, {140, 80}, TRUE, FALSE);
    annotations->GetObjectList()->push_back(ellipse);
    annotations->SetModifiedFlag();
    // Two boxes are expected in order: the close question, answered IDYES, then the same save
    // confirmation as day one.
    Prompter().ExpectMessageBox(
        QStringLiteral("Annotations have been modified for %1.\nWould you like to save your "
                       "changes before closing?")
            .arg(WorkPath("media/run.raw")),
        IDYES);
    Prompter().ExpectMessageBox(savedText, IDOK);
    ASSERT_NO_FATAL_FAILURE(CloseEverything());

    CAnnotateDoc back;
    // A separate document reads the file after everything is closed, so the check sees what
    // reached the disk; LoadAnnotations returns 1 on success.
    ASSERT_EQ(back.LoadAnnotations(file, TRUE), 1);
    std::vector<int> types;
    for (const CDrawObject* object : *back.GetObjectList())
        types.push_back(object->GetType());
    // Day one's rectangle must come first, showing that day two appended to yesterday's list
    // instead of replacing it.
    EXPECT_EQ(types, (std::vector<int>{CDrawRect::kType, CDrawEllipse::kType}));
}

TEST_F(SecondDayTableTest, NotesOfBothDaysAreKept) {
    // Each day writes one note on a different frame: "impact" on frame 3 for day one, "rebound" on
    // frame 7 for day two.
    for (const auto& [day, frame, text] :
         {std::tuple{"day1", 3, "impact"}, std::tuple{"day2", 7, "rebound"}}) {
        CMeasurementFormDoc* group = OpenRecording(day, "../media/run.raw");
        ASSERT_NE(group, nullptr);
        ASSERT_NE(group->GetVideoNotes(0), nullptr);
        group->GetVideoNotes(0)->SetFrameNote(frame, QString::fromUtf8(text));
        ASSERT_TRUE(group->WriteMemberNotes());
        // The group's modified flag is cleared so the close below runs with no message box answer
        // queued.
        group->SetModifiedFlag(FALSE);
        ASSERT_NO_FATAL_FAILURE(CloseEverything());
    }
    CMeasurementFormDoc* group = OpenRecording("day3", "../media/run.raw");
    ASSERT_NE(group, nullptr);
    QString text;
    // Day three must see both frames' notes, so day two's write kept the note loaded from day one.
    EXPECT_TRUE(group->GetVideoNotes(0)->GetFrameNote(3, &text));
    EXPECT_EQ(text, QStringLiteral("impact"));
    EXPECT_TRUE(group->GetVideoNotes(0)->GetFrameNote(7, &text));
    EXPECT_EQ(text, QStringLiteral("rebound"));
    group->SetModifiedFlag(FALSE);
}

TEST_F(SecondDayTableTest, TrackingDataOfBothDaysIsKept) {
    const QString file = WorkPath("saved/run.trk");
    // The tracking file lives in saved, outside the day folders, and is chosen through the file
    // dialog answer each time.
    for (const auto& [day, frame] : {std::pair{"day1", 3}, std::pair{"day2", 9}}) {
        CMeasurementFormDoc* group = OpenRecording(day, "../media/run.raw");
        CVideoAnalysis* analysis = Analysis(group);
        ASSERT_NE(analysis, nullptr);
        // On day one no file exists yet, so the single feature is created by hand; on day two
        // yesterday's file is opened and must already hold the frame 3 point.
        if (QFile::exists(file)) {
            Prompter().AnswerFileDialog({file});
            ASSERT_TRUE(analysis->OnAnalysisCommand(CVidView::kOpenTrackingData));
            ASSERT_TRUE(HasPoint(analysis, 3)) << "yesterday's point is missing";
        } else {
            ASSERT_EQ(analysis->GetFeatureSet().SetFeatureCount(1), S_OK);
        }
        // The x value is 40 plus the frame, so frame 3 gets (43, 50) and frame 9 gets (49, 50).
        ASSERT_NO_FATAL_FAILURE(SetPoint(analysis, frame, 40 + frame, 50));
        Prompter().AnswerFileDialog({file});
        ASSERT_TRUE(analysis->OnAnalysisCommand(CVidView::kSaveTrackingData));
        // A successful save must clear the tracking modified state.
        EXPECT_FALSE(analysis->IsTrackingModified());
        group->SetModifiedFlag(FALSE);
        ASSERT_NO_FATAL_FAILURE(CloseEverything());
    }
    CVideoAnalysis* analysis = Analysis(OpenRecording("day3", "../media/run.raw"));
    ASSERT_NE(analysis, nullptr);
    Prompter().AnswerFileDialog({file});
    ASSERT_TRUE(analysis->OnAnalysisCommand(CVidView::kOpenTrackingData));
    EXPECT_TRUE(HasPoint(analysis, 3));
    EXPECT_TRUE(HasPoint(analysis, 9));
    // Frame 5 was never set, so a point there would mean the file gained points nobody added.
    EXPECT_FALSE(HasPoint(analysis, 5));
}

TEST_F(SecondDayTableTest, APlayGroupOfBothDaysIsKept) {
    {
        // One channel of 20 scans at 1000 scans per second, 10 scans per frame, is saved as
        // media/run.mdat; the block ends the data set before any group opens the file.
        CSensorDataSet data;
        CVidraData& values = *data.GetData();
        values.m_onFlags[0] = 1;
        values.m_channels.assign(1, std::vector<float>(20, 1.5f));
        values.m_nTotalScans = 20;
        values.m_nScanRate = 1000;
        values.m_nScansPerFrame = 10;
        ASSERT_EQ(data.Save(WorkPath("media/run.mdat")), S_OK);
    }
    const QString file = WorkPath("saved/both.playgrp");
    CMeasurementFormDoc* group = OpenRecording("day1", "../media/run.raw");
    ASSERT_NE(group, nullptr);
    // Day one writes a play group holding only the video.
    ASSERT_TRUE(group->WritePlayGroupFile(file));
    group->SetModifiedFlag(FALSE);
    ASSERT_NO_FATAL_FAILURE(CloseEverything());

    // Day two opens the play group itself, from a different folder, then adds the data file and
    // writes the group back over the same file.
    group = OpenRecording("day2", "../saved/both.playgrp");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetVideoCount(), 1);
    ASSERT_TRUE(group->AddPlaybackFromFile(WorkPath("media/run.mdat"), 0, 0, nullptr, nullptr));
    ASSERT_TRUE(group->WritePlayGroupFile(file));
    group->SetModifiedFlag(FALSE);
    ASSERT_NO_FATAL_FAILURE(CloseEverything());

    group = OpenRecording("day3", "../saved/both.playgrp");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetVideoCount(), 1);
    ASSERT_EQ(group->GetDataCount(), 1);
    // Both member paths must come back as full paths under the work folder, although the group was
    // written and opened from different day folders.
    EXPECT_EQ(group->GetVideoPath(0), WorkPath("media/run.raw"));
    EXPECT_EQ(group->GetDataPath(0), WorkPath("media/run.mdat"));
    group->SetModifiedFlag(FALSE);
}

// Text in any script, a C1 control among it, comes back as typed from each file it is stored
// in; text the 8-bit code page holds keeps its narrow form.
TEST_F(SecondDayTableTest, TextInAnyScriptComesBackAsTyped) {
    // The texts mix Greek letters, Han characters, the C1 control U+0085 and a degree sign, so
    // each store is tried with wide text, a control code and text that fits the 8-bit code page.
    const QStringList texts = {QString::fromUtf8("R=5 \u03A9, \u0394t 2 ms"),
                               QString::fromUtf8("Messung \u6E29\u5EA6 \u03A9"),
                               QStringLiteral("C1 ") + QChar(0x85) + QStringLiteral(" end"),
                               QString::fromUtf8("5\u00B0 links")};
    for (const QString& text : texts) {
        // Every failure inside the loop is labelled with the text that caused it.
        SCOPED_TRACE(text.toStdString());
        // Annotation texts and dimension labels.
        {
            CAnnotateDoc annotations;
            auto* label = new CDrawText;
            label->SetPoint(0, {4, 5}, TRUE, FALSE);
            label->SetPoint(1, {40, 25}, TRUE, FALSE);
            label->SetText(text);
            annotations.GetObjectList()->push_back(label);
            auto* dimension = new CDrawDimLength;
            dimension->SetPoint(0, {4, 50}, TRUE, FALSE);
            dimension->SetPoint(1, {80, 50}, TRUE, FALSE);
            dimension->SetLabel(TRUE, text);
            annotations.GetObjectList()->push_back(dimension);
            // Each text overwrites the same file; the save returns 1 on success.
            ASSERT_EQ(annotations.SaveAnnotations(WorkPath("saved/text.ant"), TRUE), 1);
            CAnnotateDoc back;
            ASSERT_EQ(back.LoadAnnotations(WorkPath("saved/text.ant"), TRUE), 1);
            ASSERT_EQ(back.GetObjectList()->size(), 2u);
            // Objects come back in saved order, the text first and the dimension second.
            EXPECT_EQ(dynamic_cast<CDrawText*>(back.GetObjectList()->at(0))->GetText(), text);
            EXPECT_EQ(dynamic_cast<CDrawDimLength*>(back.GetObjectList()->at(1))->GetLabelText(),
                      text);
        }
        // A recording's side-file name.
        {
            CCfgFileInfo info;
            info.m_name = text;
            info.m_rate = 100;
            info.m_rateHz = 100;
            info.m_exposureNs = 1000;
            ASSERT_EQ(info.Save(WorkPath("saved/text.cfg")), 1);
            CCfgFileInfo back;
            // The name must survive a save and load of the side file unchanged.
            ASSERT_EQ(back.Load(WorkPath("saved/text.cfg"), nullptr, false), 1);
            EXPECT_EQ(back.m_name, text);
        }
        // Channel names and units of a data file.
        {
            CSensorDataSet data;
            CVidraData& values = *data.GetData();
            values.m_onFlags[0] = 1;
            values.m_channels.assign(1, std::vector<float>(4, 2.0f));
            values.m_nTotalScans = 4;
            values.m_nScanRate = 1000;
            values.m_nScansPerFrame = 1;
            values.m_labels[0] = text;
            // The unit gets "/s" appended so label and unit differ and a swap between them would
            // show.
            values.m_units[0] = text + QStringLiteral("/s");
            ASSERT_EQ(data.Save(WorkPath("saved/text.mdat")), S_OK);
            CSensorDataSet back;
            ASSERT_EQ(back.Open(WorkPath("saved/text.mdat")), S_OK);
            EXPECT_EQ(back.GetData()->m_labels[0], text);
            EXPECT_EQ(back.GetData()->m_units[0], text + QStringLiteral("/s"));
        }
        // Strings of an option file.
        {
            CDlgSnapkeepOptions options;
            options.m_snapkeepValue.m_baseName = text;
            options.m_snapkeepValue.m_dirs = {QStringLiteral("/data/") + text};
            // Saving and loading take no path, so both dialogs use the same option file location.
            ASSERT_EQ(options.SaveOptionFile(), S_OK);
            CDlgSnapkeepOptions back;
            ASSERT_EQ(back.LoadOptionFile(), S_OK);
            EXPECT_EQ(back.m_snapkeepValue.m_baseName, text);
            // The directory list is compared with the original list, including its text-bearing
            // entry.
            EXPECT_EQ(back.m_snapkeepValue.m_dirs, options.m_snapkeepValue.m_dirs);
        }
    }
}

}  // namespace
