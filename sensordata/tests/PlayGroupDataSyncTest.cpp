// A play group with a video and a data file, synchronised on their zero points under the
// group file's name: the group's play control moves the data's cursor, the data's cursor moves
// the video, and each move reaches the data window's play bar.

#include "frames/CfgFileInfo.h"
#include "frames/SampleRecording.h"
#include "groups/GeneralDoc.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/MeasurementView.h"
#include "groups/ProjectGroupKinds.h"
#include "platform/excel/tests/XlsxReader.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/ResourceChain.h"
#include "platform/media/tests/TestAviWriter.h"
#include "resources/ProgramResources.h"
#include "sensordata/DataDisplayDlg.h"
#include "sensordata/DataFrameVCF.h"
#include "sensordata/DataPlayDoc.h"
#include "sensordata/DataPlayView.h"
#include "sensordata/DataQNPlayDoc.h"
#include "sensordata/DataQNPlayFrameVCF.h"
#include "sensordata/DataQNPlayView.h"
#include "sensordata/tests/DataFiles.h"
#include "sensorres/SondrelModule.h"
#include "shell/DlgOptionsBase.h"
#include "shell/MainFrame.h"
#include "shell/VidraApp.h"
#include "shell/ViewChildedFrame.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/OpenedFiles.h"
#include "views/StreamWnd.h"
#include "views/VidDoc.h"
#include "views/VidFrame.h"
#include "views/VidView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <cmath>

namespace {

// Stands in for a menu item's update state. It keeps only the last value passed to Enable and
// starts at TRUE, so a command whose update handler never calls Enable reads as enabled.
class CEnableProbe : public CCmdUI {
public:
    void Enable(BOOL bOn) override { enabled = bOn; }
    BOOL enabled = TRUE;
};

// Builds, for every test, a shown main frame and document templates looked up by key, and sets the
// run-time classes a group uses for its own view, its members and its data frames. TearDown undoes
// these in roughly the reverse order.
class PlayGroupDataSyncTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        // Resources are registered and the module is added before LoadFrame, which loads frame
        // resource 128 from them.
        CProgramResources::Register();
        CResourceChain::AddModule(RmResourceModule());
        // The application folder is the test's work directory until TearDown clears it.
        CDlgOptionsBase::SetApplicationFolder(WorkDir());
        m_main = new CMainFrame;
        ASSERT_TRUE(m_main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        // Made the app's main window; TearDown destroys the frame only if it is still that window.
        m_app.m_pMainWnd = m_main;
        m_main->ShowWindow(SW_SHOW);
        // Set before any group document exists, so every group opened in these tests builds its
        // view and members from these classes.
        CProjectGroupKinds kinds;
        kinds.playGroupView = RUNTIME_CLASS(CMeasurementView);
        kinds.playbackView = RUNTIME_CLASS(CPlaybackView);
        kinds.dataFrame = RUNTIME_CLASS(CDataFrameVCF);
        kinds.dataPlayFrame = RUNTIME_CLASS(CDataQNPlayFrameVCF);
        CGeneralDoc::SetGroupKinds(kinds);
        // Four templates under the keys CreateDocumentByKey looks up. The two data-play kinds
        // share one frame class but differ in document and view.
        AddTemplate("DT:Meas2", CMeasurementFormDoc::kDocString, RUNTIME_CLASS(CMeasurementFormDoc),
                    RUNTIME_CLASS(CViewChildedFrame), RUNTIME_CLASS(CMeasurementView));
        AddTemplate("DT:Vid", "\nVid\nVid\nVideo Files\n.avi;.raw\n\n", RUNTIME_CLASS(CVidDoc),
                    RUNTIME_CLASS(CVidFrame), RUNTIME_CLASS(CVidView));
        AddTemplate("DT:QNSensPlayVCF", "\nData\nData\nData Files\n.mdat;.au2;.vidatqn\n\n",
                    RUNTIME_CLASS(CDataQNPlayDoc), RUNTIME_CLASS(CDataQNPlayFrameVCF),
                    RUNTIME_CLASS(CDataQNPlayView));
        AddTemplate("DT:PmoPlayVCF", "\nData\nData\n\n\n\n", RUNTIME_CLASS(CDataPlayDoc),
                    RUNTIME_CLASS(CDataQNPlayFrameVCF), RUNTIME_CLASS(CDataPlayView));
        // Group documents build their data sets through this factory; TearDown resets it to
        // nullptr.
        CMeasurementFormDoc::SetDataSetFactory([] { return new CSensorDataSet; });
    }
    void TearDown() override {
        // Documents are closed first, while the factory and group kinds they were built with are
        // still set.
        m_app.CloseAllDocuments(TRUE);
        CMeasurementFormDoc::SetDataSetFactory(nullptr);
        CGeneralDoc::SetGroupKinds(CProjectGroupKinds());
        if (m_app.m_pMainWnd == m_main)
            m_main->DestroyWindow();
        CDlgOptionsBase::SetApplicationFolder(QString());
        CResourceChain::RemoveModule(RmResourceModule());
        IsolatedTest::TearDown();
    }
    void AddTemplate(const char* key, const char* docString, const CRuntimeClass* doc,
                     const CRuntimeClass* frame, const CRuntimeClass* view) {
        // All four templates share resource id 151. The doc string's newline-separated fields are
        // read as Latin-1.
        auto* docTemplate = new CMultiDocTemplate(151, doc, frame, view);
        docTemplate->SetDocString(QString::fromLatin1(docString));
        m_app.AddDocTemplateWithKey(QString::fromLatin1(key), docTemplate);
    }
    // Raises the view's frame in z-order without moving or resizing it. The group view then treats
    // that member as its active playback view, as the tests assert right after.
    static void BringToTop(CView* view) {
        view->GetParentFrame()->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }

    // Constructed with the fixture, so it already exists when SetUp adds templates to it.
    CVidraApp m_app{QStringLiteral("Vidra Player")};
    CMainFrame* m_main = nullptr;
};

TEST_F(PlayGroupDataSyncTest, VideoAndDataMoveTogetherByTheTimeSinceTheirZeroPoints) {
    // A video of 100 frames/s whose zero frame is its frame 20, and a data file of 1000
    // scans/s at 10 scans per frame whose zero point is scan 200: the same moment.
    ASSERT_TRUE(CSampleRecording::Write(WorkPath("clip.raw")));
    // The sync arithmetic below rests on these two constants: with a first frame number of -20,
    // frame 20 is numbered zero.
    ASSERT_EQ(CSampleRecording::kRate, 100);
    ASSERT_EQ(CSampleRecording::kFirstFrame, -20);
    // Two channels, 1000 scans, 1000 scans/s, 10 scans per frame, zero at scan 200. The frame rate
    // and count checks below read back the rate and scan count.
    ASSERT_TRUE(WriteSensorFile(WorkPath("run.mdat"), {2, 1000, 1000, 10, 200}));
    // Members are named without a folder, beside the group file, one per line. Member 0 is the
    // video and member 1 the data, as GetMemberPlayback returns them below.
    const QString groupPath = WorkPath("pair.playgrp");
    QFile file(groupPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("clip.raw\nrun.mdat\n");
    file.close();

    auto* group = dynamic_cast<CMeasurementFormDoc*>(
        m_app.CreateDocumentByKey(QStringLiteral("DT:Meas2"), groupPath, TRUE));
    ASSERT_NE(group, nullptr);
    // Runs the queued events before the members are counted and fetched.
    QCoreApplication::processEvents();
    ASSERT_EQ(group->GetVideoCount(), 1);
    ASSERT_EQ(group->GetDataCount(), 1);
    POSITION pos = group->GetFirstViewPosition();
    auto* groupView = dynamic_cast<CMeasurementView*>(group->GetNextView(pos));
    ASSERT_NE(groupView, nullptr);
    CPlaybackView* video = groupView->GetMemberPlayback(0);
    auto* data = dynamic_cast<CDataPlayView*>(groupView->GetMemberPlayback(1));
    ASSERT_NE(video, nullptr);
    ASSERT_NE(data, nullptr);
    // The view and the group hold one data set object, so a zero point set through the group is
    // seen by the data view.
    EXPECT_EQ(data->GetDataSet().Get(), group->GetDataRef(0).Get()) << "one data set, shared";
    // Both members carry the group file's source name and base sync, which ties them to a common
    // zero.
    EXPECT_EQ(video->GetSourceName(), data->GetSourceName());
    EXPECT_TRUE(video->GetBaseSync());
    EXPECT_TRUE(data->GetBaseSync());
    EXPECT_EQ(data->GetFrameRate(), 1000.0);
    EXPECT_EQ(data->GetFrameCount(), 1000);
    auto* dataFrame = dynamic_cast<CDataQNPlayFrameVCF*>(data->GetParentFrame());
    ASSERT_NE(dataFrame, nullptr);
    CDataDisplayDlg* display = data->GetPanelHost().GetDataDisplay();
    ASSERT_NE(display, nullptr);
    int barPosition = -1;

    // The play control at video frame 20 puts the data's cursor on scan 200, and the data
    // window's play bar there.
    BringToTop(video);
    ASSERT_EQ(groupView->GetActivePlaybackView(), video);
    // Frame 20 is 0 s after the video's zero, so the data lands on its zero scan 200, and the play
    // bar follows it.
    groupView->GetPlayControl().GotoFrame(20, TRUE);
    EXPECT_EQ(video->GetCurrentFrame(), 20);
    EXPECT_EQ(data->GetCurrentFrame(), 200);
    EXPECT_EQ(display->GetCursorIndex(), 200);
    dataFrame->GetPlayBar().GetPosition(&barPosition);
    EXPECT_EQ(barPosition, 200);

    // The data's cursor dragged to scan 350 (0.15 s after its zero point) moves the video to
    // frame 35.
    BringToTop(data);
    ASSERT_EQ(groupView->GetActivePlaybackView(), data);
    // The argument counts from the data's zero point. 150 scans at 1000 scans/s is 0.15 s, which
    // at 100 frames/s is 15 frames past frame 20, giving frame 35.
    display->OnGraphCursorMoved(350.0 - 200.0);
    EXPECT_EQ(data->GetCurrentFrame(), 350);
    EXPECT_EQ(video->GetCurrentFrame(), 35);
    dataFrame->GetPlayBar().GetPosition(&barPosition);
    EXPECT_EQ(barPosition, 350);
}

// The Playback menu's exports of the data member on top: the text file and the workbook hold
// the same numbers, row by row, the workbook's channel headings following the answer about
// real units.
TEST_F(PlayGroupDataSyncTest, TheDataOnTopExportsToTextAndToAWorkbookWithTheSameNumbers) {
    // Records each path the program asks to have opened. At the end only the two workbooks are
    // listed, not the text file.
    OpenedFiles opened;
    ASSERT_TRUE(CSampleRecording::Write(WorkPath("clip.raw")));
    // Three channels, 40 scans, 1000 scans/s, 10 scans per frame, zero at scan 5. The checks below
    // use only the channel and scan counts.
    DataFileShape shape{3, 40, 1000, 10, 5};
    ASSERT_TRUE(WriteSensorFile(WorkPath("run.mdat"), shape));
    QFile file(WorkPath("pair.playgrp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("clip.raw\nrun.mdat\n");
    file.close();
    auto* group = dynamic_cast<CMeasurementFormDoc*>(
        m_app.CreateDocumentByKey(QStringLiteral("DT:Meas2"), WorkPath("pair.playgrp"), TRUE));
    ASSERT_NE(group, nullptr);
    QCoreApplication::processEvents();
    POSITION pos = group->GetFirstViewPosition();
    auto* groupView = dynamic_cast<CMeasurementView*>(group->GetNextView(pos));
    ASSERT_NE(groupView, nullptr);
    CPlaybackView* video = groupView->GetMemberPlayback(0);
    CPlaybackView* data = groupView->GetMemberPlayback(1);
    ASSERT_NE(video, nullptr);
    ASSERT_NE(data, nullptr);
    // Runs the group view's update handler for one command and reads the probe. A command that
    // nothing updates stays TRUE.
    const auto enabled = [&](UINT id) {
        CEnableProbe ui;
        ui.m_nID = id;
        groupView->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.enabled;
    };
    // Sends the command with no extra info, as a menu choice would.
    const auto command = [&](UINT id) { groupView->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); };

    BringToTop(video);
    // With the video on top both exports are disabled, and sending them anyway raises no prompt at
    // all.
    EXPECT_FALSE(enabled(32832)) << "a video on top has no data to export";
    EXPECT_FALSE(enabled(32833));
    command(32832);
    command(32833);
    EXPECT_TRUE(Prompter().Prompts().empty());

    BringToTop(data);
    EXPECT_TRUE(enabled(32832));
    EXPECT_TRUE(enabled(32833));
    // The file answer is queued before the command, which takes it when it opens its Save Data
    // dialog and writes run.au2.
    Prompter().AnswerFileDialog({WorkPath("run.au2")});
    command(32832);
    ASSERT_EQ(Prompter().FilePrompts().size(), 1u);
    EXPECT_EQ(Prompter().FilePrompts()[0].title, "Save Data");

    const QString question = "Would you like to Export the data using real units?";
    // Cancel on the units question ends the workbook export before any file dialog, so the count
    // stays at the one prompt from the text export.
    Prompter().ExpectMessageBox(question, IDCANCEL);
    command(32833);
    EXPECT_EQ(Prompter().FilePrompts().size(), 1u) << "cancel asks for no workbook";

    // Yes gives channel headings in the data's units and No in Volts; each answer is saved to its
    // own workbook.
    const struct {
        int answer;
        const char* path;
        const char* heading;
    } workbooks[] = {{IDYES, "units.xlsx", "Ch. 0 (units)"}, {IDNO, "volts.xlsx", "Ch. 0 (Volts)"}};
    for (const auto& w : workbooks) {
        Prompter().ExpectMessageBox(question, w.answer);
        Prompter().AnswerFileDialog({WorkPath(w.path)});
        command(32833);
        // Whatever path is answered, the suggested name comes from the window's name run with the
        // workbook extension.
        EXPECT_EQ(Prompter().FilePrompts().back().fileName, "run.xlsx") << "named after the window";
    }
    EXPECT_EQ(opened.Paths(), QStringList({WorkPath("units.xlsx"), WorkPath("volts.xlsx")}));

    // The text's rows: index, time and one value per channel after the eleven header lines.
    QFile text(WorkPath("run.au2"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // Empty lines are dropped, so the count is exactly the header lines plus one per scan: 11 + 40
    // = 51 here.
    const QStringList lines = QString::fromUtf8(text.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 11 + shape.scans);
    for (const auto& w : workbooks) {
        SCOPED_TRACE(w.path);
        XlsxReader reader;
        ASSERT_TRUE(reader.Open(WorkPath(w.path)));
        const auto cells = reader.Cells(1);
        // The heading row names "Index"; the data rows follow it.
        int headingRow = -1;
        // Finds the row whose column A reads Index. The digits after the letter are the row
        // number, so A3 gives 3.
        for (const auto& [name, cell] : cells)
            if (name.startsWith('A') && cell.value == "Index")
                headingRow = name.mid(1).toInt();
        ASSERT_GT(headingRow, 0);
        // Column C holds the first channel, since A and B hold the index and time as in the text
        // rows.
        EXPECT_EQ(cells.at(QString("C%1").arg(headingRow)).value, w.heading);
        for (int s = 0; s < shape.scans; ++s) {
            const QStringList fields = lines[11 + s].split('\t', Qt::SkipEmptyParts);
            ASSERT_EQ(fields.size(), 2 + shape.channels);
            for (int column = 0; column < fields.size(); ++column) {
                // Column letters are 'A' + column, so columns A to E are compared here.
                const QString name =
                    QString("%1%2").arg(QChar('A' + column)).arg(headingRow + 1 + s);
                ASSERT_EQ(cells.count(name), 1u) << name.toStdString();
                const double inText = fields[column].trimmed().toDouble();
                const double inBook = cells.at(name).value.toDouble();
                // A relative tolerance of one part in a million, floored at 1e-6 absolute for
                // values below 1.
                EXPECT_NEAR(inBook, inText, 1e-6 * std::max(1.0, std::fabs(inText)))
                    << name.toStdString();
            }
        }
    }
}

}  // namespace

// Opens the same two files as the first test, then zeroes the group and switches the graph
// numbering through the group view.
TEST_F(PlayGroupDataSyncTest, ZeroAndGraphNumberingReachTheDataMember) {
    ASSERT_TRUE(CSampleRecording::Write(WorkPath("clip.raw")));
    ASSERT_TRUE(WriteSensorFile(WorkPath("run.mdat"), {2, 1000, 1000, 10, 200}));
    const QString groupPath = WorkPath("pair.playgrp");
    QFile file(groupPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("clip.raw\nrun.mdat\n");
    file.close();
    auto* group = dynamic_cast<CMeasurementFormDoc*>(
        m_app.CreateDocumentByKey(QStringLiteral("DT:Meas2"), groupPath, TRUE));
    ASSERT_NE(group, nullptr);
    QCoreApplication::processEvents();
    POSITION pos = group->GetFirstViewPosition();
    auto* groupView = dynamic_cast<CMeasurementView*>(group->GetNextView(pos));
    ASSERT_NE(groupView, nullptr);
    CPlaybackView* video = groupView->GetMemberPlayback(0);
    auto* data = dynamic_cast<CDataPlayView*>(groupView->GetMemberPlayback(1));
    ASSERT_TRUE(video && data);
    CDataDisplayDlg* display = data->GetPanelHost().GetDataDisplay();
    ASSERT_NE(display, nullptr);

    // Zero with the data on top at scan 350: both members count from where they stand.
    BringToTop(data);
    // 150 scans past the zero at 200 puts the data on scan 350 and the video on frame 35, as in
    // the first test.
    display->OnGraphCursorMoved(350.0 - 200.0);
    ASSERT_EQ(video->GetCurrentFrame(), 35);
    // Zeroing makes each member's current position its new zero. The shared data set's zero point
    // becomes scan 350, and the video's first frame number becomes -35, so frame 35 is numbered 0.
    groupView->OnZero();
    EXPECT_EQ(group->GetDataRef(0)->GetZeroPoint(), 350);
    int zero = -1;
    // For the data, the first frame number given is the zero scan itself, not its negation as for
    // the video.
    EXPECT_TRUE(data->GetFirstFrameNumber(&zero));
    EXPECT_EQ(zero, 350);
    auto* vid = dynamic_cast<CVidView*>(video);
    ASSERT_NE(vid, nullptr);
    EXPECT_EQ(vid->GetFrameSource()->GetFirstFrameNumber(), -35);

    // The graph numbering commands of the group act on the data on top.
    ASSERT_TRUE(groupView->OnCmdMsg(32846, CN_COMMAND, nullptr, nullptr));
    // The group view handled the first numbering command and passed it to the data on top: the
    // display became data-centric with mode 1. The second command below undoes both.
    EXPECT_TRUE(display->IsDataCentric());
    EXPECT_EQ(data->GetGraphNumberingMode(), 1);
    ASSERT_TRUE(groupView->OnCmdMsg(32847, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(display->IsDataCentric());
    EXPECT_EQ(data->GetGraphNumberingMode(), 0);
}

// A plain AVI's rate comes from its recording-information block, then from its side file, and
// from its stream header when neither gives one; every time-based result follows it: the
// information box, the rate the play control times its seconds by and the cursor of a data file of
// 400 scans/s (4 scans a frame) synchronised with it.
TEST_F(PlayGroupDataSyncTest, APlainAvisRateTimesTheVideoAndTheDataBesideIt) {
    // Each case gives the rate in the recording block and in the side file. rate is the one that
    // must win, side file over block; 0 falls back to the header.
    const struct {
        const char* name;
        int blockRate;  // 0: no block
        int cfgRate;    // 0: no side file
        int rate;       // 0: the header's
    } sources[] = {
        {"no block, no side file", 0, 0, 0},
        {"block", 50, 0, 50},
        {"side file", 0, 200, 200},
        {"both, disagreeing", 50, 200, 200},
    };
    // The frame every case seeks to, which is 10/rate seconds in.
    constexpr int kFrame = 10;
    int made = 0;
    // Header rates 100 and 250 differ from every block and side-file rate, so a result equal to
    // the header shows neither was used.
    for (const int header : {100, 250}) {
        for (const auto& c : sources) {
            SCOPED_TRACE(QString("%1 at %2 fps").arg(c.name).arg(header).toStdString());
            // made gives each case its own stem, clip0 to clip7, so no case opens another's files.
            const QString stem = QStringLiteral("clip%1").arg(made++);
            TestAviLayout layout{TestAviKind::RawBgr24, 32, 24, 40, 0};
            // The layout's rate field is replaced by the header rate before the file is written.
            layout.rate = header;
            ASSERT_TRUE(WriteTestAvi(WorkPath(stem + ".avi"), layout));
            if (c.blockRate) {
                // The marker and the rate; the exposure divisor 1; nothing else set.
                QByteArray block("AVIF");
                // With the four marker bytes this makes a 76-byte block.
                block += QByteArray(72, '\0');
                for (int i = 0; i < 4; ++i) {
                    // Writes the rate little-endian into bytes 4 to 7 and the value 1 into bytes
                    // 12 to 15. For a rate of 50, bytes 4 to 7 are 32 00 00 00.
                    block[4 + i] = static_cast<char>((c.blockRate >> (8 * i)) & 0xFF);
                    block[12 + i] = static_cast<char>(i == 0 ? 1 : 0);
                }
                ASSERT_TRUE(InsertJunkChunk(WorkPath(stem + ".avi"), block));
            }
            if (c.cfgRate) {
                CCfgFileInfo info;
                info.m_rateHz = c.cfgRate;
                info.m_exposureNs = 1000;  // a side file without an exposure counts as none
                ASSERT_EQ(info.Save(WorkPath(stem + ".cfg")), 1);
            }
            // 400 scans at 400 scans/s, 4 scans per frame, zero at scan 0.
            ASSERT_TRUE(WriteSensorFile(WorkPath(stem + ".mdat"), {2, 400, 400, 4, 0}));
            const QString groupPath = WorkPath(stem + ".playgrp");
            QFile file(groupPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write((stem + ".avi\n" + stem + ".mdat\n").toUtf8());
            file.close();

            auto* group = dynamic_cast<CMeasurementFormDoc*>(
                m_app.CreateDocumentByKey(QStringLiteral("DT:Meas2"), groupPath, TRUE));
            ASSERT_NE(group, nullptr);
            QCoreApplication::processEvents();
            POSITION pos = group->GetFirstViewPosition();
            auto* groupView = dynamic_cast<CMeasurementView*>(group->GetNextView(pos));
            ASSERT_NE(groupView, nullptr);
            auto* video = dynamic_cast<CVidView*>(groupView->GetMemberPlayback(0));
            auto* data = dynamic_cast<CDataPlayView*>(groupView->GetMemberPlayback(1));
            ASSERT_TRUE(video && data);
            CDataDisplayDlg* display = data->GetPanelHost().GetDataDisplay();
            ASSERT_NE(display, nullptr);

            // For example, the block alone at header 250 gives 50, and nothing at header 250 gives
            // 250. The expected data cursor is 10 × 400 / rate: 40 at 100, 80 at 50, 20 at 200 and
            // 16 at 250, each exact.
            const int rate = c.rate ? c.rate : header;
            EXPECT_EQ(video->GetFrameSource()->GetRecordedRate(), rate);
            EXPECT_EQ(video->GetFrameRate(), rate);
            BringToTop(video);
            groupView->GetPlayControl().GotoFrame(kFrame, TRUE);
            ASSERT_EQ(video->GetCurrentFrame(), kFrame);
            // The info box must begin with the frame, the formatted time and the recorded rate; at
            // rate 50 the time is FormatTime(0.2).
            const QString info = video->GetStreamWnd()->GetInfoText();
            EXPECT_TRUE(
                info.startsWith(QStringLiteral("Frame: 10\nTime: %1\nRecorded Rate: %2 fps\n")
                                    .arg(CStreamWnd::FormatTime(double(kFrame) / rate))
                                    .arg(rate)))
                << info.toStdString();
            // The same moment in the data: 400 scans a second.
            EXPECT_EQ(display->GetCursorIndex(), kFrame * 400 / rate);
            // Closed before the next case, so each case's group is the only one open.
            group->OnCloseDocument();
        }
    }
}
