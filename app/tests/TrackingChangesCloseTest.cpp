// Every kind of change that Save Tracking Data would store is asked about when the user closes
// the project that shows the video; what the tracking file does not hold (display switches, the
// selected feature) lets it close without a question.

#include "app/SpanrecApp.h"
#include "app/SplashWnd.h"
#include "app/tests/ProgramFolderTest.h"
#include "frames/lutparams/LutParamSet.h"
#include "groups/GeneralDoc.h"
#include "groups/MeasurementFormDoc.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/View.h"
#include "tracking/VideoAnalysis.h"
#include "tracking/tests/TrackingImages.h"
#include "views/VidView.h"

#include <QCoreApplication>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

using Step = std::function<void(CVidView&, CVideoAnalysis&)>;

// The video's command, as its Tracking menu sends it.
Step Command(UINT id) {
    return [id](CVidView& video, CVideoAnalysis&) { video.SendMessage(WM_COMMAND, id, 0); };
}

Step Select(int feature) {
    return [feature](CVidView&, CVideoAnalysis& analysis) {
        analysis.GetFeatureSet().SetSelectedFeature(feature, true);
    };
}

Step Steps(std::initializer_list<Step> steps) {
    return [all = std::vector<Step>(steps)](CVidView& video, CVideoAnalysis& analysis) {
        for (const Step& step : all)
            step(video, analysis);
    };
}

// A point and region of the first feature on the frame shown.
void SetPoint(CVidView&, CVideoAnalysis& analysis) {
    ASSERT_EQ(analysis.GetFeatureSet().SetPointAndRegion(0, 0, 10, 10, 5, 5, 16, 16), S_OK);
}

// Setting a point moved the video on a frame: back to the frame of the point.
void ShowFirstFrame(CVidView& video, CVideoAnalysis&) {
    video.SetCurrentFrame(0, 1);
}

void BrightenDisplay(CVidView& video, CVideoAnalysis&) {
    CLutParamSet colour;
    CLutParamSet grey;
    video.GetDisplayLuts(&colour, &grey);
    colour.SetBrightness(0, 40);
    grey.SetBrightness(0, 40);
    video.SetDisplayLuts(colour, grey);
}

class TrackingChangesCloseTest : public ProgramFolderTest {};

TEST_F(TrackingChangesCloseTest, EveryChangeTheTrackingFileStoresIsAskedAboutAtClose) {
    ASSERT_TRUE(m_app.InitInstance());
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    const Step nothing = [](CVidView&, CVideoAnalysis&) {};
    struct Case {
        const char* name;
        Step prepare;  // before the work is saved
        Step change;
        bool asked;
    };
    const Case cases[] = {
        {"a point set", nothing, SetPoint, true},
        {"a feature added", nothing, Command(CVidView::kAddFeature), true},
        {"a feature deleted", Command(CVidView::kAddFeature),
         Steps({Select(1), Command(CVidView::kDeleteFeature)}), true},
        {"a feature locked", nothing, Command(CVidView::kLockFeature), true},
        {"display settings stored with a region", SetPoint,
         Steps({Select(0), ShowFirstFrame, BrightenDisplay,
                Command(CVidView::kStoreDisplaySettings)}),
         true},
        {"another feature auto-tracked", Command(CVidView::kAddFeature),
         Steps({Select(1), Command(CVidView::kAutoTrackFeature)}), true},
        {"a measurement line", Command(CVidView::kAddFeature),
         Steps({Select(0), Command(CVidView::kMeasureLength)}), true},
        {"a display switch", nothing, Command(CVidView::kShowWholeTrail), false},
        {"another feature selected", Command(CVidView::kAddFeature), Select(0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString recording = m_folder + QStringLiteral("/%1.raw").arg(&c - cases);
        ASSERT_TRUE(WriteRawRecording(recording, 32, 24, 8, 3,
                                      [](int) { return QByteArray(32 * 24, '\x40'); }));
        CGeneralDoc* project = nullptr;
        CMeasurementFormDoc* group = OpenProject(recording, &project);
        ASSERT_NE(group, nullptr);
        auto* analysis = dynamic_cast<CVideoAnalysis*>(group->GetVideoAnalysis(0));
        ASSERT_NE(analysis, nullptr);
        CVidView* video = analysis->GetView();
        ASSERT_NE(video, nullptr);
        c.prepare(*video, *analysis);
        ASSERT_EQ(analysis->SaveTrackingData(m_folder + QStringLiteral("/settled.trk")), S_OK);
        c.change(*video, *analysis);

        const size_t prompts = Prompter().Prompts().size();
        if (c.asked)
            Prompter().ExpectMessageBox(
                QStringLiteral("The tracking points or measurement lines of %1 have changed "
                               "since they were last saved.\nSave the tracking data before "
                               "closing?")
                    .arg(recording),
                IDNO);
        const std::weak_ptr<bool> videoAlive = video->GetParentFrame()->GetLifeToken();
        POSITION pos = project->GetFirstViewPosition();
        project->GetNextView(pos)->GetParentFrame()->SendMessage(WM_CLOSE);
        Pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The prompter fails on a question it does not expect.
        EXPECT_EQ(Prompter().Prompts().size(), prompts + (c.asked ? 1 : 0));
        EXPECT_TRUE(videoAlive.expired()) << "the video stayed open";
    }
}

}  // namespace
