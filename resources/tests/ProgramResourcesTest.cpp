#include "platform/framework/CommandIcon.h"
#include "platform/framework/ControlWidgets.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/ResourceChain.h"
#include "resources/ProgramIcons.h"
#include "resources/ProgramMenus.h"
#include "resources/ProgramResources.h"
#include "testsupport/DesktopIconTheme.h"
#include "testsupport/IsolatedTest.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <map>

// Every dialog template the program and its sensor library carry, laid out: a click at the
// centre of each enabled control reaches that control, not a group box or a neighbour drawn
// over it; and the pages that panels hold are child templates.

namespace {

class ProgramResourcesTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        CResourceChain::AddModule(&CProgramResources::Module());
        QString error;
        ASSERT_TRUE(CResourceChain::LoadLibrary(QStringLiteral(SENSOR_RESOURCE_LIBRARY), &error))
            << error.toStdString();
    }
    void TearDown() override {
        CResourceChain::UnloadLibrary(QStringLiteral(SENSOR_RESOURCE_LIBRARY));
        CResourceChain::RemoveModule(&CProgramResources::Module());
        IsolatedTest::TearDown();
    }
};

bool IsGroupBox(const DialogItemTemplate& item) {
    return item.type == DlgControl::Button && (item.style & BS_TYPEMASK) == BS_GROUPBOX;
}

// Controls a user operates: enabled, visible, with an id of their own in the template.
std::vector<const DialogItemTemplate*> OperableControls(const DialogTemplate& tmpl) {
    std::map<int, int> uses;
    for (const DialogItemTemplate& item : tmpl.items)
        ++uses[item.id];
    std::vector<const DialogItemTemplate*> controls;
    for (const DialogItemTemplate& item : tmpl.items) {
        if (item.id <= 0 || item.id == 0xFFFF || uses[item.id] > 1 || IsGroupBox(item) ||
            item.type == DlgControl::Static || (item.style & WS_DISABLED) ||
            !(item.style & WS_VISIBLE) || item.cx <= 0 || item.cy <= 0)
            continue;
        controls.push_back(&item);
    }
    return controls;
}

TEST_F(ProgramResourcesTest, AClickAtEachControlsCentreReachesIt) {
    int checked = 0;
    for (const QString& name : CResourceChain::ModuleNames()) {
        const CResourceModule* module = CResourceChain::FindModule(name);
        ASSERT_NE(module, nullptr);
        for (const DialogTemplate& original : module->dialogs) {
            // Child templates (pages, panels) are laid out on their own: only the order and
            // rectangles of their controls matter here.
            DialogTemplate tmpl = original;
            tmpl.style = (tmpl.style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
            CDialog dlg(&tmpl);
            ASSERT_TRUE(dlg.CreateIndirect(&tmpl)) << original.id;
            QWidget* window = dlg.GetQWidget();
            for (const DialogItemTemplate* item : OperableControls(tmpl)) {
                CWnd* control = dlg.GetDlgItem(item->id);
                ASSERT_NE(control, nullptr) << original.id << " " << item->id;
                QWidget* widget = control->GetQWidget();
                QWidget* hit = window->childAt(widget->geometry().center());
                EXPECT_TRUE(hit == widget || widget->isAncestorOf(hit))
                    << name.toStdString() << " dialog " << original.id << " \""
                    << original.caption.toStdString() << "\": control " << item->id << " \""
                    << item->text.toStdString() << "\" is covered by "
                    << (hit ? hit->metaObject()->className() : "nothing");
                ++checked;
            }
            dlg.DestroyWindow();
        }
    }
    EXPECT_GT(checked, 500);
}

// The program's own icons, by command and by name, are drawn by the program even where the
// desktop theme carries the program's icon (written there by its first start or by installing
// it): a theme asked for "reelmark-play" would answer with "reelmark". Each shows a picture of
// its own: none is the program's icon, and two icons of different names never look alike.
TEST_F(ProgramResourcesTest, NamedIconsAreDrawnByTheProgram) {
    CProgramResources::Register();
    const auto picture = [](const QIcon& icon) {
        return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage programIcon = picture(CProgramIcons::Draw(QStringLiteral("reelmark-program")));
    ASSERT_FALSE(programIcon.isNull());
    const DesktopIconTheme theme(QStringLiteral("reelmark"), programIcon);
    // What the theme shows for any name that starts with the program's.
    const QImage themeIcon = picture(QIcon::fromTheme(QStringLiteral("reelmark-play")));
    ASSERT_FALSE(themeIcon.isNull()) << "the theme does not stand in for the program's names";

    std::map<QString, QImage> drawn;
    const auto expectOwnPicture = [&](const QString& name, const QIcon& icon) {
        SCOPED_TRACE(name.toStdString());
        const QImage image = picture(icon);
        ASSERT_FALSE(image.isNull());
        EXPECT_NE(image, programIcon) << "shows the program's icon";
        EXPECT_NE(image, themeIcon) << "shows the theme's icon of the program";
        for (const auto& [other, otherImage] : drawn) {
            if (other != name) {
                EXPECT_NE(image, otherImage) << "looks like " << other.toStdString();
            }
        }
        drawn.emplace(name, image);
    };
    for (const auto& [id, name] : CommandIconNames()) {
        if (!CProgramIcons::Draw(name).isNull())
            expectOwnPicture(name, AfxCommandIcon(id));
    }
    expectOwnPicture(QStringLiteral("reelmark-note-back"),
                     AfxNamedIcon(QStringLiteral("BACKICON")));
    expectOwnPicture(QStringLiteral("reelmark-note-step"),
                     AfxNamedIcon(QStringLiteral("STEPICON")));
    EXPECT_GT(drawn.size(), 20u);
    EXPECT_TRUE(AfxNamedIcon(QStringLiteral("NOSUCHICON")).isNull());
}

// The pages that control panels, record panels and controllers hold inside them are child
// templates: a page made from a window template floats over the program instead of standing in
// its panel.
TEST_F(ProgramResourcesTest, PagesHostedInsidePanelsAreChildTemplates) {
    const struct {
        UINT id;
        const char* page;
    } pages[] = {
        {181, "Playback"},       {1625, "Play Control"},    {182, "Analysis"},
        {30049, "group colour"}, {30100, "project colour"}, {1629, "Calibration"},
        {173, "Devices"},        {179, "Data Trigger"},     {180, "Video Trigger"},
        {207, "Trigger Adjust"}, {340, "Record"},           {1592, "Record Control"},
        {30060, "Sensor"},
    };
    for (const auto& page : pages) {
        const DialogTemplate* tmpl = CResourceChain::FindDialog(page.id);
        ASSERT_NE(tmpl, nullptr) << page.page;
        EXPECT_TRUE(tmpl->style & WS_CHILD) << page.page << " " << page.id;
        EXPECT_FALSE(tmpl->style & (WS_POPUP | WS_CAPTION)) << page.page << " " << page.id;
    }
}

}  // namespace
