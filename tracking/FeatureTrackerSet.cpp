#include "tracking/FeatureTrackerSet.h"

#include "tracking/FeatureTracker.h"
#include "tracking/ITrackingRunHost.h"
#include "tracking/TrackingErrors.h"

#include "platform/framework/IPrompter.h"
#include "platform/framework/MessageQueue.h"
#include "platform/framework/WinApp.h"

#include <QStringList>

#include <algorithm>

CFeatureTrackerSet::CFeatureTrackerSet()
    : m_trackers([] { return std::make_unique<CFeatureTracker>(); }) {
    InstallTrackingErrorHook();
}

CFeatureTrackerSet::~CFeatureTrackerSet() = default;

CFeatureTracker* CFeatureTrackerSet::FindOrAddTracker(int featureNumber) {
    CFeatureTracker* tracker = nullptr;
    m_trackers.FindOrCreate(featureNumber, &tracker);
    return tracker;
}

void CFeatureTrackerSet::Clear() {
    m_trackers.Clear();
}

CFeatureTracker* CFeatureTrackerSet::GetTracker(int index) const {
    return m_trackers.GetAt(index);
}

void CFeatureTrackerSet::PumpMessages() {
    MSG msg;
    // Handles what waits until nothing does: a stop that a handled message posts is seen before
    // the next tracker, not after it.
    do {
        if (PeekMessage(&msg, nullptr, kStopMessage, kStopMessage, PM_NOREMOVE))
            m_running = 0;
        if (!AfxPumpMessage()) {
            // The program is closing: the request is left, with exit code 1, for the main
            // loop to see when the run is over.
            AfxTakeQuitRequest(nullptr);
            PostQuitMessage(1);
            break;
        }
    } while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    if (TakeTrackingStopRequest())
        m_running = 0;
    // The idle work the main loop would do (menus and bars follow the run).
    if (CWinApp* app = AfxGetApp())
        for (LONG count = 0; app->OnIdle(count); ++count) {
        }
}

void CFeatureTrackerSet::Run(int startFrame) {
    if (m_trackers.GetCount() == 0)
        return;
    const bool forward = m_direction == 0;
    const int advance = std::max(0, m_step) + 1;
    int frame = startFrame;
    QStringList losses;
    m_running = 1;
    while (m_running) {
        bool anyActive = false;
        for (int i = 0; i < m_trackers.GetCount() && !anyActive; ++i)
            anyActive = m_trackers.GetAt(i)->IsActive();
        if (!anyActive || (forward ? frame >= m_frameCount : frame < 0))
            break;
        bool anyTracked = false;
        for (int i = 0; i < m_trackers.GetCount() && m_running; ++i) {
            CFeatureTracker& tracker = *m_trackers.GetAt(i);
            tracker.SetCurrentFrame(frame);
            int end = tracker.GetEndFrame();
            if (end == -1 || end == -2)
                end = forward ? m_frameCount - 1 : 0;
            const int start = tracker.GetStartFrame();
            const bool inRange =
                forward ? frame >= start && frame <= end : frame <= start && frame >= end;
            bool tracked = false;
            double x = 0.0;
            double y = 0.0;
            bool lost = false;
            if (inRange && tracker.IsActive() && tracker.LoadFrame()) {
                tracker.Step();
                if (tracker.IsActive()) {
                    tracker.GetPosition(&x, &y);
                    tracked = true;
                } else {
                    lost = true;
                }
            }
            if (lost) {
                // A feature the matcher dropped would otherwise end its track without a word.
                // The tracker carries the feature's number as the user reads it.
                losses << QStringLiteral("Feature %1 was lost at frame %2; its tracking stopped.")
                              .arg(tracker.GetFeatureNumber())
                              .arg(frame - m_triggerIndex);
            }
            PumpMessages();
            if (tracked && m_running) {
                anyTracked = true;
                if (m_host) {
                    m_host->TrackedPoint(i, frame, static_cast<int>(x * 10.0),
                                         static_cast<int>(y * 10.0));
                }
            }
        }
        if (anyTracked && m_running && m_host)
            m_host->FrameDone(frame, 0);
        frame += forward ? advance : -advance;
    }
    if (m_running && m_host)
        m_host->RunComplete(0, 0);
    m_running = 0;
    // One box for the whole run, however many features it lost, shown over the last frame.
    if (!losses.isEmpty())
        AfxMessageBox(losses.join(QLatin1Char('\n')));
}
