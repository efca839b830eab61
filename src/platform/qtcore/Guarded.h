#pragma once

#include "platform/qtcore/Prompts.h"

#include <exception>
#include <utility>

// Runs an event handler and shows an exception that leaves it in the standard error box, so
// that no exception ever travels through the Qt event loop. The rest of the handler is skipped
// and the program goes on.
template <typename Handler, typename Report>
void GuardedWith(Report&& report, Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        report(QString::fromUtf8(error.what()));
    } catch (...) {
        report(QStringLiteral("Неизвестная ошибка"));
    }
}

template <typename Handler> void Guarded(Prompts& prompts, Handler&& handler) noexcept {
    GuardedWith([&prompts](const QString& message) { prompts.ShowError(message); },
                std::forward<Handler>(handler));
}

// As Guarded, for what runs inside a job's notification, a timer or a stop's wait: the error box
// does not wait for the user there (Prompts::OpenError).
template <typename Handler> void GuardedOpen(Prompts& prompts, Handler&& handler) noexcept {
    GuardedWith([&prompts](const QString& message) { prompts.OpenError(message); },
                std::forward<Handler>(handler));
}
