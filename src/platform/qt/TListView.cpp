#include "platform/qt/TListView.h"

#include "platform/qt/UniformRowHeader.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

TListView::TListView(QWidget* parent) : QTableView(parent) {
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setVerticalHeader(new UniformRowHeader(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FitRowHeight();
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(false); // the mark on the target row shows where a drop goes
    // While the list scrolls on under a resting cursor, the mark goes to the row beneath it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (DragPosition) {
            MarkDropTargetAt(*DragPosition);
        }
    });
}

int TListView::CurrentRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int TListView::DropTargetRow() const {
    return DropTarget.isValid() ? DropTarget.row() : -1;
}

void TListView::MarkDropTargetAt(const QPoint& position) {
    const QModelIndex index = indexAt(position);
    if (!index.isValid() || index.row() == DropTargetRow()) {
        return;
    }
    DropTarget = index.siblingAtColumn(0);
    viewport()->update();
}

void TListView::ClearDropTarget() {
    if (DropTarget.isValid()) {
        DropTarget = QPersistentModelIndex();
        viewport()->update();
    }
}

// The drag runs inside: when this returns it has ended, with a drop anywhere or with Esc.
void TListView::startDrag(Qt::DropActions supportedActions) {
    QTableView::startDrag(supportedActions);
    EndDrag();
}

void TListView::dragEnterEvent(QDragEnterEvent* event) {
    DragPasses(event);
}

void TListView::dragMoveEvent(QDragMoveEvent* event) {
    // The view's own handling keeps its auto-scroll going near the edges; what is accepted and
    // what is marked is decided here.
    QTableView::dragMoveEvent(event);
    DragPasses(event);
}

// A drag from elsewhere never marks a row; files are copied from where they are, never moved
// away by the program that drags them.
void TListView::DragPasses(QDragMoveEvent* event) {
    bool accept = false;
    emit DragOver(event->source(), &accept);
    if (!accept) {
        emit FilesDragOver(event->mimeData(), &accept);
        DraggingFiles = accept && (event->possibleActions() & Qt::CopyAction) != 0;
        if (DraggingFiles) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    DraggingFiles = false;
    DragPosition = event->position().toPoint();
    MarkDropTargetAt(*DragPosition);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// A row's drag that comes back to the empty space below the rows still drops on the row marked
// last, so the mark stays while the drag is away; the drag's end takes it off.
void TListView::dragLeaveEvent(QDragLeaveEvent* event) {
    StopFollowingDrag();
    event->accept();
}

void TListView::dropEvent(QDropEvent* event) {
    if (DraggingFiles) {
        emit FilesDrop(event->mimeData());
        event->setDropAction(Qt::CopyAction);
        event->accept();
        EndDrag();
        return;
    }
    MarkDropTargetAt(event->position().toPoint());
    emit DragDrop(event->source());
    // The handler has moved the row itself; a move action would make the view remove the
    // dragged row once more.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    EndDrag();
}

void TListView::StopFollowingDrag() {
    DraggingFiles = false;
    DragPosition.reset();
    stopAutoScroll();
    setState(NoState);
}

void TListView::EndDrag() {
    StopFollowingDrag();
    ClearDropTarget();
}

void TListView::keyPressEvent(QKeyEvent* event) {
    emit KeyDown(event->key());
    QTableView::keyPressEvent(event);
}

// Every row as high as a line of the list's font, as a report list's rows are.
void TListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitRowHeight();
    }
}

void TListView::FitRowHeight() {
    // What the style gives a cell of one line of text, as an item delegate asks it.
    QStyleOptionViewItem cell;
    initViewItemOption(&cell);
    cell.features |= QStyleOptionViewItem::HasDisplay;
    cell.text = QStringLiteral("Ag");
    const int height =
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), this).height();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
}

void TListView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!DropTarget.isValid()) {
        return;
    }
    QRect row = visualRect(DropTarget);
    row.setLeft(0);
    row.setRight(viewport()->width() - 1);
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(row.adjusted(1, 1, -1, -1));
}
