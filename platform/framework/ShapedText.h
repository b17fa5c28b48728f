#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

#include <optional>

// A line of text as Qt shapes it for QPainter::drawText from a point, kept per font, text and
// direction: shaping costs more than drawing a short label, and windows draw the same labels
// at every paint. Kept for the GUI thread only, whose fonts the glyphs belong to.
class CShapedText {
public:
    // The glyphs with their positions from the line's top left, and the line's ascent and
    // advance; none off the GUI thread, or for text with control characters or right-to-left
    // characters, which drawText lays out in its own way.
    struct Shape {
        QList<QGlyphRun> runs;
        qreal ascent = 0;
        qreal advance = 0;
    };
    static std::optional<Shape> Of(const QFont& font, const QString& text,
                                   Qt::LayoutDirection direction);
    // The shape when the text was drawn before; measuring alone shapes nothing to keep (word
    // wrapping measures every prefix of a paragraph).
    static std::optional<Shape> Kept(const QFont& font, const QString& text,
                                     Qt::LayoutDirection direction);
};
