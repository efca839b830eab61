// The main window's open and save dialogs, made at their first use. Made at start-up, a file
// dialog would list the folder the program was started in, and a share that does not answer
// there could hold the program's end; an unattended run makes neither.
#include "platform/qtcore/Prompts.h"
#include "platform/smb/SmbAddress.h"
#include "window/filedialog/FileDialog.h"
#include "window/filedialog/LocalFolders.h"
#include "window/filedialog/PlacesBar.h"
#include "window/filedialog/ServerFolders.h"
#include "window/mainwnd/Mainwnd.h"

#include <algorithm>

namespace {

FileDialog* MakeDialog(QWidget* parent, FileDialogMode mode, const char* name,
                       const QString& title) {
    auto* dialog = new FileDialog(mode, title, parent);
    dialog->setObjectName(QString::fromLatin1(name));
    return dialog;
}

// The servers the current transfer and the queue read from, newest first, each once.
constexpr std::size_t MostRecentServers = 8;

} // namespace

std::vector<Place> TMainWndForm::RecentServers() const {
    QByteArrayList sources{Control.CurrentSource()};
    for (const QueueEntry& entry : Queue.All()) {
        sources << entry.InFile;
    }
    std::vector<Place> places;
    for (const QByteArray& source : sources) {
        const std::optional<SmbAddress> address =
            IsSmbAddress(source.toStdString()) ? ParseSmbAddress(source.toStdString(), nullptr)
                                               : std::nullopt;
        if (!address) {
            continue;
        }
        const QString location = QString::fromStdString(address->ServerText());
        if (std::none_of(places.begin(), places.end(),
                         [&](const Place& place) { return place.Location == location; })) {
            places.push_back({QString::fromStdString(address->Server), location, {}});
        }
        if (places.size() == MostRecentServers) {
            break;
        }
    }
    return places;
}

// The sources can be files on SMB servers too: the servers of the queue stand among the places.
FileDialog* TMainWndForm::UsedOpenDialog() {
    if (OpenDialog == nullptr && !Prompter.Unattended()) {
        std::vector<std::unique_ptr<FolderSource>> sources;
        sources.push_back(std::make_unique<LocalFolders>());
        sources.push_back(std::make_unique<ServerFolders>(ServerLister()));
        OpenDialog = new FileDialog(FileDialogMode::OpenFiles, QStringLiteral("Открыть файлы"),
                                    std::move(sources), this);
        OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
        OpenDialog->Places->MorePlaces = [this] { return RecentServers(); };
    }
    return OpenDialog;
}

FileDialog* TMainWndForm::UsedSaveDialog() {
    if (SaveDialog == nullptr && !Prompter.Unattended()) {
        SaveDialog = MakeDialog(this, FileDialogMode::SaveFile, "SaveDialog",
                                QStringLiteral("Сохранить файл"));
    }
    return SaveDialog;
}
