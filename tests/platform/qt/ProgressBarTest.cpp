/*
 * Checks that the progress bar keeps 64-bit counts exactly while the int range of the Qt bar
 * beneath is scaled to fit. Each row sets a maximum and then a position, and compares both the
 * kept and the drawn values.
 */
#include "platform/qt/TProgressBar.h"
#include "support/QtSuites.h"

class ProgressBarTest final : public QObject {
    Q_OBJECT

private slots:
    // The 64-bit counts stay as they are; the bar's own range is scaled only when they do not
    // fit, and shows the same share of the file.
    void Scaling_data() {
        QTest::addColumn<qint64>("max");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<int>("barMax");
        QTest::addColumn<int>("barValue");
        QTest::newRow("fits") << qint64(300000) << qint64(150000) << 300000 << 150000;
        QTest::newRow("largest int") << qint64(INT_MAX) << qint64(INT_MAX) << INT_MAX << INT_MAX;
        // 2^31 is one more than INT_MAX, so both counts are halved.
        QTest::newRow("2 GiB") << (qint64(1) << 31) << (qint64(1) << 30) << (1 << 30) << (1 << 29);
        // Halving once leaves 2684354560, still above INT_MAX, so both are divided by 4.
        QTest::newRow("5 GiB, a fifth") << qint64(5) * (1 << 30) << qint64(1 << 30)
                                        << int(qint64(5) * (1 << 30) >> 2) << (1 << 28);
        // Qt draws a bar whose minimum and maximum are both 0 as busy, hence the maximum of 1.
        QTest::newRow("empty file: an empty bar, not a busy one")
            << qint64(0) << qint64(0) << 1 << 0;
        QTest::newRow("past the end is held at the end")
            << qint64(100) << qint64(120) << 100 << 100;
    }
    void Scaling() {
        QFETCH(qint64, max);
        QFETCH(qint64, position);
        QFETCH(int, barMax);
        QFETCH(int, barValue);
        TProgressBar bar;
        bar.SetMax(max);
        bar.SetPosition(position);
        QCOMPARE(bar.Max(), max);
        // Still 120 in the last row, though the bar's value stops at 100.
        QCOMPARE(bar.Position(), position);
        QCOMPARE(bar.minimum(), 0);
        QCOMPARE(bar.maximum(), barMax);
        QCOMPARE(bar.value(), barValue);
    }
};

NETCARRY_QT_SUITE(ProgressBarTest);
#include "ProgressBarTest.moc"
