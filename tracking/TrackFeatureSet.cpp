/*
 * Holds one recording's feature tracking data in four sectioned lists. m_fc keeps a point and m_fr
 * a region for each frame and feature, while m_fo keeps one feature record and m_ts one tracker
 * settings sample per feature. m_movieSettings keeps the display settings that regions refer to by
 * index. Positions are stored in tenths of a pixel, and the points and regions the set writes
 * carry a mark saying whether the user or an automatic run set them, which the clear and erase
 * methods select by. ResizeLists sizes all four lists together and gives undefined features their
 * starting values, and setting features fails until it has completed. An automatic run starts one
 * CFeatureTracker per marked feature in m_trackers, which calls back TrackedPoint and FrameDone as
 * it goes; Save writes and Load reads the lists in the order FC, FO, FR, TS, then the movie
 * settings.
 */
#include "tracking/TrackFeatureSet.h"

#include "frames/Dib.h"
#include "frames/lutparams/LutParamSet.h"
#include "platform/framework/File.h"
#include "platform/framework/FileException.h"
#include "platform/framework/IPrompter.h"
#include "tracking/FeatureTracker.h"
#include "tracking/IPositionSource.h"
#include "tracking/ITrackFrameSource.h"
#include "tracking/ITrackerFrameSource.h"
#include "tracking/MImage.h"
#include "tracking/sectioned/CheckedFile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <type_traits>

namespace {

// A colour's channels, packed into a feature's Param4 by GiveStartingValues.
struct Rgb {
    int red;
    int green;
    int blue;
};

// The colours new features cycle through.
constexpr std::array<Rgb, 19> kFeatureColours = {{
    {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},   {255, 0, 255},
    {0, 255, 255},   {255, 218, 185}, {255, 250, 205}, {127, 200, 0},   {188, 143, 143},
    {255, 105, 180}, {205, 193, 197}, {255, 211, 155}, {112, 128, 144}, {100, 149, 237},
    {255, 228, 225}, {64, 224, 208},  {107, 142, 35},  {210, 105, 30},
}};

// Who set an entry, kept in a point's Word1 and a region's Value7. ClearByKind, EraseRunResults
// and HasRunResults select entries by it.
constexpr int kSetByUser = 1;
constexpr int kSetByRun = 2;

// A point whose position is exactly (0, 0) counts as absent. GetPoint reports found only for other
// points, and FindPreviousPoint and HasPointsAt follow it.
bool PointPresent(const CTrackPoint& point) {
    double x = 0;
    double y = 0;
    point.GetPosition(&x, &y);
    return x != 0 || y != 0;
}

// Likewise, a region counts as present when any of its edges is non-zero.
bool RegionPresent(const CTrackRegion& region) {
    double l = 0, t = 0, r = 0, b = 0;
    region.GetRect(&l, &t, &r, &b);
    return l != 0 || t != 0 || r != 0 || b != 0;
}

// Reads the set-by mark; the region overload below reads Value7.
LONG Who(const CTrackPoint& point) {
    LONG word = 0;
    point.GetWord1(&word);
    return word;
}

LONG Who(const CTrackRegion& region) {
    LONG value = 0;
    region.GetValue7(&value);
    return value;
}

// The settings a feature gets when its sample is not enabled. This sample is itself enabled, so
// GiveStartingValues will not replace it again.
CTrackSample DefaultSample() {
    CTrackSample s;
    s.SetEnabled(1);
    s.SetValue1(160.0);
    s.SetValue2(1.2);
    s.SetValue3(1.6);
    s.SetValue4(0.75);
    s.SetCount(0);
    s.SetFlag1(0);
    s.SetValue5(10.0);
    s.SetValue6(1.0);
    s.SetFlag2(0);
    s.SetFlag3(0);
    s.SetFlag4(0);
    s.SetValue7(1.0);
    s.SetFlag5(1);
    s.SetFlag6(1);
    return s;
}

// Returns the button chosen; callers compare it with IDYES.
int AskYesNo(const QString& text, const QString& caption) {
    MessageBoxPrompt prompt;
    prompt.text = text;
    prompt.caption = caption;
    prompt.type = MB_YESNO | MB_ICONEXCLAMATION;
    return AfxPrompter().MessageBox(prompt);
}

}  // namespace

// Load names its own lists the same way before reading into them, and ResizeLists sets the names
// again on every resize.
CTrackFeatureSet::CTrackFeatureSet() {
    m_fc.SetName(QStringLiteral("FC"));
    m_fo.SetName(QStringLiteral("FO"));
    m_fr.SetName(QStringLiteral("FR"));
    m_ts.SetName(QStringLiteral("TS"));
}

// Stops any run and detaches the member tracker set before that member is destroyed, so it has no
// host left to call back into.
CTrackFeatureSet::~CTrackFeatureSet() {
    m_trackers.Stop();
    m_trackers.SetHost(nullptr);
}

// Most changing methods end here, invalidating the overlay listener. SetItems and ClearRange do
// not call it, and leave that to their callers.
void CTrackFeatureSet::Notify() {
    m_listener.Invalidate();
}

// Counts the feature records in m_fo, which ResizeLists sizes together with the point and region
// lists.
HRESULT CTrackFeatureSet::GetFeatureCount(int* out) const {
    if (!out)
        return E_POINTER;
    *out = m_fo.GetNumLists();
    return S_OK;
}

// Only a count below m_maxFeatures is taken: with a limit of 8, SetFeatureCount(8) changes
// nothing, yet it still notifies and returns S_OK. A negative count is taken as 0.
HRESULT CTrackFeatureSet::SetFeatureCount(int n) {
    n = std::max(n, 0);
    if (n < m_maxFeatures) {
        m_featureCount = n;
        ResizeLists(n);
    }
    Notify();
    return S_OK;
}

// A feature is defined when its record's Param6 is non-zero, which GiveStartingValues sets to 1.
// An index outside the lists is never defined.
bool CTrackFeatureSet::IsDefined(int feature) const {
    if (!InFeatures(feature))
        return false;
    LONG defined = 0;
    m_fo.GetItem(0, feature).GetParam6(&defined);
    return defined != 0;
}

// An index outside the lists yields a default record and S_OK; only defined tells whether the
// record is a real feature.
HRESULT CTrackFeatureSet::GetFeature(int i, bool* defined, CTrackFeature* out) const {
    if (!out)
        return E_POINTER;
    *out = InFeatures(i) ? m_fo.GetItem(0, i) : CTrackFeature();
    if (defined)
        *defined = IsDefined(i);
    return S_OK;
}

// Nothing is stored outside the lists, and both stored and the result say so.
HRESULT CTrackFeatureSet::SetFeature(int i, bool* stored, const CTrackFeature* in) {
    if (!in)
        return E_POINTER;
    const bool inside = InFeatures(i);
    if (inside)
        m_fo.SetItem(0, i, *in);
    if (stored)
        *stored = inside;
    return inside ? S_OK : E_FAIL;
}

// Takes the other set's feature count while keeping this set's frame count, then copies only the
// records the other set has defined. Records it leaves undefined keep this set's values or the
// starting values the resize gave. A count above m_maxFeatures is cut by the resize, and records
// beyond it are not stored.
HRESULT CTrackFeatureSet::CopyFeaturesFrom(const CTrackFeatureSet* other) {
    if (!other)
        return E_POINTER;
    int theirs = 0;
    other->GetFeatureCount(&theirs);
    int ours = 0;
    GetFeatureCount(&ours);
    if (theirs != ours)
        ResizeLists(m_frameCount, theirs);
    for (int i = 0; i < theirs; ++i) {
        bool defined = false;
        CTrackFeature feature;
        other->GetFeature(i, &defined, &feature);
        if (defined)
            SetFeature(i, nullptr, &feature);
    }
    // The copied marks may name other features for automatic tracking than before: only the
    // auto-tracked feature keeps its mark, and whoever loses the mark loses its run results.
    const int autoTracked = AutoTrackedFeature();
    // With marks on defined features 2 and 5, AutoTrackedFeature returns 2, so feature 5 has its
    // run-set points and regions erased and its mark cleared. A marked record that is not defined
    // loses its mark too.
    for (int i = 0; i < m_fo.GetNumLists(); ++i) {
        CTrackFeature feature = m_fo.GetItem(0, i);
        BYTE flag = 0;
        feature.GetFlag3(&flag);
        if (flag == 0 || i == autoTracked)
            continue;
        EraseRunResults(i);
        feature.SetFlag3(0);
        m_fo.SetItem(0, i, feature);
    }
    Notify();
    return S_OK;
}

// Adds one feature at the end while the count is below m_maxFeatures; at the limit it only
// notifies.
HRESULT CTrackFeatureSet::AddFeature() {
    int count = 0;
    GetFeatureCount(&count);
    if (count < m_maxFeatures) {
        m_featureCount = count + 1;
        ResizeLists(count + 1);
    }
    Notify();
    return S_OK;
}

// Deletes from the highest index down, so that an index still to be deleted is not shifted by an
// earlier deletion: flags {1, 0, 1} delete feature 2, then feature 0.
HRESULT CTrackFeatureSet::DeleteFeatures(const std::vector<BYTE>* flags) {
    if (!flags)
        return E_POINTER;
    for (int i = static_cast<int>(flags->size()) - 1; i >= 0; --i)
        if ((*flags)[static_cast<size_t>(i)] != 0)
            DeleteFeature(i);
    // The selection stays on a feature that is still there.
    m_selectedFeature = std::clamp(m_selectedFeature, 0, std::max(m_featureCount - 1, 0));
    Notify();
    return S_OK;
}

// Removes the feature's list from each of the four lists that has it, then resizes them all to the
// largest count left, capped at m_maxFeatures, so lists that differed in count come out equal.
// With five features, deleting feature 1 leaves four in each list, and the old feature 2 becomes
// feature 1.
void CTrackFeatureSet::DeleteFeature(int index) {
    if (index < 0)
        return;
    if (index < m_fr.GetNumLists())
        m_fr.RemoveList(index);
    if (index < m_fc.GetNumLists())
        m_fc.RemoveList(index);
    if (index < m_fo.GetNumLists())
        m_fo.RemoveList(index);
    // The settings go with their feature, or every later feature would take its neighbour's.
    if (index < m_ts.GetNumLists())
        m_ts.RemoveList(index);
    const int counts[] = {m_fr.GetNumLists(), m_fc.GetNumLists(), m_fo.GetNumLists()};
    const int largest = *std::max_element(std::begin(counts), std::end(counts));
    // The resize also gives any feature left undefined its starting values.
    ResizeLists(m_frameCount, std::min(largest, m_maxFeatures));
}

HRESULT CTrackFeatureSet::GetListener(COverlayListener** out) {
    if (!out)
        return E_POINTER;
    *out = &m_listener;
    return S_OK;
}

HRESULT CTrackFeatureSet::SetWord(int32_t word) {
    m_word = word;
    return S_OK;
}

HRESULT CTrackFeatureSet::SetFrameSource(ITrackFrameSource* source) {
    m_frameSource = source;
    return S_OK;
}

HRESULT CTrackFeatureSet::SetPositionSource(IPositionSource* source) {
    m_positionSource = source;
    return S_OK;
}

HRESULT CTrackFeatureSet::SetHost(ITrackFeatureHost* host) {
    m_host = host;
    return S_OK;
}

HRESULT CTrackFeatureSet::GetFrameSource(ITrackFrameSource** out) const {
    if (!out)
        return E_POINTER;
    *out = m_frameSource;
    return S_OK;
}

// The initial count is capped at the maximum and decides which new features GiveStartingValues
// marks: with 3, features 0 to 2 start marked. A negative initial count stays negative and marks
// none.
HRESULT CTrackFeatureSet::SetFeatureLimits(int maxFeatures, int initialFeatures) {
    m_maxFeatures = std::max(maxFeatures, 0);
    m_initialFeatures = std::min(initialFeatures, m_maxFeatures);
    return S_OK;
}

// Needs the frame source's frame count; without one, the lists keep their shape and E_FAIL is
// returned.
HRESULT CTrackFeatureSet::SetFeatureCountForRecording(int n) {
    int frames = -1;
    GetFrameCount(&frames);
    if (frames < 0)
        return E_FAIL;
    ResizeLists(frames, n);
    return S_OK;
}

// Asks the frame source for the frame count and resizes to it.
void CTrackFeatureSet::ResizeLists(int count) {
    // Readiness is dropped first. The early return below leaves it dropped, so setting features
    // fails until a later resize completes.
    m_listsReady = false;
    int frames = -1;
    // A count that cannot be told changes nothing: the lists keep their frames and the set
    // the count it knew.
    if (!m_frameSource || m_frameSource->GetFrameCount(&frames) != S_OK || frames < 0)
        return;
    ResizeLists(frames, count);
}

// Sizes every list to frames by count. A negative frames keeps the larger frame count the point
// and region lists hold, and leaves m_frameCount as it was.
void CTrackFeatureSet::ResizeLists(int frames, int count) {
    m_listsReady = false;
    // An unknown frame count (a failed query) keeps the frames the lists hold: resizing them to
    // none would drop every point and region.
    if (frames < 0)
        frames = std::max(m_fc.GetNumFrames(), m_fr.GetNumFrames());
    else
        m_frameCount = frames;
    // The count is kept within 0 .. m_maxFeatures: with a limit of 8, a count of 12 becomes 8 and
    // -3 becomes 0.
    m_featureCount = std::clamp(count, 0, std::max(m_maxFeatures, 0));
    m_fc.SetName(QStringLiteral("FC"));
    m_fr.SetName(QStringLiteral("FR"));
    m_fo.SetName(QStringLiteral("FO"));
    m_ts.SetName(QStringLiteral("TS"));
    // Names and header values are set again on every resize, so lists copied in by Load take the
    // set's own.
    m_fc.SetHeaderValue(0);
    m_fr.SetHeaderValue(0);
    m_fo.SetHeaderValue(0);
    m_ts.SetHeaderValue(0);
    // Points and regions have a row per frame. Feature records and samples are flat: one row
    // holding one item per feature.
    m_fc.Resize(CSectionedList<CTrackPoint>::kPerFrame, frames, m_featureCount, CTrackPoint());
    m_fr.Resize(CSectionedList<CTrackRegion>::kPerFrame, frames, m_featureCount, CTrackRegion());
    m_fo.Resize(CSectionedList<CTrackFeature>::kFlat, 1, m_featureCount, CTrackFeature());
    m_ts.Resize(CSectionedList<CTrackSample>::kFlat, 1, m_featureCount, CTrackSample());
    // Defaults go in only after the lists have their final size, and readiness is set only after
    // that.
    GiveStartingValues();
    m_listsReady = true;
}

// Gives each undefined feature a style and marks it defined, and gives an enabled default sample
// to each feature whose sample is not enabled. Defined features and enabled samples are left
// alone.
void CTrackFeatureSet::GiveStartingValues() {
    for (int i = 0; i < m_fo.GetNumLists(); ++i) {
        CTrackFeature feature = m_fo.GetItem(0, i);
        LONG defined = 0;
        feature.GetParam6(&defined);
        if (defined != 0)
            continue;
        // The style counter runs across the set's life rather than following the index. At counter
        // 20 the feature gets colour entry 20 % 19 = 1 and Param1 20 % 4 = 0, whatever its index.
        const int c = m_styleCounter;
        const Rgb& colour = kFeatureColours[static_cast<size_t>(c % 19)];
        feature.SetFlag1(1);
        feature.SetParam1(c % 4);
        feature.SetParam2(3);
        // Red goes in the low byte, green above it and blue above that: red 1, green 2, blue 3
        // pack to 1 + 512 + 196608 = 197121.
        feature.SetParam4(colour.red | colour.green << 8 | colour.blue << 16);
        feature.SetParam5(3);
        feature.SetParam6(1);
        // Features below m_initialFeatures start marked for automatic tracking.
        feature.SetFlag3(i < m_initialFeatures ? 1 : 0);
        ++m_styleCounter;
        m_fo.SetItem(0, i, feature);
    }
    for (int i = 0; i < m_ts.GetNumLists(); ++i) {
        BYTE enabled = 0;
        m_ts.GetItem(0, i).GetEnabled(&enabled);
        if (enabled == 0)
            m_ts.SetItem(0, i, DefaultSample());
    }
}

// A frame must lie below both the list's frame count and m_frameCount. Each bound is at least 1,
// so frame 0 passes the frame test even when either count is 0.
bool CTrackFeatureSet::InPoints(int frame, int feature) const {
    return frame >= 0 && feature >= 0 && feature < m_fc.GetNumLists() &&
           frame < std::max(m_fc.GetNumFrames(), 1) && frame < std::max(m_frameCount, 1);
}

bool CTrackFeatureSet::InRegions(int frame, int feature) const {
    return frame >= 0 && feature >= 0 && feature < m_fr.GetNumLists() &&
           frame < std::max(m_fr.GetNumFrames(), 1) && frame < std::max(m_frameCount, 1);
}

// Returns the frames from first to last inclusive that hold a point, and also a region when
// regions is true, for one feature, or for every feature when feature is negative. The result is
// sorted and free of duplicates.
std::vector<int> CTrackFeatureSet::FramesWithEntries(int feature, int first, int last,
                                                     bool regions) const {
    // Frames past the recording hold nothing, whatever a list loaded from a file may claim.
    last = std::min(last, std::max(m_frameCount, 1) - 1);
    std::vector<int> frames;
    const auto add = [&](const auto& list) {
        // A feature past a list's end gives an empty range for that list.
        const int from = feature < 0 ? 0 : feature;
        const int to = feature < 0 ? list.GetNumLists() : std::min(feature + 1, list.GetNumLists());
        for (int i = from; i < to; ++i)
            for (const int32_t f : list.FramesWithEntries(i, first, last))
                frames.push_back(f);
    };
    add(m_fc);
    if (regions)
        add(m_fr);
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

// Outside the lists, out is a default point and found is false; the result is S_OK either way.
HRESULT CTrackFeatureSet::GetPoint(int frame, int feature, bool* found, CTrackPoint* out) const {
    if (!out)
        return E_POINTER;
    const bool inside = InPoints(frame, feature);
    *out = inside ? m_fc.GetItem(frame, feature) : CTrackPoint();
    if (found)
        *found = inside && PointPresent(*out);
    return S_OK;
}

// Looks for the latest present point strictly before frame, walking the frames with entries from
// newest to oldest. Frame 0 or below finds nothing, and an entry whose position is (0, 0) is
// passed over.
HRESULT CTrackFeatureSet::FindPreviousPoint(int frame, int feature, bool* found, CTrackPoint* out,
                                            int* foundFrame) const {
    if (!out)
        return E_POINTER;
    *out = CTrackPoint();
    if (found)
        *found = false;
    if (foundFrame)
        *foundFrame = -1;
    if (feature < 0 || frame <= 0)
        return S_OK;
    const std::vector<int> frames = FramesWithEntries(feature, 0, frame - 1, false);
    for (auto f = frames.rbegin(); f != frames.rend(); ++f) {
        bool present = false;
        CTrackPoint point;
        GetPoint(*f, feature, &present, &point);
        if (present) {
            *out = point;
            if (found)
                *found = true;
            if (foundFrame)
                *foundFrame = *f;
            break;
        }
    }
    return S_OK;
}

// As GetPoint, for regions and their range.
HRESULT CTrackFeatureSet::GetRegion(int frame, int feature, bool* found, CTrackRegion* out) const {
    if (!out)
        return E_POINTER;
    const bool inside = InRegions(frame, feature);
    *out = inside ? m_fr.GetItem(frame, feature) : CTrackRegion();
    if (found)
        *found = inside && RegionPresent(*out);
    return S_OK;
}

// An index outside the samples yields a default sample.
HRESULT CTrackFeatureSet::GetSample(int feature, CTrackSample* out) const {
    if (!out)
        return E_POINTER;
    *out = feature >= 0 && feature < m_ts.GetNumLists() ? m_ts.GetItem(0, feature) : CTrackSample();
    return S_OK;
}

// Stops at the first feature with a present point at that frame; GetPoint writes each answer
// straight into out.
HRESULT CTrackFeatureSet::HasPointsAt(int frame, bool* out) const {
    if (!out)
        return E_POINTER;
    *out = false;
    for (int i = 0; i < m_fc.GetNumLists() && !*out; ++i) {
        CTrackPoint point;
        GetPoint(frame, i, out, &point);
    }
    return S_OK;
}

// m_featureCount can differ from what GetFeatureCount reports when a resize returned early after
// SetFeatureCount or AddFeature had set it.
HRESULT CTrackFeatureSet::GetFeaturesInUse(int* out) const {
    if (out)
        *out = m_featureCount;
    return S_OK;
}

// Gives -1 when there is no frame source or it cannot tell. The result is always S_OK, so callers
// test for a negative count.
HRESULT CTrackFeatureSet::GetFrameCount(int* out) const {
    if (!out)
        return E_POINTER;
    int frames = -1;
    if (!m_frameSource || m_frameSource->GetFrameCount(&frames) != S_OK)
        frames = -1;
    *out = frames;
    return S_OK;
}

HRESULT CTrackFeatureSet::GetCurrentFrame(int* out) const {
    if (!out)
        return E_POINTER;
    int frame = -1;
    if (!m_frameSource || m_frameSource->GetCurrentFrame(&frame) != S_OK)
        frame = -1;
    *out = frame;
    return S_OK;
}

HRESULT CTrackFeatureSet::GetSelectedFeature(int* out) const {
    if (!out)
        return E_POINTER;
    *out = m_selectedFeature;
    return S_OK;
}

// An index outside 0 .. m_featureCount - 1 is ignored with S_OK. The host hears of the change only
// when notify is true.
HRESULT CTrackFeatureSet::SetSelectedFeature(int i, bool notify) {
    if (i < 0 || i >= m_featureCount)
        return S_OK;
    m_selectedFeature = i;
    if (notify && m_host)
        m_host->OnFeatureSelected(i);
    return S_OK;
}

HRESULT CTrackFeatureSet::GetSampleCount(int* out) const {
    if (!out)
        return E_POINTER;
    *out = m_ts.GetNumLists();
    return S_OK;
}

// enabled comes from the sample's own flag.
HRESULT CTrackFeatureSet::GetSampleItem(int i, bool* enabled, CTrackSample* out) const {
    if (!out)
        return E_POINTER;
    GetSample(i, out);
    BYTE flag = 0;
    out->GetEnabled(&flag);
    if (enabled)
        *enabled = flag != 0;
    return S_OK;
}

HRESULT CTrackFeatureSet::SetSampleItem(int i, bool* stored, const CTrackSample* in) {
    if (!in)
        return E_POINTER;
    const bool inside = i >= 0 && i < m_ts.GetNumLists();
    if (inside)
        m_ts.SetItem(0, i, *in);
    if (stored)
        *stored = inside;
    return inside ? S_OK : E_FAIL;
}

// Needs equal sample counts. Only the other set's enabled samples are copied; the rest keep this
// set's.
HRESULT CTrackFeatureSet::CopySamplesFrom(const CTrackFeatureSet* other) {
    if (!other)
        return E_POINTER;
    int theirs = 0;
    other->GetSampleCount(&theirs);
    if (theirs != m_ts.GetNumLists())
        return E_FAIL;
    for (int i = 0; i < theirs; ++i) {
        bool enabled = false;
        CTrackSample sample;
        other->GetSampleItem(i, &enabled, &sample);
        if (enabled)
            SetSampleItem(i, nullptr, &sample);
    }
    Notify();
    return S_OK;
}

// Undefined features, and those whose Flag2 is non-zero, pass at once. A locked feature asks, and
// only Yes lets the action go on. The caption counts from 1, so feature 0 appears as Feature 1.
bool CTrackFeatureSet::PassLockCheck(int feature) const {
    if (!IsDefined(feature))
        return true;
    BYTE editable = 1;
    m_fo.GetItem(0, feature).GetFlag2(&editable);
    if (editable != 0)
        return true;
    const QString caption = QStringLiteral("Warning: Feature %1 Locked").arg(feature + 1);
    return AskYesNo(QStringLiteral("Do you want to over ride the feature lock and perform the "
                                   "selected action?"),
                    caption) == IDYES;
}

// Writes nothing while the tool is not enabled. The point and the region are each stored only
// inside their own list's range, independently of each other.
void CTrackFeatureSet::SetItems(int frame, int feature, const CTrackPoint* point,
                                const CTrackRegion* region) {
    if (!m_toolEnabled || frame < 0 || feature < 0)
        return;
    if (point && InPoints(frame, feature))
        m_fc.SetItem(frame, feature, *point);
    if (region && InRegions(frame, feature))
        m_fr.SetItem(frame, feature, *region);
}

// The index of the view's current display settings in m_movieSettings, added when new. It is
// stored in a region's Value3 and used again by ApplyMovieSettings; -1 when the settings cannot be
// had.
int CTrackFeatureSet::DisplaySettingsEntry() {
    if (!m_frameSource)
        return -1;
    CLutParamSet colour;
    CLutParamSet grey;
    if (m_frameSource->GetDisplaySettings(&colour, &grey) != S_OK)
        return -1;
    // Each distinct pair of settings becomes an entry, so that a region keeps the settings the
    // view showed when it was set.
    int index = -1;
    m_movieSettings.FindOrAdd(&colour, &grey, &index);
    return index;
}

// False only when every pixel of the rectangle, clipped to the image, has one value, or when the
// clip leaves no pixels. A frame that cannot be loaded counts as having contrast. Callers make
// sure m_frameSource is set, and the call moves the tracker source to the frame.
bool CTrackFeatureSet::RegionHasContrast(int frame, const CRect& rect) {
    ITrackerFrameSource* source = m_frameSource->GetTrackerSource();
    if (!source || !source->GoToFrame(frame))
        return true;
    const CDib* dib = source->GetFrame();
    CMImage image;
    if (!dib || !image.LoadFromDib(*dib))
        return true;
    const int right = std::min(rect.right, image.GetWidth());
    const int bottom = std::min(rect.bottom, image.GetHeight());
    int first = -1;
    for (int y = std::max(0, rect.top); y < bottom; ++y) {
        for (int x = std::max(0, rect.left); x < right; ++x) {
            const int value = image.GetPixel(x, y);
            if (first < 0)
                first = value;
            else if (value != first)
                return true;
        }
    }
    return false;
}

// Without a frame source, a region is accepted without looking at the frame.
bool CTrackFeatureSet::AcceptsRegion(int frame, const CRect& rect) {
    if (!m_frameSource || RegionHasContrast(frame, rect))
        return true;
    AfxMessageBox(QStringLiteral(
        "The feature's region has no contrast to track. Draw the region over detail."));
    return false;
}

// The checks run in this order: lists ready, tool enabled, sources present, a picked position,
// frame and feature inside the points, a region where one is required, contrast, and last the lock
// prompt. The user is therefore asked only when everything else allows the set.
bool CTrackFeatureSet::SetFeatureAtImpl(int frame, int feature) {
    if (!m_listsReady || !m_toolEnabled || !m_positionSource || !m_frameSource)
        return false;
    double px = 0;
    double py = 0;
    if (m_positionSource->GetPickedPosition(&px, &py) != S_OK)
        return false;
    if (!InPoints(frame, feature))
        return false;
    double l = 0, t = 0, r = 0, b = 0;
    const bool gotRegion = m_positionSource->GetDrawnRegion(&l, &t, &r, &b) == S_OK;
    const CRect rect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r),
                     static_cast<int>(b));
    // A rectangle without positive width and height counts as no region.
    const bool hasRegion = gotRegion && rect.right > rect.left && rect.bottom > rect.top;
    // With the index switch on, a region is required. Otherwise a point alone may be set, and the
    // feature's region at that frame is left as it was.
    if (!hasRegion && m_indexSwitch) {
        AfxMessageBox(QStringLiteral("You must have a region defined in order to set a feature."));
        return false;
    }
    if (hasRegion && !AcceptsRegion(frame, rect))
        return false;
    if (!PassLockCheck(feature))
        return false;
    CTrackPoint point;
    // Picked pixels become truncated tenths: 12.37 is stored as 123.
    point.SetPosition(std::trunc(px * 10.0), std::trunc(py * 10.0));
    point.SetWord1(kSetByUser);
    CTrackRegion region;
    region.SetRect(rect.left, rect.top, rect.right, rect.bottom);
    region.SetValue1(2);
    region.SetValue2(0);
    region.SetValue3(DisplaySettingsEntry());
    region.SetValue7(kSetByUser);
    SetItems(frame, feature, &point, hasRegion ? &region : nullptr);
    AdvanceAfterSet();
    return true;
}

// Notifies only when the feature was set.
HRESULT CTrackFeatureSet::SetFeatureAt(int frame, int feature) {
    if (!SetFeatureAtImpl(frame, feature))
        return E_FAIL;
    Notify();
    return S_OK;
}

// An unknown current frame is -1, which InPoints rejects, giving E_FAIL.
HRESULT CTrackFeatureSet::SetFeatureHere() {
    int frame = -1;
    GetCurrentFrame(&frame);
    return SetFeatureAt(frame, m_selectedFeature);
}

// Whole-pixel x and y are stored as tenths. Unlike SetFeatureAt, the region is always stored, even
// an empty one, and its contrast is not checked.
HRESULT CTrackFeatureSet::SetPointAndRegion(int frame, int feature, int x, int y, int left, int top,
                                            int right, int bottom) {
    if (!m_listsReady || !m_toolEnabled || !m_frameSource || !InPoints(frame, feature))
        return E_FAIL;
    if (!PassLockCheck(feature))
        return E_FAIL;
    const int entry = DisplaySettingsEntry();
    CTrackPoint point;
    point.SetPosition(10.0 * x, 10.0 * y);
    point.SetWord1(kSetByUser);
    CTrackRegion region;
    region.SetRect(left, top, right, bottom);
    region.SetValue1(2);
    region.SetValue2(0);
    region.SetValue3(entry);
    region.SetValue7(kSetByUser);
    SetItems(frame, feature, &point, &region);
    AdvanceAfterSet();
    Notify();
    return S_OK;
}

// x10 and y10 are tenths of a pixel. When neither the point nor the region differs from what is
// stored, it returns S_OK at once without the lock prompt. Otherwise the point is rewritten and
// marked as set by the user, even if only the region moved; the region is rewritten only when it
// moved.
HRESULT CTrackFeatureSet::MovePoint(int frame, int feature, int x10, int y10, const CRect& rect) {
    if (!InPoints(frame, feature))
        return E_FAIL;
    CTrackPoint point = m_fc.GetItem(frame, feature);
    CTrackRegion region = InRegions(frame, feature) ? m_fr.GetItem(frame, feature) : CTrackRegion();
    double x = 0, y = 0, l = 0, t = 0, r = 0, b = 0;
    point.GetPosition(&x, &y);
    region.GetRect(&l, &t, &r, &b);
    const bool pointMoves = x != x10 || y != y10;
    const bool regionMoves = l != rect.left || t != rect.top || r != rect.right || b != rect.bottom;
    if (!pointMoves && !regionMoves)
        return S_OK;
    if (!PassLockCheck(feature))
        return E_FAIL;
    point.SetPosition(x10, y10);
    point.SetWord1(kSetByUser);
    m_fc.SetItem(frame, feature, point);
    if (regionMoves && InRegions(frame, feature)) {
        region.SetRect(rect.left, rect.top, rect.right, rect.bottom);
        region.SetValue7(kSetByUser);
        m_fr.SetItem(frame, feature, region);
    }
    Notify();
    return S_OK;
}

void CTrackFeatureSet::MoveFrameOn() {
    // A negative m_stepAfterSet turns moving off; a step of 0 moves one frame.
    if (!m_frameSource || m_stepAfterSet < 0)
        return;
    int frame = -1;
    GetCurrentFrame(&frame);
    int frames = -1;
    GetFrameCount(&frames);
    // Never past the last frame, however large the step.
    const int target = std::min(frame + m_stepAfterSet + 1, frames - 1);
    // At frame 10 with step 2 the target is 13, or 11 when there are 12 frames. An unknown count
    // of -1 gives a target below the frame, so nothing moves.
    if (frame >= 0 && target > frame)
        m_frameSource->GoToFrame(target);
}

// Runs after a feature is set. With auto-next on, the next defined feature is selected; past the
// last one, wrap selects the first defined feature and moves the frame on. With auto-next off,
// wrap alone moves the frame on and the selection stays. With features 0 to 2 defined and 2
// selected, both modes on select 0 and move on.
void CTrackFeatureSet::AdvanceAfterSet() {
    if (m_selectedFeature < 0)
        return;
    if (m_autoNextFeature) {
        int next = -1;
        for (int i = m_selectedFeature + 1; i < m_featureCount && next < 0; ++i)
            if (IsDefined(i))
                next = i;
        if (next >= 0) {
            SetSelectedFeature(next, true);
        } else if (m_wrapFeatures) {
            for (int i = 0; i < m_featureCount; ++i)
                if (IsDefined(i)) {
                    SetSelectedFeature(i, true);
                    break;
                }
            MoveFrameOn();
        }
        return;
    }
    if (m_wrapFeatures)
        MoveFrameOn();
}

// Only a present region takes the entry; the point is not touched.
HRESULT CTrackFeatureSet::StoreDisplaySettings(int frame, int feature) {
    if (!m_frameSource || !InRegions(frame, feature))
        return E_FAIL;
    CTrackRegion region = m_fr.GetItem(frame, feature);
    if (!RegionPresent(region))
        return E_FAIL;
    region.SetValue3(DisplaySettingsEntry());
    m_fr.SetItem(frame, feature, region);
    return S_OK;
}

HRESULT CTrackFeatureSet::StoreDisplaySettingsHere(int feature) {
    int frame = -1;
    GetCurrentFrame(&frame);
    return StoreDisplaySettings(frame, feature);
}

// Tracked at a frame means a present region there, on a defined feature that carries the automatic
// tracking mark.
bool CTrackFeatureSet::IsTrackedAt(int frame, int feature) const {
    bool found = false;
    CTrackRegion region;
    GetRegion(frame, feature, &found, &region);
    if (!found || !IsDefined(feature))
        return false;
    BYTE flag = 0;
    m_fo.GetItem(0, feature).GetFlag3(&flag);
    return flag != 0;
}

// Returns the lowest defined feature with the mark, or -1.
int CTrackFeatureSet::AutoTrackedFeature() const {
    for (int i = 0; i < m_fo.GetNumLists(); ++i) {
        BYTE flag = 0;
        m_fo.GetItem(0, i).GetFlag3(&flag);
        if (IsDefined(i) && flag != 0)
            return i;
    }
    return -1;
}

bool CTrackFeatureSet::IsAutoTrackedAt(int frame) const {
    const int feature = AutoTrackedFeature();
    return feature >= 0 && IsTrackedAt(frame, feature);
}

// Every feature tracked at the current frame gets that frame as LinkA, the start, and an end as
// LinkB. Mode 1 ends one frame later (41 when starting at 40); any other mode runs to the end
// (-1). Features not tracked here keep the links an earlier start gave them, and RunTracking
// starts those too.
HRESULT CTrackFeatureSet::StartAutoTracking(int mode, int direction) {
    int current = -1;
    GetCurrentFrame(&current);
    bool anyHere = false;
    for (int i = 0; i < m_featureCount; ++i) {
        if (!IsTrackedAt(current, i))
            continue;
        anyHere = true;
        CTrackFeature feature = m_fo.GetItem(0, i);
        feature.SetLinkA(current);
        feature.SetLinkB(mode == 1 ? current + 1 : -1);
        m_fo.SetItem(0, i, feature);
    }
    m_backward = direction < 0;
    // A run from the end it moves towards would track the frame it starts on only, which looks
    // like nothing happened: say so instead of running.
    const bool nothingBeyond = m_backward ? current <= 0 : current >= m_frameCount - 1;
    // Going forward with 100 frames, a start at 99 has nothing beyond it; going backward, a start
    // at 0 has nothing before it.
    if (anyHere && nothingBeyond) {
        AfxMessageBox(m_backward ? QStringLiteral("The feature is set on the first frame of the "
                                                  "recording: there are no frames before it to "
                                                  "track.")
                                 : QStringLiteral("The feature is set on the last frame of the "
                                                  "recording: there are no frames after it to "
                                                  "track."),
                      MB_OK | MB_ICONINFORMATION);
        return E_FAIL;
    }
    if (RunTracking())
        return S_OK;
    // A run that cannot start says so, unless the user turned it down.
    if (!anyHere)
        AfxMessageBox(QStringLiteral("No auto-tracked feature is set on this frame. Set the "
                                     "feature here, or go to the frame it was set on."),
                      MB_OK | MB_ICONINFORMATION);
    return E_FAIL;
}

// Collects the defined, marked features that have a start frame, warns once about large regions,
// and starts a tracker for each feature whose start region is present. It then runs the trackers,
// blocking until the run ends. It returns false when the user declines, when there is no tracker
// source or when no tracker starts.
bool CTrackFeatureSet::RunTracking() {
    std::vector<int> features;
    for (int i = 0; i < m_fo.GetNumLists(); ++i) {
        const CTrackFeature feature = m_fo.GetItem(0, i);
        LONG linkA = -1;
        BYTE flag = 0;
        feature.GetLinkA(&linkA);
        feature.GetFlag3(&flag);
        if (IsDefined(i) && flag != 0 && linkA >= 0)
            features.push_back(i);
    }
    for (int i : features) {
        LONG linkA = -1;
        m_fo.GetItem(0, i).GetLinkA(&linkA);
        bool found = false;
        CTrackRegion region;
        GetRegion(linkA, i, &found, &region);
        double l = 0, t = 0, r = 0, b = 0;
        region.GetRect(&l, &t, &r, &b);
        // The question is asked at the first region above kLargeRegionArea only. No cancels; Yes
        // goes on without asking about later regions.
        if ((r - l) * (b - t) > kLargeRegionArea) {
            if (AskYesNo(QStringLiteral("Warning: Tracking large feature regions may cause "
                                        "significant delays.\nDo you wish to continue?"),
                         QStringLiteral("Vidra Player")) != IDYES)
                return false;
            break;
        }
    }
    ITrackerFrameSource* frames = m_frameSource ? m_frameSource->GetTrackerSource() : nullptr;
    if (!frames)
        return false;
    // Trackers of an earlier run are dropped, so tracker indices start at 0 again and match
    // m_runFeatures.
    m_trackers.Clear();
    // m_runFeatures maps a tracker's index in m_trackers to its feature; -1 marks a tracker with
    // no feature.
    m_runFeatures.assign(static_cast<size_t>(std::max(m_featureCount, 0)), -1);
    int start = -1;
    for (int i : features) {
        const CTrackFeature feature = m_fo.GetItem(0, i);
        LONG linkA = -1;
        LONG linkB = -1;
        feature.GetLinkA(&linkA);
        feature.GetLinkB(&linkB);
        bool found = false;
        CTrackRegion region;
        GetRegion(linkA, i, &found, &region);
        if (!found)
            continue;
        double l = 0, t = 0, r = 0, b = 0;
        region.GetRect(&l, &t, &r, &b);
        // Trackers are keyed by feature index + 1, the number the user reads in loss messages. A
        // tracker whose start fails stays in the set, and its index keeps -1 in m_runFeatures.
        CFeatureTracker* tracker = m_trackers.FindOrAddTracker(i + 1);
        tracker->SetFrameSource(frames);
        CTrackSample sample;
        GetSample(i, &sample);
        // The region's edges become the tracker's left, top, width and height; LinkA and LinkB
        // give its frame range.
        if (!tracker->StartAt(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l),
                              static_cast<int>(b - t), sample, linkA, linkB))
            continue;
        // The tracker just added is the last one, since the set was cleared and each feature adds
        // one.
        const int index = m_trackers.GetCount() - 1;
        if (index >= static_cast<int>(m_runFeatures.size()))
            m_runFeatures.resize(static_cast<size_t>(index) + 1, -1);
        m_runFeatures[static_cast<size_t>(index)] = i;
        // start is the first started feature's start frame and at this point only says whether any
        // tracker started; the current frame takes over below when known.
        start = start < 0 ? linkA : start;
    }
    if (start < 0)
        return false;
    // The run goes on from the frame the user looks at; trackers that start elsewhere join it
    // when it reaches their frame.
    int current = -1;
    GetCurrentFrame(&current);
    if (current >= 0)
        start = current;
    // This set receives each tracked point, each finished frame and the run's end.
    m_trackers.SetHost(this);
    m_trackers.SetFrameCount(m_frameCount);
    m_trackers.SetTriggerFrameIndex(m_frameSource ? m_frameSource->GetTriggerFrameIndex() : 0);
    m_trackers.SetDirection(m_backward ? 1 : 0);
    // Run pumps messages while it tracks, so the user may stop it; it returns only when the run is
    // over.
    m_trackers.Run(start);
    Notify();
    return true;
}

HRESULT CTrackFeatureSet::StopAutoTracking() {
    m_trackers.Stop();
    return S_OK;
}

// Unpacks two words. The frame word holds the tracker in its high 16 bits and the frame in its low
// 16; the position word holds x in its low 16 bits and y in its high 16. A frame word of
// 0x00020005 names tracker 2 at frame 5.
HRESULT CTrackFeatureSet::TrackedPoint(uint32_t frameWord, uint32_t positionWord) {
    return StoreTrackedPoint(
        static_cast<int>(frameWord >> 16), static_cast<int>(frameWord & 0xFFFF),
        static_cast<int>(positionWord & 0xFFFF), static_cast<int>(positionWord >> 16));
}

// Returns kUnknownTracker for a tracker index without a defined feature. It returns S_OK without
// storing when the feature's start region is gone or the frame lies outside the points. At the
// start frame only the point is written, leaving the user's region. Elsewhere, a region of the
// start region's size is placed around the point, keeping Value1 to Value3 and marked as set by
// the run.
HRESULT CTrackFeatureSet::StoreTrackedPoint(int tracker, int frame, int x10, int y10) {
    if (tracker < 0 || tracker >= m_trackers.GetCount() ||
        tracker >= static_cast<int>(m_runFeatures.size()))
        return kUnknownTracker;
    const int feature = m_runFeatures[static_cast<size_t>(tracker)];
    if (feature < 0 || !IsDefined(feature))
        return kUnknownTracker;
    LONG linkA = -1;
    m_fo.GetItem(0, feature).GetLinkA(&linkA);
    bool found = false;
    CTrackRegion start;
    GetRegion(linkA, feature, &found, &start);
    if (!found || !InPoints(frame, feature))
        return S_OK;
    if (frame != linkA) {
        double l = 0, t = 0, r = 0, b = 0;
        start.GetRect(&l, &t, &r, &b);
        const int w = static_cast<int>(r - l);
        const int h = static_cast<int>(b - t);
        int width = 0;
        int height = 0;
        if (m_frameSource)
            m_frameSource->GetSize(&width, &height);
        // Places size pixels around centre10, which is in tenths: centre 1234 with size 20 gives
        // 113 .. 133. Near the left, 50 gives trunc(-4.5) = -4, moved to 0 .. 20. With a limit of
        // 640, 6350 gives 625 .. 645, moved to 619 .. 639. An odd size is halved downward, so 21
        // counts as 10.
        const auto place = [](double centre10, int size, int limit) {
            int low = static_cast<int>(std::trunc(centre10 * 0.1 - size / 2 + 0.5));
            int high = low + size;
            if (low < 0) {
                low = 0;
                high = size;
            }
            if (high > limit - 1) {
                high = limit - 1;
                // A region wider than the image stays at the left edge.
                low = std::max(limit - 1 - size, 0);
            }
            return std::pair{low, high};
        };
        const auto [left, right] = place(x10, w, width);
        const auto [top, bottom] = place(y10, h, height);
        CTrackRegion region;
        region.SetRect(left, top, right, bottom);
        LONG v = 0;
        start.GetValue1(&v);
        region.SetValue1(v);
        start.GetValue2(&v);
        region.SetValue2(v);
        start.GetValue3(&v);
        region.SetValue3(v);
        region.SetValue7(kSetByRun);
        m_fr.SetItem(frame, feature, region);
    }
    CTrackPoint point;
    point.SetPosition(x10, y10);
    point.SetWord1(kSetByRun);
    m_fc.SetItem(frame, feature, point);
    return S_OK;
}

// The tracker index is the one Run passes: the tracker's position in m_trackers.
void CTrackFeatureSet::TrackedPoint(int tracker, int frame, int x10, int y10) {
    StoreTrackedPoint(tracker, frame, x10, y10);
}

// Shows each frame on which the run tracked something, so the view follows the run.
void CTrackFeatureSet::FrameDone(int frame, int) {
    if (m_frameSource)
        m_frameSource->GoToFrame(frame);
}

// Nothing to do at the run's end; RunTracking notifies when Run returns.
void CTrackFeatureSet::RunComplete(int, int) {}

HRESULT CTrackFeatureSet::SetAutoNextFeature(bool on) {
    m_autoNextFeature = on;
    return S_OK;
}

HRESULT CTrackFeatureSet::GetAutoNextFeature(bool* out) const {
    if (!out)
        return E_POINTER;
    *out = m_autoNextFeature;
    return S_OK;
}

HRESULT CTrackFeatureSet::SetWrapFeatures(bool on) {
    m_wrapFeatures = on;
    return S_OK;
}

HRESULT CTrackFeatureSet::GetWrapFeatures(bool* out) const {
    if (!out)
        return E_POINTER;
    *out = m_wrapFeatures;
    return S_OK;
}

// The switch is on only when asked for and kIndexKey holds a non-zero value. Turning it on saves
// the wrap mode and turns wrapping off; turning it off restores the mode. A repeated on keeps the
// first saved value.
HRESULT CTrackFeatureSet::SetIndexSwitch(bool on) {
    intptr_t value = 0;
    if (m_indexValues.GetAt(kIndexKey, &value) != S_OK)
        value = 0;
    const bool wasOn = m_indexSwitch;
    m_indexSwitch = on && value != 0;
    if (m_indexSwitch && !wasOn) {
        m_savedWrap = m_wrapFeatures;
        m_wrapFeatures = false;
    } else if (!m_indexSwitch && wasOn) {
        m_wrapFeatures = m_savedWrap;
    }
    return S_OK;
}

HRESULT CTrackFeatureSet::GetIndexSwitch(bool* out) const {
    if (!out)
        return E_POINTER;
    *out = m_indexSwitch;
    return S_OK;
}

// Switches the position source on only when it was off, and off again only if this set switched it
// on, so a source that was already on stays on. Fails without a position source.
HRESULT CTrackFeatureSet::SetToolActive(bool on) {
    if (!m_positionSource)
        return E_FAIL;
    m_toolActive = on;
    bool active = false;
    m_positionSource->IsActive(&active);
    if (on && !active) {
        m_positionSource->Switch(1);
        m_switchedSourceOn = true;
    } else if (!on && m_switchedSourceOn) {
        m_positionSource->Switch(0);
        m_positionSource->Reset(0);
        m_switchedSourceOn = false;
    }
    return S_OK;
}

HRESULT CTrackFeatureSet::GetToolActive(bool* out) const {
    if (!out)
        return E_POINTER;
    *out = m_toolActive;
    return S_OK;
}

// Enabled only when asked for and either kToolKey or kIndexKey holds a non-zero value.
HRESULT CTrackFeatureSet::SetToolEnabled(bool on) {
    intptr_t tool = 0;
    intptr_t index = 0;
    if (m_indexValues.GetAt(kToolKey, &tool) != S_OK)
        tool = 0;
    if (m_indexValues.GetAt(kIndexKey, &index) != S_OK)
        index = 0;
    m_toolEnabled = on && (tool != 0 || index != 0);
    return S_OK;
}

HRESULT CTrackFeatureSet::IsTracking(bool* out) const {
    if (!out)
        return E_POINTER;
    *out = m_trackers.IsRunning();
    return S_OK;
}

HRESULT CTrackFeatureSet::SetStepAfterSet(int32_t step) {
    m_stepAfterSet = step;
    return S_OK;
}

// Empties every point and region. With fewer than two frames, frame 0 of each feature is also
// emptied item by item.
HRESULT CTrackFeatureSet::ClearAllTracks() {
    m_fc.FillAll(CTrackPoint());
    m_fr.FillAll(CTrackRegion());
    if (m_frameCount < 2) {
        for (int i = 0; i < m_fc.GetNumLists(); ++i)
            m_fc.SetItem(0, i, CTrackPoint());
        for (int i = 0; i < m_fr.GetNumLists(); ++i)
            m_fr.SetItem(0, i, CTrackRegion());
    }
    Notify();
    return S_OK;
}

// Empties the points and regions of one feature in frames first .. end - 1, without the lock
// prompt; ClearRangeChecked asks first. ClearUpTo with frame 5 passes first 0 and end 6, emptying
// frames 0 to 5.
void CTrackFeatureSet::ClearRange(int feature, int first, int end) {
    if (feature < 0 || end <= first)
        return;
    std::vector<int> frames = FramesWithEntries(feature, first, end - 1, true);
    // Frame 0 also sets the list's single item, which a file may give without an entry.
    if (first <= 0 && (frames.empty() || frames.front() != 0))
        frames.insert(frames.begin(), 0);
    for (const int f : frames) {
        if (InPoints(f, feature))
            m_fc.SetItem(f, feature, CTrackPoint());
        if (InRegions(f, feature))
            m_fr.SetItem(f, feature, CTrackRegion());
    }
}

bool CTrackFeatureSet::ClearRangeChecked(int feature, int first, int end) {
    if (!PassLockCheck(feature))
        return false;
    ClearRange(feature, first, end);
    return true;
}

HRESULT CTrackFeatureSet::ClearFrom(int frame, int feature) {
    const bool done = ClearRangeChecked(feature, frame, m_frameCount);
    Notify();
    return done ? S_OK : E_FAIL;
}

// Each feature passes its own lock check. A declined feature is skipped, the rest still clear, and
// the result is S_OK.
HRESULT CTrackFeatureSet::ClearFromAll(int frame) {
    for (int i = 0; i < m_featureCount; ++i)
        ClearRangeChecked(i, frame, m_frameCount);
    Notify();
    return S_OK;
}

HRESULT CTrackFeatureSet::ClearUpTo(int frame, int feature) {
    const bool done = ClearRangeChecked(feature, 0, frame + 1);
    Notify();
    return done ? S_OK : E_FAIL;
}

HRESULT CTrackFeatureSet::ClearUpToAll(int frame) {
    for (int i = 0; i < m_featureCount; ++i)
        ClearRangeChecked(i, 0, frame + 1);
    Notify();
    return S_OK;
}

HRESULT CTrackFeatureSet::ClearAt(int feature, int frame) {
    const bool done = ClearRangeChecked(feature, frame, frame + 1);
    Notify();
    return done ? S_OK : E_FAIL;
}

HRESULT CTrackFeatureSet::ClearAtAll(int frame) {
    for (int i = 0; i < m_featureCount; ++i)
        ClearRangeChecked(i, frame, frame + 1);
    Notify();
    return S_OK;
}

// Kind 1 clears every entry, 2 those set by the user and 4 those set by a run. Any other kind
// clears nothing but still returns S_OK after the lock check.
HRESULT CTrackFeatureSet::ClearByKind(int feature, int kind) {
    if (!PassLockCheck(feature))
        return E_FAIL;
    const auto matches = [kind](LONG who) {
        return kind == 1 || (kind == 2 && who == kSetByUser) || (kind == 4 && who == kSetByRun);
    };
    for (const int f : FramesWithEntries(feature, 0, INT_MAX, true)) {
        if (InRegions(f, feature) && matches(Who(m_fr.GetItem(f, feature))))
            m_fr.SetItem(f, feature, CTrackRegion());
        if (InPoints(f, feature) && matches(Who(m_fc.GetItem(f, feature))))
            m_fc.SetItem(f, feature, CTrackPoint());
    }
    Notify();
    return S_OK;
}

// Empties only the entries set by a run, without the lock prompt.
void CTrackFeatureSet::EraseRunResults(int feature) {
    for (const int f : FramesWithEntries(feature, 0, INT_MAX, true)) {
        if (InRegions(f, feature) && Who(m_fr.GetItem(f, feature)) == kSetByRun)
            m_fr.SetItem(f, feature, CTrackRegion());
        if (InPoints(f, feature) && Who(m_fc.GetItem(f, feature)) == kSetByRun)
            m_fc.SetItem(f, feature, CTrackPoint());
    }
}

bool CTrackFeatureSet::HasRunResults(int feature) const {
    for (const int f : FramesWithEntries(feature, 0, INT_MAX, true)) {
        if (InRegions(f, feature) && Who(m_fr.GetItem(f, feature)) == kSetByRun)
            return true;
        if (InPoints(f, feature) && Who(m_fc.GetItem(f, feature)) == kSetByRun)
            return true;
    }
    return false;
}

// An unknown current frame gives false.
HRESULT CTrackFeatureSet::IsAutoTrackedHere(bool* out) const {
    if (!out)
        return E_POINTER;
    int frame = -1;
    GetCurrentFrame(&frame);
    *out = frame >= 0 && IsAutoTrackedAt(frame);
    return S_OK;
}

HRESULT CTrackFeatureSet::IsAutoTrackedAtFrame(int frame, bool* out) const {
    if (!out)
        return E_POINTER;
    *out = IsAutoTrackedAt(frame);
    return S_OK;
}

HRESULT CTrackFeatureSet::IsTrackedAtFrame(int frame, int feature, bool* out) const {
    if (!out)
        return E_POINTER;
    *out = IsTrackedAt(frame, feature);
    return S_OK;
}

// index is a region's Value3, the entry that DisplaySettingsEntry stored.
HRESULT CTrackFeatureSet::ApplyMovieSettings(int index) {
    int count = 0;
    m_movieSettings.GetCount(&count);
    if (index < 0 || index >= count || !m_frameSource)
        return E_FAIL;
    std::unique_ptr<CLutParamSet> colour;
    std::unique_ptr<CLutParamSet> grey;
    if (m_movieSettings.GetItem(index, &colour, &grey) != S_OK)
        return E_FAIL;
    return m_frameSource->ApplyDisplaySettings(*colour, *grey);
}

// Appends at the end of the file. Points and regions cover all their frames and feature records
// and samples their single row, in the order Load reads them; the movie settings' own result is
// returned last.
HRESULT CTrackFeatureSet::Save(CFile& file) {
    try {
        file.SeekToEnd();
        m_fc.WriteToFile(file, 0, std::max(m_fc.GetNumFrames() - 1, 0), 0);
        m_fo.WriteToFile(file, 0, 0, 0);
        m_fr.WriteToFile(file, 0, std::max(m_fr.GetNumFrames() - 1, 0), 0);
        m_ts.WriteToFile(file, 0, 0, 0);
    } catch (const CFileException&) {
        return E_FAIL;
    }
    return m_movieSettings.Save(file);
}

// Reads everything into local lists first, and takes them only when the file was whole, held at
// least one list and accept agrees. Without keepTracks, the points and regions are emptied but
// keep their shape, so only feature records, samples and movie settings take effect. The lists are
// then resized to the recording.
HRESULT CTrackFeatureSet::Load(const QString& path, bool keepTracks,
                               const std::function<bool(int features)>& accept) {
    CCheckedFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return E_FAIL;
    CSectionedList<CTrackPoint> fc;
    CSectionedList<CTrackFeature> fo;
    CSectionedList<CTrackRegion> fr;
    CSectionedList<CTrackSample> ts;
    fc.SetName(QStringLiteral("FC"));
    fo.SetName(QStringLiteral("FO"));
    fr.SetName(QStringLiteral("FR"));
    ts.SetName(QStringLiteral("TS"));
    // Into lists of their own, movie settings included: a load that fails changes nothing.
    CMovieSettingsList settings = m_movieSettings;
    bool whole = true;
    bool anySection = false;
    try {
        // A missing section leaves its list empty; one that is there but breaks off part way
        // fails the load, which would otherwise take the part before the break.
        const auto read = [&file, &whole, &anySection](auto& list) {
            const DWORD status = list.ReadFromFile(file);
            if (status == kSectionFailed)
                list.Init(std::remove_reference_t<decltype(list)>::kFlat, 0, 0, {});
            else if ((status & kSectionFailed) != 0)
                whole = false;
            else
                anySection = true;
        };
        read(fc);
        read(fo);
        read(fr);
        read(ts);
        // A file without movie settings keeps the set's own.
        whole = whole && SUCCEEDED(settings.LoadIfPresent(file));
    } catch (const CFileException&) {
        whole = false;
    }
    // The file is closed on every path past the read, success included.
    file.Abort();
    // A file without any of the lists holds no tracking data: taking it would empty the set.
    if (!whole || !anySection)
        return E_FAIL;
    const int features = fc.GetNumLists();
    // accept gets the count as the set will take it: a file of 12 features with a limit of 8 asks
    // about 8.
    if (accept && !accept(std::min(features, m_maxFeatures)))
        return E_FAIL;
    if (!keepTracks) {
        fc.Init(CSectionedList<CTrackPoint>::kPerFrame, fc.GetNumFrames(), features, CTrackPoint());
        fr.Init(CSectionedList<CTrackRegion>::kPerFrame, fr.GetNumFrames(), fr.GetNumLists(),
                CTrackRegion());
    }
    m_fc.CopyFrom(fc);
    m_fo.CopyFrom(fo);
    m_fr.CopyFrom(fr);
    m_ts.CopyFrom(ts);
    m_movieSettings = settings;
    // Frames beyond the recording are cut off, missing ones added empty. A set not yet sized
    // takes the recording's count from its frame source, or keeps the loaded one.
    int frames = -1;
    GetFrameCount(&frames);
    if (frames < 0)
        frames = fc.GetNumFrames();
    ResizeLists(frames, std::min(features, m_maxFeatures));
    Notify();
    return S_OK;
}

// Asks only when ask is true and the mark moves away from a feature with run results. Changing the
// feature then erases the run results of every feature, not only the old one. All marks are
// cleared, and the new feature, when defined, takes the mark and the selection. A feature that is
// not defined leaves no feature marked. Naming the same feature keeps its results and only sets
// its mark again.
HRESULT CTrackFeatureSet::SwitchAutoTrackedFeature(int feature, bool ask) {
    const int current = AutoTrackedFeature();
    if (current != feature && current >= 0 && HasRunResults(current) && ask) {
        MessageBoxPrompt prompt;
        prompt.text = QStringLiteral(
            "Switching the AutoTracked Feature will erase all previously "
            "AutoTracked points. Do you wish to continue?");
        prompt.caption = QStringLiteral("Warning");
        prompt.type = MB_YESNO;
        if (AfxPrompter().MessageBox(prompt) != IDYES)
            return E_FAIL;
    }
    if (current != feature)
        for (int i = 0; i < m_fo.GetNumLists(); ++i)
            EraseRunResults(i);
    for (int i = 0; i < m_fo.GetNumLists(); ++i) {
        if (!IsDefined(i))
            continue;
        CTrackFeature item = m_fo.GetItem(0, i);
        item.SetFlag3(0);
        m_fo.SetItem(0, i, item);
    }
    if (IsDefined(feature)) {
        CTrackFeature item = m_fo.GetItem(0, feature);
        item.SetFlag3(1);
        m_fo.SetItem(0, feature, item);
        if (feature < m_featureCount)
            m_selectedFeature = feature;
    }
    Notify();
    return S_OK;
}

// Read and written as 0 or 1 by the play data callback's push, which turns both modes off while it
// moves points and restores them after.
void CTrackFeatureSet::GetAdvanceModes(int* autoNext, int* wrap) const {
    if (autoNext)
        *autoNext = m_autoNextFeature ? 1 : 0;
    if (wrap)
        *wrap = m_wrapFeatures ? 1 : 0;
}

void CTrackFeatureSet::SetAdvanceModes(int autoNext, int wrap) {
    m_autoNextFeature = autoNext != 0;
    m_wrapFeatures = wrap != 0;
}
