/*
 * Turns selected names into the field's text and back, and joins, cleans and shortens locations.
 * Text containing "://" is handled as an address by plain string work; other text is a path and
 * goes through QDir.
 */
#include "window/filedialog/NameField.h"

#include <QDir>

QString SelectionText(const QStringList& names) {
    if (names.size() == 1) {
        return names.front();
    }
    QStringList quoted;
    for (const QString& name : names) {
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    }
    return quoted.join(QLatin1Char(' '));
}

QStringList NamesInField(const QString& field, const QStringList& selection) {
    // The text is compared with what would be written for the selection, and quotes are not
    // parsed. After one edited character the whole field counts as a single name.
    if (selection.size() > 1 && field == SelectionText(selection)) {
        return selection;
    }
    return field.isEmpty() ? QStringList() : QStringList{field};
}

QString PathInFolder(const QString& folder, const QString& name) {
    if (IsAddress(name) || name.startsWith(QLatin1Char('/'))) {
        return CleanLocation(name);
    }
    return CleanLocation(folder + QLatin1Char('/') + name);
}

bool IsAddress(const QString& location) {
    return location.contains(QLatin1String("://"));
}

QString CleanLocation(const QString& location) {
    if (!IsAddress(location)) {
        return QDir::cleanPath(location);
    }
    QString address = location;
    while (address.endsWith(QLatin1Char('/')) && !address.endsWith(QLatin1String("://"))) {
        address.chop(1);
    }
    return address;
}

QString ParentLocation(const QString& location) {
    if (!IsAddress(location)) {
        const QString path = QDir::cleanPath(location);
        return path == QLatin1String("/") ? path : QDir::cleanPath(path + QStringLiteral("/.."));
    }
    const QString address = CleanLocation(location);
    const qsizetype top = address.indexOf(QLatin1String("://")) + 3;
    const qsizetype last = address.lastIndexOf(QLatin1Char('/'));
    return last >= top ? address.left(last) : address;
}
