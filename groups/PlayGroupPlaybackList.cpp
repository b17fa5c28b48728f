/*
 * Answers each source-list query by forwarding it to the group's members interface, which the list
 * does not own.
 */
#include "groups/PlayGroupPlaybackList.h"

#include "groups/IPlayGroupMembers.h"

#include <algorithm>

int CPlayGroupPlaybackList::GetCount() {
    // A negative member count is reported as 0.
    return std::max(m_members->GetMemberCount(), 0);
}

CPlaybackView* CPlayGroupPlaybackList::GetView(int index) {
    return m_members->GetMemberPlayback(index);
}

std::vector<CPlaybackView*> CPlayGroupPlaybackList::GetViews() {
    return m_members->GetMemberPlaybacks();
}

void CPlayGroupPlaybackList::AddSource(int kind) {
    m_members->AddMember(kind);
}
