/*
 * Moves values between a dialog's Qt controls and the caller's variables, in the direction
 * m_bSaveAndValidate chooses: FALSE writes variables into controls, TRUE reads controls back and
 * validates them. Each DDX_ routine first looks its control up by ID through PrepareCtrl or
 * PrepareEditCtrl, which records it as the last control. The DDV_ checks that follow report
 * against that recorded control, so each check must come right after the DDX_ call for the same
 * field. Bad input shows a message box and throws CUserException from Fail, which ends the whole
 * exchange at that field.
 */
#include "platform/framework/DataExchange.h"

#include "platform/framework/ControlWidgets.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/UserException.h"
#include "platform/framework/Wnd.h"
#include "platform/wintypes/Assert.h"
#include "platform/wintypes/CLocale.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Shows the message about the last prepared control and fails the exchange.
[[noreturn]] void FailWith(CDataExchange* pDX, const QString& text) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// The same text is used both to show a double and to compare against the edited text, so both uses
// must format identically.
QString FormatDouble(double value) {
    return QFormatC("%.15g", value);
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// A missing dialog window or unknown ID asserts and then throws CUserException, which aborts the
// exchange without any message. The edit flag is cleared so a later Fail never selects text in a
// control that was not prepared as an edit.
QWidget* CDataExchange::PrepareCtrl(int nIDC) {
    CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    RM_ASSERT(control != nullptr);
    if (!control)
        throw CUserException();
    m_lastControl = control->GetQWidget();
    m_lastIsEdit = false;
    return m_lastControl;
}

// Marks the control as an edit so that Fail selects its whole text after focusing it.
QWidget* CDataExchange::PrepareEditCtrl(int nIDC) {
    QWidget* control = PrepareCtrl(nIDC);
    m_lastIsEdit = true;
    return control;
}

// Focus moves only while saving; a failed load leaves the focus where it was. The function always
// throws, so callers never continue past it.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_lastControl) {
        m_lastControl->setFocus(Qt::OtherFocusReason);
        if (auto* edit = dynamic_cast<QLineEdit*>(m_lastControl); edit && m_lastIsEdit)
            edit->selectAll();
    }
    throw CUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    QWidget* control = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        control->setProperty("text", QString::number(value));
        return;
    }
    bool ok = false;
    // Surrounding spaces are trimmed, so " 42 " reads as 42, while "4.2" or an empty field fails
    // and leaves value unchanged.
    const int read = control->property("text").toString().trimmed().toInt(&ok);
    if (!ok)
        FailWith(pDX, QStringLiteral("Please enter an integer."));
    value = read;
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    QWidget* control = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        control->setProperty("text", FormatDouble(value));
        return;
    }
    // Example: value 0.1 + 0.2 shows as "0.3"; if the user leaves it alone the comparison matches
    // and value keeps 0.30000000000000004 instead of becoming 0.3.
    const QString text = control->property("text").toString().trimmed();
    // A number left as it was shown keeps every digit: the text holds only 15 of them.
    if (text == FormatDouble(value))
        return;
    bool ok = false;
    const double read = text.toDouble(&ok);
    if (!ok)
        FailWith(pDX, QStringLiteral("Please enter a number."));
    value = read;
}

void DDX_Text(CDataExchange* pDX, int nIDC, QString& value) {
    // Text is copied untrimmed and unchecked; length limits come from DDV_MaxChars.
    QWidget* control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = control->property("text").toString();
    else
        control->setProperty("text", value);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    // A control that is not a button asserts and leaves value untouched.
    auto* button = dynamic_cast<QAbstractButton*>(pDX->PrepareCtrl(nIDC));
    RM_ASSERT(button != nullptr);
    if (!button)
        return;
    auto* box = dynamic_cast<QCheckBox*>(button);
    if (pDX->m_bSaveAndValidate) {
        // A check box maps unchecked, checked and partially checked to 0, 1 and 2; other buttons
        // give only 0 or 1.
        if (box)
            value = box->checkState() == Qt::PartiallyChecked ? 2
                    : box->checkState() == Qt::Checked        ? 1
                                                              : 0;
        else
            value = button->isChecked() ? 1 : 0;
        return;
    }
    if (box)
        box->setCheckState(value == 2 ? Qt::PartiallyChecked
                                      : (value ? Qt::Checked : Qt::Unchecked));
    else
        button->setChecked(value != 0);
}

// nIDC names the first radio button of a group; its index is zero-based over that button and the
// sibling radio buttons after it. On save, value is -1 when none is checked; with three buttons
// and the second checked it becomes 1. On load, a value outside the group unchecks every button.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    pDX->PrepareCtrl(nIDC);
    // PrepareCtrl has already thrown if the dialog or control is missing, so this lookup finds the
    // same control.
    CWnd* radio = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (CWnd* w = radio; w; w = w->GetWindow(GW_HWNDNEXT), ++index) {
        auto* button = dynamic_cast<QRadioButton*>(w->GetQWidget());
        // The walk ends at the first non-radio sibling or at the next button that starts a new
        // group; the first button's own WS_GROUP does not stop it.
        if (!button || (w != radio && (ControlStyle(button) & WS_GROUP)))
            break;
        if (pDX->m_bSaveAndValidate) {
            if (button->isChecked())
                value = index;
        } else {
            // An exclusive group keeps one button checked; the exchange may check none.
            QButtonGroup* group = button->group();
            const bool exclusive = group && group->exclusive();
            if (exclusive)
                group->setExclusive(false);
            button->setChecked(index == value);
            if (exclusive)
                group->setExclusive(true);
        }
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& value) {
    auto* combo = dynamic_cast<QComboBox*>(pDX->PrepareCtrl(nIDC));
    RM_ASSERT(combo != nullptr);
    if (!combo)
        return;
    // Saving gives -1 when nothing is selected; loading an index outside 0..count-1 clears the
    // selection.
    if (pDX->m_bSaveAndValidate)
        value = combo->currentIndex();
    else
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control) {
    // A control already attached returns at once, so repeated exchanges subclass it only once.
    if (control.GetSafeHwnd())
        return;
    pDX->PrepareCtrl(nIDC);
    const BOOL attached = control.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
    RM_ASSERT(attached);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    // Bounds are inclusive and checked only while saving: with 1 and 10, value 0 or 11 fails and
    // 10 passes.
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailWith(
            pDX,
            QStringLiteral("Please enter an integer between %1 and %2.").arg(minVal).arg(maxVal));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailWith(pDX, QStringLiteral("Please enter a number between %1 and %2.")
                          .arg(FormatDouble(minVal), FormatDouble(maxVal)));
}

void DDV_MaxChars(CDataExchange* pDX, const QString& value, int nChars) {
    // Length is counted in UTF-16 code units, as QString::size reports it.
    if (pDX->m_bSaveAndValidate && value.size() > nChars)
        FailWith(pDX, QStringLiteral("Please enter no more than %1 characters.").arg(nChars));
}
