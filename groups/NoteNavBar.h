#pragma once

// CNoteNavBar: the navigation bar of a notes window: previous and next note, and the number
// of panes shown.

#include "platform/framework/Button.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/DialogBar.h"

class CNotesBasicView;

class CNoteNavBar : public CDialogBar {
    DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT kTemplateId = 379;
    static constexpr UINT kBarStyle = 33332;
    static constexpr int kBackButton = 2198;
    static constexpr int kStepButton = 2199;
    static constexpr int kPaneList = 2200;
    static constexpr const char* kBackIcon = "BACKICON";
    static constexpr const char* kStepIcon = "STEPICON";

    CButton& GetBackButton() { return m_backButton; }
    CButton& GetStepButton() { return m_stepButton; }
    CComboBox& GetPaneList() { return m_paneList; }

    // Creates the bar in the frame, gives the step buttons their icons, fills the pane list and
    // selects "4".
    BOOL CreateIn(CWnd* frame);

protected:
    void OnBack();
    void OnStep();
    void OnPaneListClosed();

private:
    CNotesBasicView* ActiveNotesView() const;

    CButton m_backButton;
    CButton m_stepButton;
    CComboBox m_paneList;
};
