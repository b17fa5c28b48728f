#pragma once

// CRecordControlPanelBar: the record control-panel bar the main window docks at its side and
// shows and hides with View/Control Bar. Its "Record" tab holds the record buttons of the first
// record controller that is open (all disabled while none is). Its static item 1012 reads in
// red.

#include "devices/RecordTab.h"
#include "devices/core/DeviceLink.h"
#include "views/panels/PlayGroupControlPanelBar.h"

#include <functional>

class CFrameWnd;
class CRecordGroup;

class CRecordControlPanelBar : public CPlayGroupControlPanelBar,
                               public IDeviceCommandTargetProvider {
    DECLARE_DYNAMIC(CRecordControlPanelBar)
    DECLARE_MESSAGE_MAP()

public:
    // The bar's id: the main window finds it by the command that toggles it.
    static constexpr UINT kBarId = 32774;
    static constexpr int kRedStaticId = 1012;
    static constexpr COLORREF kRedText = 255;

    // groupOf names the group the record buttons drive, asked at every use.
    explicit CRecordControlPanelBar(std::function<CRecordGroup*()> groupOf);
    ~CRecordControlPanelBar() override;

    // Makes the bar in frame, docked at the left and hidden, with its "Record" tab.
    BOOL CreateIn(CFrameWnd* frame);

    IDeviceCommandTarget* GetCommandTarget() override;
    CRecordTab& GetRecordTab() { return m_recordTab; }

protected:
    // WM_CTLCOLOR of the bar's labels: item 1012 in red.
    LRESULT OnCtlColor(WPARAM dc, LPARAM control);

private:
    std::function<CRecordGroup*()> m_groupOf;
    CRecordTab m_recordTab;
};
