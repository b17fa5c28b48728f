/*
 * Connects a play group's active video window with the track data of the recording it shows.
 * FindTrackSetForActiveView finds the view and the set, Pull turns each present point of every
 * shown feature into a measurement point, and Push writes the user's changes back as track points.
 * The object keeps what its last pull showed and the set it came from. A push compares the view's
 * current points with that record, so only moved points are written, and only into that same set.
 * Without an earlier pull from the set, a push finds no record and moves nothing.
 */
#include "tracking/PlayDataCallback.h"

#include "frames/FrameSource.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/MeasurementView.h"
#include "tracking/TrackFeatureSet.h"
#include "tracking/VideoAnalysis.h"
#include "views/IMeasurementPointHost.h"
#include "views/VidView.h"

#include <climits>
#include <cmath>
#include <vector>

CPlayDataCallback::CPlayDataCallback(CMeasurementFormDoc* doc, CMeasurementView* view)
    : m_doc(doc), m_view(view) {}

// The set is found through the view's frame source id. The document maps the id to a video index,
// and only an in-range index of a video member with source kind 0 gives a set. An empty source
// leaves the id at 0 and the index at -1.
void CPlayDataCallback::FindTrackSetForActiveView(IMeasurementPointHost** view,
                                                  CTrackFeatureSet** set) const {
    IMeasurementPointHost* host = nullptr;
    CTrackFeatureSet* tracks = nullptr;
    auto* video = m_view ? dynamic_cast<CVidView*>(m_view->GetActivePlaybackView()) : nullptr;
    if (video) {
        host = dynamic_cast<IMeasurementPointHost*>(video);
        const CFrameSourcePtr source = video->GetFrameSource();
        unsigned id = 0;
        if (!source.IsEmpty())
            source->GetSourceId(&id);
        const int index =
            m_doc && !source.IsEmpty() ? m_doc->FindVideoBySourceId(static_cast<int>(id)) : -1;
        // index is 0 or more only when m_doc is non-null, which is what lets m_doc be dereferenced
        // in this condition.
        if (video->GetSourceType() == CPlaybackView::kVideoMember && video->GetSourceKind() == 0 &&
            index >= 0 && index < m_doc->GetVideoAnalysisCount()) {
            if (auto* analysis = dynamic_cast<CVideoAnalysis*>(m_doc->GetVideoAnalysis(index)))
                tracks = &analysis->GetFeatureSet();
        }
    }
    if (view)
        *view = host;
    if (set)
        *set = tracks;
}

HRESULT CPlayDataCallback::PullTrackPoints(bool* changed) {
    IMeasurementPointHost* view = nullptr;
    CTrackFeatureSet* set = nullptr;
    FindTrackSetForActiveView(&view, &set);
    // Without a set, the record and m_pulledFrom keep what the last pull left.
    if (!set)
        return Pull(view, set, changed, nullptr);
    m_pulledFrom = set;
    return Pull(view, set, changed, &m_pulled);
}

int CPlayDataCallback::GetCounter(int index) const {
    // Any index but 0 and 1 reads 0.
    return index == 0 || index == 1 ? m_counters[index] : 0;
}

HRESULT CPlayDataCallback::PushMeasurementPointsToTracks() {
    IMeasurementPointHost* view = nullptr;
    CTrackFeatureSet* set = nullptr;
    FindTrackSetForActiveView(&view, &set);
    // Points pulled from another recording's set say nothing about this one.
    PulledPoints none;
    // none is empty, so a push into a set other than the last pull's skips every point and still
    // returns S_OK.
    return Push(view, set, set == m_pulledFrom ? &m_pulled : &none);
}

HRESULT CPlayDataCallback::Pull(IMeasurementPointHost* view, CTrackFeatureSet* set, bool* changed,
                                PulledPoints* pulled) {
    if (!set)
        return S_OK;
    // Cleared first so that the record holds this pull only.
    if (pulled)
        pulled->clear();
    int features = 0;
    set->GetFeatureCount(&features);
    bool any = false;
    for (int f = 0; f < features; ++f) {
        bool exists = false;
        CTrackFeature record;
        set->GetFeature(f, &exists, &record);
        LONG shown = 0;
        record.GetFlag1(&shown);
        // Features that are not defined, or whose Flag1 is 0, are not shown.
        if (!exists || shown == 0)
            continue;
        for (const int p : set->FramesWithEntries(f, 0, INT_MAX, false)) {
            bool valid = false;
            CTrackPoint point;
            set->GetPoint(p, f, &valid, &point);
            if (!valid)
                continue;
            double x = 0;
            double y = 0;
            point.GetPosition(&x, &y);
            // A stored 1234, 567 shows at 123.4, 56.7 image pixels.
            if (view)
                view->AddMeasurementPoint(x * 0.1, y * 0.1, p, f, record);
            if (pulled)
                (*pulled)[{p, f}] = {x * 0.1, y * 0.1};
            any = true;
        }
    }
    // changed is true when at least one point was shown.
    if (changed)
        *changed = any;
    return S_OK;
}

HRESULT CPlayDataCallback::Push(IMeasurementPointHost* view, CTrackFeatureSet* set,
                                PulledPoints* pulled) {
    if (!set || !pulled)
        return E_FAIL;
    int autoNext = 0;
    int wrap = 0;
    set->GetAdvanceModes(&autoNext, &wrap);
    // Both advance modes are off while points move, and are put back as they were after the loop.
    set->SetAdvanceModes(0, 0);
    std::vector<MeasurementPointEntry> entries;
    if (view)
        view->GetMeasurementPoints(&entries);
    for (const MeasurementPointEntry& entry : entries) {
        // Entries with a negative feature number belong to no track feature and are skipped.
        if (entry.feature < 0)
            continue;
        const auto shown = pulled->find({entry.frame, entry.feature});
        // An entry never pulled, or still exactly where the pull put it, is skipped. The recorded
        // values come unchanged from the pull, so an unmoved point compares equal.
        if (shown == pulled->end() ||
            (shown->second.first == entry.x && shown->second.second == entry.y))
            continue;
        // The record takes the new place before the track point is checked, so an entry whose
        // track point is no longer present is not tried again at the next push.
        shown->second = {entry.x, entry.y};
        bool valid = false;
        CTrackPoint point;
        set->GetPoint(entry.frame, entry.feature, &valid, &point);
        CTrackRegion region;
        set->GetRegion(entry.frame, entry.feature, nullptr, &region);
        if (!valid)
            continue;
        double l = 0, t = 0, r = 0, b = 0;
        region.GetRect(&l, &t, &r, &b);
        // The inverse of the pull's factor 0.1, so that an unmoved point keeps its position.
        const int x10 = static_cast<int>(std::lround(entry.x * 10.0));
        const int y10 = static_cast<int>(std::lround(entry.y * 10.0));
        // The region goes back as it is, so only the point moves. MovePoint returns at once when
        // nothing changed and asks at a locked feature.
        set->MovePoint(entry.frame, entry.feature, x10, y10,
                       CRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r),
                             static_cast<int>(b)));
    }
    set->SetAdvanceModes(autoNext, wrap);
    return S_OK;
}
