/*
 * Turns icon names that start with "reelmark-" into QIcons drawn from vector code rather than
 * bitmaps. Glyphs builds, once, a table from the rest of such a name to a drawing function. Each
 * function draws in a 16 x 16 coordinate space and uses the small helpers above it, which set
 * their own pen and brush. CProgramIcons::Draw strips the prefix, looks the rest up and wraps the
 * function in a GlyphEngine. The engine scales the painter to the requested rectangle before
 * calling the function, and its pixmap path goes through paint too, so any size is drawn from the
 * same shapes.
 */
#include "resources/ProgramIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace {

using Glyph = std::function<void(QPainter&)>;

// The three shared colours: kInk for outlines and transport shapes, kAccent for fills and strokes
// meant to stand out, kPlus for the add mark and a few highlight strokes.
const QColor kInk(0x2e, 0x34, 0x36);
const QColor kAccent(0x34, 0x65, 0xa4);
const QColor kPlus(0x4e, 0x9a, 0x06);

// Coordinates ending in .5 put a 1-unit pen on the middle of a grid cell, so the outline covers
// one pixel at the native 16 x 16 size; the glyphs below follow the same habit.
void Frame(QPainter& p, QRectF r) {
    // A film frame: a rectangle with sprocket holes along its top and bottom.
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0xd3, 0xd7, 0xcf));
    p.drawRect(r);
    p.setBrush(kInk);
    // Holes every 3 units from left + 1.5 while x stays under right - 1. For Frame(1.5, 1.5, 9, 7)
    // the right edge is 10.5, so holes sit at x 3, 6 and 9, with rows at y 2.5 and 6.5.
    for (qreal x = r.left() + 1.5; x < r.right() - 1; x += 3) {
        p.drawRect(QRectF(x, r.top() + 1, 1, 1));
        p.drawRect(QRectF(x, r.bottom() - 2, 1, 1));
    }
}

// The add mark, centred at (12, 12) and spanning 9 to 15 on each axis, in the lower-right corner.
// Glyphs call it last so it is painted over whatever shape is already there.
void Plus(QPainter& p) {
    p.setPen(QPen(kPlus, 2));
    p.drawLine(QPointF(12, 9), QPointF(12, 15));
    p.drawLine(QPointF(9, 12), QPointF(15, 12));
}

// Rectangles are painted in list order, so a later one covers an earlier one where they overlap.
// Each gets a white body and a 2-unit band in kAccent along its top, like a title bar. The pen is
// reset for each rectangle because the band changes only the brush.
void Windows(QPainter& p, std::initializer_list<QRectF> rects) {
    for (const QRectF& r : rects) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.setBrush(kAccent);
        p.drawRect(QRectF(r.left(), r.top(), r.width(), 2));
    }
}

// The open jaws shared by the two caliper glyphs: a bar across y 4 and two legs at x 3 and x 11
// that run down to y 12. velocity-caliper adds its arrow below them.
void Jaws(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(QPointF(2, 4), QPointF(14, 4));
    p.drawLine(QPointF(3, 4), QPointF(3, 12));
    p.drawLine(QPointF(11, 4), QPointF(11, 12));
}

// A pale note sheet with a folded corner; leaves the brush set for a mark on it.
void NoteSheet(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0xfc, 0xe9, 0x4f));
    // The cut from (11.5, 0.5) to (14.5, 3.5) makes the folded corner.
    p.drawPolygon(QPolygonF({{1.5, 0.5}, {11.5, 0.5}, {14.5, 3.5}, {14.5, 15.5}, {1.5, 15.5}}));
    // Dropping the pen means the caller's mark is filled in kAccent with no outline.
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
}

// The function-local static is built on the first call and reused afterwards. Its keys carry no
// "reelmark-" prefix, because Draw strips it before the lookup.
const std::map<QString, Glyph>& Glyphs() {
    static const std::map<QString, Glyph> glyphs = {
        {QStringLiteral("open-play-group"),
         [](QPainter& p) {
             // The second frame is drawn later, so it covers the lower-right part of the first.
             Frame(p, QRectF(1.5, 1.5, 9, 7));
             Frame(p, QRectF(5.5, 7.5, 9, 7));
         }},
        // The program itself: a film frame with a play mark and a curve of sensor data.
        {QStringLiteral("program"),
         [](QPainter& p) {
             Frame(p, QRectF(0.5, 2.5, 15, 11));
             p.setPen(Qt::NoPen);
             p.setBrush(kAccent);
             // A filled play triangle with no outline, inside the frame.
             p.drawPolygon(QPolygonF({{5, 5}, {5, 11}, {10.5, 8}}));
             p.setPen(QPen(kPlus, 1));
             // With no brush the polyline stays an open curve; a brush would fill the area it
             // encloses.
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(QPolygonF({{2, 11}, {7, 9.5}, {10, 10.5}, {14, 6}}));
         }},
        {QStringLiteral("add-video"),
         [](QPainter& p) {
             Frame(p, QRectF(1.5, 2.5, 11, 8));
             Plus(p);
         }},
        {QStringLiteral("add-data"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.drawLine(QPointF(1.5, 1), QPointF(1.5, 11.5));
             p.drawLine(QPointF(1.5, 11.5), QPointF(12, 11.5));
             p.setPen(QPen(kAccent, 1.5));
             p.drawPolyline(QPolygonF({{2, 9}, {5, 5}, {8, 7}, {11, 2}}));
             Plus(p);
         }},
        {QStringLiteral("import-play-project"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(Qt::white);
             // A white box; the kAccent arrow is then drawn from the top-left into its corner,
             // with two short strokes for the head at (9, 9).
             p.drawRect(QRectF(5.5, 5.5, 9, 9));
             p.setPen(QPen(kAccent, 2));
             p.drawLine(QPointF(1, 1), QPointF(9, 9));
             p.drawLine(QPointF(9, 9), QPointF(9, 5));
             p.drawLine(QPointF(9, 9), QPointF(5, 9));
         }},
        {QStringLiteral("add-device"),
         [](QPainter& p) {
             // A camera body with its lens, and the plus of the other add commands.
             p.setPen(QPen(kInk, 1));
             // The body uses the same fill as Frame, so the camera matches the film glyphs.
             p.setBrush(QColor(0xd3, 0xd7, 0xcf));
             p.drawRect(QRectF(1.5, 3.5, 8, 6));
             p.setBrush(kAccent);
             p.drawEllipse(QRectF(3.5, 4.5, 4, 4));
             Plus(p);
         }},
        {QStringLiteral("data-card"),
         [](QPainter& p) {
             // A plug-in card: its board, the contacts along its edge and a signal on it.
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(0x73, 0xd2, 0x16));
             p.drawRect(QRectF(1.5, 2.5, 13, 9));
             p.setBrush(QColor(0xed, 0xd4, 0x00));
             // Contacts start at x 3 and step by 3 while x is under 14: that is x 3, 6, 9 and 12,
             // four in all, hanging below the board's bottom edge at 11.5.
             for (qreal x = 3; x < 14; x += 3)
                 p.drawRect(QRectF(x, 11.5, 1.5, 3));
             p.setPen(QPen(kInk, 1.5));
             p.drawPolyline(QPolygonF({{3, 9}, {6, 5}, {9, 8}, {12, 4}}));
         }},
        {QStringLiteral("add-play-group"),
         [](QPainter& p) {
             // The two windows overlap by 3 units, and Plus covers their lower-right corner.
             Windows(p, {QRectF(1.5, 1.5, 7, 6), QRectF(4.5, 4.5, 7, 6)});
             Plus(p);
         }},
        {QStringLiteral("arrange"),
         [](QPainter& p) {
             Windows(p, {QRectF(0.5, 2.5, 7, 11), QRectF(8.5, 2.5, 7, 11)});
         }},
        {QStringLiteral("auto-arrange"),
         [](QPainter& p) {
             Windows(p, {QRectF(0.5, 2.5, 7, 11), QRectF(8.5, 2.5, 7, 11)});
             p.setPen(QPen(kPlus, 1.5));
             // Qt measures arc angles in sixteenths of a degree from the 3 o'clock position. So
             // 270 * 16 draws three quarters of a circle, centred between the two windows, and
             // leaves a gap as a turning mark.
             p.drawArc(QRectF(5, 6, 6, 6), 0, 270 * 16);
         }},
        {QStringLiteral("cascade"),
         [](QPainter& p) {
             // Each window is offset by 3 units from the one before, and the last one drawn is on
             // top.
             Windows(p, {QRectF(0.5, 0.5, 9, 8), QRectF(3.5, 3.5, 9, 8), QRectF(6.5, 6.5, 9, 8)});
         }},
        {QStringLiteral("tile-horizontally"),
         [](QPainter& p) {
             Windows(p, {QRectF(0.5, 0.5, 15, 7), QRectF(0.5, 8.5, 15, 7)});
         }},
        {QStringLiteral("tile-vertically"),
         [](QPainter& p) {
             Windows(p, {QRectF(0.5, 0.5, 7, 15), QRectF(8.5, 0.5, 7, 15)});
         }},
        {QStringLiteral("note-back"),
         [](QPainter& p) {
             // A note sheet with an arrow to the left: to the previous note.
             NoteSheet(p);
             // The triangle's point is at x 4, on the left, and it is filled by the brush
             // NoteSheet left set.
             p.drawPolygon(QPolygonF({{10, 4}, {10, 12}, {4, 8}}));
         }},
        {QStringLiteral("note-step"),
         [](QPainter& p) {
             NoteSheet(p);
             // The mirror of note-back, with the point at x 12 on the right.
             p.drawPolygon(QPolygonF({{6, 4}, {6, 12}, {12, 8}}));
         }},
        // The transport buttons are drawn in full ink: the stand-in theme's media pictures are
        // pale grey and read as disabled on a light button.
        {QStringLiteral("play"),
         [](QPainter& p) {
             // No pen, so the shape's edge is exactly the polygon and not widened by an outline.
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawPolygon(QPolygonF({{3, 2}, {3, 14}, {13, 8}}));
         }},
        {QStringLiteral("stop"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawRect(QRectF(3, 3, 10, 10));
         }},
        {QStringLiteral("step-forward"),
         [](QPainter& p) {
             // One triangle against a bar: a single frame on.
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawPolygon(QPolygonF({{3, 3}, {3, 13}, {10, 8}}));
             // The bar at x 11 to 13 sits one unit past the triangle's tip at x 10.
             p.drawRect(QRectF(11, 3, 2, 10));
         }},
        {QStringLiteral("step-backward"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawRect(QRectF(3, 3, 2, 10));
             p.drawPolygon(QPolygonF({{13, 3}, {13, 13}, {6, 8}}));
         }},
        {QStringLiteral("play-backward"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawPolygon(QPolygonF({{13, 2}, {13, 14}, {3, 8}}));
         }},
        {QStringLiteral("rewind"),
         [](QPainter& p) {
             // Two triangles to the left, against a bar: back to the start.
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             // The bar at the left edge, then two triangles pointing left that touch at x 9.
             p.drawRect(QRectF(1, 3, 2, 10));
             p.drawPolygon(QPolygonF({{9, 3}, {9, 13}, {3, 8}}));
             p.drawPolygon(QPolygonF({{15, 3}, {15, 13}, {9, 8}}));
         }},
        {QStringLiteral("fast-forward"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             // The mirror of rewind: two right-pointing triangles meeting at x 7, with a bar at
             // the right edge.
             p.drawPolygon(QPolygonF({{1, 3}, {1, 13}, {7, 8}}));
             p.drawPolygon(QPolygonF({{7, 3}, {7, 13}, {13, 8}}));
             p.drawRect(QRectF(13, 3, 2, 10));
         }},
        {QStringLiteral("pan-mode"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             // A cross through the centre. The four filled triangles below sit on its ends as
             // arrowheads, their tips at the grid edges 0 and 16.
             p.drawLine(QPointF(8, 1), QPointF(8, 15));
             p.drawLine(QPointF(1, 8), QPointF(15, 8));
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawPolygon(QPolygonF({{8, 0}, {5, 4}, {11, 4}}));
             p.drawPolygon(QPolygonF({{8, 16}, {5, 12}, {11, 12}}));
             p.drawPolygon(QPolygonF({{0, 8}, {4, 5}, {4, 11}}));
             p.drawPolygon(QPolygonF({{16, 8}, {12, 5}, {12, 11}}));
         }},
        {QStringLiteral("reticle"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
             // The cross lines are drawn after the circle and in a second colour, so they stay
             // visible across it.
             p.setPen(QPen(QColor(0xcc, 0, 0), 1));
             p.drawLine(QPointF(8, 0), QPointF(8, 16));
             p.drawLine(QPointF(0, 8), QPointF(16, 8));
         }},
        {QStringLiteral("rulers"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(0xfc, 0xe9, 0x4f));
             p.drawRect(QRectF(0.5, 0.5, 15, 4));
             p.drawRect(QRectF(0.5, 0.5, 4, 15));
             // Ticks at i = 6, 9, 12 and 15, four on each ruler, offset by .5 to land on whole
             // pixels. The horizontal ruler gets ticks in x and the vertical one in y.
             for (int i = 6; i < 16; i += 3) {
                 p.drawLine(QPointF(i + 0.5, 1), QPointF(i + 0.5, 3));
                 p.drawLine(QPointF(1, i + 0.5), QPointF(3, i + 0.5));
             }
         }},
        {QStringLiteral("scale-calibration"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             // A span with end stops at x 2 and x 14: the known length being calibrated.
             p.drawLine(QPointF(2, 8), QPointF(14, 8));
             p.drawLine(QPointF(2, 4), QPointF(2, 12));
             p.drawLine(QPointF(14, 4), QPointF(14, 12));
         }},
        {QStringLiteral("caliper"), [](QPainter& p) { Jaws(p); }},
        {QStringLiteral("velocity-caliper"),
         [](QPainter& p) {
             Jaws(p);
             p.setPen(QPen(kAccent, 1.5));
             // A kAccent arrow under the jaws, pointing right, for the velocity reading.
             p.drawLine(QPointF(4, 13), QPointF(14, 13));
             p.drawLine(QPointF(14, 13), QPointF(11, 10.5));
         }},
        {QStringLiteral("goto-note"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(0xfc, 0xe9, 0x4f));
             p.drawRect(QRectF(1.5, 1.5, 10, 10));
             // An arrow leaving the note towards the lower right, the jump the note makes.
             p.setPen(QPen(kAccent, 2));
             p.drawLine(QPointF(7, 13), QPointF(14, 13));
             p.drawLine(QPointF(14, 13), QPointF(11, 10));
         }},
        {QStringLiteral("frame-slider"),
         [](QPainter& p) {
             // A 2-unit track, then a kAccent thumb drawn over its middle.
             p.setPen(QPen(kInk, 2));
             p.drawLine(QPointF(1, 8), QPointF(15, 8));
             p.setPen(QPen(kInk, 1));
             p.setBrush(kAccent);
             p.drawRect(QRectF(6.5, 3.5, 3, 9));
         }},
        {QStringLiteral("video-information"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             p.setPen(QPen(kAccent, 2));
             // A stem and a dot above it, inside a white box.
             p.drawLine(QPointF(8, 7), QPointF(8, 12));
             p.drawPoint(QPointF(8, 4));
         }},
        {QStringLiteral("measurement-point"),
         [](QPainter& p) {
             p.setPen(QPen(kAccent, 1.5));
             p.drawLine(QPointF(3, 3), QPointF(13, 13));
             p.drawLine(QPointF(13, 3), QPointF(3, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0xcc, 0, 0));
             // The filled dot goes over the centre of the cross.
             p.drawEllipse(QRectF(6, 6, 4, 4));
         }},
    };
    return glyphs;
}

// Draws the glyph at whatever size the toolbar asks for.
class GlyphEngine : public QIconEngine {
public:
    explicit GlyphEngine(Glyph glyph) : m_glyph(std::move(glyph)) {}

    // The painter's state is saved and restored around the drawing, so the translate, scale,
    // opacity and render hint never reach the caller. Modes other than Disabled, and both states,
    // draw the same glyph.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Each axis is scaled separately, so a 32 x 32 rect gives a factor of 2 and the Plus lines
        // from 9 to 15 land on 18 to 30. A rect that is not square stretches the glyph.
        painter->scale(rect.width() / 16.0, rect.height() / 16.0);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        m_glyph(*painter);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // A new QPixmap's contents are undefined, so it is cleared to transparent before the glyph
        // is painted, leaving the corners outside the shapes see-through.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // The copy holds the same drawing function; the lambdas in Glyphs capture nothing, so the
    // copies share no state.
    QIconEngine* clone() const override { return new GlyphEngine(m_glyph); }

private:
    Glyph m_glyph;
};

}  // namespace

// Example: "reelmark-cascade" looks up "cascade" and returns its drawn icon. "document-open" fails
// the prefix test, and an unknown suffix misses the table; both return a null QIcon, which callers
// can test with isNull.
QIcon CProgramIcons::Draw(const QString& name) {
    static const QString prefix = QStringLiteral("reelmark-");
    if (!name.startsWith(prefix))
        return QIcon();
    const auto it = Glyphs().find(name.mid(prefix.size()));
    // Both calls return the same static map, so comparing with its end() is valid. The QIcon takes
    // ownership of the new engine.
    return it == Glyphs().end() ? QIcon() : QIcon(new GlyphEngine(it->second));
}
