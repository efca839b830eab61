/*
 * Puts questions to another thread through AskOffThread and AskWithin and checks that each ends in
 * an answer, or in nothing once its limit passes, and that a volume with an overdue question
 * counts as hung until that question returns. HeldQuestion keeps a question waiting on a latch
 * until the test releases it, and Answers records what is delivered while ServeEventsUntil runs
 * the event loop. Hung marks go by volume name and outlast a test, so a test that leaves one in
 * this process releases its question and waits for the volume to recover.
 */
#include "platform/volumes/BoundedAsk.h"

#include "EventLoopWait.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr AskLimit Plenty = 60s; // for answers that come at once
constexpr AskLimit AtOnce = 0ms; // for questions the test holds: the limit passes first

// A question the test holds until it lets it go, counting how often it was asked.
struct HeldQuestion {
    // Gate and counter are shared with the question's thread, which may still be using them after
    // this object is gone.
    std::shared_ptr<std::latch> Gate = std::make_shared<std::latch>(1);
    std::shared_ptr<std::atomic<int>> Asked = std::make_shared<std::atomic<int>>(0);

    // Functions made from one object share its gate and its count, so `Asked` adds up over all of
    // them, whatever answer each would give.
    std::function<int()> Question(int answer) const {
        return [gate = Gate, asked = Asked, answer] {
            ++*asked;
            gate->wait();
            return answer;
        };
    }
    // Call this once per object: the latch starts at 1, and counting it below zero is undefined.
    void Release() const { Gate->count_down(); }
};

// Every answer a receiver got, with the thread it came on.
struct Answers {
    std::vector<std::optional<int>> Got;
    std::vector<QThread*> Threads;

    // The returned function keeps a pointer to this object, so it must stay in place as long as a
    // delivery can still come.
    std::function<void(std::optional<int>)> Deliver() {
        return [this](std::optional<int> answer) {
            Got.push_back(answer);
            Threads.push_back(QThread::currentThread());
        };
    }
};

// After a held question given up is let go, the volume counts as answering again once its
// thread is through.
bool VolumeRecovers(const QByteArray& volume) {
    return ServeEventsUntil([&volume] { return !IsVolumeHung(volume); });
}

TEST(BoundedAsk, TheAnswerArrivesOnTheAskingThreadAfterTheCall) {
    QObject receiver;
    Answers answers;
    AskOffThread<int>(
        &receiver, "/quick", [] { return 42; }, Plenty, answers.Deliver());
    // A delivery needs the event loop, which has not run yet, so this holds even if the question's
    // thread is already through.
    EXPECT_TRUE(answers.Got.empty()) << "delivered inside the call";
    ASSERT_TRUE(ServeEventsUntil([&] { return !answers.Got.empty(); }));
    EXPECT_EQ(answers.Got, (std::vector<std::optional<int>>{42}));
    EXPECT_EQ(answers.Threads.front(), QThread::currentThread());
    EXPECT_FALSE(IsVolumeHung("/quick"));
}

TEST(BoundedAsk, AQuestionPastItsLimitGetsNoAnswerAndItsLateAnswerIsDropped) {
    QObject receiver;
    Answers answers;
    const HeldQuestion held;
    AskOffThread<int>(&receiver, "/late", held.Question(7), AtOnce, answers.Deliver());
    ASSERT_TRUE(ServeEventsUntil([&] { return !answers.Got.empty(); }));
    // The gate is still closed and the limit is 0 ms, so the empty answer can only stem from the
    // limit.
    EXPECT_EQ(answers.Got, (std::vector<std::optional<int>>{std::nullopt}));
    EXPECT_TRUE(IsVolumeHung("/late"));

    held.Release();
    ASSERT_TRUE(VolumeRecovers("/late"));
    // One more round of the event loop gives a late answer its chance to arrive; without it the
    // count below could stay at 1 merely because nothing was served.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.Got.size(), 1u);
}

TEST(BoundedAsk, AHungVolumeIsNotAskedAgainUntilItsQuestionComesBack) {
    QObject receiver;
    Answers first, again, elsewhere;
    const HeldQuestion held;
    AskOffThread<int>(&receiver, "/hung", held.Question(1), AtOnce, first.Deliver());
    ASSERT_TRUE(ServeEventsUntil([&] { return !first.Got.empty(); }));

    // This gate stays closed while the volume is hung. The limit of 60 s is longer than the 10 s
    // ServeEventsUntil waits, so the empty answer must come from the question being refused, not
    // from its limit passing.
    const HeldQuestion notRun;
    AskOffThread<int>(&receiver, "/hung", notRun.Question(2), Plenty, again.Deliver());
    EXPECT_TRUE(again.Got.empty()) << "delivered inside the call";
    AskOffThread<int>(
        &receiver, "/other", [] { return 3; }, Plenty, elsewhere.Deliver());
    ASSERT_TRUE(ServeEventsUntil([&] { return !again.Got.empty() && !elsewhere.Got.empty(); }));
    EXPECT_EQ(again.Got, (std::vector<std::optional<int>>{std::nullopt}));
    EXPECT_EQ(*notRun.Asked, 0);
    EXPECT_EQ(elsewhere.Got, (std::vector<std::optional<int>>{3}));
    // The waiting form refuses a hung volume too: it returns nothing, and the count stays at 0.
    EXPECT_EQ(AskWithin<int>("/hung", notRun.Question(4), Plenty), std::nullopt);
    EXPECT_EQ(*notRun.Asked, 0);
    // Nobody waits here when the test passes; opening the gate frees a thread that would otherwise
    // hang if the question had been run after all.
    notRun.Release();

    held.Release();
    ASSERT_TRUE(VolumeRecovers("/hung"));
    Answers recovered;
    AskOffThread<int>(
        &receiver, "/hung", [] { return 5; }, Plenty, recovered.Deliver());
    ASSERT_TRUE(ServeEventsUntil([&] { return !recovered.Got.empty(); }));
    EXPECT_EQ(recovered.Got, (std::vector<std::optional<int>>{5}));
}

TEST(BoundedAsk, QuestionsWithinTheirLimitRunSideBySideOnOneVolume) {
    QObject receiver;
    Answers first, second;
    const HeldQuestion held;
    AskOffThread<int>(&receiver, "/busy", held.Question(1), Plenty, first.Deliver());
    AskOffThread<int>(
        &receiver, "/busy", [] { return 2; }, Plenty, second.Deliver());
    // The second answer comes while the first question is still held, which a single thread taking
    // them in turn could not manage.
    ASSERT_TRUE(ServeEventsUntil([&] { return !second.Got.empty(); }));
    EXPECT_EQ(second.Got, (std::vector<std::optional<int>>{2}));
    EXPECT_TRUE(first.Got.empty());
    held.Release();
    ASSERT_TRUE(ServeEventsUntil([&] { return !first.Got.empty(); }));
    EXPECT_EQ(first.Got, (std::vector<std::optional<int>>{1}));
}

TEST(BoundedAsk, NothingIsDeliveredToAReceiverThatIsGone) {
    Answers answers;
    const HeldQuestion held;
    auto returned = std::make_shared<std::latch>(1);
    {
        // The receiver dies at the end of this block while its question is still held, so the
        // answer is ready only after it is gone.
        QObject receiver;
        AskOffThread<int>(
            &receiver, "/gone",
            [question = held.Question(1), returned] {
                const int answer = question();
                returned->count_down();
                return answer;
            },
            Plenty, answers.Deliver());
    }
    held.Release();
    returned->wait();
    // The question's thread posts, if at all, just after it returned.
    ServeEventsUntil([] { return false; }, 100);
    EXPECT_TRUE(answers.Got.empty());
}

TEST(BoundedAsk, ADeliveryMayDeleteItsReceiver) {
    auto* receiver = new QObject;
    bool delivered = false;
    // The receiver is deleted from inside its own delivery, so whatever runs after the callback
    // must not touch it.
    AskOffThread<int>(
        receiver, "/quick", [] { return 1; }, Plenty,
        [&delivered, receiver](std::optional<int>) {
            delivered = true;
            delete receiver;
        });
    ASSERT_TRUE(ServeEventsUntil([&] { return delivered; }));
    QCoreApplication::processEvents(); // the answer's own cleanup runs without its receiver
}

TEST(BoundedAsk, AWaitWithinALimitGivesTheAnswerOrNothing) {
    EXPECT_EQ(AskWithin<int>(
                  "/quick", [] { return 9; }, Plenty),
              9);

    const HeldQuestion held;
    EXPECT_EQ(AskWithin<int>("/held", held.Question(1), AtOnce), std::nullopt);
    EXPECT_TRUE(IsVolumeHung("/held"));
    held.Release();
    EXPECT_TRUE(VolumeRecovers("/held"));
}

TEST(BoundedAsk, AQuestionThatThrowsAnswersNothing) {
    EXPECT_EQ(AskWithin<int>(
                  "/throws", []() -> int { throw std::runtime_error("x"); }, Plenty),
              std::nullopt);
    // A question that throws has still come back within its limit, so it leaves no hung mark.
    EXPECT_FALSE(IsVolumeHung("/throws"));
}

TEST(BoundedAskDeathTest, TheProcessEndsWhileAQuestionStillHangs) {
    // In this style the child starts the test program anew instead of going on from a plain fork,
    // which would copy only the calling thread of a process where earlier tests have started
    // others.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto* never = new std::latch(1); // never let go, never freed
            AskWithin<int>(
                "/never",
                [never] {
                    never->wait();
                    return 0;
                },
                AtOnce);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
