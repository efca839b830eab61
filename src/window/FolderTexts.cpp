/*
 * Turns an errno or a missing answer into a Russian message that names the folder.
 */
#include "window/FolderTexts.h"

#include <cerrno>
#include <system_error>

QString EntryErrorText(const QString& path, int error) {
    switch (error) {
    case ENOENT:
        return QStringLiteral("Каталог \"%1\" не существует").arg(path);
    case ENOTDIR:
        return QStringLiteral("\"%1\" не является каталогом").arg(path);
    case EACCES:
    case EPERM:
        return QStringLiteral("Нет доступа к каталогу \"%1\"").arg(path);
    // The system's own text explains the remaining errors. Both values go into one arg call, so a
    // "%2" inside the path is not taken for a placeholder.
    default:
        return QStringLiteral("Не удаётся войти в каталог \"%1\": %2")
            .arg(path, QString::fromStdString(std::generic_category().message(error)));
    }
}

QString NoAnswerText(const QString& path) {
    return QStringLiteral("Каталог \"%1\" не отвечает").arg(path);
}
