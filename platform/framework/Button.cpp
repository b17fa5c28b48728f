/*
 * Puts a Qt button widget behind CButton. Create hands the work to CreateControlWindow. The other
 * methods fetch the widget through GetQWidget and act only when it is the right kind; otherwise
 * they do nothing or return an empty result.
 */
#include "platform/framework/Button.h"

#include "platform/framework/ControlWidgets.h"

#include <QCheckBox>

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(const QString& caption, DWORD dwStyle, const CRect& rect, CWnd* pParentWnd,
                     UINT nID) {
    return CreateControlWindow(*this, DlgControl::Button, caption, dwStyle, rect, pParentWnd, nID);
}

void CButton::SetIcon(const QIcon& icon) {
    if (auto* button = dynamic_cast<QAbstractButton*>(GetQWidget()))
        button->setIcon(icon);
}

QIcon CButton::GetIcon() const {
    auto* button = dynamic_cast<QAbstractButton*>(GetQWidget());
    return button ? button->icon() : QIcon();
}

// A check box reports all three states. Any other button is either checked or unchecked, and a
// widget that is not a button reads as unchecked.
int CButton::GetCheck() const {
    if (auto* box = dynamic_cast<QCheckBox*>(GetQWidget())) {
        return box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
               : box->checkState() == Qt::Checked        ? BST_CHECKED
                                                         : BST_UNCHECKED;
    }
    auto* button = dynamic_cast<QAbstractButton*>(GetQWidget());
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Values other than BST_CHECKED and BST_INDETERMINATE clear the check. On a plain checkable
// button, BST_INDETERMINATE also clears it.
void CButton::SetCheck(int nCheck) {
    if (auto* box = dynamic_cast<QCheckBox*>(GetQWidget())) {
        box->setCheckState(nCheck == BST_INDETERMINATE ? Qt::PartiallyChecked
                           : nCheck == BST_CHECKED     ? Qt::Checked
                                                       : Qt::Unchecked);
    } else if (auto* button = dynamic_cast<QAbstractButton*>(GetQWidget());
               button && button->isCheckable()) {
        button->setChecked(nCheck == BST_CHECKED);
    }
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // A WM_DRAWITEM reaching the button is drawn by its own DrawItem, with lParam as the draw
    // data, and reported as handled.
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
