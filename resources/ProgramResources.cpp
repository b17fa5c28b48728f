/*
 * Gathers the program's dialogs, tool bars, menus, accelerators, icons, bitmaps and strings into
 * one resource module and connects that module to the framework. Module builds the module once,
 * from dialog templates written inline here and from the template lists of the other resource
 * files, and keeps it for the rest of the run. Register adds the module to the resource chain,
 * chooses icon themes, and installs callbacks through which the framework later builds menus,
 * accelerator tables, form views and document strings by looking their ids up in the chain. Those
 * callbacks exist only after Register has run.
 */
#include "resources/ProgramResources.h"

#include "platform/framework/Accel.h"
#include "platform/framework/CommandIcon.h"
#include "platform/framework/ControlWidgets.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FormView.h"
#include "platform/framework/Menu.h"
#include "resources/CalibrationPanelTemplate.h"
#include "resources/ColorAdjustmentTemplate.h"
#include "resources/DeviceDialogTemplates.h"
#include "resources/DrawPropsTemplates.h"
#include "resources/LutColorAdjustTemplates.h"
#include "resources/NotesWindowTemplates.h"
#include "resources/OptionsPageTemplates.h"
#include "resources/PlayGroupTemplates.h"
#include "resources/PlayGroupToolBars.h"
#include "resources/PlaybackTabTemplates.h"
#include "resources/ProgramIcons.h"
#include "resources/ProgramMenus.h"
#include "resources/ProjectFrameTemplates.h"
#include "resources/RecordControlTemplates.h"
#include "resources/RecordPageTemplates.h"
#include "resources/RecordTemplates.h"
#include "resources/SaveDialogTemplates.h"
#include "resources/SmallDialogTemplates.h"
#include "resources/WizardTemplates.h"

#include <QIcon>
#include <QWidget>

#include <cmath>

#include <utility>

namespace {

// A form view's controls: the dialog template's items in the form, each at its rectangle in
// the template font's dialog units, as a dialog would make them.
BOOL BuildForm(CWnd* form, UINT nIDTemplate, CSize* size) {
    // The id is looked up across every module in the chain, so a form view can use a template from
    // any of them. A missing template, or a form without a widget, returns FALSE and creates
    // nothing.
    const DialogTemplate* tmpl = CResourceChain::FindDialog(nIDTemplate);
    QWidget* parent = form ? form->GetQWidget() : nullptr;
    if (!tmpl || !parent)
        return FALSE;
    // The template's font sets the dialog base units, so the same template grows with a larger
    // font. The parent takes the same font so that the controls' text matches the sizes worked out
    // from it.
    const QFont font = CDialog::TemplateFont(*tmpl);
    const CSize base = CDialog::DialogBaseUnits(font);
    // Converts dialog units to pixels, at four horizontal units per base width and eight vertical
    // units per base height. Each edge is rounded on its own, from x and from x + cx, so items
    // that touch in the template still touch after rounding. With base units of 6 by 13, an item
    // at x 7 and width 206 spans lround(10.5)=11 to lround(319.5)=320 px.
    const auto pixels = [&base](int x, int y, int cx, int cy) {
        const auto across = [&base](int v) {
            return static_cast<int>(std::lround(v * base.cx / 4.0));
        };
        const auto down = [&base](int v) {
            return static_cast<int>(std::lround(v * base.cy / 8.0));
        };
        return CRect(across(x), down(y), across(x + cx), down(y + cy));
    };
    // The rectangles are built in the items' order, so rectangle i belongs to item i when both are
    // handed to CreateDialogControls.
    std::vector<CRect> rects;
    for (const DialogItemTemplate& item : tmpl->items)
        rects.push_back(pixels(item.x, item.y, item.cx, item.cy));
    parent->setFont(font);
    CreateDialogControls(*tmpl, parent, rects);
    // The size is optional. When it is given, it receives the whole template's extent in the same
    // pixels, taken from a rectangle that runs from the origin to cx by cy.
    if (size)
        *size = pixels(0, 0, tmpl->cx, tmpl->cy).Size();
    return TRUE;
}

// Copies a menu template into a live menu, depth first. Each popup item gets a new popup menu,
// which a recursive call fills before it is appended. Every other item is appended with its
// command id. Flags and text pass through unchanged.
void FillMenu(CMenu& menu, const std::vector<MenuItemTemplate>& items) {
    for (const MenuItemTemplate& item : items) {
        if (item.flags & MF_POPUP) {
            CMenu popup;
            popup.CreatePopupMenu();
            FillMenu(popup, item.popup);
            menu.AppendMenu(item.flags, reinterpret_cast<UINT_PTR>(&popup), item.text);
        } else {
            menu.AppendMenu(item.flags, item.id, item.text);
        }
    }
}

}  // namespace

const CResourceModule& CProgramResources::Module() {
    // The lambda runs on the first call only. The function-local static then keeps the module for
    // the rest of the program, so the pointer that Register gives the resource chain stays valid.
    // C++ makes that first initialization safe when threads reach it at the same time.
    static const CResourceModule module = [] {
        CResourceModule m;
        m.name = QStringLiteral("Reelmark");
        // The progress dialogs: the bar, a line of text and Cancel.
        for (const auto& [id, caption] :
             {std::pair<UINT, const char*>{184, "Progress"}, {30109, "Please Wait"}}) {
            DialogTemplate dialog;
            dialog.id = id;
            dialog.caption = QString::fromLatin1(caption);
            dialog.cx = 220;
            dialog.cy = 62;
            dialog.items = {
                {DlgControl::Static, 1014, QString(), 7, 7, 206, 10},
                {DlgControl::Progress, 1013, QString(), 7, 20, 206, 12},
                {DlgControl::Button, IDCANCEL, QStringLiteral("Cancel"), 163, 40, 50, 14,
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP},
            };
            m.dialogs.push_back(dialog);
        }
        // The About box has six text lines with empty text above an OK button. The template
        // supplies only their positions and ids.
        DialogTemplate about;
        about.id = 100;
        about.caption = QStringLiteral("About");
        about.cx = 235;
        about.cy = 120;
        about.items = {
            {DlgControl::Static, 1005, QString(), 10, 10, 215, 10},
            {DlgControl::Static, 1006, QString(), 10, 22, 215, 10},
            {DlgControl::Static, 1007, QString(), 10, 40, 215, 10},
            {DlgControl::Static, 1008, QString(), 10, 52, 215, 18},
            {DlgControl::Static, 1009, QString(), 10, 72, 215, 10},
            {DlgControl::Static, 1010, QString(), 10, 84, 215, 10},
            {DlgControl::Button, IDOK, QStringLiteral("OK"), 175, 100, 50, 14,
             WS_CHILD | WS_VISIBLE | WS_TABSTOP},
        };
        m.dialogs.push_back(about);
        // A list box of windows sits above OK, which is the default button, and Cancel. The list
        // holds no entries in the template.
        DialogTemplate windows;
        windows.id = 208;
        windows.caption = QStringLiteral("Windows");
        windows.cx = 186;
        windows.cy = 130;
        windows.items = {
            {DlgControl::Static, 1014, QStringLiteral("Select window to activate:"), 7, 7, 172, 10},
            {DlgControl::ListBox, 2121, QString(), 7, 19, 172, 84,
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL},
            {DlgControl::Button, IDOK, QStringLiteral("OK"), 75, 109, 50, 14,
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
            {DlgControl::Button, IDCANCEL, QStringLiteral("Cancel"), 129, 109, 50, 14,
             WS_CHILD | WS_VISIBLE | WS_TABSTOP},
        };
        m.dialogs.push_back(windows);
        // The program options: the tabs of its pages over OK and Cancel.
        DialogTemplate options;
        options.id = 186;
        options.caption = QStringLiteral("Program Options");
        options.cx = 300;
        options.cy = 220;
        options.items = {
            {DlgControl::Tab, 1661, QString(), 7, 7, 286, 184, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
            {DlgControl::Button, IDOK, QStringLiteral("OK"), 189, 199, 50, 14,
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
            {DlgControl::Button, IDCANCEL, QStringLiteral("Cancel"), 243, 199, 50, 14,
             WS_CHILD | WS_VISIBLE | WS_TABSTOP},
        };
        m.dialogs.push_back(options);
        // Each of the following lists is copied in whole. The dialogs vector ends up with the
        // inline templates first and then these lists, in the order written.
        m.dialogs.push_back(ColorAdjustmentTemplate());
        m.dialogs.push_back(CalibrationPanelTemplate());
        for (DialogTemplate& dialog : DrawPropsTemplates())
            m.dialogs.push_back(dialog);
        for (DialogTemplate& page : OptionsPageTemplates())
            m.dialogs.push_back(page);
        for (DialogTemplate& page : PlaybackTabTemplates())
            m.dialogs.push_back(page);
        for (DialogTemplate& bar : ProjectFrameTemplates())
            m.dialogs.push_back(bar);
        for (DialogTemplate& dialog : SaveDialogTemplates())
            m.dialogs.push_back(dialog);
        for (DialogTemplate& dialog : DeviceDialogTemplates())
            m.dialogs.push_back(dialog);
        for (DialogTemplate& page : RecordControlTemplates())
            m.dialogs.push_back(page);
        for (DialogTemplate& dialog : RecordTemplates())
            m.dialogs.push_back(dialog);
        for (DialogTemplate& page : LutColorAdjustTemplates())
            m.dialogs.push_back(page);
        for (DialogTemplate& dialog : SmallDialogTemplates())
            m.dialogs.push_back(dialog);
        for (DialogTemplate& dialog : PlayGroupTemplates())
            m.dialogs.push_back(dialog);
        for (DialogTemplate& dialog : NotesWindowTemplates())
            m.dialogs.push_back(dialog);
        for (DialogTemplate& page : RecordPageTemplates())
            m.dialogs.push_back(page);
        for (DialogTemplate& dialog : WizardTemplates())
            m.dialogs.push_back(dialog);
        // The play group's tool bars come first and the main tool bars are appended after them.
        // The assignment replaces anything already in the vector.
        m.toolBars = PlayGroupToolBars();
        for (ToolBarTemplate& bar : MainToolBars())
            m.toolBars.push_back(bar);
        // Menus, accelerators and command-icon names are each taken whole from their own builders.
        m.menus = ProgramMenus();
        m.accelerators = ProgramAccelerators();
        m.commandIcons = CommandIconNames();
        // The notes window's note-step buttons.
        m.namedIcons = {
            {QStringLiteral("BACKICON"), QStringLiteral("reelmark-note-back")},
            {QStringLiteral("STEPICON"), QStringLiteral("reelmark-note-step")},
        };
        // The Connection Assistant's pictures: its left panel and one per kind of device.
        m.bitmaps = {
            {229, QStringLiteral(":/bitmaps/device_datacard.png")},
            {230, QStringLiteral(":/bitmaps/device_camera.png")},
            {231, QStringLiteral(":/bitmaps/connection_panel.png")},
            {232, QStringLiteral(":/bitmaps/device_timing.png")},
            // The record pages' device tree: detail, data card, devices, camera.
            {185, QStringLiteral(":/bitmaps/record_tree.png")},
            // The picture button of a project's control panel.
            {414, QStringLiteral(":/bitmaps/control_panel.png")},
            // The record controller's background behind its device windows.
            {346, QStringLiteral(":/bitmaps/record_controller_background.png")},
            // The play group's background behind its member windows.
            {342, QStringLiteral(":/bitmaps/play_group_background.png")},
        };
        // The buttons that add devices (and videos and data to a play group) and the record
        // buttons.
        m.icons = {
            {187, QStringLiteral(":/bitmaps/add_camera.png")},
            {188, QStringLiteral(":/bitmaps/add_card.png")},
            {189, QStringLiteral(":/bitmaps/trigger.png")},
            {190, QStringLiteral(":/bitmaps/idle.png")},
            {191, QStringLiteral(":/bitmaps/record.png")},
            {192, QStringLiteral(":/bitmaps/stop.png")},
            {193, QStringLiteral(":/bitmaps/live.png")},
            // The record controller's camera and data-card windows.
            {138, QStringLiteral(":/bitmaps/device_camera.png")},
            {151, QStringLiteral(":/bitmaps/device_datacard.png")},
            // The capture wizard's zoom buttons.
            {108, QStringLiteral(":/bitmaps/zoom_in.png")},
            {109, QStringLiteral(":/bitmaps/zoom_out.png")},
            // The title bars of a play group's video, data and notes windows.
            {138, kThemeIconPrefix + QStringLiteral("video-x-generic")},
            {151, kThemeIconPrefix + QStringLiteral("x-office-spreadsheet")},
            {153, kThemeIconPrefix + QStringLiteral("text-x-generic")},
        };
        // The string table maps ids to display text. The document strings are newline-separated
        // fields in which the filter name and the extension list sit at fixed positions, with
        // empty fields around them.
        m.strings = {
            {100, QStringLiteral("OLE initialization failed.  Make sure that the OLE libraries "
                                 "are the correct version.")},
            {16384, QStringLiteral("For technical support please contact:")},
            {16385, QStringLiteral("Tolvar Technical Support")},
            {16386, QStringLiteral("support@tolvar.example")},
            {16395, QStringLiteral("https://www.tolvar.example/support")},
            {16390, QStringLiteral("Would you like to Export the data using real units?")},
            {16396, QStringLiteral("Erase device memory?")},
            {16387,
             QStringLiteral("Another instance of this application was detected. Shutting Down.")},
            // Document strings: the kinds of file each window type opens (filter name and
            // ";"-separated extensions).
            {145, QStringLiteral("\n\n\nVideo File Types (*.avi;*.raw;*.bmp;*.tif;*.jpg;*.pvi)\n"
                                 ".avi;.raw;.bmp;.tif;.jpg;.pvi\n\n")},
            // The record controller's status panes before their first update.
            {59142, QStringLiteral("-- Idle")},
            {59143, QStringLiteral(" ")},
            {59144, QStringLiteral("No Mssg - ")},
            {134, QStringLiteral("\nRecord Controller\nRecord Controller\nRecord Controller Files "
                                 "(*.recc)\n.recc\n\n")},
            {151, QStringLiteral("\n\n\nData Files (*.mdat;*.au2;*.vidatqn)\n"
                                 ".mdat;.au2;.vidatqn\n\n")},
        };
        // Command strings join this table after the fixed strings above are in place.
        m.strings.merge(CommandStrings());
        return m;
    }();
    return module;
}

void CProgramResources::Register() {
    // The chain receives a pointer to the static module, which outlives every lookup. Calling
    // Module here also forces the module to be built at this point if it was not built earlier.
    CResourceChain::AddModule(&Module());
    // The desktop's own theme answers first; the one the setup installs fills its gaps and
    // stands in where no desktop names a theme.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == "hicolor")
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // Only an empty theme name is filled, so a theme the desktop already names is kept. The
    // fallback above is likewise replaced only when it is empty or the generic hicolor set.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    // From here on, the framework routes icon painting, menu loading, accelerators, form views and
    // document strings through the callbacks below. Each callback resolves its id through the
    // resource chain.
    AfxSetIconPainter(&CProgramIcons::Draw);
    // An id that no module in the chain defines returns FALSE and leaves the menu untouched.
    // Otherwise the menu is filled from the template.
    AfxSetMenuLoader([](UINT nID, CMenu& menu) -> BOOL {
        const MenuTemplate* tmpl = CResourceChain::FindMenu(nID);
        if (!tmpl)
            return FALSE;
        FillMenu(menu, tmpl->items);
        return TRUE;
    });
    // An unknown id yields an empty accelerator list rather than a failure.
    AfxSetAcceleratorLoader([](UINT nID) {
        const AcceleratorTable* table = CResourceChain::FindAccelerators(nID);
        return table ? table->entries : std::vector<ACCEL>();
    });
    AfxSetFormTemplateBuilder(&BuildForm);
    // Document strings come from the same string table that LoadString reads. The text starts
    // empty and is returned in whatever state LoadString leaves it.
    AfxSetDocStringLoader([](UINT nID) {
        QString text;
        LoadString(nID, text);
        return text;
    });
}
