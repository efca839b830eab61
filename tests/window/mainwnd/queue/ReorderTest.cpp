#include "QueueFixture.h"
#include "platform/qt/TListView.h"
#include "support/QtSuites.h"

#include <QAction>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>

namespace {

// The window shown, with the rows W X Y Z; a row is named by its source.
struct ListFixture : QueueFixture {
    ListFixture() {
        Window.show();
        AddRows({"W", "X", "Y", "Z"});
        List = Window.FileList;
    }

    QStringList Order() const {
        QStringList names;
        for (const QueueEntry& entry : Window.Queue.All()) {
            names << entry.InFile;
        }
        return names;
    }
    QStringList StoredOrder() const {
        QStringList names;
        for (const QString& entry : StoredEntries()) {
            names << entry.section('|', 0, 0);
        }
        return names;
    }
    QModelIndex At(int row) const { return Window.Queue.index(row, 0); }
    QPoint Centre(int row) const { return List->visualRect(At(row)).center(); }
    QPoint BelowTheRows() const {
        const QRect last = List->visualRect(At(Window.Queue.Count() - 1));
        return {last.center().x(), last.bottom() + 20};
    }
    // What a drag of row `dragged` does when it passes over `over` (points in the list) and is
    // dropped at the last of them.
    void Drag(int dragged, const QList<QPoint>& over) {
        List->setCurrentIndex(At(dragged));
        for (const QPoint& point : over) {
            List->MarkDropTargetAt(point);
        }
        Window.OnListDragDrop(List, List);
    }

    TListView* List = nullptr;
};

int Row(const QString& name) {
    return QString("WXYZ").indexOf(name);
}

} // namespace

class ReorderTest final : public QObject {
    Q_OBJECT

private slots:
    void Drop_data() {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("result");
        QTest::newRow("W on X") << "W"
                                << "X"
                                << "XWYZ";
        QTest::newRow("W on Y") << "W"
                                << "Y"
                                << "XWYZ";
        QTest::newRow("W on Z") << "W"
                                << "Z"
                                << "XYWZ";
        QTest::newRow("Y on Z") << "Y"
                                << "Z"
                                << "WXZY";
        QTest::newRow("Z on Y") << "Z"
                                << "Y"
                                << "WXZY";
        QTest::newRow("Y on W") << "Y"
                                << "W"
                                << "YWXZ";
        QTest::newRow("Z on W") << "Z"
                                << "W"
                                << "ZWXY";
        QTest::newRow("X on X") << "X"
                                << "X"
                                << "WXYZ";
    }
    // The moved row holds the focus without being selected, and the queue is saved.
    void Drop() {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(QString, result);
        ListFixture f;
        f.Window.Settings.AutoSave = true;
        f.List->selectionModel()->select(f.At(Row(dragged)), QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        f.Drag(Row(dragged), {f.Centre(Row(target))});
        QCOMPARE(f.Order().join(""), result);
        QCOMPARE(f.StoredOrder().join(""), result);
        QVERIFY(f.List->CurrentRow() >= 0);
        QCOMPARE(f.Window.Queue.At(f.List->CurrentRow()),
                 QueueEntry::Of(dragged.toUtf8(), "-1б", ("/in/" + dragged).toUtf8()));
        QCOMPARE(f.List->selectionModel()->selectedIndexes(), QModelIndexList{});
    }

    // Over empty space the mark stays on the last row it was on.
    void DropOnEmptySpace() {
        ListFixture f;
        f.Drag(0, {f.Centre(1), f.Centre(2), f.BelowTheRows()});
        QCOMPARE(f.Order().join(""), QString("XWYZ"));
    }

    // A drag that has left the list and comes back to the empty space below the rows drops on
    // the row it marked last.
    void DropOnEmptySpaceAfterLeavingTheList() {
        ListFixture f;
        f.List->setCurrentIndex(f.At(0));
        f.List->MarkDropTargetAt(f.Centre(1));
        f.List->MarkDropTargetAt(f.Centre(2));
        QDragLeaveEvent leave;
        QApplication::sendEvent(f.List->viewport(), &leave);
        QCOMPARE(f.List->DropTargetRow(), 2);
        f.Drag(0, {f.BelowTheRows()});
        QCOMPARE(f.Order().join(""), QString("XWYZ"));
    }

    // However the drag of a row ends, with a drop elsewhere or with Esc, its mark goes with it.
    // (The offscreen platform ends every drag at once.)
    void TheDragsEndTakesTheMarkAway() {
        ListFixture f;
        f.List->MarkDropTargetAt(f.Centre(2)); // as a drag that went away left it
        const QPoint from = f.Centre(0);
        QTest::mousePress(f.List->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        for (const QPoint& to : {from + QPoint(0, 2), from + QPoint(0, 30)}) {
            QMouseEvent move(QEvent::MouseMove, to, f.List->viewport()->mapToGlobal(to),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.List->viewport(), &move);
        }
        QCOMPARE(f.List->DropTargetRow(), -1);
        QCOMPARE(f.Order().join(""), QString("WXYZ"));
    }

    // Without a focused row or a marked row a drop changes nothing and saves nothing.
    void DropWithARowMissing_data() {
        QTest::addColumn<bool>("focused");
        QTest::newRow("no focused row") << false;
        QTest::newRow("no drop-target row") << true;
    }
    void DropWithARowMissing() {
        QFETCH(bool, focused);
        ListFixture f;
        f.Window.Settings.AutoSave = true;
        if (focused) {
            f.Drag(0, {f.BelowTheRows()});
        } else {
            f.List->MarkDropTargetAt(f.Centre(2));
            f.List->setCurrentIndex(QModelIndex());
            f.Window.OnListDragDrop(f.List, f.List);
        }
        QCOMPARE(f.Order().join(""), QString("WXYZ"));
        QCOMPARE(f.StoredNames(), QStringList{});
    }

    void DragOverAcceptsOnlyTheList() {
        ListFixture f;
        QTableView plainList; // a list view of another kind
        for (auto [source, accepted] : {std::pair<QObject*, bool>{f.List, true},
                                        {&plainList, false},
                                        {&f.Window, false},
                                        {nullptr, false}}) {
            bool accept = !accepted;
            f.Window.OnListDragOver(f.List, source, accept);
            QCOMPARE(accept, accepted);
        }
    }

    // Files dragged in from another program come without a source in this process: they mark
    // no row and move none; the drop queues them behind the rows (FileDropTest).
    void DragFromAnotherProgram() {
        ListFixture f;
        f.Window.Settings.SaveToPath = f.Path("").toUtf8();
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(f.MakeFile("a.bin"))});
        QSignalSpy asked(f.List, &TListView::DragOver);
        QDragEnterEvent enter(f.Centre(1), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(f.List->viewport(), &enter);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][0].value<QObject*>(), nullptr);
        QVERIFY(enter.isAccepted());
        QCOMPARE(f.List->DropTargetRow(), -1);
        f.List->setCurrentIndex(f.At(0));
        QDropEvent drop(QPointF(f.Centre(1)), Qt::CopyAction | Qt::MoveAction, &files,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.List->viewport(), &drop);
        QCOMPARE(f.Order().join(""), QString("WXYZ") + f.Path("a.bin"));
    }

    void DeleteRemovesTheMovedRow() {
        ListFixture f;
        f.Drag(3, {f.Centre(1)});
        QCOMPARE(f.Order().join(""), QString("WZXY"));
        QTest::keyClick(f.List, Qt::Key_Delete);
        QCOMPARE(f.Order().join(""), QString("WXY"));
    }

    // Every key that reaches the list saves with AutoSave on, whatever it changed.
    void KeysSave_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("autoSave");
        QTest::addColumn<QString>("stored");
        QTest::newRow("arrow") << int(Qt::Key_Down) << true << "WXYZ";
        QTest::newRow("letter") << int(Qt::Key_Q) << true << "WXYZ";
        QTest::newRow("Delete") << int(Qt::Key_Delete) << true << "XYZ";
        QTest::newRow("Delete, AutoSave off") << int(Qt::Key_Delete) << false << "";
    }
    void KeysSave() {
        QFETCH(int, key);
        QFETCH(bool, autoSave);
        QFETCH(QString, stored);
        ListFixture f;
        f.List->setCurrentIndex(f.At(0));
        f.Window.Settings.AutoSave = autoSave;
        QTest::keyClick(f.List, Qt::Key(key));
        QCOMPARE(f.StoredOrder().join(""), stored);
    }

    // Delete without a focused row removes nothing, and the empty list is saved all the same.
    void DeleteInAnEmptyList() {
        QueueFixture f;
        f.StoreEntry(0, "/s/old", "/in/old", "1б");
        f.Window.Settings.AutoSave = true;
        QTest::keyClick(f.Window.FileList, Qt::Key_Delete);
        QCOMPARE(f.StoredNames(), QStringList{});
    }

    // Deleting the last row leaves "Следующий файл" enabled; clearing the queue disables it.
    void NextFileButtonAfterDeleteAndClear() {
        QueueFixture f;
        f.AddRows({"/s/a"});
        f.Window.NextFileButton->setEnabled(true);
        f.Window.FileList->setCurrentIndex(f.Window.Queue.index(0, 0));
        QTest::keyClick(f.Window.FileList, Qt::Key_Delete);
        QCOMPARE(f.Rows(), QStringList{});
        QVERIFY(f.Window.NextFileButton->isEnabled());
        f.Window.ClearQueueButton->click();
        QVERIFY(!f.Window.NextFileButton->isEnabled());
    }

    // Clearing during a copy leaves the copy alone; the store keeps just the current transfer.
    void ClearDuringACopy_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("ClearQueueButton") << "ClearQueueButton";
        QTest::newRow("N6") << "N6";
    }
    void ClearDuringACopy() {
        QFETCH(QString, command);
        QueueFixture f;
        f.Window.Settings.AutoSave = true;
        f.AddRows({"/s/a", "/s/b"});
        f.StartLiveJob();
        if (command == "N6") {
            f.Window.N6->trigger();
        } else {
            f.Window.ClearQueueButton->click();
        }
        QCOMPARE(f.Rows(), QStringList{});
        QVERIFY(f.Window.Control.JobLive());
        QCOMPARE(f.StoredEntries(), QStringList{f.Window.Control.CurrentSource() + '|' +
                                                f.Window.Control.CurrentTarget() + "|-1б"});
    }
};

NETCARRY_QT_SUITE(ReorderTest);
#include "ReorderTest.moc"
