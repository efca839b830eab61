/*
 * Checks how the queue's rows are added, moved, taken, removed and shown, on a model built in
 * memory with no window or store. Fill turns a string such as "WXYZ" into rows and Names reads the
 * rows back into a string, so one comparison covers both their order and their number. Signal
 * spies tell a real move from a remove and insert, which would give the same order.
 */
#include "queue/QueueModel.h"

#include "support/QtSuites.h"

#include <QSignalSpy>

namespace {

// A queue of rows named by their sources, one letter each.
void Fill(QueueModel& queue, const QString& names) {
    for (const QChar name : names) {
        queue.Add(QueueEntry::Of(QString(name).toUtf8(), "1б", ("/in/" + QString(name)).toUtf8()));
    }
}

QString Names(const QueueModel& queue) {
    QString names;
    for (const QueueEntry& entry : queue.All()) {
        names += entry.InFile;
    }
    return names;
}

} // namespace

class QueueModelTest final : public QObject {
    Q_OBJECT

private slots:
    void Move_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("result");
        // Row 0 goes in front of row 2 as numbered before the move: W leaves, lands before Y, and
        // so ends at index 1, not 2.
        QTest::newRow("down past one") << 0 << 2 << "XWYZ";
        // With four rows, 4 is one past the last and still valid as a destination; 5 below is not.
        QTest::newRow("to the end") << 1 << 4 << "WYZX";
        QTest::newRow("up to the front") << 3 << 0 << "ZWXY";
        QTest::newRow("before itself") << 2 << 2 << "WXYZ";
        // Y at 2 already stands in front of Z at 3, so this changes nothing, like a move before
        // itself.
        QTest::newRow("before the next") << 2 << 3 << "WXYZ";
        QTest::newRow("from outside") << 4 << 0 << "WXYZ";
        QTest::newRow("beyond the end") << 0 << 5 << "WXYZ";
    }
    // The row goes in front of the row that was `before`; a view sees a move, not a new row.
    void Move() {
        QFETCH(int, from);
        QFETCH(int, before);
        QFETCH(QString, result);
        QueueModel queue;
        Fill(queue, "WXYZ");
        // The spies start after Fill, or its own insertions would be counted.
        QSignalSpy moved(&queue, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserted(&queue, &QAbstractItemModel::rowsInserted);
        queue.Move(from, before);
        QCOMPARE(Names(queue), result);
        // An unchanged order also means that no move may be signalled.
        QCOMPARE(moved.size(), result == "WXYZ" ? 0 : 1);
        QCOMPARE(inserted.size(), 0);
    }

    void TakeFirstTakesRowZeroUntilNoneIsLeft() {
        QueueModel queue;
        Fill(queue, "WX");
        QCOMPARE(queue.TakeFirst()->InFile, QString("W"));
        QCOMPARE(queue.TakeFirst()->InFile, QString("X"));
        QVERIFY(!queue.TakeFirst());
        QCOMPARE(queue.Count(), 0);
    }

    void RemoveIgnoresARowThatIsNotThere() {
        QueueModel queue;
        Fill(queue, "WXY");
        // With three rows, these are the nearest indexes outside 0 to 2.
        for (int row : {-1, 3}) {
            queue.Remove(row);
        }
        QCOMPARE(Names(queue), QString("WXY"));
        queue.Remove(1);
        QCOMPARE(Names(queue), QString("WY"));
        queue.Clear();
        QCOMPARE(queue.rowCount(), 0);
    }

    // Four columns of text, a name that is not UTF-8 with a replacement character; the paths'
    // bytes under their roles in every one; nothing to edit or drop onto.
    void ColumnsShowTheEntry() {
        QueueModel queue;
        // The byte E9 opens a longer UTF-8 sequence that the dot breaks off, so it is shown as one
        // U+FFFD while the roles keep the byte.
        queue.Add(QueueEntry::Of("/S/x/lat\xe9.iso", "19Кб", "/in/lat\xe9.iso"));
        QCOMPARE(queue.columnCount(), 4);
        const QStringList shown = {"/S/x/", "lat\uFFFD.iso", "19Кб", "/in/lat\uFFFD.iso"};
        for (int column = 0; column < 4; ++column) {
            const QModelIndex cell = queue.index(0, column);
            QCOMPARE(cell.data().toString(), shown[column]);
            QCOMPARE(cell.data(QueueModel::InFileRole).toByteArray(),
                     QByteArray("/S/x/lat\xe9.iso"));
            QCOMPARE(cell.data(QueueModel::OutFileRole).toByteArray(),
                     QByteArray("/in/lat\xe9.iso"));
            QVERIFY(!(cell.flags() & (Qt::ItemIsEditable | Qt::ItemIsDropEnabled)));
            QVERIFY(cell.flags() & Qt::ItemIsDragEnabled);
        }
        QVERIFY(!queue.index(1, 0).data().isValid());
        QCOMPARE(queue.headerData(SizeFileColumn, Qt::Horizontal, Qt::TextAlignmentRole)
                     .value<Qt::Alignment>(),
                 Qt::AlignRight | Qt::AlignVCenter);
    }
};

NETCARRY_QT_SUITE(QueueModelTest);
#include "QueueModelTest.moc"
