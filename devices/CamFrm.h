#pragma once

// CCamFrm: the frame of a stand-alone camera window, a child of the main window. Beside the live
// video it docks the record pages of the window's camera; View/Control Bar shows and hides them
// while the window is in front.

#include "platform/framework/MDIChildWnd.h"

#include <memory>

class CCamRecordPanel;
class CCmdUI;

class CCamFrm : public CMDIChildWnd {
    DECLARE_DYNCREATE(CCamFrm)
    DECLARE_MESSAGE_MAP()

public:
    CCamFrm();
    ~CCamFrm() override;

    // The window's camera joins its record pages once the view has it.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) override;
    CCamRecordPanel* GetRecordPanel() const { return m_recordPanel.get(); }

    static constexpr UINT kToggleControlBar = 32774;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnToggleControlBar();
    void OnUpdateControlBar(CCmdUI* pCmdUI);

private:
    std::unique_ptr<CCamRecordPanel> m_recordPanel;
};
