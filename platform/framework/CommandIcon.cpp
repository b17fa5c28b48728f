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
    // The program's own pictures come first: the theme lookup drops dash-separated parts of a
    // name it lacks, so once the program's icon is installed under its short name, the theme
    // would answer every one of the program's own names with that icon.
    if (Painter()) {
        QIcon own = Painter()(name);
        if (!own.isNull())
            return own;
    }
    return QIcon::fromTheme(name);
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
