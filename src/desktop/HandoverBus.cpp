#include "desktop/HandoverBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

const QString ObjectPath = QStringLiteral("/org/quellvane/Netcarry");
const QString Interface = QStringLiteral("org.quellvane.Netcarry.Handover");

// The longest the serving thread waits for the bus before it gives the name up for this run.
constexpr std::chrono::seconds ConnectLimit{10};
// The longest a later start waits for the bus before it looks elsewhere.
constexpr std::chrono::milliseconds SenderConnectLimit{1500};

int Milliseconds(HandoverDeadline deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    return left > 1 ? static_cast<int>(left) : 1;
}

} // namespace

// The object later starts call; it lives on the serving thread, so the bus delivers its calls
// there.
class HandoverBusObject final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quellvane.Netcarry.Handover")

public:
    explicit HandoverBusObject(HandoverBusService::Answer answer) : Respond(std::move(answer)) {}

public slots:
    // Paths as byte arrays: a file name need not be valid UTF-8, which a D-Bus string must be.
    Q_SCRIPTABLE int Hand(int kind, const QByteArrayList& files, const QByteArray& activationToken,
                          const QByteArray& startupId, qulonglong id, qlonglong answerByNs) {
        if (kind < 0 || kind > static_cast<int>(Handover::Kind::Continue)) {
            return static_cast<int>(HandoverAnswer::NeedsWindow);
        }
        return static_cast<int>(Respond(Handover{static_cast<Handover::Kind>(kind), files,
                                                 activationToken, startupId, id, answerByNs}));
    }

private:
    HandoverBusService::Answer Respond;
};

struct HandoverBusService::State {
    std::mutex Lock;
    std::condition_variable Settled;
    bool Done = false;
    bool Offered = false;
    std::optional<QDBusConnection> Connection;
};

QString HandoverBusName(const std::string& instanceKey) {
    return QStringLiteral("org.quellvane.Netcarry.Store_") + QString::fromStdString(instanceKey);
}

HandoverBusService::HandoverBusService(std::shared_ptr<const DesktopBus> bus, QString name,
                                       Answer answer)
    : Shared(std::make_shared<State>()) {
    qDBusRegisterMetaType<QByteArrayList>();
    if (!bus || !bus->MayConnect()) {
        Shared->Done = true;
        return;
    }
    Thread = new QThread;
    auto* object = new HandoverBusObject(std::move(answer));
    object->moveToThread(Thread);
    QObject::connect(Thread, &QThread::finished, object, &QObject::deleteLater);
    QObject::connect(Thread, &QThread::started, object, [object, bus, name, state = Shared] {
        bool offered = false;
        std::optional<QDBusConnection> connection;
        if (bus->WaitConnected(ConnectLimit)) {
            connection = bus->Connection();
            offered = connection->registerObject(ObjectPath, object,
                                                 QDBusConnection::ExportScriptableSlots) &&
                      connection->interface()->registerService(
                          name, QDBusConnectionInterface::DontQueueService,
                          QDBusConnectionInterface::DontAllowReplacement) ==
                          QDBusConnectionInterface::ServiceRegistered;
        }
        const std::lock_guard lock(state->Lock);
        state->Offered = offered;
        state->Connection = connection;
        state->Done = true;
        state->Settled.notify_all();
    });
    Thread->start();
    Name = name;
}

HandoverBusService::~HandoverBusService() {
    if (Thread == nullptr) {
        return;
    }
    {
        // Given up without waiting for the bus, which may hang: the bus lets the name go with the
        // connection at the latest, and a start that meanwhile gets no answer tries again.
        const std::lock_guard lock(Shared->Lock);
        if (Shared->Offered && Shared->Connection) {
            Shared->Connection->unregisterObject(ObjectPath);
            Shared->Connection->interface()->asyncCall(QStringLiteral("ReleaseName"), Name);
        }
    }
    Thread->quit();
    // A thread still waiting for a hung bus is let go: the end of the program does not wait.
    if (Thread->wait(QDeadlineTimer(1000))) {
        delete Thread;
    }
}

bool HandoverBusService::WaitOffered(std::chrono::milliseconds limit) const {
    std::unique_lock lock(Shared->Lock);
    Shared->Settled.wait_for(lock, limit, [this] { return Shared->Done; });
    return Shared->Offered;
}

HandoverSent SendHandoverOverBus(const QString& address, const QString& name,
                                 const Handover& handover, HandoverDeadline deadline) {
    HandoverSent sent;
    if (address.isEmpty()) {
        return sent;
    }
    qDBusRegisterMetaType<QByteArrayList>();
    const DesktopBus bus(address);
    // A bus that hangs must not use up the time the owner's sockets would answer in.
    const auto connectLimit = std::min<std::chrono::milliseconds>(
        SenderConnectLimit, std::chrono::milliseconds(Milliseconds(deadline)));
    if (!bus.WaitConnected(connectLimit)) {
        return sent; // a bus that cannot be reached holds nobody
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(name, ObjectPath, Interface, QStringLiteral("Hand"));
    call << static_cast<int>(handover.What) << QVariant::fromValue(handover.Files)
         << handover.ActivationToken << handover.StartupId << qulonglong{handover.Id}
         << qlonglong{handover.AnswerByNs};
    // Not activated by the bus: a start that finds no owner becomes the owner itself.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.Connection()->call(call, QDBus::Block, Milliseconds(deadline));
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
        const int answer = reply.arguments().front().toInt();
        if (answer >= 0 && answer <= static_cast<int>(HandoverAnswer::Late)) {
            sent.What = HandoverSent::Result::Answered;
            sent.Answer = static_cast<HandoverAnswer>(answer);
            return sent;
        }
    }
    const QString error = reply.errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
        return sent;
    }
    sent.What = HandoverSent::Result::NoAnswer;
    sent.Problem = (QStringLiteral("no answer from ") + name + QStringLiteral(" on the bus") +
                    (error.isEmpty() ? QString() : QStringLiteral(" (") + error + u')'))
                       .toStdString();
    return sent;
}

#include "HandoverBus.moc"
