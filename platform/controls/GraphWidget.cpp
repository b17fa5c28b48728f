/*
 * A Qt widget that draws x/y series inside a margin-framed plot area. It adds per-axis major and
 * minor grid lines, tick labels, captions, vertical cursors and mouse handling for dragging
 * cursors, panning and rubber-band zoom. Each axis span comes from a fixed range or from the data,
 * and a view span replaces it once the user pans or zooms; ToPixel and ValueAt convert between
 * values and pixels over the visible spans. The plot area (background, grid, series) is cached in
 * an image keyed by size, pixel ratio, a content counter, window colour and visible spans.
 * Cursors, the zoom band and the axes are drawn over that image on every paint. Setters that
 * change drawn content call ContentChanged to force a rebuild, while cursor moves repaint only
 * narrow strips. Cursor indexes point into the x values of the series plotted last.
 */
#include "platform/controls/GraphWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QColor ToColor(COLORREF c) {
    // Takes the red, green and blue bytes out of the COLORREF.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A step of 1, 2 or 5 times a power of ten that cuts the span into at most maxTicks parts.
double NiceStep(double span, int maxTicks) {
    // Example: span 1000 and 6 ticks give raw 166.7 and magnitude 100; 1×100 is too small, so the
    // step is 2×100 = 200. A zero span makes the magnitude 0 and the step 0, and Ticks then
    // returns no ticks.
    const double raw = span / std::max(maxTicks, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * magnitude >= raw)
            return m * magnitude;
    }
    return 10.0 * magnitude;
}

// The tick values of a span at that step, lowest first.
std::vector<double> Ticks(double low, double high, double step) {
    std::vector<double> ticks;
    if (!(step > 0.0) || !std::isfinite(low) || !std::isfinite(high))
        return ticks;
    // Finds the first multiple of step at or above low. The 1e-9 tolerance keeps a low that is
    // already a multiple, up to rounding error, from being skipped. Example: low -0.35 and step
    // 0.1 give ceil(-3.5) = -3, so the first tick is -0.3.
    const double first = std::ceil(low / step - 1e-9) * step;
    // Never more than 1000 ticks, whatever the step.
    for (int i = 0; i < 1000; ++i) {
        const double t = first + i * step;
        if (t > high + step * 1e-9)
            break;
        // Snaps rounding residue near zero to exactly 0, so the label reads "0" and not a tiny
        // exponent.
        ticks.push_back(std::abs(t) < step * 1e-9 ? 0.0 : t);
    }
    return ticks;
}

// About one major tick per 80 pixels, five minor intervals per major one, and a zoom band of at
// least 3 pixels each way.
constexpr int kPixelsPerMajorTick = 80;
constexpr int kMinorPerMajor = 5;
constexpr int kMinBand = 3;

}  // namespace

CGraphWidget::CGraphWidget(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events arrive only while a button is held.
    setMouseTracking(false);
    // The cached image covers the whole widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CGraphWidget::RemoveAllPlots() {
    m_plots.clear();
    // Clearing the cursor x values as well leaves the cursors with no position to draw.
    m_lastX.clear();
    ContentChanged();
}

void CGraphWidget::RemoveAllCursors() {
    m_cursors.clear();
    // A dragged cursor number would refer to a removed cursor.
    m_draggedCursor = 0;
    update();
}

// Returns the new plot's 1-based number; plots and cursors are both addressed from 1.
int CGraphWidget::AddPlot() {
    m_plots.emplace_back();
    ContentChanged();
    return PlotCount();
}

CGraphWidget::Plot* CGraphWidget::PlotAt(int plot) {
    // Out-of-range numbers give nullptr, so the setters silently ignore them.
    return plot >= 1 && plot <= PlotCount() ? &m_plots[plot - 1] : nullptr;
}

CGraphWidget::Cursor* CGraphWidget::CursorAt(int cursor) {
    return cursor >= 1 && cursor <= CursorCount() ? &m_cursors[cursor - 1] : nullptr;
}

const CGraphWidget::Cursor* CGraphWidget::CursorAt(int cursor) const {
    return cursor >= 1 && cursor <= CursorCount() ? &m_cursors[cursor - 1] : nullptr;
}

void CGraphWidget::SetPlotColor(int plot, COLORREF color) {
    if (Plot* p = PlotAt(plot)) {
        // Keeps only the three colour bytes of the COLORREF.
        p->color = color & 0xFFFFFF;
        ContentChanged();
    }
}

void CGraphWidget::SetPlotFlag(int plot, bool on) {
    if (Plot* p = PlotAt(plot))
        p->flag = on;
}

bool CGraphWidget::PlotXY(int plot, const float* x, int xCount, const float* y, int yCount) {
    Plot* p = PlotAt(plot);
    // Rejects mismatched or negative counts, and null arrays when the count is non-zero. A count
    // of 0 empties the plot.
    if (!p || xCount != yCount || xCount < 0 || (xCount > 0 && (!x || !y)))
        return false;
    p->x.assign(x, x + xCount);
    p->y.assign(y, y + yCount);
    // Records whether x ascends, so DrawPlot can use binary search. The y range covers finite
    // values only; an all-NaN series leaves yLow above yHigh, and FullSpan then skips it.
    p->ascending = std::is_sorted(p->x.begin(), p->x.end());
    p->yLow = std::numeric_limits<float>::max();
    p->yHigh = std::numeric_limits<float>::lowest();
    for (float v : p->y) {
        if (std::isfinite(v)) {
            p->yLow = std::min(p->yLow, v);
            p->yHigh = std::max(p->yHigh, v);
        }
    }
    // Cursors follow whichever series was plotted last. Their indexes are clamped into its length,
    // or to 0 when it is empty.
    m_lastX = p->x;
    for (Cursor& c : m_cursors)
        c.index = std::clamp(c.index, 0, std::max(0, static_cast<int>(m_lastX.size()) - 1));
    ContentChanged();
    return true;
}

void CGraphWidget::SetAxisCaption(GraphAxis axis, const QString& caption) {
    AxisOf(axis).caption = caption;
    update();
}

void CGraphWidget::SetAxisRange(GraphAxis axis, float first, float last) {
    Axis& a = AxisOf(axis);
    a.rangeSet = true;
    a.first = first;
    a.last = last;
    // A new fixed range drops any pan or zoom so that the range is shown.
    a.zoomed = false;
    ContentChanged();
}

void CGraphWidget::ClearAxisRange(GraphAxis axis) {
    Axis& a = AxisOf(axis);
    a.rangeSet = false;
    a.zoomed = false;
    ContentChanged();
}

void CGraphWidget::SetGridLines(GraphAxis axis, bool major, bool minor) {
    Axis& a = AxisOf(axis);
    a.major = major;
    a.minor = minor;
    ContentChanged();
}

void CGraphWidget::SetGridColors(GraphAxis axis, COLORREF major, COLORREF minor) {
    Axis& a = AxisOf(axis);
    a.majorColor = major & 0xFFFFFF;
    a.minorColor = minor & 0xFFFFFF;
    ContentChanged();
}

void CGraphWidget::SetPlotAreaColor(COLORREF color) {
    m_plotAreaColor = color & 0xFFFFFF;
    ContentChanged();
}

void CGraphWidget::SetMouseMode(GraphMouseMode mode) {
    m_mouseMode = mode;
    // Changing the mode cancels any press or drag in progress.
    m_pressed = false;
    m_draggedCursor = 0;
    update();
}

int CGraphWidget::AddCursor() {
    m_cursors.emplace_back();
    update();
    return CursorCount();
}

void CGraphWidget::SetCursorStyle(int cursor, int crosshair, int point, int snap) {
    if (Cursor* c = CursorAt(cursor))
        c->style = {crosshair, point, snap};
}

void CGraphWidget::SetCursorEnabled(int cursor, bool enabled) {
    if (Cursor* c = CursorAt(cursor)) {
        c->enabled = enabled;
        update();
    }
}

// On sorted x, a binary search picks the nearer neighbour, with ties going to the lower index.
// Example: x {0, 10, 20} and x = 15 give i = 2; 15-10 <= 20-15, so the result is 1. On unsorted x,
// a linear scan keeps the first of equally near points. With no data the result is 0.
int CGraphWidget::NearestIndex(double x) const {
    const int n = static_cast<int>(m_lastX.size());
    if (n == 0)
        return 0;
    if (std::is_sorted(m_lastX.begin(), m_lastX.end())) {
        const auto it = std::lower_bound(m_lastX.begin(), m_lastX.end(), x);
        const int i = static_cast<int>(it - m_lastX.begin());
        if (i == 0)
            return 0;
        if (i == n)
            return n - 1;
        return x - m_lastX[i - 1] <= m_lastX[i] - x ? i - 1 : i;
    }
    int best = 0;
    for (int i = 1; i < n; ++i) {
        if (std::abs(m_lastX[i] - x) < std::abs(m_lastX[best] - x))
            best = i;
    }
    return best;
}

void CGraphWidget::SetCursorPosition(int cursor, double x) {
    if (Cursor* c = CursorAt(cursor))
        MoveCursor(*c, NearestIndex(x));
}

int CGraphWidget::GetCursorIndex(int cursor) const {
    const Cursor* c = CursorAt(cursor);
    return c ? c->index : 0;
}

void CGraphWidget::SetCursorIndex(int cursor, int index) {
    if (Cursor* c = CursorAt(cursor))
        MoveCursor(*c, std::clamp(index, 0, std::max(0, static_cast<int>(m_lastX.size()) - 1)));
}

// A 3-pixel strip centred on the cursor and clipped to the plot area. It is empty when the cursor
// is disabled or there is no data.
QRect CGraphWidget::CursorStrip(const Cursor& cursor) const {
    double x = 0.0;
    if (!cursor.enabled || !CursorX(cursor, &x))
        return {};
    const QRect area = PlotArea(size());
    const int px = static_cast<int>(std::lround(ToPixel(x, 0.0, size()).x()));
    return QRect(px - 1, area.top(), 3, area.height()).intersected(area);
}

void CGraphWidget::MoveCursor(Cursor& cursor, int index) {
    // Only the strips where the cursor was and is are painted again.
    const QRect before = CursorStrip(cursor);
    cursor.index = index;
    update(before);
    update(CursorStrip(cursor));
}

void CGraphWidget::SetCursorMovedHandler(CursorMovedHandler handler) {
    m_cursorMoved = std::move(handler);
}

// A fixed range is put in order whatever order it was given in. Otherwise the span is the union
// over all non-empty plots, using the cached y range for Y and the min/max of x for X. Without
// data, or with non-finite bounds, a default Span is returned.
CGraphWidget::Span CGraphWidget::FullSpan(GraphAxis axis) const {
    const Axis& a = AxisOf(axis);
    Span s;
    bool known = false;
    if (a.rangeSet) {
        s = {std::min<double>(a.first, a.last), std::max<double>(a.first, a.last)};
        known = true;
    } else {
        double low = std::numeric_limits<double>::max();
        double high = std::numeric_limits<double>::lowest();
        for (const Plot& p : m_plots) {
            if (p.x.empty())
                continue;
            if (axis == GraphAxis::Y) {
                if (p.yLow > p.yHigh)
                    continue;
                low = std::min<double>(low, p.yLow);
                high = std::max<double>(high, p.yHigh);
            } else {
                const auto [mn, mx] = std::minmax_element(p.x.begin(), p.x.end());
                low = std::min<double>(low, *mn);
                high = std::max<double>(high, *mx);
            }
            known = true;
        }
        if (known)
            s = {low, high};
    }
    if (!known || !std::isfinite(s.low) || !std::isfinite(s.high))
        return Span{};
    // A single value (one scan, a flat line) still needs a span to divide by.
    if (s.high - s.low <= std::abs(s.low) * 1e-6) {
        // Example: all y equal to 4 gives half 2 and a span of 2..6; all zero gives -0.5..0.5.
        const double half = s.low != 0.0 ? std::abs(s.low) * 0.5 : 0.5;
        s = {s.low - half, s.high + half};
    }
    return s;
}

CGraphWidget::Span CGraphWidget::VisibleSpan(GraphAxis axis) const {
    const Axis& a = AxisOf(axis);
    // Once panned or zoomed, the stored view replaces the full span.
    return a.zoomed ? a.view : FullSpan(axis);
}

QRect CGraphWidget::PlotArea(QSize size) {
    // Static and at least 1 pixel each way, so the scale factors never divide by zero.
    return QRect(kLeftMargin, kTopMargin, std::max(1, size.width() - kLeftMargin - kRightMargin),
                 std::max(1, size.height() - kTopMargin - kBottomMargin));
}

QPointF CGraphWidget::ToPixel(double x, double y, QSize size) const {
    const QRect area = PlotArea(size);
    const Span xs = VisibleSpan(GraphAxis::X);
    const Span ys = VisibleSpan(GraphAxis::Y);
    // Low maps to the left or bottom edge and high to width-1 or height-1 pixels from it; y is
    // subtracted because screen rows grow downward. Example: left 50, width 101, span 0..10 and x
    // = 5 give 50 + 0.5×100 = 100.
    return {area.left() + (x - xs.low) / (xs.high - xs.low) * (area.width() - 1),
            area.bottom() - (y - ys.low) / (ys.high - ys.low) * (area.height() - 1)};
}

// Inverse of ToPixel for one axis. The max(1, ...) guards a plot area one pixel wide or high.
double CGraphWidget::ValueAt(GraphAxis axis, double pixel) const {
    const QRect area = PlotArea(size());
    const Span s = VisibleSpan(axis);
    if (axis == GraphAxis::X)
        return s.low + (pixel - area.left()) / std::max(1, area.width() - 1) * (s.high - s.low);
    return s.low + (area.bottom() - pixel) / std::max(1, area.height() - 1) * (s.high - s.low);
}

bool CGraphWidget::CursorX(const Cursor& cursor, double* x) const {
    if (m_lastX.empty())
        return false;
    *x = m_lastX[std::clamp(cursor.index, 0, static_cast<int>(m_lastX.size()) - 1)];
    return true;
}

void CGraphWidget::DrawGrid(QPainter& painter, QSize size) const {
    const QRect area = PlotArea(size);
    for (GraphAxis axisId : {GraphAxis::X, GraphAxis::Y}) {
        const Axis& axis = AxisOf(axisId);
        if (!axis.major && !axis.minor)
            continue;
        const Span s = VisibleSpan(axisId);
        const int pixels = axisId == GraphAxis::X ? area.width() : area.height();
        // The major step aims at one tick per 80 pixels; minor lines use a fifth of it.
        const double step = NiceStep(s.high - s.low, std::max(1, pixels / kPixelsPerMajorTick));
        const auto line = [&](double v) {
            if (axisId == GraphAxis::X) {
                // Only one coordinate of ToPixel is used, so s.low merely fills the other one.
                const int px = static_cast<int>(std::lround(ToPixel(v, s.low, size).x()));
                painter.drawLine(px, area.top(), px, area.bottom());
            } else {
                const int py = static_cast<int>(std::lround(ToPixel(s.low, v, size).y()));
                painter.drawLine(area.left(), py, area.right(), py);
            }
        };
        // Minor lines are drawn first, so the major lines lie over them.
        if (axis.minor) {
            painter.setPen(QPen(ToColor(axis.minorColor), 0));
            for (double v : Ticks(s.low, s.high, step / kMinorPerMajor))
                line(v);
        }
        if (axis.major) {
            painter.setPen(QPen(ToColor(axis.majorColor), 0));
            for (double v : Ticks(s.low, s.high, step))
                line(v);
        }
    }
}

void CGraphWidget::DrawPlot(QPainter& painter, const Plot& plot, QSize size) const {
    const int n = static_cast<int>(plot.x.size());
    if (n == 0)
        return;
    const QRect area = PlotArea(size);
    const Span xs = VisibleSpan(GraphAxis::X);
    const Span ys = VisibleSpan(GraphAxis::Y);
    // Pixels per value unit on each axis.
    const double sx = (area.width() - 1) / (xs.high - xs.low);
    const double sy = (area.height() - 1) / (ys.high - ys.low);
    // Far-off points are pulled in just past the area so that the clip cuts their lines.
    const double xLimit = area.width() * 4.0;
    const double yLimit = area.height() * 4.0;
    const auto px = [&](float x) {
        return area.left() + std::clamp((x - xs.low) * sx, -xLimit, xLimit);
    };
    const auto py = [&](float y) {
        return area.bottom() - std::clamp((y - ys.low) * sy, -yLimit, yLimit);
    };
    painter.setPen(QPen(ToColor(plot.color), 0));

    // For ascending x, only the visible index range is drawn, plus the neighbour just outside on
    // each side, so lines to off-screen points still reach the edge.
    int first = 0;
    int last = n - 1;
    if (plot.ascending) {
        first = static_cast<int>(std::lower_bound(plot.x.begin(), plot.x.end(), xs.low) -
                                 plot.x.begin());
        last = static_cast<int>(std::upper_bound(plot.x.begin(), plot.x.end(), xs.high) -
                                plot.x.begin());
        first = std::max(0, first - 1);
        last = std::min(n - 1, last);
    }
    const int count = last - first + 1;
    // A polyline is used for unsorted data or at most two points per pixel column, e.g. up to 800
    // points at width 400. Denser sorted data goes to column strokes.
    if (!plot.ascending || count <= 2 * area.width()) {
        // Whole pixels, as the column strokes use, so that both ways light the same rows.
        std::vector<QPoint> points;
        points.reserve(count);
        for (int i = first; i <= last; ++i) {
            if (std::isfinite(plot.y[i]) && std::isfinite(plot.x[i]))
                points.emplace_back(static_cast<int>(std::lround(px(plot.x[i]))),
                                    static_cast<int>(std::lround(py(plot.y[i]))));
        }
        // A one-point polyline draws nothing, so a lone point is drawn on its own.
        if (points.size() == 1)
            painter.drawPoint(points.front());
        else
            painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        return;
    }
    // One vertical stroke per pixel column from the lowest to the highest point in it; each
    // column starts at the last point of the one before, so the joining line is covered too.
    // The points lie inside the x range here, so their columns need no clamping.
    std::vector<QLine> strokes;
    strokes.reserve(area.width() + 2);
    // Offsets worked out once, so xv*sx + columnAt equals left + (x - low)*sx + 0.5. The added 0.5
    // makes truncation round to nearest.
    const double columnAt = area.left() - xs.low * sx + 0.5;
    const double rowAt = area.bottom() + ys.low * sy + 0.5;
    const double rowLow = area.top() - 2.0;
    const double rowHigh = area.bottom() + 2.0;
    const float* xv = plot.x.data();
    const float* yv = plot.y.data();
    // The int minimum marks that no column has been started yet.
    int column = std::numeric_limits<int>::min();
    int low = 0;
    int high = 0;
    int previous = 0;
    bool havePrevious = false;
    for (int i = first; i <= last; ++i) {
        const double y = yv[i];
        if (!(y == y))  // NaN: a gap
            continue;
        // Both values are clamped to positive pixels, where truncation is rounding down.
        const int c = static_cast<int>(
            std::clamp(xv[i] * sx + columnAt, area.left() - 2.0, area.right() + 2.0));
        const int r = static_cast<int>(std::clamp(rowAt - y * sy, rowLow, rowHigh));
        if (c != column) {
            if (column != std::numeric_limits<int>::min())
                strokes.emplace_back(column, low, column, high);
            column = c;
            // A new column starts at the previous point's row, so its stroke covers the joining
            // line.
            low = high = havePrevious ? previous : r;
        }
        low = std::min(low, r);
        high = std::max(high, r);
        previous = r;
        havePrevious = true;
    }
    // Emits the last column, which the loop never closes.
    if (column != std::numeric_limits<int>::min())
        strokes.emplace_back(column, low, column, high);
    painter.drawLines(strokes.data(), static_cast<int>(strokes.size()));
}

void CGraphWidget::DrawCursors(QPainter& painter, QSize size) const {
    const QRect area = PlotArea(size);
    // Cursors are white over a dark plot area (gray below 128) and black otherwise.
    const QColor color = qGray(ToColor(m_plotAreaColor).rgb()) < 128 ? Qt::white : Qt::black;
    painter.setPen(QPen(color, 0));
    for (const Cursor& cursor : m_cursors) {
        double x = 0.0;
        if (!cursor.enabled || !CursorX(cursor, &x))
            continue;
        const int px = static_cast<int>(std::lround(ToPixel(x, 0.0, size).x()));
        // Cursors outside the visible x range after a pan or zoom are not drawn.
        if (px >= area.left() && px <= area.right())
            painter.drawLine(px, area.top(), px, area.bottom());
    }
}

void CGraphWidget::DrawAxes(QPainter& painter, QSize size) const {
    const QRect area = PlotArea(size);
    const QColor text = palette().color(QPalette::WindowText);
    painter.setPen(QPen(text, 0));
    // Frames the plot area in the window text colour.
    painter.drawRect(area.adjusted(-1, -1, 0, 0));
    const QFontMetrics metrics(painter.font());
    for (GraphAxis axisId : {GraphAxis::X, GraphAxis::Y}) {
        const Span s = VisibleSpan(axisId);
        const int pixels = axisId == GraphAxis::X ? area.width() : area.height();
        const double step = NiceStep(s.high - s.low, std::max(1, pixels / kPixelsPerMajorTick));
        for (double v : Ticks(s.low, s.high, step)) {
            const QString label = QString::number(v, 'g', 6);
            if (axisId == GraphAxis::X) {
                const int px = static_cast<int>(std::lround(ToPixel(v, s.low, size).x()));
                painter.drawLine(px, area.bottom() + 1, px, area.bottom() + 4);
                // Each x label is centred in an 80-pixel box under its tick.
                painter.drawText(QRect(px - 40, area.bottom() + 5, 80, metrics.height()),
                                 Qt::AlignHCenter | Qt::AlignTop, label);
            } else {
                const int py = static_cast<int>(std::lround(ToPixel(s.low, v, size).y()));
                painter.drawLine(area.left() - 5, py, area.left() - 2, py);
                // Y labels are right-aligned into the left margin, ending just before their ticks.
                painter.drawText(
                    QRect(0, py - metrics.height() / 2, area.left() - 7, metrics.height()),
                    Qt::AlignRight | Qt::AlignVCenter, label);
            }
        }
    }
    const QString xCaption = AxisOf(GraphAxis::X).caption;
    if (!xCaption.isEmpty())
        painter.drawText(QRect(area.left(), size.height() - metrics.height() - 2, area.width(),
                               metrics.height()),
                         Qt::AlignHCenter, xCaption);
    const QString yCaption = AxisOf(GraphAxis::Y).caption;
    if (!yCaption.isEmpty()) {
        painter.save();
        // Rotating by -90 makes the y caption read upward, centred on the plot area, at the left
        // edge.
        painter.translate(2, area.center().y());
        painter.rotate(-90);
        painter.drawText(QRect(-area.height() / 2, 0, area.height(), metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, yCaption);
        painter.restore();
    }
}

void CGraphWidget::ContentChanged() {
    // The counter is part of the layer key, so any increment forces the cached plot area to be
    // rebuilt.
    ++m_content;
    update();
}

bool CGraphWidget::LayerKey::operator==(const LayerKey& other) const {
    // Spans are compared exactly, so any pan or zoom step rebuilds the layer.
    return size == other.size && ratio == other.ratio && content == other.content &&
           window == other.window && x.low == other.x.low && x.high == other.x.high &&
           y.low == other.y.low && y.high == other.y.high;
}

void CGraphWidget::RenderPlotArea(QPainter& painter, QSize size) const {
    painter.fillRect(QRect(QPoint(0, 0), size), palette().color(QPalette::Window));
    const QRect area = PlotArea(size);
    painter.fillRect(area, ToColor(m_plotAreaColor));
    painter.save();
    painter.setClipRect(area);
    // Without antialiasing, lines fall on whole pixels, matching the column strokes.
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawGrid(painter, size);
    for (const Plot& plot : m_plots)
        DrawPlot(painter, plot, size);
    painter.restore();
}

// The cursors and zoom band are clipped to the plot area. The axes are drawn outside it, and only
// when asked.
void CGraphWidget::RenderOverlay(QPainter& painter, QSize size, bool axes) const {
    painter.save();
    painter.setClipRect(PlotArea(size));
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawCursors(painter, size);
    if (m_pressed && m_mouseMode == GraphMouseMode::Zoom) {
        painter.setPen(QPen(Qt::gray, 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(m_pressAt, m_mouseAt).normalized());
    }
    painter.restore();
    if (axes)
        DrawAxes(painter, size);
}

// Draws both layers straight onto the painter in one pass, without the cache.
void CGraphWidget::Render(QPainter& painter, QSize size) const {
    RenderPlotArea(painter, size);
    RenderOverlay(painter, size, true);
}

void CGraphWidget::paintEvent(QPaintEvent* event) {
    const LayerKey key{size(),
                       devicePixelRatioF(),
                       m_content,
                       palette().color(QPalette::Window).rgb(),
                       VisibleSpan(GraphAxis::X),
                       VisibleSpan(GraphAxis::Y)};
    if (m_layer.isNull() || !(key == m_layerKey)) {
        // Allocated at device-pixel size and tagged with the ratio, so it draws at logical size
        // without scaling blur.
        m_layer = QImage(size() * key.ratio, QImage::Format_RGB32);
        m_layer.setDevicePixelRatio(key.ratio);
        QPainter layer(&m_layer);
        RenderPlotArea(layer, size());
        m_layerKey = key;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_layer);
    // The axes lie outside the plot area: a paint inside it (a moving cursor) leaves them be.
    RenderOverlay(painter, size(), !PlotArea(size()).contains(event->rect()));
}

void CGraphWidget::mousePressEvent(QMouseEvent* event) {
    // Non-left presses, and presses outside the plot area, go to the base class.
    if (event->button() != Qt::LeftButton || !PlotArea(size()).contains(event->pos()))
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_pressAt = m_mouseAt = event->pos();
    // Spans at the press are the base for panning, so each move offsets from the start and
    // rounding does not add up.
    m_panStartX = VisibleSpan(GraphAxis::X);
    m_panStartY = VisibleSpan(GraphAxis::Y);
    if (m_mouseMode != GraphMouseMode::Cursor)
        return;
    // A press near a cursor takes that one; elsewhere the first cursor jumps to the press.
    m_draggedCursor = 0;
    for (int i = 1; i <= CursorCount(); ++i) {
        double x = 0.0;
        if (m_cursors[i - 1].enabled && CursorX(m_cursors[i - 1], &x) &&
            std::abs(ToPixel(x, 0.0, size()).x() - event->pos().x()) <= kCursorGrip) {
            m_draggedCursor = i;
            break;
        }
    }
    if (!m_draggedCursor && CursorCount() > 0)
        m_draggedCursor = 1;
    // The press itself already moves the chosen cursor.
    mouseMoveEvent(event);
}

void CGraphWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    m_mouseAt = event->pos();
    switch (m_mouseMode) {
        case GraphMouseMode::Cursor:
            if (m_draggedCursor) {
                // The cursor snaps to the nearest data index, but the handler receives the
                // unsnapped value.
                const double x = ValueAt(GraphAxis::X, event->pos().x());
                SetCursorPosition(m_draggedCursor, x);
                if (m_cursorMoved)
                    m_cursorMoved(m_draggedCursor, x);
            }
            break;
        case GraphMouseMode::Pan: {
            const QRect area = PlotArea(size());
            // The drag in pixels becomes value units over the span at the press. Example: width
            // 101, span 0..100 and a 10-pixel drag to the right give dx = 10 and a view of
            // -10..90. X is subtracted so the content follows the mouse, and y is added because
            // rows grow downward.
            const double dx = double(m_mouseAt.x() - m_pressAt.x()) /
                              std::max(1, area.width() - 1) * (m_panStartX.high - m_panStartX.low);
            const double dy = double(m_mouseAt.y() - m_pressAt.y()) /
                              std::max(1, area.height() - 1) * (m_panStartY.high - m_panStartY.low);
            Axis& x = AxisOf(GraphAxis::X);
            Axis& y = AxisOf(GraphAxis::Y);
            // Panning marks both axes as zoomed; SetAxisRange or ClearAxisRange clears that again.
            x.zoomed = y.zoomed = true;
            x.view = {m_panStartX.low - dx, m_panStartX.high - dx};
            y.view = {m_panStartY.low + dy, m_panStartY.high + dy};
            // update alone is enough, because the visible spans are part of the layer key.
            update();
            break;
        }
        case GraphMouseMode::Zoom:
            update();
            break;
    }
}

void CGraphWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Applies the release position as a last move before the state is reset.
    mouseMoveEvent(event);
    m_pressed = false;
    m_draggedCursor = 0;
    if (m_mouseMode == GraphMouseMode::Zoom) {
        const QRect band = QRect(m_pressAt, m_mouseAt).normalized();
        // Smaller bands are treated as clicks and leave the view unchanged.
        if (band.width() >= kMinBand && band.height() >= kMinBand) {
            const Span x{ValueAt(GraphAxis::X, band.left()), ValueAt(GraphAxis::X, band.right())};
            // The bottom row maps to the lower y value, so the span stays low to high.
            const Span y{ValueAt(GraphAxis::Y, band.bottom()), ValueAt(GraphAxis::Y, band.top())};
            AxisOf(GraphAxis::X).view = x;
            AxisOf(GraphAxis::Y).view = y;
            AxisOf(GraphAxis::X).zoomed = AxisOf(GraphAxis::Y).zoomed = true;
        }
    }
    update();
}
