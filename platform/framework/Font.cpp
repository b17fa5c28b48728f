/*
 * Turns a stored LOGFONT into Qt fonts and GDI-style measurements. CreateFont and
 * CreateFontIndirect only store the LOGFONT; measuring happens on demand. BaseFont maps face,
 * weight and styles, MetricsOf measures ascent and descent per pixel once per face, and
 * HeightsFrom converts lfHeight into em, ascent and descent pixels. MeasuredOf caches those with
 * average and maximum widths per MeasureKey. Both static caches are mutex-guarded and never
 * shrink; GetQFont keeps built fonts in a separate GUI-thread cache when one is available.
 */
#include "platform/framework/Font.h"

#include "platform/framework/GuiThreadCache.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

namespace {

// Ascent and descent of a face per pixel of character height, measured once at a large size
// so that hinting does not round them.
struct DesignMetrics {
    double ascent = 0.0;
    double descent = 0.0;
};

// No size is set here; callers add the pixel size. An empty face falls back to Arial with a
// sans-serif hint.
QFont BaseFont(const LOGFONT& lf) {
    QFont font;
    if (lf.lfFaceName.isEmpty()) {
        font.setFamily("Arial");
        font.setStyleHint(QFont::SansSerif);
    } else {
        font.setFamily(lf.lfFaceName);
    }
    // FW_DONTCARE becomes FW_NORMAL; other weights are clamped to 1..1000, the range QFont::Weight
    // uses.
    const int weight =
        lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    font.setKerning(false);
    font.setStyleStrategy(lf.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias
                                                                 : QFont::PreferAntialias);
    return font;
}

// Fonts are also measured off the UI thread (text stamped into frames while saving).
DesignMetrics MetricsOf(const QFont& base) {
    static QMutex mutex;
    static QHash<QString, DesignMetrics> cache;
    const QMutexLocker lock(&mutex);
    // The key covers family and style but not size, since the probe replaces the size.
    const QString key = base.key();
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    constexpr int kProbePixels = 1000;
    QFont probe(base);
    probe.setPixelSize(kProbePixels);
    const QFontMetricsF fm(probe);
    DesignMetrics m{fm.ascent() / kProbePixels, fm.descent() / kProbePixels};
    // A face reporting no height falls back to 0.8 ascent and 0.2 descent per pixel.
    if (m.ascent + m.descent <= 0.0)
        m = {0.8, 0.2};
    cache.insert(key, m);
    return m;
}

struct Heights {
    int em;
    int ascent;
    int descent;
};

// Zero asks for kDefaultCellHeight. A negative height is the em height; a positive one is the
// whole cell. Example with ascent 0.9 and descent 0.2: 22 gives em lround(22 / 1.1) = 20, ascent
// 18 and descent 4, and -20 gives em 20, ascent 18, descent 4.
Heights HeightsFrom(const LOGFONT& lf, const DesignMetrics& m) {
    const int asked = lf.lfHeight == 0 ? CFont::kDefaultCellHeight : lf.lfHeight;
    if (asked < 0) {
        const int em = -asked;
        return {em, static_cast<int>(std::lround(em * m.ascent)),
                static_cast<int>(std::lround(em * m.descent))};
    }
    const double cellPerEm = m.ascent + m.descent;
    const int em = std::max(1, static_cast<int>(std::lround(asked / cellPerEm)));
    const int ascent = static_cast<int>(std::lround(asked * m.ascent / cellPerEm));
    // Descent is the remainder, so ascent plus descent equals the asked cell height exactly.
    return {em, ascent, asked - ascent};
}

// What a font measures at its size: the heights and the widths of its text metrics.
struct Measured {
    Heights heights;
    LONG averageCharWidth;
    LONG maxCharWidth;
};

// The fields of a font that its measures follow.
struct MeasureKey {
    QString face;
    LONG height;
    LONG weight;
    BYTE italic;
    BYTE underline;
    BYTE strikeOut;
    BYTE quality;
    bool operator==(const MeasureKey&) const = default;
};

// Hashes exactly the fields operator== compares, which QHash needs for equal keys to meet.
size_t qHash(const MeasureKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.face, key.height, key.weight, key.italic, key.underline,
                      key.strikeOut, key.quality);
}

MeasureKey KeyOf(const LOGFONT& lf) {
    return {lf.lfFaceName,  lf.lfHeight,    lf.lfWeight, lf.lfItalic,
            lf.lfUnderline, lf.lfStrikeOut, lf.lfQuality};
}

// The fonts a program's windows use.
constexpr qsizetype kMostFonts = 256;

// Every label drawn asks for its font's measures, and asking Qt for them costs more than
// drawing a short label: each font is measured once.
Measured MeasuredOf(const LOGFONT& lf) {
    static QMutex mutex;
    static QHash<MeasureKey, Measured> cache;
    const MeasureKey key = KeyOf(lf);
    {
        // The lock is dropped while measuring, so MetricsOf's own mutex is never taken inside this
        // one; two threads may measure the same key and both insert equal values.
        const QMutexLocker lock(&mutex);
        auto it = cache.constFind(key);
        if (it != cache.constEnd())
            return *it;
    }
    QFont font = BaseFont(lf);
    const Heights heights = HeightsFrom(lf, MetricsOf(font));
    // The QFont is sized to the em height before widths are read, so widths match the drawn size.
    font.setPixelSize(heights.em);
    const QFontMetricsF fm(font);
    const Measured measured{heights, static_cast<LONG>(std::lround(fm.averageCharWidth())),
                            static_cast<LONG>(std::lround(fm.maxWidth()))};
    const QMutexLocker lock(&mutex);
    cache.insert(key, measured);
    return measured;
}

Heights HeightsOf(const LOGFONT& lf) {
    return MeasuredOf(lf).heights;
}

}  // namespace

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont) {
    if (logFont == nullptr)
        return FALSE;
    m_logFont = *logFont;
    // The face is cut to LF_FACESIZE - 1 characters; a null pointer fails without changing the
    // font.
    m_logFont.lfFaceName.truncate(LF_FACESIZE - 1);
    MarkCreated();
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                       const QString& faceName) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    lf.lfFaceName = faceName;
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* logFont) const {
    // Returns 0 when the font has not been created; on success, the size of LOGFONT.
    if (logFont == nullptr || GetSafeHandle() == nullptr)
        return 0;
    *logFont = m_logFont;
    return static_cast<int>(sizeof(LOGFONT));
}

QFont CFont::GetQFont() const {
    // Windows make their fonts again at every paint, and making a QFont costs more than
    // drawing a short label with it.
    auto* fonts = CGuiThreadCache<MeasureKey, QFont, kMostFonts>::Get();
    const MeasureKey key = KeyOf(m_logFont);
    // Without a cache the font is built on every call.
    if (fonts)
        if (auto it = fonts->constFind(key); it != fonts->constEnd())
            return *it;
    QFont font = BaseFont(m_logFont);
    font.setPixelSize(HeightsOf(m_logFont).em);
    if (fonts)
        fonts->insert(key, font);
    return font;
}

int CFont::GetEmHeight() const {
    return HeightsOf(m_logFont).em;
}

void CFont::GetTextMetrics(TEXTMETRIC* metrics) const {
    if (metrics == nullptr)
        return;
    const Measured measured = MeasuredOf(m_logFont);
    const Heights& h = measured.heights;
    *metrics = {};
    metrics->tmAscent = h.ascent;
    metrics->tmDescent = h.descent;
    metrics->tmHeight = h.ascent + h.descent;
    // Internal leading is the cell height minus the em: with ascent 18 and descent 4 on a 20-pixel
    // em it is 2. Fields not set below stay zero.
    metrics->tmInternalLeading = metrics->tmHeight - h.em;
    metrics->tmAveCharWidth = measured.averageCharWidth;
    metrics->tmMaxCharWidth = measured.maxCharWidth;
    // FW_DONTCARE is reported as FW_NORMAL; other weights are reported as stored, without the
    // clamp BaseFont applies.
    metrics->tmWeight = m_logFont.lfWeight == FW_DONTCARE ? FW_NORMAL : m_logFont.lfWeight;
    metrics->tmItalic = m_logFont.lfItalic;
    metrics->tmUnderlined = m_logFont.lfUnderline;
    metrics->tmStruckOut = m_logFont.lfStrikeOut;
}
