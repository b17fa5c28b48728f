/*
 * Moves one drawing object's appearance between the object and a set of plain fields, and between
 * those fields and the dialog's controls. DoModalForObject loads the fields from the object
 * through LoadFromObject, runs the dialog, and on OK writes the fields back through ApplyToObject.
 * Both directions switch on the object's numeric type and guard every subclass call with
 * dynamic_cast. EnableForType records which controls each type uses in m_enabled, which answers
 * IsControlEnabled even when no window exists. The combo boxes and colour buttons are taken over
 * on first use through ComboOf and SwatchOf. The Apply button writes the fields to the stored
 * object and repaints the stored window while the dialog stays open.
 */
#include "views/DrawPropsDlg.h"

#include "platform/framework/Button.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/GdiConstants.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/SysColor.h"
#include "views/ColorSwatchButton.h"
#include "views/DrawArc.h"
#include "views/DrawDimAngle.h"
#include "views/DrawDimLength.h"
#include "views/DrawLine.h"
#include "views/DrawPolygon.h"
#include "views/DrawText.h"
#include "views/PleaseWaitDlg.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <functional>

IMPLEMENT_DYNAMIC(CDrawPropsDlg, CDialog)

BEGIN_MESSAGE_MAP(CDrawPropsDlg, CDialog)
ON_BN_CLICKED(CDrawPropsDlg::kApply, OnApply)
ON_BN_CLICKED(CDrawPropsDlg::kLineColour, OnLineColour)
ON_BN_CLICKED(CDrawPropsDlg::kFillColour, OnFillColour)
ON_BN_CLICKED(CDrawPropsDlg::kTextColour, OnTextColour)
END_MESSAGE_MAP()

namespace {

// The order of these names is the order of the style combo box, so a style index is a position in
// this array.
const char* const kStyles[] = {"Solid", "Dashed", "Dotted", "Dash-Dot", "Dash-Dot-Dot"};

}  // namespace

CDrawPropsDlg::CDrawPropsDlg(UINT templateId) : CDialog(templateId) {}

INT_PTR CDrawPropsDlg::DoModalForObject(CDrawObject* object, CWnd* redraw) {
    LoadFromObject(object);
    // m_object and m_redraw are kept for OnApply, which works while the dialog is still open.
    m_object = object;
    m_redraw = redraw;
    const INT_PTR result = DoModal();
    // When no window exists, ApplyToObject reads no controls and applies the fields that OnOK's
    // UpdateData stored.
    if (result == IDOK && object)
        ApplyToObject(object);
    return result;
}

void CDrawPropsDlg::SetDefaults(CDrawObject* object) {
    // A null object gives type -1, and EnableForType then turns off kApply.
    m_type = object ? object->GetType() : -1;
    m_lineColour = m_fillColour = m_textColour = GetSysColor(COLOR_BTNFACE);
    m_filled = m_arrowHead = m_arrowTail = m_closed = 0;
    m_bold = m_italic = m_underline = 0;
    m_text.clear();
    m_faceName.clear();
    m_fontSizeIndex = -1;
}

void CDrawPropsDlg::LoadShape(const CDrawObject& object) {
    m_lineColour = object.GetLineColor();
    m_styleIndex = object.GetLineStyle();
    // Thickness is shown as a list index one below its value, so thickness 3 becomes index 2, and
    // a thickness of 0 or less becomes index 0.
    m_thicknessIndex = std::max(object.GetLineThickness() - 1, 0);
    m_filled = object.GetFilled();
    m_fillColour = object.GetFillColor();
}

void CDrawPropsDlg::ApplyLine(CDrawObject& object) const {
    object.SetLineColor(m_lineColour);
    if (m_styleIndex >= 0 && m_styleIndex < static_cast<int>(std::size(kStyles)))
        object.SetLineStyle(m_styleIndex);
    object.SetLineThickness(ThicknessOr(object.GetLineThickness()));
}

void CDrawPropsDlg::ApplyShape(CDrawObject& object) const {
    ApplyLine(object);
    object.SetFilled(m_filled);
    object.SetFillColor(m_fillColour);
}

void CDrawPropsDlg::LoadFont(const QString& face, int height, int escapement, int bold, int italic,
                             int underline) {
    m_faceName = face;
    // The size list starts at kMinFontSize, so a height of 12 becomes index 7.
    m_fontSizeIndex = height - kMinFontSize;
    m_escapement = escapement;
    m_bold = bold;
    m_italic = italic;
    m_underline = underline;
}

int CDrawPropsDlg::ThicknessOr(int current) const {
    // Index 2 gives thickness 3. An index of -1 (no selection) or of kMaxThickness or more keeps
    // the current value.
    return m_thicknessIndex >= 0 && m_thicknessIndex < kMaxThickness ? m_thicknessIndex + 1
                                                                     : current;
}

int CDrawPropsDlg::FontSizeOr(int current) const {
    // Valid indexes run from 0 to 95 and map to sizes 5 to 100.
    return m_fontSizeIndex >= 0 && m_fontSizeIndex <= kMaxFontSize - kMinFontSize
               ? m_fontSizeIndex + kMinFontSize
               : current;
}

void CDrawPropsDlg::LoadFromObject(CDrawObject* object) {
    SetDefaults(object);
    if (!object)
        return;
    LoadShape(*object);
    // Fill is cleared after the first LoadShape. Types 4, 5 and 6 and the default case load the
    // shape again, so only lines, arcs and dimensions show no fill.
    m_filled = 0;
    m_fillColour = GetSysColor(COLOR_BTNFACE);
    switch (m_type) {
        case 1:
            if (auto* line = dynamic_cast<CDrawLine*>(object)) {
                m_arrowHead = line->GetArrowHead();
                m_arrowTail = line->GetArrowTail();
            }
            break;
        case 9:
            if (auto* arc = dynamic_cast<CDrawArc*>(object)) {
                m_arrowHead = arc->GetArrowAtStart();
                m_arrowTail = arc->GetArrowAtEnd();
            }
            break;
        case 4:
        case 5:
            LoadShape(*object);
            if (auto* polygon = dynamic_cast<CDrawPolygon*>(object))
                m_closed = polygon->GetClosed();
            break;
        case 6:
            if (auto* text = dynamic_cast<CDrawText*>(object)) {
                LoadShape(*object);
                m_textColour = object->GetTextColor();
                m_text = text->GetText();
                QString face;
                int h = 0, e = 0, b = 0, i = 0, u = 0;
                // Height and the style flags start at 0 so that they have a value if GetFont
                // leaves any of them untouched.
                text->GetFont(&face, &h, &e, &b, &i, &u);
                LoadFont(face, h, e, b, i, u);
            }
            break;
        case 7:
        case 8: {
            // The dimension's own flags, so that OK without an edit keeps them.
            QString face;
            int h = 0;
            BOOL b = 0, i = 0, u = 0;
            m_textColour = object->GetTextColor();
            if (auto* length = dynamic_cast<CDrawDimLength*>(object)) {
                length->GetFont(&face, &h, &b, &i, &u);
                LoadFont(face, h, 0, b, i, u);
            } else if (auto* angle = dynamic_cast<CDrawDimAngle*>(object)) {
                angle->GetFont(&face, &h, &b, &i, &u);
                LoadFont(face, h, 0, b, i, u);
            }
            break;
        }
        default:
            LoadShape(*object);
            break;
    }
}

BOOL CDrawPropsDlg::SaveControls() {
    // Without a window there are no controls to read, so the fields stand as they are and count as
    // valid.
    return GetSafeHwnd() ? UpdateData(TRUE) : TRUE;
}

BOOL CDrawPropsDlg::ApplyToObject(CDrawObject* object) {
    if (!SaveControls())
        return FALSE;
    if (!object)
        return TRUE;
    switch (object->GetType()) {
        case 1:
            if (auto* line = dynamic_cast<CDrawLine*>(object)) {
                line->SetArrowHead(m_arrowHead);
                line->SetArrowTail(m_arrowTail);
            }
            // A line falls through to the arc case, where the arc cast fails, so it gets ApplyLine
            // like an arc does.
            [[fallthrough]];
        case 9:
            if (auto* arc = dynamic_cast<CDrawArc*>(object)) {
                arc->SetArrowAtStart(m_arrowHead);
                arc->SetArrowAtEnd(m_arrowTail);
            }
            ApplyLine(*object);
            break;
        case 4:
        case 5:
            ApplyShape(*object);
            if (auto* polygon = dynamic_cast<CDrawPolygon*>(object))
                polygon->SetClosed(m_closed);
            break;
        case 6:
            if (auto* text = dynamic_cast<CDrawText*>(object)) {
                text->SetText(m_text);
                object->SetTextColor(m_textColour);
                QString face;
                int h = 0;
                text->GetFont(&face, &h, nullptr, nullptr, nullptr, nullptr);
                // An empty face name keeps the text's current face, and a size index outside the
                // list keeps its current height.
                text->SetFont(m_faceName.isEmpty() ? face : m_faceName, FontSizeOr(h), m_escapement,
                              m_bold, m_italic, m_underline, FALSE);
                object->SetFilled(m_filled);
                object->SetFillColor(m_fillColour);
            }
            break;
        case 7:
        case 8:
            // Dimensions take line settings and text settings but no fill.
            ApplyLine(*object);
            object->SetTextColor(m_textColour);
            if (auto* length = dynamic_cast<CDrawDimLength*>(object))
                length->SetFont(m_faceName.isEmpty() ? length->GetFaceName() : m_faceName,
                                FontSizeOr(length->GetLabelHeight()), m_bold, m_italic,
                                m_underline);
            else if (auto* angle = dynamic_cast<CDrawDimAngle*>(object))
                angle->SetFont(m_faceName.isEmpty() ? angle->GetFaceName() : m_faceName,
                               FontSizeOr(angle->GetLabelHeight()), m_bold, m_italic, m_underline);
            break;
        default:
            ApplyShape(*object);
            break;
    }
    return TRUE;
}

void CDrawPropsDlg::Enable(std::initializer_list<int> on, std::initializer_list<int> off) {
    // The states are recorded before the window check, so IsControlEnabled answers correctly for a
    // dialog with no window.
    for (int id : on)
        m_enabled[id] = true;
    for (int id : off)
        m_enabled[id] = false;
    if (!GetSafeHwnd())
        return;
    // The whole map is pushed to the controls on each call, not only the ids just named, so a
    // later call wins for any id that two calls name.
    for (const auto& [id, state] : m_enabled) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(state);
    }
}

bool CDrawPropsDlg::IsControlEnabled(int id) const {
    const auto it = m_enabled.find(id);
    // An id that was never recorded counts as enabled.
    return it == m_enabled.end() || it->second;
}

void CDrawPropsDlg::EnableForType(int type, int* usesOwnType) {
    const std::initializer_list<int> font = {kFontFace, kFontSize, kBold, kItalic, kUnderline};
    bool fonts = false;
    switch (type) {
        case 1:
        case 9:
            Enable({kArrowHead, kArrowTail, kLineColour, kThickness, kStyle},
                   {kFilled, kClosed, kText, kFillColour, kTextColour});
            Enable({}, font);
            break;
        case 4:
        case 5:
            Enable({kFilled, kClosed, kLineColour, kFillColour, kThickness, kStyle},
                   {kArrowHead, kArrowTail, kText, kTextColour});
            Enable({}, font);
            break;
        case 6:
            Enable({kFilled, kText, kFillColour, kTextColour},
                   {kArrowHead, kArrowTail, kLineColour, kThickness, kStyle});
            Enable(font, {});
            fonts = true;
            break;
        case 7:
        case 8:
            Enable({kLineColour, kTextColour, kThickness, kStyle},
                   {kArrowHead, kArrowTail, kFilled, kClosed, kText, kFillColour});
            Enable(font, {});
            fonts = true;
            break;
        case -1:
            Enable(
                {kArrowHead, kArrowTail, kLineColour, kFillColour, kTextColour, kThickness, kStyle},
                {kFilled, kClosed, kText, kApply});
            Enable(font, {});
            fonts = true;
            break;
        default:
            Enable({kFilled, kLineColour, kFillColour, kThickness, kStyle},
                   {kArrowHead, kArrowTail, kClosed, kText, kTextColour});
            Enable({}, font);
            break;
    }
    if (usesOwnType)
        *usesOwnType = fonts ? 1 : 0;
}

void CDrawPropsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kArrowHead, m_arrowHead);
    DDX_Check(pDX, kArrowTail, m_arrowTail);
    DDX_Check(pDX, kFilled, m_filled);
    // Style, thickness and font size are exchanged as list indexes, which ApplyLine, ThicknessOr
    // and FontSizeOr turn back into values.
    DDX_CBIndex(pDX, kStyle, m_styleIndex);
    DDX_CBIndex(pDX, kThickness, m_thicknessIndex);
    DDX_Text(pDX, kText, m_text);
    DDX_Check(pDX, kBold, m_bold);
    DDX_Check(pDX, kItalic, m_italic);
    DDX_Check(pDX, kUnderline, m_underline);
    DDX_CBIndex(pDX, kFontSize, m_fontSizeIndex);
    DDX_Check(pDX, kClosed, m_closed);
    CComboBox* faces = ComboOf(m_faceList, kFontFace);
    // The face name is read only on save, and only from an enabled combo that has a selection.
    // Otherwise m_faceName keeps its loaded value. On load, OnInitDialog selects the face instead.
    if (faces && pDX->m_bSaveAndValidate && faces->IsWindowEnabled() && faces->GetCurSel() >= 0)
        m_faceName = faces->GetLBText(faces->GetCurSel());
}

BOOL CDrawPropsDlg::OnInitDialog() {
    // Enabling comes first so that the font-face check below sees the state for this object's
    // type.
    EnableForType(m_type, nullptr);
    const auto fill = [this](CComboBox& member, int id,
                             const std::function<void(CComboBox&)>& items) {
        if (CComboBox* combo = ComboOf(member, id)) {
            combo->ResetContent();
            items(*combo);
        }
    };
    if (IsControlEnabled(kFontFace) && ComboOf(m_faceList, kFontFace)) {
        // Gathering the faces takes a while on a system with many fonts.
        CPleaseWaitDlg wait;
        wait.Show(this);
        QStringList families = QFontDatabase::families();
        // A saved face that is missing from the system is appended to the list so that it can
        // still be selected.
        if (!m_faceName.isEmpty() && !families.contains(m_faceName))
            families << m_faceName;
        m_faceList.FillFontList(families);
        // If the face is not found, FindStringExact gives -1, and the combo is left with no
        // selection.
        m_faceList.SetCurSel(m_faceList.FindStringExact(-1, m_faceName));
    }
    fill(m_thicknessList, kThickness, [](CComboBox& c) {
        for (int i = 1; i <= kMaxThickness; ++i)
            c.AddString(QString::number(i));
    });
    fill(m_sizeList, kFontSize, [](CComboBox& c) {
        for (int i = kMinFontSize; i <= kMaxFontSize; ++i)
            c.AddString(QString::number(i));
    });
    fill(m_styleList, kStyle, [](CComboBox& c) {
        for (const char* style : kStyles)
            c.AddString(QString::fromLatin1(style));
    });
    // The lists are filled before the base OnInitDialog so that the index fields it exchanges find
    // their items.
    const BOOL result = CDialog::OnInitDialog();
    ShowColour(kLineColour, m_lineColour);
    ShowColour(kFillColour, m_fillColour);
    ShowColour(kTextColour, m_textColour);
    // A text's dialog is where it is written: the typing replaces what the field holds.
    CWnd* field = m_type == 6 && IsControlEnabled(kText) ? GetDlgItem(kText) : nullptr;
    if (auto* edit = field ? qobject_cast<QLineEdit*>(field->GetQWidget()) : nullptr) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        // Returning FALSE keeps the focus and the selection set here instead of the default focus.
        return FALSE;
    }
    return result;
}

CComboBox* CDrawPropsDlg::ComboOf(CComboBox& member, int id) {
    // A member is subclassed only when both the dialog and the control exist. Before that the
    // method returns null, and callers skip the control.
    if (!member.GetSafeHwnd() && GetSafeHwnd() && GetDlgItem(id))
        member.SubclassDlgItem(id, this);
    return member.GetSafeHwnd() ? &member : nullptr;
}

void CDrawPropsDlg::OnOK() {
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDrawPropsDlg::OnApply() {
    if (!m_object)
        return;
    // The redraw below happens whether or not ApplyToObject succeeds.
    ApplyToObject(m_object);
    if (m_redraw)
        m_redraw->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

CColorSwatchButton* CDrawPropsDlg::SwatchOf(int id) {
    // Any id other than the line and fill ids maps to the text colour button.
    CColorSwatchButton& member = id == kLineColour   ? m_lineButton
                                 : id == kFillColour ? m_fillButton
                                                     : m_textButton;
    if (!member.GetSafeHwnd() && GetSafeHwnd() && GetDlgItem(id))
        member.SubclassDlgItem(id, this);
    return member.GetSafeHwnd() ? &member : nullptr;
}

void CDrawPropsDlg::ChooseColour(COLORREF* colour, int id) {
    if (CColorSwatchButton* button = SwatchOf(id)) {
        // The button is seeded with the current colour before the chooser opens, and whatever
        // ChooseColor returns is stored back in the field.
        button->SetColor(*colour);
        *colour = button->ChooseColor();
    }
}

void CDrawPropsDlg::ShowColour(int id, COLORREF colour) {
    if (CColorSwatchButton* button = SwatchOf(id))
        button->SetColor(colour);
}
