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
    if (selection.size() > 1 && field == SelectionText(selection)) {
        return selection;
    }
    return field.isEmpty() ? QStringList() : QStringList{field};
}

QString PathInFolder(const QString& folder, const QString& name) {
    if (name.contains(QLatin1String("://"))) {
        return name; // an address names its place itself
    }
    if (name.startsWith(QLatin1Char('/'))) {
        return QDir::cleanPath(name);
    }
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}
