// The window is repainted at most once a frame, and what changed last is always painted.
#include "window/mainwnd/PaintPacing.h"

#include "support/QtSuites.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

namespace {

// Counts its paints and remembers the value each one showed.
class PaintCounter final : public QWidget {
public:
    int Value = 0;
    int Paints = 0;
    int PaintedValue = -1;

protected:
    void paintEvent(QPaintEvent*) override {
        ++Paints;
        PaintedValue = Value;
    }
};

} // namespace

class PaintPacingTest final : public QObject {
    Q_OBJECT

private slots:
    void ABurstOfChangesIsPaintedOnceAFrameAndTheLastOneAlways() {
        PaintCounter window;
        window.resize(100, 100);
        new PaintPacing(window, std::chrono::milliseconds(200));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.Paints > 0);
        const int before = window.Paints;

        // As a queue of small files changes the window between two passes of the event loop.
        for (int value = 1; value <= 100; ++value) {
            window.Value = value;
            window.update();
            QCoreApplication::processEvents();
        }
        QVERIFY2(window.Paints - before < 50, qPrintable(QString::number(window.Paints - before)));
        QTRY_COMPARE(window.PaintedValue, 100); // the deferred repaint came
    }
};

NETCARRY_QT_SUITE(PaintPacingTest);
#include "PaintPacingTest.moc"
