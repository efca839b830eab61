/*
 * Checks that Guarded runs a handler once and turns whatever it throws into one recorded error, so
 * that nothing thrown reaches the caller.
 */
#include "platform/qtcore/Guarded.h"

#include "support/QtSuites.h"
#include "support/RecordedPrompts.h"

#include <stdexcept>

class GuardedTest final : public QObject {
    Q_OBJECT

private slots:
    void ShowsTheMessageAndSkipsTheRest() {
        RecordedPrompts prompts;
        bool rest = false;
        Guarded(prompts, [&] {
            throw std::runtime_error("Значение \"ResumeTime\" неверного типа");
            rest = true;
        });
        QVERIFY(!rest);
        QCOMPARE(prompts.Errors, QStringList{"Значение \"ResumeTime\" неверного типа"});
    }

    void AnythingElseThrownIsShownToo() {
        RecordedPrompts prompts;
        // An int is no std::exception and has no what() to show, so only the number of messages is
        // checked, not the wording.
        Guarded(prompts, [] { throw 42; });
        QCOMPARE(prompts.Errors.size(), 1);
    }

    void AHandlerThatReturnsShowsNothing() {
        RecordedPrompts prompts;
        int runs = 0;
        Guarded(prompts, [&] { ++runs; });
        QCOMPARE(runs, 1);
        QVERIFY(prompts.Errors.isEmpty());
    }
};

NETCARRY_QT_SUITE(GuardedTest);
#include "GuardedTest.moc"
