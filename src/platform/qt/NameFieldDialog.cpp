/*
 * Handles acceptance itself only where a name in the field contains a quote, and leaves the other
 * cases to QFileDialog. accept() splits the field into names, makes absolute paths of them and has
 * them checked; only then does it store them, emit the selection signals and close the dialog.
 * ChosenFiles() returns the stored paths, or Qt's selection when none are stored.
 */
#include "platform/qt/NameFieldDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>

namespace {

const QString Quote = QStringLiteral("\"");
const QString Separator = QStringLiteral("\" \"");

} // namespace

NameFieldDialog::NameFieldDialog(QWidget* parent, const QString& caption)
    : QFileDialog(parent, caption) {}

QStringList NameFieldDialog::ChosenFiles() const {
    return FieldChoice ? *FieldChoice : selectedFiles();
}

std::optional<QStringList> NameFieldDialog::NamesInField(const QString& text) {
    QStringList names;
    if (!text.startsWith(Quote)) {
        names = QStringList{text};
    } else if (text.size() >= 2 && text.endsWith(Quote)) {
        // The outer quotes go first, so "q"1.bin" "x.bin" becomes q"1.bin" "x.bin and splits into
        // q"1.bin and x.bin.
        names = text.mid(1, text.size() - 2).split(Separator);
    } else {
        return std::nullopt; // an open quote: as Qt reads it
    }
    const bool quoteInAName = std::any_of(names.begin(), names.end(), [](const QString& name) {
        return name.contains(QLatin1Char('"'));
    });
    if (!quoteInAName) {
        return std::nullopt;
    }
    return names;
}

void NameFieldDialog::accept() {
    // An earlier choice must not outlast a new attempt, or ChosenFiles() would return it after Qt
    // had handled the later one.
    FieldChoice.reset();
    auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const std::optional<QStringList> names =
        field != nullptr ? NamesInField(field->text()) : std::nullopt;
    // Several names are taken only in ExistingFiles mode; a list in a single-file mode goes to Qt,
    // as does the folder mode.
    if (!names ||
        (fileMode() != AnyFile && fileMode() != ExistingFiles && fileMode() != ExistingFile) ||
        (fileMode() != ExistingFiles && names->size() != 1)) {
        QFileDialog::accept();
        return;
    }
    QStringList paths;
    for (const QString& name : *names) {
        paths << QDir::cleanPath(directory().absoluteFilePath(name));
    }
    if (!Acceptable(paths)) {
        return;
    }
    FieldChoice = paths;
    emit filesSelected(paths);
    if (paths.size() == 1) {
        emit fileSelected(paths.front());
    }
    // QDialog's version just closes the dialog as accepted; QFileDialog's would read the field
    // again and split it at the inner quotes.
    QDialog::accept();
}

// The checks of Qt's own acceptance, with its own translated texts.
bool NameFieldDialog::Acceptable(const QStringList& paths) {
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            setDirectory(info.absoluteFilePath());
            if (auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                field->clear();
            }
            return false;
        }
        if (fileMode() == AnyFile) {
            if (info.exists() && !testOption(DontConfirmOverwrite)) {
                const QString question = QCoreApplication::translate(
                    "QFileDialog", "%1 already exists.\nDo you want to replace it?");
                // Returning from inside the loop leaves no path unchecked, since accept() lets
                // only one name through in AnyFile mode.
                return QMessageBox::warning(this, windowTitle(), question.arg(info.fileName()),
                                            QMessageBox::Yes | QMessageBox::No,
                                            QMessageBox::No) == QMessageBox::Yes;
            }
            continue;
        }
        if (!info.exists()) {
            const QString missing = QCoreApplication::translate(
                "QFileDialog",
                "%1\nFile not found.\nPlease verify the correct file name was given.");
            QMessageBox::warning(this, windowTitle(), missing.arg(info.fileName()));
            return false;
        }
    }
    return true;
}

QStringList ChosenFiles(const QFileDialog& dialog) {
    if (const auto* own = qobject_cast<const NameFieldDialog*>(&dialog)) {
        return own->ChosenFiles();
    }
    return dialog.selectedFiles();
}
