#pragma once

#include <QStyledItemDelegate>
#include <QVector>

// Draws the cells of a report-style list: each column with its own text alignment, whatever
// the rows themselves say, and grid lines between the cells.
class ReportDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    ReportDelegate(QVector<Qt::Alignment> columnAlignment, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QVector<Qt::Alignment> ColumnAlignment;
};
