#pragma once

#include <QString>
#include <functional>

class QDialog;

// What the setup dialog's run needs of the program's modal seam.
struct SetupPrompts {
    // Shows the dialog modally and returns its result (QDialog::Accepted, Rejected).
    std::function<int(QDialog& dialog)> ExecDialog;
    // A message box with the text under the caption, one OK button and no icon.
    std::function<void(const QString& text, const QString& caption)> ShowMessage;
    // The application's standard error box, for a folder the user cannot enter in the dialog.
    std::function<void(const QString& message)> ShowError;
};
