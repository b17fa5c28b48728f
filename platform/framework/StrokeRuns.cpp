/*
 * Turns a small solid stroke into pixel runs measured from its first vertex and keeps them per
 * thread, so a stroke drawn again and again is filled as rectangles instead of stroked. Of checks
 * the size limits and builds a key from the stroke's shape relative to its first vertex. Only on
 * the second request for the same key does it call RunsOf, which paints the stroke into a mask and
 * reads the covered pixels back as rectangles merged down the rows.
 */
#include "platform/framework/StrokeRuns.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

// The most vertices a kept stroke may have; the key stores this many offsets.
constexpr int kMostVertices = 8;
// The most pixels that a stroke's padded bounding box, or its pen width, may span on either axis.
constexpr int kMostSide = 64;
// Enough for the markers and short lines of a busy overlay; strokes that change at every paint
// fill it and start it again.
constexpr qsizetype kMostStrokes = 1024;

// A stroke's shape apart from where it is drawn: offsets are from the first vertex, so two strokes
// that differ by an integer move share a key. Offsets past count stay zero, so the defaulted
// equality agrees with the hash, which reads only the first count.
struct StrokeKey {
    int style = 0;
    int width = 0;
    bool closed = false;
    int count = 0;
    std::array<QPoint, kMostVertices> offsets{};
    bool operator==(const StrokeKey&) const = default;
};

size_t qHash(const StrokeKey& key, size_t seed) {
    seed = qHashMulti(seed, key.style, key.width, key.closed, key.count);
    for (int i = 0; i < key.count; ++i)
        seed = qHashMulti(seed, key.offsets[i].x(), key.offsets[i].y());
    return seed;
}

// Paints the stroke into a transparent mask the size of box and returns its covered pixels as
// rectangles relative to the first vertex.
std::vector<QRect> RunsOf(const QPen& pen, const std::vector<QPoint>& vertices, bool closed,
                          const QRect& box) {
    QImage mask(box.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(-box.topLeft());
        QPen opaque(pen);
        // Only coverage is read back, so the colour is forced opaque; any alpha above zero counts
        // as covered.
        opaque.setColor(Qt::black);
        p.setPen(opaque);
        p.setBrush(Qt::NoBrush);
        const QPolygon polygon(QList<QPoint>(vertices.begin(), vertices.end()));
        if (closed)
            p.drawPolygon(polygon);
        else
            p.drawPolyline(polygon);
    }
    // Rows of runs; a run that repeats the one right above it lengthens that one.
    std::vector<QRect> runs;
    // Indices into runs of the rectangles that reached the previous row; a run can only continue
    // one of these.
    std::vector<size_t> above;
    // Turns mask coordinates into offsets from the first vertex. Example: box top-left (4,4) and
    // first vertex (10,10) give origin (-6,-6), so mask column 0 becomes x -6.
    const QPoint origin = box.topLeft() - vertices.front();
    for (int y = 0; y < mask.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        std::vector<size_t> here;
        for (int x = 0; x < mask.width();) {
            if (qAlpha(row[x]) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < mask.width() && qAlpha(row[x]) != 0)
                ++x;
            const QRect run(origin.x() + start, origin.y() + y, x - start, 1);
            // A run lengthens a rectangle from the row above only when its left edge and width
            // both match; otherwise it starts a new one. A vertical segment 3 pixels wide and 10
            // rows tall thus ends as one 3×10 rectangle.
            const auto same = std::find_if(above.begin(), above.end(), [&](size_t i) {
                return runs[i].left() == run.left() && runs[i].width() == run.width();
            });
            if (same != above.end()) {
                runs[*same].setBottom(run.bottom());
                here.push_back(*same);
            } else {
                here.push_back(runs.size());
                runs.push_back(run);
            }
        }
        above = std::move(here);
    }
    return runs;
}

}  // namespace

const std::vector<QRect>* CStrokeRuns::Of(int style, int width, const QPen& pen,
                                          const std::vector<QPoint>& vertices, bool closed) {
    // Dashed pens are refused, as are single points and strokes with more vertices than the key
    // holds.
    if (vertices.size() < 2 || vertices.size() > kMostVertices || pen.style() != Qt::SolidLine)
        return nullptr;
    const auto [left, right] = std::minmax_element(
        vertices.begin(), vertices.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    const auto [top, bottom] = std::minmax_element(
        vertices.begin(), vertices.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
    if (width > kMostSide)
        return nullptr;
    const int margin = width + 2;
    // Computed in 64 bits so far-apart coordinates cannot overflow. Example: vertices (10,10) and
    // (30,10) with width 4 give margin 6 and spans 32 and 12, both within 64; the box then runs
    // from (4,4) to (36,16).
    if (int64_t{right->x()} - left->x() + 2 * margin > kMostSide ||
        int64_t{bottom->y()} - top->y() + 2 * margin > kMostSide)
        return nullptr;
    const QRect box = QRect(QPoint(left->x(), top->y()), QPoint(right->x(), bottom->y()))
                          .adjusted(-margin, -margin, margin, margin);
    StrokeKey key{style, width, closed, static_cast<int>(vertices.size()), {}};
    for (size_t i = 0; i < vertices.size(); ++i)
        key.offsets[i] = vertices[i] - vertices.front();
    // A stroke is kept from its second drawing on: one that changes at every paint (a line
    // between moving points) costs a look-up, not a picture of its own.
    thread_local QHash<StrokeKey, std::optional<std::vector<QRect>>> known;
    auto it = known.find(key);
    if (it == known.end()) {
        // When full, the whole cache is dropped rather than single entries.
        if (known.size() >= kMostStrokes)
            known.clear();
        // A first sighting only records the key, so a stroke seen once costs no mask.
        known.insert(key, std::nullopt);
        return nullptr;
    }
    // The runs are made on the second request and reused after that.
    if (!it->has_value())
        *it = RunsOf(pen, vertices, closed, box);
    // The result points into this thread's cache, not at a copy.
    return &**it;
}
