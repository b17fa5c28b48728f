/*
 * Backs a camera window with the settings sheet of its device. Opening takes either a device path,
 * whose text after the marker becomes the sheet's device id, or a settings file that the sheet
 * loads. Saving commits the sheet's pages and then writes the sheet. Before closing, SaveModified
 * gathers the shown device and every member of the window's record group, and asks the memory
 * guard once for all of them.
 */
#include "devices/CamDoc.h"

#include "devices/CamFrm.h"
#include "devices/CamRecordPanel.h"
#include "devices/DeviceMemoryGuard.h"
#include "devices/core/OpenDeviceList.h"
#include "platform/framework/View.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CCamDoc, CDocument)

CCamDoc::CCamDoc() : m_sheet(std::make_unique<CDlgCameraOptions>()) {}

CCamDoc::~CCamDoc() = default;

bool CCamDoc::IsDevicePath(const QString& path) {
    return path.contains(QLatin1String(kDeviceMarker)) || path.contains(QLatin1String("devset"));
}

BOOL CCamDoc::OnOpenDocument(const QString& pathName) {
    m_path = pathName;
    const int marker = pathName.indexOf(QLatin1String(kDeviceMarker));
    if (marker >= 0) {
        CDeviceId id;
        // The id text starts just past the marker, so for "deviceXXX__#type#subtype#index#"
        // FromString receives "__#type#subtype#index#".
        id.FromString(pathName.mid(marker + int(qstrlen(kDeviceMarker))));
        if (id.IsNone())
            return FALSE;
        // Only the CDeviceId part of the descriptor is overwritten; its other fields keep their
        // values.
        static_cast<CDeviceId&>(m_sheet->m_deviceValue.m_descriptor) = id;
        return TRUE;
    }
    // Any answer other than S_OK, other success codes included, fails the open.
    return m_sheet->Load(pathName) == S_OK;
}

BOOL CCamDoc::OnSaveDocument(const QString& pathName) {
    if (!m_sheet)
        return FALSE;
    // The commit comes first, so edits still held in the pages reach what Save writes.
    m_sheet->Commit();
    return m_sheet->Save(pathName) == S_OK;
}

BOOL CCamDoc::SaveModified() {
    if (!CDocument::SaveModified())
        return FALSE;
    // When the sheet's device is not open, the list starts with a null entry.
    std::vector<CDevice*> devices = {m_sheet ? OpenDevices::FindOpenDeviceById(GetDeviceId())
                                             : nullptr};
    // A stand-alone camera window records with a group of its own: the devices the user added
    // to it are let go with the window, and what they hold with them.
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* view = GetNextView(pos);
        auto* frame = view ? dynamic_cast<CCamFrm*>(view->GetParentFrame()) : nullptr;
        CCamRecordPanel* panel = frame ? frame->GetRecordPanel() : nullptr;
        if (!panel)
            continue;
        // std::find keeps each device once, so the shown camera, which is also in its own group,
        // is asked about only once.
        for (CDevice* member : panel->GetGroup().GetDevices())
            if (std::find(devices.begin(), devices.end(), member) == devices.end())
                devices.push_back(member);
    }
    return DeviceMemoryGuard::MayDropRecordings(devices) ? TRUE : FALSE;
}

void CCamDoc::SetPathName(const QString& pathName, BOOL bAddToMRU) {
    // A device path is still stored as the document's path; only its recent-file entry is
    // suppressed.
    CDocument::SetPathName(pathName, bAddToMRU && !IsDevicePath(pathName));
}

CDeviceId CCamDoc::GetDeviceId() const {
    return m_sheet->GetDeviceSettings();
}
