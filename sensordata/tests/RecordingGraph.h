/*
 * The fields a test inspects are public: the call log, the arrays each PlotXY received and the
 * cursor state, while the plot counter stays private. Plot numbers count up from 1 and restart
 * after RemoveAllPlots. SetCursorIndex clamps against the x length of the latest PlotXY, so the
 * order of plotting and cursor calls decides which index a test reads back.
 */
#pragma once

// A graph that writes down every call in a line of text and keeps the cursor index the way the
// real graph does (clamped to the x array last drawn), for tests of the windows that drive it.

#include "platform/controls/IGraphControl.h"

#include <QStringList>

#include <algorithm>
#include <vector>

class CRecordingGraph : public IGraphControl {
public:
    QStringList calls;
    // One copied array per PlotXY call, in call order; RemoveAllPlots does not clear them.
    std::vector<std::vector<float>> xs;
    std::vector<std::vector<float>> ys;
    // Changed only through SetCursorIndex, and returned for any cursor id.
    int cursorIndex = 0;
    // The x count of the latest PlotXY, whichever plot it drew; 0 before any plot.
    int lastLength = 0;
    // Stays "before" until an X caption is set; captions for other axes reach only the log.
    QString xCaption = QStringLiteral("before");

    void RemoveAllPlots() override {
        calls << QStringLiteral("RemoveAllPlots");
        // Resets the numbering, so the next AddPlot returns 1 again.
        plots = 0;
    }
    void RemoveAllCursors() override { calls << QStringLiteral("RemoveAllCursors"); }
    int AddPlot() override {
        calls << QStringLiteral("AddPlot");
        return ++plots;
    }
    void SetPlotColor(int plot, COLORREF color) override {
        // Colors are logged as six zero-padded hex digits, so 255 reads as 0000ff.
        calls << QStringLiteral("PlotColor %1 %2").arg(plot).arg(color, 6, 16, QChar('0'));
    }
    void SetPlotFlag(int plot, bool on) override {
        calls << QStringLiteral("PlotFlag %1 %2").arg(plot).arg(on);
    }
    bool PlotXY(int plot, const float* x, int xCount, const float* y, int yCount) override {
        calls << QStringLiteral("PlotXY %1 %2 %3").arg(plot).arg(xCount).arg(yCount);
        xs.emplace_back(x, x + xCount);
        ys.emplace_back(y, y + yCount);
        lastLength = xCount;
        // Both arrays are kept even when the counts differ; only the return value reports the
        // mismatch.
        return xCount == yCount;
    }
    void SetAxisCaption(GraphAxis axis, const QString& caption) override {
        if (axis == GraphAxis::X)
            xCaption = caption;
        calls << QStringLiteral("Caption %1 %2").arg(int(axis)).arg(caption);
    }
    void SetAxisRange(GraphAxis axis, float first, float last) override {
        calls << QStringLiteral("Range %1 %2 %3").arg(int(axis)).arg(first).arg(last);
    }
    void ClearAxisRange(GraphAxis axis) override {
        calls << QStringLiteral("ClearRange %1").arg(int(axis));
    }
    void SetGridLines(GraphAxis axis, bool major, bool minor) override {
        calls << QStringLiteral("Grid %1 %2 %3").arg(int(axis)).arg(major).arg(minor);
    }
    void SetGridColors(GraphAxis axis, COLORREF major, COLORREF minor) override {
        calls << QStringLiteral("GridColors %1 %2 %3")
                     .arg(int(axis))
                     .arg(major, 6, 16, QChar('0'))
                     .arg(minor, 6, 16, QChar('0'));
    }
    void SetPlotAreaColor(COLORREF color) override {
        calls << QStringLiteral("PlotArea %1").arg(color, 6, 16, QChar('0'));
    }
    void SetMouseMode(GraphMouseMode mode) override {
        calls << QStringLiteral("MouseMode %1").arg(int(mode));
    }
    int AddCursor() override {
        calls << QStringLiteral("AddCursor");
        // Every cursor gets id 1, and no count is kept.
        return 1;
    }
    void SetCursorStyle(int cursor, int a, int b, int c) override {
        calls << QStringLiteral("CursorStyle %1 %2 %3 %4").arg(cursor).arg(a).arg(b).arg(c);
    }
    void SetCursorEnabled(int cursor, bool on) override {
        calls << QStringLiteral("CursorEnabled %1 %2").arg(cursor).arg(on);
    }
    void SetCursorPosition(int cursor, double x) override {
        calls << QStringLiteral("CursorPosition %1 %2").arg(cursor).arg(x);
    }
    int GetCursorIndex(int) const override { return cursorIndex; }
    void SetCursorIndex(int, int index) override {
        // Clamps to 0..lastLength−1. After a 100-point plot, 150 gives 99 and −3 gives 0; with no
        // plot yet every index gives 0.
        cursorIndex = std::clamp(index, 0, std::max(0, lastLength - 1));
    }
    // The handler is dropped, so this graph never reports cursor moves back.
    void SetCursorMovedHandler(CursorMovedHandler) override {}

    // The calls that match a prefix.
    QStringList CallsStartingWith(const QString& prefix) const {
        // Keeps the matching calls in the order they were made; an empty prefix matches all of
        // them.
        QStringList found;
        for (const QString& call : calls) {
            if (call.startsWith(prefix))
                found << call;
        }
        return found;
    }

private:
    int plots = 0;
};
