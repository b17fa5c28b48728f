/*
 * Turns tracked points into analysis numbers: one point's position, a table of every tracked
 * frame, and per-feature series of positions, speeds and running distance. Every figure goes
 * through GetPosition. It reads a stored point in tenths of a pixel, then either maps it through
 * the settings' coordinate system or scales it to pixels, and can convert it to the requested
 * units. The position, table and series methods need both the feature set and the settings, and
 * fail without them.
 */
#include "tracking/AnalysisCalculator.h"

#include "platform/wintypes/CLocale.h"
#include "tracking/AnalysisSettings.h"
#include "tracking/TrackFeatureSet.h"

#include <cmath>
#include <cstdlib>

// Rounds n frames' duration to seven decimals by printing and reparsing it: at rate 3, frame 1
// gives 0.3333333. A rate of zero or below counts each frame as one second.
double CAnalysisCalculator::FrameTime(int n, double rate) {
    const double dt = rate > 0 ? 1.0 / rate : 1.0;
    double time = 0;
    ScanC(FormatC("%9.7f", n * dt).c_str(), "%lf", &time);
    return time;
}

// A missing feature set or a negative count both read as zero.
int CAnalysisCalculator::FrameCount() const {
    return m_features ? std::max(m_features->GetFrameListCount(), 0) : 0;
}

int CAnalysisCalculator::FeatureCount() const {
    int count = 0;
    if (m_features)
        m_features->GetFeatureCount(&count);
    return std::max(count, 0);
}

HRESULT CAnalysisCalculator::GetPosition(int frame, int feature, const AnalysisOptions& options,
                                         double* x, double* y, bool* valid) const {
    if (!m_features || !m_settings)
        return E_FAIL;
    bool found = false;
    CTrackPoint point;
    m_features->GetPoint(frame, feature, &found, &point);
    double px = 0, py = 0;
    // A frame without a point leaves (0, 0) and reports it invalid, yet the call still succeeds.
    if (found) {
        double x10 = 0, y10 = 0;
        point.GetPosition(&x10, &y10);
        if (options.applyCoordinateSystem) {
            m_settings->ToCalibrated(x10, y10, &px, &py);
        } else {
            px = x10 * 0.1;
            py = y10 * 0.1;
        }
        // The status is not checked; a failed conversion leaves the value in pixels.
        if (options.convertUnits) {
            m_settings->PixelsToUnits(px, &px, options.units);
            m_settings->PixelsToUnits(py, &py, options.units);
        }
    }
    if (x)
        *x = px;
    if (y)
        *y = py;
    if (valid)
        *valid = found;
    return S_OK;
}

HRESULT CAnalysisCalculator::GetTable(int trigger, double rate, const AnalysisOptions& options,
                                      std::vector<double>* table, int* rows, int* columns) const {
    if (!table || !rows || !columns)
        return E_POINTER;
    // Cleared before the source checks, so E_FAIL or an empty set leaves an empty 0 by 0 table.
    table->clear();
    *rows = 0;
    *columns = 0;
    if (!m_features || !m_settings)
        return E_FAIL;
    const int frames = FrameCount();
    const int features = FeatureCount();
    if (frames == 0 || features == 0)
        return S_OK;
    // Each row holds the frame offset from the trigger, its time, then x and y per feature: 3
    // features give 8 columns.
    const int width = 2 * features + 2;
    // Rows come only from frames with points: those are the frames worth visiting.
    for (const int k : m_features->FramesWithEntries(-1, 0, frames - 1, false)) {
        bool tracked = false;
        m_features->HasPointsAt(k, &tracked);
        if (!tracked)
            continue;
        // Frame 10 with trigger 4 is stored as 6 and timed as 6 frames; features missing at that
        // frame add (0, 0).
        table->push_back(k - trigger);
        table->push_back(FrameTime(k - trigger, rate));
        for (int i = 0; i < features; ++i) {
            double x = 0, y = 0;
            GetPosition(k, i, options, &x, &y, nullptr);
            table->push_back(x);
            table->push_back(y);
        }
        ++*rows;
    }
    *columns = width;
    return S_OK;
}

HRESULT CAnalysisCalculator::GetSeries(int feature, const AnalysisOptions& options,
                                       std::vector<double>* x, std::vector<double>* y) const {
    if (!x || !y)
        return E_POINTER;
    if (!m_features || !m_settings)
        return E_FAIL;
    const int frames = FrameCount();
    x->assign(static_cast<size_t>(frames), 0.0);
    y->assign(static_cast<size_t>(frames), 0.0);
    for (int k = 0; k < frames; ++k)
        GetPosition(k, feature, options, &(*x)[k], &(*y)[k], nullptr);
    return S_OK;
}

HRESULT CAnalysisCalculator::GetSpeeds(int feature, double rate, const AnalysisOptions& options,
                                       std::vector<double>* speeds) const {
    if (!speeds)
        return E_POINTER;
    if (!m_features || !m_settings)
        return E_FAIL;
    const double perSecond = rate > 0 ? rate : 1.0;
    const int frames = FrameCount();
    speeds->assign(static_cast<size_t>(frames), 0.0);
    const auto at = [&](int k, double* x, double* y) {
        bool valid = false;
        GetPosition(k, feature, options, x, y, &valid);
        return valid;
    };
    for (int k = 0; k < frames; ++k) {
        // Central difference inside the range, one-sided at the ends: with 5 frames, frame 0 uses
        // frames 0 and 1 over a gap of 1, and frame 2 uses frames 1 and 3 over a gap of 2.
        const int before = k > 0 ? k - 1 : k;
        const int after = k + 1 < frames ? k + 1 : k;
        // Only a single frame makes the neighbours equal; its speed stays 0.
        if (after == before)
            continue;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The speed stays 0 when either neighbour lacks a point; frame k's own point is not
        // consulted.
        if (at(before, &x0, &y0) && at(after, &x1, &y1))
            (*speeds)[k] = std::hypot(x1 - x0, y1 - y0) * perSecond / (after - before);
    }
    return S_OK;
}

HRESULT CAnalysisCalculator::GetDistances(int feature, const AnalysisOptions& options,
                                          std::vector<double>* distances) const {
    if (!distances)
        return E_POINTER;
    if (!m_features || !m_settings)
        return E_FAIL;
    const int frames = FrameCount();
    distances->assign(static_cast<size_t>(frames), 0.0);
    double total = 0;
    bool havePrevious = false;
    double px = 0, py = 0;
    for (int k = 0; k < frames; ++k) {
        double x = 0, y = 0;
        bool valid = false;
        GetPosition(k, feature, options, &x, &y, &valid);
        // Frames without a point add nothing and repeat the running total: points (0,0), none,
        // (3,4) give 0, 0, 5.
        if (valid) {
            if (havePrevious)
                total += std::hypot(x - px, y - py);
            px = x;
            py = y;
            havePrevious = true;
        }
        (*distances)[k] = total;
    }
    return S_OK;
}
