/*
 * Builds a dialog bar with a back button, a step button and a pane-count list, and routes each of
 * them to the notes view that is active in the frame the bar docks in. Each handler finds that
 * view anew through ActiveNotesView and does nothing without one.
 */
#include "groups/NoteNavBar.h"

#include "groups/NotesBasicView.h"

#include "platform/framework/CommandIcon.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/MessageMap.h"

// Both the list's close-up and its selection change run OnPaneListClosed, so a pick reaches the
// view either way.
BEGIN_MESSAGE_MAP(CNoteNavBar, CDialogBar)
ON_BN_CLICKED(CNoteNavBar::kBackButton, OnBack)
ON_BN_CLICKED(CNoteNavBar::kStepButton, OnStep)
ON_CBN_CLOSEUP(CNoteNavBar::kPaneList, OnPaneListClosed)
ON_CBN_SELCHANGE(CNoteNavBar::kPaneList, OnPaneListClosed)
END_MESSAGE_MAP()

BOOL CNoteNavBar::CreateIn(CWnd* frame) {
    if (!Create(frame, kTemplateId, kBarStyle, kTemplateId))
        return FALSE;
    if (m_backButton.SubclassDlgItem(kBackButton, this))
        m_backButton.SetIcon(AfxNamedIcon(QString::fromLatin1(kBackIcon)));
    if (m_stepButton.SubclassDlgItem(kStepButton, this))
        m_stepButton.SetIcon(AfxNamedIcon(QString::fromLatin1(kStepIcon)));
    if (m_paneList.SubclassDlgItem(kPaneList, this)) {
        for (const char* entry : {"1", "2", "3", "4"})
            m_paneList.AddString(QString::fromLatin1(entry));
        // Index 3 is "4", so the view starts with every pane shown.
        m_paneList.SetCurSel(3);
    }
    // Shown at once: the bar with the strip that holds it in the frame.
    if (CFrameWnd* owner = GetDockingFrame())
        owner->ShowControlBar(this, TRUE, FALSE);
    else
        ShowWindow(SW_SHOW);
    return TRUE;
}

CNotesBasicView* CNoteNavBar::ActiveNotesView() const {
    // The bar stands in the strip that docks it; the frame it serves is the one it docks in.
    CFrameWnd* frame = GetDockingFrame();
    // Null when the active view is not a notes view; every handler then does nothing.
    return frame ? dynamic_cast<CNotesBasicView*>(frame->GetActiveView()) : nullptr;
}

void CNoteNavBar::OnBack() {
    if (CNotesBasicView* view = ActiveNotesView())
        view->StepBack();
}

void CNoteNavBar::OnStep() {
    if (CNotesBasicView* view = ActiveNotesView())
        view->StepForward();
}

void CNoteNavBar::OnPaneListClosed() {
    CNotesBasicView* view = ActiveNotesView();
    // GetCurSel is -1 with nothing selected; index 0 to 3 becomes mode 1 to 4, so picking "2" at
    // index 1 calls SetMode(2).
    if (view && m_paneList.GetCurSel() >= 0)
        view->SetMode(m_paneList.GetCurSel() + 1);
}
