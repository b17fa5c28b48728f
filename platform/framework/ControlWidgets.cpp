/*
 * Builds the Qt widgets that stand in for dialog controls and turns their Qt signals and events
 * into the window messages a parent CWnd expects. CreateDialogControls walks a template and calls
 * CreateDialogControl for each item. That picks the widget class from the item's type and style
 * bits through MakeControl and MakeButton, stores the style where ControlStyle reads it back,
 * sizes the widget and gives its CWnd the id. Widgets report through SendControlCommand
 * (WM_COMMAND), SendControlNotify (WM_NOTIFY) or SendDrawItem (WM_DRAWITEM), each of which finds
 * the parent through the Qt parent widget. The combo box carries state from showPopup through
 * eventFilter to hidePopup, so that a pick in the open list is reported before the close-up.
 */
#include "platform/framework/ControlWidgets.h"

#include "platform/framework/Button.h"
#include "platform/framework/DC.h"
#include "platform/framework/DrawItem.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/ListCtrl.h"
#include "platform/framework/TreeCtrl.h"
#include "platform/framework/Wnd.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyleOption>
#include <QStyledItemDelegate>

namespace {

// Name of the dynamic property that holds the template style. Widgets never passed through
// CreateDialogControl lack it, so ControlStyle gives 0 for them.
constexpr const char* kStyleProperty = "rmStyle";

// Null when control is null or when its Qt parent has no CWnd. Callers treat that as having
// nowhere to send.
CWnd* ParentWindow(QWidget* control) {
    return control ? CWnd::FromWidget(control->parentWidget()) : nullptr;
}

// A check box or radio button that only the program changes (BS_CHECKBOX, BS_RADIOBUTTON,
// BS_3STATE): a click is reported but does not toggle it.
template <typename Base>
class ManualButton : public Base {
public:
    using Base::Base;

protected:
    // Qt calls nextCheckState on a click to advance the state. Left empty, the state stays as it
    // is while clicked is still emitted.
    void nextCheckState() override {}
};

// Draws the entries of an owner-drawn combo box through their owner.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    explicit OwnerDrawDelegate(QComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The owner draws into an off-screen image the size of the row, with its origin at 0,0, so
        // its coordinates are relative to the item. The image is filled with the base colour
        // first, then copied to the row's place.
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(option.palette.base().color());
        {
            // The CDC is scoped to this block, so it is destroyed before the image is painted onto
            // the list.
            CDC dc(&image);
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_COMBOBOX;
            dis.itemID = static_cast<UINT>(index.row());
            dis.itemState = (option.state & QStyle::State_Selected) ? ODS_SELECTED : 0;
            dis.pDC = &dc;
            dis.rcItem = CRect(0, 0, image.width(), image.height());
            // itemData is read from the row's Qt::UserRole. A row without such data converts to 0.
            dis.itemData = index.data(Qt::UserRole).value<qulonglong>();
            SendDrawItem(m_combo, dis);
        }
        painter->drawImage(option.rect.topLeft(), image);
    }

private:
    QComboBox* m_combo;
};

QWidget* MakeButton(const DialogItemTemplate& item, QWidget* parent) {
    // Only the low four bits pick the kind. BS_PUSHBUTTON, BS_DEFPUSHBUTTON and any unlisted
    // value, such as 0x8, fall to a plain push button.
    switch (item.style & BS_TYPEMASK) {
        case BS_CHECKBOX:
            return new ManualButton<QCheckBox>(item.text, parent);
        case BS_3STATE: {
            auto* box = new ManualButton<QCheckBox>(item.text, parent);
            box->setTristate(true);
            return box;
        }
        case BS_AUTOCHECKBOX:
            return new QCheckBox(item.text, parent);
        case BS_AUTO3STATE: {
            auto* box = new QCheckBox(item.text, parent);
            box->setTristate(true);
            return box;
        }
        case BS_RADIOBUTTON:
            return new ManualButton<QRadioButton>(item.text, parent);
        case BS_AUTORADIOBUTTON:
            return new QRadioButton(item.text, parent);
        case BS_GROUPBOX: {
            // A group box frames the controls inside it and takes no click: the mouse reaches
            // whatever lies under it, whatever the template's order.
            auto* box = new QGroupBox(item.text, parent);
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            return box;
        }
        case BS_OWNERDRAW:
            return new RmOwnerDrawButton(item.text, parent);
        default: {
            auto* button = new QPushButton(item.text, parent);
            // Only style 0x1 makes it the dialog's default button; 0x0 or 0x8 do not.
            button->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            return button;
        }
    }
}

QWidget* MakeControl(const DialogItemTemplate& item, QWidget* parent) {
    switch (item.type) {
        case DlgControl::Button: {
            QWidget* w = MakeButton(item, parent);
            // Every kind but the group box is a QAbstractButton, so each click sends BN_CLICKED.
            // This includes the manual buttons, whose state the click leaves unchanged.
            if (auto* button = dynamic_cast<QAbstractButton*>(w)) {
                QObject::connect(button, &QAbstractButton::clicked, button,
                                 [button] { SendControlCommand(button, BN_CLICKED); });
            }
            return w;
        }
        case DlgControl::Static:
            return new RmStatic(item.text, parent);
        case DlgControl::Edit: {
            if (item.style & ES_MULTILINE) {
                auto* text = new RmMultiLineEdit(parent);
                text->setPlainText(item.text);
                text->setReadOnly((item.style & ES_READONLY) != 0);
                // Connected after setPlainText, so the initial text sends no EN_CHANGE. Later
                // changes do, whether they come from the program or the user.
                QObject::connect(text, &QPlainTextEdit::textChanged, text,
                                 [text] { SendControlCommand(text, EN_CHANGE); });
                return text;
            }
            auto* edit = new RmEdit(parent);
            edit->setText(item.text);
            edit->setReadOnly((item.style & ES_READONLY) != 0);
            if (item.style & ES_PASSWORD)
                edit->setEchoMode(QLineEdit::Password);
            // QLineEdit::textChanged also fires on setText, so program changes send EN_CHANGE too.
            // Only the initial text, set before connecting, is silent.
            QObject::connect(edit, &QLineEdit::textChanged, edit,
                             [edit] { SendControlCommand(edit, EN_CHANGE); });
            return edit;
        }
        case DlgControl::ComboBox:
            // RmComboBox reads the combo kind and owner-draw bit from the style itself.
            return new RmComboBox(parent, item.style);
        case DlgControl::ListBox: {
            auto* list = new RmListBox(parent);
            list->setSortingEnabled((item.style & LBS_SORT) != 0);
            if (item.style & LBS_EXTENDEDSEL)
                list->setSelectionMode(QAbstractItemView::ExtendedSelection);
            // Without LBS_NOTIFY the list sends nothing. m_quiet mutes only LBN_SELCHANGE, while
            // double clicks are always reported.
            if (item.style & LBS_NOTIFY) {
                QObject::connect(list, &QListWidget::currentRowChanged, list, [list] {
                    if (!list->m_quiet)
                        SendControlCommand(list, LBN_SELCHANGE);
                });
                QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                                 [list] { SendControlCommand(list, LBN_DBLCLK); });
            }
            return list;
        }
        case DlgControl::ListView:
            return new RmListView(parent, item.style);
        case DlgControl::TreeView:
            return new RmTreeView(parent);
        case DlgControl::Tab: {
            auto* tabs = new RmTabBar(parent);
            if (item.style & TCS_VERTICAL)
                tabs->setShape(QTabBar::RoundedWest);
            return tabs;
        }
        case DlgControl::Spin:
            return new RmSpin(parent);
        case DlgControl::Progress: {
            auto* bar = new QProgressBar(parent);
            // A new bar runs from 0 to 100 and starts at 0. The step of 10 is kept in the rmStep
            // dynamic property.
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setTextVisible(false);
            bar->setProperty("rmStep", 10);
            return bar;
        }
        case DlgControl::Slider:
            return new RmSlider(parent, item.style);
    }
    // A type not handled above still yields a widget, so callers never receive null.
    return new QWidget(parent);
}

}  // namespace

DWORD ControlStyle(const QWidget* control) {
    // An invalid QVariant converts to 0, so a widget made elsewhere reads as style 0, the same as
    // a null pointer.
    return control ? control->property(kStyleProperty).toUInt() : 0;
}

QWidget* CreateDialogControl(const DialogItemTemplate& item, QWidget* parent, const CRect& rect) {
    QWidget* w = MakeControl(item, parent);
    // Stored before anything else, so later code such as RmComboBox::paintEvent can read it back
    // through ControlStyle.
    w->setProperty(kStyleProperty, static_cast<uint>(item.style));
    int height = rect.Height();
    // A drop-down combo box's height in the template includes its dropped list; closed, it is
    // as tall as one line.
    if (item.type == DlgControl::ComboBox && (item.style & 0x3) != CBS_SIMPLE)
        height = std::min(height, w->sizeHint().height());
    w->setGeometry(rect.left, rect.top, rect.Width(), height);
    // Only a widget that already has a CWnd gets the id. Without one, command and notify messages
    // cannot be sent for it.
    if (CWnd* wnd = CWnd::FromWidget(w))
        wnd->SetDlgCtrlID(item.id);
    w->setEnabled((item.style & WS_DISABLED) == 0);
    // A template item without WS_VISIBLE starts hidden.
    w->setVisible((item.style & WS_VISIBLE) != 0);
    return w;
}

std::vector<QWidget*> CreateDialogControls(const DialogTemplate& tmpl, QWidget* parent,
                                           const std::vector<CRect>& rects) {
    std::vector<QWidget*> controls;
    QButtonGroup* radios = nullptr;
    // Stops at the shorter of the two vectors, so items without a rectangle are not made.
    for (size_t i = 0; i < tmpl.items.size() && i < rects.size(); ++i) {
        const DialogItemTemplate& item = tmpl.items[i];
        QWidget* w = CreateDialogControl(item, parent, rects[i]);
        // Each control goes below the ones before it, so the first is topmost.
        w->lower();
        // WS_GROUP starts a new group, even if the previous item was also a radio button.
        if (item.style & WS_GROUP)
            radios = nullptr;
        // Example: radio A with WS_GROUP, then radio B, a static and radio C. A and B share one
        // group, the static ends it, and C starts another. The first radio's kind alone decides
        // whether its group is exclusive.
        if (auto* radio = dynamic_cast<QRadioButton*>(w)) {
            if (!radios) {
                radios = new QButtonGroup(parent);
                radios->setExclusive((item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON);
            }
            // Exclusivity is left to the QButtonGroup. Qt's own auto-exclusivity would link every
            // radio under the same parent, across groups and manual buttons alike.
            radio->setAutoExclusive(false);
            radios->addButton(radio);
        } else {
            radios = nullptr;
        }
        // Only the control made just before can be the buddy, so a spin that is the first item
        // never gets one.
        if (auto* spin = dynamic_cast<RmSpin*>(w);
            spin && (item.style & UDS_AUTOBUDDY) && !controls.empty())
            spin->m_buddy = controls.back();
        controls.push_back(w);
    }
    return controls;
}

BOOL CreateControlWindow(CWnd& control, DlgControl type, const QString& text, DWORD style,
                         const CRect& rect, CWnd* pParentWnd, UINT nID) {
    // Refuses when control already has a window, when there is no parent, or when the parent has
    // no widget to hold the new control.
    if (control.GetSafeHwnd() || !pParentWnd || !pParentWnd->GetQWidget())
        return FALSE;
    DialogItemTemplate item;
    item.type = type;
    item.id = static_cast<int>(nID);
    item.text = text;
    item.style = style;
    QWidget* w = CreateDialogControl(item, pParentWnd->GetQWidget(), rect);
    CWnd* wrapper = CWnd::FromWidget(w);
    // On failure the new widget is deleted, so no orphan control stays in the parent.
    if (!wrapper || !control.SubclassWindow(wrapper->GetSafeHwnd())) {
        delete w;
        return FALSE;
    }
    return TRUE;
}

LRESULT SendControlCommand(QWidget* control, WORD code) {
    CWnd* parent = ParentWindow(control);
    CWnd* self = CWnd::FromWidget(control);
    if (!parent || !self)
        return 0;
    // The id goes in the low word and the code in the high word, and the id is cut to 16 bits. For
    // example, id 1001 (0x3E9) with code 5 gives wParam 0x000503E9.
    return parent->SendMessage(WM_COMMAND,
                               MAKEWPARAM(static_cast<WORD>(self->GetDlgCtrlID()), code),
                               reinterpret_cast<LPARAM>(self->GetSafeHwnd()));
}

LRESULT SendControlNotify(QWidget* control, NMHDR& hdr, UINT code) {
    CWnd* parent = ParentWindow(control);
    CWnd* self = CWnd::FromWidget(control);
    if (!parent || !self)
        return 0;
    hdr.hwndFrom = self->GetSafeHwnd();
    hdr.idFrom = static_cast<UINT_PTR>(self->GetDlgCtrlID());
    hdr.code = code;
    // wParam repeats idFrom. The handler gets a pointer to the caller's struct, so any fields
    // after hdr in a larger notification travel with it, valid only during the call.
    return parent->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

void SendDrawItem(QWidget* control, DRAWITEMSTRUCT& dis) {
    CWnd* self = CWnd::FromWidget(control);
    if (!self)
        return;
    // Filled in for every caller, so callers set only the type, state, rectangle and data. A
    // control without a CWnd is not drawn at all.
    dis.CtlID = static_cast<UINT>(self->GetDlgCtrlID());
    dis.hwndItem = self->GetSafeHwnd();
    CWnd* parent = ParentWindow(control);
    // The parent draws when its message map has a WM_DRAWITEM entry. Otherwise the message is
    // offered to the control's own CWnd, and the result is ignored.
    if (parent && parent->FindMessageEntry(WM_DRAWITEM)) {
        parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    LRESULT result = 0;
    self->OnChildNotify(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis), &result);
}

void RmStatic::paintEvent(QPaintEvent* event) {
    CWnd* self = CWnd::FromWidget(this);
    CWnd* parent = ParentWindow(this);
    // Plain QLabel painting is used when there is no CWnd, no parent handler, or when the label
    // shows a pixmap.
    if (!self || !parent || !parent->FindMessageEntry(WM_CTLCOLOR) || !pixmap().isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    // The current palette colour goes in, so a handler that leaves it alone gets the usual colour
    // back. The alpha channel is dropped on the way through RGB.
    const QColor shown = palette().color(QPalette::WindowText);
    CDC colours;
    colours.SetTextColor(RGB(shown.red(), shown.green(), shown.blue()));
    parent->SendMessage(WM_CTLCOLOR, reinterpret_cast<WPARAM>(&colours),
                        reinterpret_cast<LPARAM>(self));
    const COLORREF chosen = colours.GetTextColor();
    // A local copy, so the label's own palette is never changed by the handler's choice.
    QPalette textPalette = palette();
    textPalette.setColor(QPalette::WindowText,
                         QColor(GetRValue(chosen), GetGValue(chosen), GetBValue(chosen)));
    QPainter painter(this);
    // visualAlignment mirrors the alignment for right-to-left layouts, as QLabel does.
    style()->drawItemText(&painter, contentsRect(),
                          QStyle::visualAlignment(layoutDirection(), alignment()).toInt(),
                          textPalette, isEnabled(), text(), QPalette::WindowText);
}

void RmOwnerDrawButton::paintEvent(QPaintEvent*) {
    // Unlike the combo and list paths, the owner draws straight onto the button over its whole
    // rectangle, with no off-screen image.
    CDC dc(this);
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.itemState = (isDown() ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0) |
                    (isEnabled() ? 0 : ODS_DISABLED) | (isDefault() ? ODS_DEFAULT : 0);
    dis.pDC = &dc;
    dis.rcItem = CRect(0, 0, width(), height());
    SendDrawItem(this, dis);
}

RmEdit::RmEdit(QWidget* parent) : QLineEdit(parent) {}

void RmEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Sent after the base handler, so the parent sees focus already moved. The same order holds
    // for all four focus handlers.
    SendControlCommand(this, EN_SETFOCUS);
}

void RmEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    SendControlCommand(this, EN_KILLFOCUS);
}

RmMultiLineEdit::RmMultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void RmMultiLineEdit::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    SendControlCommand(this, EN_SETFOCUS);
}

void RmMultiLineEdit::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    SendControlCommand(this, EN_KILLFOCUS);
}

RmComboBox::RmComboBox(QWidget* parent, DWORD style) : QComboBox(parent) {
    // The low two bits give the kind: 1 simple, 2 drop-down, 3 drop-down list. Only the first two
    // get an edit field. For example, style 0x0013 is a non-editable owner-drawn list.
    const DWORD kind = style & 0x3;
    setEditable(kind == CBS_SIMPLE || kind == CBS_DROPDOWN);
    // The delegate draws only the entries of the open list; the closed box is drawn in paintEvent.
    if (style & CBS_OWNERDRAWFIXED)
        setItemDelegate(new OwnerDrawDelegate(this));
    connect(this, &QComboBox::activated, this, [this] {
        // A pick from the open list was told before the close-up already.
        if (m_pickTold) {
            m_pickTold = false;
            // Taking the pick, the combo wrote the entry's text into the edit field again over
            // what the owner showed there on close-up.
            if (QLineEdit* edit = lineEdit())
                edit->setText(m_shownAfterPick);
            return;
        }
        // A choice made without a pick in the open list, such as arrow keys over the closed box,
        // is reported here.
        SendControlCommand(this, CBN_SELCHANGE);
    });
    if (QLineEdit* edit = lineEdit()) {
        // textEdited fires only on typing, so setText from the program sends no CBN_EDITCHANGE.
        connect(edit, &QLineEdit::textEdited, this,
                [this] { SendControlCommand(this, CBN_EDITCHANGE); });
    }
}

void RmComboBox::showPopup() {
    // Sent before the list opens, so the owner can fill or change the entries first.
    SendControlCommand(this, CBN_DROPDOWN);
    m_dropped = true;
    // Clears what a previous opening left behind.
    m_pick = -1;
    m_pickTold = false;
    QComboBox::showPopup();
    // Installed again on every opening, so that it sees the list's events before the combo's
    // own handling that closes the list.
    m_list = view();
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
}

bool RmComboBox::eventFilter(QObject* watched, QEvent* event) {
    // The list is asked for only once it has shown: asking makes one.
    if (!m_list || (watched != m_list && watched != m_list->viewport()))
        return QComboBox::eventFilter(watched, event);
    // The list closes before the combo takes the row picked; what the row is, is known here.
    m_pick = -1;
    bool picks = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left-button release inside the list's viewport counts; a release outside it picks
        // nothing.
        picks = watched == m_list->viewport() && mouse->button() == Qt::LeftButton &&
                m_list->viewport()->rect().contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        picks = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
    }
    const QModelIndex row = m_list->currentIndex();
    // Disabled or unselectable rows are not a pick, just as Qt will not choose them.
    if (picks && row.isValid() && (row.flags() & Qt::ItemIsEnabled) &&
        (row.flags() & Qt::ItemIsSelectable)) {
        m_pick = row.row();
        // A pick the combo let pass is none by the next turn of the event loop.
        QMetaObject::invokeMethod(
            this, [this] { m_pick = -1; }, Qt::QueuedConnection);
    }
    // Always false, so the event still reaches the combo's own handling, which closes the list.
    return false;
}

void RmComboBox::hidePopup() {
    // Copied and cleared first, so a later closing that no pick event preceded cannot reuse it.
    const int pick = m_pick;
    m_pick = -1;
    QComboBox::hidePopup();
    // Only the first closing after showPopup reports. A repeated hidePopup returns here.
    if (!m_dropped)
        return;
    // As a native list does: the pick is made and told while the list is still down, then the
    // close-up follows, so that whoever reads the selection on close-up reads the pick.
    if (pick >= 0 && pick < count()) {
        // Worked out before setCurrentIndex. Picking the row already current sends no
        // CBN_SELCHANGE, but still sets m_pickTold so the combo's own activated stays quiet.
        const bool changed = pick != currentIndex();
        setCurrentIndex(pick);
        m_pickTold = true;
        // Cleared on the next turn of the event loop in case the combo never emits activated for
        // this pick.
        QMetaObject::invokeMethod(
            this, [this] { m_pickTold = false; }, Qt::QueuedConnection);
        if (changed)
            SendControlCommand(this, CBN_SELCHANGE);
    }
    m_dropped = false;
    SendControlCommand(this, CBN_CLOSEUP);
    // Saved after the close-up handler has run. If the owner wrote "x" into the field on close-up,
    // the activated handler restores "x" over the entry text.
    if (m_pickTold && lineEdit())
        m_shownAfterPick = lineEdit()->text();
}

void RmComboBox::paintEvent(QPaintEvent* event) {
    // Default painting for combos that are not owner-drawn or that are editable.
    if (!(ControlStyle(this) & CBS_OWNERDRAWFIXED) || isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    // The closed box shows the selected entry drawn by the owner inside the usual frame.
    QPainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The text is cleared so the frame draws none; the owner then draws into the edit-field
    // rectangle.
    option.currentText.clear();
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (field.isEmpty())
        return;
    QImage image(field.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(palette().base().color());
    {
        CDC dc(&image);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_COMBOBOX;
        dis.itemID = static_cast<UINT>(currentIndex());
        // ODS_COMBOBOXEDIT marks the closed field. Focus sets both focus and selected.
        dis.itemState = ODS_COMBOBOXEDIT | (hasFocus() ? ODS_FOCUS | ODS_SELECTED : 0);
        dis.pDC = &dc;
        dis.rcItem = CRect(0, 0, image.width(), image.height());
        // With no selection, currentIndex is -1, so itemID becomes 0xFFFFFFFF and itemData 0.
        dis.itemData = currentIndex() >= 0 ? itemData(currentIndex()).value<qulonglong>() : 0;
        SendDrawItem(this, dis);
    }
    painter.drawImage(field.topLeft(), image);
}

RmListBox::RmListBox(QWidget* parent) : QListWidget(parent) {}

RmTabBar::RmTabBar(QWidget* parent) : QTabBar(parent) {
    connect(this, &QTabBar::currentChanged, this, [this] {
        // m_quiet mutes TCN_SELCHANGE while the program changes the tab.
        if (!m_quiet) {
            NMHDR hdr;
            SendControlNotify(this, hdr, TCN_SELCHANGE);
        }
    });
}

QSize RmTabBar::tabSizeHint(int index) const {
    QSize size = QTabBar::tabSizeHint(index);
    // Example: a west tab with a hint of 120 on an 80-wide bar gets 80. The width() > 0 test keeps
    // a bar not yet laid out from shrinking tabs to 0.
    if (shape() == QTabBar::RoundedWest && width() > 0)
        size.setWidth(std::min(size.width(), width()));
    return size;
}

void RmTabBar::mousePressEvent(QMouseEvent* event) {
    const int index = tabAt(event->position().toPoint());
    // Only a press on another tab asks first. A nonzero answer swallows the press, so the tab
    // stays. Keyboard changes are not asked.
    if (index >= 0 && index != currentIndex()) {
        NMHDR hdr;
        if (SendControlNotify(this, hdr, TCN_SELCHANGING) != 0)
            return;
    }
    QTabBar::mousePressEvent(event);
}

RmSpin::RmSpin(QWidget* parent) : QWidget(parent) {}

int RmSpin::Position() const {
    if (m_buddy && (ControlStyle(this) & UDS_SETBUDDYINT)) {
        bool ok = false;
        // The buddy's text, trimmed, wins when it parses. " 42 " gives 42, while "4x" or a buddy
        // without a text property falls back to m_pos.
        const int value = m_buddy->property("text").toString().trimmed().toInt(&ok);
        if (ok)
            return value;
    }
    return m_pos;
}

void RmSpin::SetPosition(int pos) {
    // The range may run either way, and std::clamp needs lo <= hi. For example, lower 100 and
    // upper 0 give lo 0 and hi 100, so 150 becomes 100.
    const int lo = std::min(m_lower, m_upper);
    const int hi = std::max(m_lower, m_upper);
    m_pos = std::clamp(pos, lo, hi);
    if (m_buddy && (ControlStyle(this) & UDS_SETBUDDYINT))
        m_buddy->setProperty("text", QString::number(m_pos));
}

void RmSpin::Step(bool up) {
    const int towardUpper = m_upper >= m_lower ? 1 : -1;
    NMUPDOWN nm;
    nm.iPos = Position();
    nm.iDelta = up ? towardUpper : -towardUpper;
    // Nonzero cancels the step. The new position is read from nm after the call, so a handler that
    // changes iPos or iDelta moves the spin to its values.
    if (SendControlNotify(this, nm.hdr, UDN_DELTAPOS) != 0)
        return;
    // Example: position 5 with range 0 to 10 and the up arrow gives delta +1 and position 6. With
    // the default range, up gives -1, and 0 - 1 clamps back to 0.
    SetPosition(nm.iPos + nm.iDelta);
    if (CWnd* parent = ParentWindow(this)) {
        CWnd* self = CWnd::FromWidget(this);
        // Sends m_pos after clamping, cut to 16 bits in the high word.
        parent->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(m_pos)),
                            reinterpret_cast<LPARAM>(self->GetSafeHwnd()));
        parent->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(m_pos)),
                            reinterpret_cast<LPARAM>(self->GetSafeHwnd()));
    }
}

void RmSpin::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // The up arrow takes the upper half and the down arrow the remainder; a height of 21 gives 10
    // and 11.
    const int half = height() / 2;
    option.rect = QRect(0, 0, width(), half);
    style()->drawPrimitive(QStyle::PE_IndicatorSpinUp, &option, &painter, this);
    option.rect = QRect(0, half, width(), height() - half);
    style()->drawPrimitive(QStyle::PE_IndicatorSpinDown, &option, &painter, this);
}

void RmSpin::mousePressEvent(QMouseEvent* event) {
    // A click above the middle steps up. The event is accepted even when ignored, so it never
    // reaches the parent widget.
    if (event->button() == Qt::LeftButton && isEnabled())
        Step(event->position().y() < height() / 2.0);
    event->accept();
}

RmSlider::RmSlider(QWidget* parent, DWORD style)
    : QSlider((style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent) {
    setRange(0, 100);
    // Shared by every signal below: the code goes in the low word and the position in the high
    // word, sent as WM_VSCROLL when the slider is vertical.
    auto scroll = [this](UINT code) {
        CWnd* parent = ParentWindow(this);
        CWnd* self = CWnd::FromWidget(this);
        if (!parent || !self)
            return;
        parent->SendMessage(
            orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL,
            MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(sliderPosition())),
            reinterpret_cast<LPARAM>(self->GetSafeHwnd()));
    };
    connect(this, &QSlider::sliderMoved, this, [scroll] { scroll(SB_THUMBTRACK); });
    // When actionTriggered fires, sliderPosition already holds the stepped position, so the
    // message carries the new value. Other actions, such as jumps to the ends, send nothing.
    connect(this, &QSlider::actionTriggered, this, [scroll](int action) {
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                scroll(SB_LINEDOWN);
                break;
            case QAbstractSlider::SliderSingleStepSub:
                scroll(SB_LINEUP);
                break;
            case QAbstractSlider::SliderPageStepAdd:
                scroll(SB_PAGEDOWN);
                break;
            case QAbstractSlider::SliderPageStepSub:
                scroll(SB_PAGEUP);
                break;
            default:
                break;
        }
    });
    // Only a drag's release ends with SB_ENDSCROLL; single and page steps send no end message.
    connect(this, &QSlider::sliderReleased, this, [scroll] {
        scroll(SB_THUMBPOSITION);
        scroll(SB_ENDSCROLL);
    });
}

void RmSlider::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    NMHDR hdr;
    // Sent after every mouse release, with any button, whether or not the slider moved.
    SendControlNotify(this, hdr, NM_RELEASEDCAPTURE);
}

RmListView::RmListView(QWidget* parent, DWORD style) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // Starts with no columns, so the program adds every column itself.
    setColumnCount(0);
    setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                             : QAbstractItemView::ExtendedSelection);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setVisible((style & LVS_NOCOLUMNHEADER) == 0);
    // Lets presses on a column divider be seen before the header starts its own resizing.
    header()->viewport()->installEventFilter(this);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        NMLISTVIEW nm;
        nm.iSubItem = column;
        SendControlNotify(this, nm.hdr, LVN_COLUMNCLICK);
    });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        // One notification per row whose selection changed, as the rows are read now.
        for (int row = 0; row < topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = topLevelItem(row);
            const bool selected = item->isSelected();
            // Each row's last reported state is kept in Qt::UserRole + 1 of column 0, and a new
            // row reads as unselected. Selecting row 2 while row 0 loses selection sends two
            // notifications, row 0 first.
            const bool was = item->data(0, Qt::UserRole + 1).toBool();
            if (selected == was)
                continue;
            item->setData(0, Qt::UserRole + 1, selected);
            NMLISTVIEW nm;
            nm.iItem = row;
            nm.uChanged = LVIF_STATE;
            nm.uNewState = selected ? LVIS_SELECTED : 0;
            nm.uOldState = was ? LVIS_SELECTED : 0;
            nm.lParam = item->data(0, Qt::UserRole).value<qulonglong>();
            SendControlNotify(this, nm.hdr, LVN_ITEMCHANGED);
        }
    });
}

int RmListView::DividerAt(int x) const {
    QHeaderView* h = header();
    // Matches within the grip margin on either side. With a margin of 4 and a right edge at 150, x
    // from 146 to 154 hits. Columns are tried in visual order and the first match wins.
    const int grip = h->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, h);
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (h->isSectionHidden(logical))
            continue;
        // sectionViewportPosition accounts for horizontal scrolling, so x is compared in viewport
        // coordinates.
        const int right = h->sectionViewportPosition(logical) + h->sectionSize(logical);
        if (std::abs(x - right) <= grip)
            return logical;
    }
    return -1;
}

bool RmListView::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    if (watched == header()->viewport() && (press || doubleClick)) {
        auto* e = static_cast<QMouseEvent*>(event);
        const int column = DividerAt(e->position().toPoint().x());
        CWnd* self = CWnd::FromWidget(this);
        CWnd* headerWnd = CWnd::FromWidget(header());
        if (column >= 0 && self && headerWnd && e->button() == Qt::LeftButton) {
            NMHEADER nm;
            nm.iItem = column;
            nm.hdr.hwndFrom = headerWnd->GetSafeHwnd();
            nm.hdr.idFrom = 0;
            nm.hdr.code = doubleClick ? HDN_DIVIDERDBLCLICK : HDN_BEGINTRACK;
            // The message goes to the list's own CWnd with idFrom 0, as if from the header. A
            // nonzero result swallows the press, so no resize happens.
            if (self->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm)) != 0)
                return true;
            if (doubleClick) {
                // An unvetoed double click sizes the column to its contents, and the event is
                // swallowed. An unvetoed press falls through, so the header starts dragging.
                resizeColumnToContents(column);
                return true;
            }
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}

namespace {

void SendListClick(RmListView* view, QMouseEvent* event, UINT code) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = view->indexAt(at);
    NMITEMACTIVATE nm;
    // A click on empty space gives iItem -1 and iSubItem 0.
    nm.iItem = index.isValid() ? index.row() : -1;
    nm.iSubItem = index.isValid() ? index.column() : 0;
    nm.ptAction = CPoint(at.x(), at.y());
    SendControlNotify(view, nm.hdr, code);
}

}  // namespace

void RmListView::mousePressEvent(QMouseEvent* event) {
    // The base handler runs first, so the selection is already updated when NM_CLICK arrives.
    // Other buttons send nothing.
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        SendListClick(this, event, NM_CLICK);
    else if (event->button() == Qt::RightButton)
        SendListClick(this, event, NM_RCLICK);
}

void RmListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        SendListClick(this, event, NM_DBLCLK);
}

void RmListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    if (!(ControlStyle(this) & LVS_OWNERDRAWFIXED)) {
        QTreeWidget::drawRow(painter, option, index);
        return;
    }
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(option.palette.base().color());
    {
        CDC dc(&image);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_LISTVIEW;
        dis.itemID = static_cast<UINT>(index.row());
        // Selection covers the whole row. Focus is set only when the list has focus and this row
        // is current.
        dis.itemState =
            (selectionModel()->isRowSelected(index.row(), index.parent()) ? ODS_SELECTED : 0) |
            (currentIndex().row() == index.row() && hasFocus() ? ODS_FOCUS : 0);
        dis.pDC = &dc;
        dis.rcItem = CRect(0, 0, image.width(), image.height());
        // itemData always comes from column 0, whichever column index names.
        dis.itemData = model()->index(index.row(), 0).data(Qt::UserRole).value<qulonglong>();
        SendDrawItem(const_cast<RmListView*>(this), dis);
    }
    painter->drawImage(option.rect.topLeft(), image);
}

RmTreeView::RmTreeView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                NMTREEVIEW nm;
                // An HTREEITEM is the QTreeWidgetItem pointer itself, and it is null when there is
                // no item.
                nm.itemOld.hItem = reinterpret_cast<HTREEITEM>(before);
                nm.itemNew.hItem = reinterpret_cast<HTREEITEM>(now);
                nm.action = m_action;
                SendControlNotify(this, nm.hdr, TVN_SELCHANGED);
            });
}

void RmTreeView::mousePressEvent(QMouseEvent* event) {
    // A selection change during the base handler is tagged as made by mouse. The value is reset
    // after, so later changes carry TVC_UNKNOWN.
    m_action = TVC_BYMOUSE;
    QTreeWidget::mousePressEvent(event);
    m_action = TVC_UNKNOWN;
}

void RmTreeView::keyPressEvent(QKeyEvent* event) {
    m_action = TVC_BYKEYBOARD;
    QTreeWidget::keyPressEvent(event);
    m_action = TVC_UNKNOWN;
}
