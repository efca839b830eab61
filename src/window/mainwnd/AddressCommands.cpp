// Files on an SMB server named in the address dialog ("Добавить адрес…").
#include "window/address/AddressDialog.h"
#include "window/login/NetworkLogins.h"
#include "window/mainwnd/Mainwnd.h"

#include <QPushButton>

const ListServer& TMainWndForm::ServerLister() {
    if (!AddressLister) {
        AddressLister = ListThroughProtocol(Logins);
    }
    return AddressLister;
}

AddressDialog* TMainWndForm::UsedAddressDialog() {
    if (AddressBox == nullptr) {
        AddressBox = new AddressDialog(
            ServerLister(), [this](const SmbLoginRequest& request) { return AskLogin(request); },
            this);
    }
    return AddressBox;
}

void TMainWndForm::AddAddressClick(QObject*) {
    AddressDialog* dialog = UsedAddressDialog();
    if (Prompter.ExecDialog(*dialog) != QDialog::Accepted || ShutDown) {
        return;
    }
    const QByteArrayList chosen = dialog->ChosenAddresses();
    if (chosen.isEmpty()) {
        SetStatus(QStringLiteral("не выбрано ни одного файла"));
        return;
    }
    // The first file's target in the save dialog, the others into its folder.
    QueueFiles(chosen);
    NextFileButton->setEnabled(Queue.Count() > 0);
}
