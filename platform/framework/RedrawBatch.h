#pragma once

// CRedrawBatch: while one lives, a redraw that asks to paint at once (RDW_UPDATENOW) only marks
// its area; the windows marked paint together, in one pass of each top-level window, when the
// outermost batch ends. A step that moves several windows (the members of a play group) then
// reaches the screen once, with all of them, instead of once per window.
//
// Batches nest; only the outermost paints. One thread (the user interface's) uses them.

#include <QPointer>
#include <QWidget>

#include <vector>

class CRedrawBatch {
public:
    CRedrawBatch();
    ~CRedrawBatch();
    CRedrawBatch(const CRedrawBatch&) = delete;
    CRedrawBatch& operator=(const CRedrawBatch&) = delete;

    // True while a batch is open; widget's top-level window then paints at the batch's end.
    static bool Defer(QWidget* widget);

private:
    static int s_depth;
    static std::vector<QPointer<QWidget>> s_windows;
};
