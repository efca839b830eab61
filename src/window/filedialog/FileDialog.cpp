/*
 * Runs the open, save and folder dialog: lists folders through its sources, turns the names typed
 * or selected into paths and checks them before it closes. EnterFolder() asks a source, and
 * ShowListing() moves Folder and Listed to the new place once its list has come. Return in the
 * name field and the accept button lead to accept(), where Proposed() builds the paths,
 * Acceptable() checks them through Facts(), and Chosen keeps the result for Choose().
 * BuildLayout() has to run before the signals are connected, as it creates the controls.
 */
#include "window/filedialog/FileDialog.h"

#include "window/filedialog/FolderModel.h"
#include "window/filedialog/LocalFolders.h"
#include "window/filedialog/NameField.h"
#include "window/filedialog/PlacesBar.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>

namespace {

std::vector<std::unique_ptr<FolderSource>> DefaultSources() {
    std::vector<std::unique_ptr<FolderSource>> sources;
    sources.push_back(std::make_unique<LocalFolders>());
    return sources;
}

QString NameOf(const QString& path) {
    // The part after the last slash: "/a/b.txt" gives "b.txt", and a path ending in a slash gives
    // an empty name.
    return path.section(QLatin1Char('/'), -1);
}

} // namespace

FileDialog::FileDialog(FileDialogMode mode, const QString& title, QWidget* parent)
    : FileDialog(mode, title, DefaultSources(), parent) {}

FileDialog::FileDialog(FileDialogMode mode, const QString& title,
                       std::vector<std::unique_ptr<FolderSource>> sources, QWidget* parent)
    : QDialog(parent), DialogMode(mode), Sources(std::move(sources)), Folder(QDir::currentPath()) {
    setWindowTitle(title);
    BuildLayout();
    connect(Places, &PlacesBar::PlaceChosen, this, &FileDialog::EnterFolder);
    connect(LocationEdit, &QLineEdit::returnPressed, this,
            [this] { EnterFolder(PathInFolder(Folder, LocationEdit->text())); });
    connect(UpButton, &QPushButton::clicked, this, [this] { EnterFolder(ParentLocation(Folder)); });
    connect(FolderView, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { Activate(index.row()); });
    // The selection model belongs to the model set in BuildLayout(); setting another model on the
    // view would leave this connection on the old one.
    connect(FolderView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileDialog::ShowSelectionInField);
    connect(NameEdit, &QLineEdit::returnPressed, this, &FileDialog::accept);
    connect(AcceptButton, &QPushButton::clicked, this, &FileDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &FileDialog::reject);
}

FileDialog::~FileDialog() = default;

QStringList FileDialog::Proposed() const {
    QStringList paths;
    for (const QString& name : NamesInField(NameEdit->text(), SelectedNames())) {
        paths.append(PathInFolder(Folder, name));
    }
    return paths;
}

std::optional<QStringList> FileDialog::Choose() {
    // Emptied first, so that a choice from an earlier run cannot be taken for this one's.
    Chosen.reset();
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return Chosen;
}

void FileDialog::KeepChoice(const QStringList& chosen) {
    if (chosen.isEmpty()) {
        return;
    }
    // Several files share one remembered folder and name, those of the first.
    const QString first = CleanLocation(chosen.front());
    SetDirectory(ParentLocation(first));
    SetFileName(NameOf(first));
}

void FileDialog::SetDirectory(const QString& folder) {
    Folder = CleanLocation(folder);
    // While hidden, the folder is just noted; showEvent() lists it later.
    if (isVisible()) {
        EnterFolder(Folder);
    }
}

void FileDialog::SetFileName(const QString& name) {
    NameEdit->setText(name);
}

void FileDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Listed afresh at each show: the folder may have changed while the dialog was hidden.
    Listed.clear();
    // The rows go together with Listed, so Facts() cannot answer from a list made before the
    // dialog was hidden.
    Entries->Show({});
    LocationEdit->setText(Folder);
    Places->Refresh();
    EnterFolder(Folder);
    NameEdit->setFocus();
    NameEdit->selectAll();
}

FolderSource* FileDialog::SourceFor(const QString& location) const {
    // The first source that accepts the location gets it, so the order of Sources decides between
    // two that would.
    for (const std::unique_ptr<FolderSource>& source : Sources) {
        if (source->Lists(location)) {
            return source.get();
        }
    }
    return nullptr;
}

void FileDialog::EnterFolder(const QString& location) {
    FolderSource* source = SourceFor(location);
    // Checked before Round is replaced: a location no source knows leaves a listing under way
    // undisturbed.
    if (source == nullptr) {
        Refuse(QStringLiteral("Не удаётся открыть \"%1\"").arg(location));
        return;
    }
    Round = std::make_unique<QObject>(); // what is still due for another folder is dropped
    StatusLabel->setText(QStringLiteral("Чтение каталога \"%1\"…").arg(location));
    // The first callback brings the whole list, the second the later facts of a single entry.
    // Folder and Listed keep their old values until the list arrives.
    source->List(
        Round.get(), location,
        [this, location](FolderList list) { ShowListing(location, std::move(list)); },
        [this](const FolderItem& item) { Entries->Update(item); });
}

void FileDialog::ShowListing(const QString& location, FolderList list) {
    if (list.Result == FolderList::Outcome::Listed) {
        Folder = CleanLocation(location);
        Listed = Folder;
        Entries->Show(std::move(list.Items));
        StatusLabel->clear();
    } else {
        StatusLabel->setText(list.Problem); // the dialog stays where it was
    }
    // Done after a failure too, so a typed location that could not be listed gives way to the
    // current folder.
    LocationEdit->setText(Folder);
    emit FolderAnswered();
}

void FileDialog::Activate(int row) {
    const FolderItem& item = Entries->At(row);
    if (item.Status == FolderItem::State::NotAnswering) {
        return;
    }
    // Joined to Listed rather than Folder, because the rows belong to Listed even when
    // SetDirectory() has already changed Folder.
    const QString path = PathInFolder(Listed, item.Name);
    if (item.IsFolder) {
        EnterFolder(path);
    } else if (DialogMode != FileDialogMode::ChooseFolder) {
        NameEdit->setText(item.Name);
        accept();
    }
}

QStringList FileDialog::SelectedNames() const {
    QModelIndexList rows = FolderView->selectionModel()->selectedRows();
    // The selection model does not promise row order; sorting puts the names in the order seen on
    // screen.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    const bool wantFolders = DialogMode == FileDialogMode::ChooseFolder;
    QStringList names;
    for (const QModelIndex& row : rows) {
        const FolderItem& item = Entries->At(row.row());
        // Entries of the wrong sort are skipped: folders when files are wanted, files when a
        // folder is.
        if (item.IsFolder == wantFolders) {
            names.append(item.Name);
        }
    }
    return names;
}

void FileDialog::ShowSelectionInField() {
    const QStringList names = SelectedNames();
    // Selecting a folder in a file mode yields no names, and the name already typed is kept.
    if (!names.isEmpty()) {
        NameEdit->setText(SelectionText(names));
    }
}

void FileDialog::accept() {
    QStringList paths = Proposed();
    if (paths.isEmpty()) {
        if (DialogMode != FileDialogMode::ChooseFolder) {
            // Nothing named: the entry under the cursor is opened or chosen as a double click
            // would.
            if (const QModelIndex current = FolderView->currentIndex(); current.isValid()) {
                // For a file this puts its name in the field and calls accept() again; a folder is
                // entered and the dialog stays open.
                Activate(current.row());
            }
            return;
        }
        // With no name given, folder mode takes the current folder itself.
        paths = QStringList{Folder};
    }
    if (!Acceptable(paths)) {
        return;
    }
    // Stored before QDialog::accept() ends exec(), after which Choose() returns it.
    Chosen = paths;
    KeepChoice(paths);
    QDialog::accept();
}

std::optional<FolderItem> FileDialog::Facts(const QString& path) {
    // The folder on show has just been listed, so it is known to be a folder without asking its
    // source.
    if (!Listed.isEmpty() && path == Listed) {
        return FolderItem{NameOf(path), true, -1, {}, FolderItem::State::Known};
    }
    if (ParentLocation(path) == Listed) {
        const int row = Entries->RowOf(NameOf(path));
        // A row still in the Asking state has no facts to give yet, so its source is asked
        // instead.
        if (row >= 0 && Entries->At(row).Status != FolderItem::State::Asking) {
            return Entries->At(row);
        }
    }
    FolderSource* source = SourceFor(path);
    if (source == nullptr) {
        // Unreachable is what Acceptable() reads as "does not exist".
        return FolderItem{NameOf(path), false, -1, {}, FolderItem::State::Unreachable};
    }
    return source->Look(path);
}

bool FileDialog::Acceptable(const QStringList& paths) {
    for (const QString& path : paths) {
        const std::optional<FolderItem> facts = Facts(path);
        // No facts at all and a place that does not answer are refused alike, before existence is
        // judged.
        if (!facts || facts->Status == FolderItem::State::NotAnswering) {
            Refuse(QStringLiteral("\"%1\" не отвечает").arg(path));
            return false;
        }
        const bool exists = facts->Status != FolderItem::State::Unreachable;
        if (exists && facts->IsFolder) {
            if (DialogMode == FileDialogMode::ChooseFolder) {
                continue;
            }
            // A folder among several names is refused, as the dialog can enter just one.
            if (paths.size() > 1) {
                Refuse(QStringLiteral("\"%1\" является каталогом").arg(path));
                return false;
            }
            // Typing "docs" in a file mode enters docs. The name is cleared so that the next
            // accept does not look for "docs" inside it, and false keeps the dialog open.
            NameEdit->clear();
            EnterFolder(path);
            return false;
        }
        switch (DialogMode) {
        // Existing folders have already been passed above, so what reaches this case is a file or
        // a missing path.
        case FileDialogMode::ChooseFolder:
            Refuse(exists ? QStringLiteral("\"%1\" не является каталогом").arg(path)
                          : QStringLiteral("Каталог \"%1\" не существует").arg(path));
            return false;
        case FileDialogMode::OpenFiles:
            if (!exists) {
                Refuse(QStringLiteral("Файл \"%1\" не найден").arg(path));
                return false;
            }
            break;
        case FileDialogMode::SaveFile:
            // A new file needs a folder to go into: "new/a.txt" is refused when "new" is missing.
            // An existing file needs no such check.
            if (!exists) {
                const QString folder = ParentLocation(path);
                const std::optional<FolderItem> parent = Facts(folder);
                if (!parent || parent->Status == FolderItem::State::NotAnswering) {
                    Refuse(QStringLiteral("Каталог \"%1\" не отвечает").arg(folder));
                    return false;
                }
                if (!parent->IsFolder || parent->Status == FolderItem::State::Unreachable) {
                    Refuse(QStringLiteral("Каталог \"%1\" не существует").arg(folder));
                    return false;
                }
            }
            break;
        }
    }
    return true;
}

void FileDialog::Refuse(const QString& reason) {
    StatusLabel->setText(reason);
}
