#pragma once

#include <QObject>
#include <csignal>
#include <cstddef>
#include <functional>
#include <iterator>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, the end of the session) turned into a call on the
// UI thread, so that the program ends as when the user closes it. The signal handler only writes
// the signal's number into a pipe; the event loop reads it and makes the call. One instance at a
// time; its end puts the former handlers back.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(std::function<void(int signalNumber)> onSignal,
                                QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    static constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};

private:
    void Drain();

    std::function<void(int)> OnSignal;
    int Pipe[2] = {-1, -1};
    QSocketNotifier* Notifier = nullptr;
    struct sigaction Former[std::size(Handled)] = {};
};
