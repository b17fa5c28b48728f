/*
 * Exercises the stream window, which reads frames from a frame source and paints them scaled, with
 * a reticle, rulers, an information box, read-error text and annotations. SetUp writes a sample
 * recording to a work path and creates a shown host window. Each test then opens that recording
 * through OpenSource and puts it in a stream window under the host. It checks the result either by
 * painting into a QImage with OnDraw or by grabbing the screen, comparing pixels with the levels
 * the sample recording predicts. Mouse and command messages are sent straight to the window to
 * drive the annotation editor and the owner's callbacks.
 */
#include "frames/CfgFileInfo.h"
#include "frames/DisplayLut.h"
#include "frames/FrameSource.h"
#include "frames/FrameSourcePtr.h"
#include "frames/IMovieView.h"
#include "frames/SampleRecording.h"
#include "platform/framework/DC.h"
#include "platform/media/tests/TestAviWriter.h"
#include "platform/wintypes/CLocale.h"
#include "testsupport/IsolatedTest.h"
#include "views/AnnotateDoc.h"
#include "views/AnnotateView.h"
#include "views/DrawCalipersB.h"
#include "views/DrawEllipse.h"
#include "views/DrawInfo.h"
#include "views/DrawJumpNote.h"
#include "views/DrawLine.h"
#include "views/MeasurePointNote.h"
#include "views/StreamWnd.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace {

// A frame source whose reads can be made to fail, counting them.
class FlakySource : public CFrameSource {
public:
    // Every call is counted, failing or not. When failReads is set the base reader is skipped and
    // 0 comes back.
    int ReadFrame(int n) override {
        ++reads;
        return failReads ? 0 : CFrameSource::ReadFrame(n);
    }
    // Tests flip this while the source is in use; it takes effect from the next ReadFrame.
    bool failReads = false;
    int reads = 0;
};

// Timing of a generated recording, overriding what its side file says.
struct Timing {
    // Frames per second; the InfoBoxText cases show that 0 prints N/A and makes the time equal to
    // the frame number.
    int rate;
    // Recorded number of frame index 0, so index 145 with 100 here is shown as frame 245.
    int firstFrame;
    // Nanoseconds, shown in whole microseconds: 5000000 gives 5000 usec and 999 gives 0, while 0
    // or -1 print N/A.
    int exposureNs;
    // Only a stamped recording adds the IRIG lines to the info text.
    bool stamped;
};

// The sample recording is 256 x 192; a 1024 x 768 window shows it at exactly 4x.
constexpr int kScale = 4;
constexpr int kClientWidth = CSampleRecording::kWidth * kScale;
constexpr int kClientHeight = CSampleRecording::kHeight * kScale;

// One pixel's colour without alpha, comparable with == so that EXPECT_EQ can check and report it.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The caller keeps x and y inside the image.
Rgb At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

Rgb Grey(int level) {
    return {level, level, level};
}

// Pixels that are plainly of one primary colour: the background is grey, so only the
// overlays and annotations give them.
int CountPrimary(const QImage& image, const CRect& r, int channel) {
    // The rectangle is half-open: rows top to bottom - 1, columns left to right - 1.
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const Rgb c = At(image, x, y);
            const int v[3] = {c.r, c.g, c.b};
            // Channel 0 is red, 1 green and 2 blue, in the order v is filled. A grey of 240 fails
            // because its other channels pass 60, so the frame itself never counts.
            bool primary = v[channel] > 200;
            for (int k = 0; k < 3; ++k)
                if (k != channel && v[k] > 60)
                    primary = false;
            count += primary ? 1 : 0;
        }
    return count;
}

// Holds a host window and one stream window, m_wnd, which tests create with CreateWindow when they
// need it at full size; other tests make their own CStreamWnd at other sizes.
class StreamWndTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        m_path = WorkPath("take.raw");
        ASSERT_TRUE(CSampleRecording::Write(m_path));
        ASSERT_TRUE(m_host.Create(nullptr, "host", 0, CRect(0, 0, kClientWidth, kClientHeight),
                                  nullptr, 0));
        m_host.ShowWindow(SW_SHOW);
    }
    // m_wnd only gets a handle in tests that call CreateWindow, so the handle is checked first;
    // the child goes before its host.
    void TearDown() override {
        if (m_wnd.GetSafeHwnd())
            m_wnd.DestroyWindow();
        m_host.DestroyWindow();
        IsolatedTest::TearDown();
    }

    // An open source over the generated recording, with other timing when asked.
    CFrameSourcePtr OpenSource(const Timing* timing = nullptr) {
        // Kept as FlakySource so that callers can cast the pointer back, as the failed-read test
        // does, while the CFrameSourcePtr carries it.
        auto* source = new FlakySource;
        CFrameSourcePtr ptr(source);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void.
        EXPECT_EQ(source->Open(m_path), 1);
        if (timing) {
            // The side file's values are read, the four timing fields are replaced, and the result
            // is written back; the other fields stay as the recording gave them.
            CCfgFileInfo info;
            source->GetCfgFileInfo(&info);
            info.m_rateHz = timing->rate;
            info.m_firstFrame = timing->firstFrame;
            info.m_exposureNs = timing->exposureNs;
            info.m_hasTimeStamp = timing->stamped ? 1 : 0;
            source->SetCfgFileInfo(info);
        }
        return ptr;
    }
    // A child covering the host's whole client area, so the sample frame shows at exactly kScale.
    void CreateWindow() {
        ASSERT_TRUE(m_wnd.Create(nullptr, "stream", WS_CHILD | WS_VISIBLE,
                                 CRect(0, 0, kClientWidth, kClientHeight), &m_host, 10001));
    }
    QImage Render() {
        // The white fill shows any pixel OnDraw never touched, as the fitted-frame test checks
        // below a shorter window.
        QImage image(kClientWidth, kClientHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The window paints through OnDraw straight into the image, with no paint event and no
        // screen involved.
        CDC dc(&image);
        m_wnd.OnDraw(&dc);
        return image;
    }
    // The window's picture of image pixel (x, y) sits at its 4 x 4 block.
    static Rgb Shown(const QImage& image, int x, int y) {
        // The +1 picks an interior pixel of the block rather than its top-left corner.
        return At(image, x * kScale + 1, y * kScale + 1);
    }

    QString m_path;
    CWnd m_host;
    CStreamWnd m_wnd;
};

TEST_F(StreamWndTest, TimeTexts) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {61.25, " 01:01.2500"},    {-1.5, "-00:01.5000"}, {0.0, " 00:00.0000"},
        {0.29, " 00:00.2900"},     {-0.2, "-00:00.2000"}, {3725.0001, " 62:05.0001"},
        {59.99999, " 00:59.9999"},
    };
    // The cases fix the format: a leading space or minus sign, and minutes that go past 59
    // (3725.0001 s is 62:05.0001). Four decimals are shown, and 59.99999 stays 00:59.9999 instead
    // of rolling over to a whole minute.
    for (const auto& c : cases)
        EXPECT_EQ(CStreamWnd::FormatTime(c.seconds), QString(c.text)) << c.seconds;
}

TEST_F(StreamWndTest, InfoBoxText) {
    // Uses the recording's own rate and first frame, which give index 0 the number -20 and the
    // time -0.2 s.
    const Timing sample{CSampleRecording::kRate, CSampleRecording::kFirstFrame, 5000000, true};
    // At 4 fps with first frame 100, index 145 is frame 245, and 245 / 4 = 61.25 s, printed
    // 01:01.2500.
    const Timing slow{4, 100, 999, false};
    // Index 20 with first frame -170 is frame -150, which at 100 fps is -1.5 s.
    const Timing early{100, -170, 0, false};
    const Timing unknownRate{0, 0, -1, false};
    const struct {
        const char* name;
        const Timing* timing;  // null: no source
        int frame;
        bool reticle;
        const char* text;
    } cases[] = {
        {"no source", nullptr, 12, false,
         "Frame: 0\nTime:  00:00.0000\nRecorded Rate: N/A\nShutter Speed: N/A"},
        {"frame 0 lies before the trigger, with IRIG times", &sample, 0, false,
         "Frame: -20\nTime: -00:00.2000\nRecorded Rate: 100 fps\nShutter Speed: 5000 usec"
         "\n\nIRIG Trigger : 2026-01-15 10:30:00.000000"
         "\nIRIG Frame   : 2026-01-15 10:30:00.000000"},
        {"later frame and the reticle", &sample, 145, true,
         "Frame: 125\nTime:  00:01.2500\nRecorded Rate: 100 fps\nShutter Speed: 5000 usec"
         "\nReticle Posn: 30, 40"
         "\n\nIRIG Trigger : 2026-01-15 10:30:00.000000"
         "\nIRIG Frame   : 2026-01-15 10:30:01.450000"},
        {"61.25 s, shutter under a microsecond", &slow, 145, false,
         "Frame: 245\nTime:  01:01.2500\nRecorded Rate: 4 fps\nShutter Speed: 0 usec"},
        {"past the last frame: the last frame's own number", &slow, CSampleRecording::kFrames + 50,
         false, "Frame: 299\nTime:  01:14.7500\nRecorded Rate: 4 fps\nShutter Speed: 0 usec"},
        {"-1.5 s, shutter 0", &early, 20, false,
         "Frame: -150\nTime: -00:01.5000\nRecorded Rate: 100 fps\nShutter Speed: N/A"},
        {"rate 0: time is the frame number", &unknownRate, 42, false,
         "Frame: 42\nTime:  00:42.0000\nRecorded Rate: N/A\nShutter Speed: N/A"},
    };
    // Past the end, the window shows the last index; with first frame 100 the text numbers it 299,
    // and 299 / 4 = 74.75 s.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window per case that is never created, since the info text needs no window
        // handle. With no source the text shows frame 0 even though frame 12 was asked for.
        CStreamWnd wnd;
        if (c.timing)
            wnd.SetFrameSource(OpenSource(c.timing));
        // The reticle line comes after the shutter line and before the IRIG lines.
        wnd.ShowFrame(c.frame);
        if (c.reticle) {
            wnd.ShowReticle(TRUE);
            wnd.SetReticlePosition(30, 40);
        }
        EXPECT_EQ(wnd.GetInfoText(), QString(c.text));
    }
}

// Every window and object over the picture gives the frame on screen one number, the recorded
// one (0 on the trigger), whatever the recording's first frame number; a frame past the end is
// the last one; the information object gives the recording's shutter speed.
TEST_F(StreamWndTest, EveryWindowNumbersTheFrameOnScreenAlike) {
    const Timing beforeTrigger{100, -20, 5000000, false};
    // 250000 ns is the 250 usec the shutter line expects.
    const Timing fromTrigger{100, 0, 250000, false};
    const Timing afterTrigger{100, 5, 5000000, false};
    const struct {
        const Timing* timing;
        int frame;
        int number;  // the recorded number: frame + first frame number
        const char* shutter;
    } cases[] = {
        {&beforeTrigger, 0, -20, "Shutter Speed: 5000 usec"},
        {&beforeTrigger, 50, 30, "Shutter Speed: 5000 usec"},
        {&beforeTrigger, CSampleRecording::kFrames + 50, CSampleRecording::kFrames - 1 - 20,
         "Shutter Speed: 5000 usec"},
        {&fromTrigger, 0, 0, "Shutter Speed: 250 usec"},
        {&fromTrigger, 50, 50, "Shutter Speed: 250 usec"},
        {&afterTrigger, 0, 5, "Shutter Speed: 5000 usec"},
        {&afterTrigger, 50, 55, "Shutter Speed: 5000 usec"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "first " << c.timing->firstFrame << ", frame " << c.frame);
        CStreamWnd wnd;
        // All three objects go into the window's own list, so each of them reads its frame number
        // through the window.
        auto* info = new CDrawInfo;
        auto* note = new CDrawJumpNote;
        auto* point = new CMeasurePointNote;
        for (CDrawObject* object : std::initializer_list<CDrawObject*>{info, note, point})
            wnd.GetAnnotateDoc()->GetObjectList()->push_back(object);
        wnd.SetFrameSource(OpenSource(c.timing));
        wnd.ShowFrame(c.frame);
        // This is the index the window holds after clamping, not the one requested. For kFrames +
        // 50 with first frame -20, every object shows kFrames - 1 - 20.
        const int onScreen = wnd.GetCurrentFrame();
        note->SetFrame(onScreen);
        point->SetFrame(onScreen);
        point->SetPoint(0, {12.0, 34.0}, FALSE, FALSE);

        EXPECT_TRUE(wnd.GetInfoText().startsWith(QStringLiteral("Frame: %1\n").arg(c.number)))
            << wnd.GetInfoText().toStdString();
        // The lines come in the order InfoBoxText shows: frame, time, rate, shutter, so lines[3]
        // is the shutter.
        const QStringList lines = info->BuildLines();
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[0], QStringLiteral("Frame: %1").arg(c.number));
        EXPECT_EQ(lines[3], QString(c.shutter));
        EXPECT_EQ(note->DisplayedFrame(), c.number);
        EXPECT_EQ(point->PointLabel(), QStringLiteral("(12, 34). Frame %1.").arg(c.number));
    }
}

TEST_F(StreamWndTest, WithoutAFrameTheWindowIsBlackAndBare) {
    CreateWindow();
    m_wnd.ShowReticle(TRUE);
    m_wnd.ShowRulers(TRUE);
    // ShowFrame fails with no source yet still stores 3 as the current frame.
    EXPECT_EQ(m_wnd.ShowFrame(3), 0);  // no source
    EXPECT_EQ(m_wnd.GetCurrentFrame(), 3);
    // Sampling every 7th row and 5th column, the whole window is black: neither the reticle nor
    // the rulers draw without a frame.
    const QImage picture = Render();
    for (int y = 0; y < kClientHeight; y += 7)
        for (int x = 0; x < kClientWidth; x += 5)
            ASSERT_EQ(At(picture, x, y), Grey(0)) << x << "," << y;
}

TEST_F(StreamWndTest, RendersTheFrameWithReticleAndRulers) {
    CreateWindow();
    // The info box is hidden so that no text covers the pixels compared.
    m_wnd.SetInfoCorner(CPanZoomView::kHidden);
    m_wnd.SetFrameSource(OpenSource());
    ASSERT_EQ(m_wnd.ShowFrame(60), 1);
    CPoint size;
    m_wnd.GetImageSize(&size);
    EXPECT_EQ(size, CPoint(CSampleRecording::kWidth, CSampleRecording::kHeight));

    QImage picture = Render();
    double cx = 0, cy = 0;
    CSampleRecording::DiscCentre(60, &cx, &cy);
    // The sample frame's disc shows as grey 240 at its centre.
    EXPECT_EQ(Shown(picture, static_cast<int>(cx), static_cast<int>(cy)), Grey(240));
    for (const CPoint p : {CPoint(3, 4), CPoint(200, 20), CPoint(250, 180)})
        EXPECT_EQ(Shown(picture, p.x, p.y), Grey(CSampleRecording::Level(60, p.x, p.y)));
    // The window's own paint shows the same picture.
    const QImage painted =
        m_wnd.GetQWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // grab goes through the widget's own paint, which must give exactly what OnDraw gave.
    EXPECT_EQ(painted, picture);

    // The reticle crosses the whole window through the centre of its pixel, XOR 0xC0C0C0.
    m_wnd.ShowReticle(TRUE);
    m_wnd.SetReticlePosition(100, 50);
    // Image column 100 spans window columns 400 to 403, and the line runs through its centre, 402;
    // row 50 likewise gives 202.
    const int lineX = 100 * kScale + kScale / 2;
    const int lineY = 50 * kScale + kScale / 2;
    picture = Render();
    for (const CPoint p : {CPoint(5, lineY), CPoint(kClientWidth - 1, lineY), CPoint(lineX, 0),
                           CPoint(lineX, kClientHeight - 1)}) {
        // The level under each window pixel is that of image pixel p / kScale; for example, (5,
        // 202) lies over image pixel (1, 50).
        const int level = CSampleRecording::Level(60, p.x / kScale, p.y / kScale);
        EXPECT_EQ(At(picture, p.x, p.y), Grey(level ^ 0xC0)) << p.x << "," << p.y;
    }
    // Pixel (10, 10) lies off both lines and keeps its level.
    EXPECT_EQ(Shown(picture, 10, 10), Grey(CSampleRecording::Level(60, 10, 10)));

    // Rulers: a red XOR frame; a long tick at column 100 along the top.
    m_wnd.ShowReticle(FALSE);
    m_wnd.ShowRulers(TRUE);
    picture = Render();
    const int edgeLevel = CSampleRecording::Level(60, 0, 130 / kScale);
    // Only red is inverted: window column 0 at row 130 is on the red frame, over image row 32.
    EXPECT_EQ(At(picture, 0, 130), (Rgb{edgeLevel ^ 0xFF, edgeLevel, edgeLevel}));
    const int tickX = 100 * kScale + kScale / 2;
    const int tickLevel = CSampleRecording::Level(60, tickX / kScale, 9 / kScale);
    // Row 9 is still inside the long tick at column 100; row 10, checked next, is already past it.
    EXPECT_EQ(At(picture, tickX, 9), (Rgb{tickLevel ^ 0xFF, tickLevel, tickLevel}));
    const int shortLevel = CSampleRecording::Level(60, tickX / kScale, 10 / kScale);
    EXPECT_EQ(At(picture, tickX, 10), Grey(shortLevel));
}

TEST_F(StreamWndTest, AreaBesideAFittedFrameIsDarkGrey) {
    CreateWindow();
    m_wnd.SetInfoCorner(CPanZoomView::kHidden);
    m_wnd.SetFrameSource(OpenSource());
    ASSERT_EQ(m_wnd.ShowFrame(60), 1);
    // A wider window: the frame is 500 high and (int)(500 * 4 / 3) = 666 wide, centred.
    m_wnd.MoveWindow(0, 0, kClientWidth, 500);
    const QImage picture = Render();
    // (1024 - 666) / 2 = 179, so columns 178 and 845 lie in the margins on either side of the
    // picture.
    const int left = (kClientWidth - 666) / 2;
    for (const CPoint p : {CPoint(0, 0), CPoint(left - 1, 250), CPoint(left + 666, 250),
                           CPoint(kClientWidth - 1, 499)})
        EXPECT_EQ(At(picture, p.x, p.y), Grey(0x40)) << p.x << "," << p.y;
    // At about 2.6 window pixels per image pixel, (180, 2) still shows image pixel (0, 0).
    EXPECT_EQ(At(picture, left + 1, 2), Grey(CSampleRecording::Level(60, 0, 0)));
    EXPECT_EQ(At(picture, 10, 600), (Rgb{255, 255, 255}));  // below the window: untouched
}

TEST_F(StreamWndTest, EachPaintStartsFromABlackPicture) {
    // Painting composes in one kept picture; what a paint leaves uncovered is black, never
    // what the previous paint left there. A tall window shows the frame 400 x 300, centred.
    CreateWindow();
    m_wnd.SetInfoCorner(CPanZoomView::kHidden);
    m_wnd.SetFrameSource(OpenSource());
    ASSERT_EQ(m_wnd.ShowFrame(60), 1);
    // A 400-wide window fits the 4:3 frame 300 high, from row 234 to 533, which leaves (200, 5) in
    // the top margin.
    m_wnd.MoveWindow(0, 0, 400, kClientHeight);
    const CPoint above(200, 5);
    EXPECT_EQ(At(Render(), above.x, above.y), Grey(0x40));
    m_wnd.SetFitMode(FALSE);
    // Without fit mode the same point is black, not the grey the fitted paint left there before.
    EXPECT_EQ(At(Render(), above.x, above.y), Grey(0));
    m_wnd.SetFitMode(TRUE);
    ASSERT_EQ(m_wnd.ShowFrame(61), 1);
    const QImage fitted = Render();
    EXPECT_EQ(At(fitted, above.x, above.y), Grey(0x40));
    // Row 235 is just inside the picture's top edge, over image pixel (0, 0) of the new frame 61.
    EXPECT_EQ(At(fitted, 0, kClientHeight / 2 - 150 + 1), Grey(CSampleRecording::Level(61, 0, 0)));
}

TEST_F(StreamWndTest, InfoBoxSitsInTheChosenCorner) {
    CreateWindow();
    m_wnd.SetFrameSource(OpenSource());
    ASSERT_EQ(m_wnd.ShowFrame(60), 1);
    const int halfW = kClientWidth / 2;
    const int halfH = kClientHeight / 2;
    // The quadrants go clockwise from the top left, so quadrant q matches info corner q.
    const CRect quadrants[4] = {CRect(0, 0, halfW, halfH), CRect(halfW, 0, kClientWidth, halfH),
                                CRect(halfW, halfH, kClientWidth, kClientHeight),
                                CRect(0, halfH, halfW, kClientHeight)};
    constexpr int kRed = 0;
    for (int corner = 0; corner < 4; ++corner) {
        SCOPED_TRACE(corner);
        m_wnd.SetInfoCorner(corner);
        const QImage picture = Render();
        for (int q = 0; q < 4; ++q) {
            // Red comes only from the box's text, since the grey frame has none: more than 200 red
            // pixels in the chosen quadrant and none anywhere else.
            const int red = CountPrimary(picture, quadrants[q], kRed);
            if (q == corner)
                EXPECT_GT(red, 200);
            else
                EXPECT_EQ(red, 0) << "quadrant " << q;
        }
        // Five pixels from the window's edges, none of the text beyond them.
        EXPECT_EQ(CountPrimary(picture, CRect(0, 0, kClientWidth, 5), kRed), 0);
        EXPECT_EQ(CountPrimary(picture, CRect(0, 0, 5, kClientHeight), kRed), 0);
        EXPECT_EQ(
            CountPrimary(picture, CRect(kClientWidth - 5, 0, kClientWidth, kClientHeight), kRed),
            0);
        EXPECT_EQ(
            CountPrimary(picture, CRect(0, kClientHeight - 5, kClientWidth, kClientHeight), kRed),
            0);
        // ... and close to them.
        const bool right = corner == 1 || corner == 2;
        const bool bottom = corner == 2 || corner == 3;
        const CRect nearX = right ? CRect(kClientWidth - 40, 0, kClientWidth, kClientHeight)
                                  : CRect(0, 0, 40, kClientHeight);
        const CRect nearY = bottom ? CRect(0, kClientHeight - 40, kClientWidth, kClientHeight)
                                   : CRect(0, 0, kClientWidth, 40);
        EXPECT_GT(CountPrimary(picture, nearX, kRed), 0);
        EXPECT_GT(CountPrimary(picture, nearY, kRed), 0);
    }
    m_wnd.SetInfoCorner(CPanZoomView::kHidden);
    EXPECT_EQ(CountPrimary(Render(), CRect(0, 0, kClientWidth, kClientHeight), kRed), 0);
}

TEST_F(StreamWndTest, AFailedReadSaysSoInsteadOfShowingAnOlderPicture) {
    constexpr int kRed = 0;  // the colour the window writes in
    CreateWindow();
    m_wnd.SetInfoCorner(CPanZoomView::kHidden);
    CFrameSourcePtr source = OpenSource();
    // OpenSource always makes a FlakySource, so this cast recovers it.
    auto* flaky = static_cast<FlakySource*>(source.Get());
    m_wnd.SetFrameSource(source);
    ASSERT_EQ(m_wnd.ShowFrame(60), 1);
    const QImage before = Render();
    double cx = 0, cy = 0;
    CSampleRecording::DiscCentre(60, &cx, &cy);
    ASSERT_EQ(Shown(before, static_cast<int>(cx), static_cast<int>(cy)), Grey(240));

    flaky->failReads = true;
    // Reads are counted from here, so the check below proves that ShowFrame tried the source again
    // instead of keeping frame 60.
    const int reads = flaky->reads;
    EXPECT_EQ(m_wnd.ShowFrame(120), 0);
    EXPECT_GT(flaky->reads, reads);
    // The failed frame still becomes the current frame.
    EXPECT_EQ(m_wnd.GetCurrentFrame(), 120);
    EXPECT_TRUE(m_wnd.IsFrameUnread());
    // The number the user reads, as the information box gives it.
    EXPECT_EQ(m_wnd.GetUnreadText(),
              QFormatC("Frame %d could not be read.", 120 + CSampleRecording::kFirstFrame));
    const QImage failed = Render();
    EXPECT_NE(Shown(failed, static_cast<int>(cx), static_cast<int>(cy)), Grey(240))
        << "frame 60's disc still shows as frame 120";
    EXPECT_GT(CountPrimary(failed, CRect(0, 0, kClientWidth, kClientHeight), kRed), 0)
        << "no word of the failed read";
    // An owner that knows why no picture comes says so in its own words, not as an error.
    QString note = QStringLiteral("Live video is off while recording.");
    // The lambda holds note by reference, so later changes to note change the text without another
    // call to SetUnreadNote.
    m_wnd.SetUnreadNote([&note] { return note; });
    EXPECT_EQ(m_wnd.GetUnreadText(), note);
    EXPECT_EQ(CountPrimary(Render(), CRect(0, 0, kClientWidth, kClientHeight), kRed), 0)
        << "the note shows as a read error";
    // An empty note counts as none: the read-error text comes back, and its red with it.
    note.clear();
    EXPECT_EQ(m_wnd.GetUnreadText(),
              QFormatC("Frame %d could not be read.", 120 + CSampleRecording::kFirstFrame));
    EXPECT_GT(CountPrimary(Render(), CRect(0, 0, kClientWidth, kClientHeight), kRed), 0);
    // Cleared here so that m_wnd, which lives on until TearDown, keeps no reference to note past
    // the test body.
    m_wnd.SetUnreadNote({});

    // The same frame reads again once the source recovers.
    flaky->failReads = false;
    EXPECT_EQ(m_wnd.ShowFrame(120), 1);
    EXPECT_FALSE(m_wnd.IsFrameUnread());
    const QImage after = Render();
    CSampleRecording::DiscCentre(120, &cx, &cy);
    EXPECT_EQ(Shown(after, static_cast<int>(cx), static_cast<int>(cy)), Grey(240));
    EXPECT_EQ(CountPrimary(after, CRect(0, 0, kClientWidth, kClientHeight), kRed), 0);

    // A closed source shows nothing new either.
    source->Close();
    // After Close the call fails, but the picture stays frame 120's, with no error text, equal to
    // after.
    EXPECT_EQ(m_wnd.ShowFrame(60), 0);
    EXPECT_EQ(Render(), after);
}

// A recording stopped short holds its last frame only in part: showing it is a failed read
// that the window names, never the frame before it again.
TEST_F(StreamWndTest, TheCutLastFrameOfAnAviIsAFailedRead) {
    CreateWindow();
    const TestAviLayout layouts[] = {
        {TestAviKind::RawBgr24, 32, 24, 6, 0},
        {TestAviKind::Mjpeg, 32, 24, 6, 0},
        {TestAviKind::Mpeg4, 32, 24, 6, 3},
    };
    for (const TestAviLayout& layout : layouts) {
        SCOPED_TRACE(static_cast<int>(layout.kind));
        const QString path = WorkPath(QString("cut%1.avi").arg(static_cast<int>(layout.kind)));
        ASSERT_TRUE(WriteTestAvi(path, layout));
        // Cuts the file short so that its last frame is only partly in it.
        ASSERT_TRUE(CutIntoLastFrame(path));
        auto* source = new CFrameSource;
        CFrameSourcePtr ptr(source);
        ASSERT_EQ(source->Open(path), 1);
        m_wnd.SetFrameSource(ptr);
        const int last = layout.frames - 1;
        // The frame before the cut reads, so the source opened and works up to the cut.
        ASSERT_EQ(m_wnd.ShowFrame(last - 1), 1);
        EXPECT_EQ(m_wnd.ShowFrame(last), 0);
        EXPECT_TRUE(m_wnd.IsFrameUnread());
        // Here the text numbers the frame by its index, last = 5.
        EXPECT_EQ(m_wnd.GetUnreadText(), QFormatC("Frame %d could not be read.", last));
        EXPECT_EQ(m_wnd.ShowFrame(0), 1);
        EXPECT_FALSE(m_wnd.IsFrameUnread());
        // The window lets go of this source, so each layout starts without one.
        m_wnd.SetFrameSource(CFrameSourcePtr());
    }
}

TEST_F(StreamWndTest, SettingASourceShowsTheStoredFrame) {
    CreateWindow();
    // The requested frame is stored even though nothing is read.
    EXPECT_EQ(m_wnd.ShowFrame(90), 0);
    // Setting the source reads the stored frame 90 with no further ShowFrame call, as the disc
    // check below shows.
    m_wnd.SetFrameSource(OpenSource());
    QString path;
    EXPECT_EQ(m_wnd.GetSourcePath(0, &path), S_OK);
    EXPECT_EQ(path, m_path);
    // Only index 0 names a source, and a null output pointer also fails.
    EXPECT_EQ(m_wnd.GetSourcePath(1, &path), E_FAIL);
    EXPECT_EQ(m_wnd.GetSourcePath(0, nullptr), E_FAIL);
    m_wnd.SetInfoCorner(CPanZoomView::kHidden);
    double cx = 0, cy = 0;
    CSampleRecording::DiscCentre(90, &cx, &cy);
    EXPECT_EQ(Shown(Render(), static_cast<int>(cx), static_cast<int>(cy)), Grey(240));

    // An empty pointer leaves the picture and reads nothing.
    m_wnd.SetFrameSource(CFrameSourcePtr());
    // Without a source the path query still succeeds, giving an empty path.
    EXPECT_EQ(m_wnd.GetSourcePath(0, &path), S_OK);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(m_wnd.ShowFrame(10), 0);
}

TEST_F(StreamWndTest, FramesThroughDisplayTables) {
    CreateWindow();
    m_wnd.SetInfoCorner(CPanZoomView::kHidden);
    // Default-constructed parameter sets, passed as they are.
    const CLutParamSet colour;
    const CLutParamSet bw;
    // Without a source both calls fail, yet ShowFrameWithLuts still stores frame 30, as ShowFrame
    // does.
    EXPECT_EQ(m_wnd.ShowFrameWithLuts(30, colour, bw), 0);
    EXPECT_EQ(m_wnd.GetCurrentFrame(), 30);
    CFrameImage image;
    EXPECT_EQ(m_wnd.ReadFrameWithLuts(30, 0, colour, bw, &image), E_FAIL);

    m_wnd.SetFrameSource(OpenSource());
    EXPECT_EQ(m_wnd.ShowFrameWithLuts(30, colour, bw), 1);
    double cx = 0, cy = 0;
    CSampleRecording::DiscCentre(30, &cx, &cy);
    EXPECT_EQ(Shown(Render(), static_cast<int>(cx), static_cast<int>(cy)), Grey(240));

    // Index 1 and a null image both fail; frame 31 reads a full-size image.
    EXPECT_EQ(m_wnd.ReadFrameWithLuts(30, 1, colour, bw, &image), E_FAIL);
    EXPECT_EQ(m_wnd.ReadFrameWithLuts(30, 0, colour, bw, nullptr), E_FAIL);
    EXPECT_EQ(m_wnd.ReadFrameWithLuts(31, 0, colour, bw, &image), S_OK);
    EXPECT_EQ(image.GetWidth(), static_cast<UINT>(CSampleRecording::kWidth));
    EXPECT_EQ(image.GetHeight(), static_cast<UINT>(CSampleRecording::kHeight));
}

TEST_F(StreamWndTest, AnnotationsOfTheCurrentFrameAreDrawnOverIt) {
    CreateWindow();
    m_wnd.SetInfoCorner(CPanZoomView::kHidden);
    // Each line runs in image pixels from x 20 to 200 at row y, with no arrow head, so at 4x it
    // spans window columns 80 to 800.
    auto addLine = [this](int frame, COLORREF colour, int y) {
        auto* line = new CDrawLine;
        line->SetFrame(frame);
        line->SetLineColor(colour);
        line->SetArrowHead(FALSE);
        line->SetPoint(0, CDoublePoint{20, static_cast<double>(y)}, FALSE, FALSE);
        line->SetPoint(1, CDoublePoint{200, static_cast<double>(y)}, FALSE, FALSE);
        m_wnd.GetAnnotateDoc()->GetObjectList()->push_back(line);
    };
    constexpr int kGreen = 1;
    constexpr int kBlue = 2;
    // COLORREF keeps red in the low byte, so 0x00FF00 is green and 0xFF0000 is blue, which is why
    // the counts below use kGreen and kBlue.
    addLine(-1, 0x00FF00, 40);  // every frame
    addLine(7, 0xFF0000, 120);  // frame 7 only
    // Cleared here so that the IsModified check at the end sees only what drawing did.
    m_wnd.GetAnnotateDoc()->ClearAllModified();
    const CRect all(0, 0, kClientWidth, kClientHeight);

    m_wnd.SetFrameSource(OpenSource());
    ASSERT_EQ(m_wnd.ShowFrame(5), 1);
    QImage picture = Render();
    // Rows 157 to 163, around window row 160, where image row 40 lands.
    EXPECT_GT(
        CountPrimary(picture, CRect(20 * kScale, 40 * kScale - 3, 200 * kScale, 40 * kScale + 4),
                     kGreen),
        100);
    EXPECT_EQ(CountPrimary(picture, all, kBlue), 0);
    ASSERT_EQ(m_wnd.ShowFrame(7), 1);
    EXPECT_GT(CountPrimary(Render(), all, kBlue), 100);
    // Once the source is gone the last picture stays, without annotations.
    m_wnd.SetFrameSource(CFrameSourcePtr());
    picture = Render();
    EXPECT_EQ(CountPrimary(picture, all, kGreen), 0);
    // Frame 7's picture remains.
    EXPECT_EQ(Shown(picture, 5, 5), Grey(CSampleRecording::Level(7, 5, 5)));
    // Drawing changes nothing in the document.
    EXPECT_FALSE(m_wnd.GetAnnotateDoc()->IsModified());
}

// The picture a window paints on screen is the one it paints into an image, wherever the window
// lies in its host and whatever covers part of it: the frame that goes straight into the
// window's backing store lands where the image has it, and nowhere else.
TEST_F(StreamWndTest, PaintsOnScreenThePictureItPaintsIntoAnImage) {
    const struct {
        const char* name;
        CRect place;     // In the host.
        bool covered;    // A sibling lies over part of the window.
        bool annotated;  // A line over the picture.
        bool blended;    // An ellipse blended with it: the picture is composed off screen first.
    } cases[] = {
        {"whole host, enlarged", CRect(0, 0, kClientWidth, kClientHeight), false, false, false},
        {"reduced, past the host's top left", CRect(-3, -2, 94, 71), false, false, false},
        {"partly covered", CRect(10, 8, 610, 458), true, false, false},
        {"annotated and partly covered", CRect(10, 8, 610, 458), true, true, false},
        {"blended annotation, partly covered", CRect(10, 8, 610, 458), true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStreamWnd wnd;
        ASSERT_TRUE(wnd.Create(nullptr, "stream", WS_CHILD | WS_VISIBLE, c.place, &m_host, 10002));
        // The cover starts 50 by 40 pixels into the window and is 120 by 90 pixels.
        const CRect cover(c.place.left + 50, c.place.top + 40, c.place.left + 170,
                          c.place.top + 130);
        // Made for every case but shown only when covered, so a hidden sibling leaves the grab
        // untouched.
        QWidget sibling(m_host.GetQWidget());
        if (c.covered) {
            sibling.setGeometry(cover.left, cover.top, cover.Width(), cover.Height());
            sibling.setAutoFillBackground(true);
            sibling.show();
            sibling.raise();
        }
        if (c.annotated) {
            CDrawObject* shape = c.blended ? static_cast<CDrawObject*>(new CDrawEllipse)
                                           : static_cast<CDrawObject*>(new CDrawLine);
            shape->SetFrame(-1);
            shape->SetLineColor(0x00FF00);
            shape->SetFillColor(0x0000FF);
            shape->SetPoint(0, CDoublePoint{5, 5}, FALSE, FALSE);
            shape->SetPoint(1, CDoublePoint{120, 90}, FALSE, FALSE);
            wnd.GetAnnotateDoc()->GetObjectList()->push_back(shape);
        }
        wnd.ShowReticle(TRUE);
        wnd.SetReticlePosition(30, 40);
        wnd.SetFrameSource(OpenSource());
        ASSERT_EQ(wnd.ShowFrame(4), 1);
        // Lets pending paints reach the screen before it is grabbed.
        QCoreApplication::processEvents();
        const QImage screen = QGuiApplication::primaryScreen()
                                  ->grabWindow(m_host.GetQWidget()->winId())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(screen.size(), QSize(kClientWidth, kClientHeight));
        // Pixels under the sibling are compared with the sibling's own grab.
        const QImage covering = sibling.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Not filled, so the comparison holds only if OnDraw sets every pixel.
        QImage expected(c.place.Width(), c.place.Height(), QImage::Format_RGB32);
        {
            CDC dc(&expected);
            wnd.OnDraw(&dc);
        }
        int compared = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const CPoint at(c.place.left + x, c.place.top + y);
                // Window pixels outside the host are skipped; the case placed at (-3, -2) loses 3
                // columns and 2 rows this way.
                if (at.x < 0 || at.y < 0 || at.x >= kClientWidth || at.y >= kClientHeight)
                    continue;
                const QRgb want = c.covered && cover.PtInRect(at)
                                      ? covering.pixel(at.x - cover.left, at.y - cover.top)
                                      : expected.pixel(x, y);
                ASSERT_EQ(screen.pixel(at.x, at.y), want) << x << "," << y;
                ++compared;
            }
        }
        // The smallest comparison, that clipped case, covers (97 - 3) x (73 - 2) = 6674 pixels.
        EXPECT_GT(compared, 6000);
        // Destroyed within the loop, so the next case's window, with the same id, has the host to
        // itself.
        wnd.DestroyWindow();
    }
}

// A 16-bit grey RAW recording of frames whose samples climb along each row and down the frame,
// a level further each frame.
bool WriteDeepRaw(const QString& path, int width, int height, int frames) {
    // The samples start after a 1024-byte header that is zero apart from the fields put32 writes;
    // for 140 x 100 x 3 frames the file is 1024 + 84000 = 85024 bytes.
    constexpr int kDataOffset = 1024;
    QByteArray bytes(kDataOffset + 2 * width * height * frames, 0);
    // Writes v little-endian, with byte i taking bits 8i to 8i + 7.
    const auto put32 = [&bytes](int at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    };
    // The header opens with this tag, followed by the frame count, width, height and data offset
    // at bytes 8, 12, 16 and 24.
    bytes.replace(0, 4, "OP05");
    put32(8, frames);
    put32(12, width);
    put32(16, height);
    put32(24, kDataOffset);
    put32(28, 16);
    put32(68, 50);
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The sum wraps at 65536: x = 1, y = 0, f = 0 gives 523, and each frame adds 4099.
                const auto v = static_cast<uint16_t>((x * 523 + y * 211 + f * 4099) & 0xFFFF);
                // Frames follow one another, rows go top to bottom, and each sample takes two
                // bytes, low byte first.
                const int at = kDataOffset + 2 * ((f * height + y) * width + x);
                bytes[at] = static_cast<char>(v & 0xFF);
                bytes[at + 1] = static_cast<char>(v >> 8);
            }
    QFile file(path);
    // Fails if the file cannot be opened or if not every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every display-table setting paints, for every kind of recording, the picture of the frame as
// read with each pixel put through the tables one by one: the frame's colours mapped channel by
// channel, or converted to a grey level and coloured by the black-and-white table, then scaled as
// the painter scales a picture. Windows both wider and narrower than the frame, at widths that
// leave part of a row to the end of its drawing, show every picture alike.
TEST_F(StreamWndTest, EveryDisplayTableSettingPaintsTheFrameAsMappedPixelByPixel) {
    struct Recording {
        const char* name;
        QString path;
    };
    const TestAviLayout colour24{TestAviKind::RawBgr24, 150, 90, 3, 0};
    const TestAviLayout palette8{TestAviKind::RawPal8, 150, 90, 3, 0};
    // An uncompressed 8-bit AVI named as a camera names its mosaic recordings is demosaiced.
    const TestAviLayout mosaic{TestAviKind::RawPal8, 160, 96, 3, 0};
    // The writes below fill recordings[1] to [4]; [0] is the fixture's sample recording.
    std::vector<Recording> recordings = {
        {"grey 8-bit RAW", m_path},
        {"grey 16-bit RAW", WorkPath("deep.raw")},
        {"24-bit AVI", WorkPath("colour24.avi")},
        {"8-bit palette AVI", WorkPath("palette8.avi")},
        {"Bayer mosaic AVI", WorkPath("RAW0001.avi")},
    };
    ASSERT_TRUE(WriteDeepRaw(recordings[1].path, 140, 100, 3));
    ASSERT_TRUE(WriteTestAvi(recordings[2].path, colour24));
    ASSERT_TRUE(WriteTestAvi(recordings[3].path, palette8));
    ASSERT_TRUE(WriteTestAvi(recordings[4].path, mosaic));

    struct Setting {
        const char* name;
        std::function<void(CLutParamSet* colour, CLutParamSet* bw)> apply;
    };
    const Setting settings[] = {
        {"neutral", [](CLutParamSet*, CLutParamSet*) {}},
        {"brighter red, steeper green, blue gamma",
         [](CLutParamSet* c, CLutParamSet*) {
             c->SetBrightness(0, 12);
             c->SetContrast(1, 40);
             c->SetGamma(2, 1.7);
         }},
        {"darker and reversed green",
         [](CLutParamSet* c, CLutParamSet*) {
             c->SetBrightness(1, -20);
             c->SetReverse(1, 1);
             c->SetExpLog(0, 3);
         }},
        {"black and white, weighted, through a brighter grey table",
         [](CLutParamSet* c, CLutParamSet* bw) {
             c->SetColor2BW(1);
             c->SetRGBScale(200, 90, 30);
             c->SetBrightness(0, 5);
             bw->SetBrightness(0, 15);
             bw->SetContrast(0, -30);
         }},
        {"black and white through a reversed grey table",
         [](CLutParamSet* c, CLutParamSet* bw) {
             c->SetColor2BW(1);
             bw->SetReverse(0, 1);
         }},
    };
    // One window larger than every frame, and one of 141 x 113 near the size of the smallest
    // frame.
    const CRect places[] = {CRect(0, 0, 700, 509), CRect(0, 0, 141, 113)};

    for (const Recording& recording : recordings) {
        for (const CRect& place : places) {
            CStreamWnd wnd;
            ASSERT_TRUE(
                wnd.Create(nullptr, "stream", WS_CHILD | WS_VISIBLE, place, &m_host, 10003));
            wnd.SetInfoCorner(CPanZoomView::kHidden);
            auto* source = new CFrameSource;
            CFrameSourcePtr ptr(source);
            ASSERT_EQ(source->Open(recording.path), 1) << recording.name;
            // The source stays open across all settings, because the reference read below uses it
            // directly.
            wnd.SetFrameSource(ptr);
            for (const Setting& setting : settings) {
                SCOPED_TRACE(QString("%1, %2, %3 wide")
                                 .arg(recording.name, setting.name)
                                 .arg(place.Width())
                                 .toStdString());
                CLutParamSet colour;
                CLutParamSet bw;
                // Both sets start from reset values before each setting is applied, so no setting
                // carries over into the next.
                ResetLutParams(&colour);
                ResetLutParams(&bw);
                setting.apply(&colour, &bw);
                ASSERT_EQ(wnd.ShowFrameWithLuts(1, colour, bw), 1);
                QImage painted(place.Width(), place.Height(), QImage::Format_RGB32);
                painted.fill(Qt::white);
                {
                    CDC dc(&painted);
                    wnd.OnDraw(&dc);
                }

                // The frame as read, without tables, each pixel mapped on its own and the
                // picture drawn by the painter in the format it was read in: an 8-bit frame's
                // pixels keep their values, each standing for its colour mapped.
                CFrameImage plain;
                // The reference is the same frame 1, read from the same source without tables.
                ASSERT_EQ(source->GetFrame(1, &plain, 0), 1);
                const QImage read = plain.GetBitmap()->AsQImage();
                CDisplayLut colourLut;
                CDisplayLut bwLut;
                colourLut.Build(colour, 0);
                bwLut.Build(bw, 1);
                LONG toGrey = 0;
                colour.GetColor2BW(&toGrey);
                // Pixels go in as B, G, R bytes plus a padding byte, with 24 bits per pixel, and
                // the output is read back in the same order.
                const auto map = [&](QRgb p) {
                    const BYTE bgr[4] = {static_cast<BYTE>(qBlue(p)), static_cast<BYTE>(qGreen(p)),
                                         static_cast<BYTE>(qRed(p)), 0};
                    BYTE out[4] = {};
                    if (toGrey) {
                        // Grey conversion writes one level into out[0], which then indexes the
                        // black-and-white table's palette.
                        colourLut.ConvertToGrey(bgr, out, 24, true, 1, 1, nullptr);
                        const RGBQUAD& level = bwLut.Palette()[out[0]];
                        return qRgb(level.rgbRed, level.rgbGreen, level.rgbBlue);
                    }
                    colourLut.MapPixels(bgr, out, 24, true, 1, 1);
                    return qRgb(out[2], out[1], out[0]);
                };
                QImage mapped = read.copy();
                // For an indexed image only the colour table is mapped, so pixel values stay and
                // each index shows its mapped colour.
                if (read.format() == QImage::Format_Indexed8) {
                    QList<QRgb> colours = read.colorTable();
                    for (QRgb& c : colours)
                        c = map(c);
                    mapped.setColorTable(colours);
                } else {
                    for (int y = 0; y < read.height(); ++y)
                        for (int x = 0; x < read.width(); ++x)
                            mapped.setPixel(x, y, map(read.pixel(x, y)));
                }
                // Drawn over a copy of the painted picture, so everything outside the frame's
                // rectangle must already match.
                QImage expected = painted.copy();
                {
                    QPainter painter(&expected);
                    // The rectangle the window shows the frame in; QPainter scales mapped into it.
                    const CRect shown =
                        wnd.UpdateDisplayRect(CRect(0, 0, place.Width(), place.Height()));
                    painter.drawImage(QRect(shown.left, shown.top, shown.Width(), shown.Height()),
                                      mapped);
                }
                EXPECT_TRUE(painted == expected);
            }
            wnd.DestroyWindow();
        }
    }
}

TEST_F(StreamWndTest, EditorDrawsWithTheMouseInImagePixels) {
    CreateWindow();
    m_wnd.SetFrameSource(OpenSource());
    ASSERT_EQ(m_wnd.ShowFrame(3), 1);
    Render();  // The zoom state the mouse is mapped with.
    // Selects the line tool through its command.
    m_wnd.SendMessage(WM_COMMAND, CAnnotateView::kCmdLine);
    EXPECT_EQ(m_wnd.GetAnnotateView()->GetTool(), CAnnotateView::kLine);
    // Window (40, 40) to (120, 80) at 4x is image (10, 10) to (30, 20).
    m_wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10 * kScale, 10 * kScale));
    m_wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30 * kScale, 20 * kScale));
    m_wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(30 * kScale, 20 * kScale));
    const CDrawObjectList& objects = *m_wnd.GetAnnotateDoc()->GetObjectList();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->GetType(), 1);
    // The new line belongs to the frame on screen, 3.
    EXPECT_EQ(objects[0]->GetFrame(), 3);
    EXPECT_EQ(objects[0]->GetPoint(0, FALSE), CDoublePoint(10, 10));
    EXPECT_EQ(objects[0]->GetPoint(1, FALSE), CDoublePoint(30, 20));
    EXPECT_NE(objects[0]->GetOwnerPointer(), nullptr);
    // After one shape the tool goes back to select.
    EXPECT_EQ(m_wnd.GetAnnotateView()->GetTool(), CAnnotateView::kSelect);
    // The window's own View commands stay its own.
    m_wnd.SendMessage(WM_COMMAND, CPanZoomView::kZoomMode);
    // The zoom command sets the window's mode, not the editor's.
    EXPECT_TRUE(m_wnd.IsZoomMode());
    EXPECT_FALSE(m_wnd.GetAnnotateView()->IsZoomMode());
}

// A measurement lands on the pixels the reticle names under the same mouse points, whatever
// the window's size and zoom, so a drag across n image pixels measures n.
TEST_F(StreamWndTest, MeasurementsUseTheReticlesPixels) {
    const struct {
        const char* name;
        int width, height;
        bool fit;
        CPoint from, to;  // Window pixels.
        double length;    // Image pixels; 0: only compared with the reticle.
    } cases[] = {
        {"odd window at 100%", 301, 221, false, {50, 110}, {250, 110}, 200},
        {"even window at 100%", 300, 220, false, {40, 20}, {40, 170}, 150},
        {"odd window, odd drag at 100%", 277, 195, false, {11, 30}, {240, 30}, 229},
        {"odd window fitted", 517, 391, true, {33, 41}, {401, 287}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStreamWnd wnd;
        ASSERT_TRUE(wnd.Create(nullptr, "stream", WS_CHILD | WS_VISIBLE,
                               CRect(0, 0, c.width, c.height), &m_host, 10003));
        wnd.SetFrameSource(OpenSource());
        ASSERT_EQ(wnd.ShowFrame(0), 1);
        QImage image(c.width, c.height, QImage::Format_RGB32);
        CDC dc(&image);
        wnd.OnDraw(&dc);
        // The first OnDraw sets the fitted layout. After the zoom changes to 100%, a second OnDraw
        // gives the mapping the drag is read with.
        if (!c.fit) {
            wnd.SetZoomPercent(100);
            wnd.OnDraw(&dc);
        }
        wnd.SetTool(CAnnotateView::kCaliper);
        wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.from.x, c.from.y));
        wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.to.x, c.to.y));
        wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.to.x, c.to.y));
        const CDrawObjectList& objects = *wnd.GetAnnotateDoc()->GetObjectList();
        ASSERT_EQ(objects.size(), 1u);
        auto* caliper = dynamic_cast<CDrawCalipersB*>(objects[0]);
        ASSERT_NE(caliper, nullptr);
        // The same mouse points, mapped the way the reticle maps them.
        const CPoint a = wnd.ClientToImage(c.from.x, c.from.y, TRUE);
        const CPoint b = wnd.ClientToImage(c.to.x, c.to.y, TRUE);
        EXPECT_EQ(caliper->GetPoint(0, FALSE), CDoublePoint(a.x, a.y));
        EXPECT_EQ(caliper->GetPoint(1, FALSE), CDoublePoint(b.x, b.y));
        // At 100% the lengths follow the drag: 250 - 50 = 200, 170 - 20 = 150 and 240 - 11 = 229.
        if (c.length > 0) {
            caliper->UpdateLabels();
            EXPECT_DOUBLE_EQ(caliper->GetValue(), c.length);
        }
        wnd.DestroyWindow();
    }
}

// A click on the picture takes the keys from the control that had them, so that the editor's
// keys act on the annotation the click selected.
TEST_F(StreamWndTest, AClickGivesTheEditorTheKeys) {
    CreateWindow();
    m_wnd.SetFrameSource(OpenSource());
    ASSERT_EQ(m_wnd.ShowFrame(0), 1);
    Render();
    QWidget other(m_host.GetQWidget());
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    // Makes the host active so that focus can move within it.
    QApplication::setActiveWindow(m_host.GetQWidget());
    other.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &other);

    m_wnd.SendMessage(WM_COMMAND, CAnnotateView::kCmdLine);
    // A line from image (10, 10) to (30, 10), then deselected, so the click below must select it
    // again.
    m_wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10 * kScale, 10 * kScale));
    m_wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30 * kScale, 10 * kScale));
    m_wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(30 * kScale, 10 * kScale));
    const CDrawObjectList& objects = *m_wnd.GetAnnotateDoc()->GetObjectList();
    ASSERT_EQ(objects.size(), 1u);
    objects[0]->SetSelected(FALSE);

    // Clicks the middle of the line, image pixel (20, 10).
    QTest::mouseClick(m_wnd.GetQWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(20 * kScale, 10 * kScale));
    ASSERT_TRUE(objects[0]->IsSelected());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, m_wnd.GetQWidget());
    QTest::keyClick(focus, Qt::Key_Down);
    // Each arrow key moves the selected line's first point by one pixel: Down gives y 11, then two
    // Ups give 9.
    EXPECT_EQ(objects[0]->GetPoint(0, FALSE), CDoublePoint(10, 11));
    QTest::keyClick(focus, Qt::Key_Up);
    QTest::keyClick(focus, Qt::Key_Up);
    EXPECT_EQ(objects[0]->GetPoint(0, FALSE), CDoublePoint(10, 9));
    // The Delete key asks first, and the prompt is answered yes.
    Prompter().ExpectMessageBox("Delete selected annotation?", IDYES);
    QTest::keyClick(focus, Qt::Key_Delete);
    // Delivers posted events before the list is checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(objects.empty());
}

TEST_F(StreamWndTest, OwnerHearsPaintsAndMouseOutsideZoomAndPanModes) {
    CreateWindow();
    m_wnd.SetFrameSource(OpenSource());
    ASSERT_EQ(m_wnd.ShowFrame(5), 1);

    struct Heard {
        UINT message;
        WPARAM wParam;
        int x, y;
        bool operator==(const Heard&) const = default;
    };
    // The callbacks capture nothing, so what they record is kept in statics.
    static std::vector<Heard> heard;
    static int paints;
    heard.clear();
    paints = 0;
    m_wnd.SetPaintCallback(
        [](CWnd*, CDC* dc) {
            ++paints;
            dc->FillSolidRect(CRect(0, 0, 3, 3), 0x00FF00);
        },
        &m_host);
    m_wnd.SetMouseCallback(&m_host, [](CWnd*, UINT message, WPARAM wParam, int x, int y) {
        heard.push_back({message, wParam, x, y});
    });

    const QImage picture = Render();
    // One Render makes one paint callback, whose green square lands at the window's top-left
    // corner.
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(At(picture, 1, 1), (Rgb{0, 255, 0}));

    m_wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
    m_wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(31, 41));
    // Mouse messages reach the owner with the window coordinates they were sent with; WM_SIZE does
    // not reach it.
    m_wnd.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(32, 42));
    m_wnd.SendMessage(WM_SIZE, 0, MAKELPARAM(kClientWidth, kClientHeight));  // not a mouse message
    EXPECT_EQ(heard, (std::vector<Heard>{{WM_LBUTTONDOWN, MK_LBUTTON, 30, 40},
                                         {WM_MOUSEMOVE, 0, 31, 41},
                                         {WM_RBUTTONUP, 0, 32, 42}}));

    heard.clear();
    // In zoom mode the button press is not passed on, and in pan mode neither is the move.
    m_wnd.SendMessage(WM_COMMAND, CPanZoomView::kZoomMode);
    m_wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
    m_wnd.SendMessage(WM_COMMAND, CPanZoomView::kPanMode);
    m_wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
    EXPECT_TRUE(heard.empty());
    // A second kPanMode leaves the mode that held the move back, so the next move is heard.
    m_wnd.SendMessage(WM_COMMAND, CPanZoomView::kPanMode);
    m_wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(33, 44));
    EXPECT_EQ(heard.size(), 1u);

    // Once the owner's window is gone it hears nothing.
    heard.clear();
    paints = 0;
    CWnd other;
    ASSERT_TRUE(other.Create(nullptr, "other", 0, CRect(0, 0, 10, 10), nullptr, 0));
    // Both callbacks now name other, which is destroyed before anything happens.
    m_wnd.SetMouseCallback(&other, [](CWnd*, UINT, WPARAM, int, int) { heard.push_back({}); });
    m_wnd.SetPaintCallback([](CWnd*, CDC*) { ++paints; }, &other);
    other.DestroyWindow();
    m_wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    Render();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(paints, 0);
}

TEST_F(StreamWndTest, IsAFitModeViewOwnedByItsOwner) {
    // Made through its runtime class; a new window starts in fit mode.
    auto* wnd = static_cast<CStreamWnd*>(RUNTIME_CLASS(CStreamWnd)->CreateObject());
    ASSERT_NE(wnd, nullptr);
    EXPECT_STREQ(wnd->GetRuntimeClass()->m_lpszClassName, "CStreamWnd");
    EXPECT_TRUE(wnd->GetFitMode());
    ASSERT_TRUE(wnd->Create(nullptr, "stream", WS_CHILD, CRect(0, 0, 50, 50), &m_host, 1));
    wnd->DestroyWindow();  // the object stays for its owner to delete
    EXPECT_EQ(wnd->GetSafeHwnd(), nullptr);
    delete wnd;
}

}  // namespace

namespace {

// The owner's side of a frame step: what the last paint was allowed to touch, and a mark that
// follows the frame in the margin beside the picture unless the owner keeps still.
struct StepOwner {
    // Statics, because the callbacks are plain functions that carry no state.
    static inline QRegion painted;
    static inline int markFrame = 0;
    static inline bool still = true;
    static void Paint(CWnd*, CDC* dc) {
        // The paint engine's system clip is the area this paint may touch, so its bounds tell a
        // picture-only paint from a whole one.
        painted = dc->GetPainter()->paintEngine()->systemClip();
        // Only a moving owner draws. Its 6 x 6 square starts at x 4 + 3 * markFrame, so frames 4,
        // 5 and 6 put it at 16, 19 and 22, all in the left margin.
        if (!still)
            dc->FillSolidRect(CRect(4 + 3 * markFrame, 10, 10 + 3 * markFrame, 16), 0x00FF00);
    }
    // Tells the window whether the owner's drawing stays the same from frame to frame.
    static bool Still(CWnd*) { return still; }
};

}  // namespace

// A frame value no case gives a line, marking a case that adds none.
constexpr int kNoAnnotation = 1000;

// A frame step repaints only the picture when nothing around or over it can have changed, and
// the window then shows exactly what a whole repaint would; an owner whose drawing follows the
// frame, the information box, a change to the overlays not yet painted, or annotations drawn on
// the frame left or the frame shown that may lie beside the picture repaint it all. Annotations
// of other frames, or wholly inside the picture, change nothing.
TEST_F(StreamWndTest, AFrameStepRepaintsOnlyThePictureWhenNothingElseChanges) {
    const struct {
        const char* name;
        bool still;
        bool withCheck;
        bool infoBox;
        bool rulersBeforeStep;
        int annotationFrame;  // The frame value of a line, or kNoAnnotation.
        bool inPicture;       // The line lies in the middle of the picture, else across the margin.
        int wholeSteps;       // Steps that repaint the whole window before the picture alone.
    } cases[] = {
        {"owner keeps still", true, true, false, false, kNoAnnotation, false, 0},
        {"owner's mark follows the frame", false, true, false, false, kNoAnnotation, false, 2},
        {"owner says nothing", true, false, false, false, kNoAnnotation, false, 2},
        {"information box shown", true, true, true, false, kNoAnnotation, false, 2},
        {"rulers turned on since the last paint", true, true, false, true, kNoAnnotation, false, 1},
        {"annotation beside the picture on the frame left", true, true, false, false, 4, false, 1},
        {"annotation beside the picture from the frame shown on", true, true, false, false, -2 - 5,
         false, 2},
        {"annotation inside the picture from the frame shown on", true, true, false, false, -2 - 5,
         true, 0},
        {"annotation inside the picture on the frame left", true, true, false, false, 4, true, 0},
        {"annotations of other frames only", true, true, false, false, 9, false, 0},
    };
    // Wider than the frame's shape, so that grey margins lie beside the picture.
    const CRect place(0, 0, kClientWidth, kClientHeight / 2);
    // The window is 1024 x 384, so the frame fits at 512 x 384 with a 256-pixel margin on either
    // side.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStreamWnd wnd;
        ASSERT_TRUE(wnd.Create(nullptr, "stream", WS_CHILD | WS_VISIBLE, place, &m_host, 10003));
        // The statics are reset for each case, and markFrame 4 matches the first frame shown.
        StepOwner::still = c.still;
        StepOwner::markFrame = 4;
        // Without the Still check, the owner counts as one whose drawing may move.
        wnd.SetPaintCallback(&StepOwner::Paint, &m_host, c.withCheck ? &StepOwner::Still : nullptr);
        wnd.SetInfoCorner(c.infoBox ? CPanZoomView::kLowerRight : CPanZoomView::kHidden);
        // In window pixels the line at row 20 runs from x 2 to 300, crossing the left margin,
        // which ends at 256. In image pixels it runs from 64 to 192 along row 96.
        if (c.annotationFrame != kNoAnnotation) {
            // In window pixels from the left margin across the picture, or in image pixels
            // along the middle half of the frame's middle row.
            auto* line = new CDrawLine;
            line->SetImageSpace(c.inPicture ? TRUE : FALSE);
            line->SetFrame(c.annotationFrame);
            line->SetLineColor(0x00FF00);
            const double y = c.inPicture ? CSampleRecording::kHeight / 2 : 20;
            const double x0 = c.inPicture ? CSampleRecording::kWidth / 4 : 2;
            const double x1 = c.inPicture ? CSampleRecording::kWidth * 3 / 4 : 300;
            line->SetPoint(0, CDoublePoint{x0, y}, FALSE, FALSE);
            line->SetPoint(1, CDoublePoint{x1, y}, FALSE, FALSE);
            wnd.GetAnnotateDoc()->GetObjectList()->push_back(line);
        }
        wnd.ShowReticle(TRUE);
        wnd.SetReticlePosition(30, 40);
        wnd.SetFrameSource(OpenSource());
        ASSERT_EQ(wnd.ShowFrame(4), 1);
        // Lets the first whole paint happen before any step.
        QCoreApplication::processEvents();
        // Rulers turned on after that paint are a change not yet painted, so the first step
        // repaints everything.
        if (c.rulersBeforeStep)
            wnd.ShowRulers(TRUE);

        int step = 0;
        for (const int frame : {5, 6}) {
            StepOwner::markFrame = frame;
            // Emptied so that the check sees only this step's paint.
            StepOwner::painted = QRegion();
            ASSERT_EQ(wnd.ShowFrame(frame), 1);
            QCoreApplication::processEvents();
            const QRect touched = StepOwner::painted.boundingRect();
            // The first wholeSteps steps must cover the whole window. Later steps cover less than
            // its width but its full height, the picture's column span.
            if (step++ >= c.wholeSteps) {
                EXPECT_LT(touched.width(), place.Width()) << frame;
                EXPECT_EQ(touched.height(), place.Height()) << frame;
            } else {
                EXPECT_EQ(touched, QRect(0, 0, place.Width(), place.Height())) << frame;
            }
            const QImage screen = QGuiApplication::primaryScreen()
                                      ->grabWindow(m_host.GetQWidget()->winId())
                                      .toImage()
                                      .convertToFormat(QImage::Format_RGB32);
            QImage whole(place.Width(), place.Height(), QImage::Format_RGB32);
            {
                CDC dc(&whole);
                wnd.OnDraw(&dc);
            }
            // Whatever was repainted, the screen must equal a whole OnDraw pixel for pixel.
            for (int y = 0; y < whole.height(); ++y)
                for (int x = 0; x < whole.width(); ++x)
                    ASSERT_EQ(screen.pixel(x, y), whole.pixel(x, y))
                        << "frame " << frame << " at " << x << "," << y;
        }
        wnd.DestroyWindow();
    }
}

namespace {

// The video view a stream window is shown by, as the annotations' movie adapter sees it.
class ShowingView : public IMovieView {
public:
    // Setting the current frame is not a move; only MovieSetFrame records one.
    void MovieSetCurrentFrame(int f, int) override { frame = f; }
    void MovieSetFrame(int f) override {
        frame = f;
        moves.push_back(f);
    }
    int MovieGetCurrentFrame() override { return frame; }
    int MovieGetSourceKind() override { return 2; }
    CFrameSourcePtr MovieGetFrameSource() override { return CFrameSourcePtr(); }
    int MovieGetInPoint(int*) override { return 0; }
    int MovieGetOutPoint(int*) override { return 0; }
    void MovieGetDisplayLuts(CLutParamSet*, CLutParamSet*) override {}
    void MovieSetDisplayLuts(const CLutParamSet&, const CLutParamSet&) override {}
    void MovieSetFrameSource(const CFrameSourcePtr&) override {}
    void MovieSetGroupMember(int, int) override {}
    void MovieSetFrameChangedCallback(FrameChangedFn, void*) override {}
    void MovieNotifyFrameChanged() override {}
    void MovieSetFrameCount(int) override {}

    // The frame the view reports; tests set it by hand, since nothing here ties it to the window.
    int frame = 0;
    std::vector<int> moves;
};

TEST_F(StreamWndTest, AnnotationsReadAndMoveTheShowingView) {
    CreateWindow();
    ShowingView view;
    // The window hands this view to its annotations.
    m_wnd.SetMovieView(&view);
    // First frame 0, so each frame's number equals its index.
    const Timing timing{100, 0, 0, false};
    m_wnd.SetFrameSource(OpenSource(&timing));
    CAnnotateView* editor = m_wnd.GetAnnotateView();
    // Created through the editor, in the window's own document.
    auto* info =
        dynamic_cast<CDrawInfo*>(editor->CreateObjectOfType(CAnnotateView::kInformation, 0));
    ASSERT_NE(info, nullptr);

    // The information box follows the frame on screen and the window's reticle.
    struct Case {
        int frame;
        CPoint reticle;
    };
    const Case cases[] = {{5, {12, 34}}, {140, {200, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // The view and the window are set to the same frame by hand.
        view.frame = c.frame;
        ASSERT_EQ(m_wnd.ShowFrame(c.frame), 1);
        m_wnd.SetReticlePosition(c.reticle.x, c.reticle.y);
        const QStringList lines = info->BuildLines();
        ASSERT_GE(lines.size(), 5);
        EXPECT_EQ(lines[0], QStringLiteral("Frame: %1").arg(c.frame));
        // lines[4] is the reticle line, after frame, time, rate and shutter.
        EXPECT_EQ(lines[4],
                  QStringLiteral("Reticle Posn: %1, %2").arg(c.reticle.x).arg(c.reticle.y));
    }
    // A box made later starts at the reticle as it is.
    auto* later =
        dynamic_cast<CDrawInfo*>(editor->CreateObjectOfType(CAnnotateView::kInformation, 0));
    ASSERT_NE(later, nullptr);
    // Built after the last case, so it reads the reticle left at (200, 7).
    EXPECT_TRUE(later->BuildLines().contains("Reticle Posn: 200, 7"));

    // A jump note of frame 150, double-clicked on its icon while frame 3 shows, moves the view.
    m_wnd.GetAnnotateDoc()->DeleteAllObjects();
    view.frame = 3;
    ASSERT_EQ(m_wnd.ShowFrame(3), 1);
    // A jump note pointing to frame 150.
    CDrawObject* note = editor->CreateObjectOfType(CAnnotateView::kJumpNote, 150);
    ASSERT_NE(note, nullptr);
    note->SetPoint(0, {300.0, 300.0}, TRUE, FALSE);
    note->SetSelected(FALSE);
    // Paints first, so the double click is mapped with the current layout.
    Render();
    // The double click lands on the note's icon, and the view is moved once, to 150, through
    // MovieSetFrame.
    m_wnd.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(280, 300));
    EXPECT_EQ(view.moves, std::vector<int>{150});
}

}  // namespace
