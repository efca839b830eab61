/*
 * Runs a VolumeSurvey on a made-up mount table and checks that its list is there as soon as Start
 * returns, while each status follows later through the event loop. Table supplies the mounts and
 * FakeVolumes the question put to each of them, so no real volume is touched. Tests that count
 * answers connect to VolumeAnswered before Start and then serve events until enough have come. The
 * gate in FakeVolumes decides when the held volumes may answer.
 */
#include "platform/volumes/VolumeSurvey.h"

#include "EventLoopWait.h"

#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Volumes whose name starts with "/held" answer only once the test lets them go; "/locked"
// answers that it cannot be entered; every other volume is ready.
struct FakeVolumes {
    // Shared with the questions, since their threads may still use both after the test has ended.
    std::shared_ptr<std::latch> Gate = std::make_shared<std::latch>(1);
    std::shared_ptr<std::atomic<int>> Asked = std::make_shared<std::atomic<int>>(0);

    VolumeSurvey::Question Question() const {
        return [gate = Gate, asked = Asked](const MountPoint& mount) {
            // Counted before the wait, so questions still held are included.
            ++*asked;
            if (mount.Path.startsWith("/held")) {
                gate->wait();
            }
            VolumeState state;
            state.Ready = mount.Path != "/locked";
            state.Error = state.Ready ? 0 : EACCES;
            return state;
        };
    }
    // Lets go the questions still waiting when a test ends, as "/held" is in the first test. The
    // gate is tried first because counting a latch below zero is undefined.
    ~FakeVolumes() {
        if (Gate->try_wait() == false) {
            Gate->count_down();
        }
    }
};

// The paths are kept by value and handed out in the given order on each read, so a second Start
// sees the same table.
VolumeSurvey::TableReader Table(std::vector<QByteArray> paths) {
    return [paths] {
        std::vector<MountPoint> mounts;
        for (const QByteArray& path : paths) {
            mounts.push_back({path, "ext4", "/dev/sda1"});
        }
        return mounts;
    };
}

std::vector<QByteArray> Paths(const VolumeSurvey& survey) {
    std::vector<QByteArray> paths;
    for (const SurveyedVolume& volume : survey.Volumes()) {
        paths.push_back(volume.Mount.Path);
    }
    return paths;
}

TEST(VolumeSurvey, TheListIsThereAtOnceAndEachVolumeAnswersLater) {
    const FakeVolumes fake;
    VolumeSurvey survey(Table({"/mnt/b", "/locked", "/held", "/"}), fake.Question(), 60s);
    std::vector<int> answered;
    QObject::connect(&survey, &VolumeSurvey::VolumeAnswered,
                     [&answered](int index) { answered.push_back(index); });
    survey.Start();
    // The table was given in another order: the survey sorts its volumes by path. No events have
    // been served since Start, so no answer can have changed a status yet.
    EXPECT_EQ(Paths(survey), (std::vector<QByteArray>{"/", "/held", "/locked", "/mnt/b"}));
    for (const SurveyedVolume& volume : survey.Volumes()) {
        EXPECT_EQ(volume.Status, VolumeStatus::Asking) << volume.Mount.Path.constData();
    }
    // Three of the four answer; "/held" has a limit of 60 s and is still being asked when the
    // checks below run.
    ASSERT_TRUE(ServeEventsUntil([&] { return answered.size() == 3; }));
    EXPECT_EQ(survey.Find("/")->Status, VolumeStatus::Ready);
    EXPECT_EQ(survey.Find("/locked")->Status, VolumeStatus::NotReady);
    EXPECT_EQ(survey.Find("/locked")->State.Error, EACCES);
    EXPECT_EQ(survey.Find("/mnt/b")->Status, VolumeStatus::Ready);
    EXPECT_EQ(survey.Find("/held")->Status, VolumeStatus::Asking);
}

TEST(VolumeSurvey, AVolumeSilentPastTheLimitIsNotAnswering) {
    const FakeVolumes fake;
    VolumeSurvey survey(Table({"/held", "/held/inner"}), fake.Question(), 0ms);
    int answered = 0;
    QObject::connect(&survey, &VolumeSurvey::VolumeAnswered, [&answered] { ++answered; });
    survey.Start();
    // Passing the limit is announced like an answer, so the count reaches 2 although neither
    // volume has said anything.
    ASSERT_TRUE(ServeEventsUntil([&] { return answered == 2; }));
    EXPECT_EQ(survey.Find("/held")->Status, VolumeStatus::NotAnswering);
    EXPECT_EQ(survey.Find("/held/inner")->Status, VolumeStatus::NotAnswering);
    // Hung marks are kept for the whole process: the next tests find these volumes answering.
    fake.Gate->count_down();
    EXPECT_TRUE(
        ServeEventsUntil([] { return !IsVolumeHung("/held") && !IsVolumeHung("/held/inner"); }));
}

TEST(VolumeSurvey, AnEmptyTableGivesTheRoot) {
    const FakeVolumes fake;
    VolumeSurvey survey(Table({}), fake.Question(), 60s);
    survey.Start();
    // Only the list is checked here, so no events need to be served.
    EXPECT_EQ(Paths(survey), std::vector<QByteArray>{"/"});
}

TEST(VolumeSurvey, AnswersDueFromAnEarlierStartAreDropped) {
    const FakeVolumes fake;
    VolumeSurvey survey(Table({"/", "/held/one"}), fake.Question(), 60s);
    std::vector<int> answered;
    QObject::connect(&survey, &VolumeSurvey::VolumeAnswered,
                     [&answered](int index) { answered.push_back(index); });
    survey.Start(); // "/" answers, "/held/one" waits
    ASSERT_TRUE(ServeEventsUntil([&] { return answered.size() == 1; }));
    survey.Start();
    // "/" answers a second time. "/held/one" is within its 60 s and not hung, so this round asks
    // it again although the first question is still waiting.
    ASSERT_TRUE(ServeEventsUntil([&] { return answered.size() == 2; }));
    fake.Gate->count_down(); // both rounds' "/held/one" come back now
    ASSERT_TRUE(ServeEventsUntil([&] { return answered.size() >= 3; }));
    ServeEventsUntil([] { return false; }, 100);
    // The three are "/" from each round and "/held/one" from the second; the 100 ms served above
    // give the dropped answer time to show up if it were delivered. Each of the two rounds asked
    // both volumes, which makes 4 questions.
    EXPECT_EQ(answered.size(), 3u);
    EXPECT_EQ(*fake.Asked, 4);
    EXPECT_EQ(survey.Find("/held/one")->Status, VolumeStatus::Ready);
}

} // namespace
