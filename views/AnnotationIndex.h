#pragma once

// CAnnotationIndex: where the objects of an annotation list are found without walking it: the
// objects a frame shows (by their frame rule, plus those always drawn) and the few kinds the
// editor keeps in step with each other on every paint (length calibrations, calipers,
// information boxes, measure points).
//
// It is worked out again from the list whenever the placement revision moved on (any list or
// object frame changed since), so it never answers from a list that is no longer there; between
// changes a frame's objects cost what they are, not what the list holds.

#include "views/DrawObjectList.h"

#include <cstdint>
#include <utility>
#include <vector>

class CDrawCalipersB;
class CDrawInfo;
class CDrawObject;

class CAnnotationIndex {
public:
    // Brings the index up to `list` (null: an empty list).
    void Refresh(const CDrawObjectList* list);

    // The objects drawn on `frame` in list order: those whose frame rule shows them there and
    // those always drawn.
    void CollectShown(int frame, std::vector<CDrawObject*>* out) const;
    // The first object of the length calibration kind, or null.
    CDrawObject* FirstCalibration() const { return m_calibration; }
    // Every caliper (either form), information box and measure point, in list order.
    const std::vector<CDrawCalipersB*>& Calipers() const { return m_calipers; }
    const std::vector<CDrawInfo*>& Infos() const { return m_infos; }
    const std::vector<CDrawObject*>& MeasurePoints() const { return m_measurePoints; }

private:
    void Rebuild();

    const CDrawObjectList* m_list = nullptr;
    uint64_t m_revision = 0;
    bool m_built = false;
    // (frame, position) of the objects of one frame, sorted.
    std::vector<std::pair<int, uint32_t>> m_ofFrame;
    // (first frame, position) of the objects shown from a frame on, sorted.
    std::vector<std::pair<int, uint32_t>> m_fromFrame;
    // Positions of the objects of every frame and of those always drawn, ascending.
    std::vector<uint32_t> m_everyFrame;
    CDrawObject* m_calibration = nullptr;
    std::vector<CDrawCalipersB*> m_calipers;
    std::vector<CDrawInfo*> m_infos;
    std::vector<CDrawObject*> m_measurePoints;
};
