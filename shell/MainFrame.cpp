/*
 * The main application frame. It builds a status bar whose four panes show readouts from the
 * innermost active view, and it guards closing against blocks, running recordings and unsaved
 * documents. It also serves the help and update-check commands. AdjustCloseBlockCount changes a
 * process-wide counter, and OnClose does nothing while that counter is above zero. OnUpdatePane
 * walks from the active MDI child down through nested frames to a view that implements
 * IImageReadout.
 */
#include "shell/MainFrame.h"

#include "frames/FrameImage.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandIcon.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/Shell.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/wintypes/CLocale.h"
#include "shell/DlgUpdateCheck.h"
#include "shell/IImageReadout.h"

#include <QCoreApplication>
#include <QFileInfo>

IMPLEMENT_DYNCREATE(CMainFrame, CVidraFrameWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CMainFrame, CVidraFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_COMMAND(ID_HELP_CHECK_UPDATES, OnHelpCheckUpdates)
    ON_COMMAND(ID_HELP_CONTENTS, OnHelpContents)
    ON_UPDATE_COMMAND_UI(ID_HELP_CONTENTS, OnUpdateHelpContents)
    ON_COMMAND(ID_HELP_INDEX_PAGE, OnHelpIndex)
    ON_COMMAND(ID_HELP_SEARCH_PAGE, OnHelpSearch)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_RETICLE, OnUpdatePane)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_VISIBLE_REGION, OnUpdatePane)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_IMAGE_SIZE, OnUpdatePane)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_ZOOMED_SIZE, OnUpdatePane)
END_MESSAGE_MAP()
// clang-format on

namespace {

// Shared by the whole process; AdjustCloseBlockCount never lets it drop below zero, so extra
// releases are ignored.
int g_closeBlockCount = 0;

// This order sets the pane indices: pane 0 is the separator, and panes 1 to 4 line up with
// kPaneTips, kPaneValues and kPaneIconIds at index pane - 1.
constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_RETICLE, ID_INDICATOR_VISIBLE_REGION,
                                ID_INDICATOR_IMAGE_SIZE, ID_INDICATOR_ZOOMED_SIZE};

const char* const kPaneTips[] = {"Reticle Position", "Visible Region Size", "Actual Image Size",
                                 "Zoomed Image Size"};
// Panes 1-4: what each shows and the resource of its icon.
constexpr IImageReadout::Value kPaneValues[] = {
    IImageReadout::kReticlePosition, IImageReadout::kVisibleRegion, IImageReadout::kImageSize,
    IImageReadout::kZoomedSize};
constexpr UINT kPaneIconIds[] = {212, 213, 266, 214};
constexpr int kPaneIconSize = 16;

// Sends message boxes through the framework prompter, owned by the window's widget when there is
// one.
void ShowMessage(CWnd* owner, const QString& text, const QString& caption, UINT type) {
    MessageBoxPrompt prompt;
    prompt.text = text;
    prompt.caption = caption;
    prompt.type = type;
    prompt.owner = owner ? owner->GetQWidget() : nullptr;
    AfxPrompter().MessageBox(prompt);
}

}  // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

void CMainFrame::AdjustCloseBlockCount(BOOL bAdd) {
    if (bAdd)
        ++g_closeBlockCount;
    else if (g_closeBlockCount > 0)
        --g_closeBlockCount;
}

int CMainFrame::GetCloseBlockCount() {
    return g_closeBlockCount;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CVidraFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    // Frames drawn anywhere in the program smooth as this window's "Video:ZoomMode" says.
    CFrameImage::SetSettingsStoreProvider(
        [] { return dynamic_cast<ISettingsStore*>(AfxGetMainWnd()); });
    // If either step fails, -1 is returned, which fails creation of the window.
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_TOOLTIPS) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return -1;
    for (int pane = 1; pane <= 4; ++pane) {
        m_wndStatusBar.SetTipText(pane, QString::fromLatin1(kPaneTips[pane - 1]));
        // Each icon is rendered once here and reused on every pane update.
        m_paneIcons[pane - 1] =
            AfxCommandIcon(kPaneIconIds[pane - 1]).pixmap(kPaneIconSize, kPaneIconSize).toImage();
    }
    return 0;
}

// Starts from the active view of the active MDI child, then keeps stepping into the first child
// window that is a frame and taking that frame's active view. It stops when no such view exists,
// so the result is the innermost one, or null with no active child.
CView* CMainFrame::GetWorkingView() const {
    CMDIChildWnd* child = MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    while (view) {
        // The frames a view hosts are its frame children, the top-most first.
        CWnd* next = view->GetWindow(GW_CHILD);
        while (next && !next->IsFrameWnd())
            next = next->GetWindow(GW_HWNDNEXT);
        CView* inner = next ? static_cast<CFrameWnd*>(next)->GetActiveView() : nullptr;
        if (!inner)
            break;
        view = inner;
    }
    return view;
}

void CMainFrame::OnUpdatePane(CCmdUI* pCmdUI) {
    const int pane = static_cast<int>(pCmdUI->m_nIndex);
    // Pane 0, the separator, and any other index are left alone.
    if (pane < 1 || pane > 4)
        return;
    const auto* readout = dynamic_cast<const IImageReadout*>(GetWorkingView());
    CSize size;
    // A view with no readouts, or one that declines this value, leaves the pane blank and without
    // an icon; otherwise the text shows width by height.
    if (readout && readout->GetReadout(kPaneValues[pane - 1], &size)) {
        pCmdUI->SetText(QFormatC(" %d (h) x %d (v) pixels ", size.cx, size.cy));
        m_wndStatusBar.SetPaneIcon(pane, m_paneIcons[pane - 1]);
    } else {
        pCmdUI->SetText(QString());
        m_wndStatusBar.SetPaneIcon(pane, QImage());
    }
}

// True as soon as any open document of any template reports that it is recording; documents
// without IRecordingState are skipped.
bool CMainFrame::AnyRecording() {
    CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    POSITION templatePos = app->GetFirstDocTemplatePosition();
    while (templatePos) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(templatePos);
        POSITION docPos = docTemplate->GetFirstDocPosition();
        while (docPos) {
            const auto* state =
                dynamic_cast<const IRecordingState*>(docTemplate->GetNextDoc(docPos));
            if (state && state->IsRecording())
                return true;
        }
    }
    return false;
}

void CMainFrame::OnClose() {
    if (g_closeBlockCount > 0)
        return;
    // Blocks and recordings are checked before the save prompt, so the user is never asked to save
    // and then refused.
    if (AnyRecording()) {
        ShowMessage(this, QStringLiteral("Please complete the recording before closing."),
                    QStringLiteral("Unable to Close Device"), MB_ICONINFORMATION);
        return;
    }
    CWinApp* app = AfxGetApp();
    // Cancel at the save prompt keeps everything open.
    if (app && !app->SaveAllModified())
        return;
    m_bClosing = TRUE;
    CloseEverything();
    // DestroyWindow is called only if the window still exists after CloseEverything.
    if (!GetSafeHwnd())
        return;
    DestroyWindow();
}

void CMainFrame::OnHelpCheckUpdates() {
    CDlgUpdateCheck dialog(this);
    // FALSE opens the dialog without checking; the check waits for its button.
    dialog.DoModal(FALSE);
}

// The contents command is always shown disabled.
void CMainFrame::OnUpdateHelpContents(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FALSE);
}

void CMainFrame::OnHelpContents() {
    ShowMessage(this,
                QStringLiteral("Sorry, a help file is currently not available for this product."),
                QString::fromLatin1(kMainTitle), MB_ICONINFORMATION);
}

// Two candidates, tried in order: a .chm named after the executable, then a fixed name, both in
// the executable's folder.
QStringList CMainFrame::HelpFilePaths() {
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return {folder + name + QStringLiteral(".chm"), folder + QStringLiteral("Vidra40.chm")};
}

void CMainFrame::OpenHelp() {
    const QStringList paths = HelpFilePaths();
    for (const QString& path : paths) {
        if (QFileInfo::exists(path) && AfxShellOpen(path))
            return;
    }
    // If neither file opens, the message names the last candidate, the fixed-name file.
    ShowMessage(this, QStringLiteral("Unable to open help file: %1").arg(paths.back()),
                QString::fromLatin1(kMainTitle), MB_ICONERROR);
}

void CMainFrame::OnHelpIndex() {
    OpenHelp();
}

void CMainFrame::OnHelpSearch() {
    OpenHelp();
}
