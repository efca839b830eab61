#pragma once

#include "platform/qtcore/FileChooser.h"
#include "window/filedialog/FolderSource.h"

#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

class FolderModel;
class PlacesBar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

enum class FileDialogMode {
    OpenFiles,    // one or more files that exist
    SaveFile,     // one name in a folder that exists; a file there is accepted as it is
    ChooseFolder, // one folder
};

// The program's open and save dialog: a folder's list (name, size, time), the sidebar of places,
// a name field and the filter "Все файлы". Folders come from sources (the local file system; a
// server's shares may plug in beside it), asked off the UI thread each time a folder is shown,
// so that a share which stopped answering shows as such and holds up no listing. Nothing is
// listed before the dialog is shown. It keeps its folder and the name last chosen for the next
// use.
class FileDialog final : public QDialog, public FileChooser {
    Q_OBJECT

public:
    FileDialog(FileDialogMode mode, const QString& title, QWidget* parent = nullptr);
    FileDialog(FileDialogMode mode, const QString& title,
               std::vector<std::unique_ptr<FolderSource>> sources, QWidget* parent = nullptr);
    ~FileDialog() override;

    QString Title() const override { return windowTitle(); }
    QString Directory() const override { return Folder; }
    QStringList Proposed() const override;
    std::optional<QStringList> Choose() override;
    void KeepChoice(const QStringList& chosen) override;

    FileDialogMode Mode() const { return DialogMode; }
    // The folder it starts in (the next one shown while it is open).
    void SetDirectory(const QString& folder);
    void SetFileName(const QString& name);
    // Lists `location` and shows it once listed; a folder that cannot be listed is reported on
    // the status line and the dialog stays where it was.
    void EnterFolder(const QString& location);
    // The folder of the list on show, once it has been listed.
    QString ListedFolder() const { return Listed; }

    void accept() override;

    // The controls, for the tests that drive the dialog as a user does.
    PlacesBar* Places = nullptr;
    QLineEdit* LocationEdit = nullptr;
    QPushButton* UpButton = nullptr;
    QTreeView* FolderView = nullptr;
    FolderModel* Entries = nullptr;
    QLabel* StatusLabel = nullptr;
    QLineEdit* NameEdit = nullptr;
    QComboBox* FilterBox = nullptr;
    QPushButton* AcceptButton = nullptr;
    QPushButton* CancelButton = nullptr;

signals:
    // A listing asked for has come in, listed or not.
    void FolderAnswered();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    FolderSource* SourceFor(const QString& location) const;
    void ShowListing(const QString& location, FolderList list);
    void Activate(int row);
    void ShowSelectionInField();
    QStringList SelectedNames() const;
    // What the paths named in the field are; false, with the reason on the status line, when
    // they cannot be taken. A single folder is entered instead (in folder mode, chosen).
    bool Acceptable(const QStringList& paths);
    // What is known of `path`: from the list when it is shown there, else asked a bounded time.
    std::optional<FolderItem> Facts(const QString& path);
    void Refuse(const QString& reason);

    FileDialogMode DialogMode;
    std::vector<std::unique_ptr<FolderSource>> Sources;
    QString Folder; // where it starts and, once shown, what it shows
    QString Listed; // the folder whose entries the list holds; empty before the first listing
    std::unique_ptr<QObject> Round; // receives the answers of the latest listing
    std::optional<QStringList> Chosen;
};
