#pragma once

#include "platform/smb/SmbLogin.h"
#include "window/address/ServerListing.h"

#include <QByteArrayList>
#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QDialogButtonBox;

// "Добавить адрес…": a field for an SMB address and a list of what the named server holds there
// (its shares, a share's folders and files), read through the protocol off the UI thread within a
// time limit. A share or a folder opens with a double click, ".." goes back up; several files and
// folders may be chosen. No browsing of the whole network: that needs the old protocol's browser,
// which servers leave off.
class AddressDialog final : public QDialog {
    Q_OBJECT

public:
    // `list` reads a place (ListThroughProtocol in the program); `askLogin` asks the user for
    // the login a server wants, true when one was given (the listing is then tried again).
    AddressDialog(ListServer list, std::function<bool(const SmbLoginRequest&)> askLogin,
                  QWidget* parent = nullptr);
    AddressDialog(const AddressDialog&) = delete;
    AddressDialog& operator=(const AddressDialog&) = delete;

    // The longest a listing may take before the dialog says the server does not answer.
    int ListLimitMs = 10000;

    // Lists the place in the field.
    void ShowPlace();
    // What was chosen, each in the queue's smb:// form: the files, folders and shares selected
    // in the list, in its order, or the field's address when nothing is (named in full, a file
    // or a folder: the server says which).
    struct Choice {
        enum class Kind { File, Folder, Named };
        QByteArray Address;
        Kind Type = Kind::File;
    };
    QList<Choice> Chosen() const;
    // The addresses of what was chosen that is not a folder known as one.
    QByteArrayList ChosenAddresses() const;
    // A listing under way has not answered yet.
    bool Listing() const { return Asked != 0; }

    QLineEdit* AddressEdit = nullptr;
    QPushButton* ShowButton = nullptr;
    QTreeWidget* Entries = nullptr;
    QLabel* StateLabel = nullptr;
    QDialogButtonBox* Buttons = nullptr;

private:
    void Open(QTreeWidgetItem* item);
    void Show(const SmbAddress& place, const ServerListing& listing);

    ListServer List;
    std::function<bool(const SmbLoginRequest&)> AskLogin;
    std::optional<SmbAddress> ShownPlace; // the place the list shows
    std::uint64_t Asked = 0;              // the listing under way, 0 when none
    std::uint64_t LastAsked = 0;
};
