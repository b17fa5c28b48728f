#pragma once

// CPageScroller: lets a page that is taller than the room its parent leaves it scroll. The page
// keeps its place; it is cut to the room (with as much margin below it as above it) and a
// vertical scroll bar at its right edge, or the mouse wheel over it, moves its controls. A page
// that fits shows whole, without the bar. The page's height when the scroller is made is the
// height of its content.

#include <QObject>
#include <QPointer>

#include <functional>

class QScrollBar;
class QWidget;

class CPageScroller : public QObject {
public:
    explicit CPageScroller(QWidget* page);

    QScrollBar* GetScrollBar() const { return m_bar; }
    // Runs layout with the controls at their unscrolled places, then scrolls back.
    void Unscrolled(const std::function<void()>& layout);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Cuts or restores the page for its parent's room now.
    void Fit();
    void ScrollTo(int offset);

    QPointer<QWidget> m_page;
    QPointer<QWidget> m_parent;
    QScrollBar* m_bar = nullptr;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    int m_offset = 0;
};
