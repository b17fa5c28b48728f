/*
 * Fills a combo with font faces in sorted order, each with an icon for its kind, and keeps up to
 * kMaxRecent recently chosen faces at the top marked with item data kRecent. While the list is
 * open, each highlighted entry is shown in the preview popup beside it. A ListCloseWatch on the
 * list's window reports every close to OnListClosed, which hides the preview and promotes the
 * selection. A timer hides a preview left visible after its list went away.
 */
#include "views/FontNameCombo.h"

#include "platform/framework/MessageMap.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

constexpr int kIconSide = 15;

// Hears the dropped list close, whichever way it closes (a choice, Escape, a click outside).
class ListCloseWatch : public QObject {
public:
    ListCloseWatch(CFontNameCombo* combo, QObject* parent) : QObject(parent), m_combo(combo) {}

protected:
    // Every event is passed on unchanged; only Hide is acted on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            m_combo->OnListClosed();
        return QObject::eventFilter(watched, event);
    }

private:
    CFontNameCombo* m_combo;
};

}  // namespace

BEGIN_MESSAGE_MAP(CFontNameCombo, CComboBox)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CFontNameCombo::CFontNameCombo() = default;

// The watch was made without a Qt parent, so nothing else deletes it, and Qt drops a deleted
// object from the event filters it was installed in.
CFontNameCombo::~CFontNameCombo() {
    // The watch lives on the list's window, which may outlive this object.
    delete m_closeWatch;
}

// Draws at 15 by 15 pixels on transparency with antialiasing off so the small shapes stay crisp;
// kBitmapFace and any unknown kind get the dotted A.
QImage CFontNameCombo::KindIcon(int kind) {
    QImage icon(kIconSide, kIconSide, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (kind) {
        case kOutlineFace:
            // Two overlapping T letters, the back one grey.
            for (const auto& [offset, colour] :
                 {std::pair{0, QColor(0x88, 0x8a, 0x85)}, std::pair{4, QColor(0x34, 0x65, 0xa4)}}) {
                p.setPen(QPen(colour, 2));
                p.drawLine(1 + offset, 3 + offset, 8 + offset, 3 + offset);
                p.drawLine(4 + offset, 3 + offset, 4 + offset, 10 + offset);
            }
            break;
        case kPrinterFace:
            // A printer: paper over a body.
            p.setPen(QPen(QColor(0x2e, 0x34, 0x36), 1));
            p.setBrush(Qt::white);
            p.drawRect(4, 1, 6, 5);
            p.setBrush(QColor(0x88, 0x8a, 0x85));
            p.drawRect(1, 6, 12, 6);
            break;
        default:
            // A bitmap face: an A of square dots.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x2e, 0x34, 0x36));
            for (const QPoint& dot : {QPoint(6, 2), QPoint(4, 5), QPoint(8, 5), QPoint(3, 8),
                                      QPoint(6, 8), QPoint(9, 8), QPoint(2, 11), QPoint(10, 11)})
                p.drawRect(dot.x(), dot.y(), 2, 2);
            break;
    }
    return icon;
}

int CFontNameCombo::GetFaceKind(const QString& face) const {
    const auto found = m_kinds.find(face);
    return found == m_kinds.end() ? kOutlineFace : found->second;
}

void CFontNameCombo::SetKindIcon(int index, const QString& face) {
    if (auto* combo = qobject_cast<QComboBox*>(GetQWidget()))
        combo->setItemIcon(index, QIcon(QPixmap::fromImage(KindIcon(GetFaceKind(face)))));
}

// The preview is made only once (Create returns early when it exists), and ConnectPreview is
// guarded the same way, so the list may be refilled. ResetContent clears the entries but not
// m_kinds.
void CFontNameCombo::FillFontList(const QStringList& faces) {
    m_preview.Create();
    ResetContent();
    const QStringList all = faces.isEmpty() ? QFontDatabase::families() : faces;
    for (const QString& face : all) {
        // A face keeps the kind it was first listed with.
        m_kinds.emplace(face, QFontDatabase::isSmoothlyScalable(face) ? kOutlineFace : kBitmapFace);
        // Sorted insert: before the first entry that compares greater.
        int at = 0;
        // Names equal when case is ignored go after the existing one. With Alpha and Gamma listed,
        // beta stops before Gamma and lands at index 1.
        while (at < GetCount() && QString::compare(GetLBText(at), face, Qt::CaseInsensitive) <= 0)
            ++at;
        InsertString(at, face);
        SetKindIcon(at, face);
    }
    ConnectPreview();
    SetTimer(kPreviewTimer, kPreviewPeriod);
}

// Only recent entries are searched, so a face's sorted entry stays in place and the face can
// appear twice.
void CFontNameCombo::SelectFace(const QString& face) {
    for (int i = 0; i < GetCount(); ++i) {
        if (GetItemData(i) == kRecent && GetLBText(i) == face) {
            DeleteString(static_cast<UINT>(i));
            break;
        }
    }
    InsertString(0, face);
    SetItemData(0, kRecent);
    SetKindIcon(0, face);
    // With six recent entries at 0 to 5, the new one pushes them to 1 to 6, and the oldest, now at
    // 6, goes. The item-data check keeps a sorted face that reaches index 6 from being deleted.
    if (GetCount() > kMaxRecent && GetItemData(kMaxRecent) == kRecent)
        DeleteString(kMaxRecent);
    SetCurSel(0);
}

void CFontNameCombo::PreviewItem(int index) {
    auto* combo = qobject_cast<QComboBox*>(GetQWidget());
    if (!combo || index < 0 || index >= GetCount())
        return;
    QAbstractItemView* list = combo->view();
    const QRect item = list->visualRect(combo->model()->index(index, 0));
    // The popup sits 5 pixels right of the list's right edge, level with the hovered item's top,
    // in screen coordinates.
    const QPoint at = list->mapToGlobal(QPoint(list->width() + 5, item.top()));
    m_preview.ShowFace(at.x(), at.y(), GetLBText(index));
}

// Runs on every close, so Escape or a click outside also promotes the current selection; with no
// selection nothing is promoted.
void CFontNameCombo::OnListClosed() {
    m_preview.Hide();
    const int chosen = GetCurSel();
    if (chosen >= 0)
        SelectFace(GetLBText(chosen));
}

bool CFontNameCombo::IsListShown() const {
    auto* combo = qobject_cast<QComboBox*>(GetQWidget());
    return combo && combo->view()->isVisible();
}

void CFontNameCombo::OnTimer(UINT_PTR nIDEvent) {
    // A list that closed without telling (its window went away) leaves no preview behind.
    if (nIDEvent == kPreviewTimer && !IsListShown()) {
        if (QWidget* popup = m_preview.GetQWidget(); popup && popup->isVisible())
            m_preview.Hide();
    }
}

void CFontNameCombo::OnDestroy() {
    // The timer is killed first so no tick arrives once the combo is gone.
    KillTimer(kPreviewTimer);
    m_preview.Hide();
    CComboBox::OnDestroy();
}

void CFontNameCombo::ConnectPreview() {
    auto* combo = qobject_cast<QComboBox*>(GetQWidget());
    // The hookup is made once per combo. The lambda uses combo as its context, so it is
    // disconnected when the combo widget is destroyed.
    if (!combo || m_connected)
        return;
    m_connected = true;
    QObject::connect(combo, qOverload<int>(&QComboBox::highlighted), combo,
                     [this](int index) { PreviewItem(index); });
    // The list's own window closes with the list, however it closes.
    QWidget* list = combo->view()->window();
    // The watch has no parent; the destructor deletes it.
    m_closeWatch = new ListCloseWatch(this, nullptr);
    list->installEventFilter(m_closeWatch);
}
