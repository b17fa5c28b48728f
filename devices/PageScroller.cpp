/*
 * Fits a page into the height its parent leaves it. The constructor takes the page's size as its
 * content size and filters events of both page and parent. A parent resize, or a page show or
 * move, calls Fit. Fit either restores the whole page or cuts it to the room and shows a bar whose
 * value drives ScrollTo. ScrollTo shifts every child widget except the bar by the change of
 * offset, so the children's positions always carry the current offset.
 */
#include "devices/PageScroller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

CPageScroller::CPageScroller(QWidget* page)
    : QObject(page),
      m_page(page),
      m_parent(page->parentWidget()),
      m_bar(new QScrollBar(Qt::Vertical, page)),
      m_contentWidth(page->width()),
      m_contentHeight(page->height()) {
    m_bar->hide();
    QObject::connect(m_bar, &QScrollBar::valueChanged, this,
                     [this](int value) { ScrollTo(value); });
    page->installEventFilter(this);
    if (m_parent)
        m_parent->installEventFilter(this);
}

void CPageScroller::Fit() {
    if (!m_page || !m_parent)
        return;
    // The room is the parent's height less twice the page's top margin, but never below the bar's
    // own height. For example, a parent of 600 with the page at y 20 gives 560.
    const int room =
        std::max(m_parent->height() - 2 * std::max(m_page->y(), 0), m_bar->sizeHint().height());
    if (m_contentHeight <= room) {
        m_bar->setValue(0);
        m_bar->hide();
        m_page->resize(m_contentWidth, m_contentHeight);
        return;
    }
    const int barWidth = m_bar->sizeHint().width();
    m_page->resize(m_contentWidth + barWidth, room);
    m_bar->setGeometry(m_contentWidth, 0, barWidth, room);
    m_bar->setRange(0, m_contentHeight - room);
    m_bar->setPageStep(room);
    m_bar->setSingleStep(std::max(room / 20, 1));
    m_bar->show();
    m_bar->raise();
}

void CPageScroller::ScrollTo(int offset) {
    if (!m_page || offset == m_offset)
        return;
    // The delta is positive when scrolling back up: going from offset 40 to 10 moves each child 30
    // pixels down.
    const int delta = m_offset - offset;
    m_offset = offset;
    for (QObject* child : m_page->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget != m_bar && !widget->isWindow())
            widget->move(widget->x(), widget->y() + delta);
    }
}

void CPageScroller::Unscrolled(const std::function<void()>& layout) {
    const int offset = m_offset;
    ScrollTo(0);
    layout();
    ScrollTo(offset);
}

bool CPageScroller::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((watched == m_parent && type == QEvent::Resize) ||
        (watched == m_page && (type == QEvent::Show || type == QEvent::Move)))
        Fit();
    else if (watched == m_page && type == QEvent::Wheel && m_bar->isVisible())
        return QCoreApplication::sendEvent(m_bar, event);
    return QObject::eventFilter(watched, event);
}
