#pragma once

#include <QListWidget>

// The directory list of the setup dialog: the folders from a volume's root down to the shown
// directory, each one step further in, then the shown directory's subfolders. A double click or
// Enter on a folder asks for it to be shown; Enter stays here and never presses the dialog's
// default button.
class DirectoryListBox final : public QListWidget {
    Q_OBJECT

public:
    explicit DirectoryListBox(QWidget* parent = nullptr);

    // Shows the chain from `root` down to `directory`, then the names of its `subfolders` in
    // their order, and makes the row of `directory` the current one. Lists nothing itself: the
    // caller asked the volume, with a time limit.
    void ShowDirectory(const QString& root, const QString& directory,
                       const QStringList& subfolders);
    // The full path of the folder in `row`.
    QString FolderAt(int row) const;

signals:
    void FolderChosen(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
