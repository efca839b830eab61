/*
 * Qt's own delegate paints each cell and takes the alignment from initStyleOption; the grid lines
 * are then drawn over the result.
 */
#include "window/mainwnd/ReportDelegate.h"

#include <QPainter>

ReportDelegate::ReportDelegate(QVector<Qt::Alignment> columnAlignment, QObject* parent)
    : QStyledItemDelegate(parent), ColumnAlignment(std::move(columnAlignment)) {}

void ReportDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // A column beyond the end of the list keeps the alignment the base class gave it.
    if (index.column() < ColumnAlignment.size()) {
        option->displayAlignment = ColumnAlignment[index.column()] | Qt::AlignVCenter;
    }
}

void ReportDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(QColor(128, 128, 128));
    const QRect cell = option.rect;
    // Right and bottom edges only, so neighbouring cells share one line instead of doubling it.
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}
