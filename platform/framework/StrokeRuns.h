#pragma once

#include <QPen>
#include <QPoint>
#include <QRect>

#include <vector>

// The pixels of a small wide stroke as runs from its first vertex, kept for strokes drawn
// again and again (markers, short lines): stroking a wide pen costs far more than filling
// the runs it covers. The stroke is not antialiased, so an integer move gives the same pixels.
class CStrokeRuns {
public:
    // The runs of a stroke of the pen, whose style and width the key holds, met before in this
    // thread; none the first time, for a stroke too big to keep, or a dash-styled pen.
    static const std::vector<QRect>* Of(int style, int width, const QPen& pen,
                                        const std::vector<QPoint>& vertices, bool closed);
};
