/*
 * Checks ControlsOf as a plain lookup, without a controller or a job: a data table gives each
 * listed phase its expected controls, and a separate test covers the phase that has none of its
 * own.
 */
#include "control/TransferPhase.h"
#include "support/QtSuites.h"

// The controls each phase enables: the stopped phases wait for "Продолжить", the idle ones for a
// new choice, a copy for "Пауза"; a job that opens its files changes nothing yet.
class PhaseTableTest final : public QObject {
    Q_OBJECT

private slots:
    void Columns_data() {
        // Rows stream their values in this column order; four columns are bool, so two swapped
        // flags would still pass the type check and only change what is expected.
        QTest::addColumn<TransferPhase>("phase");
        QTest::addColumn<bool>("download");
        QTest::addColumn<bool>("pause");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("filePause");
        QTest::addColumn<bool>("fileResume");
        const QString pause = "Пауза";
        const QString resume = "Продолжить";
        QTest::newRow("idle") << TransferPhase::Idle << true << false << pause << false << false;
        QTest::newRow("copying") << TransferPhase::Copying << false << true << pause << true
                                 << false;
        // Each std::pair deduces const char* for its name, so literals of different lengths still
        // form one list type.
        for (auto [name, phase] : {std::pair{"paused", TransferPhase::Paused},
                                   std::pair{"resume pending", TransferPhase::ResumePending},
                                   std::pair{"read error", TransferPhase::ReadError},
                                   std::pair{"write error", TransferPhase::WriteError}}) {
            QTest::newRow(name) << phase << true << true << resume << false << true;
        }
        QTest::newRow("all done") << TransferPhase::AllDone << true << false << pause << false
                                  << false;
    }
    void Columns() {
        QFETCH(TransferPhase, phase);
        QFETCH(bool, download);
        QFETCH(bool, pause);
        QFETCH(QString, caption);
        QFETCH(bool, filePause);
        QFETCH(bool, fileResume);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(ControlsOf(phase),
                 (PhaseControls{download, pause, caption, filePause, fileResume}));
    }

    // An empty result means no change, unlike a PhaseControls with every flag false, which would
    // disable the controls.
    void OpeningKeepsWhatWasShown() { QVERIFY(!ControlsOf(TransferPhase::Opening)); }
};

NETCARRY_QT_SUITE(PhaseTableTest);
#include "PhaseTableTest.moc"
