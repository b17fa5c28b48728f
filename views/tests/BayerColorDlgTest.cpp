/*
 * Tests the colour adjustment dialog against a real frame source. Each test writes a small raw
 * palettised AVI, opens it, and drives the dialog for that source's Bayer colour filter by setting
 * edit texts, clicking buttons and sending focus and selection events. It then reads the filter's
 * coefficient matrix back to see what reached it. The fixture registers a resource module carrying
 * the dialog template before anything opens and removes it after the source closes, so
 * CBayerColorDlg::kTemplate can be created. File dialogs and message boxes are answered through
 * Prompter, so each expected box must be queued before the click that raises it.
 */
#include "views/BayerColorDlg.h"

#include "frames/BayerColorFilter.h"
#include "frames/ColorCoefficientFile.h"
#include "frames/FrameImage.h"
#include "frames/FrameSource.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/ResourceChain.h"
#include "platform/media/tests/TestAviWriter.h"
#include "resources/ColorAdjustmentTemplate.h"
#include "testsupport/IsolatedTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>

#include <cstring>

namespace {

// Each test gets a fresh work area, the registered template module, an open raw recording and that
// recording's colour filter.
class BayerColorDlgTest : public IsolatedTest {
protected:
    // The order matters: the template module goes in before the source opens, and the source must
    // open before it can hand out its filter.
    void SetUp() override {
        IsolatedTest::SetUp();
        m_module.name = QStringLiteral("colour adjustment");
        m_module.dialogs = {ColorAdjustmentTemplate()};
        CResourceChain::AddModule(&m_module);
        // The 8 by 6 frame size matches the pixel loop in the apply test below.
        ASSERT_TRUE(WriteTestAvi(WorkPath("RAW0001.avi"), {TestAviKind::RawPal8, 8, 6, 3, 0}));
        ASSERT_EQ(m_source.Open(WorkPath("RAW0001.avi")), 1);
        // Every test works through this pointer, so a source that yields no colour filter stops
        // the test here.
        m_filter = m_source.GetColourFilter();
        ASSERT_NE(m_filter, nullptr);
    }
    // Undoes SetUp in reverse: the source closes before the module that supplied the template is
    // removed.
    void TearDown() override {
        m_source.Close();
        CResourceChain::RemoveModule(&m_module);
        IsolatedTest::TearDown();
    }
    // A failed cast means the id is not a button; the assertion prints the id and returns from
    // Click only, so the calling test carries on.
    static void Click(CDialog& dialog, int id) {
        auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetQWidget());
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // Sends the focus-out event straight to the field's widget, so code that runs when the field
    // loses focus acts without moving real keyboard focus.
    static void LeaveField(CDialog& dialog, int id) {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(dialog.GetDlgItem(id)->GetQWidget(), &out);
    }
    // Fetches all three rows, with 0 as the last argument, and returns one entry, so Current(0, 0)
    // is the top-left coefficient.
    float Current(int row, int column) const {
        float rows[3][3];
        m_filter->GetCoefficients(rows[0], rows[1], rows[2], 0);
        return rows[row][column];
    }

    CResourceModule m_module;
    CFrameSource m_source;
    CBayerColorFilter* m_filter = nullptr;
};

TEST_F(BayerColorDlgTest, OpensFromTheSourceWithItsTitle) {
    CBayerColorDlg::Install();
    // After Install the source can open the dialog itself, and the window title is built from the
    // file name plus " [File] - Color Adjustment".
    ASSERT_EQ(m_source.ShowColorAdjustment(0, nullptr), 1);
    bool shown = false;
    // Once any visible top-level window matches, shown stays true for the rest of the scan.
    for (QWidget* window : QApplication::topLevelWidgets())
        shown = shown || (window->isVisible() &&
                          window->windowTitle() == "RAW0001.avi [File] - Color Adjustment");
    EXPECT_TRUE(shown);
    // A clip written with default options gives a source whose ShowColorAdjustment returns 0.
    CFrameSource plain;
    ASSERT_TRUE(WriteTestAvi(WorkPath("clip.avi"), {}));
    ASSERT_EQ(plain.Open(WorkPath("clip.avi")), 1);
    EXPECT_EQ(plain.ShowColorAdjustment(0, nullptr), 0);
    // Leaves the colour adjustment factory empty so later tests do not inherit it.
    CFrameSource::SetColorAdjustmentFactory({});
}

// Apply hands the typed coefficients to the filter and the next frame read shows them; Undo
// gives the ones before back; presets and the factory button set theirs.
TEST_F(BayerColorDlgTest, ApplyUndoPresetsAndTheDisplayMode) {
    CBayerColorDlg dialog(m_filter, QStringLiteral("RAW0001.avi"));
    ASSERT_TRUE(dialog.Create(CBayerColorDlg::kTemplate, nullptr));
    CComboBox* presets = &dialog.Presets();
    // Three presets: index 0 is "Manual Settings", index 1 holds the default matrix, index 2 is
    // another preset.
    EXPECT_EQ(presets->GetCount(), 3);
    EXPECT_EQ(presets->GetCurSel(), 1);  // the default matrix is the tungsten preset
    // The first factory field shows 281, the value Undo and the factory reset later return to.
    EXPECT_EQ(dialog.GetDlgItemText(CBayerColorDlg::kFactoryEdits[0]), "281");
    EXPECT_FALSE(dialog.GetDlgItem(CBayerColorDlg::kUndo)->IsWindowEnabled());
    EXPECT_EQ(dialog.GetDlgItemText(CBayerColorDlg::kDisplayMode), "Display Bayer");

    // Frame 1 is read before any change so that its image can be compared once the new
    // coefficients apply.
    CFrameImage before;
    ASSERT_EQ(m_source.GetFrame(1, &before, 0), 1);
    // Zeroing the first three current fields empties row 0, the row Current(0, 0) reads; after
    // Apply, every pixel of frame 1 has a red value of 0.
    dialog.SetDlgItemText(CBayerColorDlg::kCurrentEdits[0], QStringLiteral("0"));
    dialog.SetDlgItemText(CBayerColorDlg::kCurrentEdits[1], QStringLiteral("0"));
    dialog.SetDlgItemText(CBayerColorDlg::kCurrentEdits[2], QStringLiteral("0"));
    Click(dialog, CBayerColorDlg::kApply);
    EXPECT_EQ(Current(0, 0), 0.0f);
    // A matrix typed by hand matches no preset, so the selection moves to index 0.
    EXPECT_EQ(presets->GetCurSel(), 0);  // "Manual Settings"
    EXPECT_TRUE(dialog.GetDlgItem(CBayerColorDlg::kUndo)->IsWindowEnabled());
    CFrameImage after;
    ASSERT_EQ(m_source.GetFrame(1, &after, 0), 1);
    const QImage shown = after.GetBitmap()->AsQImage();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(qRed(shown.pixel(x, y)), 0);
    EXPECT_NE(before.GetBitmap()->AsQImage(), shown);

    // One Undo brings back 281 and disables the button again.
    Click(dialog, CBayerColorDlg::kUndo);
    EXPECT_EQ(Current(0, 0), 281.0f);
    EXPECT_FALSE(dialog.GetDlgItem(CBayerColorDlg::kUndo)->IsWindowEnabled());

    // SetCurSel alone sends no notification, so the CBN_SELCHANGE the dialog reacts to is sent by
    // hand with the combo's handle.
    presets->SetCurSel(2);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CBayerColorDlg::kPresetCombo, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(presets->GetSafeHwnd()));
    EXPECT_EQ(Current(0, 0), 473.0f);
    EXPECT_EQ(dialog.GetDlgItemText(CBayerColorDlg::kCurrentEdits[0]), "473");
    // The factory matrix equals the default one, so resetting also selects preset 1 again.
    Click(dialog, CBayerColorDlg::kResetToFactory);
    EXPECT_EQ(Current(0, 0), 281.0f);
    EXPECT_EQ(presets->GetCurSel(), 1);

    // Toggling the display mode turns the filter off and relabels the button, and the next frame
    // comes back as 8-bit indexed pixels instead of colour.
    Click(dialog, CBayerColorDlg::kDisplayMode);
    EXPECT_FALSE(m_filter->IsActive());
    EXPECT_EQ(dialog.GetDlgItemText(CBayerColorDlg::kDisplayMode), "Display Color");
    CFrameImage mosaic;
    ASSERT_EQ(m_source.GetFrame(1, &mosaic, 0), 1);
    EXPECT_EQ(mosaic.GetBitmap()->GetPixelFormat(), imaging::PixelFormat8bppIndexed);
    // The Advanced button is relabelled "<< Basic" once the dialog is expanded.
    Click(dialog, CBayerColorDlg::kAdvanced);
    EXPECT_EQ(dialog.GetDlgItemText(CBayerColorDlg::kAdvanced), "<< Basic");
}

// Gain fields start at 100 and clamp to the range 0 to 400 when the field loses focus.
TEST_F(BayerColorDlgTest, GainsAreClampedAndScaleTheRows) {
    CBayerColorDlg dialog(m_filter, QString());
    ASSERT_TRUE(dialog.Create(CBayerColorDlg::kTemplate, nullptr));
    EXPECT_EQ(dialog.GetDlgItemText(CBayerColorDlg::kGainEdits[0]), "100");
    // Each pair is the typed text and what the field shows after leaving it: 500 clamps to 400, -5
    // to 0, and 50 stays.
    const std::pair<const char*, const char*> typed[] = {{"500", "400"}, {"-5", "0"}, {"50", "50"}};
    for (const auto& [text, shown] : typed) {
        dialog.SetDlgItemText(CBayerColorDlg::kGainEdits[0], QString::fromLatin1(text));
        LeaveField(dialog, CBayerColorDlg::kGainEdits[0]);
        EXPECT_EQ(dialog.GetDlgItemText(CBayerColorDlg::kGainEdits[0]), shown) << text;
    }
    // The first gain ends at 50, so row 0 is scaled by 50 / 100: 281 x 0.5 = 140.5. The green
    // diagonal keeps 256 because its gain is still 100.
    Click(dialog, CBayerColorDlg::kGainsNow);
    EXPECT_EQ(Current(0, 0), 140.5f);
    EXPECT_EQ(Current(1, 1), 256.0f);
}

TEST_F(BayerColorDlgTest, LoadAndSaveColourCoefficientFiles) {
    CBayerColorDlg dialog(m_filter, QString());
    ASSERT_TRUE(dialog.Create(CBayerColorDlg::kTemplate, nullptr));
    ColorCoefficients file;
    // A diagonal matrix whose entries are easy to spot after loading.
    const float rows[3][3] = {{128, 0, 0}, {0, 128, 0}, {0, 0, 64}};
    std::memcpy(file.rows, rows, sizeof rows);
    ASSERT_TRUE(WriteColorCoefficients(WorkPath("in.clr"), file));
    // The file dialog answer is queued before the click that opens it.
    Prompter().AnswerFileDialog({WorkPath("in.clr")});
    Click(dialog, CBayerColorDlg::kLoad);
    // Entry (2, 2) reaches the filter and the ninth current field, because the fields run row by
    // row: 2 x 3 + 2 = 8.
    EXPECT_EQ(Current(2, 2), 64.0f);
    EXPECT_EQ(dialog.GetDlgItemText(CBayerColorDlg::kCurrentEdits[8]), "64");

    // Saving confirms with the full path, and the written file reads back byte for byte as the
    // loaded matrix.
    Prompter().AnswerFileDialog({WorkPath("out.clr")});
    Prompter().ExpectMessageBox("Color coefficients saved to file " + WorkPath("out.clr"), IDOK);
    Click(dialog, CBayerColorDlg::kSave);
    ColorCoefficients saved;
    ASSERT_TRUE(ReadColorCoefficients(WorkPath("out.clr"), &saved));
    EXPECT_EQ(std::memcmp(saved.rows, rows, sizeof rows), 0);

    // A file holding nothing but a short text fails to load with an error box, and the filter
    // keeps its 64.
    QFile bad(WorkPath("bad.clr"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("CLRFILEv.1");
    bad.close();
    Prompter().AnswerFileDialog({WorkPath("bad.clr")});
    Prompter().ExpectMessageBox(
        "Error loading color coefficients from file.  Bad format or unreadable.", IDOK);
    Click(dialog, CBayerColorDlg::kLoad);
    EXPECT_EQ(Current(2, 2), 64.0f);

    // The recording the dialog adjusts, and its side file, are never written over.
    QFile side(WorkPath("RAW0001.cfg"));
    ASSERT_TRUE(side.open(QIODevice::WriteOnly));
    side.write("side file");
    side.close();
    // For the open AVI and its .cfg side file alike, the save is refused with a message naming the
    // path, and the bytes read before and after must match.
    for (const char* name : {"RAW0001.avi", "RAW0001.cfg"}) {
        const QString path = WorkPath(name);
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        Prompter().AnswerFileDialog({path});
        Prompter().ExpectMessageBox(QStringLiteral("The file %1 is open as a recording or one of "
                                                   "its files and cannot be written.\nChoose "
                                                   "another file name.")
                                        .arg(path),
                                    IDOK);
        Click(dialog, CBayerColorDlg::kSave);
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes) << name;
    }
}

// Balancing on typed means scales the red and blue rows to green's mean and warns in order.
TEST_F(BayerColorDlgTest, GrayBalanceOnManualMeans) {
    CBayerColorDlg dialog(m_filter, QString());
    ASSERT_TRUE(dialog.Create(CBayerColorDlg::kTemplate, nullptr));
    // Manual means enable the mean fields and disable region selection.
    Click(dialog, CBayerColorDlg::kManualMeans);
    EXPECT_TRUE(dialog.GetDlgItem(CBayerColorDlg::kMeanEdits[0])->IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(CBayerColorDlg::kSelectRegion)->IsWindowEnabled());
    // Red at 255 triggers the saturation warning and blue at 0 triggers the zero warning; the
    // boxes are queued in the order they appear.
    dialog.SetDlgItemText(CBayerColorDlg::kMeanEdits[0], QStringLiteral("255"));
    dialog.SetDlgItemText(CBayerColorDlg::kMeanEdits[1], QStringLiteral("128"));
    dialog.SetDlgItemText(CBayerColorDlg::kMeanEdits[2], QStringLiteral("0"));
    Prompter().ExpectMessageBox(
        "One or more channels were saturated (= 255) during the balance operation.\nFor best "
        "results, avoid saturation by selecting a region in the image which should appear gray.",
        IDOK);
    Prompter().ExpectMessageBox(
        "One or more channels were found to be zero during the balance operation.\nFor best "
        "results, select a region in the image which should appear gray.",
        IDOK);
    Click(dialog, CBayerColorDlg::kBalanceNow);
    // Red is scaled to green's mean: 281 x 128 / 255 is about 141.05; green is the reference and
    // keeps 256.
    EXPECT_FLOAT_EQ(Current(0, 0), 281.0f * 128 / 255);
    EXPECT_EQ(Current(1, 1), 256.0f);
    EXPECT_EQ(Current(2, 2), 717.0f);  // a zero mean leaves its row

    // With all three means equal, the balance reports that the region is already balanced and
    // leaves the coefficients alone.
    for (int id : CBayerColorDlg::kMeanEdits)
        dialog.SetDlgItemText(id, QStringLiteral("90"));
    Prompter().ExpectMessageBox(
        "All channels were found to be equal during the balance operation.\nRegion already "
        "balanced.  No change was made to the color coefficients.\n",
        IDOK);
    Click(dialog, CBayerColorDlg::kBalanceNow);
    EXPECT_EQ(Current(1, 1), 256.0f);
}

}  // namespace
