/*
 * Builds two dialog templates that differ only in id, 30049 and 30100, each a 270 by 250 child
 * page. Each holds a full-size static, 1014, and static 1015, whose text reports that colour
 * adjustment is unavailable.
 */
#include "resources/LutColorAdjustTemplates.h"

#include "platform/framework/ControlWidgets.h"

std::vector<DialogTemplate> LutColorAdjustTemplates() {
    std::vector<DialogTemplate> templates;
    for (int id : {30049, 30100}) {
        DialogTemplate t;
        t.id = id;
        t.caption = QStringLiteral("Color Adjustment");
        // A page of a control panel, not a window of its own.
        t.style = WS_CHILD;
        t.cx = 270;
        t.cy = 250;
        // Control 1015 has no WS_VISIBLE, so its message is created hidden inside the area of
        // 1014.
        t.items = {
            {DlgControl::Static, 1014, QString(), 2, 2, 266, 246, WS_CHILD | WS_VISIBLE},
            {DlgControl::Static, 1015,
             QStringLiteral("The look-up-table editor (Levora) is not registered or cannot be "
                            "loaded: colour adjustment is not available."),
             7, 7, 256, 40, WS_CHILD},
        };
        templates.push_back(t);
    }
    return templates;
}
