// What the program holds for a user to reach, read from its own resource tables, as JSON on
// standard output: every menu path of its menu bars and pop-ups, every main toolbar button by
// its tip, and every dialog template with the controls a user works. The explorer's reach
// report measures a campaign against it: rm_explore_catalog > catalog.json

#include "platform/framework/ControlWidgets.h"
#include "platform/framework/Menu.h"
#include "platform/framework/ResourceChain.h"
#include "platform/wintypes/WinMessages.h"
#include "resources/ProgramMenus.h"
#include "resources/ProgramResources.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

void AddPaths(const std::vector<MenuItemTemplate>& items, const QStringList& above,
              QJsonArray* paths) {
    for (const MenuItemTemplate& item : items) {
        if (item.flags & MF_SEPARATOR)
            continue;
        const QStringList path = above + QStringList{item.text};
        if (item.flags & MF_POPUP)
            AddPaths(item.popup, path, paths);
        else
            paths->append(path.join(QStringLiteral(" > ")));
    }
}

// The kind of control a user works, or empty text for labels, frames and bars.
QString Kind(const DialogItemTemplate& item) {
    switch (item.type) {
        case DlgControl::Button:
            return (item.style & BS_TYPEMASK) == BS_GROUPBOX ? QString() : QStringLiteral("button");
        case DlgControl::Edit:
            return QStringLiteral("edit");
        case DlgControl::ComboBox:
            return QStringLiteral("combo");
        case DlgControl::ListBox:
        case DlgControl::ListView:
        case DlgControl::TreeView:
            return QStringLiteral("list");
        case DlgControl::Tab:
            return QStringLiteral("tab");
        case DlgControl::Slider:
            return QStringLiteral("slider");
        default:
            return QString();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const CResourceModule& module = CProgramResources::Module();

    QJsonArray menus;
    for (const MenuTemplate& menu : module.menus) {
        QJsonArray paths;
        AddPaths(menu.items, {}, &paths);
        menus.append(QJsonObject{{"id", static_cast<int>(menu.id)}, {"paths", paths}});
    }

    const std::map<UINT, QString> strings = CommandStrings();
    QJsonArray toolbars;
    for (const ToolBarTemplate& bar : MainToolBars()) {
        QJsonArray buttons;
        for (UINT id : bar.buttons) {
            if (id == 0)
                continue;
            const auto text = strings.find(id);
            buttons.append(text == strings.end() ? QString::number(id)
                                                 : text->second.section(QLatin1Char('\n'), 1));
        }
        toolbars.append(QJsonObject{{"id", static_cast<int>(bar.id)}, {"buttons", buttons}});
    }

    QJsonArray dialogs;
    for (const DialogTemplate& dialog : module.dialogs) {
        QJsonArray controls;
        // Labels and bars are no controls a user works, but tell apart the templates of
        // windows whose titles the program sets as it runs.
        int labels = 0;
        int bars = 0;
        for (const DialogItemTemplate& item : dialog.items) {
            if (!(item.style & WS_VISIBLE))
                continue;
            const QString kind = Kind(item);
            if (!kind.isEmpty())
                controls.append(QJsonObject{{"kind", kind}, {"text", item.text}});
            labels += item.type == DlgControl::Static;
            bars += item.type == DlgControl::Progress;
        }
        dialogs.append(QJsonObject{{"id", static_cast<int>(dialog.id)},
                                   {"caption", dialog.caption},
                                   {"page", (dialog.style & WS_CHILD) != 0},
                                   {"controls", controls},
                                   {"labels", labels},
                                   {"bars", bars}});
    }

    const QJsonObject catalog{{"menus", menus}, {"toolbars", toolbars}, {"dialogs", dialogs}};
    const QByteArray text = QJsonDocument(catalog).toJson(QJsonDocument::Indented);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    return 0;
}
