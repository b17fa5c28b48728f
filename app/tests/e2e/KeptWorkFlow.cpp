#include "app/tests/e2e/E2eSupport.h"
#include "platform/framework/Menu.h"
#include "sensordata/DataDisplayDlg.h"
#include "sensordata/DataPlayView.h"
#include "sensordata/FormatSettingsDlg.h"
#include "sensordata/model/SensorDataSet.h"
#include "sensordata/model/VidraData.h"
#include "sensorres/SensorResourceIds.h"
#include "shell/MainFrame.h"
#include "tracking/TrackFeatureSet.h"
#include "tracking/VideoAnalysis.h"
#include "tracking/tests/TrackingImages.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"
#include "views/ZoomTransform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

// What the user made stays as made: one field typed in a data window's Format Settings is the
// one thing of the channel that the saved data file changes, and a feature deleted from the
// video window's Tracking menu leaves a line between two later features on the points it
// joined, on the video and in the tracking data saved and opened again.

namespace {

struct Channel {
    QString label;
    QString units;
    float factor;
    float offset;
};

// Two channels at 1000 scans/s, each with a label, units, factor and offset of its own.
bool WriteDataFile(const QString& path, const Channel& first, const Channel& second) {
    CSensorDataSet set;
    if (set.Init(2, 500, 10, 1000.0, 0) != S_OK)
        return false;
    CVidraData* d = set.GetData();
    for (const auto& [c, channel] : {std::pair{0, first}, std::pair{1, second}}) {
        d->m_labels[c] = channel.label;
        d->m_units[c] = channel.units;
        d->m_factors[c] = channel.factor;
        d->m_offsets[c] = channel.offset;
        for (int s = 0; s < 500; ++s)
            (*d->ChannelSamples(c))[s] = 0.01f * s + c;
    }
    return set.Save(path) == S_OK;
}

void ExpectChannel(const CVidraData& data, int c, const Channel& expected) {
    EXPECT_EQ(data.m_labels[c], expected.label) << c;
    EXPECT_EQ(data.m_units[c], expected.units) << c;
    EXPECT_EQ(data.m_factors[c], expected.factor) << c;
    EXPECT_EQ(data.m_offsets[c], expected.offset) << c;
}

// The Format Settings window on the screen; the data window's sensor panel keeps a hidden one
// of its own, so the first one found is not always it.
CFormatSettingsDlg* ShownFormatSettings() {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* settings = dynamic_cast<CFormatSettingsDlg*>(CWnd::FromWidgetPermanent(widget)))
            if (widget->isVisible())
                return settings;
    return nullptr;
}

using KeptWorkFlow = ProgramTest;

TEST_F(KeptWorkFlow, OneFormatSettingsFieldTypedIsAllTheSavedDataFileChanges) {
    const Channel force{QStringLiteral("Force"), QStringLiteral("N"), 2.0f, 0.5f};
    const Channel speed{QStringLiteral("Speed"), QStringLiteral("m/s"), 4.0f, -1.0f};
    const QString file = WorkPath(QStringLiteral("run.mdat"));
    ASSERT_TRUE(WriteDataFile(file, force, speed));
    CMainFrame* frame = StartProgram({});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());

    Prompter().AnswerFileDialog({file});
    QAction* open = MenuAction(window, QStringLiteral("File/Open Data File..."));
    ASSERT_NE(open, nullptr);
    open->trigger();
    CDataPlayView* view = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        view = FindWindowOf<CDataPlayView>();
        return view && view->GetQWidget()->isVisible();
    })) << "no data window";
    CDataDisplayDlg* display = view->GetPanelHost().GetDataDisplay();
    ASSERT_NE(display, nullptr);

    // The window's fields start from the program's own; only the units are typed. The window
    // is modal: the typing runs from its own event loop, checked as each window shows and on a
    // timer.
    bool shown = false;
    QTimer poll;
    const auto type = [&shown] {
        CFormatSettingsDlg* settings = shown ? nullptr : ShownFormatSettings();
        if (!settings)
            return;
        shown = true;
        QWidget* units = settings->GetDlgItem(FormatSettingsId::kUnits)->GetQWidget();
        units->setFocus();
        QTest::keyClick(units, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(units, QStringLiteral("kN"));
        Click(settings, IDOK);
    };
    QObject::connect(&poll, &QTimer::timeout, type);
    OnAnyWindowShown(
        &poll, [&poll, type] { QMetaObject::invokeMethod(&poll, type, Qt::QueuedConnection); });
    poll.start(10);
    ASSERT_TRUE(ChooseFromContextMenu(display->GetQWidget(), QStringLiteral("Format Settings..."),
                                      QPoint(5, 5)));
    ASSERT_TRUE(WaitFor([&] { return shown; })) << "no Format Settings";
    poll.stop();

    // Playback > "Save active data playback" writes the data window's data where the user says.
    const QString saved = WorkPath(QStringLiteral("kept.mdat"));
    Prompter().AnswerFileDialog({saved});
    QAction* save = MenuAction(window, QStringLiteral("Playback/Save active data playback"));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(saved); })) << "nothing saved";

    CSensorDataSet readBack;
    ASSERT_EQ(readBack.Open(saved), S_OK);
    ExpectChannel(*readBack.GetData(), 0, {force.label, QStringLiteral("kN"), 2.0f, 0.5f});
    ExpectChannel(*readBack.GetData(), 1, speed);

    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFrames = 12;
// Three bright squares that stay where they are.
const std::vector<Feature> kSpots = {Feature{30, 30, 0, 5.5, 5.5, 200, 1.0},
                                     Feature{80, 60, 0, 5.5, 5.5, 200, 1.0},
                                     Feature{130, 90, 0, 5.5, 5.5, 200, 1.0}};

// Every point of each feature of the line, frame by frame.
using LinePoints = std::vector<std::map<int, std::pair<double, double>>>;

LinePoints PointsOfLine(CVideoAnalysis& analysis, int line) {
    LinePoints points;
    for (int feature : analysis.GetTrackOverlay().GetLineMembers(line)) {
        std::map<int, std::pair<double, double>> track;
        for (int f = 0; f < kFrames; ++f) {
            bool found = false;
            CTrackPoint point;
            analysis.GetFeatureSet().GetPoint(f, feature, &found, &point);
            double x = 0, y = 0;
            if (found && point.GetPosition(&x, &y) == S_OK)
                track[f] = {x, y};
        }
        points.push_back(track);
    }
    return points;
}

TEST_F(KeptWorkFlow, DeletingAFeatureKeepsALineBetweenLaterFeaturesOnItsPoints) {
    const QString path = WorkPath(QStringLiteral("spots.raw"));
    ASSERT_TRUE(WriteRawRecording(path, kWidth, kHeight, 8, kFrames, [](int f) {
        CMImage image;
        RenderScene(image, kWidth, kHeight, kSpots, static_cast<unsigned>(f));
        return RawFrameOf(image);
    }));
    CMainFrame* frame = StartProgram({path});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CVidView* video = FindWindowOf<CVidView>();
    ASSERT_NE(video, nullptr);
    auto* analysis = dynamic_cast<CVideoAnalysis*>(video->GetAnalysisOverlays());
    ASSERT_NE(analysis, nullptr);
    CStreamWnd* stream = video->GetStreamWnd();
    QWidget* area = stream->GetQWidget();
    ASSERT_TRUE(WaitFor([&] { return Spread(GrabFromScreen(window, area)) > 10; }));
    bool reticle = false;
    video->IsReticleShown(&reticle);
    if (!reticle) {
        ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Show Reticle")));
    }
    CTrackFeatureSet& set = analysis->GetFeatureSet();
    // A click on the spot puts the reticle there; Set Feature sets the selected feature on it,
    // and the selection moves on to the next feature.
    const auto setOn = [&](const Feature& spot) {
        CZoomTransform* transform = nullptr;
        ASSERT_EQ(video->GetZoomTransform(&transform), S_OK);
        double wx = 0, wy = 0;
        transform->ImageToWindow(spot.cx, spot.cy, CZoomTransform::kCentre, &wx, &wy);
        transform->Release();
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier,
                          QPoint(static_cast<int>(wx), static_cast<int>(wy)));
        ASSERT_TRUE(WaitFor([&] {
            double rx = 0, ry = 0;
            return video->GetReticlePosition(&rx, &ry) == S_OK && std::abs(rx - spot.cx) < 2 &&
                   std::abs(ry - spot.cy) < 2;
        })) << "the reticle is not on the spot";
        ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Tracking/Set Feature")));
    };
    const auto selected = [&] {
        int feature = -1;
        set.GetSelectedFeature(&feature);
        return feature;
    };

    // Features 1, 2 and 3 on the three spots.
    setOn(kSpots[0]);
    for (const Feature& spot : {kSpots[1], kSpots[2]}) {
        ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Tracking/Add Feature")));
        setOn(spot);
    }
    int count = 0;
    set.GetFeaturesInUse(&count);
    ASSERT_EQ(count, 3);
    // With several features the picture shows which one is selected: the legend's grey box at
    // the corner, its number and marker changing with the selection.
    const auto legend = [&] { return GrabFromScreen(window, area).copy(0, 0, 100, 20); };
    ASSERT_TRUE(WaitFor([&] { return CountNear(legend(), qRgb(192, 192, 192)) > 1000; }))
        << "no legend shows the selected feature";
    const QImage legendOfFirst = legend();
    // Feature 1 again: the selection moves to feature 2, whose length to feature 3 is measured.
    ASSERT_EQ(selected(), 0);
    setOn(kSpots[0]);
    ASSERT_EQ(selected(), 1);
    EXPECT_TRUE(WaitFor([&] { return legend() != legendOfFirst; }))
        << "the legend does not follow the selection";
    ASSERT_TRUE(
        ChooseFromContextMenu(stream, QStringLiteral("Tracking/Measure Length To Next Feature")));
    CTrackOverlay& overlay = analysis->GetTrackOverlay();
    ASSERT_EQ(overlay.GetLineCount(), 1);
    ASSERT_EQ(overlay.GetLineMembers(0), (std::vector<int>{1, 2}));

    // Setting features 2 and 3 again brings the selection round to feature 1, which is deleted.
    setOn(kSpots[1]);
    setOn(kSpots[2]);
    ASSERT_EQ(selected(), 0);
    // The line's two features, each with the points it was set on (Set Feature stays on its
    // frame, so each was set on the one frame shown).
    const LinePoints joined = PointsOfLine(*analysis, 0);
    ASSERT_EQ(joined.size(), 2u);
    ASSERT_FALSE(joined[0].empty());
    ASSERT_FALSE(joined[1].empty());
    // Feature 1 was set on the one frame shown and joins no line.
    Prompter().ExpectMessageBox(QStringLiteral("Delete feature 1 with its 1 point and 0 lines?"),
                                IDYES);
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Tracking/Delete Feature")));
    set.GetFeaturesInUse(&count);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(overlay.GetLineCount(), 1);
    EXPECT_EQ(overlay.GetLineMembers(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(PointsOfLine(*analysis, 0), joined) << "the line moved to other points";

    // Saved and opened again, the line still joins the same points.
    const QString tracking = WorkPath(QStringLiteral("spots.trk"));
    Prompter().AnswerFileDialog({tracking});
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Tracking/Save Tracking Data...")));
    ASSERT_TRUE(QFile::exists(tracking));
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Tracking/Remove Measurement Lines")));
    ASSERT_EQ(overlay.GetLineCount(), 0);
    Prompter().AnswerFileDialog({tracking});
    Prompter().ExpectMessageBox(
        QStringLiteral("The features, points and measurement lines of this video will be "
                       "replaced by those in %1. Continue?")
            .arg(tracking),
        IDYES);
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Tracking/Open Tracking Data...")));
    ASSERT_EQ(overlay.GetLineCount(), 1);
    EXPECT_EQ(overlay.GetLineMembers(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(PointsOfLine(*analysis, 0), joined);

    // What was opened is what the file holds: the program closes without a question.
    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

}  // namespace
