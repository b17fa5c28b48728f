/*
 * Provides the record groups' host services from the application: the main frame's closing flag, a
 * modal active-area dialog, a wait on the application clock, the saved record options, and the
 * closing of device playbacks. PlayGroups scans every document of every template for
 * CMeasurementFormDoc. ClosePlaybacksOf uses that scan twice, asking all questions first and
 * closing second.
 */
#include "devices/RecordGroupHost.h"

#include "devices/RecordOptions.h"
#include "devices/core/Device.h"
#include "groups/MeasurementFormDoc.h"
#include "platform/framework/Clock.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/WinApp.h"
#include "shell/MainFrame.h"
#include "views/ActiveAreaDlg.h"

#include <chrono>
#include <thread>

namespace {

std::vector<CMeasurementFormDoc*> PlayGroups() {
    std::vector<CMeasurementFormDoc*> groups;
    CWinApp* app = AfxGetApp();
    for (POSITION pos = app ? app->GetFirstDocTemplatePosition() : nullptr; pos;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(pos);
        for (POSITION doc = docTemplate->GetFirstDocPosition(); doc;)
            if (auto* group = dynamic_cast<CMeasurementFormDoc*>(docTemplate->GetNextDoc(doc)))
                groups.push_back(group);
    }
    return groups;
}

}  // namespace

bool CRecordGroupHost::IsClosing() {
    const auto* frame = dynamic_cast<const CMainFrame*>(AfxGetMainWnd());
    return frame && frame->IsClosing();
}

void CRecordGroupHost::ShowActiveArea(CDevice& device) {
    CActiveAreaDlg dialog(device, AfxGetMainWnd());
    dialog.DoModal();
}

void CRecordGroupHost::Wait(int milliseconds) {
    const IClock& clock = AfxClock();
    // Counter ticks Frequency times a second, so the end lies milliseconds * Frequency / 1000
    // ticks ahead, and 50 ms at 10,000,000 per second gives 500,000 ticks. The product is taken in
    // 64 bits before the divide.
    const int64_t end = clock.Counter() + int64_t{milliseconds} * clock.Frequency() / 1000;
    while (clock.Counter() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

RecordChoices CRecordGroupHost::ReadRecordChoices() {
    const CRecordOptions options;
    return {options.m_liveVideoOption, options.m_liveDataOption, options.m_firstSlave,
            options.m_liveDataFixedScale};
}

bool CRecordGroupHost::ClosePlaybacksOf(const std::vector<CDevice*>& devices) {
    std::vector<int> handles;
    for (CDevice* device : devices) {
        int handle = -1;
        // Null devices and those whose GetHandle fails are left out.
        if (device && device->GetHandle(&handle) == 0)
            handles.push_back(handle);
    }
    // A Cancel to any question keeps every playback open.
    for (CMeasurementFormDoc* group : PlayGroups())
        if (!group->SaveDevicePlaybacksModified(handles))
            return false;
    for (CMeasurementFormDoc* group : PlayGroups())
        group->CloseDevicePlaybacks(handles);
    return true;
}
