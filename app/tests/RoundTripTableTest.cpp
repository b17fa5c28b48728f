// Every file the program writes for a user opens again as it was saved: the recording is opened
// by a name relative to one folder, the save is made while the program's folder is another, and
// the saved file is opened again, through the program's own way of opening it, while the
// program's folder is yet another. What comes back holds what was saved, nothing missing.

#include "app/SplashWnd.h"
#include "app/tests/ProgramFolderTest.h"
#include "devices/RecordControllerDoc.h"
#include "devices/core/Device.h"
#include "devices/core/DeviceId.h"
#include "devices/core/DriverApi.h"
#include "devices/core/DriverLoader.h"
#include "devices/core/OpenDeviceList.h"
#include "frames/CfgFileInfo.h"
#include "frames/FileNames.h"
#include "frames/FrameImage.h"
#include "frames/FrameSource.h"
#include "frames/SampleRecording.h"
#include "frames/SaveVideoParams.h"
#include "groups/GeneralDoc.h"
#include "groups/GeneralFrame.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/RecordingNotes.h"
#include "platform/excel/tests/XlsxReader.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/View.h"
#include "sensordata/model/SensorDataSet.h"
#include "sensordata/model/VidraData.h"
#include "shell/DlgSnapkeepOptions.h"
#include "shell/VidraFrameWnd.h"
#include "testsupport/EnterFolder.h"
#include "testsupport/OpenedFiles.h"
#include "tracking/AnalysisSettings.h"
#include "tracking/TrackFeatureSet.h"
#include "tracking/VideoAnalysis.h"
#include "tracking/records/CalibrationData.h"
#include "tracking/records/TrackPoint.h"
#include "views/AnnotateDoc.h"
#include "views/DrawRect.h"
#include "views/DrawText.h"
#include "views/VidView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cmath>

namespace {

// Save and Check each switch on this, so a new value needs a branch in both and a row in kCases;
// Avi and FrameRange share all code and differ only in their rows' frames, and DataFile serves two
// rows.
enum class Writer {
    Avi,
    MjpegAvi,
    FrameRange,
    BmpSet,
    TiffSet,
    JpegSet,
    DataFile,
    DataText,
    DataWorkbook,
    PlayGroupFile,
    Annotations,
    Notes,
    TrackingData,
    AnalysisText,
    AnalysisWorkbook,
    Calibration,
    RecordParameters,
    OptionFile,
    RecordController,
    LutSettings,
};

// Where the file is written: in the folder the user named, beside the recording (a side file),
// or in the folder the program started in (an option file).
enum class Where { SavedFolder, BesideRecording, ProgramFolder };

// One row of kCases; members left out default to frames 0 to 0, no tolerance and the folder
// "saved".
struct Case {
    // Becomes the instantiated test's name through CaseName, so each row needs a distinct name.
    const char* name;
    Writer writer;
    const char* saved;     // the name the user gives, in the folder "saved"
    const char* reopened;  // the file opened again (the first of a numbered set)
    int first = 0;         // the frames (scans of data) a save writes
    int last = 0;
    int greyTolerance = 0;  // a lossy codec's largest difference of a pixel
    // Decides which folder the test body looks in to see that the file was written.
    Where where = Where::SavedFolder;
};

// The data member: two channels whose samples differ scan by scan.
constexpr int kScans = 40;
// Channel 0 rises by 0.25 a scan from -3 (scan 4 gives -2.0) and channel 1 is sin(0.3 s), so a
// shifted, missing or swapped sample shows up when read back.
void FillData(CVidraData& data) {
    // Only slots 0 and 3 are switched on, labelled and given units; CheckData compares exactly
    // those two slots.
    data.m_onFlags[0] = 1;
    data.m_onFlags[3] = 1;
    data.m_channels.assign(2, std::vector<float>(kScans));
    for (int s = 0; s < kScans; ++s) {
        data.m_channels[0][static_cast<size_t>(s)] = 0.25f * static_cast<float>(s) - 3.0f;
        data.m_channels[1][static_cast<size_t>(s)] = std::sin(0.3f * static_cast<float>(s));
    }
    data.m_nTotalScans = kScans;
    data.m_nScanRate = 2000;
    data.m_nScansPerFrame = 20;
    // The zero point is why the workbook's first scan is numbered -5 (scan minus 5).
    data.m_nZP = 5;
    data.m_labels[0] = "Force";
    data.m_labels[3] = "Strain";
    data.m_units[0] = "N";
    data.m_units[3] = "ue";
}

// The points the tracking rows keep: feature, frame, position in pixels.
struct StoredPoint {
    int feature;
    int frame;
    int x;
    int y;
};
// Frame 3 holds both features, frame 4 only feature 0 and frame 30 only feature 1, so an export
// has three rows, two of them partly empty.
const StoredPoint kPoints[] = {{0, 3, 120, 88}, {0, 4, 123, 90}, {1, 3, 40, 150}, {1, 30, 255, 8}};

// The devices of the record controller: two simulated cameras.
const CDeviceId kCameras[] = {{kDeviceTypeCamera, 1, 0}, {kDeviceTypeCamera, 1, 1}};

// The folders of the one-step save, one with a name of its own kind.
const QStringList kKeepFolders = {QStringLiteral("/data/keep"),
                                  QStringLiteral("/data/two words/é")};

// What the user types into the project's look-up-table editor before saving its settings, by
// the editor's field ids: the red brightness and gamma, each linked to all channels.
constexpr int kLutBrightnessRed = 1407;
constexpr int kLutGammaRed = 1010;
constexpr int kLutLoad = 1363;
constexpr int kLutSave = 1362;
constexpr int kLutReset = 1413;
// The values typed into the two red fields; the LUT case asserts the display took them before
// saving and expects brightness 60 back after loading.
constexpr int kLutBrightness = 60;
constexpr double kLutGamma = 2.5;

// What Edit Record Parameters changes.
constexpr int kEditedRate = 250;
// Written through the frame source and expected back from the recording reopened; the first frame
// number is negative on purpose of the check against GetFirstFrameNumber.
constexpr int kEditedExposureNs = 2000000;
constexpr int kEditedFirstFrame = -7;

// Each row of kCases runs once: it opens the sample recording with its data, saves through one
// writer, closes everything, and checks the file in a fresh folder.
class RoundTripTableTest : public ProgramFolderTest, public ::testing::WithParamInterface<Case> {
protected:
    // Whole paths under the work folder, used where a path is compared or typed into a dialog; the
    // opens themselves use names relative to the current folder.
    QString Media(const QString& name) const { return WorkPath("media/" + name); }
    QString Saved(const QString& name) const { return WorkPath("saved/" + name); }
    // The fixture gives the test's own current folder back.
    bool MoveTo(const QString& folder) const { return EnterFolder(WorkPath(folder)); }

    // The program is ended first, then the open devices and the driver loader are reset and the
    // two variables removed, so the next case starts with no devices or simulated cameras.
    void TearDown() override {
        ProgramFolderTest::TearDown();
        OpenDevices::DestroyAll();
        OpenDevices::ResetForTests();
        DriverLoader::ResetForTests();
        qunsetenv(kDriverPathVariable);
        qunsetenv("REELMARK_SIM_CAMERAS");
    }

    // The record controller the program shows, or null.
    CRecordControllerDoc* OpenController() {
        // Only the first document of the template is looked at; a missing template or no document
        // gives null.
        CDocTemplate* controllers = m_app.GetTemplateByKey(QStringLiteral("DT:Rec"));
        if (!controllers)
            return nullptr;
        POSITION pos = controllers->GetFirstDocPosition();
        return pos ? dynamic_cast<CRecordControllerDoc*>(controllers->GetNextDoc(pos)) : nullptr;
    }

    // The look-up-table editor's control of the project's Image Process page, once the editor
    // is ready for the project's video (bounded wait), or null.
    template <class T>
    T* LutControl(CGeneralDoc* project, int id) {
        // Gives up at once when the project has no view, the view's frame is not a CGeneralFrame,
        // or the Image Process page has no window yet.
        if (!project)
            return nullptr;
        POSITION pos = project->GetFirstViewPosition();
        CView* view = pos ? project->GetNextView(pos) : nullptr;
        auto* frame = view ? dynamic_cast<CGeneralFrame*>(view->GetParentFrame()) : nullptr;
        if (!frame || !frame->GetImageProcessPage().GetSafeHwnd())
            return nullptr;
        // Polls for up to 30 seconds for a control whose "controlId" property matches and that is
        // enabled, pumping events between polls so the editor can finish loading.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            for (T* control : frame->GetImageProcessPage().GetQWidget()->findChildren<T*>())
                if (control->property("controlId").toInt() == id && control->isEnabled())
                    return control;
            Pump();
        }
        return nullptr;
    }

    // Clicks button, and answers the editor's own dialogs as a user does: types path into the
    // file dialog and presses Return, then OK on the message that follows. Gives the messages.
    static QStringList ClickThroughDialogs(QAbstractButton* button, const QString& path) {
        QStringList messages;
        QWidget* answered = nullptr;
        // The timer fires every 10 ms, also while the click below is blocked in a dialog's own
        // event loop, and answers whatever modal widget is up.
        QTimer answer;
        answer.setInterval(10);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                // Remembering the dialog answered keeps the same file dialog from being typed into
                // again on the next tick before it closes.
                if (name && files != answered) {
                    answered = files;  // typed once: the dialog closes on its own
                    name->setText(path);
                    QTest::keyClick(name, Qt::Key_Return);
                }
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                messages << box->text();
                // Each message box's text is collected before its OK is clicked, so the caller can
                // compare the exact messages shown.
                box->button(QMessageBox::Ok)->click();
            } else if (modal && std::chrono::steady_clock::now() > until) {
                modal->close();  // a dialog nobody expected: end it rather than hang
            }
        });
        answer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        // The timer is stopped once the click returns, i.e. after every dialog it opened has
        // closed.
        answer.stop();
        return messages;
    }

    // The editor is loaded at run time by class id: registered in the test's own registry.
    static void RegisterLutEditor() {
        QProcess regsvr;
        regsvr.setProcessChannelMode(QProcess::MergedChannels);
        // Runs the registration command on the editor module with stdout and stderr merged, so a
        // nonzero exit reports the tool's whole output.
        regsvr.start(QStringLiteral(RM_REGSVR), {QStringLiteral(RM_LEVORA_MODULE)});
        // The ASSERTs only leave this function; the caller wraps it in ASSERT_NO_FATAL_FAILURE to
        // stop the test.
        ASSERT_TRUE(regsvr.waitForFinished(60000));
        ASSERT_EQ(regsvr.exitCode(), 0) << regsvr.readAll().toStdString();
    }

    CVideoAnalysis* Analysis() const {
        // The analysis of the first video member of m_group; null while no play group is held.
        return m_group ? dynamic_cast<CVideoAnalysis*>(m_group->GetVideoAnalysis(0)) : nullptr;
    }

    void SavePlayback(int type, int kind, int imageType, const QString& destination, const Case& c,
                      const QString& codec = {}) {
        CSaveVideoParams params =
            QuietSaveParams(kind, imageType, destination, c.first, c.last, codec);
        // Video saves use the first video member's source id, data saves the id of the data member
        // added in the test body.
        const int id =
            type == CMeasurementFormDoc::kTypeVideo ? m_group->GetVideoSourceId(0) : m_dataId;
        EXPECT_TRUE(m_group->SavePlayback(id, type, &params));
    }

    void Save(const Case& c) {
        const QString destination = Saved(QString::fromLatin1(c.saved));
        const int video = CMeasurementFormDoc::kTypeVideo;
        // Fetched for every case, so a play group that lost its data member fails here whatever
        // the writer.
        const CMemberDataRef data = m_group->GetDataRefById(m_dataId, nullptr);
        ASSERT_NE(data.Get(), nullptr);
        switch (c.writer) {
            case Writer::Avi:
            case Writer::FrameRange:
                return SavePlayback(video, CSaveVideoParams::kAvi, 0, destination, c);
            case Writer::MjpegAvi:
                // The codec is passed by name; CheckVideo allows this row its grey tolerance since
                // the codec is lossy.
                return SavePlayback(video, CSaveVideoParams::kAvi, 0, destination, c,
                                    QStringLiteral("Motion JPEG (MJPEG)"));
            case Writer::BmpSet:
                return SavePlayback(video, CSaveVideoParams::kSequence, CSaveVideoParams::kBmp,
                                    destination, c);
            case Writer::TiffSet:
                return SavePlayback(video, CSaveVideoParams::kSequence, CSaveVideoParams::kTiff,
                                    destination, c);
            case Writer::JpegSet:
                return SavePlayback(video, CSaveVideoParams::kSequence, CSaveVideoParams::kJpeg,
                                    destination, c);
            case Writer::DataFile:
                return SavePlayback(CMeasurementFormDoc::kTypeData, CSaveVideoParams::kDataFile, 0,
                                    destination, c);
            case Writer::DataText:
                EXPECT_EQ(data->ExportText(destination), S_OK);
                return;
            case Writer::DataWorkbook: {
                // Records the files the program shows after writing; the workbook is expected to
                // be shown exactly once, at the destination.
                OpenedFiles shown;
                // The file dialog the export opens is answered with the destination ahead of time.
                Prompter().AnswerFileDialog({destination});
                EXPECT_EQ(data->ExportToExcel(QStringLiteral("run"), 0), S_OK);
                EXPECT_EQ(shown.Paths(), QStringList({destination}));
                return;
            }
            case Writer::PlayGroupFile:
                EXPECT_TRUE(m_group->WritePlayGroupFile(destination));
                return;
            case Writer::Annotations: {
                CAnnotateDoc annotations;
                auto* rect = new CDrawRect;
                // Fractional coordinates check that positions keep their fractions through the
                // file, not just whole pixels.
                rect->SetPoint(0, {10.5, 20.25}, TRUE, FALSE);
                rect->SetPoint(1, {130, 96.75}, TRUE, FALSE);
                annotations.GetObjectList()->push_back(rect);
                auto* text = new CDrawText;
                text->SetPoint(0, {40, 50}, TRUE, FALSE);
                text->SetPoint(1, {90, 70}, TRUE, FALSE);
                text->SetText(QStringLiteral("impact, frame 12"));
                annotations.GetObjectList()->push_back(text);
                Prompter().ExpectMessageBox(
                    QStringLiteral("Annotations successfully saved to file %1.").arg(destination),
                    IDOK);
                // SaveAnnotations reports success as 1, and the message box it shows must name the
                // destination exactly.
                EXPECT_EQ(annotations.SaveAnnotations(destination, FALSE), 1);
                return;
            }
            case Writer::Notes: {
                CRecordingNotes* notes = m_group->GetVideoNotes(0);
                ASSERT_NE(notes, nullptr);
                // Notes on frame 3 and on the last frame, plus a global note; Check also expects
                // frame 4 to have none.
                notes->SetFrameNote(3, QStringLiteral("impact"));
                // The last frame index comes from the sample recording's frame count, so the file
                // must hold notes up to the end.
                notes->SetFrameNote(CSampleRecording::kFrames - 1, QStringLiteral("last"));
                notes->SetGlobalNote(QStringLiteral("second take"));
                EXPECT_TRUE(m_group->WriteMemberNotes());
                return;
            }
            case Writer::TrackingData:
            case Writer::AnalysisText:
            case Writer::AnalysisWorkbook: {
                CVideoAnalysis* analysis = Analysis();
                ASSERT_NE(analysis, nullptr);
                // Two features, as a user sets them one after the other.
                ASSERT_EQ(analysis->GetFeatureSet().SetFeatureCount(2), S_OK);
                for (const StoredPoint& p : kPoints)
                    ASSERT_EQ(analysis->GetFeatureSet().SetPointAndRegion(
                                  p.frame, p.feature, p.x, p.y, p.x - 5, p.y - 5, p.x + 6, p.y + 6),
                              S_OK)
                        << "feature " << p.feature << " frame " << p.frame;
                OpenedFiles shown;
                Prompter().AnswerFileDialog({destination});
                // One command id per writer; all three go through the analysis's command handler,
                // as the view's menu would.
                const UINT command = c.writer == Writer::TrackingData ? CVidView::kSaveTrackingData
                                     : c.writer == Writer::AnalysisText
                                         ? CVidView::kExportAnalysisText
                                         : CVidView::kExportAnalysisWorkbook;
                EXPECT_TRUE(analysis->OnAnalysisCommand(command));
                // The exports are shown once written; the tracking data is not.
                EXPECT_EQ(shown.Paths(), c.writer == Writer::TrackingData
                                             ? QStringList()
                                             : QStringList({destination}));
                return;
            }
            case Writer::Calibration: {
                CAnalysisSettings settings;
                // m_calibration was filled in the test body and is compared with == after loading.
                ASSERT_EQ(settings.SetCalibration(&m_calibration), S_OK);
                Prompter().ExpectMessageBox(
                    QStringLiteral("Calibration saved successfully to file."), IDOK);
                EXPECT_EQ(settings.SaveToFile(destination), S_OK);
                return;
            }
            case Writer::RecordParameters: {
                // As Edit Record Parameters leaves them, then Save Record Parameters.
                CFrameSource* source = m_group->GetVideoSource(0);
                ASSERT_NE(source, nullptr);
                CCfgFileInfo info;
                source->GetCfgFileInfo(&info);
                // Rate is set in both fields so the saved file and the recorded rate read back
                // agree at 250.
                info.m_rate = kEditedRate;
                info.m_rateHz = kEditedRate;
                info.m_exposureNs = kEditedExposureNs;
                info.m_firstFrame = kEditedFirstFrame;
                source->SetCfgFileInfo(info);
                // SaveCfgFile writes beside the recording, which is why this row looks in the
                // media folder.
                EXPECT_EQ(source->SaveCfgFile(), 1);
                return;
            }
            case Writer::RecordController: {
                // A controller of two cameras; each camera's settings go to a device file
                // beside the controller's.
                // A controller started around the first camera, as a camera chosen to record
                // starts one.
                CDocTemplate* controllers = m_app.GetTemplateByKey(QStringLiteral("DT:Rec"));
                ASSERT_NE(controllers, nullptr);
                // The template is opened with the launch name of the first camera, which starts a
                // controller around that device.
                controllers->OpenDocumentFile(
                    QStringLiteral("__launchXXXdevice") + kCameras[0].ToString(), TRUE);
                Pump();
                CRecordControllerDoc* controller = OpenController();
                ASSERT_NE(controller, nullptr);
                // The second camera is added to the same controller, so the saved controller lists
                // both in kCameras order.
                ASSERT_NE(controller->AddDevice(kCameras[1]), nullptr);
                Pump();
                EXPECT_TRUE(controller->DoSave(destination));
                // One device settings file per camera is expected next to the controller's file,
                // named after it and numbered from 1.
                EXPECT_TRUE(QFile::exists(Saved(QStringLiteral("rig_dev1.devset"))));
                EXPECT_TRUE(QFile::exists(Saved(QStringLiteral("rig_dev2.devset"))));
                // Its window stands on its own: the user closes it.
                POSITION pos = controller->GetFirstViewPosition();
                // The controller's own frame is sent WM_CLOSE; OpenController then finding nothing
                // shows the document closed with its window.
                controller->GetNextView(pos)->GetParentFrame()->SendMessage(WM_CLOSE);
                Pump();
                EXPECT_EQ(OpenController(), nullptr) << "the controller stayed open";
                return;
            }
            case Writer::LutSettings: {
                // The data member added last is in front: the user picks the video first.
                CVidView* video = OnlyVideoView();
                ASSERT_NE(video, nullptr);
                // A click inside the video makes it the active member, so the LUT editor works on
                // the video rather than on the data member.
                QTest::mouseClick(video->GetQWidget(), Qt::LeftButton, {}, QPoint(20, 20));
                Pump();
                // Each field is cleared by selecting all, typed into, and committed with Return.
                for (const auto& [id, text] :
                     {std::pair{kLutBrightnessRed, QString::number(kLutBrightness)},
                      std::pair{kLutGammaRed, QString::number(kLutGamma)}}) {
                    auto* field = LutControl<QLineEdit>(m_project, id);
                    ASSERT_NE(field, nullptr) << "no editor field " << id;
                    field->selectAll();
                    QTest::keyClicks(field, text);
                    QTest::keyClick(field, Qt::Key_Return);
                }
                // What the picture is shown through is what the file must bring back.
                video->GetDisplayLuts(&m_lutColour, &m_lutBw);
                ASSERT_EQ(m_lutColour.Brightness(0), kLutBrightness) << "the typing was lost";
                ASSERT_EQ(m_lutColour.Gamma(0), kLutGamma) << "the typing was lost";
                auto* save = LutControl<QPushButton>(m_project, kLutSave);
                ASSERT_NE(save, nullptr);
                // Saving goes through the editor's own button and file dialog, with exactly one
                // success message expected.
                EXPECT_EQ(ClickThroughDialogs(save, destination),
                          QStringList{"Image LUT settings saved successfully to file."});
                return;
            }
            case Writer::OptionFile: {
                // The one-step save settings as the options dialog leaves them; the main window
                // writes them to its option file.
                auto* frame = dynamic_cast<CVidraFrameWnd*>(m_app.m_pMainWnd);
                ASSERT_NE(frame, nullptr);
                // The options dialog's page is filled directly, then the options object writes the
                // file in the program's folder.
                CDlgOptionsBaseTab_Snapkeep& page = frame->GetSnapkeepOptions().m_snapkeepValue;
                page.m_dirs = kKeepFolders;
                page.m_baseName = QStringLiteral("crash test");
                page.m_format = QStringLiteral("TIF");
                page.m_rangeOption = 0;
                // A negative start and a folder with a space and an accented letter check that
                // numbers and names survive the file as they are.
                page.m_rangeFrom = -12;
                page.m_rangeTo = 345;
                EXPECT_EQ(frame->GetSnapkeepOptions().SaveOptionFile(), S_OK);
                return;
            }
        }
    }

    // The video the program opens for the path, compared frame by frame with the frames saved.
    void CheckVideo(const Case& c, const QString& named) {
        // Relative name and absolute path are both checked: the group must record the whole path
        // of the saved file, not the name it was opened by.
        CGeneralDoc* project = nullptr;
        CMeasurementFormDoc* group = OpenProject(named, &project);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetVideoCount(), 1);
        EXPECT_EQ(group->GetVideoPath(0), Saved(QString::fromLatin1(c.reopened)));
        CFrameSource* back = group->GetVideoSource(0);
        ASSERT_NE(back, nullptr);
        // The original recording is read independently, so each reopened frame n is compared with
        // original frame first + n (frame 10 onward for FrameRange).
        CFrameSource original;
        ASSERT_EQ(original.Open(Media("run.raw")), 1);
        // The saved range sets the count: frames 10 to 19 give 10 frames.
        ASSERT_EQ(back->GetFrameCount(), c.last - c.first + 1);
        EXPECT_EQ(back->GetRecordedRate(), CSampleRecording::kRate);
        for (int n = 0; n < back->GetFrameCount(); ++n) {
            CFrameImage saved;
            CFrameImage was;
            ASSERT_EQ(back->GetFrame(n, &saved, 0), 1) << n;
            ASSERT_EQ(original.GetFrame(c.first + n, &was, 0), 1) << n;
            const QImage a = saved.GetBitmap()->AsQImage();
            const QImage b = was.GetBitmap()->AsQImage();
            ASSERT_EQ(a.size(), b.size()) << n;
            int worst = 0;
            // The largest grey difference over all pixels of a frame must stay within the row's
            // tolerance, which is 0 for the lossless writers.
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    worst = std::max(worst, std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))));
            ASSERT_LE(worst, c.greyTolerance) << "frame " << n;
        }
        // Cleared so closing the project later asks no questions.
        group->SetModifiedFlag(FALSE);
    }

    // Samples first .. last, rate, labels and units of data read back, against the member saved.
    void CheckData(const CVidraData& back, double tolerance, int first, int last) {
        CVidraData data;
        FillData(data);
        EXPECT_EQ(back.GetActiveChannelCount(), 2);
        EXPECT_EQ(back.m_nScanRate, data.m_nScanRate);
        EXPECT_EQ(back.m_nScansPerFrame, data.m_nScansPerFrame);
        // The zero point is compared only for saves from scan 0, since a range that starts later
        // is not expected to keep it.
        if (first == 0) {
            EXPECT_EQ(back.m_nZP, data.m_nZP);
        }
        ASSERT_EQ(back.m_channels.size(), data.m_channels.size());
        // For DataRange, scans 5 to 24 give 20 samples per channel, sample s being compared with
        // the original scan 5 + s.
        const size_t count = static_cast<size_t>(last - first + 1);
        for (size_t ch = 0; ch < data.m_channels.size(); ++ch) {
            ASSERT_EQ(back.m_channels[ch].size(), count) << ch;
            for (size_t s = 0; s < count; ++s)
                EXPECT_NEAR(back.m_channels[ch][s],
                            data.m_channels[ch][static_cast<size_t>(first) + s], tolerance)
                    << "channel " << ch << " scan " << s;
        }
        for (int slot : {0, 3}) {
            EXPECT_EQ(back.m_labels[static_cast<size_t>(slot)],
                      data.m_labels[static_cast<size_t>(slot)]);
            EXPECT_EQ(back.m_units[static_cast<size_t>(slot)],
                      data.m_units[static_cast<size_t>(slot)]);
        }
    }

    void CheckDataMember(const Case& c, const QString& named, double tolerance) {
        CMeasurementFormDoc* group = OpenProject(named);
        ASSERT_NE(group, nullptr);
        // The reopened file must open as a play group with exactly one data member and no more.
        ASSERT_EQ(group->GetDataCount(), 1);
        const CMemberDataRef back = group->GetDataRef(0);
        ASSERT_NE(back.Get(), nullptr);
        CheckData(*back->GetData(), tolerance, c.first, c.last);
        group->SetModifiedFlag(FALSE);
    }

    void CheckTracking(const CTrackFeatureSet& set) {
        for (const StoredPoint& p : kPoints) {
            bool found = false;
            CTrackPoint point;
            set.GetPoint(p.frame, p.feature, &found, &point);
            ASSERT_TRUE(found) << "feature " << p.feature << " frame " << p.frame;
            double x = 0;
            double y = 0;
            point.GetPosition(&x, &y);
            // Positions come back at ten times the stored pixel values: the point (120, 88) is
            // read as (1200, 880).
            EXPECT_EQ(x, 10.0 * p.x) << "feature " << p.feature << " frame " << p.frame;
            EXPECT_EQ(y, 10.0 * p.y) << "feature " << p.feature << " frame " << p.frame;
        }
        bool found = true;
        CTrackPoint point;
        // Frame 5 of feature 0 was never set, so finding a point there means the load made up
        // points.
        set.GetPoint(5, 0, &found, &point);
        EXPECT_FALSE(found) << "a point appeared that was not saved";
    }

    // The rows of a tracking export: one for each frame that holds a point (3, 4 and 30), its
    // number counted from the trigger, its time, then x and y of each feature.
    void CheckExportedRows(const std::vector<QStringList>& rows) {
        // Three rows, one for each distinct frame in kPoints.
        ASSERT_EQ(rows.size(), 3u);
        const int frames[] = {3, 4, 30};
        for (size_t r = 0; r < rows.size(); ++r) {
            const QStringList& fields = rows[r];
            const std::string shown = fields.join(',').toStdString();
            ASSERT_GE(fields.size(), 6) << shown;
            // Frame numbers are shifted by the recording's first frame number, and the time is
            // that number over the recorded rate.
            const int number = frames[r] + CSampleRecording::kFirstFrame;
            EXPECT_EQ(fields[0].trimmed().toInt(), number) << shown;
            EXPECT_DOUBLE_EQ(fields[1].trimmed().toDouble(),
                             static_cast<double>(number) / CSampleRecording::kRate)
                << shown;
            for (const StoredPoint& p : kPoints) {
                if (p.frame != frames[r])
                    continue;
                // Feature f occupies columns 2 + 2f and 3 + 2f: feature 0 in 2 and 3, feature 1 in
                // 4 and 5, hence at least six fields.
                const int at = 2 + 2 * p.feature;
                EXPECT_DOUBLE_EQ(fields[at].trimmed().toDouble(), p.x) << shown;
                EXPECT_DOUBLE_EQ(fields[at + 1].trimmed().toDouble(), p.y) << shown;
            }
        }
    }

    void Check(const Case& c) {
        // The Check runs from the folder "fourth", so "../saved/" reaches the saved file by a
        // relative name; whole is used for comparisons and dialogs.
        const QString named = "../saved/" + QString::fromLatin1(c.reopened);
        const QString whole = Saved(QString::fromLatin1(c.reopened));
        switch (c.writer) {
            case Writer::Avi:
            case Writer::MjpegAvi:
            case Writer::FrameRange:
            case Writer::BmpSet:
            case Writer::TiffSet:
            case Writer::JpegSet:
                return CheckVideo(c, named);
            case Writer::DataFile:
                return CheckDataMember(c, named, 0);
            case Writer::DataText:
                return CheckDataMember(c, named, 1e-5);
            case Writer::DataWorkbook: {
                XlsxReader reader;
                // The workbook is read directly; there is no program view to open it through.
                ASSERT_TRUE(reader.Open(named));
                std::map<QString, XlsxCell> cells = reader.Cells(1);
                CVidraData data;
                FillData(data);
                EXPECT_EQ(cells["B5"].value.toInt(), data.m_nScanRate);
                EXPECT_EQ(cells["B7"].value.toInt(), kScans);
                EXPECT_EQ(cells["B13"].value, "Force");
                EXPECT_EQ(cells["C13"].value, "Strain");
                // Scans start at row 17, column A holds the scan minus the zero point (scan 0
                // shows -5), and columns C and D hold the two channels.
                for (int s = 0; s < kScans; ++s) {
                    const QString row = QString::number(17 + s);
                    EXPECT_EQ(cells["A" + row].value.toInt(), s - data.m_nZP) << s;
                    for (int ch = 0; ch < 2; ++ch)
                        EXPECT_NEAR(
                            cells[QString(QChar('C' + ch)) + row].value.toDouble(),
                            data.m_channels[static_cast<size_t>(ch)][static_cast<size_t>(s)], 1e-5)
                            << "channel " << ch << " scan " << s;
                }
                // The row after the last scan must be empty, so no extra rows were written.
                EXPECT_FALSE(cells.count("A" + QString::number(17 + kScans)));
                return;
            }
            case Writer::PlayGroupFile: {
                CMeasurementFormDoc* group = OpenProject(named);
                ASSERT_NE(group, nullptr);
                ASSERT_EQ(group->GetVideoCount(), 1);
                ASSERT_EQ(group->GetDataCount(), 1);
                // The members point back to the original media by whole path, though the group
                // file was written from another folder and opened by a relative name.
                EXPECT_EQ(group->GetVideoPath(0), Media("run.raw"));
                EXPECT_EQ(group->GetDataPath(0), Media("run.mdat"));
                ASSERT_NE(group->GetVideoSource(0), nullptr);
                EXPECT_EQ(group->GetVideoSource(0)->GetFrameCount(), CSampleRecording::kFrames);
                group->SetModifiedFlag(FALSE);
                return;
            }
            case Writer::Annotations: {
                CAnnotateDoc annotations;
                // Objects come back in the order saved, the rectangle first and the text last.
                ASSERT_TRUE(annotations.OnOpenDocument(named));
                const CDrawObjectList& objects = *annotations.GetObjectList();
                ASSERT_EQ(objects.size(), 2u);
                auto* rect = dynamic_cast<CDrawRect*>(objects.front());
                auto* text = dynamic_cast<CDrawText*>(objects.back());
                ASSERT_NE(rect, nullptr);
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(rect->GetPoint(0, FALSE).x, 10.5);
                EXPECT_EQ(rect->GetPoint(0, FALSE).y, 20.25);
                EXPECT_EQ(rect->GetPoint(1, FALSE).x, 130);
                EXPECT_EQ(rect->GetPoint(1, FALSE).y, 96.75);
                EXPECT_EQ(text->GetText(), QStringLiteral("impact, frame 12"));
                EXPECT_EQ(text->GetPoint(0, FALSE).x, 40);
                EXPECT_EQ(text->GetPoint(1, FALSE).y, 70);
                return;
            }
            case Writer::Notes: {
                // Beside the recording, which opens again with them.
                CMeasurementFormDoc* group = OpenProject(QStringLiteral("../media/run.raw"));
                ASSERT_NE(group, nullptr);
                ASSERT_EQ(group->GetVideoCount(), 1);
                const CRecordingNotes* notes = group->GetVideoNotes(0);
                ASSERT_NE(notes, nullptr);
                QString text;
                EXPECT_TRUE(notes->GetFrameNote(3, &text));
                EXPECT_EQ(text, QStringLiteral("impact"));
                EXPECT_TRUE(notes->GetFrameNote(CSampleRecording::kFrames - 1, &text));
                EXPECT_EQ(text, QStringLiteral("last"));
                EXPECT_FALSE(notes->GetFrameNote(4, &text));
                EXPECT_TRUE(notes->GetGlobalNote(&text));
                EXPECT_EQ(text, QStringLiteral("second take"));
                group->SetModifiedFlag(FALSE);
                return;
            }
            case Writer::RecordController: {
                // With no record project open, the file opens as a project's record group.
                auto* project = dynamic_cast<CGeneralDoc*>(m_app.OpenDocumentFile(named));
                ASSERT_NE(project, nullptr);
                Pump();
                CView* groupView = project->FindRecordGroupView();
                ASSERT_NE(groupView, nullptr);
                auto* controller = dynamic_cast<CRecordControllerDoc*>(groupView->GetDocument());
                ASSERT_NE(controller, nullptr) << "opened as another kind of document";
                EXPECT_EQ(controller->GetPathName(), whole);
                std::vector<CDeviceId> ids;
                for (CDevice* device : controller->GetRecordGroup()->GetDevices())
                    ids.push_back(device->GetId());
                // The devices must be the two cameras in the order they were added.
                EXPECT_EQ(ids, std::vector<CDeviceId>(std::begin(kCameras), std::end(kCameras)));
                controller->SetModifiedFlag(FALSE);
                return;
            }
            case Writer::LutSettings: {
                // Loaded into the editor of the recording opened again, which shows the
                // picture through them.
                CGeneralDoc* project = nullptr;
                CMeasurementFormDoc* group =
                    OpenProject(QStringLiteral("../media/run.raw"), &project);
                ASSERT_NE(group, nullptr);
                auto* brightness = LutControl<QLineEdit>(project, kLutBrightnessRed);
                ASSERT_NE(brightness, nullptr);
                // The program may show the last tables again: the user resets them first.
                auto* reset = LutControl<QPushButton>(project, kLutReset);
                ASSERT_NE(reset, nullptr);
                QTest::mouseClick(reset, Qt::LeftButton);
                ASSERT_EQ(brightness->text(), QStringLiteral("0")) << "set before loading";
                auto* load = LutControl<QPushButton>(project, kLutLoad);
                ASSERT_NE(load, nullptr);
                // Loading shows no message, unlike saving.
                EXPECT_EQ(ClickThroughDialogs(load, whole), QStringList());
                EXPECT_EQ(brightness->text(), QString::number(kLutBrightness));
                CVidView* video = OnlyVideoView();
                ASSERT_NE(video, nullptr);
                CLutParamSet colour;
                CLutParamSet bw;
                video->GetDisplayLuts(&colour, &bw);
                // Every channel of the colour table is compared on all five settings, while the
                // black-and-white table is checked on channel 0.
                for (int channel = 0; channel < CLutParamSet::kChannels; ++channel) {
                    EXPECT_EQ(colour.Brightness(channel), m_lutColour.Brightness(channel))
                        << channel;
                    EXPECT_EQ(colour.Contrast(channel), m_lutColour.Contrast(channel)) << channel;
                    EXPECT_EQ(colour.Gamma(channel), m_lutColour.Gamma(channel)) << channel;
                    EXPECT_EQ(colour.ExpLog(channel), m_lutColour.ExpLog(channel)) << channel;
                    EXPECT_EQ(colour.Reverse(channel), m_lutColour.Reverse(channel)) << channel;
                }
                EXPECT_EQ(bw.Brightness(0), m_lutBw.Brightness(0));
                EXPECT_EQ(bw.Gamma(0), m_lutBw.Gamma(0));
                group->SetModifiedFlag(FALSE);
                return;
            }
            case Writer::OptionFile: {
                // A new options object loads the option file afresh, so the values can only come
                // from the file written in Save.
                CDlgSnapkeepOptions options;
                ASSERT_EQ(options.LoadOptionFile(), S_OK);
                const CDlgOptionsBaseTab_Snapkeep& page = options.m_snapkeepValue;
                EXPECT_EQ(page.m_dirs, kKeepFolders);
                EXPECT_EQ(page.m_baseName, QStringLiteral("crash test"));
                EXPECT_EQ(page.m_format, QStringLiteral("TIF"));
                EXPECT_EQ(page.m_rangeOption, 0);
                EXPECT_EQ(page.m_rangeFrom, -12);
                EXPECT_EQ(page.m_rangeTo, 345);
                return;
            }
            case Writer::RecordParameters: {
                // The edited parameters are read from the file beside the recording when the
                // recording opens again.
                CMeasurementFormDoc* group = OpenProject(QStringLiteral("../media/run.raw"));
                ASSERT_NE(group, nullptr);
                ASSERT_EQ(group->GetVideoCount(), 1);
                const CFrameSource* source = group->GetVideoSource(0);
                ASSERT_NE(source, nullptr);
                EXPECT_EQ(source->GetRecordedRate(), kEditedRate);
                EXPECT_EQ(source->GetExposure(), kEditedExposureNs);
                EXPECT_EQ(source->GetFirstFrameNumber(), kEditedFirstFrame);
                // The frame count must stay that of the sample recording after the parameters
                // change.
                EXPECT_EQ(source->GetFrameCount(), CSampleRecording::kFrames);
                group->SetModifiedFlag(FALSE);
                return;
            }
            case Writer::TrackingData: {
                // Over the recording opened again, which holds no points.
                m_group = OpenProject(QStringLiteral("../media/run.raw"));
                ASSERT_NE(m_group, nullptr);
                CVideoAnalysis* analysis = Analysis();
                ASSERT_NE(analysis, nullptr);
                bool found = true;
                CTrackPoint point;
                analysis->GetFeatureSet().GetPoint(kPoints[0].frame, 0, &found, &point);
                // The recording opened again must start without the points, or the check would
                // pass without reading the file.
                ASSERT_FALSE(found) << "the points are there before they are opened";
                Prompter().AnswerFileDialog({whole});
                ASSERT_TRUE(analysis->OnAnalysisCommand(CVidView::kOpenTrackingData));
                CheckTracking(analysis->GetFeatureSet());
                // A freshly loaded set of points counts as unmodified.
                EXPECT_FALSE(analysis->IsTrackingModified());
                return;
            }
            case Writer::AnalysisText: {
                QFile file(named);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                const QStringList lines =
                    QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
                // The header must name the recording by its whole path.
                EXPECT_TRUE(lines.contains(QStringLiteral("# File Name    : ") + Media("run.raw")))
                    << lines.join('\n').toStdString();
                std::vector<QStringList> rows;
                for (const QString& line : lines)
                    if (!line.startsWith('#'))
                        rows.push_back(line.split(','));
                return CheckExportedRows(rows);
            }
            case Writer::AnalysisWorkbook: {
                XlsxReader reader;
                ASSERT_TRUE(reader.Open(named));
                std::map<QString, XlsxCell> cells = reader.Cells(1);
                EXPECT_EQ(cells["B11"].value, Media("run.raw"));
                std::vector<QStringList> rows;
                // Rows start at 25 and continue while column A has a cell; six columns are taken
                // from each.
                for (int row = 25; cells.count("A" + QString::number(row)); ++row) {
                    QStringList fields;
                    for (const char* column : {"A", "B", "C", "D", "E", "F"})
                        fields << cells[QString::fromLatin1(column) + QString::number(row)].value;
                    rows.push_back(fields);
                }
                return CheckExportedRows(rows);
            }
            case Writer::Calibration: {
                CAnalysisSettings settings;
                ASSERT_EQ(settings.LoadFromFile(named), S_OK);
                CCalibrationData back;
                ASSERT_EQ(settings.GetCalibration(&back), S_OK);
                // Compared with the calibration's own ==, so every part it compares must survive
                // the file.
                EXPECT_TRUE(back == m_calibration);
                return;
            }
        }
    }

    // Set in the test body, cleared when everything is closed, and reset by the TrackingData
    // check.
    CMeasurementFormDoc* m_group = nullptr;
    // Used by the LutSettings save to find the editor of the project opened in the test body.
    CGeneralDoc* m_project = nullptr;
    CLutParamSet m_lutColour;  // as the look-up-table settings were saved
    CLutParamSet m_lutBw;
    // The data member's id from GetLastAdded; -1 until the data file is added.
    int m_dataId = -1;
    // Filled in the test body before any save, used by the Calibration writer and its check.
    CCalibrationData m_calibration;
};

TEST_P(RoundTripTableTest, WhatIsSavedOpensAgainFromAnotherFolder) {
    const Case c = GetParam();
    // Two simulated cameras stand for the devices a record controller drives.
    qputenv(kDriverPathVariable, RM_SIM_DRIVER_DIR);
    qputenv("REELMARK_SIM_CAMERAS", "2");
    // The loader is reset after both variables are set, before the program starts.
    DriverLoader::ResetForTests();
    // The program started here is what ProgramFolderTest::TearDown closes.
    ASSERT_TRUE(m_app.InitInstance());
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    ASSERT_TRUE(QDir().mkpath(WorkPath("media")));
    ASSERT_TRUE(QDir().mkpath(WorkPath("saved")));
    // The sample recording and its data file are written to "media" before any folder change.
    ASSERT_TRUE(CSampleRecording::Write(Media("run.raw")));
    {
        CSensorDataSet data;
        FillData(*data.GetData());
        // The data set is saved inside its own block, so it is gone before the program opens the
        // file.
        ASSERT_EQ(data.Save(Media("run.mdat")), S_OK);
    }
    m_calibration.SetDistance(12.5);
    m_calibration.SetUnits(2);
    m_calibration.SetOrigin(30, 40);
    m_calibration.SetPositiveX(130, 40);
    m_calibration.SetFirstPoint(20, 100);
    m_calibration.SetSecondPoint(145, 100);

    // Only the LutSettings row needs the editor registered.
    if (c.writer == Writer::LutSettings) {
        ASSERT_NO_FATAL_FAILURE(RegisterLutEditor());
    }

    // The recording is named relative to the folder the program runs in.
    ASSERT_TRUE(MoveTo("start"));
    // From "start", "../media/run.raw" must resolve to the media folder, which the next line
    // checks by whole path.
    m_group = OpenProject(QStringLiteral("../media/run.raw"), &m_project);
    ASSERT_NE(m_group, nullptr);
    ASSERT_EQ(m_group->GetVideoPath(0), Media("run.raw"));
    // The data file becomes a second member of the same play group.
    ASSERT_TRUE(m_group->AddPlaybackFromFile(Media("run.mdat"), 0, 0, nullptr, nullptr));
    int last[5] = {};
    m_group->GetLastAdded(&last[0], &last[1], &last[2], &last[3], &last[4]);
    // last[0] is the kind of the member added last and last[2] its id; only these two are used.
    ASSERT_EQ(last[0], CMeasurementFormDoc::kTypeData);
    m_dataId = last[2];
    Pump();

    // Saved from a third folder, opened again from a fourth.
    ASSERT_TRUE(MoveTo("third"));
    // Save uses ASSERTs, which only leave Save, so the test stops here if one failed.
    ASSERT_NO_FATAL_FAILURE(Save(c));
    Pump();
    const QString written = QString::fromLatin1(c.reopened);
    // The file's folder depends on the row: "saved", beside the recording in "media", or the work
    // folder's root for the option file.
    ASSERT_TRUE(QFile::exists(c.where == Where::SavedFolder       ? Saved(written)
                              : c.where == Where::BesideRecording ? Media(written)
                                                                  : WorkPath(written)))
        << "nothing was written";
    // Everything is closed (the exported points go unsaved) and opened again.
    m_group->SetModifiedFlag(FALSE);
    CVideoAnalysis* analysis = Analysis();
    ASSERT_NE(analysis, nullptr);
    // Only rows that set tracking points leave them modified; the question is answered No so
    // nothing else is written.
    if (analysis->IsTrackingModified())
        Prompter().ExpectMessageBox(
            QStringLiteral("The tracking points or measurement lines of %1 have changed since "
                           "they were last saved.\nSave the tracking data before closing?")
                .arg(analysis->GetFileName()),
            IDNO);
    m_app.m_pMainWnd->SendMessage(WM_COMMAND, ID_WINDOW_CLOSE_ALL, 0);
    Pump();
    // Deferred deletes are run at once so closed windows are really gone before the check for
    // video views.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Both pointers refer to documents just closed and must not be used again.
    m_group = nullptr;
    m_project = nullptr;
    ASSERT_EQ(OnlyVideoView(), nullptr) << "a video window stayed open";

    ASSERT_TRUE(MoveTo("fourth"));
    // ASSERT_NO_FATAL_FAILURE is needed because Check and its helpers use ASSERTs that only leave
    // themselves.
    ASSERT_NO_FATAL_FAILURE(Check(c));
    Pump();
}

// Every row is instantiated by INSTANTIATE_TEST_SUITE_P; the grey tolerances apply only to the
// lossy MJPEG and JPEG rows, and image sets are reopened from their first numbered file.
const Case kCases[] = {
    {"Avi", Writer::Avi, "run.avi", "run.avi", 0, 39, 0},
    {"MjpegAvi", Writer::MjpegAvi, "run.avi", "run.avi", 0, 39, 24},
    {"FrameRange", Writer::FrameRange, "part.avi", "part.avi", 10, 19, 0},
    {"BmpSet", Writer::BmpSet, "shot.bmp", "shot_00.bmp", 0, 39, 0},
    {"TiffSet", Writer::TiffSet, "shot.tif", "shot_00.tif", 0, 39, 0},
    {"JpegSet", Writer::JpegSet, "shot.jpg", "shot_00.jpg", 0, 39, 40},
    {"DataFile", Writer::DataFile, "data.mdat", "data.mdat", 0, kScans - 1},
    {"DataRange", Writer::DataFile, "part.mdat", "part.mdat", 5, 24},
    {"DataText", Writer::DataText, "data.au2", "data.au2", 0, kScans - 1},
    {"DataWorkbook", Writer::DataWorkbook, "data.xlsx", "data.xlsx"},
    {"PlayGroupFile", Writer::PlayGroupFile, "both.playgrp", "both.playgrp"},
    {"Annotations", Writer::Annotations, "marks.ant", "marks.ant"},
    {"Notes", Writer::Notes, "run.ntv", "run.ntv", 0, 0, 0, Where::BesideRecording},
    {"TrackingData", Writer::TrackingData, "run.trk", "run.trk"},
    {"AnalysisText", Writer::AnalysisText, "tracks.txt", "tracks.txt"},
    {"AnalysisWorkbook", Writer::AnalysisWorkbook, "tracks.xlsx", "tracks.xlsx"},
    {"Calibration", Writer::Calibration, "scale.cal", "scale.cal"},
    {"RecordParameters", Writer::RecordParameters, "run.cfg", "run.cfg", 0, 0, 0,
     Where::BesideRecording},
    {"RecordController", Writer::RecordController, "rig.recc", "rig.recc"},
    {"OptionFile", Writer::OptionFile, "snapkeep.mpqsf", "snapkeep.mpqsf", 0, 0, 0,
     Where::ProgramFolder},
    {"LutSettings", Writer::LutSettings, "look.lut", "look.lut"},
};

// Each test is named after its row, so names must be distinct and made of letters, digits and
// underscores as googletest requires.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// ValuesIn instantiates one test per row of kCases.
INSTANTIATE_TEST_SUITE_P(EveryWriter, RoundTripTableTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
