// Files and folders on an SMB server named in the address dialog ("Добавить адрес…"), and the
// question every way in asks of an address: a file or a folder.
#include "platform/qtcore/Prompts.h"
#include "platform/smb/SmbAddress.h"
#include "platform/volumes/BoundedAsk.h"
#include "window/address/AddressDialog.h"
#include "window/login/NetworkLogins.h"
#include "window/mainwnd/Mainwnd.h"

#include <QPushButton>
#include <set>

const ListServer& TMainWndForm::ServerLister() {
    if (!AddressLister) {
        AddressLister = ListThroughProtocol(Logins);
    }
    return AddressLister;
}

// Made at first use and then reused; the main window is its parent and deletes it.
AddressDialog* TMainWndForm::UsedAddressDialog() {
    if (AddressBox == nullptr) {
        AddressBox = new AddressDialog(
            ServerLister(), [this](const SmbLoginRequest& request) { return AskLogin(request); },
            this);
    }
    return AddressBox;
}

QList<bool> TMainWndForm::ServerFoldersAmong(const QByteArrayList& sources) {
    QList<bool> folders(sources.size(), false);
    std::vector<SmbAddress> places;
    std::vector<qsizetype> at;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (std::optional<SmbAddress> place = ParseSmbAddress(sources[i].toStdString(), nullptr)) {
            places.push_back(*place);
            at.push_back(i);
        }
    }
    if (places.empty()) {
        return folders;
    }
    if (!AddressLooker) {
        AddressLooker = LookThroughProtocol(Logins);
    }
    auto ask = [this, &places] {
        // The question holds its own copies of the looker and the places, so it does not lean on
        // this call's variables.
        std::optional<std::vector<ServerPlace>> kinds = AskWithin<std::vector<ServerPlace>>(
            QByteArray::fromStdString(places.front().ServerText()),
            [look = AddressLooker, places] { return look(places); }, ServerLookLimit);
        // No answer in time, or one of the wrong length, becomes Unknown for every place, which
        // keeps kinds[i] valid in the loops below.
        return kinds && kinds->size() == places.size()
                   ? *kinds
                   : std::vector<ServerPlace>(places.size(), ServerPlace::Unknown);
    };
    std::vector<ServerPlace> kinds = ask();
    if (!Prompter.Unattended()) {
        std::set<std::string> asked;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const SmbAddress& place = places[i];
            // The insert lets each server ask for a login once, even if the user cancels or the
            // new login is refused too. As ask() renews all the kinds, later places on that server
            // are judged by the new answer.
            if (kinds[i] == ServerPlace::Refused && asked.insert(place.ServerText()).second &&
                AskLogin(
                    {place.Server, place.Share, place.Domain, place.User, false, place.Port})) {
                kinds = ask(); // once more, with the login given
            }
        }
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        folders[at[i]] = kinds[i] == ServerPlace::Folder;
    }
    return folders;
}

void TMainWndForm::AddAddressClick(QObject*) {
    AddressDialog* dialog = UsedAddressDialog();
    // The window may have begun to shut down while the dialog was open, so an accepted choice is
    // dropped then.
    if (Prompter.ExecDialog(*dialog) != QDialog::Accepted || ShutDown) {
        return;
    }
    const QList<AddressDialog::Choice> chosen = dialog->Chosen();
    if (chosen.isEmpty()) {
        SetStatus(QStringLiteral("не выбрано ни одного файла или папки"));
        return;
    }
    QByteArrayList named;
    for (const AddressDialog::Choice& choice : chosen) {
        if (choice.Type == AddressDialog::Choice::Kind::Named) {
            named << choice.Address;
        }
    }
    // Only typed addresses are put to the server; choices of the other kinds already say whether
    // they are folders.
    const QList<bool> namedFolders = ServerFoldersAmong(named);
    QList<NamedSource> sources;
    // Counts the Named choices alone, in the order they were collected above: for {Folder, Named,
    // Named} the third choice reads namedFolders[1].
    qsizetype nextNamed = 0;
    for (const AddressDialog::Choice& choice : chosen) {
        const bool folder = choice.Type == AddressDialog::Choice::Kind::Named
                                ? namedFolders[nextNamed++]
                                : choice.Type == AddressDialog::Choice::Kind::Folder;
        sources.push_back({choice.Address, folder});
    }
    // The first file's target in the save dialog, the others into its folder; a folder first
    // asks for the folder to copy into.
    QueueSources(sources);
    NextFileButton->setEnabled(Queue.Count() > 0);
}
