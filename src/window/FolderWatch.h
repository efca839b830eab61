#pragma once

#include <QObject>

class QFileDialog;
class QFileSystemModel;

// A file dialog lists its folder through a model that watches the folder for changes, also while
// the dialog is hidden between uses. When the program copies into that folder (the folder chosen
// in the save dialog, or the one it was started in), every file written makes the model list the
// whole folder again on the UI thread: a folder that fills with small files costs each new file
// more than the one before. So the dialog watches its folder only while it is shown, and lists it
// afresh each time it is shown.
class FolderWatch final : public QObject {
public:
    explicit FolderWatch(QFileDialog& dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetWatching(bool watching);

    QFileDialog& Dialog;
    QFileSystemModel* Model; // the dialog's own; none in a dialog that has no such model
};
