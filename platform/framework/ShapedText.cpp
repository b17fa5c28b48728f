/*
 * Caches Qt's shaping of a text, keyed by font, text and direction, in a GUI-thread cache that
 * holds at most 2048 shapes. Of first asks Kept, and on a miss it shapes and stores only plain
 * left-to-right text. Kept only reads. Both return nothing when no cache is available.
 */
#include "platform/framework/ShapedText.h"

#include "platform/framework/GuiThreadCache.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <tuple>

namespace {

// Enough for every label of a busy overlay.
constexpr qsizetype kMostShapes = 2048;

struct ShapeKey {
    QFont font;
    QString text;
    Qt::LayoutDirection direction;
    // Equality and qHash below use the same three fields, as a hash key needs.
    bool operator==(const ShapeKey& other) const {
        return std::tie(font, text, direction) == std::tie(other.font, other.text, other.direction);
    }
};

size_t qHash(const ShapeKey& key, size_t seed) {
    return qHashMulti(seed, key.font, key.text, static_cast<int>(key.direction));
}

// Text drawn left to right alone: drawText places right-to-left runs and control characters in
// ways of its own.
bool Plain(const QString& text) {
    // toUcs4 lets a surrogate pair be checked as one code point.
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::direction(c)) {
            case QChar::DirL:
            case QChar::DirEN:
            case QChar::DirES:
            case QChar::DirET:
            case QChar::DirCS:
            case QChar::DirNSM:
            case QChar::DirWS:
            case QChar::DirON:
                break;
            default:
                // Any other bidi class, such as right-to-left letters, Arabic numbers or embedding
                // marks, makes the text not plain.
                return false;
        }
        if (QChar::category(c) == QChar::Other_Control)
            return false;
    }
    return true;
}

CShapedText::Shape Shaped(const QFont& font, const QString& text, Qt::LayoutDirection direction) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    // AlignAbsolute keeps left alignment from being mirrored when the direction is right to left.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // With no wrapping and a very wide line, the whole text stays on this one line.
    line.setLineWidth(1e6);
    layout.endLayout();
    // The advance comes from the font metrics, not from the laid-out line.
    return {layout.glyphRuns(), line.ascent(), QFontMetricsF(font).horizontalAdvance(text)};
}

}  // namespace

std::optional<CShapedText::Shape> CShapedText::Kept(const QFont& font, const QString& text,
                                                    Qt::LayoutDirection direction) {
    const auto* cache = CGuiThreadCache<ShapeKey, Shape, kMostShapes>::Get();
    if (!cache)
        return std::nullopt;
    if (auto it = cache->constFind(ShapeKey{font, text, direction}); it != cache->constEnd())
        return *it;
    return std::nullopt;
}

std::optional<CShapedText::Shape> CShapedText::Of(const QFont& font, const QString& text,
                                                  Qt::LayoutDirection direction) {
    if (auto kept = Kept(font, text, direction))
        return kept;
    auto* cache = CGuiThreadCache<ShapeKey, Shape, kMostShapes>::Get();
    // Text that is not plain is neither shaped nor stored, and the caller gets nothing.
    if (!cache || !Plain(text))
        return std::nullopt;
    // Returns a copy of the shape just stored in the cache.
    return *cache->insert(ShapeKey{font, text, direction}, Shaped(font, text, direction));
}
