#include "platform/qt/UniformRowHeader.h"

#include <QAbstractItemModel>

namespace {

// Qt's own handling of removed rows, by the names its header connects them with.
const char* const RemovedSignal = SIGNAL(rowsRemoved(QModelIndex, int, int));
const char* const QtRemovalSlot = SLOT(_q_sectionsRemoved(QModelIndex, int, int));

} // namespace

UniformRowHeader::UniformRowHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

void UniformRowHeader::setModel(QAbstractItemModel* model) {
    disconnect(Removals);
    QHeaderView::setModel(model);
    // Where Qt's slot is not found under that name, Qt goes on handling removals itself.
    if (model != nullptr && disconnect(model, RemovedSignal, this, QtRemovalSlot)) {
        Removals =
            connect(model, &QAbstractItemModel::rowsRemoved, this, &UniformRowHeader::RowsRemoved);
    }
}

void UniformRowHeader::RowsRemoved(const QModelIndex& parent, int first, int last) {
    if (parent != rootIndex()) {
        return; // the list shows the top level only
    }
    if (sectionsHidden() || sectionsMoved()) {
        QMetaObject::invokeMethod(this, "_q_sectionsRemoved", Q_ARG(QModelIndex, parent),
                                  Q_ARG(int, first), Q_ARG(int, last));
        return;
    }
    const int rows = model()->rowCount(parent);
    if (rows == 0) {
        initializeSections(); // none left
    } else if (rows < count()) {
        initializeSections(0, rows - 1); // the rows past the new count go, walking nothing else
    }
}
