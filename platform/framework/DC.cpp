/*
 * Provides a device-context drawing interface on top of a QPainter, which draws either into a
 * QImage (given, or held in a memory bitmap) or into a QWidget. All drawing settings live in
 * m_state: pen, brush, font, colours, modes, clip and current position. SelectObject swaps one
 * setting and keeps the previous one, while SaveDC and RestoreDC copy the whole state. Line
 * primitives become QPoint vertex lists for StrokePath. StrokePath sends thin pens to the
 * pixel-exact StrokeThin and StepLine, and wide pens to precomputed runs or a QPen. Fills go
 * through QtBrush, and every primitive passes through Render, which carries out XOR mode. Text
 * uses the cached SelectedFont, and image transfers go through SourcePiece, DrawDib and Blit.
 */
#include "platform/framework/DC.h"

#include "platform/framework/PaintClip.h"
#include "platform/framework/ShapedText.h"
#include "platform/framework/StrokeRuns.h"
#include "platform/framework/SysColor.h"

#include <QFontMetricsF>
#include <QPolygon>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <utility>

IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

// A coordinate moved by a distance rounded to whole pixels, held within the int range: text may
// be written at a position as far out as a drawing's coordinates go.
int MovedBy(int from, double by) {
    // The distance is rounded before the addition and the sum is kept in double, so it may pass
    // the int range before being clamped. For example, from INT_MAX - 2 by 10.4 gives INT_MAX + 8,
    // which clamps to INT_MAX.
    const double moved = static_cast<double>(from) + std::round(by);
    return static_cast<int>(
        std::clamp(moved, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

QColor ToQColor(COLORREF c) {
    // QColor's alpha defaults to opaque, so every converted COLORREF paints fully.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QRect ToQRect(const CRect& r) {
    // Normalising first makes swapped edges give a positive size. CRect's right and bottom are
    // exclusive, so the width is right - left: CRect(10, 5, 2, 8) becomes QRect(2, 5, 8, 3).
    CRect n = r;
    n.NormalizeRect();
    return QRect(n.left, n.top, n.Width(), n.Height());
}

// Dash patterns of one-pixel pens, in pixels, starting with a dash.
std::vector<int> ThinPattern(int style) {
    switch (style) {
        case PS_DASH:
            return {18, 6};
        case PS_DOT:
            return {3, 3};
        case PS_DASHDOT:
            return {9, 6, 3, 6};
        case PS_DASHDOTDOT:
            return {9, 3, 3, 3, 3, 3};
        default:
            // Solid and all other styles give an empty pattern, which StrokeThin and StepLine
            // treat as an unbroken line.
            return {};
    }
}

// Products of two 33-bit coordinate differences need more than 64 bits.
__extension__ using Wide = __int128;

// floor(a / b) for b > 0.
template <typename Int>
long long FloorDiv(Int a, Int b) {
    // C++ division truncates toward zero, so an inexact negative quotient is moved down by one: -7
    // / 2 gives -3, which becomes -4.
    Int q = a / b;
    if ((a % b != 0) && (a < 0))
        --q;
    return static_cast<long long>(q);
}

// The pixels of the line from a towards b, b itself left out; each pixel goes to `on` or,
// in a dash gap, to `off`. `step` carries the dash position from one segment to the next.
// Only the pixels near `visible` are listed, so far-away lines of a deep zoom cost nothing.
void StepLine(QPoint a, QPoint b, const QRect& visible, const std::vector<int>& pattern,
              long long& step, QPolygon& on, QPolygon& off) {
    // The differences are taken in 64 bits because subtracting two far-apart ints could overflow.
    // n, the larger of the two, is the number of pixels the segment yields.
    const long long dx = static_cast<long long>(b.x()) - a.x();
    const long long dy = static_cast<long long>(b.y()) - a.y();
    const long long n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0)
        return;
    // The range of steps whose pixel lies inside the visible area (widened by a pixel).
    double lo = 0.0;
    double hi = static_cast<double>(n);
    // For one axis, t0 and t1 are the step numbers where the coordinate origin + delta * t / n
    // crosses the widened edges, and lo..hi is narrowed to them. For example, with a.x = -100, dx
    // = 200, n = 200 and a visible range of 0..99, t runs from 99 to 200. A motionless axis
    // outside the range sets hi below lo, and nothing is listed.
    auto limit = [&](long long origin, long long delta, int low, int high) {
        if (delta == 0) {
            if (origin < low - 1 || origin > high + 1)
                hi = -1.0;
            return;
        }
        double t0 = (static_cast<double>(low - 1) - origin) * n / delta;
        double t1 = (static_cast<double>(high + 1) - origin) * n / delta;
        if (t0 > t1)
            std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
    };
    limit(a.x(), dx, visible.left(), visible.right());
    limit(a.y(), dy, visible.top(), visible.bottom());
    long long period = 0;
    for (int len : pattern)
        period += len;
    if (hi >= lo) {
        // The floating bounds are widened by one step before and two after to cover their
        // rounding. last never exceeds n, so b itself is never emitted.
        const long long first = std::max(0LL, static_cast<long long>(std::floor(lo)) - 1);
        const long long last = std::min(n, static_cast<long long>(std::ceil(hi)) + 2);
        on.reserve(on.size() + (last - first));
        // Lines shorter than 2^30 pixels keep their products within 64 bits.
        const bool narrow = n < (1LL << 30);
        const auto along = [&](long long delta, long long i) {
            // Each coordinate is delta * i / n rounded to the nearest integer, with halves going
            // up, computed as floor((2 * delta * i + n) / (2 * n)). With delta 3 and n 5: i = 1
            // gives 11 / 10, that is 1 (0.6 rounds up); i = 2 gives 17 / 10, that is 1 (1.2 rounds
            // down).
            return narrow ? FloorDiv(2 * delta * i + n, 2 * n)
                          : FloorDiv(Wide(2) * delta * i + n, Wide(2) * n);
        };
        for (long long i = first; i < last; ++i) {
            const QPoint p(static_cast<int>(a.x() + along(dx, i)),
                           static_cast<int>(a.y() + along(dy, i)));
            bool dash = true;
            if (period > 0) {
                // The dash position continues from earlier segments through step, and the pattern
                // is walked until pos falls inside an entry; even entries are dashes. With {18,
                // 6}, pos 20 passes 18 and lands 2 into entry 1, which is a gap.
                long long pos = (step + i) % period;
                for (size_t k = 0; k < pattern.size(); ++k) {
                    if (pos < pattern[k]) {
                        dash = (k % 2) == 0;
                        break;
                    }
                    pos -= pattern[k];
                }
            }
            (dash ? on : off).append(p);
        }
    }
    // step advances by the whole segment, including pixels that were skipped as invisible, so the
    // dash phase of later segments does not depend on what was on screen.
    step += n;
}

// The box of the points widened by the margin, kept within a range whose width still fits
// an int.
QRect BoundsOf(const std::vector<QPoint>& points, int margin) {
    // An empty list gives a null rectangle, so Render's scratch area comes out empty.
    if (points.empty())
        return {};
    // Keeping both edges within ±2^29 keeps the width at most 2^30, which fits an int.
    static constexpr long long kLimit = 1LL << 29;
    long long l = points[0].x(), r = l, t = points[0].y(), b = t;
    for (const QPoint& p : points) {
        l = std::min<long long>(l, p.x());
        r = std::max<long long>(r, p.x());
        t = std::min<long long>(t, p.y());
        b = std::max<long long>(b, p.y());
    }
    // The margin is added in 64 bits before clamping, so a point near INT_MAX widened by the pen
    // width cannot overflow.
    auto clamp = [](long long v) { return static_cast<int>(std::clamp(v, -kLimit, kLimit)); };
    return QRect(QPoint(clamp(l - margin), clamp(t - margin)),
                 QPoint(clamp(r + margin), clamp(b + margin)));
}

Qt::PenCapStyle CapOf(int style) {
    // Only the end-cap bits of the style count. Styles without a recognised cap bit get round
    // caps.
    switch (style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE:
            return Qt::SquareCap;
        case PS_ENDCAP_FLAT:
            return Qt::FlatCap;
        default:
            return Qt::RoundCap;
    }
}

Qt::PenJoinStyle JoinOf(int style) {
    // Only the join bits count. Styles without a recognised join bit get round joins.
    switch (style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL:
            return Qt::BevelJoin;
        case PS_JOIN_MITER:
            return Qt::MiterJoin;
        default:
            return Qt::RoundJoin;
    }
}

// The pen as Qt strokes it: wide pens, and the curves of thin ones.
QPen QtPen(const CPen& pen) {
    const int style = pen.GetStyle() & PS_STYLE_MASK;
    const bool geometric = (pen.GetStyle() & PS_TYPE_MASK) == PS_GEOMETRIC;
    const int width = std::max(1, pen.GetWidth());
    QPen qpen(ToQColor(pen.GetColor()), width);
    // A one-pixel cosmetic pen stays one device pixel wide under any painter transform. Flat caps
    // and miter joins keep it from adding pixels past its ends and corners.
    if (width == 1 && !geometric) {
        qpen.setCosmetic(true);
        qpen.setCapStyle(Qt::FlatCap);
        qpen.setJoinStyle(Qt::MiterJoin);
    } else {
        // Geometric pens take their caps and joins from the style bits. Cosmetic pens wider than
        // one pixel are always round.
        qpen.setCapStyle(geometric ? CapOf(pen.GetStyle()) : Qt::RoundCap);
        qpen.setJoinStyle(geometric ? JoinOf(pen.GetStyle()) : Qt::RoundJoin);
    }
    // A cosmetic pen wider than one pixel draws solid lines.
    const bool dashed = style >= PS_DASH && style <= PS_DASHDOTDOT && (geometric || width == 1);
    if (dashed) {
        // One-pixel pens keep the pixel lengths of straight lines; wider ones scale with
        // the width.
        static const QList<qreal> kPatterns[] = {{3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
        QList<qreal> pattern;
        if (width == 1) {
            for (int length : ThinPattern(style))
                pattern.append(length);
        } else {
            // Qt measures dash patterns in pen widths, so for a width-4 pen an entry of 3 becomes
            // a 12-pixel dash. The index is valid because the style was checked to lie in
            // PS_DASH..PS_DASHDOTDOT.
            pattern = kPatterns[style - PS_DASH];
        }
        qpen.setDashPattern(pattern);
        // Round or square caps would close the gaps of a wide dashed line.
        qpen.setCapStyle(Qt::FlatCap);
    }
    return qpen;
}

bool IsThin(const CPen& pen) {
    // A width of zero counts as thin as well; QtPen treats it as one pixel.
    return pen.GetWidth() <= 1;
}

bool IsNullPen(const CPen& pen) {
    return (pen.GetStyle() & PS_STYLE_MASK) == PS_NULL;
}

// Strips '&' prefixes: "&x" becomes x, underlined; "&&" becomes '&'.
QString StripPrefix(const QString& text, int* underline) {
    // *underline ends as the output index of the last prefixed character, or -1, and a lone
    // trailing '&' is dropped. For example, "&File && Edit" becomes "File & Edit" with underline
    // 0.
    QString out;
    out.reserve(text.size());
    *underline = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&')
                *underline = static_cast<int>(out.size());
        } else if (text[i] == '&') {
            continue;
        }
        out.append(text[i]);
    }
    return out;
}

}  // namespace

CDC::CDC() {
    // Without a target, every drawing call returns early until CreateCompatibleDC gives this DC an
    // image.
    InitState();
}

CDC::CDC(QImage* target) : m_image(target) {
    InitState();
    // The painter begins only on an image that has pixels, because a QPainter cannot begin on a
    // null image.
    if (target != nullptr && !target->isNull())
        Begin(target);
}

CDC::CDC(QWidget* widget) : m_widget(widget) {
    InitState();
    if (widget != nullptr)
        Begin(widget);
}

CDC::~CDC() {
    // The painter is ended here so that it is not left active on its device.
    if (m_painter.isActive())
        m_painter.end();
}

void CDC::InitState() {
    // Resetting to State() returns every other setting to its declared default before the stock
    // objects are chosen.
    m_state = State();
    m_state.pen.CreateStockObject(BLACK_PEN);
    m_state.brush.CreateStockObject(WHITE_BRUSH);
    const LOGFONT defaultFont;
    m_state.font.CreateFontIndirect(&defaultFont);
}

bool CDC::Begin(QPaintDevice* device) {
    // If the device cannot be painted, false is returned and the painter stays inactive.
    if (!m_painter.begin(device))
        return false;
    // Antialiasing is off so that lines and fills land on whole pixels as the pixel-exact paths
    // expect; only text stays smooth.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    // A new begin starts unclipped, so the clip kept in m_state is applied again here.
    ApplyClip();
    return true;
}

void CDC::ApplyClip() {
    // While no painter is active, the clip stays only in m_state until Begin applies it.
    if (!m_painter.isActive())
        return;
    if (m_state.clipped)
        m_painter.setClipRegion(m_state.clip);
    else
        m_painter.setClipping(false);
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    (void)dc;
    // A DC that already has a target, or is already a memory DC, is not converted again.
    if (HasTarget() || m_isMemory)
        return FALSE;
    m_bitmap.CreateCompatibleBitmap(nullptr, 1, 1);
    m_image = m_bitmap.GetImage();
    m_isMemory = true;
    return Begin(m_image) ? TRUE : FALSE;
}

BOOL CDC::DeleteDC() {
    // With nothing to release, FALSE is returned and no state changes.
    if (!HasTarget())
        return FALSE;
    // The painter ends before the image pointers are cleared and the bitmap is deleted, so it
    // never refers to a released image.
    m_painter.end();
    m_image = nullptr;
    m_widget = nullptr;
    m_isMemory = false;
    m_bitmap.DeleteObject();
    return TRUE;
}

QPainter* CDC::GetPainter() {
    // Callers get null rather than an inactive painter when there is no target.
    return HasTarget() ? &m_painter : nullptr;
}

CPen* CDC::SelectObject(CPen* pen) {
    // A missing pen, or one without a handle, leaves the state as it was and returns null.
    // Otherwise the current pen is copied onto m_oldPens and a pointer to that copy is returned.
    if (pen == nullptr || pen->GetSafeHandle() == nullptr)
        return nullptr;
    m_oldPens.push_back(m_state.pen);
    m_state.pen = *pen;
    return &m_oldPens.back();
}

CBrush* CDC::SelectObject(CBrush* brush) {
    // Works the same way as the pen overload, keeping the replaced brush on m_oldBrushes.
    if (brush == nullptr || brush->GetSafeHandle() == nullptr)
        return nullptr;
    m_oldBrushes.push_back(m_state.brush);
    m_state.brush = *brush;
    return &m_oldBrushes.back();
}

CFont* CDC::SelectObject(CFont* font) {
    // Works the same way as the pen overload. The new font is measured lazily by SelectedFont on
    // the next text call.
    if (font == nullptr || font->GetSafeHandle() == nullptr)
        return nullptr;
    m_oldFonts.push_back(m_state.font);
    m_state.font = *font;
    return &m_oldFonts.back();
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    // Only a memory DC accepts a bitmap, and only one that has an image. The painter is restarted
    // on the new image, and Begin applies the stored clip to it again.
    if (!m_isMemory || bitmap == nullptr || bitmap->GetImage() == nullptr)
        return nullptr;
    m_oldBitmaps.push_back(m_bitmap);
    m_bitmap = *bitmap;
    m_painter.end();
    m_image = m_bitmap.GetImage();
    Begin(m_image);
    return &m_oldBitmaps.back();
}

COLORREF CDC::SetTextColor(COLORREF color) {
    // The top byte is cleared so that only the RGB value is stored; the previous colour is
    // returned.
    return std::exchange(m_state.textColor, color & 0x00FFFFFF);
}

COLORREF CDC::SetBkColor(COLORREF color) {
    return std::exchange(m_state.bkColor, color & 0x00FFFFFF);
}

int CDC::SetBkMode(int mode) {
    // Only TRANSPARENT and OPAQUE are accepted. Any other value returns 0 and leaves the mode
    // unchanged.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(m_state.bkMode, mode);
}

int CDC::SetROP2(int mode) {
    // Only copy and XOR drawing are supported. Any other mode returns 0 and changes nothing.
    if (mode != R2_COPYPEN && mode != R2_XORPEN)
        return 0;
    return std::exchange(m_state.rop2, mode);
}

UINT CDC::SetTextAlign(UINT flags) {
    // The flags are stored as given; ExtTextOut reads them bit by bit.
    return std::exchange(m_state.textAlign, flags);
}

int CDC::SetPolyFillMode(int mode) {
    // Any mode other than ALTERNATE or WINDING returns 0 and keeps the current mode.
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return std::exchange(m_state.polyFillMode, mode);
}

void CDC::Render(const QRect& bounds, const std::function<void(QPainter&)>& draw, bool forceXor) {
    if (!HasTarget())
        return;
    // forceXor lets DrawFocusRect invert pixels whatever the selected mode. bounds is used only by
    // the image XOR path, to size its scratch image.
    const bool xorPixels = forceXor || m_state.rop2 == R2_XORPEN;
    // save and restore around each path keep the composition mode set here from leaking into later
    // calls.
    m_painter.save();
    if (!xorPixels) {
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        draw(m_painter);
        m_painter.restore();
        return;
    }
    if (m_image == nullptr) {
        // A window's backing store is a raster image too; Qt's XOR raster operation is
        // exact there for opaque pixels.
        m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        draw(m_painter);
        m_painter.restore();
        return;
    }
    // Paint the primitive alone into a scratch image, then XOR each painted pixel's colour
    // into the target: every pixel is inverted exactly once per primitive, so a second
    // drawing restores the image.
    QRect area = bounds.intersected(m_image->rect());
    if (m_state.clipped)
        area = area.intersected(m_state.clip.boundingRect());
    if (area.isEmpty()) {
        m_painter.restore();
        return;
    }
    // The scratch image starts fully transparent, so an alpha of zero later marks pixels the
    // primitive did not touch.
    QImage scratch(area.size(), QImage::Format_ARGB32);
    scratch.fill(0);
    {
        QPainter p(&scratch);
        p.setRenderHint(QPainter::Antialiasing, false);
        // The translation lets draw use device coordinates while writing into the smaller scratch
        // image.
        p.translate(-area.topLeft());
        // The clip is repeated in the scratch image so that clipped-out pixels stay unpainted and
        // are not inverted.
        if (m_state.clipped)
            p.setClipRegion(m_state.clip);
        draw(p);
    }
    QImage result(area.size(), QImage::Format_ARGB32);
    result.fill(0);
    const QImage& target = *m_image;
    for (int y = 0; y < area.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        QRgb* r = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            if (qAlpha(s[x]) == 0)
                continue;
            const QRgb d = target.pixel(area.x() + x, area.y() + y);
            // Only the RGB bits are XORed, and each result pixel is opaque. Untouched pixels stay
            // transparent, so SourceOver leaves the target under them as it was. For example, red
            // ink on white gives cyan, and drawing the same red again gives white.
            r[x] = 0xFF000000u | ((d ^ s[x]) & 0x00FFFFFFu);
        }
    }
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.drawImage(area.topLeft(), result);
    m_painter.restore();
}

bool CDC::DrawsDirectly() const {
    // Painting straight with m_painter matches Render only in copy mode, while the painter itself
    // composes with SourceOver.
    return HasTarget() && m_state.rop2 != R2_XORPEN &&
           m_painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

void CDC::StrokeThin(const std::vector<QPoint>& vertices, bool closed) {
    const CPen& pen = m_state.pen;
    if (IsNullPen(pen) || vertices.size() < 2)
        return;
    // The pattern is empty for solid styles, and that selects the fast level and upright runs
    // below.
    const std::vector<int> pattern = ThinPattern(pen.GetStyle() & PS_STYLE_MASK);
    const QRect visible = DeviceRect();
    QPolygon on, off;
    // A solid level or upright segment sets the pixels from its start up to its end: a
    // rectangle to fill, where stepping it would give every pixel on its own.
    std::vector<QRect> runs;
    long long step = 0;
    const auto segment = [&](const QPoint& a, const QPoint& b) {
        // Only solid segments that are exactly level or exactly upright become runs. A segment
        // whose ends coincide goes to StepLine, which returns on a zero length.
        if (pattern.empty() && (a.x() == b.x()) != (a.y() == b.y())) {
            // The window is widened by one pixel, as StepLine widens its own.
            const QRect reach = visible.adjusted(-1, -1, 1, 1);
            const auto span = [](long long from, long long to, int low, int high) {
                // The pixels from..to, without to, kept within low..high.
                const long long first = from < to ? from : to + 1;
                const long long last = from < to ? to - 1 : from;
                return std::pair{static_cast<int>(std::max<long long>(first, low)),
                                 static_cast<int>(std::min<long long>(last, high))};
            };
            const auto [x0, x1] =
                span(a.x(), a.x() == b.x() ? a.x() + 1LL : b.x(), reach.left(), reach.right());
            const auto [y0, y1] =
                span(a.y(), a.y() == b.y() ? a.y() + 1LL : b.y(), reach.top(), reach.bottom());
            // A segment wholly outside the window gives an empty span and is dropped.
            if (x0 <= x1 && y0 <= y1)
                runs.emplace_back(QPoint(x0, y0), QPoint(x1, y1));
            return;
        }
        StepLine(a, b, visible, pattern, step, on, off);
    };
    for (size_t i = 0; i + 1 < vertices.size(); ++i)
        segment(vertices[i], vertices[i + 1]);
    // Each segment leaves out its end, so in a closed outline every vertex is painted once, while
    // an open path leaves its final vertex unpainted.
    if (closed)
        segment(vertices.back(), vertices.front());
    // Qt sets points in runs along rows and starts a new run for each point that goes back up
    // or left; in row order an outline's points make few runs instead of one per point.
    const auto rowOrder = [](const QPoint& a, const QPoint& b) {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    };
    std::sort(on.begin(), on.end(), rowOrder);
    std::sort(off.begin(), off.end(), rowOrder);
    const QColor color = ToQColor(pen.GetColor());
    // Gaps are painted, in the background colour, only in opaque background mode.
    const bool gaps = m_state.bkMode == OPAQUE && !off.isEmpty();
    const QColor gapColor = ToQColor(m_state.bkColor);
    // When the outline consists only of solid runs and direct drawing gives the same pixels,
    // Render and its scratch image are skipped.
    if (on.isEmpty() && !gaps && DrawsDirectly()) {
        for (const QRect& run : runs)
            m_painter.fillRect(run, color);
        return;
    }
    // The one-pixel margin matches the widened window, so the XOR scratch covers every pixel that
    // can be painted.
    Render(BoundsOf(vertices, 1), [&](QPainter& p) {
        for (const QRect& run : runs)
            p.fillRect(run, color);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(color, 1));
        p.drawPoints(on);
        if (gaps) {
            p.setPen(QPen(gapColor, 1));
            p.drawPoints(off);
        }
    });
}

void CDC::StrokePath(const std::vector<QPoint>& vertices, bool closed) {
    const CPen& pen = m_state.pen;
    if (IsNullPen(pen) || vertices.size() < 2)
        return;
    // Pens of width one or less take the pixel-exact path, which handles dashes in pixels and
    // leaves out end points.
    if (IsThin(pen)) {
        StrokeThin(vertices, closed);
        return;
    }
    const QPen qpen = QtPen(pen);
    // CStrokeRuns::Of may return rectangles for this stroke, placed relative to the first vertex,
    // or null, in which case the QPen stroke below is used.
    const std::vector<QRect>* runs =
        CStrokeRuns::Of(pen.GetStyle(), pen.GetWidth(), qpen, vertices, closed);
    // The runs land on whole pixels only while the painter moves by whole pixels.
    const auto fillsRuns = [&](const QPainter& p) {
        const QTransform& moved = p.transform();
        return runs && moved.type() <= QTransform::TxTranslate &&
               moved.dx() == std::floor(moved.dx()) && moved.dy() == std::floor(moved.dy());
    };
    const auto fillRuns = [&](QPainter& p) {
        const QColor colour = qpen.color();
        for (const QRect& run : *runs)
            p.fillRect(run.translated(vertices.front()), colour);
    };
    // In copy mode the runs go straight to the painter. XOR mode or a non-integer transform goes
    // through Render instead.
    if (DrawsDirectly() && fillsRuns(m_painter)) {
        fillRuns(m_painter);
        return;
    }
    // The margin of width + 2 gives caps and joins room inside the scratch area.
    Render(BoundsOf(vertices, pen.GetWidth() + 2), [&](QPainter& p) {
        if (fillsRuns(p)) {
            fillRuns(p);
            return;
        }
        // This is the fallback when no runs apply: the polygon is stroked by Qt with the converted
        // pen and no fill.
        const QPolygon polygon(QList<QPoint>(vertices.begin(), vertices.end()));
        p.setBrush(Qt::NoBrush);
        p.setPen(qpen);
        if (closed)
            p.drawPolygon(polygon);
        else
            p.drawPolyline(polygon);
    });
}

QBrush CDC::QtBrush(const CBrush& brush) const {
    // A brush without a handle, or with BS_NULL style, paints nothing, and callers skip drawing
    // when they get NoBrush.
    if (brush.GetSafeHandle() == nullptr || brush.GetStyle() == BS_NULL)
        return Qt::NoBrush;
    if (brush.GetStyle() == BS_SOLID)
        return QBrush(ToQColor(brush.GetColor()));
    // Every style other than solid is drawn as an 8x8 hatch tile. Its background is the background
    // colour in opaque mode and transparent otherwise.
    QImage tile(8, 8, QImage::Format_ARGB32);
    tile.fill(m_state.bkMode == OPAQUE ? ToQColor(m_state.bkColor).rgb() : 0u);
    const QRgb ink = ToQColor(brush.GetColor()).rgb();
    const int hatch = brush.GetHatch();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool horizontal = y == 0;
            const bool vertical = x == 0;
            const bool fdiag = x == y;
            const bool bdiag = x + y == 7;
            bool set = false;
            switch (hatch) {
                case HS_HORIZONTAL:
                    set = horizontal;
                    break;
                case HS_VERTICAL:
                    set = vertical;
                    break;
                case HS_FDIAGONAL:
                    set = fdiag;
                    break;
                case HS_BDIAGONAL:
                    set = bdiag;
                    break;
                case HS_CROSS:
                    set = horizontal || vertical;
                    break;
                // HS_DIAGCROSS and any unknown hatch value set both diagonals. HS_FDIAGONAL alone
                // sets (0,0) through (7,7), and HS_BDIAGONAL sets (7,0) through (0,7).
                default:
                    set = fdiag || bdiag;
                    break;
            }
            if (set)
                tile.setPixel(x, y, ink);
        }
    }
    return QBrush(tile);
}

void CDC::FillPolygon(const std::vector<QPoint>& vertices) {
    const QBrush brush = QtBrush(m_state.brush);
    // Fewer than three vertices enclose no area, so nothing is filled.
    if (brush.style() == Qt::NoBrush || vertices.size() < 3)
        return;
    const QPolygon polygon(QList<QPoint>(vertices.begin(), vertices.end()));
    // WINDING fills every enclosed area; ALTERNATE fills by even-odd crossings.
    const Qt::FillRule rule = m_state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    Render(BoundsOf(vertices, 1), [&](QPainter& p) {
        // With no pen, only the interior is filled; the outline is left to StrokePath.
        p.setPen(Qt::NoPen);
        p.setBrush(brush);
        p.drawPolygon(polygon, rule);
    });
}

CPoint CDC::MoveTo(int x, int y) {
    // Only the position changes, so this works without a target and returns the previous position.
    return std::exchange(m_state.position, CPoint(x, y));
}

BOOL CDC::LineTo(int x, int y) {
    if (!HasTarget())
        return FALSE;
    const QPoint from(m_state.position.x, m_state.position.y);
    // The end point is left unpainted by the thin path, so chained LineTo calls do not paint
    // shared points twice.
    StrokePath({from, QPoint(x, y)}, false);
    m_state.position = CPoint(x, y);
    return TRUE;
}

BOOL CDC::Polyline(const CPoint* points, int count) {
    // Fewer than two points draw nothing and return FALSE.
    if (!HasTarget() || points == nullptr || count < 2)
        return FALSE;
    std::vector<QPoint> vertices;
    vertices.reserve(count);
    for (int i = 0; i < count; ++i)
        vertices.emplace_back(points[i].x, points[i].y);
    StrokePath(vertices, false);
    return TRUE;
}

BOOL CDC::Polygon(const CPoint* points, int count) {
    // Two points are accepted; the fill then does nothing and only the closed stroke is drawn.
    if (!HasTarget() || points == nullptr || count < 2)
        return FALSE;
    std::vector<QPoint> vertices;
    vertices.reserve(count);
    for (int i = 0; i < count; ++i)
        vertices.emplace_back(points[i].x, points[i].y);
    // The fill comes first, so the outline is painted over its edge.
    FillPolygon(vertices);
    StrokePath(vertices, true);
    return TRUE;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
    if (!HasTarget())
        return FALSE;
    CRect r(x1, y1, x2, y2);
    r.NormalizeRect();
    // A zero-width or zero-height rectangle draws nothing but still reports success.
    if (r.IsRectEmpty())
        return TRUE;
    const CPen& pen = m_state.pen;
    if (IsNullPen(pen)) {
        // Without a pen the filled area is one pixel narrower and shorter.
        FillPolygon({{r.left, r.top},
                     {r.right - 1, r.top},
                     {r.right - 1, r.bottom - 1},
                     {r.left, r.bottom - 1}});
        return TRUE;
    }
    // The fill spans the full corners. The outline then runs on right - 1 and bottom - 1, inside
    // the exclusive edges: Rectangle(0, 0, 10, 5) strokes (0,0), (9,0), (9,4) and (0,4).
    FillPolygon({{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}});
    CRect path(r.left, r.top, r.right - 1, r.bottom - 1);
    if ((pen.GetStyle() & PS_STYLE_MASK) == PS_INSIDEFRAME && pen.GetWidth() > 1) {
        // The path is inset by half the width so that a wide inside-frame pen stays within the
        // rectangle. For example, width 4 on columns 0..9 strokes columns 2..7.
        const int inset = pen.GetWidth() / 2;
        path.DeflateRect(inset, inset);
        // Deflating a narrow rectangle can cross the edges; they are clamped so the path collapses
        // to a line or a point.
        path.right = std::max(path.right, path.left);
        path.bottom = std::max(path.bottom, path.top);
    }
    StrokePath({{path.left, path.top},
                {path.right, path.top},
                {path.right, path.bottom},
                {path.left, path.bottom}},
               true);
    return TRUE;
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
    if (!HasTarget())
        return FALSE;
    CRect r(x1, y1, x2, y2);
    r.NormalizeRect();
    if (r.IsRectEmpty())
        return TRUE;
    // The scratch area is one pixel larger on every side than the ellipse's box.
    const QRect bounds(r.left - 1, r.top - 1, r.Width() + 2, r.Height() + 2);
    const QBrush brush = QtBrush(m_state.brush);
    if (brush.style() != Qt::NoBrush) {
        Render(bounds, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(brush);
            // The fill uses the full box, while the outline below uses a box one pixel smaller,
            // like Rectangle's outline.
            p.drawEllipse(QRectF(r.left, r.top, r.Width(), r.Height()));
        });
    }
    if (!IsNullPen(m_state.pen)) {
        const QPen qpen = QtPen(m_state.pen);
        // The area is widened by the pen width again, so wide outlines stay inside the XOR scratch
        // image.
        Render(bounds.adjusted(-m_state.pen.GetWidth(), -m_state.pen.GetWidth(),
                               m_state.pen.GetWidth(), m_state.pen.GetWidth()),
               [&](QPainter& p) {
                   p.setBrush(Qt::NoBrush);
                   p.setPen(qpen);
                   p.drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
               });
    }
    return TRUE;
}

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    if (!HasTarget())
        return FALSE;
    CRect r(x1, y1, x2, y2);
    r.NormalizeRect();
    // An arc drawn with a null pen has nothing to paint but still succeeds.
    if (r.IsRectEmpty() || IsNullPen(m_state.pen))
        return TRUE;
    // The centre is the middle of the pixel box. Angles are measured with y flipped, so the arc
    // runs counter-clockwise on screen from the ray through (x3, y3) to the ray through (x4, y4).
    const double cx = r.left + (r.Width() - 1) / 2.0;
    const double cy = r.top + (r.Height() - 1) / 2.0;
    const double start = std::atan2(cy - y3, x3 - cx);
    double span = std::atan2(cy - y4, x4 - cx) - start;
    // The span is forced into (0, 2π]. For example, a start of 90° and an end of 0° give -90°,
    // which becomes 270°. Equal rays give a span of 0, which becomes a full turn.
    while (span <= 1e-9)
        span += 2.0 * std::numbers::pi;
    // A span of a full turn is drawn as the whole ellipse outline, with the same box as Ellipse.
    if (span >= 2.0 * std::numbers::pi - 1e-9) {
        const QPen qpen = QtPen(m_state.pen);
        const int w = m_state.pen.GetWidth() + 1;
        Render(QRect(r.left - w, r.top - w, r.Width() + 2 * w, r.Height() + 2 * w),
               [&](QPainter& p) {
                   p.setBrush(Qt::NoBrush);
                   p.setPen(qpen);
                   p.drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
               });
        return TRUE;
    }
    // A part of the ellipse is walked as short chords between the points where rays from
    // the centre meet it, so it keeps to the same box as the whole ellipse.
    const double a = (r.Width() - 1) / 2.0;
    const double b = (r.Height() - 1) / 2.0;
    // span * (a + b) is at least about the arc's length in pixels, with a minimum of 4. For
    // example, a = b = 10 and a quarter turn give ceil(31.4) = 32 chords.
    const int steps = std::max(4, static_cast<int>(std::ceil(span * (a + b))));
    std::vector<QPoint> points;
    points.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const double t = start + span * i / steps;
        const double c = std::cos(t);
        const double sn = std::sin(t);
        const double denom = std::hypot(b * c, a * sn);
        // This is the polar radius of the ellipse at angle t: a * b / hypot(b cos t, a sin t). It
        // is zero only for a one-pixel box, where a and b are both 0.
        const double radius = denom > 0.0 ? a * b / denom : 0.0;
        const QPoint p(static_cast<int>(std::lround(cx + radius * c)),
                       static_cast<int>(std::lround(cy - radius * sn)));
        // Consecutive points that round to the same pixel are kept once, so no zero-length chords
        // reach StrokePath.
        if (points.empty() || points.back() != p)
            points.push_back(p);
    }
    StrokePath(points, false);
    return TRUE;
}

void CDC::FillSolidRect(const CRect& rect, COLORREF color) {
    // The background colour is set before the target check, so the call changes it even when
    // nothing is drawn.
    SetBkColor(color);
    if (!HasTarget())
        return;
    const QRect r = ToQRect(rect);
    // On a widget, a rectangle that PaintsNothingOf reports for the painter is skipped before any
    // fill.
    if (r.isEmpty() || (m_widget && PaintsNothingOf(m_painter, r)))
        return;
    m_painter.save();
    // SourceOver is forced, so the fill ignores the XOR mode and paints the plain colour.
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.fillRect(r, ToQColor(color));
    m_painter.restore();
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    // cx and cy are the width and height; negative values still give a box, because ToQRect
    // normalises.
    FillSolidRect(CRect(x, y, x + cx, y + cy), color);
}

void CDC::FillRect(const CRect& rect, CBrush* brush) {
    // The brush given here is used, not the selected one; a null brush draws nothing.
    if (!HasTarget() || brush == nullptr)
        return;
    const QBrush qbrush = QtBrush(*brush);
    const QRect r = ToQRect(rect);
    if (qbrush.style() == Qt::NoBrush || r.isEmpty())
        return;
    m_painter.save();
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.fillRect(r, qbrush);
    m_painter.restore();
}

void CDC::FrameRect(const CRect& rect, CBrush* brush) {
    if (!HasTarget() || brush == nullptr)
        return;
    const QBrush qbrush = QtBrush(*brush);
    const QRect r = ToQRect(rect);
    if (qbrush.style() == Qt::NoBrush || r.isEmpty())
        return;
    m_painter.save();
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // QRect's right() and bottom() are inclusive, so the frame lies inside the rectangle. CRect(0,
    // 0, 4, 3) gives rows 0 and 2 and columns 0 and 3, each one pixel wide.
    m_painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), qbrush);
    m_painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), qbrush);
    m_painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), qbrush);
    m_painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), qbrush);
    m_painter.restore();
}

void CDC::Draw3dRect(const CRect& rect, COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(rect.left, rect.top, rect.Width(), rect.Height(), topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    // The top and left edges are one pixel shorter, so the top-right and bottom-left corners take
    // the bottom-right colour. For example, with cx 4 and cy 3 the top edge covers x 0..2 and the
    // right edge covers y 0..2. Each FillSolidRect also leaves the background colour set to
    // bottomRight.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

void CDC::DrawFocusRect(const CRect& rect) {
    const QRect r = ToQRect(rect);
    if (!HasTarget() || r.isEmpty())
        return;
    QPolygon dots;
    auto add = [&](int x, int y) {
        // Only pixels with an even x + y are listed, so the dots alternate along each edge.
        if (((x + y) & 1) == 0)
            dots.append(QPoint(x, y));
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        add(x, r.top());
        // A single-row rectangle does not list its row twice, because two XORs would cancel.
        if (r.bottom() != r.top())
            add(x, r.bottom());
    }
    // The side loops leave out the top and bottom rows, which the loop above already covers.
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        add(r.left(), y);
        if (r.right() != r.left())
            add(r.right(), y);
    }
    // XOR is forced and white inverts every RGB bit, so drawing the same rectangle again restores
    // the pixels.
    Render(
        r,
        [&](QPainter& p) {
            p.setPen(QPen(Qt::white, 1));
            p.drawPoints(dots);
        },
        true);
}

namespace {

bool SameFont(const LOGFONT& a, const LOGFONT& b) {
    // Every LOGFONT field is compared, so any change to the selected font rebuilds the cached
    // measurement.
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight &&
           a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
           a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           a.lfFaceName == b.lfFaceName;
}

}  // namespace

const CDC::MeasuredFont& CDC::SelectedFont() const {
    const LOGFONT& selected = m_state.font.GetLogFontRef();
    // The cache is rebuilt inside a const method only when the selected LOGFONT differs. The
    // returned reference holds until the next rebuild.
    if (!m_measuredFont || !SameFont(m_measuredFont->logFont, selected)) {
        m_measuredFont.emplace();
        m_measuredFont->logFont = selected;
        m_measuredFont->font = m_state.font.GetQFont();
        m_measuredFont->metrics.emplace(m_measuredFont->font);
        m_state.font.GetTextMetrics(&m_measuredFont->textMetrics);
    }
    return *m_measuredFont;
}

int CDC::TextWidth(const QString& text) const {
    const MeasuredFont& measured = SelectedFont();
    // When CShapedText::Kept gives no shape, the font metrics' advance is used. Either width is
    // rounded to the nearest pixel, so 12.5 becomes 13.
    const std::optional<CShapedText::Shape> shape =
        CShapedText::Kept(measured.font, text, m_painter.layoutDirection());
    return static_cast<int>(
        std::lround(shape ? shape->advance : measured.metrics->horizontalAdvance(text)));
}

void CDC::DrawTextRun(QPointF origin, const QString& text, int underlineIndex) {
    const MeasuredFont& measured = SelectedFont();
    const TEXTMETRIC& tm = measured.textMetrics;
    // lfEscapement counts tenths of a degree counter-clockwise, and Qt rotates clockwise in a
    // y-down space, hence the negation: 900 gives -90, and the text runs upward.
    const double angle = -m_state.font.GetLogFontRef().lfEscapement / 10.0;
    // A level label in the painter's own mode is drawn from its glyphs, with no state of its
    // own but its colour.
    if (angle == 0.0 && m_state.bkMode != OPAQUE && underlineIndex < 0 &&
        m_painter.compositionMode() == QPainter::CompositionMode_SourceOver) {
        // Only level text in transparent mode, without an underline, under a SourceOver painter
        // takes the glyph-run path. Every other case goes through the rotated drawText below.
        if (const auto shape = CShapedText::Of(measured.font, text, m_painter.layoutDirection())) {
            // Only the pen is saved and restored here, which avoids a full save of the painter for
            // each label.
            const QPen pen = m_painter.pen();
            m_painter.setPen(ToQColor(m_state.textColor));
            // The glyphs are shifted so that their baseline sits tmAscent below origin, as in the
            // drawText path.
            const QPointF topLeft = origin + QPointF(0, tm.tmAscent - shape->ascent);
            for (const QGlyphRun& run : shape->runs)
                m_painter.drawGlyphRun(topLeft, run);
            m_painter.setPen(pen);
            return;
        }
    }
    m_painter.save();
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.translate(origin);
    m_painter.rotate(angle);
    // The opaque box is drawn in the rotated frame, so it turns with the text. Its size is the
    // text's width by the font height.
    if (m_state.bkMode == OPAQUE)
        m_painter.fillRect(QRectF(0, 0, TextWidth(text), tm.tmHeight), ToQColor(m_state.bkColor));
    m_painter.setFont(measured.font);
    m_painter.setPen(ToQColor(m_state.textColor));
    // drawText takes a baseline point, so the top-left origin is moved down by the ascent.
    m_painter.drawText(QPointF(0, tm.tmAscent), text);
    if (underlineIndex >= 0 && underlineIndex < text.size()) {
        // The underline spans the advance of the prefixed character: the width up to and including
        // it, less the width before it, drawn one pixel below the baseline.
        const int x0 = TextWidth(text.left(underlineIndex));
        const int x1 = TextWidth(text.left(underlineIndex + 1));
        m_painter.fillRect(QRectF(x0, tm.tmAscent + 1, x1 - x0, 1), ToQColor(m_state.textColor));
    }
    m_painter.restore();
}

BOOL CDC::TextOut(int x, int y, const QString& text) {
    return ExtTextOut(x, y, 0, nullptr, text);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const CRect* rect, const QString& text) {
    if (!HasTarget())
        return FALSE;
    const UINT align = m_state.textAlign;
    // With TA_UPDATECP, the current position replaces x and y as the reference point, and it is
    // moved after drawing.
    const bool updateCp = (align & TA_UPDATECP) != 0;
    const QPointF reference =
        updateCp ? QPointF(m_state.position.x, m_state.position.y) : QPointF(x, y);
    const TEXTMETRIC& tm = SelectedFont().textMetrics;
    // Only an alignment or a moving current position needs the width: measuring is shaping.
    const bool measured = updateCp || (align & (TA_CENTER | TA_RIGHT)) != 0;
    // For example, with left alignment and no current-position update, the width stays 0 and the
    // text is never shaped twice.
    const int width = measured ? TextWidth(text) : 0;
    const double angle =
        m_state.font.GetLogFontRef().lfEscapement / 10.0 * std::numbers::pi / 180.0;
    // Along the text line and down across it, in device pixels.
    const QPointF along(std::cos(angle), -std::sin(angle));
    const QPointF down(std::sin(angle), std::cos(angle));
    double dx = 0.0;
    // The centre test comes first, so a flag set that matches TA_CENTER never falls to the
    // right-aligned case. The baseline test below comes before the bottom test for the same
    // reason.
    if ((align & TA_CENTER) == TA_CENTER)
        dx = -width / 2.0;
    else if ((align & TA_RIGHT) == TA_RIGHT)
        dx = -width;
    double dy = 0.0;
    // DrawTextRun takes the top of the text, so baseline alignment moves up by the ascent and
    // bottom alignment by the full height.
    if ((align & TA_BASELINE) == TA_BASELINE)
        dy = -tm.tmAscent;
    else if ((align & TA_BOTTOM) == TA_BOTTOM)
        dy = -tm.tmHeight;
    // The offsets are applied along the rotated axes, so rotated text aligns around its reference.
    // At angle 0, a centred 40-pixel text at x = 100 starts at x = 80.
    const QPointF origin = reference + along * dx + down * dy;

    // The rectangle is filled with the background colour whenever ETO_OPAQUE is given, whatever
    // the background mode, and before the text is drawn.
    if (rect != nullptr && (options & ETO_OPAQUE) != 0)
        m_painter.fillRect(ToQRect(*rect), ToQColor(m_state.bkColor));
    const bool clipped = rect != nullptr && (options & ETO_CLIPPED) != 0;
    if (clipped) {
        m_painter.save();
        m_painter.setClipRect(ToQRect(*rect), Qt::IntersectClip);
    }
    DrawTextRun(origin, text, -1);
    if (clipped)
        m_painter.restore();

    // Left alignment moves the position forward by the width, right alignment moves it back, and
    // centring leaves it in place. At an escapement of 900, along is (0, -1), so a 40-pixel
    // advance moves y up by 40.
    if (updateCp) {
        double advance = 0.0;
        if ((align & TA_CENTER) == TA_CENTER)
            advance = 0.0;
        else if ((align & TA_RIGHT) == TA_RIGHT)
            advance = -width;
        else
            advance = width;
        m_state.position.x = MovedBy(m_state.position.x, along.x() * advance);
        m_state.position.y = MovedBy(m_state.position.y, along.y() * advance);
    }
    return TRUE;
}

int CDC::DrawText(const QString& text, CRect* rect, UINT format) {
    // A rectangle is needed even for DT_CALCRECT, since it gives the wrapping width and receives
    // the result.
    if (rect == nullptr)
        return 0;
    const int lineHeight = SelectedFont().textMetrics.tmHeight;
    struct Line {
        QString text;
        int underline = -1;
    };
    std::vector<Line> lines;

    QStringList paragraphs;
    // Single-line text turns each line break into a space. Otherwise each of "\r\n", "\r" and "\n"
    // starts a new paragraph.
    if ((format & DT_SINGLELINE) != 0) {
        QString one = text;
        one.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
        paragraphs.append(one);
    } else {
        QString normalised = text;
        normalised.replace("\r\n", "\n").replace('\r', '\n');
        paragraphs = normalised.split('\n');
    }
    const bool wrap = (format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0;
    const int limit = rect->Width();
    for (const QString& paragraph : paragraphs) {
        int underline = -1;
        const QString plain =
            (format & DT_NOPREFIX) != 0 ? paragraph : StripPrefix(paragraph, &underline);
        if (!wrap) {
            lines.push_back({plain, underline});
            continue;
        }
        // Greedy breaking at blanks; a word wider than the rectangle keeps a line of its own.
        qsizetype start = 0;
        while (true) {
            qsizetype end = start;
            qsizetype lastFit = -1;
            while (end <= plain.size()) {
                const qsizetype next = plain.indexOf(' ', end);
                const qsizetype wordEnd = next < 0 ? plain.size() : next;
                if (lastFit >= 0 && TextWidth(plain.mid(start, wordEnd - start)) > limit)
                    break;
                lastFit = wordEnd;
                if (next < 0)
                    break;
                end = next + 1;
            }
            const QString piece = plain.mid(start, lastFit - start);
            // The underline index is shifted to the start of the line. A prefix that falls in the
            // skipped blanks underlines nothing.
            const int ul = underline >= start && underline < lastFit
                               ? static_cast<int>(underline - start)
                               : -1;
            lines.push_back({piece, ul});
            qsizetype resume = lastFit;
            // An empty paragraph still yields one empty line, because lastFit becomes 0 and resume
            // reaches the end at once.
            while (resume < plain.size() && plain[resume] == ' ')
                ++resume;
            if (resume >= plain.size())
                break;
            start = resume;
        }
    }

    int maxWidth = 0;
    for (const Line& line : lines)
        maxWidth = std::max(maxWidth, TextWidth(line.text));
    const int total = lineHeight * static_cast<int>(lines.size());
    // DT_CALCRECT only sets the right and bottom edges to the widest line and the total height; it
    // needs no target and draws nothing.
    if ((format & DT_CALCRECT) != 0) {
        rect->right = rect->left + maxWidth;
        rect->bottom = rect->top + total;
        return total;
    }
    if (!HasTarget())
        return 0;

    int y = rect->top;
    // Vertical centring and bottom alignment apply only to single-line text. A rectangle 30 high
    // with 16-pixel lines gives y = top + 7.
    if ((format & DT_SINGLELINE) != 0) {
        if ((format & DT_VCENTER) != 0)
            y = rect->top + (rect->Height() - lineHeight) / 2;
        else if ((format & DT_BOTTOM) != 0)
            y = rect->bottom - lineHeight;
    }
    const int startY = y;
    m_painter.save();
    // The clip is intersected with the rectangle unless DT_NOCLIP is given; the enclosing save and
    // restore drop it again afterwards.
    if ((format & DT_NOCLIP) == 0)
        m_painter.setClipRect(ToQRect(*rect), Qt::IntersectClip);
    for (const Line& line : lines) {
        const int w = TextWidth(line.text);
        int x = rect->left;
        if ((format & DT_CENTER) != 0)
            x = rect->left + (rect->Width() - w) / 2;
        else if ((format & DT_RIGHT) != 0)
            x = rect->right - w;
        DrawTextRun(QPointF(x, y), line.text, line.underline);
        y += lineHeight;
    }
    m_painter.restore();
    // The result is the bottom of the last line, measured from the rectangle's top.
    return startY - rect->top + total;
}

CSize CDC::GetTextExtent(const QString& text) const {
    // The height is the font height whatever breaks the text contains.
    return CSize(TextWidth(text), SelectedFont().textMetrics.tmHeight);
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const {
    // The copy comes from the cached measurement, so it matches the selected font.
    if (metrics == nullptr)
        return FALSE;
    *metrics = SelectedFont().textMetrics;
    return TRUE;
}

BOOL CDC::DrawIcon(int x, int y, const QImage& icon) {
    if (!HasTarget() || icon.isNull())
        return FALSE;
    // The icon's alpha is honoured by converting to premultiplied ARGB and drawing with
    // SourceOver.
    Blit(QPoint(x, y), icon.convertToFormat(QImage::Format_ARGB32_Premultiplied),
         QPainter::CompositionMode_SourceOver);
    return TRUE;
}

BOOL CDC::DrawState(const CPoint& p, const CSize& size, const QImage& icon, UINT flags) {
    // Only the DST_ICON type in the low four bits is accepted; other types return FALSE.
    if (!HasTarget() || icon.isNull() || (flags & 0x000F) != DST_ICON)
        return FALSE;
    QImage image = icon.convertToFormat(QImage::Format_ARGB32);
    // When both sizes are positive, the icon is cropped from its top-left; otherwise it is drawn
    // whole.
    if (size.cx > 0 && size.cy > 0)
        image = image.copy(0, 0, size.cx, size.cy);
    if ((flags & DSS_DISABLED) == 0) {
        Blit(QPoint(p.x, p.y), image, QPainter::CompositionMode_SourceOver);
        return TRUE;
    }
    // For a disabled look, the icon's shape is every pixel with an alpha of at least half.
    QImage shape(image.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            shape.setPixel(x, y, qAlpha(image.pixel(x, y)) >= 128 ? 0xFFFFFFFFu : 0u);
    }
    auto inColour = [&](COLORREF c) {
        QImage out = shape;
        const QRgb ink = ToQColor(c).rgb();
        for (int y = 0; y < out.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                row[x] = row[x] != 0 ? ink : 0u;
        }
        return out;
    };
    // The shape is drawn in the highlight colour one pixel down and right, then in the shadow
    // colour in place, which gives an embossed look.
    Blit(QPoint(p.x + 1, p.y + 1), inColour(GetSysColor(COLOR_3DHILIGHT)),
         QPainter::CompositionMode_SourceOver);
    Blit(QPoint(p.x, p.y), inColour(GetSysColor(COLOR_3DSHADOW)),
         QPainter::CompositionMode_SourceOver);
    return TRUE;
}

BOOL CDC::DrawState(const CPoint& p, const CSize& size, CBitmap* bitmap, UINT flags) {
    if (!HasTarget() || bitmap == nullptr || bitmap->GetImage() == nullptr ||
        (flags & 0x000F) != DST_BITMAP)
        return FALSE;
    QImage image = bitmap->GetImage()->convertToFormat(QImage::Format_ARGB32);
    // White pixels become transparent and every other pixel becomes opaque black. The icon path's
    // alpha test then takes the non-white pixels as the shape.
    if ((flags & DSS_DISABLED) != 0) {
        // A bitmap's shape is every pixel that is not white.
        for (int y = 0; y < image.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = (row[x] & 0x00FFFFFFu) == 0x00FFFFFFu ? 0u : 0xFF000000u;
        }
    }
    // The image is passed on as an icon, keeping only the disabled flag.
    return DrawState(p, size, image, DST_ICON | (flags & DSS_DISABLED));
}

COLORREF CDC::GetPixel(int x, int y) const {
    // Only image-backed DCs can be read, so widget DCs always get CLR_INVALID, as do pixels
    // outside the image or the clip.
    if (m_image == nullptr || !m_image->rect().contains(x, y) ||
        (m_state.clipped && !m_state.clip.contains(QPoint(x, y))))
        return CLR_INVALID;
    const QRgb p = m_image->pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    // GetPixel serves as the bounds and clip test, so pixels that cannot be read are not set
    // either.
    if (!HasTarget() || GetPixel(x, y) == CLR_INVALID)
        return CLR_INVALID;
    m_painter.save();
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.fillRect(QRect(x, y, 1, 1), ToQColor(color));
    m_painter.restore();
    // The returned value is the requested RGB, not a colour read back from the image.
    return color & 0x00FFFFFF;
}

void CDC::Blit(const QPoint& at, const QImage& piece, QPainter::CompositionMode mode) {
    // save and restore keep the composition mode local to this one draw.
    m_painter.save();
    m_painter.setCompositionMode(mode);
    m_painter.drawImage(at, piece);
    m_painter.restore();
}

QImage CDC::SourcePiece(CDC* src, int xSrc, int ySrc, int width, int height, int dstWidth,
                        int dstHeight) const {
    // A zero destination size, a missing source image or an empty source area returns a null
    // image, and callers report FALSE.
    if (src == nullptr || src->m_image == nullptr || width <= 0 || height <= 0 || dstWidth == 0 ||
        dstHeight == 0)
        return {};
    // QImage::copy fills the parts outside the source with zero. The conversion to RGB32 drops any
    // source alpha.
    QImage piece =
        src->m_image->copy(QRect(xSrc, ySrc, width, height)).convertToFormat(QImage::Format_RGB32);
    // Scaling is nearest-neighbour. A negative destination size flips the piece: width 10 to -20
    // scales to 20 and mirrors it horizontally.
    if (std::abs(dstWidth) != width || std::abs(dstHeight) != height)
        piece = piece.scaled(std::abs(dstWidth), std::abs(dstHeight), Qt::IgnoreAspectRatio,
                             Qt::FastTransformation);
    if (dstWidth < 0 || dstHeight < 0)
        piece = piece.mirrored(dstWidth < 0, dstHeight < 0);
    return piece;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
    QPainter::CompositionMode mode;
    // Only the three raster operations below are supported; any other returns FALSE before the
    // target is checked.
    switch (rop) {
        case SRCCOPY:
            mode = QPainter::CompositionMode_Source;
            break;
        case SRCAND:
            mode = QPainter::RasterOp_SourceAndDestination;
            break;
        case SRCPAINT:
            mode = QPainter::RasterOp_SourceOrDestination;
            break;
        default:
            return FALSE;
    }
    if (!HasTarget())
        return FALSE;
    // A rectangle inside another image of the same format, moved without scaling, is drawn
    // straight from that image: the same pixels as a copied piece, without copying it first.
    if (src != nullptr && src != this && src->m_image != nullptr && m_image != src->m_image &&
        width > 0 && height > 0 && src->m_image->format() == QImage::Format_RGB32 &&
        src->m_image->rect().contains(QRect(xSrc, ySrc, width, height)) &&
        m_painter.transform().type() <= QTransform::TxTranslate) {
        m_painter.save();
        m_painter.setCompositionMode(mode);
        m_painter.drawImage(QPoint(x, y), *src->m_image, QRect(xSrc, ySrc, width, height));
        m_painter.restore();
        return TRUE;
    }
    // BitBlt passes its own size as both sizes, so the piece is never scaled.
    const QImage piece = SourcePiece(src, xSrc, ySrc, width, height, width, height);
    if (piece.isNull())
        return FALSE;
    Blit(QPoint(x, y), piece, mode);
    return TRUE;
}

BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc,
                         int srcWidth, int srcHeight, UINT transparent) {
    if (!HasTarget() || width <= 0 || height <= 0)
        return FALSE;
    QImage piece = SourcePiece(src, xSrc, ySrc, srcWidth, srcHeight, width, height);
    if (piece.isNull())
        return FALSE;
    // The key is compared on RGB only, and matching pixels become fully transparent for the
    // SourceOver blit.
    piece = piece.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ToQColor(transparent).rgb() & 0x00FFFFFFu;
    for (int row = 0; row < piece.height(); ++row) {
        QRgb* p = reinterpret_cast<QRgb*>(piece.scanLine(row));
        for (int col = 0; col < piece.width(); ++col) {
            if ((p[col] & 0x00FFFFFFu) == key)
                p[col] = 0;
        }
    }
    Blit(QPoint(x, y), piece, QPainter::CompositionMode_SourceOver);
    return TRUE;
}

BOOL CDC::AlphaBlend(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc,
                     int srcWidth, int srcHeight, BLENDFUNCTION blend) {
    // Only a constant source alpha with AC_SRC_OVER is supported; any per-pixel alpha format is
    // refused.
    if (!HasTarget() || blend.BlendOp != AC_SRC_OVER || blend.AlphaFormat != 0 || width <= 0 ||
        height <= 0)
        return FALSE;
    const QImage piece = SourcePiece(src, xSrc, ySrc, srcWidth, srcHeight, width, height);
    if (piece.isNull())
        return FALSE;
    const int alpha = blend.SourceConstantAlpha;
    // A widget cannot be read back, so its blend is left to the painter's opacity.
    if (m_image == nullptr) {
        m_painter.save();
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter.setOpacity(alpha / 255.0);
        m_painter.drawImage(QPoint(x, y), piece);
        m_painter.restore();
        return TRUE;
    }
    // Blended here rather than by the painter's opacity, whose rounding can be off by more
    // than one level.
    const QRect area = QRect(x, y, width, height).intersected(m_image->rect());
    if (area.isEmpty())
        return TRUE;
    QImage result(area.size(), QImage::Format_RGB32);
    const QImage& target = *m_image;
    // The mix rounds to the nearest level: alpha 128 with s = 255 and d = 0 gives (32640 + 127) /
    // 255 = 128.
    auto mix = [alpha](int s, int d) { return (s * alpha + d * (255 - alpha) + 127) / 255; };
    for (int row = 0; row < area.height(); ++row) {
        QRgb* r = reinterpret_cast<QRgb*>(result.scanLine(row));
        for (int col = 0; col < area.width(); ++col) {
            const QRgb s = piece.pixel(area.x() - x + col, area.y() - y + row);
            const QRgb d = target.pixel(area.x() + col, area.y() + row);
            r[col] =
                qRgb(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)));
        }
    }
    // The blended pixels are opaque and are drawn through m_painter, so the current clip still
    // limits them.
    Blit(area.topLeft(), result, QPainter::CompositionMode_SourceOver);
    return TRUE;
}

int CDC::DrawDib(const QRect& dst, const QRect& srcUpright, const void* bits,
                 const BITMAPINFOHEADER* header, int firstRow, int rowCount) {
    if (!HasTarget() || bits == nullptr || header == nullptr)
        return 0;
    const int width = header->biWidth;
    const int height = std::abs(header->biHeight);
    const int bpp = header->biBitCount;
    // Only uncompressed 8-, 24- and 32-bit DIBs are drawn. Other formats, and empty sources or
    // destinations, return 0.
    if (header->biCompression != BI_RGB || width <= 0 || height <= 0 ||
        (bpp != 8 && bpp != 24 && bpp != 32) || srcUpright.isEmpty() || dst.width() == 0 ||
        dst.height() == 0)
        return 0;
    // A positive biHeight marks a bottom-up DIB, whose first stored row is the bottom of the
    // picture.
    const bool bottomUp = header->biHeight > 0;
    const DWORD stride = DibRowBytes(width, static_cast<WORD>(bpp));
    QRgb palette[256] = {};
    if (bpp == 8) {
        // The palette follows the header at biSize bytes, in blue, green, red, reserved order. A
        // biClrUsed of 0 means all 256 entries.
        const int count = header->biClrUsed == 0 ? 256 : std::min<int>(header->biClrUsed, 256);
        const BYTE* table = reinterpret_cast<const BYTE*>(header) + header->biSize;
        for (int i = 0; i < count; ++i)
            palette[i] = qRgb(table[4 * i + 2], table[4 * i + 1], table[4 * i]);
    }
    QImage piece(srcUpright.size(), QImage::Format_ARGB32);
    // The piece starts transparent, so rows and columns outside the DIB, or outside the supplied
    // scan range, leave the target unchanged.
    piece.fill(0);
    int rowsDrawn = 0;
    for (int row = 0; row < piece.height(); ++row) {
        const int upright = srcUpright.top() + row;
        if (upright < 0 || upright >= height)
            continue;
        // srcUpright counts rows from the top, while bits holds stored rows firstRow..firstRow +
        // rowCount - 1. With a height of 100, upright row 0 of a bottom-up DIB is stored row 99.
        const int stored = bottomUp ? height - 1 - upright : upright;
        if (stored < firstRow || stored >= firstRow + rowCount)
            continue;
        ++rowsDrawn;
        const BYTE* line =
            static_cast<const BYTE*>(bits) + static_cast<size_t>(stored - firstRow) * stride;
        QRgb* out = reinterpret_cast<QRgb*>(piece.scanLine(row));
        for (int col = 0; col < piece.width(); ++col) {
            const int x = srcUpright.left() + col;
            if (x < 0 || x >= width)
                continue;
            if (bpp == 8) {
                out[col] = palette[line[x]];
            } else {
                // Each 24- and 32-bit pixel stores blue, green and red in that order.
                const BYTE* px = line + static_cast<size_t>(x) * (bpp / 8);
                out[col] = qRgb(px[2], px[1], px[0]);
            }
        }
    }
    if (std::abs(dst.width()) != piece.width() || std::abs(dst.height()) != piece.height())
        piece = piece.scaled(std::abs(dst.width()), std::abs(dst.height()), Qt::IgnoreAspectRatio,
                             Qt::FastTransformation);
    if (dst.width() < 0 || dst.height() < 0)
        piece = piece.mirrored(dst.width() < 0, dst.height() < 0);
    // A negative destination size flips the piece, and its position becomes the flipped box's left
    // or top edge: left 50 with width -20 draws from x = 30.
    const QPoint at(dst.width() < 0 ? dst.left() + dst.width() : dst.left(),
                    dst.height() < 0 ? dst.top() + dst.height() : dst.top());
    Blit(at, piece, QPainter::CompositionMode_SourceOver);
    // The result counts the source rows actually drawn, not the destination rows after scaling.
    return rowsDrawn;
}

int CDC::StretchDIBits(int xDst, int yDst, int dstWidth, int dstHeight, int xSrc, int ySrc,
                       int srcWidth, int srcHeight, const void* bits,
                       const BITMAPINFOHEADER* header, UINT usage, DWORD rop) {
    if (header == nullptr || usage != DIB_RGB_COLORS || rop != SRCCOPY)
        return 0;
    const int height = std::abs(header->biHeight);
    // For a bottom-up DIB, ySrc counts from the bottom. With a height of 100, ySrc 0 and srcHeight
    // 10, top is 90, the bottom ten rows.
    const int top = header->biHeight > 0 ? height - ySrc - srcHeight : ySrc;
    QRect dst;
    dst.setRect(xDst, yDst, dstWidth, dstHeight);
    // Every row is supplied, so the scan range covers the whole DIB.
    return DrawDib(dst, QRect(xSrc, top, srcWidth, srcHeight), bits, header, 0, height);
}

int CDC::SetDIBitsToDevice(int xDst, int yDst, int width, int height, int xSrc, int ySrc,
                           UINT startScan, UINT scanCount, const void* bits,
                           const BITMAPINFOHEADER* header, UINT usage) {
    if (header == nullptr || usage != DIB_RGB_COLORS || width <= 0 || height <= 0)
        return 0;
    const int dibHeight = std::abs(header->biHeight);
    // There is no scaling here: the source and destination boxes share width and height, and only
    // the rows in startScan..startScan + scanCount are present in bits.
    const int top = header->biHeight > 0 ? dibHeight - ySrc - height : ySrc;
    return DrawDib(QRect(xDst, yDst, width, height), QRect(xSrc, top, width, height), bits, header,
                   static_cast<int>(startScan), static_cast<int>(scanCount));
}

int CDC::SelectClipRgn(CRgn* region) {
    // A null region removes clipping and reports a simple region.
    if (region == nullptr) {
        m_state.clipped = false;
        m_state.clip = QRegion();
        ApplyClip();
        return SIMPLEREGION;
    }
    if (region->GetSafeHandle() == nullptr)
        return RGN_ERROR;
    m_state.clipped = true;
    // The clip is replaced by a copy of the region's QRegion, not intersected with the old one.
    m_state.clip = region->GetRegion();
    ApplyClip();
    return CRgn::KindOf(m_state.clip);
}

QRect CDC::DeviceRect() const {
    // An image target comes first; a DC without any target has an empty device rectangle.
    if (m_image != nullptr)
        return m_image->rect();
    if (m_widget != nullptr)
        return m_widget->rect();
    return {};
}

int CDC::GetClipBox(CRect* rect) const {
    if (rect == nullptr)
        return RGN_ERROR;
    // The result converts QRect's inclusive edges into CRect's exclusive ones: QRect(2, 3, 10, 5)
    // becomes CRect(2, 3, 12, 8). An empty box gives a zero rectangle.
    const QRect box = m_state.clipped ? m_state.clip.boundingRect() : DeviceRect();
    *rect = box.isEmpty()
                ? CRect()
                : CRect(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    return m_state.clipped ? CRgn::KindOf(m_state.clip) : SIMPLEREGION;
}

int CDC::SaveDC() {
    // The whole state is copied, including the clip and the current position, but not the stacks
    // of replaced objects. The new depth, counted from 1, serves as the identifier.
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int savedDC) {
    const int depth = static_cast<int>(m_saved.size());
    // A negative value counts back from the newest save: at depth 3, -1 picks level 3. Zero and
    // out-of-range levels return FALSE.
    const int level = savedDC < 0 ? depth + 1 + savedDC : savedDC;
    if (savedDC == 0 || level < 1 || level > depth)
        return FALSE;
    m_state = m_saved[level - 1];
    // The chosen level and every newer one are discarded, and the restored clip is applied to the
    // painter again.
    m_saved.resize(level - 1);
    ApplyClip();
    return TRUE;
}
