/*
 * Drives the video window stack (document template, frame, view and the view's stream window) by
 * opening windows through a CMultiDocTemplate and sending them window messages, command updates
 * and interface calls, then checking state, prompts and rendered pixels. VidWindowTest builds an
 * application object and a main window that also keeps settings in memory. Settings written before
 * OpenWindow are what the view applies at its initial update. VidRenderTest adds a sample
 * recording sized so that window pixels equal image pixels. Small recording classes take the place
 * of the play group, overlay sinks and menus and capture what the view hands them. The fixture's
 * life token decides whether TearDown still has a frame to destroy.
 */
#include "views/AnnotateDoc.h"
#include "views/BackgroundMixerWnd.h"
#include "views/BayerColorDlg.h"
#include "views/TstDocument.h"
#include "views/VidDoc.h"
#include "views/VidFrame.h"
#include "views/VidView.h"

#include "frames/BayerColorFilter.h"
#include "frames/FrameImage.h"
#include "frames/FrameSource.h"
#include "frames/FrameSourcePtr.h"
#include "frames/IDataChannel.h"
#include "frames/IFrameChangeListener.h"
#include "frames/IFrameWindowAdapter.h"
#include "frames/IRegion.h"
#include "frames/IVideoTriggerSettings.h"
#include "frames/SampleRecording.h"
#include "frames/VideoTriggerSettings.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComVariant.h"
#include "platform/com/MemorySettingsStore.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/Menu.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/WinApp.h"
#include "platform/imaging/Bitmap.h"
#include "platform/media/tests/TestAviWriter.h"
#include "resources/ColorAdjustmentTemplate.h"
#include "sensordata/model/SensorDataSet.h"
#include "sensordata/model/VidraData.h"
#include "testsupport/IsolatedTest.h"
#include "views/DrawRect.h"
#include "views/OverlayListener.h"
#include "views/StreamWnd.h"
#include "views/VidViewRegionAdapter.h"
#include "views/VidViewToolAdapter.h"
#include "views/VidViewTriggerAdapter.h"
#include "views/ZoomTransform.h"
#include "views/tests/RecordingPlayBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// The main window as the video window sees it: a window that answers the settings interface.
class CSettingsMainWnd : public CWnd, public CMemorySettingsStore {};

// A frame source that counts the frames it reads.
class CCountingSource : public CFrameSource {
public:
    int ReadFrame(int n) override {
        // Counts before delegating, so a read that the base class fails still counts.
        ++reads;
        return CFrameSource::ReadFrame(n);
    }
    // Starts at zero, but opening and showing a frame already read frames, so tests take a
    // snapshot and compare differences rather than absolute values.
    int reads = 0;
};

// A menu item that remembers what its update handler made of it.
class EnableProbe : public CCmdUI {
public:
    // Stores the flag and still calls the base, so the menu item is changed exactly as it would be
    // without the probe.
    void Enable(BOOL bOn) override {
        enabled = bOn;
        CCmdUI::Enable(bOn);
    }
    // Neither TRUE nor FALSE, so a test can tell that no update handler called Enable at all.
    BOOL enabled = -1;
};

class VidWindowTest : public IsolatedTest {
protected:
    // The application and its main window must exist and be registered as m_pMainWnd before the
    // template opens documents, because the view reads its settings from the main window.
    void SetUp() override {
        IsolatedTest::SetUp();
        m_app = std::make_unique<CWinApp>("vid");
        ASSERT_TRUE(m_main.Create(nullptr, "main", 0, CRect(0, 0, 800, 600), nullptr, 0));
        m_app->m_pMainWnd = &m_main;
        // Ties the document, frame and view runtime classes together, so one OpenDocumentFile call
        // creates all three and connects them.
        m_template = std::make_unique<CMultiDocTemplate>(
            145, RUNTIME_CLASS(CVidDoc), RUNTIME_CLASS(CVidFrame), RUNTIME_CLASS(CVidView));
    }
    // Undoes SetUp in reverse order: the template, which owns the open documents, goes before the
    // main window is detached and destroyed.
    void TearDown() override {
        // m_frame is a raw pointer that outlives its window; only a live token proves there is
        // still a frame to destroy. A default weak_ptr is expired, so a test that opened no window
        // destroys nothing.
        if (!m_token.expired())
            m_frame->DestroyWindow();
        m_template.reset();
        m_app->m_pMainWnd = nullptr;
        m_main.DestroyWindow();
        m_app.reset();
        IsolatedTest::TearDown();
    }

    // Stores the value as a LONG variant under the given key of the main window's store, passing
    // -1 as the third argument.
    void SetSetting(const char* key, LONG value) {
        m_main.SetSetting(QString::fromLatin1(key), CComVariant(value), -1);
    }

    // Opens a video window whose view has a client area of width x height.
    void OpenWindow(int width = 252, int height = 188) {
        // An empty path asks for a new, untitled document rather than opening a file.
        CDocument* doc = m_template->OpenDocumentFile(QString(), TRUE);
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        // The first view of the new document is taken to be the video view; dynamic_cast turns any
        // other type into null, which the assertion then catches.
        m_view = dynamic_cast<CVidView*>(doc->GetNextView(pos));
        ASSERT_NE(m_view, nullptr);
        m_frame = dynamic_cast<CVidFrame*>(m_view->GetParentFrame());
        ASSERT_NE(m_frame, nullptr);
        // The token expires when the frame goes, which is how tests and TearDown tell whether a
        // close really closed the window.
        m_token = m_frame->GetLifeToken();
        ASSERT_NE(m_view->GetStreamWnd(), nullptr);
        // An ASSERT failing above only returns from this helper, so the calling test continues
        // with null members.
        m_view->MoveWindow(0, 0, width, height);
    }

    // Opens the sample recording in a counting source.
    CFrameSourcePtr SampleSource(int fromDevice = 0) {
        // The sample file is written again on each call, so every source opens the same known
        // frames.
        const QString path = WorkPath("sample.raw");
        EXPECT_TRUE(CSampleRecording::Write(path));
        // The CFrameSourcePtr shares ownership of the source; the raw pointer kept in m_counting
        // stays valid only while some CFrameSourcePtr still holds the source.
        auto* source = new CCountingSource;
        CFrameSourcePtr ptr(source);
        // Open returns 1 when the file opens; any other value fails the expectation but the source
        // is still returned.
        EXPECT_EQ(source->Open(path), 1);
        // A non-zero fromDevice marks the recording as read from a device, which is what makes the
        // close path ask about erasing device memory.
        source->SetFromDevice(fromDevice);
        m_counting = source;
        return ptr;
    }

    // Grabs the stream window's widget rather than the view, so the image has the stream window's
    // size and holds only what it draws.
    QImage Render() const { return m_view->GetStreamWnd()->GetQWidget()->grab().toImage(); }

    std::unique_ptr<CWinApp> m_app;
    CSettingsMainWnd m_main;
    std::unique_ptr<CMultiDocTemplate> m_template;
    CVidView* m_view = nullptr;
    CVidFrame* m_frame = nullptr;
    // Copied from the frame in OpenWindow; expired before any window is opened and after the frame
    // has gone.
    std::weak_ptr<bool> m_token;
    // Points into the source made by the last SampleSource call; it is not an owner.
    CCountingSource* m_counting = nullptr;
};

// Each runtime class must be able to create an object of its own kind through its factory; the
// unique_ptr deletes every object the loop creates.
TEST_F(VidWindowTest, DocumentsAreDynamicallyCreatable) {
    for (const CRuntimeClass* runtimeClass : {RUNTIME_CLASS(CVidDoc), RUNTIME_CLASS(CTstDocument),
                                              RUNTIME_CLASS(CVidFrame), RUNTIME_CLASS(CVidView)}) {
        std::unique_ptr<CObject> object(runtimeClass->CreateObject());
        ASSERT_NE(object, nullptr) << runtimeClass->m_lpszClassName;
        EXPECT_TRUE(object->IsKindOf(runtimeClass));
    }
    EXPECT_STREQ(RUNTIME_CLASS(CVidDoc)->m_lpszClassName, "CVidDoc");
    EXPECT_STREQ(RUNTIME_CLASS(CTstDocument)->m_lpszClassName, "CTstDocument");
    EXPECT_STREQ(RUNTIME_CLASS(CVidView)->m_lpszClassName, "CVidView");
}

TEST_F(VidWindowTest, ToolCommandsSelectTheirAnnotationTools) {
    struct Case {
        UINT command;
        int tool;
    };
    // Command ids map to tool numbers out of order (32931 gives 17, 32932 gives 16); 32936 lies
    // inside the range yet maps to -1, and 32929 and 32938 just outside it give -1 too.
    const Case cases[] = {
        {32930, 15}, {32931, 17}, {32932, 16}, {32933, 18}, {32934, 19},
        {32935, 20}, {32937, 21}, {32936, -1}, {32929, -1}, {32938, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVidView::ToolOfCommand(c.command), c.tool) << c.command;
}

TEST_F(VidWindowTest, ToolCommandsHandTheirToolsToTheStreamWindow) {
    OpenWindow();
    CStreamWnd* stream = m_view->GetStreamWnd();
    // -1 is the stream window's state before any tool command has been sent.
    EXPECT_EQ(stream->GetTool(), -1);
    std::vector<int> tools;
    for (UINT id : {32930u, 32931u, 32932u, 32933u, 32934u, 32935u, 32937u}) {
        EnableProbe probe;
        probe.m_nID = id;
        // The command update is routed from the frame, as a menu would route it; DoUpdate
        // returning TRUE means some handler took it, and the probe shows it enabled the command.
        EXPECT_TRUE(probe.DoUpdate(m_frame, TRUE)) << id;
        EXPECT_EQ(probe.enabled, TRUE) << id;
        // Sent to the frame, not the view, so the test also covers the frame routing the command
        // down to the view and on to the stream window.
        m_frame->SendMessage(WM_COMMAND, id, 0);
        tools.push_back(stream->GetTool());
    }
    EXPECT_EQ(tools, (std::vector<int>{15, 17, 16, 18, 19, 20, 21}));
}

// Each id here has an update handler (DoUpdate returns TRUE) that disables it on a bare window
// with no source or tools attached.
TEST_F(VidWindowTest, CommandsOfToolsThatAreNotThereAreDisabled) {
    OpenWindow();
    // Overlays, zoom regions, histograms, debugging, colour adjustment and annotation tools.
    for (UINT id : {32828u, 32866u, 32883u, 32884u, 32885u, 32894u, 32895u, 32897u, 32899u, 32900u,
                    32901u, 32902u, 32906u, 32907u, 32913u}) {
        EnableProbe probe;
        probe.m_nID = id;
        EXPECT_TRUE(probe.DoUpdate(m_frame, TRUE)) << id;
        EXPECT_EQ(probe.enabled, FALSE) << id;
    }
}

// Only a recording from the device asks. An absent setting acts like one that is on, an off
// setting skips the question, and a No answer keeps the window open. For example, "device, setting
// on, No" stores LONG 1, marks the source as from the device, expects the question, answers IDNO
// and finds the token still alive. WM_CLOSE and File/Close are expected to behave alike.
TEST_F(VidWindowTest, ClosingADeviceRecordingAsksToEraseDeviceMemory) {
    enum Setting { kAbsent, kOff, kOn };
    struct Case {
        const char* name;
        Setting setting;
        int fromDevice;
        bool throughFileClose;
        int answer;  // 0: no question expected
        // Whether the life token has expired after the close message.
        bool closed;
    };
    const Case cases[] = {
        {"device, no setting, No", kAbsent, 1, false, IDNO, false},
        {"device, no setting, Yes", kAbsent, 1, false, IDYES, true},
        {"device, setting on, No", kOn, 1, false, IDNO, false},
        {"device, setting off", kOff, 1, false, 0, true},
        {"file", kAbsent, 0, false, 0, true},
        {"File/Close, device, No", kAbsent, 1, true, IDNO, false},
        {"File/Close, device, Yes", kAbsent, 1, true, IDYES, true},
        {"File/Close, device, setting off", kOff, 1, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An absent setting is written as an empty variant; the others as LONG 1 for on and LONG 0
        // for off.
        m_main.SetSetting(
            QStringLiteral("AppBehave:bPrompt4CloseFromDevice"),
            c.setting == kAbsent ? CComVariant() : CComVariant(LONG(c.setting == kOn)), -1);
        OpenWindow();
        m_view->SetFrameSource(SampleSource(c.fromDevice));
        // Answer 0 queues no message box, so any question the close asks in those cases is left
        // without a queued answer.
        if (c.answer)
            Prompter().ExpectMessageBox(QString::fromLatin1(CVidFrame::kEraseQuestion), c.answer);
        if (c.throughFileClose)
            m_frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
        else
            m_frame->SendMessage(WM_CLOSE);
        EXPECT_EQ(m_token.expired(), c.closed);
        // A window left open by a No answer is destroyed here, so each case starts from a newly
        // opened window and TearDown finds no stale frame.
        if (!m_token.expired())
            m_frame->DestroyWindow();
    }
}

// A play group's frame as a member frame sees it: it records the notifications passed up.
class CGroupFrame : public CFrameWnd {
public:
    // Records the sender's id from the header, sets the result to 0 and reports the notification
    // handled.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        notified.push_back(reinterpret_cast<const NMHDR*>(lParam)->idFrom);
        *pResult = 0;
        (void)wParam;
        return TRUE;
    }
    std::vector<UINT_PTR> notified;
};

// A view that draws nothing; it serves as the parent view a member frame is attached to, and as a
// sender whose address is passed in a message.
class CGroupView : public CView {
public:
    void OnDraw(CDC*) override {}
};

// The frame forwards only some play control ids: Continuous reaches the control, Base Sync and the
// skip edit do not, and of the notifications only the skip spin's goes up to the group frame.
TEST_F(VidWindowTest, PlayCommandsGoToThePlayControlAndTheSkipSpinToTheGroup) {
    OpenWindow();
    CPlayControlWnd& play = m_frame->GetPlayControl();
    EXPECT_TRUE(m_frame->IsCreated());
    ASSERT_NE(play.GetSafeHwnd(), nullptr);
    // The command goes through the frame, which forwards it to its play control.
    m_frame->SendMessage(WM_COMMAND, PlayControlId::kContinuous, 0);
    EXPECT_EQ(play.GetContinuous(), 1);
    // Base Sync (2011) is not one of the play commands the frame passes on.
    m_frame->SendMessage(WM_COMMAND, PlayControlId::kBaseSync, 0);
    EXPECT_EQ(play.GetBaseSync(), 0);
    // Nor is the skip field, which lies among their ids: what is typed there is the group's.
    EXPECT_FALSE(m_frame->OnCmdMsg(PlayControlId::kSkipEdit, EN_CHANGE, nullptr, nullptr));

    auto* group = new CGroupFrame;  // deletes itself with its window
    ASSERT_TRUE(
        group->Create(nullptr, "group", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    auto* host = new CGroupView;
    ASSERT_TRUE(
        host->Create(nullptr, QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), group, 1));
    // Makes the group's view the parent view of m_frame, which gives the frame a group frame above
    // it to pass notifications up to.
    CViewChildedFrame::AttachToParentView(host, m_frame);
    // Both ids send the same UDN_DELTAPOS header; only the skip spin's is expected to reach the
    // group, the rate slider's is not.
    for (UINT id : {PlayControlId::kSkipSpin, PlayControlId::kRateSlider}) {
        NMHDR header;
        header.idFrom = id;
        header.code = UDN_DELTAPOS;
        // Starts at -1 so the group's handler setting 0 is visible if someone checks.
        LRESULT result = -1;
        m_frame->OnNotify(id, reinterpret_cast<LPARAM>(&header), &result);
    }
    EXPECT_EQ(group->notified, (std::vector<UINT_PTR>{PlayControlId::kSkipSpin}));
    // Detached before the group's window is destroyed, so m_frame is not left attached to a view
    // that no longer exists.
    CViewChildedFrame::AttachToParentView(nullptr, m_frame);
    group->DestroyWindow();
}

// A group-driven move sets the member's frame and play bar but must not call the frame-changed
// callback, since that would report back to the group the move it just made.
TEST_F(VidWindowTest, TheMembersPlayBarFollowsTheGroupWithoutTellingItBack) {
    OpenWindow();
    CPlayControlWnd& play = m_frame->GetPlayControl();
    RecordingPlayBar bar;
    // The recording bar captures the position the control gives it.
    play.SetPlayBar(&bar);
    std::vector<int> told;
    // The callback pushes every reported frame into the vector passed as context.
    play.SetFrameChangedCallback(
        [](void* context, int frame) { static_cast<std::vector<int>*>(context)->push_back(frame); },
        &told);
    CGroupView group;
    // wParam carries the sending view and lParam the frame number; the group view is never created
    // as a window, only its address is passed.
    m_frame->SendMessage(kMemberFrameMovedMessage, reinterpret_cast<WPARAM>(&group), 42);
    EXPECT_EQ(play.GetCurrentFrame(), 42);
    EXPECT_EQ(bar.position, 42);
    EXPECT_TRUE(told.empty()) << "the group moved the member already";
    // Unset before the local bar goes out of scope, because the play control lives on until
    // TearDown.
    play.SetPlayBar(nullptr);
}

// Unlike WM_CLOSE, this message closes a device recording without a queued question.
TEST_F(VidWindowTest, ThePlayGroupsCloseMessageClosesWithoutAsking) {
    OpenWindow();
    m_view->SetFrameSource(SampleSource(1));
    m_frame->SendMessage(kClosePlaybackMessage);
    EXPECT_TRUE(m_token.expired());
}

// Edited annotations are asked about before their window closes, and before the program
// closes every document: Cancel keeps the window, No drops them, Yes writes the ".ant" file.
TEST_F(VidWindowTest, ClosingAsksAboutChangedAnnotations) {
    // program selects SaveAllModified on the template instead of closing the window; written means
    // the ".ant" file must exist afterwards.
    struct Case {
        const char* name;
        bool program;
        int answer;
        bool closed;
        bool written;
    };
    // For "program, Yes" the file is written but the window stays open, because saving all
    // modified documents does not close them; SaveAllModified returns FALSE only on Cancel.
    const Case cases[] = {
        {"window, Cancel", false, IDCANCEL, false, false},
        {"window, No", false, IDNO, true, false},
        {"window, Yes", false, IDYES, true, true},
        {"program, Cancel", true, IDCANCEL, false, false},
        {"program, Yes", true, IDYES, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWindow();
        CAnnotateDoc* annotations = m_view->GetStreamWnd()->GetAnnotateDoc();
        ASSERT_NE(annotations, nullptr);
        // The ".ant" file is named after this path with its extension changed: take.avi gives
        // take.ant.
        annotations->SetName(WorkPath("take.avi"));
        // The rectangle is handed to the document's object list, which holds it from here on.
        auto* rect = new CDrawRect;
        // One modified object is enough to make the annotations count as changed.
        rect->SetModified(TRUE);
        annotations->GetObjectList()->push_back(rect);
        // A file left from an earlier case would make the existence check pass even when nothing
        // was written.
        QFile::remove(WorkPath("take.ant"));
        Prompter().ExpectMessageBox(QStringLiteral("Annotations have been modified for %1.\nWould "
                                                   "you like to save your changes before closing?")
                                        .arg(WorkPath("take.avi")),
                                    c.answer);
        // A successful save shows a second box, confirming the file name, which is answered with
        // OK.
        if (c.written)
            Prompter().ExpectMessageBox(QStringLiteral("Annotations successfully saved to file %1.")
                                            .arg(WorkPath("take.ant")),
                                        IDOK);
        if (c.program) {
            EXPECT_EQ(m_template->SaveAllModified(), c.answer != IDCANCEL);
        } else {
            m_frame->SendMessage(WM_CLOSE);
        }
        EXPECT_EQ(m_token.expired(), c.closed);
        EXPECT_EQ(QFile::exists(WorkPath("take.ant")), c.written);
        if (!m_token.expired()) {
            // Clears the changes the case left before the window is destroyed, so no annotation
            // question is left pending for it.
            annotations->ClearAllModified();
            m_frame->DestroyWindow();
        }
    }
}

// The two cases flip every setting between them, so a view that ignored the settings and used any
// fixed default would fail at least one of them.
TEST_F(VidWindowTest, DisplaySettingsAreAppliedAtInitialUpdate) {
    struct Case {
        LONG reticle;
        LONG rulers;
        LONG info;
    };
    for (const Case& c : {Case{1, 0, 0}, Case{0, 1, 1}}) {
        SetSetting("Video:ShowReticle", c.reticle);
        SetSetting("Video:ShowRulers", c.rulers);
        SetSetting("Video:ShowInfo", c.info);
        OpenWindow();
        CStreamWnd* stream = m_view->GetStreamWnd();
        EXPECT_EQ(stream->IsReticleShown(), c.reticle);
        EXPECT_EQ(stream->AreRulersShown(), c.rulers);
        // Info on puts the box in the upper left corner; off hides it.
        EXPECT_EQ(stream->GetInfoCorner(),
                  c.info ? CPanZoomView::kUpperLeft : CPanZoomView::kHidden);
        m_frame->DestroyWindow();
    }
}

// Pixels of the rendered stream window: (R, G, B) as numbers.
struct Rgb {
    int r;
    int g;
    int b;
};

// x and y must lie inside the image; the alpha channel is dropped.
Rgb At(const QImage& image, int x, int y) {
    const QRgb pixel = image.pixel(x, y);
    return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

// Allows two levels of rounding in rendering: 128 is near 130, 127 is not.
bool Near(int a, int b) {
    return std::abs(a - b) <= 2;
}

// QRect's right() and bottom() are inclusive, so QRect(15, 15, 100, 60) scans x 15 to 114 and y 15
// to 74, 6000 pixels. A pixel counts as red when r > 200, g < 60 and b < 60.
int CountRed(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const Rgb p = At(image, x, y);
            count += p.r > 200 && p.g < 60 && p.b < 60;
        }
    return count;
}

// The smallest rectangle holding every red pixel of area.
QRect RedBounds(const QImage& image, const QRect& area) {
    // Starts as a null rectangle; uniting a null rectangle with a pixel gives that pixel, and with
    // no red pixels the result stays empty.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const Rgb p = At(image, x, y);
            if (p.r > 200 && p.g < 60 && p.b < 60)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

// Adds a window showing frame kFrame of the sample recording at one window pixel per image pixel,
// so pixels can be compared with the sample's known levels.
class VidRenderTest : public VidWindowTest {
protected:
    static constexpr int kFrame = 30;

    // A window whose stream window (2 pixels larger on each side) shows the sample recording
    // at its own size, so that window pixels are image pixels; or a window widthFactor times
    // as wide.
    void OpenSample(LONG reticle, LONG rulers, LONG info, int widthFactor = 1) {
        // Written before OpenWindow because the view applies these settings at its initial update.
        SetSetting("Video:ShowReticle", reticle);
        SetSetting("Video:ShowRulers", rulers);
        SetSetting("Video:ShowInfo", info);
        OpenWindow(CSampleRecording::kWidth * widthFactor - 4, CSampleRecording::kHeight - 4);
        m_view->SetFrameSource(SampleSource());
        m_view->SetCurrentFrame(kFrame, 0);
    }

    // The grey level the sample has at (x, y) in frame kFrame, which is what an uncovered window
    // pixel should show.
    static int Level(int x, int y) { return CSampleRecording::Level(kFrame, x, y); }
};

TEST_F(VidRenderTest, ShowsTheFrameWithReticleRulersAndInfoBox) {
    OpenSample(1, 1, 1);
    CStreamWnd* stream = m_view->GetStreamWnd();
    // In image pixels; at one to one these are also window pixels.
    stream->SetReticlePosition(100, 80);
    const QImage image = Render();
    // The rendered size equals the sample's size, which confirms the one-to-one mapping the pixel
    // checks below rely on.
    ASSERT_EQ(image.size(), QSize(CSampleRecording::kWidth, CSampleRecording::kHeight));

    // The frame itself, away from every overlay.
    for (const QPoint p : {QPoint(180, 120), QPoint(60, 170), QPoint(220, 40)}) {
        const Rgb pixel = At(image, p.x(), p.y());
        // Grey means all three channels equal and red within two levels of the sample.
        EXPECT_TRUE(Near(pixel.r, Level(p.x(), p.y())) && pixel.g == pixel.r && pixel.b == pixel.r)
            << p.x() << "," << p.y() << ": " << pixel.r << " for " << Level(p.x(), p.y());
    }
    // The reticle: grey XOR lines through the centre of image pixel (100, 80).
    for (const QPoint p : {QPoint(100, 150), QPoint(160, 80)}) {
        const Rgb pixel = At(image, p.x(), p.y());
        // Each channel is the level XORed with 0xC0: a level of 0x30 shows as 0xF0. (100, 150)
        // lies on the vertical line and (160, 80) on the horizontal one.
        EXPECT_EQ(pixel.r, Level(p.x(), p.y()) ^ 0xC0) << p.x() << "," << p.y();
        EXPECT_EQ(pixel.g, Level(p.x(), p.y()) ^ 0xC0) << p.x() << "," << p.y();
    }
    // A ruler tick every 50 image pixels along the top edge, red XOR, at image pixel 150.
    int ticks = 0;
    // Scans five columns around x 150 on row 4: exactly one may show red as the level XOR 0xFF
    // with green untouched, so the tick must be one pixel wide and within two pixels of 150.
    for (int x = 148; x <= 152; ++x) {
        const Rgb pixel = At(image, x, 4);
        ticks += pixel.r == (Level(x, 4) ^ 0xFF) && pixel.g == Level(x, 4);
    }
    EXPECT_EQ(ticks, 1);
    // The information box in red, inside the rulers.
    EXPECT_GT(CountRed(image, QRect(15, 15, 100, 60)), 30);
}

TEST_F(VidRenderTest, InfoBoxStandsInTheChosenCorner) {
    // Twice the sample's width: the box's lines in the harness font are wider than the sample.
    OpenSample(0, 0, 1, 2);
    CStreamWnd* stream = m_view->GetStreamWnd();
    const QRect whole(0, 0, 2 * CSampleRecording::kWidth, CSampleRecording::kHeight);
    // Walks the corner values from kUpperLeft to kLowerLeft; the flags below name upper-left,
    // upper-right and lower-left, and any other corner in that span counts as right and bottom.
    for (int corner = CPanZoomView::kUpperLeft; corner <= CPanZoomView::kLowerLeft; ++corner) {
        SCOPED_TRACE(corner);
        stream->SetInfoCorner(corner);
        // A fresh render for each corner; the box is found by its red pixels over the whole
        // window.
        const QRect box = RedBounds(Render(), whole);
        ASSERT_FALSE(box.isEmpty());
        // The box is smaller than the window: it touches the two margins of its corner only.
        const bool left = corner == CPanZoomView::kUpperLeft || corner == CPanZoomView::kLowerLeft;
        const bool top = corner == CPanZoomView::kUpperLeft || corner == CPanZoomView::kUpperRight;
        // Within ten pixels of an edge counts as touching it; the bottom allows twelve.
        EXPECT_EQ(box.left() <= 10, left) << box.left();
        EXPECT_EQ(box.right() >= whole.right() - 10, !left) << box.right();
        EXPECT_EQ(box.top() <= 10, top) << box.top();
        EXPECT_EQ(box.bottom() >= whole.bottom() - 12, !top) << box.bottom();
    }
    // Hidden must leave no red pixel anywhere in the window.
    stream->SetInfoCorner(CPanZoomView::kHidden);
    EXPECT_EQ(CountRed(Render(), whole), 0);
}

TEST_F(VidRenderTest, NewDisplayTablesReadTheCurrentFrameAgain) {
    OpenSample(0, 0, 0);
    // Snapshot of reads so far; only differences matter below.
    const int reads = m_counting->reads;
    m_view->SetCurrentFrame(kFrame, 0);
    EXPECT_EQ(m_counting->reads, reads);  // the frame shown already is not read again

    // Every channel reversed, so each grey level v should display as 255 - v.
    CLutParamSet reversed;
    for (int channel = 0; channel < CLutParamSet::kChannels; ++channel)
        reversed.SetReverse(channel, 1);
    // New tables must reread the frame on show: exactly one more read, and the current frame stays
    // kFrame.
    m_view->SetDisplayLuts(reversed, reversed);
    EXPECT_EQ(m_counting->reads, reads + 1);
    EXPECT_EQ(m_view->GetCurrentFrame(), kFrame);
    const Rgb pixel = At(Render(), 180, 120);
    // A sample level of 100 must render as 155, give or take two.
    EXPECT_TRUE(Near(pixel.r, 255 - Level(180, 120))) << pixel.r << " for " << Level(180, 120);

    CLutParamSet colour;
    CLutParamSet bw;
    m_view->GetDisplayLuts(&colour, &bw);
    // The view hands back the tables it was given, for the colour and the black-and-white display
    // alike.
    EXPECT_TRUE(colour == reversed);
    EXPECT_TRUE(bw == reversed);
}

// Counts the stream window's mouse reports.
int g_mouseReports = 0;
// Ignores its arguments; only the number of calls matters.
void CountMouse(CWnd*, UINT, WPARAM, int, int) {
    ++g_mouseReports;
}

TEST_F(VidRenderTest, MouseIsNotReportedInZoomOrPanMode) {
    // Opened with the reticle shown.
    OpenSample(1, 0, 0);
    CStreamWnd* stream = m_view->GetStreamWnd();
    // The view is passed as the callback's window argument.
    stream->SetMouseCallback(m_view, CountMouse);
    struct Case {
        const char* name;
        UINT modeCommand;  // 0: neither mode
        int reports;
    };
    const Case cases[] = {
        {"zoom mode", CPanZoomView::kZoomMode, 0},
        {"pan mode", CPanZoomView::kPanMode, 0},
        {"neither", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode commands toggle: sent once to enter the mode and again after the checks to
        // leave it, so every case starts with neither mode on.
        if (c.modeCommand)
            stream->SendMessage(WM_COMMAND, c.modeCommand, 0);
        // Reset per case, after entering the mode, so only the two moves below are counted.
        g_mouseReports = 0;
        stream->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(40, 30));
        // Mouse input that reaches the view goes on to the stream window.
        m_view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(41, 30));
        // Reports may be queued; processing events first lets them arrive before counting.
        QCoreApplication::processEvents();
        // In neither mode each of the two moves gives one report.
        EXPECT_EQ(g_mouseReports, c.reports);
        if (c.modeCommand)
            stream->SendMessage(WM_COMMAND, c.modeCommand, 0);
    }
}

TEST_F(VidRenderTest, StreamDisplayAnswersForTheStreamWindow) {
    OpenSample(0, 0, 0);
    // The view itself implements the stream display interface.
    IStreamDisplay* display = m_view;
    double x = -1;
    double y = -1;
    // While the reticle is hidden a valid pair of pointers still gets E_POINTER, and x and y are
    // left unchecked.
    EXPECT_EQ(display->GetReticlePosition(&x, &y), E_POINTER);  // hidden
    EXPECT_EQ(display->ShowReticle(true), S_OK);
    // Set through the stream window and read back through the interface, in image pixels.
    m_view->GetStreamWnd()->SetReticlePosition(30, 40);
    EXPECT_EQ(display->GetReticlePosition(&x, &y), S_OK);
    EXPECT_EQ(x, 30.0);
    EXPECT_EQ(y, 40.0);
    bool shown = false;
    EXPECT_EQ(display->IsReticleShown(&shown), S_OK);
    EXPECT_TRUE(shown);

    // Filled with -1 so that a sum of 0 shows the call wrote the edges; with no selection they
    // come back adding up to zero.
    double edges[4] = {-1, -1, -1, -1};
    EXPECT_EQ(display->GetSelection(&edges[0], &edges[1], &edges[2], &edges[3]), S_OK);
    EXPECT_EQ(edges[0] + edges[1] + edges[2] + edges[3], 0.0);
    bool selecting = true;
    EXPECT_EQ(display->GetSelectionMode(&selecting), S_OK);
    EXPECT_FALSE(selecting);
    EXPECT_EQ(display->SetSelectionMode(true), S_OK);
    EXPECT_EQ(display->GetSelectionMode(&selecting), S_OK);
    EXPECT_TRUE(selecting);

    // Every getter rejects a null out-parameter with E_POINTER.
    EXPECT_EQ(display->GetSelectionMode(nullptr), E_POINTER);
    EXPECT_EQ(display->IsReticleShown(nullptr), E_POINTER);
    EXPECT_EQ(display->GetReticlePosition(nullptr, &y), E_POINTER);
    // A null among the four edge pointers fails the whole call.
    EXPECT_EQ(display->GetSelection(&edges[0], nullptr, &edges[2], &edges[3]), E_POINTER);
    EXPECT_EQ(display->GetZoomTransform(nullptr), E_POINTER);

    CZoomTransform* transform = nullptr;
    // The transform comes back with a reference counted for the caller, released at the end.
    ASSERT_EQ(display->GetZoomTransform(&transform), S_OK);
    ASSERT_NE(transform, nullptr);
    double a = 0;
    double b = 0;
    transform->GetImageSize(&a, &b);
    EXPECT_EQ(a, CSampleRecording::kWidth);
    EXPECT_EQ(b, CSampleRecording::kHeight);
    transform->GetWindowSize(&a, &b);
    EXPECT_EQ(a, CSampleRecording::kWidth);
    EXPECT_EQ(b, CSampleRecording::kHeight);
    transform->GetScale(&a);
    EXPECT_DOUBLE_EQ(a, 1.0);
    // Release returning 0 means the caller's reference was the only one left, so the view keeps
    // none of its own.
    EXPECT_EQ(transform->Release(), 0);
}

TEST_F(VidRenderTest, TheFrameChangeAdapterMovesTheView) {
    OpenSample(0, 0, 0);
    // A null out-parameter gives E_POINTER.
    EXPECT_EQ(m_view->GetFrameChangeAdapter(nullptr), E_POINTER);
    IIdUnknown* adapter = nullptr;
    ASSERT_EQ(m_view->GetFrameChangeAdapter(&adapter), S_OK);
    // The adapter is asked for its frame change listener interface; null if it has none.
    auto* listener = QueryId<IFrameChangeListener>(adapter);
    ASSERT_NE(listener, nullptr);
    // One call moves both the view and its stream window to frame 12; the second argument is 0.
    EXPECT_EQ(listener->OnFrameChanged(12, 0), S_OK);
    EXPECT_EQ(m_view->GetCurrentFrame(), 12);
    EXPECT_EQ(m_view->GetStreamWnd()->GetCurrentFrame(), 12);
}

// Records the values the play group hears from the view.
std::vector<intptr_t> g_groupValues;
void RecordGroupValue(void*, intptr_t value) {
    g_groupValues.push_back(value);
}

TEST_F(VidRenderTest, MovingLikeThePlayBarTellsThePlayGroup) {
    OpenSample(0, 0, 0);
    g_groupValues.clear();
    // g_groupValues is cleared above, so nothing left over from another test is counted.
    m_view->MovieSetFrame(-4);  // no callback yet
    int context = 0;
    // The context pointer is handed through to the callback, which ignores it.
    m_view->SetGroupCallbackFunction(RecordGroupValue, &context);
    m_view->MovieSetFrame(7);
    m_view->MovieSetCurrentFrame(9, 0);  // a plain move is not reported
    m_view->MovieSetFrame(-4);
    // The call to 7 and the call to -4 are reported, the plain move to 9 is not; -4 ends at frame
    // 0, and 0 is what the group hears.
    EXPECT_EQ(g_groupValues, (std::vector<intptr_t>{7, 0}));
    EXPECT_EQ(m_view->GetCurrentFrame(), 0);
}

TEST_F(VidRenderTest, ClosingTheWindowLetsGoOfTheRecording) {
    OpenSample(0, 0, 0);
    const CFrameSourcePtr source = m_view->GetFrameSource();
    // After DestroyWindow only the test's copy may still hold the source.
    EXPECT_GT(source.UseCount(), 2);  // ours, the view's and the stream window's
    m_frame->DestroyWindow();
    EXPECT_EQ(source.UseCount(), 1);
}

TEST_F(VidWindowTest, WithoutTheEditorModuleModifyStatesGoNowhere) {
    OpenWindow();
    // Without the editor module the view reports no modify state.
    EXPECT_FALSE(m_view->HasModifyState());
    // A state object with a counted reference: the view neither calls nor keeps it.
    class CState : public CComObject<IDispatch> {
    public:
        HRESULT Invoke(DISPID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
            ++calls;
            return S_OK;
        }
        int calls = 0;
    };
    CComPtr<CState> state;
    // Attach takes the pointer without adding a reference; the AddRef that follows gives state the
    // one reference it releases when it goes.
    state.Attach(new CState);
    state->AddRef();
    IDispatch* raw = state.Get();
    // The view gets the address of a raw pointer, then null, and must neither call Invoke nor add
    // a reference of its own.
    m_view->SetModifyState(&raw);
    m_view->SetModifyState(nullptr);
    EXPECT_EQ(state->calls, 0);
    state->AddRef();
    // After one extra AddRef, Release returning 1 shows the count is back to state's single
    // reference, so the view kept none.
    EXPECT_EQ(state->Release(), 1u);
}

TEST_F(VidRenderTest, ContextMenuOffersTheStreamWindowsViewCommands) {
    OpenSample(0, 0, 0);
    struct Item {
        QString text;
        bool enabled;
    };
    std::vector<Item> top;
    std::vector<Item> viewItems;
    std::vector<Item> clearItems;
    std::vector<Item> trackingItems;
    // Replaces the popup display with a lambda that records every item and returns the action to
    // choose; the previous tracker is restored right after the one right click.
    const PopupMenuTracker previous =
        AfxSetPopupMenuTracker([&](QMenu* menu, const QPoint&) -> QAction* {
            QAction* zoomMode = nullptr;
            for (QAction* action : menu->actions()) {
                top.push_back({action->text(), action->isEnabled()});
                // Only sub-menus are opened and read; plain items are recorded at the top level
                // only.
                if (!action->menu())
                    continue;
                // Sub-menus run their update handlers as they open.
                emit action->menu()->aboutToShow();
                // Sub-menus are told apart by their text; any sub-menu other than View and Clear
                // goes into trackingItems.
                auto& items = action->text() == "View"    ? viewItems
                              : action->text() == "Clear" ? clearItems
                                                          : trackingItems;
                for (QAction* sub : action->menu()->actions()) {
                    if (sub->isSeparator())
                        continue;
                    items.push_back({sub->text(), sub->isEnabled()});
                    // Returning the Zoom Mode action acts as choosing it, which the last check
                    // below relies on.
                    if (sub->text() == "Zoom Mode")
                        zoomMode = sub;
                }
            }
            return zoomMode;
        });
    // A right click on the stream window reaches the view.
    m_view->GetStreamWnd()->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(20, 20));
    // Restored before any ASSERT can end the test, so no later code runs a tracker that refers to
    // this test's locals.
    AfxSetPopupMenuTracker(previous);

    // Four named items, the nine entries in tools and Tracking make 14.
    ASSERT_EQ(top.size(), 14u);
    EXPECT_EQ(top[0].text, "View");
    EXPECT_EQ(top[1].text, "Clear");
    EXPECT_EQ(top[2].text, "Bayer Color Adjustment");
    // Bayer Color Adjustment is off for this source; the mixer is on.
    EXPECT_FALSE(top[2].enabled);
    EXPECT_EQ(top[3].text, "Background Image Mixer");
    EXPECT_TRUE(top[3].enabled);
    // The zoom region and the histogram output, behind separators ("").
    const std::pair<const char*, bool> tools[] = {
        {"", true},
        {"Define Zoom Region", true},
        {"Set Zoom Region", true},
        {"Show Zoom Region", true},
        {"Remove Zoom Region", true},
        {"", true},
        {" Histogram Output.", true},
        {" Show Mean Histogram Plot.", false},  // no histogram output yet
        {" Remove Histogram Output.", false},
    };
    for (size_t i = 0; i < std::size(tools); ++i) {
        EXPECT_EQ(top[4 + i].text, QString::fromUtf8(tools[i].first)) << i;
        // Separators have empty text and are not checked for being enabled.
        if (*tools[i].first) {
            EXPECT_EQ(top[4 + i].enabled, tools[i].second) << tools[i].first;
        }
    }
    // The analysis objects' commands come last; without them every one is off.
    EXPECT_EQ(top[13].text, "Tracking");
    // Entries whose first member is 0 are separators, which the sub-menu loop skipped, so the
    // tracking list must have that many fewer items: 12 entries with 2 separators give 10 items.
    const auto separators =
        std::count_if(CVidView::TrackingMenuItems().begin(), CVidView::TrackingMenuItems().end(),
                      [](const auto& item) { return item.first == 0; });
    ASSERT_EQ(trackingItems.size(), CVidView::TrackingMenuItems().size() - separators);
    EXPECT_EQ(trackingItems.front().text, "Set Feature");
    EXPECT_EQ(trackingItems.back().text, "Calibration Panel...");
    for (const Item& item : trackingItems)
        EXPECT_FALSE(item.enabled) << item.text.toStdString();
    ASSERT_EQ(clearItems.size(), 1u);
    EXPECT_EQ(clearItems[0].text, "Clear All Forward");
    EXPECT_FALSE(clearItems[0].enabled);
    ASSERT_FALSE(viewItems.empty());
    EXPECT_EQ(viewItems.front().text, "View Actual");
    EXPECT_EQ(viewItems.back().text, "View Calibration");
    EXPECT_FALSE(viewItems.back().enabled);
    // The chosen View command went to the stream window.
    EXPECT_TRUE(m_view->GetStreamWnd()->IsZoomMode());
}

// The play group's window adapter as the view's tools see it: what they ask it to show.
class RecordingWindowAdapter : public IFrameWindowAdapter {
public:
    // Each call appends the source and title and succeeds.
    HRESULT ShowVideo(const CFrameSourcePtr& source, const QString& title) override {
        videos.emplace_back(source, title);
        return S_OK;
    }
    // Records the data set and title; the out-parameter is left as it was.
    HRESULT ShowData(const CSharedRef<CSensorDataSet>& data, const QString& title,
                     IIdUnknown**) override {
        dataSets.emplace_back(data, title);
        return S_OK;
    }
    // Closing is accepted without any effect.
    HRESULT CloseVideo(const CFrameSourcePtr&) override { return S_OK; }
    HRESULT CloseData(const CSharedRef<CSensorDataSet>&) override { return S_OK; }
    // Knows no windows: the out-parameter is nulled and the lookup fails.
    HRESULT FindVideoWindow(const CFrameSourcePtr&, CFrameWnd** out) override {
        *out = nullptr;
        return E_FAIL;
    }

    std::vector<std::pair<CFrameSourcePtr, QString>> videos;
    std::vector<std::pair<CSharedRef<CSensorDataSet>, QString>> dataSets;
};

TEST_F(VidRenderTest, HistogramOutputMeasuresTheViewsRecordingAndShowsItsHistory) {
    OpenSample(0, 0, 0);
    RecordingWindowAdapter group;
    // The context is the address of the interface part of group, converted to an integer; with
    // several base classes that address may differ from &group.
    m_view->SetToolContext(reinterpret_cast<intptr_t>(static_cast<IFrameWindowAdapter*>(&group)));
    // The frame's title becomes the source name in the data set title.
    m_frame->SetWindowText("sample.raw");
    m_frame->SendMessage(WM_COMMAND, CVidView::kHistogramOutput, 0);
    ASSERT_EQ(group.dataSets.size(), 1u);
    EXPECT_EQ(group.dataSets[0].second, "Mean Pixel Value : sample.raw");
    // One sample per frame, so the measure covers the whole recording.
    EXPECT_EQ(group.dataSets[0].first->GetScanCount(), CSampleRecording::kFrames)
        << "one value for every frame of the recording";
    // The histogram output works on a derived source the tool adapter holds.
    const CFrameSourcePtr processed = m_view->GetToolAdapter()->GetDerivedSource();
    ASSERT_FALSE(processed.IsEmpty());

    // The view's frames are measured as it shows them; the mark is drawn over the frame.
    m_view->SetCurrentFrame(kFrame + 1, 0);
    // Moving to frame kFrame + 1 appends its mean, so the newest sample is that frame's nonzero
    // level.
    EXPECT_NE(group.dataSets[0].first->GetData()->ChannelSamples(0)->back(), 0.0f);
    const QImage marked = Render();
    // The red pixel five pixels in from the left and fifteen up from the bottom belongs to the
    // mark.
    EXPECT_EQ(marked.pixel(5, marked.height() - 15), qRgb(255, 0, 0)) << "the H in the lower left";

    // Again: the same output is shown again, nothing new is made.
    m_frame->SendMessage(WM_COMMAND, CVidView::kShowMeanHistogramPlot, 0);
    // Each command shows the data set again, bringing the count to three, while the derived source
    // is the same object, not a new one.
    m_frame->SendMessage(WM_COMMAND, CVidView::kHistogramOutput, 0);
    EXPECT_EQ(group.dataSets.size(), 3u);
    EXPECT_EQ(m_view->GetToolAdapter()->GetDerivedSource().Get(), processed.Get());

    // Removing drops the derived source, after which the remove command's update handler disables
    // it.
    m_frame->SendMessage(WM_COMMAND, CVidView::kRemoveHistogramOutput, 0);
    EXPECT_TRUE(m_view->GetToolAdapter()->GetDerivedSource().IsEmpty());
    EnableProbe probe;
    probe.m_nID = CVidView::kRemoveHistogramOutput;
    probe.DoUpdate(m_frame, TRUE);
    EXPECT_EQ(probe.enabled, FALSE);
}

TEST_F(VidRenderTest, ZoomRegionFromTheSelectionShowsItsCroppedFrames) {
    OpenSample(0, 0, 0);
    RecordingWindowAdapter group;
    m_view->SetToolContext(reinterpret_cast<intptr_t>(static_cast<IFrameWindowAdapter*>(&group)));
    m_frame->SetWindowText("sample.raw");
    CStreamWnd* stream = m_view->GetStreamWnd();

    // Without a selection there is no region.
    m_frame->SendMessage(WM_COMMAND, CVidView::kSetZoomRegion, 0);
    EXPECT_TRUE(m_view->GetRegionAdapter()->GetDerivedSource().IsEmpty());

    // Enters the mode where a drag in the stream window makes the selection.
    m_frame->SendMessage(WM_COMMAND, CVidView::kDefineZoomRegion, 0);
    stream->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 30));
    stream->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(75, 51));
    stream->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(75, 51));
    double left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(m_view->GetSelection(&left, &top, &right, &bottom), S_OK);
    // The selection has to be wider than one pixel for a region to be made.
    ASSERT_GT(right - left, 1.0);
    m_frame->SendMessage(WM_COMMAND, CVidView::kSetZoomRegion, 0);
    const CFrameSourcePtr cropped = m_view->GetRegionAdapter()->GetDerivedSource();
    ASSERT_FALSE(cropped.IsEmpty());

    m_frame->SendMessage(WM_COMMAND, CVidView::kShowZoomRegion, 0);
    ASSERT_EQ(group.videos.size(), 1u);
    // Shown is the same cropped source the region adapter holds, not a copy.
    EXPECT_EQ(group.videos[0].first.Get(), cropped.Get());
    EXPECT_EQ(group.videos[0].second, "Zoom : sample.raw");
    CFrameImage frame;
    ASSERT_EQ(cropped->GetFrame(kFrame, &frame, 0), 1);
    // Width and height in steps of four, from the selection's corner.
    const int width = static_cast<int>(right - left) / 4 * 4;
    EXPECT_EQ(frame.GetWidth(), static_cast<UINT>(width));
    EXPECT_EQ(frame.GetHeight(), static_cast<UINT>(static_cast<int>(bottom - top) / 4 * 4));

    // The outline is drawn in yellow over the frame until the region is removed.
    const QRgb yellow = qRgb(255, 255, 0);
    // Halfway along the selection's top edge, where the outline is drawn.
    const int x = static_cast<int>(left) + width / 2;
    EXPECT_EQ(Render().pixel(x, static_cast<int>(top)), yellow);
    m_frame->SendMessage(WM_COMMAND, CVidView::kRemoveZoomRegion, 0);
    EXPECT_TRUE(m_view->GetRegionAdapter()->GetDerivedSource().IsEmpty());
    // After removal the same pixel is no longer yellow.
    EXPECT_NE(Render().pixel(x, static_cast<int>(top)), yellow);
}

// The group's windows by the recordings they show.
class ShowingWindowAdapter : public RecordingWindowAdapter {
public:
    // Matches windows by source identity: the same source object, not equal content.
    HRESULT FindVideoWindow(const CFrameSourcePtr& source, CFrameWnd** out) override {
        for (const auto& [shown, frame] : windows)
            if (shown.Get() == source.Get()) {
                *out = frame;
                return S_OK;
            }
        *out = nullptr;
        return E_FAIL;
    }
    // Each shown source paired with the frame that displays it.
    std::vector<std::pair<CFrameSourcePtr, CFrameWnd*>> windows;
};

// A reticle placed or dragged in a video window moves to the same picture point in the window
// of its zoom region, and the other way round; a hidden reticle hands nothing on.
TEST_F(VidRenderTest, TheReticleFollowsBetweenAWindowAndItsZoomRegion) {
    OpenSample(0, 0, 0);
    ShowingWindowAdapter group;
    // One context serves both views, so each reaches the other's window through the same group.
    const auto context = reinterpret_cast<intptr_t>(static_cast<IFrameWindowAdapter*>(&group));
    m_view->SetToolContext(context);
    m_frame->SetWindowText("sample.raw");
    CStreamWnd* stream = m_view->GetStreamWnd();
    m_frame->SendMessage(WM_COMMAND, CVidView::kDefineZoomRegion, 0);
    stream->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 30));
    // A drag from (40, 30) to (90, 70) defines the selection from which the region is set.
    stream->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 70));
    stream->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(90, 70));
    m_frame->SendMessage(WM_COMMAND, CVidView::kSetZoomRegion, 0);
    const CFrameSourcePtr cropped = m_view->GetRegionAdapter()->GetDerivedSource();
    ASSERT_FALSE(cropped.IsEmpty());
    int rect[4] = {0, 0, 0, 0};
    IIdUnknown* item = nullptr;
    // The first region item of the adapter; its top-left corner, not the drag's start, is the
    // offset between the two windows.
    m_view->GetRegionAdapter()->GetSource(0, nullptr, &item);
    ASSERT_EQ(QueryId<IRegion>(item)->GetRect(rect), S_OK);
    const CPoint origin(rect[0], rect[1]);
    // Shown in the video so that its moves are handed on.
    stream->ShowReticle(TRUE);

    // A second document from the same template becomes the zoom window; it is not m_frame, so the
    // test destroys it itself at the end.
    CDocument* zoomDoc = m_template->OpenDocumentFile(QString(), TRUE);
    ASSERT_NE(zoomDoc, nullptr);
    POSITION pos = zoomDoc->GetFirstViewPosition();
    auto* zoom = dynamic_cast<CVidView*>(zoomDoc->GetNextView(pos));
    ASSERT_NE(zoom, nullptr);
    CFrameWnd* zoomFrame = zoom->GetParentFrame();
    const std::weak_ptr<bool> zoomToken = zoomFrame->GetLifeToken();
    zoomFrame->SetWindowText("Zoom : sample.raw");
    zoom->MoveWindow(0, 0, 120, 100);
    // The zoom view shares the tool context, so both views look each other up through the group.
    zoom->SetToolContext(context);
    zoom->SetFrameSource(cropped);
    zoom->GetStreamWnd()->ShowReticle(TRUE);
    // The lookup goes by source: the video's own source finds m_frame, the cropped source finds
    // the zoom frame.
    group.windows = {{m_view->GetFrameSource(), m_frame}, {cropped, zoomFrame}};

    struct Case {
        const char* name;
        bool fromZoom;
        UINT message;
        WPARAM buttons;
        CPoint at;
    };
    const Case cases[] = {
        {"pressed in the video", false, WM_LBUTTONDOWN, MK_LBUTTON, {60, 50}},
        {"dragged in the video", false, WM_MOUSEMOVE, MK_LBUTTON, {70, 55}},
        {"let go in the video", false, WM_LBUTTONUP, 0, {72, 58}},
        {"pressed in the zoom window", true, WM_LBUTTONDOWN, MK_LBUTTON, {10, 12}},
        {"let go in the zoom window", true, WM_LBUTTONUP, 0, {20, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStreamWnd* from = c.fromZoom ? zoom->GetStreamWnd() : stream;
        CStreamWnd* to = c.fromZoom ? stream : zoom->GetStreamWnd();
        // The stream window's own mouse handling places or drags the reticle; the other window
        // must follow.
        from->SendMessage(c.message, c.buttons, MAKELPARAM(c.at.x, c.at.y));
        CPoint placed;
        CPoint followed;
        ASSERT_TRUE(from->GetReticlePosition(&placed));
        ASSERT_TRUE(to->GetReticlePosition(&followed));
        // From video to zoom the region's origin is subtracted, from zoom to video it is added:
        // with an origin of (40, 30), a press at (60, 50) in the video puts the zoom reticle at
        // (20, 20).
        EXPECT_EQ(followed, c.fromZoom ? placed + origin : placed - origin);
    }

    // A hidden reticle is not handed on.
    CPoint before;
    ASSERT_TRUE(zoom->GetStreamWnd()->GetReticlePosition(&before));
    // Hidden in the video, so the click below must leave the zoom reticle where it was.
    stream->ShowReticle(FALSE);
    stream->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    stream->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
    CPoint after;
    ASSERT_TRUE(zoom->GetStreamWnd()->GetReticlePosition(&after));
    EXPECT_EQ(after, before);
    // Destroyed only if still open, so a zoom window closed on the way is not touched again.
    if (!zoomToken.expired())
        zoomFrame->DestroyWindow();
}

// Counts the video trigger's messages.
class TriggerReceiver : public CWnd {
public:
    // Counts only kMsgVideoTriggered.
    int triggers = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Counts the trigger message, then passes every message, that one included, to the base
        // window procedure.
        if (message == kMsgVideoTriggered)
            ++triggers;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(VidRenderTest, VideoTriggerOnTheSelectionPostsToTheWindowHoldingTheFrame) {
    OpenSample(0, 0, 0);
    RecordingWindowAdapter group;
    m_view->SetToolContext(reinterpret_cast<intptr_t>(static_cast<IFrameWindowAdapter*>(&group)));
    m_frame->SetWindowText("sample.raw");
    // Returns what the update handler made of the probe, -1 if no handler called Enable.
    const auto enabled = [&](UINT id) {
        EnableProbe probe;
        probe.m_nID = id;
        probe.DoUpdate(m_frame, TRUE);
        return probe.enabled;
    };
    // Records only the top-level texts and chooses nothing, then restores the previous tracker.
    const auto menuTexts = [&] {
        QStringList texts;
        const PopupMenuTracker previous =
            AfxSetPopupMenuTracker([&](QMenu* menu, const QPoint&) -> QAction* {
                for (QAction* action : menu->actions())
                    texts << action->text();
                // Null chooses no command.
                return nullptr;
            });
        m_view->GetStreamWnd()->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(20, 20));
        AfxSetPopupMenuTracker(previous);
        return texts;
    };
    // A region the disc crosses around frame 50 and is far from in the first frames.
    const QRect region(210, 78, 36, 36);
    // Mean sample level over the region in frame n; the inclusive bounds cover 36 by 36, 1296
    // pixels.
    const auto regionMean = [&](int n) {
        double sum = 0;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x)
                sum += CSampleRecording::Level(n, x, y);
        return sum / (region.width() * region.height());
    };
    // A check on the sample data, not the view: without this rise the trigger below would have
    // nothing to fire on.
    ASSERT_GT(regionMean(50), regionMean(10) + 20) << "the disc must change the region's mean";

    // Without a third adapter its commands do nothing and are not offered.
    EXPECT_FALSE(menuTexts().contains("Debugging 2"));
    for (UINT id : {CVidView::kDebugging1, CVidView::kDebugging2, CVidView::kDebugging3})
        EXPECT_EQ(enabled(id), FALSE) << id;
    // Sent with no third adapter; the count of 0 on the adapter added next shows this command left
    // nothing behind.
    m_frame->SendMessage(WM_COMMAND, CVidView::kDebugging2, 0);
    // The view owns the adapter from here; trigger stays valid as long as the view does.
    m_view->SetThirdAdapter(std::make_unique<CVidViewTriggerAdapter>(m_view));
    CVidViewTriggerAdapter* trigger = m_view->GetThirdAdapter();
    EXPECT_EQ(trigger->GetCount(), 0);
    const QStringList texts = menuTexts();
    for (const char* text :
         {"Debugging 1", "Debugging 2", "Debugging 3", "Debugging 4", "Debugging 5"})
        EXPECT_TRUE(texts.contains(text)) << text << " not in " << texts.join('|').toStdString();
    EXPECT_EQ(enabled(CVidView::kDebugging4), FALSE);
    EXPECT_EQ(enabled(CVidView::kDebugging5), FALSE);
    EXPECT_EQ(enabled(CVidView::kDebugging1), TRUE);
    EXPECT_EQ(enabled(CVidView::kDebugging2), TRUE);
    // Binding needs an item, and there is none yet.
    EXPECT_EQ(enabled(CVidView::kDebugging3), FALSE) << "no item yet";

    // Debugging 1 selects, Debugging 2 makes the item over the selection.
    m_frame->SendMessage(WM_COMMAND, CVidView::kDebugging2, 0);
    // Making an item needs a selection; without one the command adds nothing.
    EXPECT_EQ(trigger->GetCount(), 0) << "no selection, no item";
    m_frame->SendMessage(WM_COMMAND, CVidView::kDebugging1, 0);
    CStreamWnd* stream = m_view->GetStreamWnd();
    // QRect's right() and bottom() are inclusive, so dragging to right + 1, bottom + 1 spans the
    // full 36 pixels.
    stream->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(region.left(), region.top()));
    stream->SendMessage(WM_MOUSEMOVE, MK_LBUTTON,
                        MAKELPARAM(region.right() + 1, region.bottom() + 1));
    stream->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(region.right() + 1, region.bottom() + 1));
    double left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(m_view->GetSelection(&left, &top, &right, &bottom), S_OK);
    m_frame->SendMessage(WM_COMMAND, CVidView::kDebugging2, 0);
    // One item made over the selection.
    ASSERT_EQ(trigger->GetCount(), 1);
    IIdUnknown* item = nullptr;
    ASSERT_EQ(trigger->GetItem(0, &item), S_OK);
    int rect[4] = {};
    ASSERT_NE(QueryId<IRegion>(item), nullptr);
    QueryId<IRegion>(item)->GetRect(rect);
    // The item's corner is the selection's corner cut to whole pixels.
    EXPECT_EQ(rect[0], static_cast<int>(left));
    EXPECT_EQ(rect[1], static_cast<int>(top));
    // The trace (upper limit, value, lower limit) shows in a data window of the group.
    ASSERT_EQ(group.dataSets.size(), 1u);
    // The trace's data window takes its title from the frame's title.
    EXPECT_EQ(group.dataSets[0].second, "Zoom : sample.raw");
    const CSharedRef<CSensorDataSet> trace = group.dataSets[0].first;
    EXPECT_EQ(trace->GetActiveChannelCount(), 3);

    // Debugging 3: the trigger posts to the window that holds the video window's frame.
    TriggerReceiver receiver;
    // A top-level window that becomes the frame's parent below.
    ASSERT_TRUE(receiver.Create(nullptr, "controller", 0, CRect(0, 0, 10, 10), nullptr, 0));
    CWnd* formerParent = m_frame->GetParent();
    // The trigger posts to the window that holds the frame, so the frame's parent is replaced by
    // the receiver for the binding.
    m_frame->SetParent(&receiver);
    // With an item present, binding is offered.
    EXPECT_EQ(enabled(CVidView::kDebugging3), TRUE);
    m_frame->SendMessage(WM_COMMAND, CVidView::kDebugging3, 0);
    // The first eleven frames make the baseline; the disc entering the region fires once.
    for (int n = 0; n <= 10; ++n)
        m_view->SetCurrentFrame(n, 0);
    // The trigger posts its message, so it must be pumped before the count is read.
    AfxPumpMessage();
    EXPECT_EQ(receiver.triggers, 0) << "learning the baseline";
    int ready = 0;
    // The item's data channel is asked for its trigger settings, which report whether the baseline
    // is learnt.
    QueryId<IVideoTriggerSettings>(QueryId<IDataChannel>(item))->IsBaselineReady(&ready);
    EXPECT_EQ(ready, 1);
    // Three frames in a row with the disc in the region still give one message.
    for (int n : {50, 51, 52})
        m_view->SetCurrentFrame(n, 0);
    AfxPumpMessage();
    EXPECT_EQ(receiver.triggers, 1);
    // Binding again arms it again: it learns anew and fires once more.
    m_frame->SendMessage(WM_COMMAND, CVidView::kDebugging3, 0);
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 50})
        m_view->SetCurrentFrame(n, 0);
    AfxPumpMessage();
    EXPECT_EQ(receiver.triggers, 2);
    // The old parent is restored before the window is closed.
    m_frame->SetParent(formerParent);

    // The view lets the item's sources go with its window: the recording is held no more.
    const CFrameSourcePtr source = m_view->GetFrameSource();
    // A file recording, so WM_CLOSE closes without a question.
    m_frame->SendMessage(WM_CLOSE);
    // IsUnique means only this test copy still holds the recording: the view, its stream window
    // and the item's sources have let go.
    EXPECT_TRUE(source.IsUnique());
}

TEST_F(VidWindowTest, OverlaysAddedToTheViewGetThePicturesWindow) {
    OpenWindow();
    COverlayHost& host = m_view->GetOverlayHost();
    HWND window = nullptr;
    // The host names the stream window, which shows the picture, rather than the view.
    EXPECT_EQ(host.GetWindow(&window), S_OK);
    EXPECT_EQ(window, m_view->GetStreamWnd()->GetSafeHwnd());
    COverlayListener overlay;
    // Adding attaches the listener to the host's window.
    ASSERT_EQ(host.Add(&overlay), S_OK);
    HWND attached = nullptr;
    overlay.GetAttachment(&attached, nullptr);
    EXPECT_EQ(attached, m_view->GetStreamWnd()->GetSafeHwnd())
        << "the overlay repaints the window that shows the picture";
    BOOL visible = FALSE;
    // The frame is shown so the host can report itself visible.
    m_frame->ShowWindow(SW_SHOW);
    EXPECT_EQ(host.IsVisible(&visible), S_OK);
    EXPECT_TRUE(visible);
    EXPECT_EQ(overlay.Invalidate(), S_OK);
    // Removed before the local listener goes out of scope.
    host.Remove(&overlay);
}

// The colour adjustment outlines the region it balanced on in cyan over the picture of the
// view it serves, in image pixels mapped to the window; without a view it draws nothing.
TEST_F(VidWindowTest, ColourBalanceRegionIsOutlinedOverTheView) {
    CResourceModule module;
    module.name = QStringLiteral("colour adjustment");
    module.dialogs = {ColorAdjustmentTemplate()};
    // The dialog template is found only through a registered module; it is removed again at the
    // end of the test.
    CResourceChain::AddModule(&module);
    constexpr int kImageWidth = 64;
    constexpr int kImageHeight = 48;
    const QString path = WorkPath("RAW0001.avi");
    // Writes a small 64 by 48 raw test AVI for the dialog to balance.
    ASSERT_TRUE(WriteTestAvi(path, {TestAviKind::RawPal8, kImageWidth, kImageHeight, 3, 0}));
    // Reticle, rulers and info box off, so only the picture and the outline are drawn.
    SetSetting("Video:ShowReticle", 0);
    SetSetting("Video:ShowRulers", 0);
    SetSetting("Video:ShowInfo", 0);
    // The stream window is 2 pixels larger on each side: window pixels are image pixels.
    OpenWindow(kImageWidth - 4, kImageHeight - 4);
    // A plain source, not a counting one; held owns it.
    auto* source = new CFrameSource;
    CFrameSourcePtr held(source);
    ASSERT_EQ(source->Open(path), 1);
    m_view->SetFrameSource(held);
    m_view->SetCurrentFrame(0, 0);
    {
        // The dialog lives only inside this block; once it ends, the dialog is gone and the view
        // must draw without it.
        CBayerColorDlg dialog(source->GetColourFilter(), QStringLiteral("RAW0001.avi"));
        ASSERT_TRUE(dialog.Create(CBayerColorDlg::kTemplate, nullptr));
        // Drawing without a device context gives E_POINTER.
        EXPECT_EQ(dialog.Draw(nullptr, CRect()), E_POINTER);
        // Binds the dialog to the view whose picture it outlines.
        dialog.ShowFor(0, m_view);

        const CRect region(10, 8, 40, 30);
        CWnd* stream = m_view->GetStreamWnd();
        // Selection mode makes the drag below select, not move the reticle.
        ASSERT_EQ(m_view->SetSelectionMode(true), S_OK);
        stream->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(region.left, region.top));
        stream->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(region.right, region.bottom));
        stream->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(region.right, region.bottom));
        double edges[4] = {};
        ASSERT_EQ(m_view->GetSelection(&edges[0], &edges[1], &edges[2], &edges[3]), S_OK);
        // The edges come back as doubles and are cut to whole pixels.
        const CRect selected(static_cast<int>(edges[0]), static_cast<int>(edges[1]),
                             static_cast<int>(edges[2]), static_cast<int>(edges[3]));
        ASSERT_FALSE(selected.IsRectEmpty());
        // The balance warns as the region's means say; the outline does not depend on it.
        int means[3] = {};
        ASSERT_TRUE(source->GetColourFilter()->RegionMeans(selected, means));
        // Which warnings the balance shows depends on the region's means; each is queued only when
        // its condition holds, and each is answered with OK.
        if (std::any_of(means, means + 3, [](int m) { return m == 255; }))
            Prompter().ExpectMessageBox(
                "One or more channels were saturated (= 255) during the balance operation.\nFor "
                "best results, avoid saturation by selecting a region in the image which should "
                "appear gray.",
                IDOK);
        if (std::any_of(means, means + 3, [](int m) { return m == 0; }))
            Prompter().ExpectMessageBox(
                "One or more channels were found to be zero during the balance operation.\nFor "
                "best results, select a region in the image which should appear gray.",
                IDOK);
        // Equal means on all three channels give the already-balanced message instead of a change.
        if (means[0] == means[1] && means[1] == means[2])
            Prompter().ExpectMessageBox(
                "All channels were found to be equal during the balance operation.\nRegion "
                "already balanced.  No change was made to the color coefficients.\n",
                IDOK);
        // Found as the dialog item's widget; the cast gives null if it is not a button.
        auto* balance = qobject_cast<QAbstractButton*>(
            dialog.GetDlgItem(CBayerColorDlg::kBalanceNow)->GetQWidget());
        ASSERT_NE(balance, nullptr);
        balance->click();
        // The dialog keeps the region it balanced on, which equals the view's selection.
        EXPECT_EQ(dialog.GetBalanceRegion(), selected);
        // The view's own selection mark goes, so that only the outline is left.
        m_view->SetSelectionMode(false);
        m_view->SetCurrentFrame(0, 1);
        const QImage shot = Render();
        // Looks for cyan in the 3 by 3 block around (x, y), which allows for a one-pixel shift
        // from the mapping; valid() keeps the border pixels in range, and the mask drops alpha.
        auto cyanNear = [&shot](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (shot.valid(x + dx, y + dy) &&
                        (shot.pixel(x + dx, y + dy) & 0xFFFFFF) == 0x00FFFF)
                        return true;
            return false;
        };
        // For a selection of (10, 8, 40, 30), midX is 25 and midY is 19.
        const int midX = (selected.left + selected.right) / 2;
        const int midY = (selected.top + selected.bottom) / 2;
        EXPECT_TRUE(cyanNear(midX, selected.top));
        EXPECT_TRUE(cyanNear(midX, selected.bottom));
        EXPECT_TRUE(cyanNear(selected.left, midY));
        EXPECT_TRUE(cyanNear(selected.right, midY));
        // The outline is not filled: the middle of the region shows no cyan.
        EXPECT_FALSE(cyanNear(midX, midY));
    }
    // The window went: the view draws without it.
    m_view->SetCurrentFrame(0, 1);
    const QImage after = Render();
    int cyan = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            cyan += (after.pixel(x, y) & 0xFFFFFF) == 0x00FFFF;
    // Without the dialog no pixel is cyan.
    EXPECT_EQ(cyan, 0);
    // Unregisters the module added at the start of the test.
    CResourceChain::RemoveModule(&module);
}

// What an overlay hears of the view: every event forwarded to its sink.
class CRecordingSink : public IOverlaySink {
public:
    // Stores the five values as one row and succeeds.
    HRESULT OnOverlayEvent(intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,
                           intptr_t v5) override {
        events.push_back({v1, v2, v3, v4, v5});
        return S_OK;
    }
    // One row per event, in the order received.
    std::vector<std::vector<intptr_t>> events;
};

// Each frame the view shows is broadcast to its overlays (the view, the frame, the frame count
// and the image size) and reaches a listener's sink; the mixer is one such sink: while shown it
// holds the frame the view shows, hidden it keeps the last one.
TEST_F(VidWindowTest, TheShownFrameReachesTheOverlaysAndTheBackgroundMixer) {
    OpenWindow();
    // Shown so that the mixer, once opened, can be visible.
    m_frame->ShowWindow(SW_SHOW);
    const CFrameSourcePtr source = SampleSource();
    m_view->SetFrameSource(source);
    CRecordingSink sink;
    COverlayListener listener;
    listener.SetSink(&sink);
    m_view->GetOverlayHost().Add(&listener);
    // copy() makes a deep copy, so the returned image does not depend on image, which is destroyed
    // when the lambda returns.
    const auto frameImage = [&](int n) {
        CFrameImage image;
        EXPECT_EQ(source->GetFrame(n, &image, 0), 1);
        return image.GetBitmap()->AsQImage().copy();
    };

    // The mixer is made by its command, not with the view.
    EXPECT_EQ(m_view->GetMixer(), nullptr);
    // The command toggles the mixer: the first one creates and shows it, the one further down
    // hides it.
    m_view->SendMessage(WM_COMMAND, CVidView::kBackgroundImageMixer);
    CBackgroundMixerWnd* mixer = m_view->GetMixer();
    ASSERT_NE(mixer, nullptr);
    ASSERT_TRUE(mixer->IsWindowVisible());
    // The sample's file name has no camera part, so the title names camera 2, as the cases of the
    // title test below show for such names.
    EXPECT_EQ(mixer->GetTitle(), "Background Image Mixer : Camera 2");
    EXPECT_EQ(mixer->GetWindowText(), mixer->GetTitle());
    int region[4] = {-1, -1, -1, -1};
    mixer->GetRegion(region);
    // No region is set: all four values are 0.
    EXPECT_EQ(std::vector<int>(region, region + 4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(mixer->GetImage(), frameImage(m_view->GetCurrentFrame()));

    // The mixer paints the title on its face and the frame under it.
    const QImage firstShot = mixer->GetQWidget()->grab().toImage();
    // The pixel near the top right shows the face colour (240, 240, 240).
    EXPECT_EQ(firstShot.pixelColor(firstShot.width() - 2, 2), QColor(240, 240, 240));
    sink.events.clear();
    m_view->SetCurrentFrame(5, 0);
    EXPECT_NE(mixer->GetQWidget()->grab().toImage(), firstShot);
    // Events from opening are cleared above, so this one is the move to frame 5.
    ASSERT_EQ(sink.events.size(), 1u);
    CPoint size;
    m_view->GetStreamWnd()->GetImageSize(&size);
    // The row is the view's address, frame 5, the source's frame count and the image width and
    // height.
    EXPECT_EQ(sink.events[0], (std::vector<intptr_t>{reinterpret_cast<intptr_t>(m_view), 5,
                                                     source->GetFrameCount(), size.x, size.y}));
    const QImage fifth = frameImage(5);
    EXPECT_EQ(mixer->GetImage(), fifth);
    // Without different frames the check that the hidden mixer keeps frame 5 would prove nothing.
    EXPECT_NE(fifth, frameImage(7)) << "the sample's frames must differ";

    m_view->SendMessage(WM_COMMAND, CVidView::kBackgroundImageMixer);
    EXPECT_FALSE(mixer->IsWindowVisible());
    m_view->SetCurrentFrame(7, 0);
    EXPECT_EQ(mixer->GetImage(), fifth) << "a hidden mixer does not follow";
    // The overlays still hear frame 7: only the hidden mixer does not follow.
    EXPECT_EQ(sink.events.size(), 2u);
    // Removed before the local listener and sink go out of scope.
    m_view->GetOverlayHost().Remove(&listener);
}

// The camera comes from a file name starting "cam" in lowercase with a digit, followed by "_" or
// "."; any other name, a directory or an empty path gives camera 2. The cases accept 1, 3, 4 and 6
// and reject 0 and 7.
TEST(BackgroundMixerTitle, NamesTheCameraOfTheFileName) {
    const struct {
        const char* path;
        int camera;
    } cases[] = {
        {"/d/cam3_run.avi", 3}, {"/d/cam1_a.raw", 1},    {"/d/cam6_a.raw", 6},
        {"/d/cam7_a.raw", 2},   {"/d/cam0_a.raw", 2},    {"/d/run.avi", 2},
        {"/d/Cam3_a.raw", 2},   {"/d/mycam3_a.raw", 2},  {"/cam4/run_a.avi", 2},
        {"/d/cam4.avi", 4},     {"/d/xcam_cam5.avi", 2}, {"", 2},
    };
    // Each case compares the whole title, so the fixed part is checked as well.
    for (const auto& c : cases)
        EXPECT_EQ(CBackgroundMixerWnd::TitleFor(QString::fromLatin1(c.path)),
                  QStringLiteral("Background Image Mixer : Camera %1").arg(c.camera))
            << c.path;
}

// A point of the stream window converts to the image pixel the view's zoom transform maps it to;
// the two slots that do nothing answer S_OK.
TEST_F(VidWindowTest, StreamPointsConvertToImagePixels) {
    // A view size that does not match the sample, so the point conversion is tested on a window
    // that is not one to one.
    OpenWindow(300, 200);
    m_view->SetFrameSource(SampleSource());
    double x = 0;
    double y = 0;
    // A null out-parameter gives E_POINTER.
    EXPECT_EQ(m_view->ClientToImage(10, 10, nullptr, &y), E_POINTER);
    CZoomTransform* transform = nullptr;
    ASSERT_EQ(m_view->GetZoomTransform(&transform), S_OK);
    // Each point must convert to within one pixel of what the view's zoom transform maps it to.
    for (const CPoint point : {CPoint(140, 95), CPoint(150, 100), CPoint(165, 108)}) {
        ASSERT_EQ(m_view->ClientToImage(point.x, point.y, &x, &y), S_OK);
        double mappedX = 0;
        double mappedY = 0;
        transform->WindowToImage(point.x, point.y, &mappedX, &mappedY);
        EXPECT_NEAR(x, mappedX, 1.0) << point.x << "," << point.y;
        EXPECT_NEAR(y, mappedY, 1.0) << point.x << "," << point.y;
    }
    // Releases the reference GetZoomTransform counted for the caller.
    transform->Release();
    IStreamDisplay* display = m_view;
    // The two reserved slots do nothing but report S_OK.
    EXPECT_EQ(display->ReservedFirst(), S_OK);
    EXPECT_EQ(display->ReservedSecond(), S_OK);
}

}  // namespace
