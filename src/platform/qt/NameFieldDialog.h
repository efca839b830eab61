#pragma once

#include <QFileDialog>
#include <QStringList>
#include <optional>

// Qt's widget file dialog with its name field read as the user sees it. Qt reads every `"` in the
// field as quoting a list of names: a typed or proposed `q"1.bin` became "1.bin", and the text
// the dialog writes itself for two chosen files, `"q"1.bin" "x.bin"`, named the folder, so the
// dialog changed folder and cleared the field. Here a field that does not begin with `"` is one
// name, whatever it holds, and a list in quotes is cut only where `" "` separates two names.
class NameFieldDialog final : public QFileDialog {
    Q_OBJECT

public:
    NameFieldDialog(QWidget* parent, const QString& caption);

    // The paths of the last accepted choice, as the field named them.
    QStringList ChosenFiles() const;

    void accept() override;

    // The names the field holds; nothing where Qt reads the field the same way (no name in it
    // holds a `"`).
    static std::optional<QStringList> NamesInField(const QString& text);

private:
    // False, with the dialog left open as Qt's own does, when the paths cannot be taken: a
    // folder (it is opened), a file to open that is missing, a replacement the user declined.
    bool Acceptable(const QStringList& paths);

    std::optional<QStringList> FieldChoice; // set only when this dialog read the field
};

// What a file dialog hands back on acceptance: a NameFieldDialog's own reading, another dialog's
// selectedFiles().
QStringList ChosenFiles(const QFileDialog& dialog);
