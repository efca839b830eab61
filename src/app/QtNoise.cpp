/*
 * Puts a filter in Qt's message stream that swallows two fixed warnings and forwards the rest to
 * the handler it replaced.
 */
#include "app/QtNoise.h"

namespace {

QtMessageHandler PassedOn = nullptr;

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!IsQtNoise(type, message)) {
        PassedOn(type, context, message);
    }
}

} // namespace

bool IsQtNoise(QtMsgType type, const QString& message) {
    return type == QtWarningMsg &&
           (message == QLatin1String("This plugin does not support propagateSizeHints()") ||
            message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set,")));
}

void DropQtNoise() {
    // Call once: a second call would make Filter its own successor and recurse without end.
    PassedOn = qInstallMessageHandler(Filter);
}
