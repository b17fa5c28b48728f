/*
 * Installs a custom cell painter on the channel list's tree widget and adds two selection helpers.
 * Each cell gets a white or highlight background. A cell whose text CIconListCtrl::ParseCell
 * classes as anything but plain text is drawn by the list's own DrawCell into an off-screen image
 * and then copied into place. Plain text is drawn directly, and the focused cell also gets the
 * style's focus frame.
 */
#include "sensordata/StyleListCtrl.h"

#include "platform/framework/DC.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>

IMPLEMENT_DYNAMIC(CStyleListCtrl, CIconListCtrl)

namespace {

class StyleCellDelegate : public QStyledItemDelegate {
public:
    StyleCellDelegate(const CIconListCtrl* list, QObject* parent)
        : QStyledItemDelegate(parent), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect cell = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->save();
        painter->fillRect(cell, selected ? palette.highlight() : QBrush(Qt::white));
        const QString text = index.data(Qt::DisplayRole).toString();
        // Icon cells go through a transparent premultiplied image, so DrawCell always paints at
        // origin 0,0, wherever the cell sits in the view.
        if (CIconListCtrl::ParseCell(text).kind != CIconListCtrl::CellKind::Text) {
            QImage image(cell.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                // The CDC lives in its own block so that its painting on the image has ended
                // before the image is drawn onto the cell.
                CDC dc(&image);
                m_list->DrawCell(&dc, CRect(0, 0, cell.width(), cell.height()), text);
            }
            painter->drawImage(cell.topLeft(), image);
        } else {
            painter->setPen(selected ? palette.highlightedText().color() : QColor(Qt::black));
            // Text keeps a 3-pixel margin on each side, and elision is measured against that
            // narrower width.
            const QRect area = cell.adjusted(3, 0, -3, 0);
            painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                              option.fontMetrics.elidedText(text, Qt::ElideRight, area.width()));
        }
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.rect = cell;
            focus.state = option.state;
            focus.backgroundColor = selected ? palette.highlight().color() : QColor(Qt::white);
            QStyle* style = option.widget ? option.widget->style() : QApplication::style();
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
        painter->restore();
    }

private:
    const CIconListCtrl* m_list;
};

}  // namespace

void CStyleListCtrl::PreSubclassWindow() {
    CIconListCtrl::PreSubclassWindow();
    // Only a list backed by a QTreeWidget gets the delegate; the tree is its parent and so owns
    // it.
    if (auto* tree = qobject_cast<QTreeWidget*>(GetQWidget()))
        tree->setItemDelegate(new StyleCellDelegate(this, tree));
}

int CStyleListCtrl::GetSelectedIndex() const {
    return GetNextItem(-1, LVNI_SELECTED);
}

void CStyleListCtrl::SelectOnly(int row) {
    for (int i = 0; i < GetItemCount(); ++i) {
        // A row already in its wanted state is left alone. A row of -1, or one past the end,
        // clears every row.
        const UINT wanted = i == row ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
        if (GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED) != wanted)
            SetItemState(i, wanted, LVIS_SELECTED | LVIS_FOCUSED);
    }
}
