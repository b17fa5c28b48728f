#include "platform/framework/CommandIcon.h"

#include "platform/framework/ResourceChain.h"

namespace {

IconPainter& Painter() {
    static IconPainter painter;
    return painter;
}

}  // namespace

void AfxSetIconPainter(IconPainter painter) {
    Painter() = std::move(painter);
}

namespace {

QIcon IconOfName(const QString& name) {
    if (name.isEmpty())
        return QIcon();
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull() && Painter())
        icon = Painter()(name);
    return icon;
}

}  // namespace

QIcon AfxCommandIcon(UINT nID) {
    return IconOfName(CResourceChain::CommandIconName(nID));
}

QIcon AfxNamedIcon(const QString& resourceName) {
    return IconOfName(CResourceChain::NamedIconName(resourceName));
}

QString AfxCommandTip(UINT nID) {
    QString text;
    if (!LoadString(nID, text))
        return QString();
    const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'));
    return lineBreak < 0 ? text : text.mid(lineBreak + 1);
}
