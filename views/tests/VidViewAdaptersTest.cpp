/*
 * Exercises the video-view adapters (tool, region and trigger) and the region tool window against
 * a recording written afresh for each test. Fakes stand in for the play group's window host and
 * for the video view. Each test builds an output over the shared source m_inner, then checks what
 * the host was asked to show, what the overlays draw, and what survives after the adapter or tool
 * lets go. Ending with m_inner unique is the common proof that no derived source, channel or
 * window still reads through the recording.
 */
#include "frames/ChangedFrameDataView.h"
#include "frames/IDataChannel.h"
#include "frames/IFrameWindowAdapter.h"
#include "frames/IListenerList.h"
#include "frames/IMessagePoster.h"
#include "frames/IRegion.h"
#include "frames/IVideoTriggerSettings.h"
#include "frames/SampleRecording.h"
#include "platform/framework/DC.h"
#include "platform/framework/MessageQueue.h"
#include "platform/framework/Wnd.h"
#include "sensordata/model/SensorDataSet.h"
#include "sensordata/model/VidraData.h"
#include "views/IStreamDisplay.h"
#include "views/OverlayHost.h"
#include "views/RegionToolWnd.h"
#include "views/VidViewRegionAdapter.h"
#include "views/VidViewToolAdapter.h"
#include "views/VidViewTriggerAdapter.h"
#include "views/ZoomTransform.h"

#include "testsupport/IsolatedTest.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

namespace {

// Counts the frame-change notices that reach a data window.
class CNoticeWnd : public CWnd {
public:
    // The frame-change test expects 3 here after three frame moves, and no rise once the output is
    // removed.
    int notices = 0;

protected:
    // Counting happens before the base handler runs, so the window's normal message handling is
    // left as it was.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kMsgDataFrameChanged)
            ++notices;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A play group's window adapter: ShowData opens a "data window" (a notice window with its
// listener adapter) once per data set; ShowVideo records what it was asked to show.
class FakeHost : public IFrameWindowAdapter {
public:
    HRESULT ShowVideo(const CFrameSourcePtr& source, const QString& title) override {
        videos.push_back(source);
        videoTitles.push_back(title);
        return S_OK;
    }
    // Title and data are recorded on every call, but only the first call hands out the listener. A
    // second Open that reached this method would add a title, so the single title after
    // Open("again") shows the channel did not call back.
    HRESULT ShowData(const CSensorDataRef& data, const QString& title,
                     IIdUnknown** listener) override {
        dataTitles.push_back(title);
        shownData = data;
        if (windowOpen)
            return S_OK;  // brought to the front: no new listener
        windowOpen = true;
        // A null listener pointer is allowed, and the window still counts as open.
        if (listener)
            *listener = &adapter;
        return S_OK;
    }
    HRESULT CloseVideo(const CFrameSourcePtr&) override { return S_OK; }
    HRESULT CloseData(const CSensorDataRef&) override { return S_OK; }
    // Always fails with a null window, so an adapter can never find an existing video window to
    // reuse.
    HRESULT FindVideoWindow(const CFrameSourcePtr&, CFrameWnd** out) override {
        *out = nullptr;
        return E_FAIL;
    }

    CNoticeWnd window;
    // Members are built in declaration order, so window exists before the adapter takes its
    // address. Tests read this adapter's notifier count to see whether the link was undone.
    CChangedFrameDataView adapter{&window};
    bool windowOpen = false;
    CSensorDataRef shownData;
    std::vector<QString> dataTitles;
    std::vector<CFrameSourcePtr> videos;
    std::vector<QString> videoTitles;
};

// A video view as the region tools see it: the identity zoom, selection mode recorded.
class FakeStreamDisplay : public IStreamDisplay {
public:
    HRESULT SetSelectionMode(bool on) override {
        selecting = on;
        return S_OK;
    }
    HRESULT GetSelectionMode(bool* on) override {
        *on = selecting;
        return S_OK;
    }
    HRESULT ShowReticle(bool) override { return S_OK; }
    HRESULT IsReticleShown(bool* shown) override {
        *shown = false;
        return S_OK;
    }
    // There is no reticle, so its position is never given.
    HRESULT GetReticlePosition(double*, double*) override { return E_POINTER; }
    HRESULT GetSelection(double*, double*, double*, double*) override { return S_OK; }
    // Always fails, so no client point maps into the image.
    HRESULT ClientToImage(int, int, double*, double*) override { return E_FAIL; }
    // Each call makes a new default transform and adds the one reference that the caller then
    // holds.
    HRESULT GetZoomTransform(CZoomTransform** out) override {
        auto* transform = new CZoomTransform;
        transform->AddRef();
        *out = transform;
        return S_OK;
    }

    bool selecting = false;
};

// Tests compare whole images against a fresh copy of this to prove that a draw left no mark.
QImage BlankImage() {
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// Stays -1 if GetCount leaves the value unwritten, so a failed query cannot pass for 0 or 1
// listeners.
int ListenerCount(const CFrameSourcePtr& source) {
    int count = -1;
    source->GetNotifier()->GetCount(&count);
    return count;
}

}  // namespace

class VidViewAdaptersTest : public IsolatedTest {
protected:
    // The notice window must exist before any adapter posts to it. Each test then gets its own
    // recording and open source, with Open returning 1 on success.
    void SetUp() override {
        IsolatedTest::SetUp();
        ASSERT_TRUE(m_host.window.Create(nullptr, "data", 0, CRect(0, 0, 10, 10), nullptr, 0));
        const QString path = WorkPath("sample.raw");
        ASSERT_TRUE(CSampleRecording::Write(path));
        m_inner = CFrameSourcePtr(new CFrameSource);
        ASSERT_EQ(m_inner->Open(path), 1);
    }

    FakeHost m_host;
    CFrameSourcePtr m_inner;
};

TEST_F(VidViewAdaptersTest, AFrameChangeReachesTheDataWindowOpenedForTheHistory) {
    auto adapter = std::make_unique<CVidViewToolAdapter>();
    adapter->SetHost(&m_host);
    IIdUnknown* item = nullptr;
    ASSERT_EQ(adapter->CreateProcessed(m_inner, &item), S_OK);
    auto* channel = QueryId<IDataChannel>(item);
    ASSERT_NE(channel, nullptr);
    // A history as long as the recording holds one sample per frame.
    channel->SetHistoryLength(m_inner->GetFrameCount());
    ASSERT_EQ(channel->Open("Mean Pixel Value : sample.raw"), S_OK);
    ASSERT_EQ(m_host.dataTitles, std::vector<QString>{"Mean Pixel Value : sample.raw"});
    CSensorDataRef data;
    channel->GetData(&data);
    // The host was shown the channel's own data set, not a copy.
    EXPECT_EQ(m_host.shownData.Get(), data.Get());

    const CFrameSourcePtr derived = adapter->GetDerivedSource();
    ASSERT_FALSE(derived.IsEmpty());
    // The single listener on the derived source is the data window's adapter, handed out by
    // ShowData.
    EXPECT_EQ(ListenerCount(derived), 1) << "the data window follows the derived source";
    // Opening again only brings the window forward: nothing is linked twice.
    channel->Open("again");
    EXPECT_EQ(m_host.dataTitles.size(), 1u) << "the source is followed already";

    // Moves on the inner recording pass through the derived source. After pumping, the three moves
    // give exactly three notices.
    for (int n : {3, 4, 5})
        m_inner->MoveToFrame(n, 1, 0);
    AfxPumpMessage();
    EXPECT_EQ(m_host.window.notices, 3);
    // A nonzero last sample in channel 0 shows the moves were measured, not only announced.
    EXPECT_NE(data->GetData()->ChannelSamples(0)->back(), 0.0f) << "the frames were measured";

    // Removing the output unlinks the window: later frames no longer reach it.
    adapter->Release();
    // Release undoes the link from both ends: the derived source loses its listener and the window
    // adapter loses its peer.
    EXPECT_EQ(ListenerCount(derived), 0);
    int peers = -1;
    m_host.adapter.GetNotifier()->GetCount(&peers);
    EXPECT_EQ(peers, 0);
    // A move after removal must leave the count at 3.
    m_inner->MoveToFrame(6, 1, 0);
    AfxPumpMessage();
    EXPECT_EQ(m_host.window.notices, 3);
}

TEST_F(VidViewAdaptersTest, ReleaseKeepsHasChannelAndLetsTheRecordingClose) {
    // Both creation paths must behave the same on release; only the extended one adds trigger
    // settings.
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "plain");
        CVidViewToolAdapter adapter;
        int has = -1;
        // A null out pointer is refused with E_FAIL, and before any creation the flag reads 0.
        EXPECT_EQ(adapter.HasChannel(nullptr), E_FAIL);
        adapter.HasChannel(&has);
        EXPECT_EQ(has, 0);
        IIdUnknown* item = nullptr;
        if (extended)
            adapter.CreateProcessedEx(m_inner, nullptr, &item);
        else
            adapter.CreateProcessed(m_inner, &item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(QueryId<IVideoTriggerSettings>(item) != nullptr, extended);
        adapter.HasChannel(&has);
        EXPECT_EQ(has, 1);
        // While the output lives, the derived source holds a reference to the recording.
        EXPECT_FALSE(m_inner.IsUnique()) << "the derived source reads through the recording";

        ASSERT_EQ(adapter.Release(), S_OK);
        adapter.HasChannel(&has);
        // HasChannel reports that a channel was made, not that one still exists.
        EXPECT_EQ(has, 1) << "still reported after Release";
        CFrameSourcePtr source;
        // Preset to the live item, so a null afterwards proves GetSource wrote the pointer.
        IIdUnknown* channel = item;
        ASSERT_EQ(adapter.GetSource(0, &source, &channel), S_OK);
        ASSERT_FALSE(source.IsEmpty());
        // After release, slot 0 yields a fresh source that was never opened instead of the
        // released one.
        EXPECT_EQ(source->IsOpen(), 0) << "a new, empty source";
        EXPECT_EQ(channel, nullptr);
        // The derived source and its channel held each other; both are gone now.
        EXPECT_TRUE(m_inner.IsUnique());
    }
}

TEST_F(VidViewAdaptersTest, AnAdapterGoneWhileItsSourceLivesOnLeavesNoOwnerBehind) {
    CFrameSourcePtr cropped;
    IIdUnknown* item = nullptr;
    FakeStreamDisplay view;
    {
        // The adapter lives only in this scope; item and the cropped source are kept past its end.
        CVidViewRegionAdapter adapter(&view);
        adapter.SetHost(&m_host);
        ASSERT_EQ(adapter.CreateCropped(m_inner, 1, &item), S_OK);
        auto* region = QueryId<IRegion>(item);
        ASSERT_NE(region, nullptr);
        // Arguments are left, top, right and bottom: here 40-8 gives a width of 32 and 24-8 a
        // height of 16.
        region->SetRect(8, 8, 40, 24);
        ASSERT_EQ(region->Open("Zoom : sample.raw"), S_OK);
        ASSERT_EQ(m_host.videos.size(), 1u);
        EXPECT_EQ(m_host.videoTitles[0], "Zoom : sample.raw");
        cropped = m_host.videos[0];  // the zoom window holds the cropped source
        EXPECT_EQ(cropped.Get(), adapter.GetDerivedSource().Get());
        m_host.videos.clear();
    }
    // The view and its adapter are gone; the zoom window still shows the cropped frames.
    auto* region = QueryId<IRegion>(item);
    ASSERT_NE(region, nullptr);
    // Without the adapter, opening a window has nothing to reach and returns E_POINTER.
    EXPECT_EQ(region->Open("Zoom"), E_POINTER);
    // The rectangle can still change, and the zoom window's source follows it: (0, 0, 16, 16)
    // gives width 16.
    EXPECT_EQ(region->SetRect(0, 0, 16, 16), S_OK);
    QImage image = BlankImage();
    {
        CDC dc(&image);
        EXPECT_EQ(QueryId<IOverlayDraw>(item, kIdRegionDrawing)->Draw(&dc, CRect(0, 0, 80, 60)),
                  E_POINTER)
            << "no view left to map into";
    }
    CFrameImage frame;
    EXPECT_EQ(cropped->GetFrame(2, &frame, 0), 1);
    EXPECT_EQ(frame.GetWidth(), 16u);
    cropped.Release();
    // Releasing the last holder of the cropped source frees the recording, so the region item kept
    // nothing alive.
    EXPECT_TRUE(m_inner.IsUnique());
}

TEST_F(VidViewAdaptersTest, TheTriggerItemAnswersForItsRegionAndItsTrigger) {
    FakeStreamDisplay view;
    CVidViewTriggerAdapter adapter(&view);
    adapter.SetHost(&m_host);
    IIdUnknown* item = nullptr;
    // A null out pointer is checked before the index, and index 0 fails until an item exists.
    EXPECT_EQ(adapter.GetItem(0, nullptr), E_POINTER);
    EXPECT_EQ(adapter.GetItem(0, &item), E_FAIL) << "no item yet";
    ASSERT_EQ(adapter.CreateItem(m_inner), S_OK);
    EXPECT_EQ(adapter.GetCount(), 1);
    // One item means only index 0 is valid.
    EXPECT_EQ(adapter.GetItem(1, &item), E_FAIL);
    ASSERT_EQ(adapter.GetItem(0, &item), S_OK);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(QueryId<IIdUnknown>(item), item);
    auto* channel = QueryId<IDataChannel>(item);
    ASSERT_NE(channel, nullptr);
    // Each id with whether the item itself answers it. The last three belong to the channel or to
    // drawing, not to the item.
    const struct {
        int id;
        bool answered;
    } ids[] = {{kIdRegion, true},         {kIdDataChannel, true},      {kIdItemTitle, true},
               {kIdMessagePoster, false}, {kIdTriggerSettings, false}, {kIdRegionDrawing, false}};
    for (const auto& c : ids) {
        void* out = nullptr;
        // A success code with a null result still counts as unanswered.
        EXPECT_EQ(item->QueryInterfaceById(c.id, &out) == S_OK && out, c.answered) << c.id;
    }
    // The poster and the trigger are the data channel's.
    EXPECT_NE(QueryId<IMessagePoster>(channel), nullptr);
    // The channel answers the ids the item refuses.
    EXPECT_NE(QueryId<IVideoTriggerSettings>(channel), nullptr);

    // The measure reads the region cut out of the recording.
    QueryId<IRegion>(item)->SetRect(8, 8, 40, 24);
    CFrameSourcePtr measured;
    channel->GetSource(&measured);
    CFrameImage frame;
    ASSERT_EQ(measured->GetFrame(2, &frame, 0), 1);
    // (8, 8, 40, 24) crops 40-8 = 32 wide and 24-8 = 16 high.
    EXPECT_EQ(frame.GetWidth(), 32u);
    EXPECT_EQ(frame.GetHeight(), 16u);
    measured.Release();

    // A title shows the trace (upper limit, value, lower limit) in a data window.
    ASSERT_EQ(QueryId<IItemTitle>(item)->SetTitle("Zoom : camera"), S_OK);
    EXPECT_EQ(m_host.dataTitles, std::vector<QString>{"Zoom : camera"});
    // The three channels are the upper limit, the value and the lower limit.
    EXPECT_EQ(m_host.shownData->GetActiveChannelCount(), 3);

    adapter.Release();
    EXPECT_EQ(adapter.GetCount(), 0);
    // Release drops the item's cropped source and its measured source together.
    EXPECT_TRUE(m_inner.IsUnique()) << "both derived sources let go of the recording";
}

TEST_F(VidViewAdaptersTest, OutOfTheirSources) {
    CVidViewToolAdapter tool;
    FakeStreamDisplay view;
    CVidViewRegionAdapter region(&view);
    CFrameSourcePtr source;
    IIdUnknown* item = nullptr;
    // GetSource refuses a null source or a null item pointer alone; the region adapter's check
    // differs below.
    EXPECT_EQ(tool.GetSource(0, nullptr, &item), E_POINTER);
    EXPECT_EQ(tool.GetSource(0, &source, nullptr), E_POINTER);
    // The region adapter rejects only the case where both pointers are null.
    EXPECT_EQ(region.GetSource(0, nullptr, nullptr), E_POINTER);
    // A null item pointer is accepted at creation; the item stays reachable through GetSource.
    region.CreateCropped(m_inner, 0, nullptr);
    EXPECT_EQ(region.GetSource(0, nullptr, &item), S_OK);
    EXPECT_NE(QueryId<IRegion>(item), nullptr);
    EXPECT_EQ(region.GetSource(0, &source, nullptr), S_OK);
    EXPECT_EQ(source.Get(), region.GetDerivedSource().Get());
    IOverlayRedraw* listener = nullptr;
    EXPECT_EQ(tool.GetListener(nullptr), E_POINTER);
    // The listener handed out is the adapter's own overlay listener, not a new object.
    EXPECT_EQ(tool.GetListener(&listener), S_OK);
    EXPECT_EQ(listener, &tool.GetOverlayListener());
    // Without a host nothing opens, and that is no failure.
    tool.CreateProcessed(m_inner, &item);
    // With no host set, Open succeeds and nothing is shown.
    EXPECT_EQ(QueryId<IDataChannel>(item)->Open("Mean Pixel Value"), S_OK);
    EXPECT_TRUE(m_host.dataTitles.empty());
}

TEST_F(VidViewAdaptersTest, TheViewDrawsTheMarksThroughTheAdapters) {
    const QRgb red = qRgb(255, 0, 0);
    const QRgb yellow = qRgb(255, 255, 0);
    CVidViewToolAdapter tool;
    FakeStreamDisplay view;
    CVidViewRegionAdapter region(&view);
    const CRect area(0, 0, 80, 60);
    QImage image = BlankImage();
    {
        CDC dc(&image);
        // Both overlays succeed and draw nothing when no output exists.
        EXPECT_EQ(tool.GetOverlayListener().Draw(&dc, area), S_OK);
        EXPECT_EQ(region.GetOverlayListener().Draw(&dc, area), S_OK);
    }
    EXPECT_EQ(image, BlankImage()) << "nothing to mark yet";

    IIdUnknown* item = nullptr;
    tool.CreateProcessed(m_inner, nullptr);
    region.CreateCropped(m_inner, 0, &item);
    QueryId<IRegion>(item)->SetRect(40, 8, 60, 20);
    {
        CDC dc(&image);
        tool.GetOverlayListener().Draw(&dc, area);
        region.GetOverlayListener().Draw(&dc, area);
    }
    // (5, 45) falls on a stroke of the letter that marks the histogram output.
    EXPECT_EQ(image.pixel(5, 45), red) << "the H of the histogram output";
    // With the identity zoom, the outline's top edge lies on image row 8 of the rectangle (40, 8,
    // 60, 20).
    EXPECT_EQ(image.pixel(50, 8), yellow) << "the region's outline";

    tool.Release();
    region.Release();
    image = BlankImage();
    {
        CDC dc(&image);
        tool.GetOverlayListener().Draw(&dc, area);
        region.GetOverlayListener().Draw(&dc, area);
    }
    // Once released, both overlays draw nothing again.
    EXPECT_EQ(image, BlankImage()) << "removed outputs leave no mark";
}

TEST_F(VidViewAdaptersTest, RegionToolWindowHoldsItsRectangleAndDrawsItInCyan) {
    FakeStreamDisplay view;
    COverlayHost overlays;
    CFrameSourcePtr regionSource;
    {
        CRegionToolWnd tool;
        // A fresh tool starts at (10, 10, 20, 20).
        int rect[4] = {};
        ASSERT_EQ(tool.GetRect(rect), S_OK);
        EXPECT_EQ(std::vector<int>(rect, rect + 4), (std::vector<int>{10, 10, 20, 20}));
        EXPECT_EQ(tool.GetRect(nullptr), E_POINTER);
        EXPECT_EQ(tool.GetSource(nullptr), E_POINTER);
        // Without a host view there is nothing to switch into selection mode, so Open fails; Draw
        // fails for the same reason.
        EXPECT_EQ(tool.Open(true), E_FAIL);
        QImage image = BlankImage();
        {
            CDC dc(&image);
            EXPECT_EQ(tool.Draw(&dc, CRect(0, 0, 80, 60)), E_POINTER);
        }

        tool.SetHost(&view);
        EXPECT_EQ(tool.Open(true), S_OK);
        EXPECT_TRUE(view.selecting);
        tool.SetListener(&overlays);
        // Setting the listener also adds the tool to the view's overlays.
        EXPECT_EQ(overlays.GetCount(), 1);
        // Stored as given: no steps of four here.
        tool.SetRect(30, 20, 7, 9);
        tool.GetRect(rect);
        EXPECT_EQ(std::vector<int>(rect, rect + 4), (std::vector<int>{30, 20, 7, 9}));
        {
            CDC dc(&image);
            EXPECT_EQ(tool.Draw(&dc, CRect(0, 0, 80, 60)), S_OK);
        }
        const QRgb cyan = qRgb(0, 255, 255);
        // The four edges of (30, 20, 7, 9) drawn unsorted: x = 7 and x = 30 at y = 15, and y = 9
        // and y = 20 at x = 15.
        for (QPoint p : {QPoint(15, 9), QPoint(30, 15), QPoint(15, 20), QPoint(7, 15)})
            EXPECT_EQ(image.pixel(p), cyan) << p.x() << "," << p.y();

        ASSERT_EQ(tool.CreateRegionSource(m_inner), S_OK);
        tool.GetSource(&regionSource);
        CFrameImage frame;
        ASSERT_EQ(regionSource->GetFrame(1, &frame, 0), 1);
        // The source uses the rectangle's extent whatever the corner order: 30-7 = 23 wide and
        // 20-9 = 11 high.
        EXPECT_EQ(frame.GetWidth(), 23u);
        EXPECT_EQ(frame.GetHeight(), 11u);
    }
    // Destroying the tool takes it out of the overlay host it joined.
    EXPECT_EQ(overlays.GetCount(), 0) << "the window leaves the view's overlays";
    // A window that still shows the region source keeps the last rectangle.
    CFrameImage frame;
    ASSERT_EQ(regionSource->GetFrame(2, &frame, 0), 1);
    EXPECT_EQ(frame.GetWidth(), 23u);
    regionSource.Release();
    EXPECT_TRUE(m_inner.IsUnique());
}

// The tool's constant code, and letting the tool go while it lives on: it leaves the view's
// overlays and gives its region source up, which keeps the rectangle it had.
TEST_F(VidViewAdaptersTest, RegionToolWindowDetachesAsItsDestructorDoes) {
    COverlayHost overlays;
    CRegionToolWnd tool;
    // The tool code is fixed; the test only checks that it stays the same.
    EXPECT_EQ(tool.GetToolCode(), 120);
    tool.SetListener(&overlays);
    ASSERT_EQ(tool.CreateRegionSource(m_inner), S_OK);
    tool.SetRect(30, 20, 7, 9);
    CFrameSourcePtr regionSource;
    tool.GetSource(&regionSource);

    // Detach does what the destructor does while the tool lives on: it leaves the overlays and
    // swaps in a fresh unopened source.
    EXPECT_EQ(tool.Detach(), S_OK);
    EXPECT_EQ(overlays.GetCount(), 0);
    CFrameSourcePtr after;
    ASSERT_EQ(tool.GetSource(&after), S_OK);
    ASSERT_FALSE(after.IsEmpty());
    EXPECT_NE(after.Get(), regionSource.Get());
    EXPECT_FALSE(after->IsOpen());
    // The tool's rectangle no longer reaches the source it gave up.
    tool.SetRect(0, 0, 40, 40);
    CFrameImage frame;
    ASSERT_EQ(regionSource->GetFrame(1, &frame, 0), 1);
    // The source that was given up keeps 23 by 11 from (30, 20, 7, 9) despite the later (0, 0, 40,
    // 40).
    EXPECT_EQ(frame.GetWidth(), 23u);
    EXPECT_EQ(frame.GetHeight(), 11u);
    regionSource.Release();
    EXPECT_TRUE(m_inner.IsUnique());
}
