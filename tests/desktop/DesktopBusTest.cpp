/*
 * Checks which session bus address is picked from the environment, and how DesktopBus,
 * DesktopNotifier and LauncherProgress act when the bus is absent, unreachable or hung. The
 * services share one DesktopBus through a shared pointer and report by their return value whether
 * anything was sent. Connecting goes on apart from the callers, so tests that need its outcome
 * call WaitConnected first.
 */
#include "desktop/DesktopBus.h"

#include "NotificationServer.h"
#include "PrivateBus.h"
#include "desktop/DesktopNotifier.h"
#include "desktop/LauncherProgress.h"
#include "support/QtSuites.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A listening socket named `path`, as a user's bus socket is; closed with the object.
class SocketFile final {
public:
    // Binding creates the socket file. If socket() fails, bind fails too on the bad descriptor, so
    // Bound covers both steps.
    explicit SocketFile(const std::string& path) : Descriptor(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // copy() adds no terminator: the zeroed address and the one byte held back supply it. A
        // longer path would be cut short and name a different file.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        Bound =
            ::bind(Descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    // Closing does not unlink the file, which stays in its folder.
    ~SocketFile() { ::close(Descriptor); }
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;

    bool Bound = false;

private:
    int Descriptor;
};

} // namespace

class DesktopBusTest final : public QObject {
    Q_OBJECT

private slots:
    void TheSessionBusIsTheNamedOneOrTheUsersSocket() {
        // One folder for each state of "bus": a socket, a plain file, and nothing there.
        const TempDir withSocket, withFile, empty;
        const SocketFile socket(withSocket.File("bus"));
        QVERIFY(socket.Bound);
        QFile file(QString::fromStdString(withFile.File("bus")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QString socketDir = QString::fromStdString(withSocket.Path().string());

        // An empty Named or Runtime leaves its variable unset; an empty Address means no bus is
        // found.
        const struct {
            const char* Case;
            QString Named, Runtime, Address;
        } cases[] = {
            {"named wins", "unix:path=/run/named", socketDir, "unix:path=/run/named"},
            {"the user's socket", "", socketDir, "unix:path=" + socketDir + "/bus"},
            {"a plain file is no bus", "", QString::fromStdString(withFile.Path().string()), ""},
            {"no socket in the folder", "", QString::fromStdString(empty.Path().string()), ""},
            {"a relative folder is ignored", "", "relative", ""},
            {"nothing named: no launch", "", "", ""},
        };
        for (const auto& c : cases) {
            // Starts with no variables, so the bus of the machine running the test cannot leak
            // into a case.
            QProcessEnvironment environment;
            if (!c.Named.isEmpty()) {
                environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), c.Named);
            }
            if (!c.Runtime.isEmpty()) {
                environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), c.Runtime);
            }
            QVERIFY2(SessionBusAddress(environment) == c.Address, c.Case);
        }
    }

    // Without a bus nothing is tried: no thread, no connection, and the services send nothing.
    void WithoutABusNothingIsTried() {
        // Both ways of having no bus still give an object, so the services need no separate path
        // for a missing one.
        const auto offscreen = DesktopBus::ForSession(false);
        const auto none = std::make_shared<DesktopBus>(QString());
        for (const auto& bus : {offscreen, none}) {
            QVERIFY(!bus->MayConnect());
            QVERIFY(!bus->Connection());
            QVERIFY(!DesktopNotifier(bus).Notify(QStringLiteral("текст"), false));
            LauncherProgress launcher(bus);
            QVERIFY(!launcher.Show(0.5));
            QVERIFY(!launcher.Hide());
        }
    }

    void ABusThatCannotBeReachedEndsTheAttempt() {
        const TempDir folder;
        const auto bus = std::make_shared<DesktopBus>(
            QStringLiteral("unix:path=") + QString::fromStdString(folder.File("no-bus")));
        // The wait comes first: MayConnect turns false once the attempt has failed, but is true
        // while one is pending, as the next test shows.
        QVERIFY(!bus->WaitConnected(10s));
        QVERIFY(!bus->MayConnect());
        QVERIFY(!DesktopNotifier(bus).Notify(QStringLiteral("текст"), false));
    }

    // A bus that accepts and never answers holds no caller: until it answers, it is not there.
    void AHungBusHoldsNoCaller() {
        PrivateBus daemon;
        // The server must register while the daemon still answers, hence before Stop.
        NotificationServer server(daemon.Connect(QStringLiteral("server")));
        QVERIFY(server.Register());
        daemon.Stop();

        QElapsedTimer clock;
        clock.start();
        // Dropping a bus whose connection is still pending must not block either; the clock covers
        // this too.
        std::make_shared<DesktopBus>(daemon.Address).reset();
        const auto bus = std::make_shared<DesktopBus>(daemon.Address);
        QVERIFY(bus->MayConnect());
        QVERIFY(!DesktopNotifier(bus).Notify(QStringLiteral("рано"), false));
        QVERIFY(!LauncherProgress(bus).Show(0.5));
        QVERIFY2(clock.elapsed() < 1000, "a caller waited for the hung bus");

        daemon.Continue();
        QVERIFY(bus->WaitConnected(10s));
        QVERIFY(DesktopNotifier(bus).Notify(QStringLiteral("вовремя"), false));
        // Had the early message been queued instead of refused, it would arrive first and Calls[0]
        // would hold it.
        QTRY_COMPARE(server.Calls.size(), 1);
        QCOMPARE(server.Calls[0].Body, QStringLiteral("вовремя"));
    }
};

NETCARRY_QT_SUITE(DesktopBusTest);
#include "DesktopBusTest.moc"
