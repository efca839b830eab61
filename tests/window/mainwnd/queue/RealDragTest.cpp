// Rows dragged by the mouse on an X server: the whole way from the press to the drop, which the
// offscreen platform cannot take (it performs no drag). Skipped on other platforms.
#include "QueueFixture.h"
#include "platform/qt/TListView.h"
#include "support/QtSuites.h"

#include <QGuiApplication>
#include <QProcess>

namespace {

QPoint Centre(TListView* list, int row) {
    return list->viewport()->mapToGlobal(list->visualRect(list->model()->index(row, 0)).center());
}

QStringList Order(TListView* list) {
    QStringList names;
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        names << list->model()->index(i, 0).data(QueueModel::InFileRole).toString();
    }
    return names;
}

} // namespace

class RealDragTest final : public QObject {
    Q_OBJECT

private:
    // The window shown with these rows; the list, or none when there is no X server.
    TListView* Show(QueueFixture& f, const QStringList& rows) {
        f.AddRows(rows);
        f.Window.show();
        if (!QTest::qWaitForWindowExposed(&f.Window)) {
            return nullptr;
        }
        return f.Window.FileList;
    }

    // Presses on `from`, moves past the drag distance and on through `path`, rests `rest`
    // seconds at the end, and ends the drag with `end` (xdotool's commands; letting go). The pauses
    // give the X server's drag protocol its turns; the window's event loop runs meanwhile.
    void Drag(QPoint from, const QList<QPoint>& path, double rest = 0.3,
              const QString& end = "mouseup 1") {
        QString commands = QString("xdotool mousemove %1 %2 sleep 0.2 mousedown 1 sleep 0.2 "
                                   "mousemove %1 %3 sleep 0.2")
                               .arg(from.x())
                               .arg(from.y())
                               .arg(from.y() + 10);
        for (const QPoint& point : path) {
            commands += QString(" mousemove %1 %2 sleep 0.2").arg(point.x()).arg(point.y());
        }
        commands += QString(" sleep %1 %2").arg(rest).arg(end);
        QProcess hand;
        hand.start("sh", {"-c", commands});
        QTRY_VERIFY_WITH_TIMEOUT(hand.state() == QProcess::NotRunning, 20000);
        QCOMPARE(hand.exitCode(), 0);
    }

private slots:
    void init() {
        if (QGuiApplication::platformName() != "xcb") {
            QSKIP("needs an X server and xdotool");
        }
    }

    // W dropped on Y lands above Y; the view removes nothing by itself after the drop.
    void DragARowWithTheMouse() {
        QueueFixture f;
        TListView* list = Show(f, {"W", "X", "Y", "Z"});
        QVERIFY(list != nullptr);
        const QPoint target = Centre(list, 2);
        Drag(Centre(list, 0), {target - QPoint(0, 2), target});
        QTRY_COMPARE(Order(list).join(""), QString("XWYZ"));
        QCOMPARE(list->currentIndex().data(QueueModel::InFileRole).toString(), QString("W"));
        QCOMPARE(list->DropTargetRow(), -1);
    }

    // Out of the window and back to the empty space below the rows: the drop counts for the row
    // marked last. Ended outside the list, or with Esc, the drag leaves no mark.
    void DragOutAndBack_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("order");
        QTest::newRow("back below the rows") << "back"
                                             << "XWYZ";
        QTest::newRow("dropped outside") << "outside"
                                         << "WXYZ";
        QTest::newRow("Esc below the rows") << "Esc"
                                            << "WXYZ";
    }
    void DragOutAndBack() {
        QFETCH(QString, way);
        QFETCH(QString, order);
        QueueFixture f;
        TListView* list = Show(f, {"W", "X", "Y", "Z"});
        QVERIFY(list != nullptr);
        const QPoint target = Centre(list, 2);
        const QRect frame = f.Window.frameGeometry();
        const QPoint outside(frame.right() + 60, target.y());
        const QRect last = list->visualRect(list->model()->index(3, 0));
        const QPoint below = list->viewport()->mapToGlobal(QPoint(
            last.center().x(), std::min(last.bottom() + 20, list->viewport()->height() - 5)));
        QList<QPoint> path{target - QPoint(0, 2), target, outside - QPoint(20, 0), outside};
        if (way != "outside") {
            path << below - QPoint(0, 2) << below;
        }
        Drag(Centre(list, 0), path, 0.3,
             way == "Esc" ? "key Escape sleep 0.3 mouseup 1" : "mouseup 1");
        QTRY_COMPARE(list->DropTargetRow(), -1);
        QTRY_COMPARE(Order(list).join(""), order);
    }

    // Resting at the bottom edge scrolls a long queue on; the row lands where the cursor is at
    // the drop, above the row under it.
    void DragScrollsALongQueue() {
        QueueFixture f;
        QStringList rows;
        for (int n = 0; n < 200; ++n) {
            rows << QString::number(n);
        }
        TListView* list = Show(f, rows);
        QVERIFY(list != nullptr);
        const QPoint edge = list->viewport()->mapToGlobal(
            QPoint(list->viewport()->width() / 2, list->viewport()->height() - 3));
        Drag(Centre(list, 0), {edge - QPoint(0, 20), edge}, 1.5);
        QTRY_VERIFY(Order(list).front() != "0");
        const int landed = int(Order(list).indexOf("0"));
        const QModelIndex below = list->indexAt(list->viewport()->mapFromGlobal(edge));
        QVERIFY2(landed > 20, qPrintable(QString::number(landed)));
        QCOMPARE(landed, below.row() - 1);
    }
};

NETCARRY_QT_SUITE(RealDragTest);
#include "RealDragTest.moc"
