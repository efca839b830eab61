#include "window/mainwnd/DialogPaths.h"

#include "queue/PathSplit.h"
#include "queue/PathText.h"

namespace {

// A replacement character stands where the dialog could not decode the name, unless the file
// system's name holds one itself, which this cannot tell apart and so refuses as well.
bool HandedBackWhole(const QString& path) {
    return !path.contains(QChar::ReplacementCharacter);
}

} // namespace

ChosenSources SourcesOfAnswer(const QStringList& chosen) {
    ChosenSources sources;
    for (const QString& path : chosen) {
        if (!HandedBackWhole(path)) {
            return {{}, path};
        }
        sources.Paths.append(PathBytes(path));
    }
    return sources;
}

std::optional<QByteArray> TargetOfAnswer(const QString& chosen, const QByteArray& proposedName) {
    const PathTextParts parts = SplitPath(chosen);
    if (!HandedBackWhole(parts.Directory)) {
        return std::nullopt;
    }
    if (parts.Name == PathText(proposedName)) {
        return PathBytes(parts.Directory) + proposedName;
    }
    if (!HandedBackWhole(parts.Name)) {
        return std::nullopt;
    }
    return PathBytes(chosen);
}

QString UnnamedPathMessage(const QString& path) {
    return QStringLiteral("Имя \"%1\" записано не в UTF-8, и диалог выбора файлов не может "
                          "передать его точно: в очередь ничего не добавлено.")
        .arg(path);
}
