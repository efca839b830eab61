/*
 * Checks how one start of the program hands its request to a running owner through a Unix socket.
 * A HandoverListener on a path passes each request to its handler, and SendHandoverToSocket
 * returns what became of it: answered, nobody there, or no answer by the deadline. Other tests
 * give DecodeHandover damaged bytes directly, without a socket, and compare the keys made from
 * store paths.
 */
#include "platform/qtcore/HandoverSocket.h"

#include "support/QtSuites.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Lets QTest keep a Handover in a data column and QFETCH take it out again.
Q_DECLARE_METATYPE(Handover)

namespace {

using namespace std::chrono_literals;

// Turns a limit into a point in time on the steady clock, so a change of the system time does not
// move it.
HandoverDeadline In(std::chrono::milliseconds limit) {
    return std::chrono::steady_clock::now() + limit;
}

// A listener that records what it was handed and answers as told.
struct RecordingListener {
    explicit RecordingListener(const std::string& path,
                               HandoverAnswer answer = HandoverAnswer::Taken)
        : Listener(path, [this, answer](const Handover& handover) {
              // The handler can run while the test's own thread is busy sending, so the list is
              // touched only under Lock.
              const std::lock_guard lock(Lock);
              Received.push_back(handover);
              return answer;
          }) {}
    // Returns a copy made under the lock, so the caller can read it without holding Lock.
    std::vector<Handover> Taken() {
        const std::lock_guard lock(Lock);
        return Received;
    }
    std::mutex Lock;
    std::vector<Handover> Received;
    // Declared last, so it is destroyed first: its handler uses Lock and Received, which must
    // still exist until it is gone.
    HandoverListener Listener;
};

} // namespace

class HandoverSocketTest final : public QObject {
    Q_OBJECT

private slots:
    // Paths go as the bytes they are, also where they are not UTF-8 or hold a line break.
    void ARequestArrivesWholeAndIsAnswered_data() {
        QTest::addColumn<Handover>("handover");
        QTest::addColumn<int>("answer");
        // \xe9 alone is not valid UTF-8. The first number needs all 64 bits and the second is
        // negative, so a field cut short or read with the wrong sign would show.
        QTest::newRow("files") << Handover{Handover::Kind::Files,
                                           {"/mnt/lat\xe9.avi", "/a b/\nc", "/x\\y"},
                                           "token",
                                           "id_TIME42",
                                           0x8000000000000001u,
                                           -5}
                               << int(HandoverAnswer::Taken);
        QTest::newRow("no arguments") << Handover{} << int(HandoverAnswer::NeedsWindow);
        QTest::newRow("-continue")
            << Handover{Handover::Kind::Continue, {}, {}, {}} << int(HandoverAnswer::Unattended);
        QTest::newRow("closing") << Handover{} << int(HandoverAnswer::Closing);
    }
    void ARequestArrivesWholeAndIsAnswered() {
        QFETCH(Handover, handover);
        QFETCH(int, answer);
        TempDir dir;
        RecordingListener owner(dir.File("owner.socket"), HandoverAnswer(answer));
        QVERIFY2(owner.Listener.Listening(), owner.Listener.Failure().c_str());
        const HandoverSent sent = SendHandoverToSocket(dir.File("owner.socket"), handover, In(5s));
        QCOMPARE(int(sent.What), int(HandoverSent::Result::Answered));
        QCOMPARE(int(sent.Answer), answer);
        QCOMPARE(owner.Taken().size(), std::size_t(1));
        QVERIFY(owner.Taken().front() == handover);
        // Compared one by one as well, so the check does not rest on == taking these fields in.
        QCOMPARE(owner.Taken().front().Id, handover.Id);
        QCOMPARE(owner.Taken().front().AnswerByNs, handover.AnswerByNs);
    }

    // Nobody there: no socket, a socket left by a killed owner, a plain file.
    void WithoutAListenerNobodyOwns() {
        TempDir dir;
        const std::string stale = dir.File("stale.socket");
        { RecordingListener gone(stale); }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, stale.c_str());
        // bind fails where the path already exists, so success here also shows that the listener
        // above removed its socket file when it was destroyed.
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd); // bound and never listened at, as a killed owner leaves it
        std::ofstream(dir.File("plain")) << "x";
        for (const std::string& path : {dir.File("none"), stale, dir.File("plain")}) {
            const HandoverSent sent = SendHandoverToSocket(path, Handover{}, In(5s));
            QCOMPARE(int(sent.What), int(HandoverSent::Result::NoOwner));
        }
        // The next owner replaces the stale socket.
        RecordingListener next(stale);
        QVERIFY(next.Listener.Listening());
        QCOMPARE(int(SendHandoverToSocket(stale, Handover{}, In(5s)).What),
                 int(HandoverSent::Result::Answered));
    }

    // An owner that hangs (stopped, or stuck before its answer) holds the start only until the
    // deadline.
    void AnOwnerThatDoesNotAnswerEndsAtTheDeadline() {
        TempDir dir;
        // The handler uses these three by reference, so they are declared before the listener and
        // outlive it.
        std::mutex lock;
        std::condition_variable released;
        bool release = false;
        HandoverListener hung(dir.File("hung.socket"), [&](const Handover&) {
            std::unique_lock held(lock);
            // The condition is tested before waiting and after each wakeup, so neither a release
            // that came first nor a spurious wakeup goes wrong.
            released.wait(held, [&] { return release; });
            return HandoverAnswer::Taken;
        });
        QElapsedTimer clock;
        clock.start();
        const HandoverSent sent =
            SendHandoverToSocket(dir.File("hung.socket"), Handover{}, In(300ms));
        QCOMPARE(int(sent.What), int(HandoverSent::Result::NoAnswer));
        // The wait must really last: 300 ms less 50 for rounding. The upper bound is wide enough
        // for a slow machine.
        QVERIFY(clock.elapsed() >= 250);
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY(!sent.Problem.empty());
        {
            // Set under the lock, so the change cannot fall between the handler's test of it and
            // its wait, where the notification would be lost.
            const std::lock_guard held(lock);
            release = true;
        }
        released.notify_all();
    }

    // What is not a request is never taken for one.
    void StrayBytesAreNoRequest_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray truncated = EncodeHandover(Handover{Handover::Kind::Files, {"/a"}, {}, {}});
        truncated.chop(3);
        // A whole request with one byte after it: reading every field is not enough, nothing may
        // be left over.
        QByteArray trailing = EncodeHandover(Handover{});
        trailing.append('x');
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << truncated;
        QTest::newRow("trailing bytes") << trailing;
        QTest::newRow("other bytes") << QByteArray("GET / HTTP/1.0\r\n\r\n");
        // The magic and a count of four thousand million files in a few bytes.
        QByteArray huge = EncodeHandover(Handover{}).left(8);
        huge.append("\xff\xff\xff\xf0", 4);
        QTest::newRow("a count far past the bytes") << huge;
    }
    void StrayBytesAreNoRequest() {
        QFETCH(QByteArray, bytes);
        // Refused outright; no request filled in halfway comes back.
        QVERIFY(!DecodeHandover(bytes).has_value());
    }

    // Stores in other folders (another XDG_CONFIG_HOME) never meet.
    void EachStoreHasAKeyOfItsOwn() {
        const std::string a = InstanceKey("/home/u/.config/netcarry/registry.sqlite3");
        // The same path must give the same key each time, or a second start would not find the
        // owner.
        QCOMPARE(a, InstanceKey("/home/u/.config/netcarry/registry.sqlite3"));
        QVERIFY(a != InstanceKey("/tmp/t/config/netcarry/registry.sqlite3"));
        // The key has a length of its own: 20 characters for a path of 41.
        QCOMPARE(a.size(), std::size_t(20));
    }
};

NETCARRY_QT_SUITE(HandoverSocketTest);
#include "HandoverSocketTest.moc"
