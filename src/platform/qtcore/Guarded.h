#pragma once

#include "platform/qtcore/Prompts.h"

#include <exception>
#include <utility>

// Runs an event handler and shows an exception that leaves it in the standard error box, so
// that no exception ever travels through the Qt event loop. The rest of the handler is skipped
// and the program goes on.
template <typename Handler> void Guarded(Prompts& prompts, Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        prompts.ShowError(QString::fromUtf8(error.what()));
    } catch (...) {
        prompts.ShowError(QStringLiteral("Неизвестная ошибка"));
    }
}
