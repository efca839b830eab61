// A row dragged by the mouse, on an X server: the whole way from the press to the drop, which
// the offscreen platform cannot take (it performs no drag). Skipped on other platforms.
#include "QueueFixture.h"
#include "queue/TListView.h"
#include "support/QtSuites.h"

#include <QGuiApplication>
#include <QProcess>

class RealDragTest final : public QObject {
    Q_OBJECT

private slots:
    // W dropped on Y lands above Y; the view removes nothing by itself after the drop.
    void DragARowWithTheMouse() {
        if (QGuiApplication::platformName() != "xcb") {
            QSKIP("needs an X server and xdotool");
        }
        QueueFixture f;
        f.AddRows({"W", "X", "Y", "Z"});
        f.Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Window));
        auto* list = static_cast<TListView*>(f.Window.FileList);
        const auto centre = [list](int row) {
            return list->viewport()->mapToGlobal(
                list->visualItemRect(list->topLevelItem(row)).center());
        };
        const QPoint from = centre(0);
        const QPoint to = centre(2);
        // The user's hand: press, move past the drag distance, cross the list, let go. The pauses
        // give the X server's drag protocol its turns.
        const QString moves = QString("xdotool mousemove %1 %2 sleep 0.2 mousedown 1 sleep 0.2 "
                                      "mousemove %1 %3 sleep 0.2 mousemove %4 %5 sleep 0.2 "
                                      "mousemove %4 %6 sleep 0.3 mouseup 1")
                                  .arg(from.x())
                                  .arg(from.y())
                                  .arg(from.y() + 10)
                                  .arg(to.x())
                                  .arg(to.y() - 2)
                                  .arg(to.y());
        QProcess hand;
        hand.start("sh", {"-c", moves});
        QTRY_VERIFY_WITH_TIMEOUT(hand.state() == QProcess::NotRunning, 10000);
        QCOMPARE(hand.exitCode(), 0);
        const auto order = [list] {
            QString names;
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                names += ReadQueueRow(*list->topLevelItem(i)).InFile;
            }
            return names;
        };
        QTRY_COMPARE(order(), QString("XWYZ"));
        QCOMPARE(ReadQueueRow(*list->currentItem()).InFile, QString("W"));
        QCOMPARE(list->DropTargetRow(), -1);
    }
};

NETCARRY_QT_SUITE(RealDragTest);
#include "RealDragTest.moc"
