#include "window/setup/ShortenedPath.h"

#include <QStringList>

namespace {

// Every form of `path`, from the full one to the bare last name, each shorter than the one before.
QStringList Candidates(const QString& path) {
    QStringList parts = path.split(QLatin1Char('/'));
    if (path.isEmpty() || parts.size() < 2 || parts.back().isEmpty()) {
        return {path}; // the root itself, or nothing to shorten
    }
    const QString name = parts.takeLast();
    const bool rooted = parts.front().isEmpty();
    if (rooted) {
        parts.removeFirst();
    }
    QStringList forms{path};
    const QString root = rooted ? QStringLiteral("/") : QString();
    for (qsizetype cut = 1; cut <= parts.size(); ++cut) {
        QStringList rest = parts.mid(cut);
        rest.append(name);
        forms.append(root + QStringLiteral(".../") + rest.join(QLatin1Char('/')));
    }
    if (rooted && !parts.isEmpty()) {
        forms.append(QStringLiteral(".../") + name);
    }
    forms.append(name);
    return forms;
}

} // namespace

QString ShortenPath(const QString& path, int maxWidth,
                    const std::function<int(const QString&)>& textWidth) {
    const QStringList forms = Candidates(path);
    for (const QString& form : forms) {
        if (textWidth(form) <= maxWidth) {
            return form;
        }
    }
    return forms.back();
}
