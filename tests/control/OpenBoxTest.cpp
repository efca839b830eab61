#include "ControllerFixture.h"
#include "support/QtSuites.h"

#include <functional>

// An outcome's box does not wait for the user: the program goes on behind it, and what follows
// the box comes once it is closed, unless the transfer has moved on meanwhile.
class OpenBoxTest final : public QObject {
    Q_OBJECT

    // A read error without the automatic resume, its box kept open.
    static bool ReadErrorBoxOpen(ControllerFixture& f) {
        f.Prompts.KeepBoxesOpen = true;
        f.Enqueue("late.bin"); // not there yet
        f.StartQueue();
        return f.ServeUntilNoJob() && f.Prompts.OpenBoxes.size() == 1;
    }

private slots:
    void TheStatusFollowsTheBox() {
        ControllerFixture f;
        QVERIFY(ReadErrorBoxOpen(f));
        QCOMPARE(f.Control.Phase(), TransferPhase::ReadError);
        QVERIFY(!f.Display.Status.contains("ошибка"));
        f.Prompts.CloseBoxes();
        QVERIFY_PHASE(f, TransferPhase::ReadError);
    }

    // Whatever comes while the box shows, its closing later changes nothing of it.
    void WhatCameMeanwhileStays_data() {
        QTest::addColumn<std::function<void(ControllerFixture&)>>("meanwhile");
        QTest::addColumn<TransferPhase>("phase");
        QTest::newRow("resumed, the source back") << std::function([](ControllerFixture& f) {
            f.Source("late.bin", 200000);
            f.Control.Resume();
            QVERIFY(f.ServeUntilTransferring());
        }) << TransferPhase::Copying;
        QTest::newRow("the program ends")
            << std::function([](ControllerFixture& f) { f.Control.End(); }) << TransferPhase::Ended;
    }
    void WhatCameMeanwhileStays() {
        QFETCH(std::function<void(ControllerFixture&)>, meanwhile);
        QFETCH(TransferPhase, phase);
        ControllerFixture f;
        QVERIFY(ReadErrorBoxOpen(f));
        meanwhile(f);
        const QString status = f.Display.Status;
        f.Prompts.CloseBoxes();
        QCOMPARE(f.Control.Phase(), phase);
        QCOMPARE(f.Display.Status, status);
        QVERIFY(!f.Display.EndedWith);
    }

    // An unattended run ends once the box would have been closed, and it is closed at once.
    void AnUnattendedRunEndsAfterTheBox() {
        ControllerFixture f;
        f.Prompts.NoOneWatches = true;
        f.Prompts.KeepBoxesOpen = true;
        f.Enqueue("late.bin");
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QCOMPARE(f.Display.EndedWith, std::optional<int>(1));
        QVERIFY(f.Prompts.OpenBoxes.empty());
    }

    // After the end no command starts a job, whatever it was doing when the end came.
    void NothingStartsAfterTheEnd() {
        ControllerFixture f;
        f.Source("a.bin", 1000);
        f.Enqueue("a.bin");
        f.Control.End();
        f.Control.NextFile();
        f.Control.Resume();
        f.Control.ChooseAndDownload([] { return true; });
        QVERIFY(!f.Control.JobLive());
        QCOMPARE(f.Rows(), 1);
        QCOMPARE(f.Display.Phase, TransferPhase::Idle); // nothing more is shown
    }
};

NETCARRY_QT_SUITE(OpenBoxTest);
#include "OpenBoxTest.moc"
