// Every way the program saves a file, aimed at a recording open in it, at another name of that
// recording, at the data file open beside it and at its configuration side file: each save is
// refused with a message and no file of the folder changes, nor does a new one appear. A video
// save whose side file is that of another recording, open or not, asks first; No changes
// nothing either.

#include "app/SpanrecApp.h"
#include "app/SplashWnd.h"
#include "app/tests/ProgramFolderTest.h"
#include "devices/ConvertWizardSheet.h"
#include "frames/FileNames.h"
#include "frames/SampleRecording.h"
#include "frames/SaveVideoParams.h"
#include "groups/GeneralDoc.h"
#include "groups/MeasurementFormDoc.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/View.h"
#include "platform/media/tests/TestAviWriter.h"
#include "sensordata/model/SensorDataSet.h"
#include "testsupport/FolderSnapshot.h"
#include "views/AnnotateDoc.h"
#include "views/DrawRect.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>

#include <unistd.h>

namespace {

constexpr UINT kNewRecordController2 = 33131;

enum class Writer {
    PlaybackAvi,
    PlaybackBmp,
    PlaybackTiff,
    PlaybackJpeg,
    DataFile,
    PlayGroupFile,
    ConversionWizard,
    Annotations,
    RecordController,
    DataText,
};

// What the destination is to the open recording "run.raw"; or a name whose side file is that of
// the recording "other.raw", which is not open.
enum class Target { Recording, HardLink, DataFile, SideFile, BesideOther };

struct Case {
    Writer writer;
    Target target;
    const char* destination;  // as the user names it; a hard link is made under this name
    const char* refused;      // the file the message names; null: the save dialog's own text
};

QString OtherSideFileQuestion(const QString& folder) {
    return QStringLiteral(
               "%1/other.cfg is the settings file of the recording other.raw.\n"
               "Replace it?")
        .arg(folder);
}

QString Refusal(const QString& path) {
    return QStringLiteral(
               "The file %1 is open as a recording or one of its files and cannot be "
               "written.\nChoose another file name.")
        .arg(path);
}

class WriteDestinationTableTest : public ProgramFolderTest,
                                  public ::testing::WithParamInterface<Case> {
protected:
    QString In(const char* name) const { return m_folder + "/" + QString::fromLatin1(name); }

    // Video or data playback saved through its group, as Save Active Playback As does once the
    // user has named the file.
    void SavePlayback(int type, int kind, int imageType, const QString& destination) {
        CSaveVideoParams params;
        params.m_outputKind = kind;
        params.m_imageType = imageType;
        params.m_outputPath = destination;
        params.m_outputStem = destination;
        if (kind == CSaveVideoParams::kSequence) {
            params.m_outputStem = GetSequenceBaseName(destination, false);
            params.m_outputPath = params.m_outputStem + CSaveVideoParams::ImageExtension(imageType);
            params.m_outputStem += '_';
        }
        params.m_firstFrame = 0;
        params.m_lastFrame = 1;
        params.m_quiet = 1;
        const int id =
            type == CMeasurementFormDoc::kTypeVideo ? m_group->GetVideoSourceId(0) : m_dataId;
        EXPECT_FALSE(m_group->SavePlayback(id, type, &params));
    }

    void Save(Writer writer, const QString& destination) {
        const int video = CMeasurementFormDoc::kTypeVideo;
        switch (writer) {
            case Writer::PlaybackAvi:
                return SavePlayback(video, CSaveVideoParams::kAvi, 0, destination);
            case Writer::PlaybackBmp:
                return SavePlayback(video, CSaveVideoParams::kSequence, CSaveVideoParams::kBmp,
                                    destination);
            case Writer::PlaybackTiff:
                return SavePlayback(video, CSaveVideoParams::kSequence, CSaveVideoParams::kTiff,
                                    destination);
            case Writer::PlaybackJpeg:
                return SavePlayback(video, CSaveVideoParams::kSequence, CSaveVideoParams::kJpeg,
                                    destination);
            case Writer::DataFile:
                return SavePlayback(CMeasurementFormDoc::kTypeData, CSaveVideoParams::kDataFile, 0,
                                    destination);
            case Writer::PlayGroupFile:
                EXPECT_FALSE(m_group->WritePlayGroupFile(destination));
                return;
            case Writer::ConversionWizard: {
                CConvertWizardSheet sheet(m_app.m_pMainWnd);
                EXPECT_EQ(sheet.ConvertToPlayGroup(In("older.avi"), destination), 0);
                return;
            }
            case Writer::Annotations: {
                CAnnotateDoc annotations;
                auto* rect = new CDrawRect;
                rect->SetPoint(0, {1, 2}, TRUE, FALSE);
                rect->SetPoint(1, {3, 4}, TRUE, FALSE);
                annotations.GetObjectList()->push_back(rect);
                EXPECT_EQ(annotations.SaveAnnotations(destination, FALSE), 0);
                return;
            }
            case Writer::RecordController: {
                m_app.OnCmdMsg(kNewRecordController2, CN_COMMAND, nullptr, nullptr);
                Pump();
                CDocTemplate* controllers = m_app.GetTemplateByKey(QStringLiteral("DT:Rec2"));
                ASSERT_NE(controllers, nullptr);
                POSITION pos = controllers->GetFirstDocPosition();
                ASSERT_NE(pos, nullptr);
                CDocument* controller = controllers->GetNextDoc(pos);
                EXPECT_FALSE(controller->DoSave(destination));
                // Its window is a top-level one of its own, which the main window's end leaves.
                controller->OnCloseDocument();
                return;
            }
            case Writer::DataText: {
                const CMemberDataRef data = m_group->GetDataRefById(m_dataId, nullptr);
                ASSERT_NE(data.Get(), nullptr);
                EXPECT_EQ(data->ExportText(destination), E_FAIL);
                return;
            }
        }
    }

    CMeasurementFormDoc* m_group = nullptr;
    int m_dataId = -1;
};

TEST_P(WriteDestinationTableTest, IsRefusedAndNoFileChanges) {
    const Case c = GetParam();
    ASSERT_TRUE(m_app.InitInstance());
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    // The recording with its side file "run.cfg", and its data file.
    ASSERT_TRUE(CSampleRecording::Write(In("run.raw")));
    ASSERT_TRUE(QFile::exists(In("run.cfg")));
    CSensorDataSet data;
    ASSERT_EQ(data.Init(2, 10, 1, 1000.0, 0), S_OK);
    ASSERT_EQ(data.Save(In("run.mdat")), S_OK);
    // What the conversion wizard converts.
    ASSERT_TRUE(WriteTestAvi(In("older.avi"), {TestAviKind::RawBgr24, 32, 24, 2, 0}));
    // A recording the program does not hold, with its side file "other.cfg".
    ASSERT_TRUE(CSampleRecording::Write(In("other.raw")));
    const QString destination = In(c.destination);
    if (c.target == Target::HardLink) {
        ASSERT_EQ(::link(QFile::encodeName(In("run.raw")).constData(),
                         QFile::encodeName(destination).constData()),
                  0);
    }

    auto* project = dynamic_cast<CGeneralDoc*>(m_app.OpenDocumentFile(In("run.raw")));
    ASSERT_NE(project, nullptr);
    Pump();
    CView* groupView = project->FindPlayGroupView();
    ASSERT_NE(groupView, nullptr);
    m_group = dynamic_cast<CMeasurementFormDoc*>(groupView->GetDocument());
    ASSERT_NE(m_group, nullptr);
    ASSERT_TRUE(m_group->AddPlaybackFromFile(In("run.mdat"), 0, 0, nullptr, nullptr));
    int last[5] = {};
    m_group->GetLastAdded(&last[0], &last[1], &last[2], &last[3], &last[4]);
    ASSERT_EQ(last[0], CMeasurementFormDoc::kTypeData);
    m_dataId = last[2];
    Pump();
    const auto before = FolderSnapshot(m_folder);

    if (c.target == Target::BesideOther)
        Prompter().ExpectMessageBox(OtherSideFileQuestion(m_folder), IDNO);
    else
        Prompter().ExpectMessageBox(c.refused
                                        ? Refusal(In(c.refused))
                                        : QStringLiteral("Cannot overwrite a currently open file."),
                                    IDOK);
    Save(c.writer, destination);
    Pump();

    EXPECT_TRUE(FolderSnapshot(m_folder) == before) << "a file changed or appeared";
    // What a close asks about the group it opened is no part of this table.
    m_group->SetModifiedFlag(FALSE);
}

const Case kCases[] = {
    // An AVI over a file held open gets the save dialog's own words; over the side file, ours.
    {Writer::PlaybackAvi, Target::Recording, "run.raw", nullptr},
    {Writer::PlaybackAvi, Target::HardLink, "linked.avi", nullptr},
    {Writer::PlaybackAvi, Target::DataFile, "run.mdat", nullptr},
    {Writer::PlaybackAvi, Target::SideFile, "run.cfg", "run.cfg"},
    {Writer::PlaybackAvi, Target::BesideOther, "other.avi", nullptr},
    // A numbered set named after the recording would write its side file; one whose frame is
    // another name of the recording would write over that frame.
    {Writer::PlaybackBmp, Target::Recording, "run.raw", "run.cfg"},
    {Writer::PlaybackBmp, Target::HardLink, "linked_0.bmp", "linked_0.bmp"},
    {Writer::PlaybackBmp, Target::DataFile, "run.mdat", "run.cfg"},
    {Writer::PlaybackBmp, Target::SideFile, "run.cfg", "run.cfg"},
    {Writer::PlaybackBmp, Target::BesideOther, "other.bmp", nullptr},
    {Writer::PlaybackTiff, Target::Recording, "run.raw", "run.cfg"},
    {Writer::PlaybackTiff, Target::HardLink, "linked_0.tif", "linked_0.tif"},
    {Writer::PlaybackTiff, Target::DataFile, "run.mdat", "run.cfg"},
    {Writer::PlaybackTiff, Target::SideFile, "run.cfg", "run.cfg"},
    {Writer::PlaybackTiff, Target::BesideOther, "other.tif", nullptr},
    {Writer::PlaybackJpeg, Target::Recording, "run.raw", "run.cfg"},
    {Writer::PlaybackJpeg, Target::HardLink, "linked_0.jpg", "linked_0.jpg"},
    {Writer::PlaybackJpeg, Target::DataFile, "run.mdat", "run.cfg"},
    {Writer::PlaybackJpeg, Target::SideFile, "run.cfg", "run.cfg"},
    {Writer::PlaybackJpeg, Target::BesideOther, "other.jpg", nullptr},
    {Writer::DataFile, Target::Recording, "run.raw", "run.raw"},
    {Writer::DataFile, Target::HardLink, "linked.mdat", "linked.mdat"},
    {Writer::DataFile, Target::DataFile, "run.mdat", "run.mdat"},
    {Writer::DataFile, Target::SideFile, "run.cfg", "run.cfg"},
    {Writer::PlayGroupFile, Target::Recording, "run.raw", "run.raw"},
    {Writer::PlayGroupFile, Target::HardLink, "linked.playgrp", "linked.playgrp"},
    {Writer::PlayGroupFile, Target::DataFile, "run.mdat", "run.mdat"},
    {Writer::PlayGroupFile, Target::SideFile, "run.cfg", "run.cfg"},
    {Writer::ConversionWizard, Target::Recording, "run.raw", "run.raw"},
    {Writer::ConversionWizard, Target::HardLink, "linked.playgrp", "linked.playgrp"},
    {Writer::ConversionWizard, Target::DataFile, "run.mdat", "run.mdat"},
    {Writer::ConversionWizard, Target::SideFile, "run.cfg", "run.cfg"},
    {Writer::Annotations, Target::Recording, "run.raw", "run.raw"},
    {Writer::Annotations, Target::HardLink, "linked.ant", "linked.ant"},
    {Writer::Annotations, Target::DataFile, "run.mdat", "run.mdat"},
    {Writer::Annotations, Target::SideFile, "run.cfg", "run.cfg"},
    {Writer::RecordController, Target::Recording, "run.raw", "run.raw"},
    {Writer::RecordController, Target::HardLink, "linked.recc", "linked.recc"},
    {Writer::RecordController, Target::DataFile, "run.mdat", "run.mdat"},
    {Writer::RecordController, Target::SideFile, "run.cfg", "run.cfg"},
    {Writer::DataText, Target::Recording, "run.raw", "run.raw"},
    {Writer::DataText, Target::HardLink, "linked.au2", "linked.au2"},
    {Writer::DataText, Target::DataFile, "run.mdat", "run.mdat"},
    {Writer::DataText, Target::SideFile, "run.cfg", "run.cfg"},
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const writers[] = {
        "PlaybackAvi",   "PlaybackBmp",      "PlaybackTiff", "PlaybackJpeg",     "DataFile",
        "PlayGroupFile", "ConversionWizard", "Annotations",  "RecordController", "DataText"};
    static const char* const targets[] = {"Recording", "HardLink", "DataFile", "SideFile",
                                          "BesideOther"};
    return std::string(writers[static_cast<int>(info.param.writer)]) + "Over" +
           targets[static_cast<int>(info.param.target)];
}

INSTANTIATE_TEST_SUITE_P(EveryWriterEveryHeldFile, WriteDestinationTableTest,
                         ::testing::ValuesIn(kCases), CaseName);

}  // namespace
