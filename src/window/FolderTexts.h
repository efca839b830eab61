#pragma once

#include <QString>

// What the setup dialog and the file dialogs say about a folder they cannot show.

// The folder at `path` cannot be entered: `error` is the errno of what failed.
QString EntryErrorText(const QString& path, int error);
// The folder's volume did not answer in time.
QString NoAnswerText(const QString& path);
