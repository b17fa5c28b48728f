// Every way the program saves a file, onto a file system with no room left (a video save also
// with room for its side file, or for a few frames, so that its own writes fail): each save
// fails with a message naming what failed, no file appears there, and the older file of the
// name stays byte for byte.

#include "app/SplashWnd.h"
#include "app/tests/ProgramFolderTest.h"
#include "frames/FileNames.h"
#include "frames/SampleRecording.h"
#include "frames/SaveVideoParams.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/NotesFile.h"
#include "groups/RecordingNotes.h"
#include "sensordata/model/SensorDataSet.h"
#include "testsupport/FolderSnapshot.h"
#include "testsupport/FullFileSystem.h"
#include "tracking/AnalysisSettings.h"
#include "tracking/VideoAnalysis.h"
#include "views/AnnotateDoc.h"
#include "views/DrawRect.h"
#include "views/VidView.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace {

enum class Writer {
    Avi,
    MjpegAvi,
    BmpSet,
    TiffSet,
    JpegSet,
    DataFile,
    PlayGroupFile,
    Annotations,
    Notes,
    TrackingData,
    Calibration,
    DataText,
    DataWorkbook,
    AnalysisText,
    AnalysisWorkbook,
};

struct Case {
    Writer writer;
    const char* destination;      // as the user names it
    const char* oldFile;          // the file of that name already there
    const char* message;          // "%1": the folder of the full file system
    bool asksForTheFile = false;  // in a file dialog, answered with the destination
    qint64 roomLeft = 0;          // bytes the file system still takes
};

// Room for the side file of a video save, not for a frame: the frames' own writes fail.
constexpr qint64 kSideFileRoom = 8192;
// Room for the side file and two frames of 256 × 192 bytes as BMP files (13 pages each).
constexpr qint64 kTwoFramesRoom = 4096 + 2 * 13 * 4096 + 4096;

class FullFileSystemTableTest : public ProgramFolderTest,
                                public ::testing::WithParamInterface<Case> {
protected:
    // A video or data playback saved through its group, as Save Active Playback As does once
    // the user has named the file.
    void SavePlayback(int type, int kind, int imageType, const QString& destination,
                      const QString& codec = {}) {
        CSaveVideoParams params = QuietSaveParams(kind, imageType, destination, 0, 39, codec);
        const int id =
            type == CMeasurementFormDoc::kTypeVideo ? m_group->GetVideoSourceId(0) : m_dataId;
        EXPECT_FALSE(m_group->SavePlayback(id, type, &params));
    }

    // A command of the video's tracking menu; the file it asks for is the test's answer.
    void AnalysisCommand(UINT id) {
        auto* analysis = dynamic_cast<CVideoAnalysis*>(m_group->GetVideoAnalysis(0));
        ASSERT_NE(analysis, nullptr);
        EXPECT_TRUE(analysis->OnAnalysisCommand(id));
    }

    void Save(Writer writer, const QString& destination) {
        const int video = CMeasurementFormDoc::kTypeVideo;
        const CMemberDataRef data = m_group->GetDataRefById(m_dataId, nullptr);
        ASSERT_NE(data.Get(), nullptr);
        switch (writer) {
            case Writer::Avi:
                return SavePlayback(video, CSaveVideoParams::kAvi, 0, destination);
            case Writer::MjpegAvi:
                return SavePlayback(video, CSaveVideoParams::kAvi, 0, destination,
                                    QStringLiteral("Motion JPEG (MJPEG)"));
            case Writer::BmpSet:
                return SavePlayback(video, CSaveVideoParams::kSequence, CSaveVideoParams::kBmp,
                                    destination);
            case Writer::TiffSet:
                return SavePlayback(video, CSaveVideoParams::kSequence, CSaveVideoParams::kTiff,
                                    destination);
            case Writer::JpegSet:
                return SavePlayback(video, CSaveVideoParams::kSequence, CSaveVideoParams::kJpeg,
                                    destination);
            case Writer::DataFile:
                return SavePlayback(CMeasurementFormDoc::kTypeData, CSaveVideoParams::kDataFile, 0,
                                    destination);
            case Writer::PlayGroupFile:
                EXPECT_FALSE(m_group->WritePlayGroupFile(destination));
                return;
            case Writer::Annotations: {
                CAnnotateDoc annotations;
                auto* rect = new CDrawRect;
                rect->SetPoint(0, {1, 2}, TRUE, FALSE);
                rect->SetPoint(1, {3, 4}, TRUE, FALSE);
                annotations.GetObjectList()->push_back(rect);
                EXPECT_EQ(annotations.SaveAnnotations(destination, FALSE), 0);
                return;
            }
            case Writer::Notes: {
                CRecordingNotes notes;
                notes.ResetAll(CSampleRecording::kFrames, 0);
                notes.SetFrameNote(3, QStringLiteral("impact"));
                EXPECT_FALSE(CNotesFile().SaveNotes(destination, notes, 3));
                return;
            }
            case Writer::TrackingData:
                return AnalysisCommand(CVidView::kSaveTrackingData);
            case Writer::AnalysisText:
                return AnalysisCommand(CVidView::kExportAnalysisText);
            case Writer::AnalysisWorkbook:
                return AnalysisCommand(CVidView::kExportAnalysisWorkbook);
            case Writer::Calibration: {
                CAnalysisSettings settings;
                EXPECT_EQ(settings.SaveToFile(destination), E_FAIL);
                return;
            }
            case Writer::DataText:
                EXPECT_EQ(data->ExportText(destination), E_FAIL);
                return;
            case Writer::DataWorkbook:
                data->ExportToExcel(QStringLiteral("run"), 0);
                return;
        }
    }

    CMeasurementFormDoc* m_group = nullptr;
    int m_dataId = -1;
};

TEST_P(FullFileSystemTableTest, FailsWithAMessageAndLeavesTheOldFileAndNoNewOne) {
    const Case c = GetParam();
    ASSERT_TRUE(m_app.InitInstance());
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    // The recording and its data file lie on an ordinary file system.
    const QString recording = m_folder + "/run.raw";
    ASSERT_TRUE(CSampleRecording::Write(recording));
    CSensorDataSet dataFile;
    ASSERT_EQ(dataFile.Init(2, 10, 1, 1000.0, 0), S_OK);
    ASSERT_EQ(dataFile.Save(m_folder + "/run.mdat"), S_OK);
    m_group = OpenProject(recording);
    ASSERT_NE(m_group, nullptr);
    ASSERT_TRUE(m_group->AddPlaybackFromFile(m_folder + "/run.mdat", 0, 0, nullptr, nullptr));
    int last[5] = {};
    m_group->GetLastAdded(&last[0], &last[1], &last[2], &last[3], &last[4]);
    ASSERT_EQ(last[0], CMeasurementFormDoc::kTypeData);
    m_dataId = last[2];
    Pump();

    const QString mountPoint = WorkPath("full");
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    FullFileSystem full(mountPoint);
    ASSERT_FALSE(full.Folder().isEmpty()) << full.Error().toStdString();
    const QString folder = full.Folder();
    {
        QFile old(folder + "/" + QString::fromLatin1(c.oldFile));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write("the older file"), 14);
    }
    ASSERT_TRUE(full.Fill(c.roomLeft)) << full.Error().toStdString();
    const auto before = FolderSnapshot(folder);

    const QString destination = folder + "/" + QString::fromLatin1(c.destination);
    if (c.asksForTheFile)
        Prompter().AnswerFileDialog({destination});
    QString message = QString::fromUtf8(c.message);
    if (message.contains(QLatin1String("%1")))
        message = message.arg(folder);
    Prompter().ExpectMessageBox(message, IDOK);
    Save(c.writer, destination);
    Pump();

    EXPECT_TRUE(FolderSnapshot(folder) == before) << "a file changed or appeared";
    QFile old(folder + "/" + QString::fromLatin1(c.oldFile));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the older file"));
    m_group->SetModifiedFlag(FALSE);
}

constexpr const char* kAviWriteFailure =
    "FAILED(hr=0x80004005) in WriteFile(hFile, pData, cbData, &cbWritten, NULL)\n";
constexpr const char* kWorkbookFailure =
    "Could not save the workbook %1/old.xlsx.\nZip generic error ZIP_ERRNO while creating the "
    "xlsx file.";

const Case kCases[] = {
    // A video save writes its side file first, then the frames; the side file of a set under
    // new names stays as it was.
    {Writer::Avi, "old.avi", "old.avi", kAviWriteFailure, false, kSideFileRoom},
    {Writer::MjpegAvi, "old.avi", "old.avi", kAviWriteFailure, false, kSideFileRoom},
    {Writer::Avi, "old.avi", "old.avi", "Could not save configuration file."},
    {Writer::BmpSet, "old.bmp", "old.cfg", "Error writing frame to file %1/old_00.bmp", false,
     kSideFileRoom},
    {Writer::BmpSet, "old.bmp", "old.cfg", "Error writing frame to file %1/old_02.bmp", false,
     kTwoFramesRoom},
    {Writer::BmpSet, "old.bmp", "old_00.bmp", "Could not save configuration file."},
    {Writer::TiffSet, "old.tif", "old.cfg", "Error writing frame to file %1/old_00.tif", false,
     kSideFileRoom},
    {Writer::JpegSet, "old.jpg", "old.cfg", "Error writing frame to file %1/old_00.jpg", false,
     kSideFileRoom},
    {Writer::DataFile, "old.mdat", "old.mdat", "Could not save data file."},
    {Writer::PlayGroupFile, "old.playgrp", "old.playgrp",
     "The play group file %1/old.playgrp could not be written."},
    {Writer::Annotations, "old.ant", "old.ant",
     "During annotation saving to %1/old.ant, the following error occurred:\nThere was not "
     "enough space on the disk for %1/old.ant.saving."},
    {Writer::Notes, "old.raw", "old.ntv", "Could not create binary file."},
    {Writer::TrackingData, "old.trk", "old.trk",
     "The tracking data could not be saved to %1/old.trk.", true},
    {Writer::Calibration, "old.cal", "old.cal", "Could not write calibration file"},
    {Writer::DataText, "old.txt", "old.txt", "Could not save data file."},
    {Writer::DataWorkbook, "old.xlsx", "old.xlsx", kWorkbookFailure, true},
    {Writer::AnalysisText, "old.txt", "old.txt", "An error occurred during export to file.", true},
    {Writer::AnalysisWorkbook, "old.xlsx", "old.xlsx", kWorkbookFailure, true},
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const writers[] = {
        "Avi",         "MjpegAvi",      "BmpSet",       "TiffSet",      "JpegSet",
        "DataFile",    "PlayGroupFile", "Annotations",  "Notes",        "TrackingData",
        "Calibration", "DataText",      "DataWorkbook", "AnalysisText", "AnalysisWorkbook"};
    const char* room = info.param.roomLeft == 0               ? "NoRoom"
                       : info.param.roomLeft == kSideFileRoom ? "RoomForTheSideFile"
                                                              : "RoomForTwoFrames";
    return std::string(writers[static_cast<int>(info.param.writer)]) + room;
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, FullFileSystemTableTest, ::testing::ValuesIn(kCases),
                         CaseName);

}  // namespace
