#pragma once

#include <QHeaderView>
#include <QMetaObject>

// The row header of a list whose rows all have one height and are never hidden or moved by hand.
// Qt 6.4's header walks every row whenever one is removed, to carry over which rows are hidden;
// in a queue of 100,000 whose head row leaves at each finished file that walk costs more than
// the file. Rows of one height look the same whichever of them goes, so this header takes a
// removed row off its end, which walks nothing. Once a row has been hidden or moved it leaves
// the removal to Qt, as then it matters which row went.
class UniformRowHeader final : public QHeaderView {
    Q_OBJECT

public:
    explicit UniformRowHeader(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

private:
    void RowsRemoved(const QModelIndex& parent, int first, int last);

    QMetaObject::Connection Removals;
};
