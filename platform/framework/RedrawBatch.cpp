#include "platform/framework/RedrawBatch.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

int CRedrawBatch::s_depth = 0;
std::vector<QPointer<QWidget>> CRedrawBatch::s_windows;

CRedrawBatch::CRedrawBatch() {
    ++s_depth;
}

CRedrawBatch::~CRedrawBatch() {
    if (--s_depth > 0)
        return;
    // A paint may open a batch of its own and mark more: the list is taken first.
    const std::vector<QPointer<QWidget>> windows = std::move(s_windows);
    s_windows.clear();
    for (const QPointer<QWidget>& window : windows)
        if (window && window->isVisible())
            QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
}

bool CRedrawBatch::Defer(QWidget* widget) {
    if (s_depth == 0 || !widget)
        return false;
    QWidget* window = widget->window();
    if (std::find(s_windows.begin(), s_windows.end(), window) == s_windows.end())
        s_windows.emplace_back(window);
    return true;
}
