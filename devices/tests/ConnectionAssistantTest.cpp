/*
 * Renders the connection assistant's drawing into an offscreen image, then checks window heights,
 * cable lines, connector names and pictures by probing pixels at fixed coordinates. Render builds
 * a dialog with the given rows, sizes an image by kWidth and WindowHeight for that row count, and
 * has the dialog Paint into it through a CDC. Rows makes numbered rows of one kind. The window
 * tests instead register program resources, start a CWinApp and Create the real dialog, so its
 * child controls and window size can be read. They destroy the dialog at the end of each case.
 */
#include "devices/ConnectionAssistantDlg.h"
#include "platform/framework/DC.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/WinApp.h"
#include "resources/ProgramResources.h"
#include "shell/MainFrame.h"
#include "testsupport/IsolatedTest.h"

#include <QImage>
#include <QWidget>

#include <string>

namespace {

// Paints the given rows with no window at all; the image height comes from the same WindowHeight
// the window tests check against the real window.
QImage Render(const std::vector<CConnectionAssistantDlg::Row>& rows) {
    CConnectionAssistantDlg dialog;
    dialog.m_rows = rows;
    QImage image(CConnectionAssistantDlg::kWidth,
                 CConnectionAssistantDlg::WindowHeight(static_cast<int>(dialog.m_rows.size())),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    {
        // The braces end dc before the image is returned, so painting has finished on the image
        // that leaves Render.
        CDC dc(&image);
        dialog.Paint(&dc, CRect(0, 0, image.width(), image.height()));
    }
    return image;
}

// Row i is named "Device i+1" with its second field set to 1; kind defaults to 2 unless a test
// passes another.
std::vector<CConnectionAssistantDlg::Row> Rows(int count, int kind = 2) {
    std::vector<CConnectionAssistantDlg::Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({kind, 1, QStringLiteral("Device %1").arg(i + 1)});
    return rows;
}

// Masks off the alpha byte, so only the red, green and blue parts must be zero.
bool IsBlack(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xFFFFFF) == 0;
}

// The chaining cable of row i runs down x = 220 from y = 82 + 100 i to 162 + 100 i.
int ChainingCables(const QImage& image) {
    int cables = 0;
    // Probes the middle of each cable's span, y = 120 + 100 i, and stops once that cable's bottom
    // 162 + 100 i would leave the image: three rows give a 400-high image, so i runs 0..2 and only
    // rows 0 and 1 should show a cable.
    for (int i = 0; 162 + 100 * i < image.height(); ++i)
        cables += IsBlack(image, 220, 120 + 100 * i) ? 1 : 0;
    return cables;
}

TEST(ConnectionAssistantTest, WindowGrowsWithItsRows) {
    // Up to three rows the window stays 400 high; past that each row adds 100, from 435 at four
    // rows to 735 at seven.
    const std::pair<int, int> cases[] = {{0, 400}, {1, 400}, {3, 400}, {4, 435}, {7, 735}};
    for (const auto& [rows, height] : cases)
        EXPECT_EQ(CConnectionAssistantDlg::WindowHeight(rows), height) << rows;
}

TEST(ConnectionAssistantTest, CablesChainTheRowsAndTheTriggerComesFromTheLeft) {
    // n rows give n - 1 chaining cables; every case has the trigger at y = 42, and only kind 0
    // adds a second trigger line at y = 62.
    const struct {
        int rows;
        int kind;
        int chaining;
        bool secondTrigger;
    } cases[] = {{1, 2, 0, false}, {3, 2, 2, false}, {7, 1, 6, false}, {2, 0, 1, true}};
    for (const auto& c : cases) {
        const QImage image = Render(Rows(c.rows, c.kind));
        EXPECT_EQ(ChainingCables(image), c.chaining) << c.rows;
        EXPECT_TRUE(IsBlack(image, 236, 42)) << c.rows;  // the trigger cable
        EXPECT_EQ(IsBlack(image, 236, 62), c.secondTrigger) << c.rows;
        // The panel down the left side, white beside it.
        EXPECT_EQ(image.pixel(20, image.height() / 2) & 0xFFFFFF, qRgb(38, 66, 142) & 0xFFFFFF);
        // Point (190, 300) lies right of the panel and inside even the shortest, 400-high image.
        EXPECT_EQ(image.pixel(190, 300) & 0xFFFFFF, 0xFFFFFFu);
    }
}

TEST(ConnectionAssistantTest, ConnectorNamesFollowTheRowKindAndCameraSubtype) {
    const struct {
        int kind;
        int subtype;
        const char* names[3];
    } cases[] = {
        {0, 0, {"Trigger/Event Input", "Antenna/Time Code In", "Heartbeat Out"}},
        {1, 4, {"Trigger In", "Sync In", "Sync Out"}},
        {2, 1, {"Trigger In", "Phase Lock In", "Phase Lock Out"}},
        {2, 2, {"Trigger In", "Sync In", "Exposure"}},
        {2, 4, {"Trigger In", "VSI", "VSO"}},
        {2, 7, {"Trigger In", "Sync In", "Sync Out"}},
    };
    for (const auto& c : cases) {
        // Three names come back for each kind and subtype, indexed by connector 0..2 in the order
        // the cases list them.
        const auto names = CConnectionAssistantDlg::ConnectorNames(c.kind, c.subtype);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(std::string(names[size_t(i)]), c.names[i]) << c.kind << "/" << c.subtype;
    }
}

// Each connector's name stands level with its connector (the cables meet the connectors at 37,
// 57 and 77 below a row's origin): a line through the connector crosses the name.
TEST(ConnectionAssistantTest, ConnectorNamesStandLevelWithTheirConnectors) {
    // Two rows of kind 1, so the names in play are "Trigger In", "Sync In" and "Sync Out".
    const QImage image = Render(Rows(2, 1));
    const auto crossesText = [&](int y) {
        // Scans x 285..399 for any pixel darker than gray 80, which counts as text.
        for (int x = 285; x < 400; ++x) {
            if (qGray(image.pixel(x, y)) < 80)
                return true;
        }
        return false;
    };
    // The second row's first connector shows no name, so only its line must stay clear of text.
    const struct {
        int row;
        int connector;
        bool named;
    } cases[] = {{0, 0, true},  {0, 1, true}, {0, 2, true},
                 {1, 0, false}, {1, 1, true}, {1, 2, true}};
    for (const auto& c : cases) {
        // Row origin 5 + 100 row, plus 37 for connector 0 and 20 more per connector: row 1,
        // connector 2 gives 5 + 100 + 37 + 40 = 182.
        const int y = 5 + 100 * c.row + 37 + 20 * c.connector;
        EXPECT_EQ(crossesText(y), c.named) << c.row << "/" << c.connector;
    }
}

class ConnectionAssistantWindowTest : public IsolatedTest {};

// "Disable automatic pop-up" reads white on the panel's blue, as the panel around it.
TEST_F(ConnectionAssistantWindowTest, TheCheckReadsWhiteOnThePanel) {
    CProgramResources::Register();
    CWinApp app("ca");
    CConnectionAssistantDlg dialog;
    dialog.m_rows = Rows(1);
    // Create relies on the resources registered and the CWinApp made just above.
    ASSERT_TRUE(dialog.Create(IDD_CONNECTION_ASSISTANT, nullptr));
    QWidget* check = dialog.GetDlgItem(CConnectionAssistantDlg::kDisableCheck)->GetQWidget();
    // grab renders the check box widget alone, so the counts below cover only its own area.
    const QImage shot = check->grab().toImage();
    int panel = 0;
    int white = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb pixel = shot.pixel(x, y) & 0xFFFFFF;
            panel += pixel == (qRgb(38, 66, 142) & 0xFFFFFF) ? 1 : 0;
            // Gray above 230 counts as white text; the exact panel blue is counted separately.
            white += qGray(pixel) > 230 ? 1 : 0;
        }
    }
    const int all = shot.width() * shot.height();
    EXPECT_GT(panel, all / 2) << "the background is not the panel's";
    EXPECT_GT(white, 0) << "no white text";
    // Within the panel, clear of OK.
    const QRect place(check->pos(), check->size());
    // The check's right edge must stay at or left of x = 180.
    EXPECT_LE(place.right(), 180);
    EXPECT_FALSE(place.intersects(QRect(dialog.GetDlgItem(IDOK)->GetQWidget()->pos(),
                                        dialog.GetDlgItem(IDOK)->GetQWidget()->size())));
    dialog.DestroyWindow();
}

TEST_F(ConnectionAssistantWindowTest, OpensAtTheHeightOfItsRows) {
    CProgramResources::Register();
    CWinApp app("ca");
    // The expected heights match WindowHeight's cases for 1, 4 and 7 rows, and the width stays 600
    // in each.
    for (const auto& [rows, height] : {std::pair{1, 400}, {4, 435}, {7, 735}}) {
        CConnectionAssistantDlg dialog;
        dialog.m_rows = Rows(rows);
        ASSERT_TRUE(dialog.Create(IDD_CONNECTION_ASSISTANT, nullptr));
        EXPECT_EQ(dialog.GetWindowText(), "Connection Assistant");
        CRect window;
        dialog.GetWindowRect(&window);
        EXPECT_EQ(window.Height(), height) << rows;
        EXPECT_EQ(window.Width(), 600);
        dialog.DestroyWindow();
    }
}

// Each row shows the picture of its kind at its origin, and the left panel its own picture
// centred above the middle.
TEST_F(ConnectionAssistantWindowTest, RowsShowThePictureOfTheirKind) {
    CProgramResources::Register();
    // One row each of kinds 0, 1 and 2 in that order, so row i should show pictures[i].
    const std::vector<CConnectionAssistantDlg::Row> rows = {
        {0, 0, "Clock"}, {1, 0, "Card"}, {2, 1, "Camera"}};
    const QImage image = Render(rows);
    const UINT pictures[] = {CConnectionAssistantDlg::kBitmapTiming,
                             CConnectionAssistantDlg::kBitmapDataCard,
                             CConnectionAssistantDlg::kBitmapCamera};
    // Points clear of the texts and cables where the three pictures differ.
    const QPoint probes[] = {{210, 60}, {236, 26}, {250, 62}};
    // Each probe offset is added to row i's origin (260, 5 + 100 i) and compared with the same
    // offset in the bitmap.
    for (int i = 0; i < 3; ++i) {
        const QImage picture = CResourceChain::LoadBitmap(pictures[i]);
        ASSERT_FALSE(picture.isNull()) << pictures[i];
        const QImage other = CResourceChain::LoadBitmap(pictures[(i + 1) % 3]);
        bool differs = false;
        for (const QPoint& p : probes) {
            EXPECT_EQ(image.pixel(QPoint(260, 5 + 100 * i) + p) & 0xFFFFFF,
                      picture.pixel(p) & 0xFFFFFF)
                << i << " at " << p.x() << "," << p.y();
            // Compares against the next picture, wrapping from 2 back to 0, so the matches above
            // can't pass merely because the pictures look alike at every probe.
            differs = differs || picture.pixel(p) != other.pixel(p);
        }
        EXPECT_TRUE(differs) << "the probes tell picture " << i << " from the next";
    }
    const QImage panel = CResourceChain::LoadBitmap(CConnectionAssistantDlg::kBitmapPanel);
    ASSERT_FALSE(panel.isNull());
    // The panel picture's centre is expected at x = 90, 25 above mid-height; a second point 20
    // right and 20 down checks the picture is placed and not just a flat colour match.
    const QPoint centre(90, image.height() / 2 - 25);
    const QPoint inPanel(panel.width() / 2, panel.height() / 2);
    EXPECT_EQ(image.pixel(centre) & 0xFFFFFF, panel.pixel(inPanel) & 0xFFFFFF);
    EXPECT_EQ(image.pixel(centre + QPoint(20, 20)) & 0xFFFFFF,
              panel.pixel(inPanel + QPoint(20, 20)) & 0xFFFFFF);
}

}  // namespace
