#pragma once

#include <QString>
#include <QStringList>

// The name field of the file dialog. A name the user types or the dialog proposes is one name,
// whatever it holds (quotes, spaces, a "/"); only the text the dialog writes itself for several
// selected files, each in quotes, stands for those files.

// The field's text for the selected `names`: the name alone, or each name in quotes.
QString SelectionText(const QStringList& names);

// The names the field stands for, given the selection it may have been written for.
QStringList NamesInField(const QString& field, const QStringList& selection);

// `name` in `folder`: an absolute name stands as it is; clean, without a trailing separator. An
// address ("smb://server/share") stands as it is too.
QString PathInFolder(const QString& folder, const QString& name);

// Whether `location` is an address ("smb://server/share") rather than a path.
bool IsAddress(const QString& location);
// `location` in its plain form: a path cleaned, an address without a trailing separator.
QString CleanLocation(const QString& location);
// The folder that holds `location`; the root, or an address's server, is its own parent.
QString ParentLocation(const QString& location);
