/*
 * Tests of the font preview popup and of the face list in the drawing properties dialog. For each
 * test, a fixture registers a resource module holding the properties dialog templates, so the
 * dialogs can be created from them, and removes it afterwards. The tests check where and when the
 * preview shows. They also check how the list sorts faces and keeps recent picks on top, which
 * icon each entry shows, and that closing the list or a tick of its timer hides the preview.
 */
#include "platform/framework/ResourceChain.h"
#include "resources/DrawPropsTemplates.h"
#include "testsupport/IsolatedTest.h"
#include "views/DrawPropsDlg.h"
#include "views/FontNameCombo.h"
#include "views/FontPreviewWnd.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace {

class FontPreviewTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        m_module.dialogs = DrawPropsTemplates();
        CResourceChain::AddModule(&m_module);
    }
    // Takes the module out of the chain before m_module is destroyed with the fixture, so the
    // chain is left holding no pointer to it.
    void TearDown() override {
        CResourceChain::RemoveModule(&m_module);
        IsolatedTest::TearDown();
    }
    CResourceModule m_module;
};

TEST_F(FontPreviewTest, ShowsEachFaceOnceWhereItWasFirstAsked) {
    CFontPreviewWnd preview;
    ASSERT_TRUE(preview.Create());
    QWidget* popup = preview.GetQWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());
    preview.ShowFace(10, 10, QString());  // The empty first face: nothing to show.
    EXPECT_FALSE(popup->isVisible());
    // A face name that matches no font still shows the popup, placed at the given top-left point
    // and wider than its padding alone.
    preview.ShowFace(40, 50, QStringLiteral("No Such Face 123"));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(preview.GetFace(), "No Such Face 123");
    EXPECT_EQ(popup->pos(), QPoint(40, 50));
    EXPECT_GT(popup->width(), CFontPreviewWnd::kPadding);
    // Asking again for the face already shown leaves the popup where that face was first asked.
    preview.ShowFace(90, 90, QStringLiteral("No Such Face 123"));
    EXPECT_EQ(popup->pos(), QPoint(40, 50));
}

TEST_F(FontPreviewTest, ListSortsFacesAndKeepsSixRecentOnTop) {
    // The properties dialog's face list.
    CDrawPropsDlg dialog;
    ASSERT_TRUE(dialog.Create(CDrawPropsDlg::kTemplate));
    CFontNameCombo& combo = dialog.FaceList();
    ASSERT_TRUE(combo.GetSafeHwnd());
    // Sorting ignores case: "arial" comes first and "Times" last, whereas plain code-unit order
    // would put "Courier" and "Helvetica" before "arial".
    combo.FillFontList({"Times", "arial", "Courier", "Helvetica"});
    ASSERT_EQ(combo.GetCount(), 4);
    EXPECT_EQ(combo.GetLBText(0), "arial");
    EXPECT_EQ(combo.GetLBText(3), "Times");
    // Seven picks against the kMaxRecent limit: the newest lands on top, the recent block ends at
    // index 5 and the sorted faces start again at index 6.
    for (const char* face : {"A1", "A2", "A3", "A4", "A5", "A6", "A7"})
        combo.SelectFace(QString::fromLatin1(face));
    EXPECT_EQ(combo.GetLBText(0), "A7");
    EXPECT_EQ(combo.GetCount(), 4 + CFontNameCombo::kMaxRecent);
    EXPECT_EQ(combo.GetItemData(5), CFontNameCombo::kRecent);
    EXPECT_EQ(combo.GetLBText(6), "arial");
    combo.SelectFace("A3");  // Moves to the top rather than appearing twice.
    EXPECT_EQ(combo.GetLBText(0), "A3");
    EXPECT_EQ(combo.GetCount(), 4 + CFontNameCombo::kMaxRecent);
    int copies = 0;
    for (int i = 0; i < combo.GetCount(); ++i)
        copies += combo.GetLBText(i) == "A3";
    EXPECT_EQ(copies, 1);
    dialog.DestroyWindow();
}

// Every entry shows the icon of its face's kind; the preview goes when the list closes, by
// closing or, should the list vanish unheard, at the next tick of the list's timer, and the
// face chosen when the list closed becomes a recent one.
TEST_F(FontPreviewTest, ListShowsKindIconsAndTheClosedListTakesItsChoice) {
    CDrawPropsDlg dialog;
    ASSERT_TRUE(dialog.Create(CDrawPropsDlg::kTemplate));
    CFontNameCombo& combo = dialog.FaceList();
    combo.FillFontList({"Times", "arial", "Courier", "Helvetica"});
    auto* box = qobject_cast<QComboBox*>(combo.GetQWidget());
    ASSERT_NE(box, nullptr);
    // One icon per face kind, each different from the others, so an entry showing the wrong kind
    // would fail the comparison below.
    const QImage icons[] = {CFontNameCombo::KindIcon(CFontNameCombo::kBitmapFace),
                            CFontNameCombo::KindIcon(CFontNameCombo::kOutlineFace),
                            CFontNameCombo::KindIcon(CFontNameCombo::kPrinterFace)};
    EXPECT_NE(icons[0], icons[1]);
    EXPECT_NE(icons[1], icons[2]);
    EXPECT_NE(icons[0], icons[2]);
    combo.SelectFace("Courier");
    for (int i = 0; i < combo.GetCount(); ++i) {
        SCOPED_TRACE(i);
        // Renders the entry's icon at 15 by 15 and converts it to premultiplied ARGB32 before
        // comparing it with the icon of that entry's kind.
        const QImage shown = box->itemIcon(i).pixmap(15, 15).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown, icons[combo.GetFaceKind(combo.GetLBText(i))]);
    }

    QWidget* preview = combo.Preview().GetQWidget();
    ASSERT_NE(preview, nullptr);
    dialog.ShowWindow(SW_SHOW);
    // Opens the list first so that previewing item 3 happens while the list is showing.
    box->showPopup();
    combo.PreviewItem(3);
    EXPECT_TRUE(preview->isVisible());
    box->setCurrentIndex(3);
    // Reads the chosen text before closing, since closing moves that face to the top as a recent
    // entry and shifts every index.
    const QString chosen = combo.GetLBText(3);
    box->hidePopup();
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(combo.GetLBText(0), chosen);
    EXPECT_EQ(combo.GetItemData(0), CFontNameCombo::kRecent);

    // A preview left showing without its list goes at the timer's tick.
    combo.Preview().ShowFace(10, 10, "Times");
    ASSERT_TRUE(preview->isVisible());
    // Delivers the list's preview timer tick at once instead of waiting for the timer.
    combo.SendMessage(WM_TIMER, CFontNameCombo::kPreviewTimer, 0);
    EXPECT_FALSE(preview->isVisible());
    dialog.DestroyWindow();
}

}  // namespace
