/*
 * Tests the form view of a measurement group. Each test opens a new group through a document
 * template, adds a recording to it, and drives the view with commands, paints and update hints.
 * SetUp resets the shared counters and installs the save-controller factory before the template is
 * made. TearDown removes the factory before the fixture's own teardown. The counting controller
 * fails each prompt while g_savedTo is empty, so a test sees how many prompts the view raised;
 * with a path set, the save finishes at once and reports success.
 */
#include "groups/MeasurementFormView.h"

#include "frames/FrameSource.h"
#include "frames/SampleRecording.h"
#include "frames/SaveControllerBase.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/MeasurementFormFrame.h"
#include "groups/tests/GroupFixture.h"
#include "platform/framework/FrameworkIds.h"
#include "resources/ProgramResources.h"

namespace {

// Counts the one-step saves asked of any source; cancels them, or, while g_savedTo names a
// recording, "saves" to it and reports it done.
int g_saveQuestions = 0;
// While this is empty, Prompt fails and commands are only counted; SetUp clears it before every
// test.
QString g_savedTo;

class CCountingSaveController : public CSaveControllerBase {
public:
    // Each call counts one question. It returns E_FAIL while no path is set; otherwise it hands
    // back g_savedTo as the output path.
    HRESULT Prompt(CSaveVideoParams* params) override {
        ++g_saveQuestions;
        if (g_savedTo.isEmpty())
            return E_FAIL;
        params->m_outputPath = g_savedTo;
        return S_OK;
    }
    // Finishes at once with no file written: it stores the caller's done callback in
    // m_doneCallback, then reports a successful save through OnSaveDone.
    HRESULT Save(CSaveVideoParams* params) override {
        m_doneCallback = params->m_doneCallback;
        return OnSaveDone(TRUE, params);
    }
};

class MeasurementFormViewTest : public GroupFixture {
protected:
    void SetUp() override {
        GroupFixture::SetUp();
        CProgramResources::Register();
        g_saveQuestions = 0;
        g_savedTo.clear();
        // Every frame source made from here on gets a fresh counting controller; the lambda
        // ignores which source asks.
        CFrameSource::SetSaveControllerFactory(
            [](CFrameSource*) { return std::make_unique<CCountingSaveController>(); });
        // The template ties the group document to its frame and the form view, and is registered
        // with the app under its key.
        m_forms = new CMultiDocTemplate(0, RUNTIME_CLASS(CMeasurementFormDoc),
                                        RUNTIME_CLASS(CMeasurementFormFrame),
                                        RUNTIME_CLASS(CMeasurementFormView));
        m_forms->SetDocString(QString::fromLatin1(CMeasurementFormDoc::kFormDocString));
        m_app.AddDocTemplateWithKey(QStringLiteral("DT:Meas"), m_forms);
    }

    void TearDown() override {
        // Cleared before the fixture tears down, so the factory set here does not outlive the
        // test.
        CFrameSource::SetSaveControllerFactory(nullptr);
        GroupFixture::TearDown();
    }

    // The form view of a new group showing the recording at path.
    CMeasurementFormView* Open(const QString& path) {
        // An empty path opens a new, empty group; a failed cast gives null, which each test
        // asserts against.
        auto* group = dynamic_cast<CMeasurementFormDoc*>(m_forms->OpenDocumentFile(QString()));
        if (!group)
            return nullptr;
        EXPECT_TRUE(group->AddVideoWithoutWindow(path));
        // The form view is taken as the group's first view.
        POSITION pos = group->GetFirstViewPosition();
        return dynamic_cast<CMeasurementFormView*>(group->GetNextView(pos));
    }

    // A recording of 200 frames whose trigger falls on frame 20, or one of 2 frames without a
    // trigger.
    QString Recording(const char* name, bool withTrigger) {
        const QString path = WorkPath(QString::fromLatin1(name));
        if (!withTrigger)
            return WriteVideo(path);
        EXPECT_TRUE(CSampleRecording::Write(path));
        return path;
    }

    static QString ShownPath(CMeasurementFormView* view) {
        QString path;
        view->GetDisplay().GetSourcePath(0, &path);
        return path;
    }

    // The play control moves to frame and the view paints.
    static void ShowFrame(CMeasurementFormView* view, int frame) {
        view->GetPlayControl().GotoFrame(frame, FALSE);
        view->SendMessage(WM_PAINT);
    }

    CMultiDocTemplate* m_forms = nullptr;
};

TEST_F(MeasurementFormViewTest, ShowsTheGroupsVideoOnItsTabAndSavesItInOneStep) {
    const QString path = Recording("take.raw", true);
    CMeasurementFormView* view = Open(path);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ShownPath(view), path);
    CWnd* tab = view->GetDlgItem(CMeasurementFormView::kDisplayTabId);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(view->GetDisplay().GetParent(), tab);
    EXPECT_EQ(view->GetDisplay().GetDlgCtrlID(),
              static_cast<int>(CMeasurementFormView::kDisplayId));

    // Both save commands prompt once each: a count of 2 shows that neither was swallowed and
    // neither asked twice.
    for (const UINT command : {ID_FILE_SAVE, ID_FILE_SAVE_AS})
        view->SendMessage(WM_COMMAND, command);
    EXPECT_EQ(g_saveQuestions, 2);
    // Without a video at its index the view saves nothing.
    view->SetVideoIndex(1);
    view->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    EXPECT_EQ(g_saveQuestions, 2);
}

// What the view's one-step save of the group's video wrote joins the group.
TEST_F(MeasurementFormViewTest, TheSavedCopyJoinsTheGroup) {
    CMeasurementFormView* view = Open(Recording("take.raw", true));
    ASSERT_NE(view, nullptr);
    auto* group = dynamic_cast<CMeasurementFormDoc*>(view->GetDocument());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetVideoCount(), 1);
    // A real second recording is written first, so the path the save reports names a file the
    // group can add.
    g_savedTo = Recording("copy.raw", false);
    view->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    // The copy is appended after the original, at index 1.
    ASSERT_EQ(group->GetVideoCount(), 2);
    EXPECT_EQ(group->GetVideoPath(1), g_savedTo);
}

TEST_F(MeasurementFormViewTest, RewindAndFastForwardStopAtTheTrigger) {
    struct Case {
        bool trigger;
        int lastShown;
        int rewind;
        int fastForward;
    };
    // Sample recordings have 200 frames with a trigger at 20. From 150, rewind stops at the
    // trigger and fast-forward runs to the last frame, 199. From 10, before the trigger, rewind
    // goes to 0 and fast-forward stops at 20. Without a trigger, the two frames bound both moves
    // at 0 and 1.
    const Case cases[] = {
        {true, 150, 20, 199},
        {true, 10, 0, 20},
        {false, 1, 0, 1},
        {false, 0, 0, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // n also numbers each recording's file, so each case opens its own group.
        SCOPED_TRACE(n);
        CMeasurementFormView* view =
            Open(Recording(qPrintable(QStringLiteral("r%1.raw").arg(n++)), c.trigger));
        ASSERT_NE(view, nullptr);
        ShowFrame(view, c.lastShown);
        // The targets are computed from the last frame the view painted, so the paint in ShowFrame
        // must have landed.
        ASSERT_EQ(view->GetLastShownFrame(), c.lastShown);
        int target = -1;
        ASSERT_TRUE(view->RewindTarget(c.lastShown, &target));
        EXPECT_EQ(target, c.rewind);
        ASSERT_TRUE(view->FastForwardTarget(c.lastShown, &target));
        EXPECT_EQ(target, c.fastForward);
    }
}

TEST_F(MeasurementFormViewTest, PaintShowsOnlyAFrameThatChanged) {
    CMeasurementFormView* view = Open(Recording("take.raw", true));
    ASSERT_NE(view, nullptr);
    CStreamWnd& display = view->GetDisplay();
    ShowFrame(view, 5);
    EXPECT_EQ(display.GetCurrentFrame(), 5);
    // The display shows another frame; a paint with the play control where it was keeps it.
    display.ShowFrame(2);
    view->SendMessage(WM_PAINT);
    EXPECT_EQ(display.GetCurrentFrame(), 2);
    // Frame 7 differs from the last play-control frame, 5, so this paint moves the display.
    ShowFrame(view, 7);
    EXPECT_EQ(display.GetCurrentFrame(), 7);
}

TEST_F(MeasurementFormViewTest, OnlyAnUpdateForItsVideoChangesTheDisplay) {
    const QString path = Recording("take.raw", true);
    CMeasurementFormView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CDocument* group = view->GetDocument();
    // Clearing the display's source makes any reload visible as the path coming back.
    view->GetDisplay().SetFrameSource(CFrameSourcePtr());
    // Hint 1 names another video than the view's index 0, so the display stays empty; hint 0
    // restores the path.
    group->UpdateAllViews(nullptr, 1, nullptr);
    EXPECT_EQ(ShownPath(view), QString());
    group->UpdateAllViews(nullptr, 0, nullptr);
    EXPECT_EQ(ShownPath(view), path);
}

}  // namespace
