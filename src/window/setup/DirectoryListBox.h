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

    // Lists the folders of `directory`, which lies on the volume rooted at `root`, and makes the
    // row of `directory` the current one.
    void ShowDirectory(const QString& root, const QString& directory);
    // The full path of the folder in `row`.
    QString FolderAt(int row) const;

signals:
    void FolderChosen(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
