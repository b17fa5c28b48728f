#include "app/tests/e2e/E2eSupport.h"
#include "groups/GeneralFrame.h"
#include "groups/MeasurementFormFrame.h"
#include "platform/com/ComVariant.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/Menu.h"
#include "platform/framework/ResourceChain.h"
#include "shell/MainFrame.h"
#include "shell/VidraFrameWnd.h"
#include "tracking/CalibrationPanel.h"
#include "tracking/TrackFeatureSet.h"
#include "tracking/VideoAnalysis.h"
#include "tracking/tests/TrackingImages.h"
#include "views/AnnotateDoc.h"
#include "views/AnnotateView.h"
#include "views/DrawLengthCalibration.h"
#include "views/MeasurePointNote.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"
#include "views/ZoomTransform.h"
#include "views/panels/PlayControlTab.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QTest>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A user opens a recording of a moving target, sets a feature on it with a click and the video
// window's "Tracking" menu, tracks it automatically to the end and sees its trail; then shows
// the calibration axes and opens the calibration panel.

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFrames = 110;
// The play controls' Step Forward button.
constexpr int kStepForwardButton = 2005;

double PathX(int f) {
    return 30.0 + 0.8 * f;
}
double PathY(int f) {
    return 40.0 + 0.4 * f;
}

std::vector<CVidView*> VideoViews() {
    std::vector<CVidView*> views;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = dynamic_cast<CVidView*>(CWnd::FromWidgetPermanent(widget)))
            views.push_back(view);
    return views;
}

class TrackingFlowTest : public ProgramTest {
protected:
    // Opens a recording of the moving target and sets a feature on it with a click and the
    // video window's menu.
    void OpenTargetAndSetFeature() {
        const QString path = WorkPath(QStringLiteral("target.raw"));
        ASSERT_TRUE(WriteRawRecording(path, kWidth, kHeight, 8, kFrames, [](int f) {
            CMImage image;
            RenderScene(image, kWidth, kHeight,
                        {Feature{PathX(f), PathY(f), 0.0, 5.5, 5.5, 200, 1.5}},
                        static_cast<unsigned>(f));
            return RawFrameOf(image);
        }));
        CMainFrame* frame = StartProgram({path});
        ASSERT_NE(frame, nullptr);
        window = frame->GetQWidget();
        ASSERT_EQ(VideoViews().size(), 1u);
        video = VideoViews().front();
        analysis = dynamic_cast<CVideoAnalysis*>(video->GetAnalysisOverlays());
        ASSERT_NE(analysis, nullptr) << "the video window has no analysis objects";
        CStreamWnd* stream = video->GetStreamWnd();
        area = stream->GetQWidget();
        ASSERT_TRUE(WaitFor([&] { return Spread(GrabFromScreen(window, area)) > 10; }));
        ASSERT_EQ(video->GetCurrentFrame(), 0);

        // Click the target with the reticle shown.
        bool reticle = false;
        video->IsReticleShown(&reticle);
        if (!reticle) {
            ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Show Reticle"));
        }
        CZoomTransform* transform = nullptr;
        ASSERT_EQ(video->GetZoomTransform(&transform), S_OK);
        double wx = 0;
        double wy = 0;
        transform->ImageToWindow(PathX(0), PathY(0), CZoomTransform::kCentre, &wx, &wy);
        transform->Release();
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier,
                          QPoint(static_cast<int>(wx), static_cast<int>(wy)));
        double rx = 0;
        double ry = 0;
        ASSERT_TRUE(WaitFor([&] {
            return video->GetReticlePosition(&rx, &ry) == S_OK && std::abs(rx - PathX(0)) < 2 &&
                   std::abs(ry - PathY(0)) < 2;
        })) << "the reticle is at "
            << rx << "," << ry;

        ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Set Feature"));
        bool found = false;
        CTrackPoint start;
        analysis->GetFeatureSet().GetPoint(0, 0, &found, &start);
        ASSERT_TRUE(found) << "no feature set at the click";
    }

    // What a close asks about the video's tracking points while they are not saved.
    QString TrackingQuestion() const {
        return QStringLiteral(
                   "The tracking points or measurement lines of %1 have changed since "
                   "they were last saved.\nSave the tracking data before closing?")
            .arg(analysis->GetFileName());
    }

    QWidget* window = nullptr;
    QWidget* area = nullptr;
    CVidView* video = nullptr;
    CVideoAnalysis* analysis = nullptr;
};

TEST_F(TrackingFlowTest, AFeatureSetByClickIsTrackedAutomaticallyAndShownAsATrail) {
    OpenTargetAndSetFeature();
    if (HasFatalFailure())
        return;
    CTrackFeatureSet& set = analysis->GetFeatureSet();
    CStreamWnd* stream = video->GetStreamWnd();
    bool found = false;
    CTrackPoint start;
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Show Whole Trail"));
    video->SetCurrentFrame(0, 0);
    QApplication::processEvents();
    const int redBefore = CountNear(GrabFromScreen(window, area), qRgb(255, 0, 0));
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Start Auto Tracking"));

    for (int f = 1; f <= 100; ++f) {
        CTrackPoint p;
        set.GetPoint(f, 0, &found, &p);
        ASSERT_TRUE(found) << "frame " << f << " was not tracked";
        double x = 0;
        double y = 0;
        p.GetPosition(&x, &y);
        EXPECT_NEAR(x * 0.1, PathX(f), 2.0) << f;
        EXPECT_NEAR(y * 0.1, PathY(f), 2.0) << f;
    }
    // The trail: the feature's red markers along the whole path.
    EXPECT_TRUE(WaitFor([&] {
        return CountNear(GrabFromScreen(window, area), qRgb(255, 0, 0)) > redBefore + 150;
    })) << "no trail on the video";

    // The calibration axes and the calibration panel are in the same menus.
    ContextMenuChoice axes = ChooseFromContextMenu(video->GetStreamWnd(), "View Calibration", true);
    ASSERT_TRUE(axes);
    EXPECT_FALSE(axes.checked);
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "View Calibration"));
    axes = ChooseFromContextMenu(video->GetStreamWnd(), "View Calibration", true);
    ASSERT_TRUE(axes);
    EXPECT_TRUE(axes.checked);
    // The calibration panel is the play group's: its page sits in the project's control panel
    // with the group's Playback page and comes to the front, on the video the menu was opened
    // on.
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Calibration Panel..."));
    auto* group = FindWindowOf<CMeasurementFormFrame>();
    ASSERT_NE(group, nullptr);
    auto* panel = dynamic_cast<CCalibrationPanel*>(group->GetCalibrationPanel());
    ASSERT_NE(panel, nullptr);
    auto* project = FindWindowOf<CGeneralFrame>();
    ASSERT_NE(project, nullptr);
    CControlPanelBar& bar = project->GetControlPanelBar();
    EXPECT_EQ(bar.GetTabCtrl().GetItemText(bar.GetCurTab()), QStringLiteral("Calibration"));
    EXPECT_TRUE(WaitFor([&] { return panel->IsWindowVisible() != FALSE; }));
    // On the screen, not only shown: the page's buttons are painted where the user sees them.
    QWidget* page = panel->GetQWidget();
    EXPECT_GT(Spread(GrabFromScreen(window, page)), 10);
    EXPECT_EQ(page->window(), window);
    EXPECT_EQ(panel->GetContext(), analysis);

    // The scale: the reticle put on two points a known distance apart, 2 metres, applied to
    // the video from the panel.
    const auto imageToWindow = [&](double x, double y, int mode = CZoomTransform::kCentre) {
        CZoomTransform* t = nullptr;
        video->GetZoomTransform(&t);
        double px = 0;
        double py = 0;
        t->ImageToWindow(x, y, mode, &px, &py);
        t->Release();
        return QPoint(static_cast<int>(px), static_cast<int>(py));
    };
    const auto putReticle = [&](double x, double y) {
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, imageToWindow(x, y));
        double at = -1;
        double unused = 0;
        return WaitFor([&] {
            return video->GetReticlePosition(&at, &unused) == S_OK && std::abs(at - x) < 2;
        });
    };
    ASSERT_TRUE(putReticle(20, 60));
    Click(panel, CCalibrationPanel::kSetPoint1);
    ASSERT_TRUE(putReticle(120, 60));
    Click(panel, CCalibrationPanel::kSetPoint2);
    panel->GetDlgItem(CCalibrationPanel::kDistance)->SetWindowText(QStringLiteral("2"));
    auto* units =
        qobject_cast<QComboBox*>(panel->GetDlgItem(CCalibrationPanel::kUnits)->GetQWidget());
    ASSERT_NE(units, nullptr);
    units->setCurrentIndex(2);  // Meters
    Click(panel, CCalibrationPanel::kApplyScale);
    BYTE calibrated = 0;
    analysis->GetSettings().IsCalibrated(&calibrated);
    EXPECT_EQ(calibrated, 1);
    CCalibrationData applied;
    analysis->GetSettings().GetCalibration(&applied);
    double pixelsPerMetre = 0;
    int appliedUnits = -1;
    applied.GetPixelsPerUnit(&pixelsPerMetre);
    applied.GetUnits(&appliedUnits);
    EXPECT_EQ(appliedUnits, 2);
    EXPECT_NEAR(pixelsPerMetre, 50.0, 1.0);
    EXPECT_EQ(panel->GetUnitsText(), QStringLiteral("m"));

    // A length calibration read from an annotation file measures in the recording's units.
    const QString annotations = WorkPath(QStringLiteral("scale.ant"));
    {
        CAnnotateDoc saved;
        auto* line = new CDrawLengthCalibration;
        line->SetPoint(0, {10.0, 10.0}, TRUE, FALSE);
        line->SetPoint(1, {10.0, 110.0}, TRUE, FALSE);
        saved.GetObjectList()->push_back(line);
        ASSERT_TRUE(saved.SaveAnnotations(annotations, TRUE));
    }
    CDrawObjectList& objects = *stream->GetAnnotateDoc()->GetObjectList();
    ASSERT_TRUE(objects.empty());
    Prompter().AnswerFileDialog({annotations});
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Open Annotations..."));
    ASSERT_EQ(objects.size(), 1u);
    auto* loaded = dynamic_cast<CDrawLengthCalibration*>(objects[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->BuildLabel(), QStringLiteral("2m ( 50 pixels/m)"));

    // The tracked points become measurement points on their frames; one dragged on its frame
    // moves the track there when the play control steps on.
    ASSERT_TRUE(
        ChooseFromContextMenu(video->GetStreamWnd(), "Show Track Points as Measurement Points"));
    int tracked = 0;
    for (int f = 0; f < kFrames; ++f) {
        CTrackPoint p;
        set.GetPoint(f, 0, &found, &p);
        tracked += found ? 1 : 0;
    }
    std::vector<CDrawObject*> points;
    stream->GetAnnotateView()->GetMeasurePoints(&points);
    EXPECT_EQ(static_cast<int>(points.size()), tracked);
    CMeasurePointNote* atFifty = nullptr;
    for (CDrawObject* p : points)
        if (p->GetFrame() == 50)
            atFifty = dynamic_cast<CMeasurePointNote*>(p);
    ASSERT_NE(atFifty, nullptr);
    CTrackPoint before;
    set.GetPoint(50, 0, &found, &before);
    double bx = 0;
    double by = 0;
    before.GetPosition(&bx, &by);
    EXPECT_NEAR(atFifty->GetPoint(0, FALSE).x, bx * 0.1, 0.05);
    video->SetCurrentFrame(50, 0);
    // The marker as drawn, in the window; the user drags it a little down and right.
    ASSERT_TRUE(WaitFor([&] { return atFifty->GetMarkerScreenPosition().x >= 0; }));
    const QPoint marker(atFifty->GetMarkerScreenPosition().x, atFifty->GetMarkerScreenPosition().y);
    EXPECT_LE(
        (marker - imageToWindow(bx * 0.1, by * 0.1, CZoomTransform::kCorner)).manhattanLength(), 2);
    const QPoint dropped = marker + QPoint(20, 20);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, marker);
    QTest::mouseMove(area, (marker + dropped) / 2);
    QTest::mouseMove(area, dropped);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, dropped);
    const CDoublePoint movedTo = atFifty->GetPoint(0, FALSE);
    EXPECT_GT(movedTo.x, bx * 0.1 + 1.0);
    EXPECT_GT(movedTo.y, by * 0.1 + 1.0);
    auto* playPage = FindWindowOf<CPlayControlTab>();
    ASSERT_NE(playPage, nullptr);
    Click(playPage, kStepForwardButton);
    CTrackPoint after;
    EXPECT_TRUE(WaitFor([&] {
        set.GetPoint(50, 0, &found, &after);
        double ax = 0;
        double ay = 0;
        after.GetPosition(&ax, &ay);
        return found && ax == std::lround(movedTo.x * 10) && ay == std::lround(movedTo.y * 10);
    })) << "the track at frame 50 did not follow its measurement point";

    // Clear All Forward takes the tracks from the current frame on.
    video->SetCurrentFrame(50, 0);
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Clear All Forward"));
    set.GetPoint(60, 0, &found, &start);
    EXPECT_FALSE(found);
    set.GetPoint(40, 0, &found, &start);
    EXPECT_TRUE(found);
}

// The tracking menu's runs of one frame and backward and its clearings of the selected
// feature, each checked on the frames it leaves tracked.
TEST_F(TrackingFlowTest, OneFrameAndBackwardRunsAndTheFeaturesClearings) {
    OpenTargetAndSetFeature();
    if (HasFatalFailure())
        return;
    CTrackFeatureSet& set = analysis->GetFeatureSet();
    const auto tracked = [&](int frame) {
        bool found = false;
        CTrackPoint p;
        set.GetPoint(frame, 0, &found, &p);
        return found;
    };
    const auto choose = [&](int frame, const char* item) {
        video->SetCurrentFrame(frame, 0);
        QApplication::processEvents();
        return bool(ChooseFromContextMenu(video->GetStreamWnd(), item));
    };
    ASSERT_TRUE(choose(0, "Track One Frame"));
    EXPECT_TRUE(tracked(1));
    EXPECT_FALSE(tracked(2)) << "the run went past its one frame";
    ASSERT_TRUE(choose(0, "Start Auto Tracking"));
    ASSERT_TRUE(tracked(kFrames - 1));

    ASSERT_TRUE(choose(40, "Clear Feature Up To This Frame"));
    for (int f : {0, 20, 40})
        EXPECT_FALSE(tracked(f)) << f;
    EXPECT_TRUE(tracked(41));
    // Backward from the first frame still tracked, down to frame 0, on the target's path.
    ASSERT_TRUE(choose(41, "Start Auto Tracking Backward"));
    for (int f = 0; f <= 40; ++f) {
        bool found = false;
        CTrackPoint p;
        set.GetPoint(f, 0, &found, &p);
        ASSERT_TRUE(found) << "frame " << f << " was not tracked backward";
        double x = 0;
        double y = 0;
        p.GetPosition(&x, &y);
        EXPECT_NEAR(x * 0.1, PathX(f), 2.0) << f;
        EXPECT_NEAR(y * 0.1, PathY(f), 2.0) << f;
    }

    // A locked feature asks before it changes: No keeps the frame, Yes clears it.
    ASSERT_TRUE(choose(70, "Lock Feature"));
    ContextMenuChoice lock = ChooseFromContextMenu(video->GetStreamWnd(), "Lock Feature", true);
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock.checked);
    const QString overRide = QStringLiteral(
        "Do you want to over ride the feature lock and perform the selected action?");
    Prompter().ExpectMessageBox(overRide, IDNO);
    ASSERT_TRUE(choose(70, "Clear Feature At This Frame"));
    EXPECT_TRUE(tracked(70)) << "the lock did not hold";
    Prompter().ExpectMessageBox(overRide, IDYES);
    ASSERT_TRUE(choose(70, "Clear Feature At This Frame"));
    EXPECT_FALSE(tracked(70));
    ASSERT_TRUE(choose(70, "Lock Feature"));
    EXPECT_FALSE(ChooseFromContextMenu(video->GetStreamWnd(), "Lock Feature", true).checked);
    EXPECT_TRUE(tracked(69));
    EXPECT_TRUE(tracked(71));
    // What the runs found goes; nothing the user set is left after the first clearing.
    ASSERT_TRUE(choose(70, "Clear Auto-Tracked Points of Feature"));
    for (int f = 0; f < kFrames; ++f)
        EXPECT_FALSE(tracked(f)) << f;
}

// The user sets a second feature, measures the length between the two from the "Tracking"
// menu, saves the tracking data, removes the line and opens the data again: the line is back
// on the video with the points.
TEST_F(TrackingFlowTest, AMeasurementLineIsSavedWithTheTrackingDataAndOpenedAgain) {
    OpenTargetAndSetFeature();
    if (HasFatalFailure())
        return;
    CTrackFeatureSet& set = analysis->GetFeatureSet();
    CTrackOverlay& overlay = analysis->GetTrackOverlay();
    const auto atFrame = [&](int frame) {
        video->SetCurrentFrame(frame, 0);
        QApplication::processEvents();
    };
    atFrame(0);
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Add Feature"));
    CZoomTransform* transform = nullptr;
    ASSERT_EQ(video->GetZoomTransform(&transform), S_OK);
    double wx = 0;
    double wy = 0;
    transform->ImageToWindow(120, 100, CZoomTransform::kCentre, &wx, &wy);
    transform->Release();
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier,
                      QPoint(static_cast<int>(wx), static_cast<int>(wy)));
    ASSERT_TRUE(WaitFor([&] {
        double rx = 0;
        double ry = 0;
        return video->GetReticlePosition(&rx, &ry) == S_OK && std::abs(rx - 120) < 2;
    }));
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Set Feature"));
    bool found = false;
    CTrackPoint second;
    set.GetPoint(0, 1, &found, &second);
    ASSERT_TRUE(found) << "the second feature was not set";
    // Setting the last feature went back to the first.
    int selected = -1;
    set.GetSelectedFeature(&selected);
    ASSERT_EQ(selected, 0);

    // The line joins the two features in the first one's colour on the frame they are set on.
    atFrame(0);
    const QRgb red = qRgb(255, 0, 0);
    const int redWithoutLine = CountNear(GrabFromScreen(window, area), red);
    EXPECT_FALSE(ChooseFromContextMenu(video->GetStreamWnd(), "Remove Measurement Lines", true))
        << "nothing to remove yet";
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "New Lines On Every Frame"));
    EXPECT_TRUE(
        ChooseFromContextMenu(video->GetStreamWnd(), "New Lines On Every Frame", true).checked);
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Measure Length To Next Feature"));
    ASSERT_EQ(overlay.GetLineCount(), 1);
    EXPECT_EQ(overlay.GetLineMembers(0), (std::vector<int>{0, 1}));
    LONG visibility = 0;
    overlay.GetLineStyle(0).GetStyle2(&visibility);
    EXPECT_EQ(visibility, CTrackOverlay::kEveryFrame);
    EXPECT_TRUE(WaitFor([&] {
        return CountNear(GrabFromScreen(window, area), red) > redWithoutLine + 40;
    })) << "no line on the video";

    const QString path = WorkPath(QStringLiteral("target.trk"));
    Prompter().AnswerFileDialog({path});
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Save Tracking Data..."));
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Remove Measurement Lines"));
    EXPECT_EQ(overlay.GetLineCount(), 0);
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Clear All Tracks"));
    set.GetPoint(0, 1, &found, &second);
    ASSERT_FALSE(found);
    EXPECT_TRUE(WaitFor([&] {
        return CountNear(GrabFromScreen(window, area), red) < redWithoutLine + 10;
    })) << "the line stayed on the video";

    Prompter().AnswerFileDialog({path});
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Open Tracking Data..."));
    ASSERT_EQ(overlay.GetLineCount(), 1);
    EXPECT_EQ(overlay.GetLineMembers(0), (std::vector<int>{0, 1}));
    set.GetPoint(0, 1, &found, &second);
    EXPECT_TRUE(found) << "the points did not come back";
    atFrame(0);
    EXPECT_TRUE(WaitFor([&] {
        return CountNear(GrabFromScreen(window, area), red) > redWithoutLine + 40;
    })) << "the opened line is not on the video";
}

// A feature set and not saved is asked about when the program or the video closes: Cancel
// keeps both open, Yes saves the tracking data where the user chooses and lets the video go.
TEST_F(TrackingFlowTest, ClosingAsksAboutAFeatureNotSaved) {
    OpenTargetAndSetFeature();
    if (HasFatalFailure())
        return;
    const std::weak_ptr<bool> videoAlive = video->GetParentFrame()->GetLifeToken();
    QAction* exit = MenuAction(static_cast<QMainWindow*>(window), QStringLiteral("File/Exit"));
    ASSERT_NE(exit, nullptr) << "no File/Exit";
    Prompter().ExpectMessageBox(TrackingQuestion(), IDCANCEL);
    exit->trigger();
    QApplication::processEvents();
    EXPECT_NE(m_app.m_pMainWnd, nullptr) << "the program closed";
    ASSERT_FALSE(videoAlive.expired()) << "the video closed";

    const QString path = WorkPath(QStringLiteral("kept.trk"));
    Prompter().ExpectMessageBox(TrackingQuestion(), IDYES);
    Prompter().AnswerFileDialog({path});
    video->GetParentFrame()->GetQWidget()->close();
    EXPECT_TRUE(WaitFor([&] { return videoAlive.expired(); })) << "the video stayed";
    EXPECT_TRUE(QFile::exists(path)) << "the tracking data was not saved";
    EXPECT_TRUE(window->isVisible());
}

// With "record after save" on, Record > "Close Playbacks and Rearm" closes the playbacks for the
// next recording: a feature not saved is asked about first. Cancel keeps the video and the
// project in its play group; No lets the video go and the project turns to its devices.
TEST_F(TrackingFlowTest, ClosingThePlaybacksToRearmAsksAboutAFeatureNotSavedFirst) {
    OpenTargetAndSetFeature();
    if (HasFatalFailure())
        return;
    auto* main = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->SetSetting(QStringLiteral("AppBehave:bRecordAfterSave"),
                               CComVariant(static_cast<LONG>(1)), -1),
              S_OK);
    // The project shows its play group, as the group bar's Play button does.
    auto* project = FindWindowOf<CGeneralFrame>();
    ASSERT_NE(project, nullptr);
    project->SetGroupMode(kPlayGroupMode);
    ASSERT_TRUE(WaitFor([&] { return project->GetGroupMode() == kPlayGroupMode; }));
    const std::weak_ptr<bool> videoAlive = video->GetParentFrame()->GetLifeToken();
    QAction* rearm = MenuAction(static_cast<QMainWindow*>(window),
                                QStringLiteral("Record/Close Playbacks and Rearm"));
    ASSERT_NE(rearm, nullptr) << "no Record/Close Playbacks and Rearm";
    ASSERT_TRUE(rearm->isEnabled());

    Prompter().ExpectMessageBox(TrackingQuestion(), IDCANCEL);
    rearm->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(videoAlive.expired()) << "the video closed";
    EXPECT_TRUE(video->GetParentFrame()->GetQWidget()->isVisible());
    EXPECT_EQ(project->GetGroupMode(), kPlayGroupMode) << "the devices were re-armed";
    EXPECT_TRUE(analysis->IsTrackingModified());

    Prompter().ExpectMessageBox(TrackingQuestion(), IDNO);
    rearm->trigger();
    EXPECT_TRUE(WaitFor([&] { return videoAlive.expired(); })) << "the video stayed";
    EXPECT_EQ(project->GetGroupMode(), kRecordGroupMode);
}

// The user keeps the display settings a feature is best seen under with its region and has
// them shown again from the "Tracking" menu; then, with the reticle hidden, sets a second
// feature from a region drawn round it.
TEST_F(TrackingFlowTest, AFeatureKeepsItsDisplaySettingsAndADrawnRegionSetsAFeature) {
    OpenTargetAndSetFeature();
    if (HasFatalFailure())
        return;
    CTrackFeatureSet& set = analysis->GetFeatureSet();
    const auto atFrame = [&](int frame) {
        video->SetCurrentFrame(frame, 0);
        QApplication::processEvents();
    };
    const auto brightness = [&] {
        CLutParamSet colour;
        CLutParamSet grey;
        video->GetDisplayLuts(&colour, &grey);
        LONG value = 0;
        colour.GetBrightness(0, &value);
        return value;
    };
    const auto setBrightness = [&](LONG value) {
        CLutParamSet colour;
        CLutParamSet grey;
        video->GetDisplayLuts(&colour, &grey);
        colour.SetBrightness(0, value);
        video->SetDisplayLuts(colour, grey);
    };
    atFrame(0);
    int selected = -1;
    set.GetSelectedFeature(&selected);
    ASSERT_EQ(selected, 0);
    setBrightness(35);
    ASSERT_TRUE(
        ChooseFromContextMenu(video->GetStreamWnd(), "Store Display Settings With Feature"));
    setBrightness(0);
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Show Feature's Display Settings"));
    EXPECT_EQ(brightness(), 35);
    // A frame where the feature has no region has nothing to show.
    atFrame(5);
    setBrightness(0);
    Prompter().ExpectMessageBox(
        QStringLiteral("Feature 1 has no display settings stored on this frame."), IDOK);
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Show Feature's Display Settings"));
    EXPECT_EQ(brightness(), 0);

    // Without the reticle and without a region Set Feature says what it needs.
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Add Feature"));
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Show Reticle"));
    bool reticle = true;
    video->IsReticleShown(&reticle);
    ASSERT_FALSE(reticle);
    Prompter().ExpectMessageBox(
        QStringLiteral("Show the reticle on the feature, or draw its region, first."), IDOK);
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Set Feature"));
    bool found = true;
    CTrackPoint point;
    set.GetPoint(5, 1, &found, &point);
    EXPECT_FALSE(found);

    // A region drawn round the spot places the feature at its centre.
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Define Zoom Region"));
    const auto toWindow = [&](double x, double y) {
        CZoomTransform* t = nullptr;
        video->GetZoomTransform(&t);
        double px = 0;
        double py = 0;
        t->ImageToWindow(x, y, CZoomTransform::kCentre, &px, &py);
        t->Release();
        return QPoint(static_cast<int>(px), static_cast<int>(py));
    };
    const QPoint from = toWindow(100, 70);
    const QPoint to = toWindow(130, 100);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(area, (from + to) / 2);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, to);
    double left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(video->GetSelection(&left, &top, &right, &bottom), S_OK);
    ASSERT_GT(right - left, 10) << "no region drawn";
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Set Feature"));
    set.GetPoint(5, 1, &found, &point);
    ASSERT_TRUE(found) << "the drawn region set no feature";
    double x = 0;
    double y = 0;
    point.GetPosition(&x, &y);
    EXPECT_NEAR(x * 0.1, (left + right) / 2, 1.0);
    EXPECT_NEAR(y * 0.1, (top + bottom) / 2, 1.0);
    CTrackRegion region;
    set.GetRegion(5, 1, &found, &region);
    ASSERT_TRUE(found);
    double l = 0, t = 0, r = 0, b = 0;
    region.GetRect(&l, &t, &r, &b);
    EXPECT_EQ(l, std::trunc(left));
    EXPECT_EQ(b, std::trunc(bottom));
}

// The user closes a window the run uses while it is under way, each way there is to close
// it, with each answer to the question that close asks about the play group: the run stops
// as Stop Auto Tracking stops it, keeping the points it found, and only then does the close go
// on; its Cancel keeps every window open and working.
// Logout: the desktop ends its session.
enum class RunClose { VideoWindow, PlayGroup, Project, CloseAll, FileExit, MainWindow, Logout };
// None: the group is unchanged, so nobody is asked.
enum class Answer { None, No, Cancel };

struct RunCloseCase {
    RunClose path;
    Answer answer;
};

class TrackingCloseTest : public TrackingFlowTest,
                          public ::testing::WithParamInterface<RunCloseCase> {};

TEST_P(TrackingCloseTest, ClosingDuringAnAutomaticRunStopsTheRunFirst) {
    const RunCloseCase c = GetParam();
    OpenTargetAndSetFeature();
    if (HasFatalFailure())
        return;
    CTrackFeatureSet& set = analysis->GetFeatureSet();
    CGeneralFrame* project = FindWindowOf<CGeneralFrame>();
    ASSERT_NE(project, nullptr) << "no project window";
    CDocument* group = video->GetGroupDocument();
    ASSERT_NE(group, nullptr) << "the video is not in a play group";
    CFrameWnd* groupFrame = FindWindowOf<CMeasurementFormFrame>();
    ASSERT_NE(groupFrame, nullptr);
    CFrameWnd* main = m_app.m_pMainWnd ? dynamic_cast<CFrameWnd*>(m_app.m_pMainWnd) : nullptr;
    ASSERT_NE(main, nullptr);
    const std::weak_ptr<bool> videoAlive = video->GetParentFrame()->GetLifeToken();
    const std::weak_ptr<bool> groupAlive = groupFrame->GetLifeToken();
    const std::weak_ptr<bool> projectAlive = project->GetLifeToken();
    if (c.answer != Answer::None)
        group->SetModifiedFlag(TRUE);
    video->SetCurrentFrame(0, 0);
    QApplication::processEvents();

    // From the run's own message loop, once it has tracked 20 frames.
    bool closedDuringRun = false;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        bool found = false;
        CTrackPoint p;
        set.GetPoint(20, 0, &found, &p);
        if (!found)
            return;
        timer->stop();
        timer->deleteLater();
        bool tracking = false;
        set.IsTracking(&tracking);
        closedDuringRun = tracking;
        switch (c.path) {
            case RunClose::VideoWindow:
                video->GetParentFrame()->GetQWidget()->close();
                break;
            case RunClose::PlayGroup:
                groupFrame->SendMessage(WM_CLOSE);
                break;
            case RunClose::Project:
                project->GetQWidget()->close();
                break;
            case RunClose::CloseAll:
                main->SendMessage(WM_COMMAND, ID_WINDOW_CLOSE_ALL);
                break;
            case RunClose::FileExit:
                main->SendMessage(WM_COMMAND, ID_APP_EXIT);
                break;
            case RunClose::MainWindow:
                window->close();
                break;
            case RunClose::Logout:
                EXPECT_FALSE(m_app.CommitSessionData([] { return true; }))
                    << "the session cannot wait for the run to end";
                break;
        }
    });
    timer->start();
    ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Start Auto Tracking"));
    ASSERT_TRUE(closedDuringRun) << "the run ended before the close came";
    // Stopped early, with what it found kept, and every window still there for the close.
    bool found = false;
    CTrackPoint p;
    set.GetPoint(20, 0, &found, &p);
    EXPECT_TRUE(found);
    set.GetPoint(kFrames - 1, 0, &found, &p);
    EXPECT_FALSE(found) << "the run went on to the end";
    EXPECT_FALSE(videoAlive.expired());
    EXPECT_FALSE(projectAlive.expired());

    // Then the close goes on and asks what it always asks: about the points the run found,
    // given up here, and about the group's changes.
    const std::size_t promptsBefore = Prompter().Prompts().size();
    Prompter().ExpectMessageBox(TrackingQuestion(), IDNO);
    if (c.answer != Answer::None)
        Prompter().ExpectMessageBox(QStringLiteral("Save changes to %1?").arg(group->GetTitle()),
                                    c.answer == Answer::No ? IDNO : IDCANCEL);
    const std::size_t questions = c.answer == Answer::None ? 1 : 2;
    EXPECT_TRUE(
        WaitFor([&] { return Prompter().Prompts().size() >= promptsBefore + questions; }, 5000));
    const bool kept = c.answer == Answer::Cancel;
    const bool programGoes =
        !kept && (c.path == RunClose::FileExit || c.path == RunClose::MainWindow ||
                  c.path == RunClose::Logout);
    // Close All Windows leaves the project's own window.
    const bool projectGoes = programGoes || (!kept && c.path == RunClose::Project);
    // Every question comes before any window closes: Cancel keeps the video window too.
    const bool videoKept = kept;
    EXPECT_TRUE(WaitFor([&] { return videoAlive.expired() != videoKept; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return projectAlive.expired() == projectGoes; }, 5000));
    EXPECT_EQ(groupAlive.expired(), !kept && c.path != RunClose::VideoWindow);
    EXPECT_EQ(m_app.m_pMainWnd == nullptr, programGoes);
    if (!programGoes) {
        EXPECT_TRUE(window->isVisible()) << "the program went with the close";
    }
    if (kept)
        group->SetModifiedFlag(FALSE);
    if (videoKept) {
        // The program still answers: the run goes again, to the end.
        ASSERT_TRUE(ChooseFromContextMenu(video->GetStreamWnd(), "Start Auto Tracking"));
        set.GetPoint(kFrames - 1, 0, &found, &p);
        EXPECT_TRUE(found);
    }
}

std::vector<RunCloseCase> AllRunCloses() {
    std::vector<RunCloseCase> cases{{RunClose::VideoWindow, Answer::None}};
    for (RunClose path : {RunClose::PlayGroup, RunClose::Project, RunClose::CloseAll,
                          RunClose::FileExit, RunClose::MainWindow, RunClose::Logout})
        for (Answer answer : {Answer::None, Answer::No, Answer::Cancel})
            cases.push_back({path, answer});
    return cases;
}

std::string RunCloseName(const ::testing::TestParamInfo<RunCloseCase>& info) {
    static const char* const paths[] = {"VideoWindow", "PlayGroup",  "Project", "CloseAll",
                                        "FileExit",    "MainWindow", "Logout"};
    static const char* const answers[] = {"Unchanged", "No", "Cancel"};
    return std::string(paths[static_cast<int>(info.param.path)]) +
           answers[static_cast<int>(info.param.answer)];
}

INSTANTIATE_TEST_SUITE_P(EveryCloseEveryAnswer, TrackingCloseTest,
                         ::testing::ValuesIn(AllRunCloses()), RunCloseName);

}  // namespace
