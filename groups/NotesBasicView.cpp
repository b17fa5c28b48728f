/*
 * A playback view whose client area is filled by a note editor whose panes show the notes of the
 * items set through SetItem, each item naming a type, id, scope and title. The group view is kept
 * through a QPointer to its widget, and notes are reached from it through the group's document, so
 * every path returns early or null once that widget is gone. Playback queries go to a linked
 * member playback that one of the items names, or to the base without one. Refresh, CommitPane and
 * the step methods all work on the same m_items vector.
 */
#include "groups/NotesBasicView.h"

#include "groups/MeasurementFormDoc.h"
#include "groups/MeasurementView.h"
#include "groups/RecordingNotes.h"

#include "platform/framework/FrameWnd.h"
#include "platform/framework/MessageMap.h"

#include <QGuiApplication>
#include <QScreen>

IMPLEMENT_DYNCREATE(CNotesBasicView, CPlaybackView)

BEGIN_MESSAGE_MAP(CNotesBasicView, CPlaybackView)
ON_WM_SIZE()
END_MESSAGE_MAP()

CNotesBasicView::CNotesBasicView() = default;

CNotesBasicView::~CNotesBasicView() {
    m_items.clear();
}

// Each playback slot below forwards in the same way: FindLinkedView is looked up again on every
// call, so the link follows the group's current top member.
void CNotesBasicView::SetCurrentFrame(int frame, int force) {
    if (CPlaybackView* linked = FindLinkedView())
        linked->SetCurrentFrame(frame, force);
    else
        CPlaybackView::SetCurrentFrame(frame, force);
}

int CNotesBasicView::GetCurrentFrame() const {
    CPlaybackView* linked = FindLinkedView();
    return linked ? linked->GetCurrentFrame() : CPlaybackView::GetCurrentFrame();
}

int CNotesBasicView::GetInPoint(int* frame) const {
    CPlaybackView* linked = FindLinkedView();
    return linked ? linked->GetInPoint(frame) : CPlaybackView::GetInPoint(frame);
}

int CNotesBasicView::GetOutPoint(int* frame) const {
    CPlaybackView* linked = FindLinkedView();
    return linked ? linked->GetOutPoint(frame) : CPlaybackView::GetOutPoint(frame);
}

int CNotesBasicView::GetFrameNumberOrigin(int* first) const {
    CPlaybackView* linked = FindLinkedView();
    return linked ? linked->GetFrameNumberOrigin(first)
                  : CPlaybackView::GetFrameNumberOrigin(first);
}

double CNotesBasicView::GetFrameRate() const {
    CPlaybackView* linked = FindLinkedView();
    return linked ? linked->GetFrameRate() : CPlaybackView::GetFrameRate();
}

int CNotesBasicView::GetFrameCount() const {
    CPlaybackView* linked = FindLinkedView();
    return linked ? linked->GetFrameCount() : CPlaybackView::GetFrameCount();
}

void CNotesBasicView::OnInitialUpdate() {
    CPlaybackView::OnInitialUpdate();
    // OnInitialUpdate can run again; the editor is created only once.
    if (m_editorCreated)
        return;
    // A failed create leaves the flag false, so OnSize moves nothing and a later call tries again.
    if (!m_editor.Create(CNoteEditDlg::kTemplateId, this))
        return;
    m_editorCreated = true;
    m_editor.ShowWindow(SW_SHOW);
    CRect client;
    GetClientRect(&client);
    m_editor.MoveWindow(client);
    if (CFrameWnd* frame = GetParentFrame()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1000, 1000);
        CRect rect;
        frame->GetWindowRect(&rect);
        // GetWindowRect gives screen coordinates; a frame with a parent is moved in its parent's
        // client coordinates.
        if (CWnd* parent = frame->GetParent())
            parent->ScreenToClient(&rect);
        // Keeps the position and sizes the frame to 30% by 60% of the available screen area, e.g.
        // 300 by 600 on the 1000 by 1000 fallback.
        frame->MoveWindow(rect.left, rect.top, area.width() * 3 / 10, area.height() * 6 / 10);
    }
}

void CNotesBasicView::OnSize(UINT, int cx, int cy) {
    if (m_editorCreated)
        m_editor.MoveWindow(0, 0, cx, cy);
}

void CNotesBasicView::SetMode(int n) {
    // Pane 0 is never touched; pane p is shown when p < n, so n = 2 shows pane 1 and hides the
    // rest, and any n outside 1 to 4 shows them all.
    for (int pane = 1; pane < CNoteEditDlg::kPanes; ++pane)
        m_editor.SetPaneVisible(pane, n < 1 || n > 4 || pane < n);
    m_editor.LayOut();
}

void CNotesBasicView::SetGroupView(CMeasurementView* view) {
    // The widget is stored rather than the view, so the QPointer turns null when the group's
    // window is destroyed.
    m_groupView = view ? view->GetQWidget() : nullptr;
}

CMeasurementView* CNotesBasicView::GetGroupView() const {
    return dynamic_cast<CMeasurementView*>(CWnd::FromWidgetPermanent(m_groupView.data()));
}

void CNotesBasicView::SetItem(int index, int type, int id, int scope, const QString& title) {
    if (index < 0)
        return;
    // Gaps are filled with default items: SetItem(2, ...) on an empty list makes three, items 0
    // and 1 default.
    if (static_cast<size_t>(index) >= m_items.size())
        m_items.resize(static_cast<size_t>(index) + 1);
    m_items[static_cast<size_t>(index)] = CNoteItem(type, id, scope, title);
}

CRecordingNotes* CNotesBasicView::NotesOf(const CNoteItem& item) const {
    CMeasurementView* group = GetGroupView();
    CMeasurementFormDoc* doc = group ? group->GetGroupDoc() : nullptr;
    return doc ? doc->GetNotesFor(item.GetType(), item.GetId()) : nullptr;
}

void CNotesBasicView::Refresh() {
    // Bounded by both the items and the editor's panes.
    for (size_t i = 0; i < m_items.size() && i < CNoteEditDlg::kPanes; ++i) {
        const CNoteItem& item = m_items[i];
        CRecordingNotes* notes = NotesOf(item);
        // A skipped pane keeps whatever text it had.
        if (!notes || !m_editor.IsPaneVisible(static_cast<int>(i)) || !m_editor.GetSafeHwnd())
            continue;
        QString text;
        if (item.GetScope() == CNoteItem::kGlobal) {
            notes->GetGlobalNote(&text);
        } else if (CPlaybackView* playback =
                       GetGroupView()->FindPlayback(item.GetType(), item.GetId())) {
            const int at = playback->GetCurrentFrame();
            // Data members read the note at the current frame as a data note, every other type as
            // a frame note.
            if (item.GetType() == CPlaybackView::kDataMember)
                notes->GetDataNote(at, &text);
            else
                notes->GetFrameNote(at, &text);
        }
        if (CWnd* edit = m_editor.GetDlgItem(CNoteEditDlg::kEditIds[i]))
            edit->SetWindowText(text);
        if (CWnd* title = m_editor.GetDlgItem(CNoteEditDlg::kTitleIds[i]))
            title->SetWindowText(QString::fromLatin1(
                item.GetScope() == CNoteItem::kGlobal ? kGlobalTitle : kIndexTitle));
    }
}

QString CNotesBasicView::Caption() const {
    QStringList titles;
    // Only current-scope items with notes count: titles "A" (modified) and "B" give "Notes : A*,
    // B", none give "Notes : ".
    for (const CNoteItem& item : m_items) {
        if (item.GetScope() != CNoteItem::kCurrent)
            continue;
        const CRecordingNotes* notes = NotesOf(item);
        if (!notes)
            continue;
        titles.push_back(item.GetTitle() + (notes->IsModified() ? QStringLiteral("*") : QString()));
    }
    return QStringLiteral("Notes : ") + titles.join(QStringLiteral(", "));
}

void CNotesBasicView::UpdateCaption() {
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetWindowText(Caption());
}

bool CNotesBasicView::IsModified() const {
    // Unlike Caption, items of every scope count here.
    for (const CNoteItem& item : m_items)
        if (const CRecordingNotes* notes = NotesOf(item); notes && notes->IsModified())
            return true;
    return false;
}

void CNotesBasicView::CommitPane(int pane, const QString& text) {
    CMeasurementView* group = GetGroupView();
    if (!group || pane < 0 || static_cast<size_t>(pane) >= m_items.size())
        return;
    const CNoteItem& item = m_items[static_cast<size_t>(pane)];
    group->EditNote(item.GetType(), item.GetId(), item.GetScope(), text);
    // The edit may change the modified flag, so the caption's "*" is recomputed.
    UpdateCaption();
}

void CNotesBasicView::StepForward() {
    // StepToNote receives every item; the flag is false going forward and true going back.
    if (CMeasurementView* group = GetGroupView())
        group->StepToNote(m_items, false);
}

void CNotesBasicView::StepBack() {
    if (CMeasurementView* group = GetGroupView())
        group->StepToNote(m_items, true);
}

CPlaybackView* CNotesBasicView::FindLinkedView() const {
    CMeasurementView* group = GetGroupView();
    if (!group)
        return nullptr;
    return group->FindTopPlayback([this](const CPlaybackView* playback) {
        // A Notes window stands in for a member and has no kind or number of its own: a window
        // that is no member has none either, and would link the Notes window to itself.
        if (dynamic_cast<const CNotesBasicView*>(playback))
            return false;
        // A member matches when an item has both its source type and its source id.
        const int id = CMeasurementView::SourceIdOf(playback);
        return std::any_of(m_items.begin(), m_items.end(), [&](const CNoteItem& item) {
            return item.GetType() == playback->GetSourceType() && item.GetId() == id;
        });
    });
}
