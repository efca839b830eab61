// Moving rows of the queue by dragging, removing one with Delete, and clearing the queue.
#include "platform/qt/TListView.h"
#include "window/mainwnd/Mainwnd.h"

#include <QItemSelectionModel>

void TMainWndForm::OnListDragOver(QObject*, QObject* source, bool& accept) {
    // Only a list view of this program starts a drag the list can take: its own rows. A drag
    // from another program has no source here and is refused.
    accept = qobject_cast<TListView*>(source) != nullptr;
}

void TMainWndForm::OnListDragDrop(QObject* sender, QObject* source) {
    auto* receiver = qobject_cast<TListView*>(sender);
    auto* origin = qobject_cast<TListView*>(source);
    if (receiver == nullptr || origin == nullptr) {
        return;
    }
    const int s = origin->CurrentRow();
    int t = receiver->DropTargetRow();
    if (s < 0 || t < 0) {
        return;
    }
    if (s == t - 1) {
        t = t + 1; // onto the row directly below: the two change places
    }
    Queue.Move(s, t);
    // The moved row keeps the focus and is no longer selected, as a row put down anew.
    const int moved = t > s ? t - 1 : t;
    receiver->selectionModel()->setCurrentIndex(Queue.index(moved, 0),
                                                QItemSelectionModel::NoUpdate);
    receiver->clearSelection();
    if (Settings.AutoSave) {
        SaveQueue();
    }
}

void TMainWndForm::OnListKeyDown(QObject*, int key) {
    if (key == Qt::Key_Delete) {
        Queue.Remove(FileList->CurrentRow()); // nothing without a focused row
    }
    if (Settings.AutoSave) {
        SaveQueue(); // after every key press, whatever it changed
    }
}
