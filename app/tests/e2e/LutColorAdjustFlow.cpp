/*
 * Registers a module, opens the sample recording into a project, shows the control panel, switches
 * to its "Image Process" tab and checks that every look-up-table editor control lies fully inside
 * each widget around it. It then types a red brightness of 80 and waits for the screen grab of the
 * video area to brighten, and clicks Reset and waits for it to return. EditorControl finds
 * controls by their "controlId" property, and MeanGrey turns each grab into one number to compare
 * against the grab taken before any change.
 */
#include "app/tests/e2e/E2eSupport.h"
#include "groups/GeneralFrame.h"
#include "shell/MainFrame.h"
#include "views/VidView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QTabBar>
#include <QTest>

// The sample opens into a project; the user shows its control panel from the View menu, picks
// the "Image Process" tab and types a brightness into the look-up-table editor: the picture on
// the screen gets brighter at once, and Reset brings it back.

namespace {

using LutColorAdjustFlow = ProgramTest;

// The editor's brightness field of the red channel, and its Reset button.
constexpr int kBrightnessRed = 1407;
constexpr int kReset = 1413;

// Returns the first child of type T whose "controlId" property equals id, or null; a child without
// the property reads as 0.
template <class T>
T* EditorControl(QWidget* page, int id) {
    for (T* widget : page->findChildren<T*>())
        if (widget->property("controlId").toInt() == id)
            return widget;
    return nullptr;
}

// Averages qGray over every pixel; std::max gives 0 for an empty image instead of dividing by
// zero.
double MeanGrey(const QImage& shot) {
    double sum = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            sum += qGray(shot.pixel(x, y));
    return sum / std::max(1, shot.width() * shot.height());
}

TEST_F(LutColorAdjustFlow, BrightnessFromTheImageProcessPageShowsInThePicture) {
    // The module is registered before the program starts; a nonzero exit fails the test and prints
    // the tool's output.
    QProcess regsvr;
    regsvr.start(QStringLiteral(RM_REGSVR), {QStringLiteral(RM_LEVORA_MODULE)});
    ASSERT_TRUE(regsvr.waitForFinished(60000));
    ASSERT_EQ(regsvr.exitCode(), 0) << regsvr.readAll().toStdString();

    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CVidView* video = FindWindowOf<CVidView>();
    ASSERT_NE(video, nullptr);
    CGeneralFrame* project = FindWindowOf<CGeneralFrame>();
    ASSERT_NE(project, nullptr);
    QWidget* area = video->GetQWidget();
    QImage before;
    // The baseline is kept only once the area shows some spread, so a flat area grabbed before the
    // first picture is not taken as "before".
    ASSERT_TRUE(WaitFor([&] {
        before = GrabFromScreen(window, area);
        return Spread(before) > 10;
    })) << "the video area is flat";

    CControlPanelBar& panel = project->GetControlPanelBar();
    // The menu action is triggered only for a hidden panel, so a panel already shown is left
    // alone.
    if (!panel.IsVisible()) {
        QAction* show = MenuAction(window, QStringLiteral("View/Control Panel"));
        ASSERT_NE(show, nullptr);
        show->trigger();
    }
    ASSERT_TRUE(WaitFor([&] { return panel.IsVisible(); })) << "View/Control Panel";
    auto* tabs = qobject_cast<QTabBar*>(panel.GetTabCtrl().GetQWidget());
    ASSERT_NE(tabs, nullptr);
    int imageTab = -1;
    // The last tab with that text wins; imageTab stays -1 if there is none.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("Image Process"))
            imageTab = i;
    ASSERT_GE(imageTab, 0) << "no Image Process tab";
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(imageTab).center());
    QWidget* page = project->GetImageProcessPage().GetQWidget();
    ASSERT_TRUE(WaitFor([&] { return page->isVisible(); })) << "the page does not show";
    EXPECT_FALSE(page->isWindow()) << "the page is a window of its own, not in the panel";

    auto* brightness = EditorControl<QLineEdit>(page, kBrightnessRed);
    ASSERT_NE(brightness, nullptr) << "the editor is not in the page";
    // Every control of the editor shows whole: none is cut off by the page, the panel or the
    // window around them.
    for (QWidget* control : page->findChildren<QWidget*>()) {
        // Only visible controls that carry a controlId, are not group boxes and sit directly in
        // the widget named "LutEditDialog" are checked.
        if (!control->isVisible() || !control->property("controlId").isValid() ||
            qobject_cast<QGroupBox*>(control) ||
            control->parentWidget()->objectName() != QStringLiteral("LutEditDialog"))
            continue;
        // Each ancestor up to the top-level window gets the control's rectangle mapped into its
        // own coordinates, and each one that cuts it off adds a separate failure.
        for (QWidget* around = control->parentWidget(); around; around = around->parentWidget()) {
            const QRect place(control->mapTo(around, QPoint(0, 0)), control->size());
            EXPECT_TRUE(around->rect().contains(place))
                << control->property("controlId").toInt() << " is cut off by "
                << around->metaObject()->className();
        }
    }
    ASSERT_TRUE(WaitFor([&] { return brightness->isEnabled(); }))
        << "the editor is not enabled for the project's video";
    brightness->setFocus();
    // Selecting all first makes the typed "80" replace the field's text rather than add to it.
    brightness->selectAll();
    QTest::keyClicks(brightness, QStringLiteral("80"));
    QTest::keyClick(brightness, Qt::Key_Return);
    EXPECT_TRUE(page->isVisible()) << "Return in the field took the page away";
    // With a baseline mean of 100, the grab must exceed 125 to pass.
    const double grey = MeanGrey(before);
    EXPECT_TRUE(WaitFor([&] { return MeanGrey(GrabFromScreen(window, area)) > grey + 25; }))
        << "the picture did not get brighter than " << grey;

    auto* reset = EditorControl<QAbstractButton>(page, kReset);
    ASSERT_NE(reset, nullptr);
    QTest::mouseClick(reset, Qt::LeftButton);
    // Reset passes once the mean is back within 3 of the baseline, e.g. between 97 and 103 for a
    // baseline of 100.
    EXPECT_TRUE(WaitFor([&] {
        return std::abs(MeanGrey(GrabFromScreen(window, area)) - grey) < 3;
    })) << "Reset did not bring the picture back";
}

}  // namespace
