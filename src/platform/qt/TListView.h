#pragma once

#include <QMimeData>
#include <QPersistentModelIndex>
#include <QTableView>
#include <optional>

// The queue's list view. Pressing the mouse on a row and moving it starts a drag by itself;
// while a drag passes over the list, the row under the cursor carries the drop-target mark,
// which stays on the last row it was on while the cursor is over empty space or outside the list,
// until the drag ends. Files dragged in
// from a file manager mark no row. What may be dropped and what a drop does is the window's: the
// list only reports. It shows the queue's model, which only the window's handlers change.
//
// A drop never lets the view move or remove rows by itself, so the window's handler is the only
// thing that changes the rows.
//
// A table without grid, row headers or tab stops between the cells shows the rows as a report
// list does. A tree view would lay out every row again whenever one is taken from the head or
// deleted, which in a queue of 100,000 costs more than the copy of a small file; a table's rows
// all have one height, so it keeps nothing per row but the model's, and its row header takes a
// removed row off without walking the others (UniformRowHeader).
class TListView final : public QTableView {
    Q_OBJECT

public:
    explicit TListView(QWidget* parent = nullptr);

    // The column captions.
    QHeaderView* header() const { return horizontalHeader(); }

    // The row with the keyboard focus, -1 when none has it.
    int CurrentRow() const;
    // The drop-target row, -1 while no row is marked.
    int DropTargetRow() const;
    // Marks the row at `position` (viewport coordinates); over empty space the mark stays.
    void MarkDropTargetAt(const QPoint& position);
    void ClearDropTarget();

signals:
    // Something is dragged over the list; the handler sets *accept.
    void DragOver(QObject* source, bool* accept);
    // Something accepted by DragOver is dropped on the list.
    void DragDrop(QObject* source);
    // What DragOver refused, files from another program perhaps, is dragged over the list; the
    // handler sets *accept.
    void FilesDragOver(const QMimeData* data, bool* accept);
    // Something accepted by FilesDragOver is dropped on the list.
    void FilesDrop(const QMimeData* data);
    // A key is pressed while the list has the keyboard focus, before the list handles it.
    void KeyDown(int key);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitRowHeight();
    void DragPasses(QDragMoveEvent* event);
    void StopFollowingDrag(); // the drag is no longer over the list
    void EndDrag();

    QPersistentModelIndex DropTarget;
    bool DraggingFiles = false;         // the drag over the list is one that FilesDragOver accepted
    std::optional<QPoint> DragPosition; // where an accepted drag is over the list
};
