#include "app/tests/e2e/E2eSupport.h"
#include "app/tests/e2e/SimulatedDeviceTest.h"
#include "devices/CamView.h"
#include "devices/CaptureWizardSheet.h"
#include "devices/ConvertWizardSheet.h"
#include "devices/RecordControllerDoc.h"
#include "devices/RecordControllerFrame.h"
#include "devices/RecordControllerView.h"
#include "devices/core/Device.h"
#include "devices/core/DriverLoader.h"
#include "devices/core/RecordGroup.h"
#include "frames/AviSaveAssistantDlg.h"
#include "frames/FrameImage.h"
#include "frames/FrameSource.h"
#include "frames/SampleRecording.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/MeasurementView.h"
#include "groups/SyncSaveListDlg.h"
#include "platform/framework/Button.h"
#include "platform/framework/ComboBox.h"
#include "platform/imaging/BitmapData.h"
#include "platform/media/tests/TestAviWriter.h"
#include "shell/MainFrame.h"
#include "shell/ViewChildedFrame.h"
#include "testsupport/OpenedFiles.h"
#include "views/VidView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QListWidget>
#include <QMainWindow>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

// A user runs Tools/3-D Capture Wizard with two simulated cameras: chooses them, watches both
// live, pans one, names the project and captures the calibration images; opens two recordings
// as the event's play group and runs the wizard again to save them beside the images and write
// the Trakora project. Tools/Convert Vidra 2.0 Files to Play Group makes a play group of an
// older recording and its data file and opens it.

namespace {

// Presses OK in every compression assistant that shows.
class AssistantAcceptor {
public:
    AssistantAcceptor() {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            AVISaveAssistantDlg* assistant = FindWindowOf<AVISaveAssistantDlg>();
            if (!assistant || !assistant->GetQWidget()->isVisible() ||
                assistant->GetSafeHwnd() == m_last)
                return;
            m_last = assistant->GetSafeHwnd();
            assistant->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    HWND m_last = nullptr;
};

// Answers the message boxes of a step whose messages depend on windows built elsewhere, and
// keeps their texts; any other prompt is cancelled.
class MessagesTaken : public IPrompter {
public:
    MessagesTaken() : m_previous(AfxSetPrompter(this)) {}
    ~MessagesTaken() override { AfxSetPrompter(m_previous); }
    int MessageBox(const MessageBoxPrompt& prompt) override {
        texts << prompt.text;
        return IDOK;
    }
    FileDialogAnswer FileDialog(const FileDialogPrompt&) override { return {}; }
    std::optional<QString> BrowseForFolder(const FolderPrompt&) override { return {}; }
    std::optional<COLORREF> ChooseColor(const ColorPrompt&) override { return {}; }
    QStringList texts;

private:
    IPrompter* m_previous;
};

int FramesOf(const QString& path) {
    CFrameSource source;
    return source.Open(path) ? source.GetFrameCount() : -1;
}

QStringList LinesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<none>")};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Waits until the preview shows the camera's picture on the screen: the frame, fitted, between
// grey margins.
bool PreviewShowsPicture(CCaptureWizardSheet* sheet, int id) {
    QWidget* preview = sheet->GetLivePreviewPage().GetDlgItem(id)->GetQWidget();
    return WaitFor([&] {
        const QImage shot = GrabFromScreen(sheet->GetQWidget(), preview);
        const QRgb grey = qRgb(64, 64, 64);
        return shot.pixel(1, 1) == grey &&
               shot.pixel(shot.width() - 2, shot.height() - 2) == grey &&
               Spread(shot.copy(shot.width() / 4, 0, shot.width() / 2, shot.height())) > 5;
    });
}

// The play group that holds videos, or null; the project the cameras wait in holds an empty one.
CMeasurementView* GroupWithVideos() {
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = dynamic_cast<CMeasurementView*>(CWnd::FromWidgetPermanent(widget));
        if (view && view->GetGroupDoc() && view->GetGroupDoc()->GetVideoCount() > 0)
            return view;
    }
    return nullptr;
}

// The playback of the device with handle among the windows, or null.
CVidView* DevicePlaybackOf(int handle) {
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = dynamic_cast<CVidView*>(CWnd::FromWidgetPermanent(widget));
        if (view && !dynamic_cast<CCamView*>(view) && view->GetSourceKind() == 1 &&
            view->GetMemberParam() == handle)
            return view;
    }
    return nullptr;
}

// The frame number the simulated camera writes at the start of a frame's first stored row, read
// in the frame's own pixel format (a colour frame's bytes are not palette indices); ~0 when the
// frame cannot be read.
uint32_t FrameNumberIn(CFrameImage& image) {
    imaging::BitmapData data;
    const imaging::PixelFormat format =
        image.GetBitmap() ? image.GetBitmap()->GetPixelFormat() : imaging::PixelFormat8bppIndexed;
    if (!image.LockBits(nullptr, imaging::ImageLockModeRead, format, &data))
        return ~0u;
    uint32_t number = 0;
    std::memcpy(&number,
                static_cast<const BYTE*>(data.Scan0) + int64_t{data.Stride} * (data.Height - 1), 4);
    image.UnlockBits(&data);
    return number;
}

// Frames of path that do not hold the frame number of frame 0 plus their index; -1 when the
// file does not open or holds another number of frames.
int FramesOutOfOrder(const QString& path, int frames) {
    CFrameSource source;
    if (!source.Open(path) || source.GetFrameCount() != frames)
        return -1;
    CFrameImage image;
    if (!source.GetFrame(0, &image, 0))
        return -1;
    const uint32_t first = FrameNumberIn(image);
    int wrong = 0;
    for (int k = 0; k < frames; ++k) {
        if (!source.GetFrame(k, &image, 0) ||
            FrameNumberIn(image) != first + static_cast<uint32_t>(k))
            ++wrong;
    }
    return wrong;
}

// Whether frame shows and stands in front of every other frame window beside it.
bool InFrontOfSiblings(CWnd* frame) {
    QWidget* widget = frame ? frame->GetQWidget() : nullptr;
    QWidget* parent = widget ? widget->parentWidget() : nullptr;
    if (!parent || !widget->isVisible())
        return false;
    const QObjectList& children = parent->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (child && !child->isWindow() && child->isVisible() &&
            dynamic_cast<CFrameWnd*>(CWnd::FromWidgetPermanent(child)))
            return child == widget;
    }
    return false;
}

constexpr const char* kFirstPassDone =
    "After you have captured your measurement images, run this wizard\nagain to complete the "
    "process of generating a Trakora 3-D project.";

class CaptureWizardFlow : public SimulatedDeviceTest {
protected:
    CaptureWizardFlow() : SimulatedDeviceTest(2, 1, 1) {}

    // The first page with the mouse: the simulated family for both cameras, a scan, the first
    // camera found for camera 1 and the second for camera 2; Next shows them live.
    void ChooseCameras(CCaptureWizardSheet* sheet) {
        ASSERT_EQ(sheet->GetCurrentIndex(), CCaptureWizardSheet::kCameraChoice);
        CWnd* page = sheet->GetCurrentPage();
        for (int id : {CCameraChoicePage::kFamily1, CCameraChoicePage::kFamily2})
            ChooseFromDropDown(page, id, QStringLiteral("Simulated camera"));
        Click(page, CCameraChoicePage::kScan1);
        auto* camera2 = static_cast<CComboBox*>(page->GetDlgItem(CCameraChoicePage::kCamera2));
        ASSERT_EQ(camera2->GetCount(), 3) << "the second camera's list follows the scan";
        for (const auto& [id, row] : {std::pair{CCameraChoicePage::kCamera1, 1},
                                      std::pair{CCameraChoicePage::kCamera2, 2}}) {
            auto* combo = static_cast<CComboBox*>(page->GetDlgItem(id));
            ASSERT_GT(combo->GetCount(), row);
            ChooseFromDropDown(page, id, combo->GetLBText(row));
        }
        Click(sheet, CWizardSheet::kNext);
        ASSERT_EQ(sheet->GetCurrentIndex(), CCaptureWizardSheet::kLivePreview);
    }

    // From the live pictures, Next to the project's page, and the project named through its
    // Browse... (nothing named for an empty project).
    void NameProject(CCaptureWizardSheet* sheet, const QString& project) {
        Click(sheet, CWizardSheet::kNext);
        ASSERT_EQ(sheet->GetCurrentIndex(), CCaptureWizardSheet::kProjectDestination);
        if (project.isEmpty())
            return;
        Prompter().AnswerFileDialog({project});
        Click(sheet->GetCurrentPage(), CProjectDestinationPage::kBrowse);
    }

    // From the project's page: Next saves the calibration images, Next and Finish end the first
    // pass with its word on what comes next.
    void FinishFirstPass(CCaptureWizardSheet* sheet) {
        Click(sheet, CWizardSheet::kNext);
        ASSERT_EQ(sheet->GetCurrentIndex(), CCaptureWizardSheet::kCalibrationSaved);
        Click(sheet, CWizardSheet::kNext);
        Prompter().ExpectMessageBox(QString::fromLatin1(kFirstPassDone), IDOK);
        Click(sheet, CWizardSheet::kFinish);
    }

    // File/Exit, as the user leaves the program: its main window goes once the questions the
    // test expects are answered. (The program runs inside the test, without its own message
    // loop, so there is no exit code to read; the child-process flows check that.)
    void Quit(QMainWindow* window) {
        FindItem(window, QStringLiteral("File/Exit"))->trigger();
        EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
    }

    // The whole first pass for project.
    void RunFirstPass(CCaptureWizardSheet* sheet, const QString& project) {
        ASSERT_NO_FATAL_FAILURE(ChooseCameras(sheet));
        ASSERT_NO_FATAL_FAILURE(NameProject(sheet, project));
        FinishFirstPass(sheet);
    }

    // The whole first pass for project from the wizard's menu command; returns the record
    // controller that then holds both cameras, or null (with a failure) when none does.
    CRecordControllerView* FirstPassIntoController(QAction* wizard, const QString& project) {
        bool shown = false;
        WhenShown<CCaptureWizardSheet>(
            [&](CCaptureWizardSheet* sheet) { RunFirstPass(sheet, project); }, &shown);
        wizard->trigger();
        if (!WaitFor([&] { return shown; })) {
            ADD_FAILURE() << "no capture wizard";
            return nullptr;
        }
        CRecordControllerView* controller = nullptr;
        if (!WaitFor([&] {
                controller = FindWindowOf<CRecordControllerView>();
                CRecordControllerDoc* doc =
                    controller ? controller->GetControllerDocument() : nullptr;
                return doc && doc->DeviceFrames().size() == 2 &&
                       doc->GetRecordGroup()->GetDeviceCount() == 2;
            })) {
            ADD_FAILURE() << "the cameras are in no record controller";
            return nullptr;
        }
        return controller;
    }
};

TEST_F(CaptureWizardFlow, TwoPassesFromTheToolsMenuMakeATrakoraProject) {
    CMainFrame* frame = StartProgram({});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    QAction* wizard = MenuAction(window, QStringLiteral("Tools/3-D Capture Wizard..."));
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(wizard->isEnabled());
    const QString project = WorkPath(QStringLiteral("run.m3d"));

    // The first pass: cameras, live pictures, the project's name and the calibration images.
    bool shown = false;
    WhenShown<CCaptureWizardSheet>(
        [&](CCaptureWizardSheet* sheet) {
            EXPECT_EQ(sheet->GetQWidget()->windowTitle(), "Trakora 3-D Capture Wizard");
            ASSERT_NO_FATAL_FAILURE(ChooseCameras(sheet));

            // Both cameras live; dragging pans the first, a double click centres it again.
            EXPECT_TRUE(PreviewShowsPicture(sheet, CLivePreviewPage::kPreview1));
            EXPECT_TRUE(PreviewShowsPicture(sheet, CLivePreviewPage::kPreview2));
            CLivePreviewPage& live = sheet->GetLivePreviewPage();
            QWidget* preview = live.GetDlgItem(CLivePreviewPage::kPreview1)->GetQWidget();
            const QPoint centre = preview->rect().center();
            QTest::mousePress(preview, Qt::LeftButton, {}, centre);
            QTest::mouseMove(preview, centre + QPoint(30, 10));
            QTest::mouseRelease(preview, Qt::LeftButton, {}, centre + QPoint(30, 10));
            EXPECT_GT(live.GetPan(0).x, 0);
            EXPECT_GT(live.GetPan(0).y, 0);
            QTest::mouseDClick(preview, Qt::LeftButton, {}, centre);
            EXPECT_EQ(live.GetPan(0).x, 0);
            Click(&live, CLivePreviewPage::kZoomIn2);
            EXPECT_DOUBLE_EQ(live.GetZoom(1), 1.25);
            ASSERT_NO_FATAL_FAILURE(NameProject(sheet, project));
            FinishFirstPass(sheet);
        },
        &shown);
    wizard->trigger();
    ASSERT_TRUE(WaitFor([&] { return shown; })) << "no capture wizard";
    EXPECT_EQ(FindWindowOf<CCaptureWizardSheet>(), nullptr) << "the wizard stayed";
    for (const char* image : {"run{c1}.bmp", "run{c2}.bmp"})
        EXPECT_FALSE(QImage(WorkPath(QString::fromLatin1(image))).isNull()) << image;

    // The event: two recordings in a play group.
    const QString first = WorkPath(QStringLiteral("left.raw"));
    const QString second = WorkPath(QStringLiteral("right.raw"));
    ASSERT_TRUE(CSampleRecording::Write(first));
    ASSERT_TRUE(CSampleRecording::Write(second));
    Prompter().AnswerFileDialog({first});
    MenuAction(window, QStringLiteral("File/Open Video File..."))->trigger();
    ASSERT_TRUE(WaitFor([] { return GroupWithVideos() != nullptr; }));
    Prompter().AnswerFileDialog({second});
    QAction* add = MenuAction(window, QStringLiteral("Playback/Add Video"));
    ASSERT_NE(add, nullptr);
    add->trigger();
    ASSERT_TRUE(WaitFor([] {
        const CMeasurementView* group = GroupWithVideos();
        return group && group->GetGroupDoc()->GetVideoCount() == 2;
    })) << "the second video did not join";

    // The second pass saves them beside the images and writes the project.
    shown = false;
    bool listed = false;
    OpenedFiles desktop;
    AssistantAcceptor assistants;
    WhenShown<CCaptureWizardSheet>(
        [&](CCaptureWizardSheet* sheet) {
            ASSERT_EQ(sheet->GetCurrentIndex(), CCaptureWizardSheet::kResumeChoice);
            Click(sheet->GetCurrentPage(), CResumeChoicePage::kContinue);
            ASSERT_EQ(sheet->GetCurrentIndex(), CCaptureWizardSheet::kSaveVideos);
            WhenShown<CSyncSaveListDlg>([](CSyncSaveListDlg* list) { Click(list, IDOK); }, &listed);
            Prompter().AnswerFileDialog({WorkPath(QStringLiteral("run.avi"))}, 1);
            Click(sheet, CWizardSheet::kNext);
            ASSERT_EQ(sheet->GetCurrentIndex(), CCaptureWizardSheet::kCaptureSummary);
            EXPECT_TRUE(
                sheet->GetCurrentPage()->GetDlgItemText(2193).contains("\tMeasurement Video 2:\t"));
            Click(sheet->GetCurrentPage(), CCaptureSummaryPage::kOpenProject);
            Prompter().ExpectMessageBox("Trakora Project file has been saved successfully.", IDOK);
            Click(sheet, CWizardSheet::kFinish);
        },
        &shown);
    wizard->trigger();
    ASSERT_TRUE(WaitFor([&] { return shown; })) << "no capture wizard";
    EXPECT_TRUE(listed) << "the play group's save list did not show";

    const QStringList lines = LinesOf(project);
    ASSERT_EQ(lines.size(), 5) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], "0: run{c1}.bmp");
    EXPECT_EQ(lines[1], "1: run{c2}.bmp");
    EXPECT_EQ(lines[4], "4: run.m3d");
    for (int i : {2, 3}) {
        ASSERT_TRUE(lines[i].startsWith(QStringLiteral("%1: ").arg(i)));
        const QString video = lines[i].mid(3);
        EXPECT_FALSE(video.contains('/')) << "the video is not beside the project";
        EXPECT_EQ(FramesOf(WorkPath(video)), CSampleRecording::kFrames) << video.toStdString();
    }
    EXPECT_EQ(desktop.Paths(), QStringList{project});
    // The play group of the event's recordings was never saved; the user lets it go.
    Prompter().ExpectMessageBox(QStringLiteral("Save changes to left?"), IDNO);
    Quit(window);
}

// The user types the project as a path relative to the folder the program runs in, with ".."
// and a name of blanks and accents. The second pass saves both videos into the project's
// folder, and every line of the project file leads to a file it names; run again over the same
// project, it asks once, naming both videos it replaces, and a video name typed with its tag
// gets it once.
TEST_F(CaptureWizardFlow, AProjectTypedWithDotDotSavesItsVideosWhereItsLinesLead) {
    const QString typed = QStringLiteral("../x y \u00e9/p.m3d");
    const QString folder = QDir::cleanPath(WorkPath(QStringLiteral("../x y \u00e9")));
    ASSERT_TRUE(QDir().mkpath(folder));
    CMainFrame* frame = StartProgram({});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    QAction* wizard = MenuAction(window, QStringLiteral("Tools/3-D Capture Wizard..."));
    ASSERT_NE(wizard, nullptr);

    bool shown = false;
    WhenShown<CCaptureWizardSheet>(
        [&](CCaptureWizardSheet* sheet) {
            ASSERT_NO_FATAL_FAILURE(ChooseCameras(sheet));
            ASSERT_NO_FATAL_FAILURE(NameProject(sheet, QString()));
            QWidget* path = sheet->GetCurrentPage()
                                ->GetDlgItem(CProjectDestinationPage::kProjectPath)
                                ->GetQWidget();
            QTest::mouseClick(path, Qt::LeftButton);
            // A key of the keyboard's own for each letter, the accented one too.
            for (const QChar letter : typed)
                QTest::sendKeyEvent(QTest::Click, path, Qt::Key(letter.toUpper().unicode()),
                                    QString(letter), Qt::NoModifier);
            FinishFirstPass(sheet);
        },
        &shown);
    wizard->trigger();
    ASSERT_TRUE(WaitFor([&] { return shown; })) << "no capture wizard";
    for (const char* image : {"p{c1}.bmp", "p{c2}.bmp"})
        EXPECT_FALSE(QImage(folder + '/' + QString::fromLatin1(image)).isNull()) << image;

    // The event: two recordings in a play group.
    const QString first = WorkPath(QStringLiteral("left.raw"));
    const QString second = WorkPath(QStringLiteral("right.raw"));
    ASSERT_TRUE(CSampleRecording::Write(first));
    ASSERT_TRUE(CSampleRecording::Write(second));
    Prompter().AnswerFileDialog({first});
    MenuAction(window, QStringLiteral("File/Open Video File..."))->trigger();
    ASSERT_TRUE(WaitFor([] { return GroupWithVideos() != nullptr; }));
    Prompter().AnswerFileDialog({second});
    MenuAction(window, QStringLiteral("Playback/Add Video"))->trigger();
    ASSERT_TRUE(WaitFor([] {
        const CMeasurementView* group = GroupWithVideos();
        return group && group->GetGroupDoc()->GetVideoCount() == 2;
    })) << "the second video did not join";

    const QString project = folder + QStringLiteral("/p.m3d");
    const QStringList videos = {folder + QStringLiteral("/p{v1}.avi"),
                                folder + QStringLiteral("/p{v2}.avi")};
    AssistantAcceptor assistants;
    // Every line of the project leads, from the project's folder, to the file it names, and
    // nothing was written under another name: no untagged video, no tag twice.
    const auto expectProject = [&] {
        const QStringList lines = LinesOf(project);
        EXPECT_EQ(lines, QStringList({"0: p{c1}.bmp", "1: p{c2}.bmp", "2: p{v1}.avi",
                                      "3: p{v2}.avi", "4: p.m3d"}));
        for (const QString& line : lines) {
            const QString target = QDir(folder).absoluteFilePath(line.mid(3));
            EXPECT_TRUE(QFileInfo(target).isFile()) << target.toStdString();
        }
        for (const QString& video : videos)
            EXPECT_EQ(FramesOf(video), CSampleRecording::kFrames) << video.toStdString();
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.avi")}, QDir::Files),
                  QStringList({"p{v1}.avi", "p{v2}.avi"}));
    };
    // The second pass saves with Enter on the proposed name; Back and Next save again over the
    // videos it wrote, the name typed with its tag.
    shown = false;
    int lists = 0;
    QString proposed;
    WhenShown<CCaptureWizardSheet>(
        [&](CCaptureWizardSheet* sheet) {
            Click(sheet->GetCurrentPage(), CResumeChoicePage::kContinue);
            for (const bool again : {false, true}) {
                SCOPED_TRACE(again ? "again" : "first");
                bool listed = false;
                WhenShown<CSyncSaveListDlg>([](CSyncSaveListDlg* list) { Click(list, IDOK); },
                                            &listed);
                if (again)
                    Prompter().ExpectMessageBox(
                        QStringLiteral("These files exist already:\n%1\n\nReplace them?")
                            .arg(videos.join('\n')),
                        IDYES);
                // The one file dialog proposes the first video's own name.
                Prompter().AnswerFileDialog(
                    {videos.front()}, 1,
                    [&proposed](const FileDialogPrompt& prompt) { proposed = prompt.fileName; });
                Click(sheet, CWizardSheet::kNext);
                lists += listed ? 1 : 0;
                ASSERT_EQ(sheet->GetCurrentIndex(), CCaptureWizardSheet::kCaptureSummary);
                EXPECT_EQ(sheet->GetSaveVideosPage().GetSavedVideos(), videos);
                EXPECT_EQ(QFileInfo(proposed).fileName(), "p{v1}.avi");
                if (!again)
                    Click(sheet, CWizardSheet::kBack);
            }
            Prompter().ExpectMessageBox("Trakora Project file has been saved successfully.", IDOK);
            Click(sheet, CWizardSheet::kFinish);
        },
        &shown);
    wizard->trigger();
    ASSERT_TRUE(WaitFor([&] { return shown; })) << "no capture wizard";
    EXPECT_EQ(lists, 2) << "the play group's save list did not show";
    expectProject();
    // The play group of the event's recordings was never saved; the user lets it go.
    Prompter().ExpectMessageBox(QStringLiteral("Save changes to left?"), IDNO);
    Quit(window);
}

// The first pass leaves both cameras in a record controller; the user records the event with
// them, opens each camera's recording from its memory into the project's play group, and the
// second pass saves every recorded frame once and in order beside the calibration images.
TEST_F(CaptureWizardFlow, TheFirstPassCamerasRecordTheEventAndTheSecondPassSavesEveryFrame) {
    CMainFrame* frame = StartProgram({});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    QAction* wizard = MenuAction(window, QStringLiteral("Tools/3-D Capture Wizard..."));
    ASSERT_NE(wizard, nullptr);

    for (const int frames : {101, 2907}) {
        SCOPED_TRACE(frames);
        const QString project = WorkPath(QStringLiteral("event%1.m3d").arg(frames));
        // The first pass (both cameras, the project's name, the calibration images) leaves both
        // cameras waiting in a record controller.
        CRecordControllerView* controller = FirstPassIntoController(wizard, project);
        ASSERT_NE(controller, nullptr);
        CRecordControllerDoc* doc = controller->GetControllerDocument();
        EXPECT_EQ(DeviceNames(doc),
                  QStringList({"Simulated camera 1", "Simulated colour camera 2"}));

        // The event: both cameras record together until their memory holds the frames.
        CRecordGroup* group = doc->GetRecordGroup();
        ASSERT_EQ(group->GetDeviceCount(), 2);
        const int post = frames / 4;
        for (int i = 0; i < 2; ++i) {
            CDevice* device = group->GetDeviceAt(i);
            // The picture's size changes while the camera shows live only.
            ASSERT_EQ(device->SetMode(kModeLive), 0);
            ASSERT_EQ(device->SetResolution(320, 240), 0);
            ASSERT_EQ(device->Driver()->SetRecordRate(1000), 0);
            ASSERT_EQ(device->Driver()->SetMaxFrames(frames), 0);
            DriverTriggerSetting trigger;
            ASSERT_EQ(device->Driver()->GetTriggerSetting(&trigger), 0);
            trigger.postTriggerFrames = post;
            ASSERT_EQ(device->Driver()->SetTriggerSetting(trigger), 0);
        }
        ASSERT_EQ(group->RecordAllDevices(), S_OK);
        // At 1000 frames a second the memory holds the frames before the trigger after as many
        // milliseconds; a longer wait only records over older frames.
        WaitFor([] { return false; }, frames - post + 500);
        group->Trigger();
        ASSERT_TRUE(WaitFor(
            [&] {
                return group->GetDeviceAt(0)->GetMode() == kModeStopped &&
                       group->GetDeviceAt(1)->GetMode() == kModeStopped;
            },
            60000))
            << "the recording did not end";

        // The user clicks into the project, then Record/Open Device Playback with each camera
        // in front.
        CFrameWnd* projectFrame = controller->GetParentFrame()->GetParentFrame();
        ASSERT_NE(projectFrame, nullptr);
        frame->MDIActivate(projectFrame);
        std::vector<int> handles;
        for (CViewChildedFrame* cameraFrame : doc->DeviceFrames()) {
            auto* camera = dynamic_cast<CCamView*>(cameraFrame->GetActiveView());
            ASSERT_NE(camera, nullptr);
            int handle = -1;
            camera->GetDevice()->GetHandle(&handle);
            handles.push_back(handle);
            controller->ActivateDeviceFrame(cameraFrame);
            QAction* playback = nullptr;
            ASSERT_TRUE(WaitFor([&] {
                playback = FindItem(window, QStringLiteral("Record/Open Device Playback"));
                return playback && playback->isEnabled();
            }));
            playback->trigger();
            ASSERT_TRUE(WaitFor([&] { return DevicePlaybackOf(handle) != nullptr; }))
                << "no playback of the camera's memory";
        }

        // The second pass saves both recordings beside the images.
        bool shown = false;
        bool listed = false;
        AssistantAcceptor assistants;
        WhenShown<CCaptureWizardSheet>(
            [&](CCaptureWizardSheet* sheet) {
                ASSERT_EQ(sheet->GetCurrentIndex(), CCaptureWizardSheet::kResumeChoice);
                Click(sheet->GetCurrentPage(), CResumeChoicePage::kContinue);
                WhenShown<CSyncSaveListDlg>([](CSyncSaveListDlg* list) { Click(list, IDOK); },
                                            &listed);
                Prompter().AnswerFileDialog({WorkPath(QStringLiteral("event%1.avi").arg(frames))},
                                            1);
                Click(sheet, CWizardSheet::kNext);
                ASSERT_EQ(sheet->GetCurrentIndex(), CCaptureWizardSheet::kCaptureSummary);
                Prompter().ExpectMessageBox("Trakora Project file has been saved successfully.",
                                            IDOK);
                Click(sheet, CWizardSheet::kFinish);
            },
            &shown);
        wizard->trigger();
        ASSERT_TRUE(WaitFor([&] { return shown; })) << "no capture wizard";
        EXPECT_TRUE(listed) << "the play group's save list did not show";

        // Decoded, frame k of each video holds the camera's frame number of frame 0 plus k.
        const QStringList lines = LinesOf(project);
        ASSERT_EQ(lines.size(), 5) << lines.join('|').toStdString();
        for (int i : {2, 3}) {
            const QString video = WorkPath(lines[i].mid(3));
            EXPECT_EQ(FramesOutOfOrder(video, frames), 0) << video.toStdString();
            QFile::remove(video);
        }

        // The playbacks close, so that the cameras record again.
        for (int handle : handles) {
            if (CVidView* playback = DevicePlaybackOf(handle))
                playback->GetParentFrame()->SendMessage(WM_CLOSE);
        }
        ASSERT_TRUE(WaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return std::none_of(handles.begin(), handles.end(),
                                [](int handle) { return DevicePlaybackOf(handle) != nullptr; });
        }));
    }
    Quit(window);
}

// The user records the event with both cameras, chooses each camera in the Record page's device
// list, which brings its window forward, and opens its playback from its memory, camera 1's
// first or camera 2's first; the second pass saves each camera's own frames once, camera 1's as
// the project's first video, every video with the compression chosen in the one compression
// assistant the save shows, and so does a second save over the same videos. Run again on the
// finished project, the wizard asks before it replaces the calibration images; No keeps every
// file of the project as it was.
TEST_F(CaptureWizardFlow, EachCameraIsSavedInCameraOrderWithTheCompressionChosenOnce) {
    CMainFrame* frame = StartProgram({});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    QAction* wizard = MenuAction(window, QStringLiteral("Tools/3-D Capture Wizard..."));
    ASSERT_NE(wizard, nullptr);
    // Every file of the project folder with its hash.
    const auto folderHashes = [this] {
        std::map<QString, QByteArray> hashes;
        for (const QString& name : QDir(WorkDir()).entryList(QDir::Files)) {
            QFile file(WorkPath(name));
            if (file.open(QIODevice::ReadOnly))
                hashes[name] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        }
        return hashes;
    };

    // Each compression assistant picks the lossless compressor with the mouse.
    int assistantsShown = 0;
    QTimer assistantWatch;
    HWND lastAssistant = nullptr;
    QObject::connect(&assistantWatch, &QTimer::timeout, [&] {
        AVISaveAssistantDlg* assistant = FindWindowOf<AVISaveAssistantDlg>();
        if (!assistant || !assistant->GetQWidget()->isVisible() ||
            assistant->GetSafeHwnd() == lastAssistant)
            return;
        lastAssistant = assistant->GetSafeHwnd();
        ++assistantsShown;
        auto* list = qobject_cast<QListWidget*>(
            assistant->GetDlgItem(AVISaveAssistantDlg::kCompressorList)->GetQWidget());
        const QList<QListWidgetItem*> lossless =
            list->findItems(QStringLiteral("FFV1 Lossless"), Qt::MatchExactly);
        if (lossless.size() == 1)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(lossless.front()).center());
        assistant->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    });
    assistantWatch.start(20);

    constexpr int kFrames = 120;
    QString lastProject;
    for (const bool secondFirst : {false, true}) {
        SCOPED_TRACE(secondFirst ? "camera 2's playback opened first"
                                 : "camera 1's playback opened first");
        const QString project =
            WorkPath(secondFirst ? QStringLiteral("reverse.m3d") : QStringLiteral("own.m3d"));
        lastProject = project;
        CRecordControllerView* controller = FirstPassIntoController(wizard, project);
        ASSERT_NE(controller, nullptr);
        CRecordControllerDoc* doc = controller->GetControllerDocument();
        CRecordGroup* group = doc->GetRecordGroup();
        auto* recordFrame = dynamic_cast<CRecordControllerFrame*>(controller->GetParentFrame());
        ASSERT_NE(recordFrame, nullptr);
        // The cameras the user records with stand in front of the project's other windows.
        if (!secondFirst) {
            EXPECT_TRUE(WaitFor([&] { return InFrontOfSiblings(recordFrame); }))
                << "the record controller stands behind another window of the project";
            for (CViewChildedFrame* camera : doc->DeviceFrames())
                EXPECT_TRUE(camera->IsWindowVisible());
        }

        for (int i = 0; i < 2; ++i) {
            CDevice* device = group->GetDeviceAt(i);
            ASSERT_EQ(device->SetMode(kModeLive), 0);
            ASSERT_EQ(device->SetResolution(320, 240), 0);
            ASSERT_EQ(device->Driver()->SetRecordRate(1000), 0);
            ASSERT_EQ(device->Driver()->SetMaxFrames(kFrames), 0);
            DriverTriggerSetting trigger;
            ASSERT_EQ(device->Driver()->GetTriggerSetting(&trigger), 0);
            trigger.postTriggerFrames = kFrames / 2;
            ASSERT_EQ(device->Driver()->SetTriggerSetting(trigger), 0);
        }
        ASSERT_EQ(group->RecordAllDevices(), S_OK);
        const int64_t armedAt = LiveFrameNumber(*group->GetDeviceAt(0));
        ASSERT_GE(armedAt, 0);
        ASSERT_TRUE(
            WaitFor([&] { return LiveFrameNumber(*group->GetDeviceAt(0)) > armedAt + kFrames; }));
        group->Trigger();
        ASSERT_TRUE(WaitFor(
            [&] {
                return group->GetDeviceAt(0)->GetMode() == kModeStopped &&
                       group->GetDeviceAt(1)->GetMode() == kModeStopped;
            },
            60000))
            << "the recording did not end";

        // Each camera's line in the device list brings its window forward; then Record/Open
        // Device Playback.
        auto* tree = qobject_cast<QTreeWidget*>(
            recordFrame->GetRecordPage().GetDevicesTab().GetTree().GetQWidget());
        ASSERT_NE(tree, nullptr);
        frame->MDIActivate(controller->GetParentFrame()->GetParentFrame());
        std::vector<int> handles;
        for (const int i : secondFirst ? std::vector<int>{1, 0} : std::vector<int>{0, 1}) {
            CDevice* device = group->GetDeviceAt(i);
            CDeviceDescriptor descriptor;
            device->GetDescriptor(&descriptor);
            const QList<QTreeWidgetItem*> lines =
                tree->findItems(descriptor.m_name, Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(lines.size(), 1) << descriptor.m_name.toStdString();
            tree->scrollToItem(lines.front());
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree->visualItemRect(lines.front()).center());
            CViewChildedFrame* cameraFrame = nullptr;
            for (CViewChildedFrame* candidate : doc->DeviceFrames())
                if (CRecordControllerDoc::DeviceOfView(candidate->GetActiveView()) == device)
                    cameraFrame = candidate;
            ASSERT_NE(cameraFrame, nullptr);
            EXPECT_TRUE(WaitFor([&] {
                return InFrontOfSiblings(cameraFrame) && InFrontOfSiblings(recordFrame);
            })) << "the window of "
                << descriptor.m_name.toStdString() << " stays behind";
            QAction* playback = nullptr;
            ASSERT_TRUE(WaitFor([&] {
                playback = FindItem(window, QStringLiteral("Record/Open Device Playback"));
                return playback && playback->isEnabled();
            }));
            playback->trigger();
            int handle = -1;
            device->GetHandle(&handle);
            handles.push_back(handle);
            ASSERT_TRUE(WaitFor([&] { return DevicePlaybackOf(handle) != nullptr; }))
                << "no playback of " << descriptor.m_name.toStdString();
        }

        // The second pass saves the videos, then Back and Next save them again over the same
        // files: each save shows one compression assistant.
        bool shown = false;
        bool listed = false;
        bool listedAgain = false;
        int firstSave = -1;
        int secondSave = -1;
        WhenShown<CCaptureWizardSheet>(
            [&](CCaptureWizardSheet* sheet) {
                Click(sheet->GetCurrentPage(), CResumeChoicePage::kContinue);
                WhenShown<CSyncSaveListDlg>([](CSyncSaveListDlg* list) { Click(list, IDOK); },
                                            &listed);
                const QString first = QFileInfo(project).completeBaseName() + ".avi";
                Prompter().AnswerFileDialog({WorkPath(first)}, 1);
                int before = assistantsShown;
                Click(sheet, CWizardSheet::kNext);
                firstSave = assistantsShown - before;
                ASSERT_EQ(sheet->GetCurrentIndex(), CCaptureWizardSheet::kCaptureSummary);
                const QStringList saved = sheet->GetSaveVideosPage().GetSavedVideos();
                ASSERT_EQ(saved.size(), 2);
                Click(sheet, CWizardSheet::kBack);
                ASSERT_EQ(sheet->GetCurrentIndex(), CCaptureWizardSheet::kSaveVideos);
                WhenShown<CSyncSaveListDlg>([](CSyncSaveListDlg* list) { Click(list, IDOK); },
                                            &listedAgain);
                // Both videos exist now: one question names them, and the one file dialog
                // asks nothing more.
                Prompter().ExpectMessageBox(
                    QStringLiteral("These files exist already:\n%1\n\nReplace them?")
                        .arg(saved.join('\n')),
                    IDYES);
                Prompter().AnswerFileDialog({WorkPath(first)}, 1);
                before = assistantsShown;
                Click(sheet, CWizardSheet::kNext);
                secondSave = assistantsShown - before;
                ASSERT_EQ(sheet->GetCurrentIndex(), CCaptureWizardSheet::kCaptureSummary);
                EXPECT_EQ(sheet->GetSaveVideosPage().GetSavedVideos(), saved);
                Prompter().ExpectMessageBox("Trakora Project file has been saved successfully.",
                                            IDOK);
                Click(sheet, CWizardSheet::kFinish);
            },
            &shown);
        wizard->trigger();
        ASSERT_TRUE(WaitFor([&] { return shown; })) << "no capture wizard";
        EXPECT_TRUE(listed && listedAgain) << "the play group's save list did not show";
        EXPECT_EQ(firstSave, 1);
        EXPECT_EQ(secondSave, 1);

        // Camera 1's frames are the first video, camera 2's the second, each in the order its
        // camera took them, both compressed as chosen.
        const QStringList lines = LinesOf(project);
        ASSERT_EQ(lines.size(), 5) << lines.join('|').toStdString();
        const QString base = QFileInfo(project).completeBaseName();
        EXPECT_EQ(lines[0], "0: " + base + "{c1}.bmp");
        EXPECT_EQ(lines[1], "1: " + base + "{c2}.bmp");
        ASSERT_NE(lines[2].mid(3), lines[3].mid(3));
        for (int i : {2, 3}) {
            const QString video = WorkPath(lines[i].mid(3));
            EXPECT_EQ(FramesOutOfOrder(video, kFrames), 0) << video.toStdString();
            CFrameSource source;
            CFrameImage image;
            ASSERT_TRUE(source.Open(video) && source.GetFrame(0, &image, 0));
            // Camera 1 is the mono camera, camera 2 the colour one.
            EXPECT_EQ(image.GetBitmap()->GetPixelFormat() == imaging::PixelFormat8bppIndexed,
                      i == 2)
                << video.toStdString() << " holds the other camera's frames";
            QFile file(video);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.read(16384).contains("FFV1")) << video.toStdString();
        }

        // The playbacks close, so that the cameras record again.
        for (int handle : handles) {
            if (CVidView* playback = DevicePlaybackOf(handle))
                playback->GetParentFrame()->SendMessage(WM_CLOSE);
        }
        ASSERT_TRUE(WaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return std::none_of(handles.begin(), handles.end(),
                                [](int handle) { return DevicePlaybackOf(handle) != nullptr; });
        }));
    }

    // The wizard run again on the finished project, its path typed on the project's page: Next
    // names both calibration images, and No keeps the page and every file.
    const std::map<QString, QByteArray> before = folderHashes();
    bool shown = false;
    WhenShown<CCaptureWizardSheet>(
        [&](CCaptureWizardSheet* sheet) {
            ASSERT_NO_FATAL_FAILURE(ChooseCameras(sheet));
            ASSERT_NO_FATAL_FAILURE(NameProject(sheet, QString()));
            CWnd* page = sheet->GetCurrentPage();
            QWidget* path = page->GetDlgItem(CProjectDestinationPage::kProjectPath)->GetQWidget();
            QTest::mouseClick(path, Qt::LeftButton);
            QTest::keySequence(path, QKeySequence::SelectAll);
            QTest::keyClicks(path, lastProject);
            const QString base = WorkPath(QFileInfo(lastProject).completeBaseName());
            Prompter().ExpectMessageBox(QStringLiteral("The calibration images %1{c1}.bmp and "
                                                       "%1{c2}.bmp exist already.\nReplace them?")
                                            .arg(base),
                                        IDNO);
            Click(sheet, CWizardSheet::kNext);
            EXPECT_EQ(sheet->GetCurrentIndex(), CCaptureWizardSheet::kProjectDestination);
            Click(sheet, CWizardSheet::kCancel);
        },
        &shown);
    wizard->trigger();
    ASSERT_TRUE(WaitFor([&] { return shown; })) << "no capture wizard";
    EXPECT_EQ(folderHashes(), before);
    EXPECT_EQ(before.count(QFileInfo(lastProject).completeBaseName() + "{c1}.bmp"), 1u);
    Quit(window);
}

TEST_F(CaptureWizardFlow, AnOlderRecordingBecomesAPlayGroup) {
    const QString video = WorkPath(QStringLiteral("RUN.AVI"));
    TestAviLayout layout;
    layout.width = 64;
    layout.height = 48;
    layout.frames = 20;
    ASSERT_TRUE(WriteTestAvi(video, layout));
    QFile data(WorkPath(QStringLiteral("run.au2")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(
        "Scan Rate:  50\nScans Per Frame:  2\nTotal Scans:  2\nZP: 1 \t TP: 2 \n"
        "Number of Channels:  1\nScaled:  Yes\nScale Factor:     \t1.000000e+00\t\n"
        "Offset:           \t0.0\t\nLabel:            \tForce           \t\n"
        "Units:            \tN  \t\nIndex      Time   \tCh.01  \t\n"
        "-1     \t-0.02\t1.5\t\n0\t0.0\t2.5\t\n");
    data.close();
    const QString group = WorkPath(QStringLiteral("converted.playgrp"));

    CMainFrame* frame = StartProgram({});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    QAction* convert =
        MenuAction(window, QStringLiteral("Tools/Convert Vidra 2.0 Files to Play Group..."));
    ASSERT_NE(convert, nullptr);
    bool shown = false;
    QStringList openingMessages;
    WhenShown<CConvertWizardSheet>(
        [&](CConvertWizardSheet* sheet) {
            EXPECT_EQ(sheet->GetQWidget()->windowTitle(), "Vidra 2.0 Coversion Wizard");
            EXPECT_TRUE(sheet->GetHeading()->toPlainText().contains(
                "Convert Vidra 2.0 Files to Play Group"));
            CWnd* page = sheet->GetCurrentPage();
            Prompter().ExpectMessageBox(
                "No source file has been selected.  Please select a source file.", IDOK);
            Click(sheet, CWizardSheet::kFinish);
            Prompter().AnswerFileDialog({video});
            Click(page, CConvertFilesPage::kBrowseSource);
            Prompter().AnswerFileDialog({group});
            Click(page, CConvertFilesPage::kBrowseDestination);
            EXPECT_EQ(Prompter().FilePrompts().back().filter,
                      "Play Group Files (*.playgrp)|*.playgrp||");
            MessagesTaken opening;
            Click(sheet, CWizardSheet::kFinish);
            openingMessages = opening.texts;
        },
        &shown);
    convert->trigger();
    ASSERT_TRUE(WaitFor([&] { return shown; })) << "no conversion wizard";
    EXPECT_EQ(FindWindowOf<CConvertWizardSheet>(), nullptr) << "the wizard stayed";
    EXPECT_EQ(LinesOf(group), QStringList({"RUN.AVI", "run.au2"}));
    // The new play group opens with the video and its data.
    const CMeasurementFormDoc* opened = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        const CMeasurementView* view = FindWindowOf<CMeasurementView>();
        opened = view ? view->GetGroupDoc() : nullptr;
        return opened && opened->GetVideoCount() == 1 && opened->GetDataCount() == 1;
    })) << "the play group did not open with its video and data";
    EXPECT_EQ(opened->GetPathName(), group);
    EXPECT_TRUE(openingMessages.isEmpty()) << openingMessages.join('|').toStdString();
    Quit(window);
}

// Every play group that holds a video, in whichever project.
int GroupsWithVideos() {
    int groups = 0;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = dynamic_cast<CMeasurementView*>(CWnd::FromWidgetPermanent(widget));
        if (view && view->GetGroupDoc() && view->GetGroupDoc()->GetVideoCount() > 0)
            ++groups;
    }
    return groups;
}

// The user types the play group's name without its extension: the wizard writes it with the
// play-group extension and opens it. Converting again onto the same name asks first; No keeps
// the file and the wizard, Yes replaces it, and the group the program shows is still one.
TEST_F(CaptureWizardFlow, ATypedDestinationTakesTheExtensionAndIsReplacedOnlyWhenAsked) {
    const QString video = WorkPath(QStringLiteral("run.avi"));
    TestAviLayout layout;
    layout.width = 64;
    layout.height = 48;
    layout.frames = 20;
    ASSERT_TRUE(WriteTestAvi(video, layout));
    const QString group = WorkPath(QStringLiteral("typed.playgrp"));
    CMainFrame* frame = StartProgram({});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    QAction* convert =
        MenuAction(window, QStringLiteral("Tools/Convert Vidra 2.0 Files to Play Group..."));
    ASSERT_NE(convert, nullptr);

    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "again" : "first");
        bool shown = false;
        WhenShown<CConvertWizardSheet>(
            [&](CConvertWizardSheet* sheet) {
                CWnd* page = sheet->GetCurrentPage();
                Prompter().AnswerFileDialog({video});
                Click(page, CConvertFilesPage::kBrowseSource);
                QWidget* destination =
                    page->GetDlgItem(CConvertFilesPage::kDestination)->GetQWidget();
                QTest::mouseClick(destination, Qt::LeftButton);
                QTest::keyClicks(destination, QStringLiteral("typed"));
                if (again) {
                    const QString question =
                        QStringLiteral("%1 exists already.\nReplace it?").arg(group);
                    Prompter().ExpectMessageBox(question, IDNO);
                    Click(sheet, CWizardSheet::kFinish);
                    EXPECT_TRUE(sheet->GetQWidget()->isVisible()) << "No closed the wizard";
                    Prompter().ExpectMessageBox(question, IDYES);
                }
                Click(sheet, CWizardSheet::kFinish);
            },
            &shown);
        convert->trigger();
        ASSERT_TRUE(WaitFor([&] { return shown; })) << "no conversion wizard";
        EXPECT_EQ(FindWindowOf<CConvertWizardSheet>(), nullptr) << "the wizard stayed";
        EXPECT_EQ(LinesOf(group), QStringList{"run.avi"});
        EXPECT_FALSE(QFileInfo::exists(WorkPath(QStringLiteral("typed"))));
        ASSERT_TRUE(WaitFor([&] { return GroupsWithVideos() == 1; }))
            << "the play group did not open";
        // Whatever the program does later, the group is shown once with its one video.
        QCoreApplication::processEvents();
        EXPECT_EQ(GroupsWithVideos(), 1);
        EXPECT_EQ(GroupWithVideos()->GetGroupDoc()->GetVideoCount(), 1);
    }
    Quit(window);
}

// The user picks the video itself as the play group to write: the wizard refuses, naming the
// file, and the recording keeps every byte.
TEST_F(CaptureWizardFlow, ConvertingARecordingOntoItselfIsRefused) {
    const QString video = WorkPath(QStringLiteral("run.avi"));
    TestAviLayout layout;
    layout.width = 64;
    layout.height = 48;
    layout.frames = 20;
    ASSERT_TRUE(WriteTestAvi(video, layout));
    const auto hash = [&] {
        QFile file(video);
        return file.open(QIODevice::ReadOnly)
                   ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                   : QByteArray();
    };
    const QByteArray before = hash();
    ASSERT_FALSE(before.isEmpty());

    CMainFrame* frame = StartProgram({});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    QAction* convert =
        MenuAction(window, QStringLiteral("Tools/Convert Vidra 2.0 Files to Play Group..."));
    ASSERT_NE(convert, nullptr);
    bool shown = false;
    WhenShown<CConvertWizardSheet>(
        [&](CConvertWizardSheet* sheet) {
            CWnd* page = sheet->GetCurrentPage();
            Prompter().AnswerFileDialog({video});
            Click(page, CConvertFilesPage::kBrowseSource);
            Prompter().AnswerFileDialog({video});
            Click(page, CConvertFilesPage::kBrowseDestination);
            Prompter().ExpectMessageBox(
                QStringLiteral("The file %1 is open as a recording or one of its files and "
                               "cannot be written.\nChoose another file name.")
                    .arg(video),
                IDOK);
            Click(sheet, CWizardSheet::kFinish);
            EXPECT_TRUE(sheet->GetQWidget()->isVisible()) << "the wizard stays for another name";
            Click(sheet, CWizardSheet::kCancel);
        },
        &shown);
    convert->trigger();
    ASSERT_TRUE(WaitFor([&] { return shown; })) << "no conversion wizard";
    EXPECT_EQ(hash(), before);
    Quit(window);
}

}  // namespace
