/*
 * Builds, once, the sensor resource module in memory: eleven dialog templates, the data display's
 * menu and the bitmap and icon images. Small helpers turn a control kind, an id, a caption, a
 * position, a size and Win32 style bits into DialogItemTemplate values, and Dialog makes an empty
 * DialogTemplate that each builder fills with its items. MakeModule gathers the built dialogs, the
 * menu and the images into a CResourceModule. SondrelModule returns that object by reference and
 * RmResourceModule returns it by pointer.
 */
#include "sensorres/SondrelModule.h"

#include "platform/framework/ControlWidgets.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/ListCtrl.h"
#include "platform/framework/Menu.h"
#include "sensorres/SensorResourceIds.h"

namespace {

// Visible child controls that take part in keyboard tabbing; the styles below all build on this or
// on kChild.
constexpr DWORD kTab = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// Without WS_TABSTOP, for labels, group boxes and placeholders that focus never reaches.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kRadio = kTab | BS_AUTORADIOBUTTON;
constexpr DWORD kCheck = kTab | BS_AUTOCHECKBOX;
constexpr DWORD kGroup = kChild | BS_GROUPBOX;
constexpr DWORD kNotifyList = kTab | WS_VSCROLL | WS_BORDER | LBS_NOTIFY;
// The graph configuration's lists, where several channels are moved at once.
constexpr DWORD kMultiSelectList = kNotifyList | LBS_EXTENDEDSEL;
// The place the program's graph control takes over.
constexpr DWORD kReport = kTab | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
// Unlike kReport this has no WS_TABSTOP, so the static placeholder is passed over when tabbing.
constexpr DWORD kGraphPlace = kChild | WS_BORDER;

// Labels always get kChild, so no caller can make one a tab stop; several share id -1 because they
// are never looked up.
DialogItemTemplate Text(int id, const char* text, int x, int y, int cx, int cy) {
    return {DlgControl::Static, id, QString::fromUtf8(text), x, y, cx, cy, kChild};
}

// With the default style this is a plain push button; callers pass kRadio, kCheck or kGroup to
// make the same Button kind a radio button, check box or group box.
DialogItemTemplate Push(int id, const char* text, int x, int y, int cx, int cy,
                        DWORD style = kTab) {
    return {DlgControl::Button, id, QString::fromUtf8(text), x, y, cx, cy, style};
}

// Edits start with no text; the fields that only show computed values pass ES_READONLY.
DialogItemTemplate Field(int id, int x, int y, int cx, int cy, DWORD style = kTab | WS_BORDER) {
    return {DlgControl::Edit, id, QString(), x, y, cx, cy, style};
}

// BS_DEFPUSHBUTTON makes OK the button that Enter presses; both OK and Cancel are 50 by 14 units.
DialogItemTemplate OkButton(int x, int y) {
    return Push(IDOK, "OK", x, y, 50, 14, kTab | BS_DEFPUSHBUTTON);
}

DialogItemTemplate CancelButton(int x, int y) {
    return Push(IDCANCEL, "Cancel", x, y, 50, 14);
}

// The default style is a captioned popup with a system menu; pages that sit inside another window
// pass WS_CHILD instead. The items are left empty for the caller.
DialogTemplate Dialog(UINT id, const char* caption, int cx, int cy,
                      DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU) {
    DialogTemplate d;
    d.id = id;
    d.caption = QString::fromUtf8(caption);
    d.cx = cx;
    d.cy = cy;
    d.style = style;
    return d;
}

DialogTemplate TestTrigger() {
    DialogTemplate d = Dialog(SensorRes::kTestTriggerTemplate, "Test Trigger Controls", 186, 116);
    // Each group box is 36 units tall, so the Toggle button at y 20 lies inside the first box (y 7
    // to 43) and the slider at y 62 lies inside the second (y 49 to 85).
    d.items = {
        {DlgControl::Button, -1, QStringLiteral("Toggle Digital Line 6 (DIO6)"), 7, 7, 172, 36,
         kGroup},
        Push(1003, "Toggle", 67, 20, 50, 14),
        {DlgControl::Button, -1, QStringLiteral("Analog Output Voltage (DAC0)"), 7, 49, 172, 36,
         kGroup},
        {DlgControl::Slider, 1009, QString(), 15, 62, 156, 15, kTab},
        OkButton(68, 95),
    };
    return d;
}

DialogTemplate FormatSettings() {
    using namespace FormatSettingsId;
    DialogTemplate d = Dialog(SensorRes::kFormatSettingsTemplate, "Format Settings", 300, 210);
    // kSmallFont's WS_GROUP starts the radio group, and the WS_GROUP on kExportScaled closes it,
    // so the three font buttons switch only among themselves and not the check box.
    d.items = {
        {DlgControl::ListView, kChannelList, QString(), 7, 7, 286, 100, kReport},
        Text(-1, "Label:", 7, 116, 30, 8),
        Field(kLabel, 40, 114, 100, 12),
        Text(-1, "Units:", 150, 116, 30, 8),
        Field(kUnits, 183, 114, 50, 12),
        Text(-1, "Factor:", 7, 134, 30, 8),
        Field(kFactor, 40, 132, 60, 12),
        Text(-1, "Offset:", 150, 134, 30, 8),
        Field(kOffset, 183, 132, 60, 12),
        {DlgControl::Button, -1, QStringLiteral("Font"), 7, 150, 140, 52, kGroup},
        Push(kSmallFont, "Small Font (15 pt)", 14, 161, 120, 10, kRadio | WS_GROUP),
        Push(kLargeFont, "Large Font (30 pt)", 14, 174, 120, 10, kRadio),
        Push(kAutoFont, "Auto Select", 14, 187, 120, 10, kRadio),
        Push(kExportScaled, "Scale Data when Exporting", 155, 152, 138, 10, kCheck | WS_GROUP),
        OkButton(187, 189),
        CancelButton(243, 189),
    };
    return d;
}

DialogTemplate GraphConfig() {
    using namespace GraphConfigId;
    DialogTemplate d = Dialog(SensorRes::kGraphConfigTemplate, "Graph Configuration", 260, 200);
    // Both lists use extended selection so several channels move per Add or Remove; the buttons
    // sit in the 8-unit gap between the left list (x 7 to 107) and the right one (x 153 to 253).
    d.items = {
        Text(-1, "Displayed", 7, 7, 100, 8),
        Text(-1, "Chan.   Acq.   Disp.\tY-Label", 7, 17, 100, 8),
        {DlgControl::ListBox, kDisplayedList, QString(), 7, 27, 100, 100, kMultiSelectList},
        Push(kAdd, "< Add", 115, 50, 30, 14),
        Push(kRemove, "Remove >", 115, 70, 30, 14),
        Text(-1, "Not displayed", 153, 7, 100, 8),
        {DlgControl::ListBox, kHiddenList, QString(), 153, 27, 100, 100, kMultiSelectList},
        Push(kScaledView, "Scaled View", 7, 134, 100, 10, kCheck),
        Push(kCaptionOn, "Y-Axis Caption Channel:", 7, 148, 100, 10, kCheck),
        Field(kCaptionChannel, 110, 146, 30, 12, kTab | WS_BORDER | ES_READONLY),
        Push(kGridLines, "Grid Lines", 153, 134, 100, 10, kCheck),
        Push(kBlackBackground, "Black Background", 153, 148, 100, 10, kCheck),
        OkButton(147, 179),
        CancelButton(203, 179),
    };
    return d;
}

// The data display: the buttons along the top, the graph below them and the read-out panel on
// the right. The window lays out graph and panel itself whenever it is sized.
DialogTemplate DataDisplay(UINT id, const char* caption, DWORD style, const char* configure,
                           const char* values, bool editModeLabel) {
    using namespace DataDisplayId;
    DialogTemplate d = Dialog(id, caption, 400, 240, style);
    // x is the left edge of the next control in the top row.
    int x = 2;
    // Hands out the current x, then moves it past the control plus a 2-unit gap. Starting at 2:
    // Configure gets 2 and Values gets 62. With the label, Edit Mode gets 122 and Cursor gets 160.
    // Without it, Cursor gets 122, so every later button shifts 38 units left.
    auto next = [&x](int cx) {
        const int at = x;
        x += cx + 2;
        return at;
    };
    d.items.push_back(Push(kConfigure, configure, next(58), 2, 58, 12));
    d.items.push_back(Push(kValuesButton, values, next(58), 2, 58, 12));
    // Only the child variant passes true here, per MakeModule.
    if (editModeLabel)
        d.items.push_back(Text(-1, "Edit Mode:", next(36), 4, 36, 8));
    // WS_GROUP starts the Cursor, Zoom and Pan radio group, and the WS_GROUP on Back ends it, so
    // Back and Fwd are not pulled into the mode buttons.
    d.items.push_back(Push(kCursorMode, "Cursor", next(34), 3, 34, 10, kRadio | WS_GROUP));
    d.items.push_back(Push(kZoomMode, "Zoom", next(30), 3, 30, 10, kRadio));
    d.items.push_back(Push(kPanMode, "Pan", next(28), 3, 28, 10, kRadio));
    d.items.push_back(Push(kBack, "Back", next(24), 2, 24, 12, kTab | WS_GROUP));
    d.items.push_back(Push(kFwd, "Fwd", next(24), 2, 24, 12));
    d.items.push_back(Push(kDataCentric, "Data-centric", next(56), 3, 56, 10, kCheck));
    // Spans from just below the 14-unit button row to the bottom edge (16 + 224 = 240), and ends
    // at x 330, left of the read-out panel at x 338.
    d.items.push_back({DlgControl::Static, kGraph, QString(), 0, 16, 330, 224, kGraphPlace});
    // Unlike kNotifyList this has no LBS_NOTIFY, so the values list only shows values.
    d.items.push_back({DlgControl::ListBox, kValuesList, QString(), 338, 18, 54, 160,
                       kTab | WS_VSCROLL | WS_BORDER});
    d.items.push_back(Text(kIndexLabel, "Index:", 338, 184, 54, 8));
    d.items.push_back(Field(kIndexField, 338, 194, 44, 11, kTab | WS_BORDER | ES_READONLY));
    d.items.push_back(Text(kTimeLabel, "Time (s):", 338, 208, 54, 8));
    d.items.push_back(Field(kTimeField, 338, 218, 44, 11, kTab | WS_BORDER | ES_READONLY));
    return d;
}

// The sensor record page and its three record-controller variants share their controls: the
// rate and the numbers that follow from it, the commands, and the trigger controls below them
// (which the page keeps hidden).
DialogTemplate SensorRecord(UINT id, const char* caption) {
    // Bordered read-only fields that show values derived from the rate rather than take input.
    constexpr DWORD kShown = kTab | WS_BORDER | ES_READONLY;
    // As narrow as the record controller's page, which shows it below its record buttons.
    DialogTemplate d = Dialog(id, caption, 176, 200, WS_CHILD);
    // The rate and trigger-edge combos are drop-down lists that only pick an entry, while the
    // samples-per-frame combo (CBS_DROPDOWN) also takes typed text. Field 1013 is the only
    // editable field here. The Pre-trigger group box spans y 141 to 197 of the 200-unit height.
    d.items = {
        Text(-1, "Rate (Hz):", 4, 9, 55, 8),
        {DlgControl::ComboBox, 1574, QString(), 60, 7, 58, 100, kTab | CBS_DROPDOWNLIST},
        Field(1537, 122, 7, 24, 12, kShown),
        Field(1106, 148, 7, 24, 12, kShown),
        Text(-1, "Frame rates:", 124, 23, 48, 8),
        {DlgControl::ListBox, 1005, QString(), 124, 33, 48, 54, kNotifyList},
        Text(-1, "Samples:", 4, 25, 55, 8),
        Field(1532, 60, 23, 58, 12, kShown),
        Text(-1, "Record time (s):", 4, 41, 55, 8),
        Field(1047, 60, 39, 58, 12, kShown),
        Text(-1, "Channels on:", 4, 57, 55, 8),
        Field(1528, 60, 55, 58, 12, kShown),
        Text(-1, "All samples:", 4, 73, 55, 8),
        Field(1539, 60, 71, 58, 12, kShown),
        Text(-1, "Frame rate:", 4, 91, 55, 8),
        Field(1009, 60, 89, 27, 12, kShown),
        Text(-1, "Samples per frame:", 4, 107, 67, 8),
        {DlgControl::ComboBox, 1114, QString(), 72, 105, 36, 100, kTab | CBS_DROPDOWN},
        Field(1535, 112, 106, 27, 12, kShown),
        Push(1530, "Record", 4, 123, 40, 14),
        Push(1110, "Abort", 46, 123, 40, 14),
        Push(1533, "Buffer...", 88, 123, 40, 14),
        Push(1534, "Settings...", 130, 123, 42, 14),
        Push(204, "Pre-trigger", 4, 141, 168, 56, kGroup),
        {DlgControl::Slider, 1050, QString(), 9, 151, 72, 15, kTab},
        Field(1013, 84, 152, 24, 12),
        Text(210, "%", 110, 154, 6, 8),
        Text(209, "Edge", 118, 154, 18, 8),
        {DlgControl::ComboBox, 202, QString(), 138, 151, 30, 60, kTab | CBS_DROPDOWNLIST},
        Field(1053, 9, 170, 36, 12, kShown),
        Field(1051, 48, 170, 36, 12, kShown),
        Field(1540, 87, 170, 36, 12, kShown),
        Field(1541, 126, 170, 36, 12, kShown),
        Text(205, "Pre (s)", 9, 184, 36, 8),
        Text(206, "Post (s)", 48, 184, 36, 8),
        Text(207, "Pre", 87, 184, 36, 8),
        Text(208, "Post", 126, 184, 36, 8),
    };
    return d;
}

// The channel list above the controls of the current channel; the status line under them is
// drawn in red by the dialog.
DialogTemplate AcquisitionSettings() {
    DialogTemplate d =
        Dialog(SensorRes::kAcquisitionSettingsTemplate, "Data Acquisition Settings", 360, 232);
    // The bordered static 1151 sits beside the Color... button, and label 1158 starts with empty
    // text.
    d.items = {
        {DlgControl::ListView, 1130, QString(), 7, 7, 346, 100, kReport},
        Text(-1, "Channel:", 7, 116, 40, 8),
        {DlgControl::ComboBox, 1065, QString(), 50, 114, 40, 100, kTab | CBS_DROPDOWNLIST},
        Push(2001, "On", 100, 115, 40, 10, kCheck),
        Push(1185, "Record", 145, 115, 45, 10, kCheck),
        Text(-1, "Input Mode:", 200, 116, 45, 8),
        {DlgControl::ComboBox, 2021, QString(), 248, 114, 50, 60, kTab | CBS_DROPDOWNLIST},
        Text(-1, "Lower Limit:", 7, 134, 45, 8),
        Field(1075, 55, 132, 50, 12),
        Text(-1, "Upper Limit:", 115, 134, 45, 8),
        Field(1076, 163, 132, 50, 12),
        Text(-1, "Label:", 7, 152, 45, 8),
        Field(2221, 55, 150, 100, 12),
        Text(-1, "Units:", 165, 152, 30, 8),
        Field(2240, 198, 150, 50, 12),
        Text(-1, "Factor:", 7, 170, 45, 8),
        Field(2081, 55, 168, 50, 12),
        Text(-1, "Offset:", 115, 170, 45, 8),
        Field(2101, 163, 168, 50, 12),
        Push(1150, "Color...", 258, 132, 50, 14),
        {DlgControl::Static, 1151, QString(), 313, 132, 40, 14, kChild | WS_BORDER},
        Text(-1, "DAQ Connector:", 7, 190, 60, 8),
        {DlgControl::ComboBox, 1157, QString(), 70, 188, 100, 60, kTab | CBS_DROPDOWNLIST},
        Text(1158, "", 180, 190, 120, 8),
        OkButton(247, 211),
        CancelButton(303, 211),
    };
    return d;
}

// The play bar along the foot of a data window: the transport buttons (their pictures are
// the icons above), the position slider with its scale, the frame and time read-out and the
// mode boxes.
DialogTemplate DataPlayBar() {
    using namespace DataPlayBarId;
    DialogTemplate d = Dialog(SensorRes::kDataPlayBarTemplate, "", 440, 30, WS_CHILD);
    // Listed left to right in the order the buttons appear.
    const struct {
        int id;
        const char* text;
    } buttons[] = {{2002, "Rew"}, {2009, "Rev"},  {2004, "Back"}, {2003, "Stop"},
                   {2005, "Fwd"}, {2001, "Play"}, {2010, "FFwd"}};
    // Each button is 16 wide at an 18-unit step: the seventh starts at 2 + 6 × 18 = 110 and ends
    // at 126, just before the slider at 130.
    int x = 2;
    for (const auto& button : buttons) {
        d.items.push_back(Push(button.id, button.text, x, 2, 16, 14));
        x += 18;
    }
    d.items.push_back({DlgControl::Slider, kPositionSlider, QString(), 130, 2, 150, 14, kTab});
    // Four labels 38 apart and 36 wide at x 130, 168, 206 and 244; the last ends at 280, the
    // slider's right edge (130 + 150). This reads the first four ids of kScaleLabels.
    for (int i = 0; i < 4; ++i)
        d.items.push_back(Text(kScaleLabels[i], "", 130 + 38 * i, 18, 36, 8));
    d.items.push_back(Text(-1, "Frame:", 286, 5, 24, 8));
    d.items.push_back(Field(kFrameField, 312, 3, 44, 12, kTab | WS_BORDER | ES_READONLY));
    d.items.push_back(Text(-1, "Time:", 360, 5, 20, 8));
    d.items.push_back(Field(kTimeField, 382, 3, 54, 12, kTab | WS_BORDER | ES_READONLY));
    d.items.push_back(Push(2006, "Continuous", 286, 18, 50, 10, kCheck));
    d.items.push_back(Push(2007, "Synchronize", 338, 18, 52, 10, kCheck));
    d.items.push_back(Push(2011, "Base Sync.", 392, 18, 46, 10, kCheck));
    return d;
}

// One data display template is a sizable popup (WS_THICKFRAME), while the other is a child with
// the Edit Mode label. The three record-mode pages reuse the sensor record layout with an empty
// caption.
CResourceModule MakeModule() {
    CResourceModule m;
    m.name = SensorRes::kModuleName;
    m.dialogs = {
        TestTrigger(),
        FormatSettings(),
        GraphConfig(),
        DataDisplay(SensorRes::kDataDisplayTemplate, "Data Display",
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, "Configure",
                    "Cursor Values", false),
        SensorRecord(SensorRes::kSensorRecordTemplate, "Sensor Record"),
        DataDisplay(SensorRes::kDataDisplayChildTemplate, "", WS_CHILD, "Configure Graph",
                    "Display Values", true),
        AcquisitionSettings(),
        SensorRecord(SensorRes::kSensorRecordMode0Template, ""),
        SensorRecord(SensorRes::kSensorRecordMode1Template, ""),
        SensorRecord(SensorRes::kSensorRecordMode2Template, ""),
        DataPlayBar(),
    };
    MenuTemplate menu;
    menu.id = SensorRes::kDataDisplayMenu;
    // A single popup whose only item sends kFormatSettingsCommand.
    menu.items = {{MF_POPUP,
                   0,
                   QStringLiteral("Data Display"),
                   {{MF_STRING,
                     SensorRes::kFormatSettingsCommand,
                     QStringLiteral("Format Settings..."),
                     {}}}}};
    m.menus = {menu};
    // Each image is named by its id and a path under the ":/sondrel/" Qt resource prefix.
    const auto image = [](UINT id, const char* file) {
        return ImageResource{id, QStringLiteral(":/sondrel/") + QLatin1String(file)};
    };
    m.bitmaps = {
        image(SensorRes::kBitmapAdd, "add.png"), image(SensorRes::kBitmapRemove, "remove.png"),
        image(SensorRes::kBitmapRecord, "record.png"), image(SensorRes::kBitmapStop, "stop.png")};
    m.icons = {image(SensorRes::kBackIcon, "back.png"),     image(SensorRes::kStepIcon, "step.png"),
               image(SensorRes::kPlayIcon, "play.png"),     image(SensorRes::kRewIcon, "rew.png"),
               image(SensorRes::kStopIcon, "stopicon.png"), image(SensorRes::kRevIcon, "rev.png"),
               image(SensorRes::kForwIcon, "forw.png")};
    return m;
}

}  // namespace

// A function-local static, so the module is built on the first call (thread-safe under C++11) and
// every later call returns the same object.
const CResourceModule& SondrelModule() {
    static const CResourceModule module = MakeModule();
    return module;
}

// Points at the same single object as SondrelModule, building it if this is the first call.
const CResourceModule* RmResourceModule() {
    return &SondrelModule();
}
