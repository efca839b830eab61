// Folder walks on the private smbd (tests/support/PrivateSmbd.sh): a nested folder on the guest
// share, one that needs a login, one that is not there, and a link that stops carrying anything
// midway.
#include "platform/smb/SmbLogin.h"
#include "queue/FolderWalk.h"
#include "support/ListedLogins.h"
#include "support/ServerTreeFixture.h"
#include "support/SmbServerFixture.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

struct Walked {
    WalkOutcome Outcome;
    QList<WalkedFile> Files;
    qint64 ElapsedMs = 0;
};

// Nothing found, and the one problem said names `folder`.
testing::AssertionResult NothingFoundAndNamed(const Walked& walked, const QByteArray& folder) {
    if (walked.Outcome.End != WalkEnd::Done || walked.Outcome.Found.Files != 0 ||
        walked.Outcome.Problems.size() != 1 ||
        !walked.Outcome.Problems[0].startsWith(QString::fromUtf8(folder))) {
        return testing::AssertionFailure() << walked.Outcome.Found.Files << " found; "
                                           << walked.Outcome.Problems.join('\n').toStdString();
    }
    return testing::AssertionSuccess();
}

class ServerFolderWalkTest : public SmbServerFixture {
protected:
    QByteArray Address(const std::string& host, const std::string& share,
                       const std::string& folder) const {
        return QByteArray::fromStdString("smb://" + host + "/" + share + "/" + folder);
    }
    QByteArray Into() const { return QByteArray::fromStdString(Target.Path().string()) + '/'; }

    // Walks `folder` into the test's folder; `onFound` runs at each batch.
    Walked Walk(const QByteArray& folder, std::shared_ptr<SmbLogins> logins = {},
                std::chrono::milliseconds limit = 5000ms, int batch = 512,
                const std::function<void()>& onFound = {}) {
        FolderWalk walk(folder, Into());
        walk.ServerLogins = std::move(logins);
        walk.BatchSize = batch;
        Walked walked;
        QEventLoop loop;
        QObject::connect(&walk, &FolderWalk::Found,
                         [&](const QList<WalkedFile>& files, const WalkCount&) {
                             walked.Files << files;
                             if (onFound) {
                                 onFound();
                             }
                         });
        QObject::connect(&walk, &FolderWalk::Ended, [&](const WalkOutcome& outcome) {
            walked.Outcome = outcome;
            loop.quit();
        });
        QTimer::singleShot(60s, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        walk.Start(limit);
        loop.exec();
        walked.ElapsedMs = clock.elapsed();
        return walked;
    }

    TempDir Target;
};

// Every file in the file manager's order, its source on the server, its target under the
// folder's name, its size as the server told it; the empty folder made at the end with the
// server's time.
TEST_F(ServerFolderWalkTest, ANestedGuestFolderIsWalkedInOrder) {
    ServerTreeFixture tree(PublicDir, "Сезон 1");
    const Walked walked = Walk(Address(Host, "public", "Сезон 1"));
    EXPECT_EQ(walked.Outcome.End, WalkEnd::Done);
    EXPECT_TRUE(walked.Outcome.Problems.isEmpty())
        << walked.Outcome.Problems.join('\n').toStdString();
    const auto expected = ServerTreeFixture::FilesInOrder();
    ASSERT_EQ(walked.Files.size(), expected.size());
    std::int64_t bytes = 0;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const auto& [relative, size] = expected[i];
        EXPECT_EQ(walked.Files[i].Source, Address(Host, "public", "Сезон 1/") + relative);
        EXPECT_EQ(walked.Files[i].Target, Into() + "Сезон 1/" + relative);
        EXPECT_EQ(walked.Files[i].Size, size) << relative.toStdString();
        bytes += size;
    }
    EXPECT_EQ(walked.Outcome.Found.Files, expected.size());
    EXPECT_EQ(walked.Outcome.Found.Bytes, bytes);
    struct stat empty {};
    ASSERT_EQ(::stat((Into() + "Сезон 1/Пусто").constData(), &empty), 0);
    EXPECT_TRUE(S_ISDIR(empty.st_mode));
    EXPECT_EQ(empty.st_mtime, 1'000'000'200);
}

// A share that lets no guest in: without a login the folder is named as not let in and nothing
// is found; with the login given the walk finds its files, and no password is in what it says.
TEST_F(ServerFolderWalkTest, AFolderNeedingALoginIsWalkedWithTheLoginGiven) {
    ServerTreeFixture tree(PrivateDir, "guarded tree");
    const QByteArray folder = Address(Host, "private", "guarded tree");
    const Walked refused = Walk(folder);
    EXPECT_TRUE(NothingFoundAndNamed(refused, folder));
    EXPECT_TRUE(refused.Outcome.Problems.value(0).endsWith(
        QStringLiteral(": сервер не пустил: нет пароля или он не принят")))
        << refused.Outcome.Problems.value(0).toStdString();

    auto logins =
        std::make_shared<ListedLogins>(std::deque<SmbLogin>{SmbLogin("", User, Password)});
    const Walked walked = Walk(folder, logins);
    EXPECT_EQ(walked.Outcome.End, WalkEnd::Done);
    EXPECT_EQ(walked.Files.size(), ServerTreeFixture::FilesInOrder().size());
    EXPECT_EQ(logins->Requests.size(), 1u) << "each folder logged in again";
    for (const QString& problem : walked.Outcome.Problems + refused.Outcome.Problems) {
        EXPECT_FALSE(problem.contains(QString::fromStdString(Password)));
    }
}

TEST_F(ServerFolderWalkTest, AMissingFolderIsNamed) {
    const QByteArray folder = Address(Host, "public", "no such folder");
    EXPECT_TRUE(NothingFoundAndNamed(Walk(folder), folder));
}

// The link stands still after the first batch: the walk ends within the limit of one listing,
// with the files found before it and the folder that did not answer named.
TEST_F(ServerFolderWalkTest, AStalledLinkEndsTheWalkInTimeWithWhatWasFound) {
    const char* relayPid = std::getenv("NETCARRY_RELAY_PID");
    if (RelayHost.empty() || relayPid == nullptr) {
        GTEST_SKIP() << "no relay: run through PrivateSmbd.sh --delay";
    }
    const pid_t relay = static_cast<pid_t>(std::stol(relayPid));
    constexpr int Folders = 40;
    const std::string root = PublicDir + "/many folders";
    ::mkdir(root.c_str(), 0755);
    for (int i = 0; i < Folders; ++i) {
        const std::string folder = root + "/" + std::to_string(i);
        ::mkdir(folder.c_str(), 0755);
        std::ofstream(folder + "/file.bin") << i;
        ::chmod((folder + "/file.bin").c_str(), 0644);
    }
    bool stalled = false;
    const Walked walked = Walk(Address(RelayHost, "public", "many folders"), {}, 1500ms, 1, [&] {
        if (!std::exchange(stalled, true)) {
            ::kill(relay, SIGUSR1);
        }
    });
    ::kill(relay, SIGUSR2);
    std::filesystem::remove_all(root);
    EXPECT_EQ(walked.Outcome.End, WalkEnd::NotAnswering);
    EXPECT_TRUE(
        walked.Outcome.SilentFolder.startsWith(Address(RelayHost, "public", "many folders")))
        << walked.Outcome.SilentFolder.toStdString();
    EXPECT_GE(walked.Outcome.Found.Files, 1);
    EXPECT_LT(walked.Outcome.Found.Files, Folders);
    EXPECT_EQ(walked.Files.size(), walked.Outcome.Found.Files);
    // The files found are the first ones, in order.
    for (qsizetype i = 0; i < walked.Files.size(); ++i) {
        EXPECT_EQ(walked.Files[i].Source, Address(RelayHost, "public", "many folders/") +
                                              QByteArray::number(i) + "/file.bin");
    }
    EXPECT_LT(walked.ElapsedMs, 1500 + 2000) << "the walk was held by the stalled link";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
