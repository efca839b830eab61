// Moving rows of the queue by dragging, removing one with Delete, and clearing the queue.
#include "window/Mainwnd.h"
#include "window/TListView.h"

#include <QPushButton>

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
    QTreeWidgetItem* dragged = origin->currentItem();
    const int s = dragged != nullptr ? origin->indexOfTopLevelItem(dragged) : -1;
    int t = receiver->DropTargetRow();
    if (s < 0 || t < 0) {
        return;
    }
    if (s == t - 1) {
        t = t + 1; // onto the row directly below: the two change places
    }
    QTreeWidgetItem* moved = dragged->clone();
    receiver->insertTopLevelItem(t, moved);
    // The focus goes to the new row before the dragged one goes, so that the list does not pass
    // the focus and the selection on to a neighbour of the removed row.
    receiver->setCurrentItem(moved, 0, QItemSelectionModel::NoUpdate);
    delete dragged;
    if (Settings.AutoSave) {
        SaveQueue();
    }
}

void TMainWndForm::OnListKeyDown(QObject*, int key) {
    if (key == Qt::Key_Delete) {
        delete FileList->currentItem(); // nothing without a focused row
    }
    if (Settings.AutoSave) {
        SaveQueue(); // after every key press, whatever it changed
    }
}

void TMainWndForm::ClearQueueButtonClick(QObject*) {
    FileList->clear();
    NextFileButton->setEnabled(false);
    if (Settings.AutoSave) {
        SaveQueue();
    }
}
