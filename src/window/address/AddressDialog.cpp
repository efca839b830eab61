/*
 * Reads an SMB address, lists what its server holds there and hands back the addresses picked from
 * the list or typed in the field. ShowPlace() parses the field and asks for the listing off the UI
 * thread; Show() fills the list from the answer and records the place in ShownPlace, against which
 * Open() and Chosen() resolve the rows. Moving up or down writes the new address into the field
 * and goes through ShowPlace() again. Listings are numbered, so that an answer overtaken by a
 * later question is dropped.
 */
#include "window/address/AddressDialog.h"

#include "platform/volumes/BoundedAsk.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Both roles sit on column 0 of a row: KindRole holds an SmbEntry::Kind as an int, or UpKind for
// the ".." row, and NameRole the name's own bytes. Addresses are built from those bytes, since
// bytes that are not valid UTF-8 do not survive being turned into display text.
constexpr int KindRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;
// Shares KindRole with the SmbEntry::Kind values, so it has to differ from each of them.
constexpr int UpKind = -1;

QString Displayed(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString KindText(SmbEntry::Kind kind) {
    switch (kind) {
    case SmbEntry::Kind::Share:
        return QStringLiteral("общая папка");
    case SmbEntry::Kind::Folder:
        return QStringLiteral("папка");
    case SmbEntry::Kind::File:
        break;
    }
    return QStringLiteral("файл");
}

// `place` one level down into `name`, or up with an empty name.
SmbAddress Into(SmbAddress place, const std::string& name) {
    // Going up from path "a/b" cuts at the slash and leaves "a"; from "a" no slash is found and
    // the path becomes empty; from an empty path the share is dropped. A server alone stays as it
    // is.
    if (name.empty()) {
        const auto slash = place.Path.rfind('/');
        if (!place.Path.empty()) {
            place.Path.erase(slash == std::string::npos ? 0 : slash);
        } else {
            place.Share.clear();
        }
    } else if (place.Share.empty()) {
        place.Share = name;
    } else {
        // Inside a share, "b" gives path "b" at the top and "a/b" below "a".
        place.Path = place.Path.empty() ? name : place.Path + "/" + name;
    }
    return place;
}

} // namespace

AddressDialog::AddressDialog(ListServer list, std::function<bool(const SmbLoginRequest&)> askLogin,
                             QWidget* parent)
    : QDialog(parent), List(std::move(list)), AskLogin(std::move(askLogin)) {
    setObjectName(QStringLiteral("AddressDialog"));
    setWindowTitle(QStringLiteral("Добавить адрес"));
    AddressEdit = new QLineEdit(this);
    AddressEdit->setPlaceholderText(QStringLiteral("smb://сервер/папка/файл"));
    ShowButton = new QPushButton(QStringLiteral("Показать"), this);
    Entries = new QTreeWidget(this);
    Entries->setHeaderLabels({QStringLiteral("Имя"), QStringLiteral("Что это")});
    Entries->setRootIsDecorated(false);
    Entries->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Entries->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    StateLabel = new QLabel(this);
    StateLabel->setWordWrap(true);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Добавить в очередь"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ShowButton, &QPushButton::clicked, this, [this] { ShowPlace(); });
    connect(AddressEdit, &QLineEdit::returnPressed, this, [this] { ShowPlace(); });
    connect(Entries, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { Open(item); });

    auto* field = new QHBoxLayout;
    field->addWidget(new QLabel(QStringLiteral("Адрес:"), this));
    field->addWidget(AddressEdit, 1);
    field->addWidget(ShowButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addWidget(Entries, 1);
    layout->addWidget(StateLabel);
    layout->addWidget(Buttons);
    resize(520, 380);
}

void AddressDialog::ShowPlace() {
    SmbAddressError error;
    const std::optional<SmbAddress> place =
        ReadSmbPlace(AddressEdit->text().trimmed().toUtf8().toStdString(), &error);
    // An unreadable address takes no number, so a listing already under way stays the current one.
    if (!place) {
        StateLabel->setText(QStringLiteral("Адрес не прочитан: ") + Displayed(error.Text));
        return;
    }
    // Numbers start at 1, which leaves 0 free to mean that nothing is under way. LastAsked keeps
    // counting while Asked is reset, so a number is not used again for a later question.
    const std::uint64_t asked = ++LastAsked;
    Asked = asked;
    StateLabel->setText(QStringLiteral("Чтение %1…").arg(Displayed(place->Text())));
    // The work captures its own copies of the list function and the place, so it reads no member
    // of the dialog from the other thread. An empty optional in the answer means that the time
    // limit passed first.
    AskOffThread<ServerListing>(
        this, QByteArray::fromStdString(place->ServerText()),
        [list = List, at = *place] { return list(at); }, AskLimit(ListLimitMs),
        [this, asked, at = *place](std::optional<ServerListing> listing) {
            if (asked != Asked) {
                return; // a later place was asked for meanwhile
            }
            // Cleared before a login is asked for: the retry sets a new number in Asked, which
            // clearing afterwards would wipe out.
            Asked = 0;
            if (!listing) {
                StateLabel->setText(
                    QStringLiteral("Сервер %1 не ответил").arg(Displayed(at.Server)));
                return;
            }
            // Each refusal asks for a login again, for as long as AskLogin returns true. Once it
            // returns false, Show() reports the server's reason.
            if (listing->Refused && AskLogin) {
                const SmbLoginRequest request{at.Server, at.Share, at.Domain,
                                              at.User,   false,    at.Port};
                if (AskLogin(request)) {
                    ShowPlace(); // once more, with the login given
                    return;
                }
            }
            Show(at, *listing);
        });
}

void AddressDialog::Show(const SmbAddress& place, const ServerListing& listing) {
    // On failure the old rows and ShownPlace stay together, so what is selected still resolves
    // against the folder it came from.
    if (!listing.Listed) {
        StateLabel->setText(QStringLiteral("Не прочитано: ") + Displayed(listing.Problem));
        return;
    }
    ShownPlace = place;
    // The field takes the place's own spelling, the same text Chosen() later compares to tell
    // whether the user has typed something else.
    AddressEdit->setText(Displayed(place.Text()));
    Entries->clear();
    // At the server itself the rows are shares and there is nothing above them.
    if (!place.Share.empty()) {
        auto* up = new QTreeWidgetItem(Entries, {QStringLiteral(".."), QString()});
        up->setData(0, KindRole, UpKind);
    }
    std::vector<SmbEntry> entries = listing.Entries;
    // Folders first, then files, each by name.
    std::sort(entries.begin(), entries.end(), [](const SmbEntry& a, const SmbEntry& b) {
        const bool aFile = a.Type == SmbEntry::Kind::File;
        const bool bFile = b.Type == SmbEntry::Kind::File;
        // A folder against a file gives bFile, which is true, so the folder comes first. Shares
        // count as folders here. Names compare byte by byte, so "Z" stands before "a".
        return aFile != bFile ? bFile : a.Name < b.Name;
    });
    for (const SmbEntry& entry : entries) {
        auto* item = new QTreeWidgetItem(Entries, {Displayed(entry.Name), KindText(entry.Type)});
        item->setData(0, KindRole, static_cast<int>(entry.Type));
        item->setData(0, NameRole, QByteArray::fromStdString(entry.Name));
    }
    StateLabel->setText(entries.empty() ? QStringLiteral("Здесь ничего нет") : QString());
}

void AddressDialog::Open(QTreeWidgetItem* item) {
    if (!ShownPlace) {
        return;
    }
    const int kind = item->data(0, KindRole).toInt();
    if (kind == static_cast<int>(SmbEntry::Kind::File)) {
        return;
    }
    // The ".." row carries no NameRole; the empty name is what makes Into() go up.
    const std::string name =
        kind == UpKind ? std::string() : item->data(0, NameRole).toByteArray().toStdString();
    AddressEdit->setText(Displayed(Into(*ShownPlace, name).Text()));
    ShowPlace();
}

// Selected rows take precedence over the field. They are joined to ShownPlace, so text typed after
// the listing does not change their addresses.
QList<AddressDialog::Choice> AddressDialog::Chosen() const {
    QList<Choice> chosen;
    if (ShownPlace) {
        for (int i = 0; i < Entries->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = Entries->topLevelItem(i);
            const int kind = item->data(0, KindRole).toInt();
            if (!item->isSelected() || kind == UpKind) {
                continue;
            }
            chosen.push_back(
                {QByteArray::fromStdString(
                     Into(*ShownPlace, item->data(0, NameRole).toByteArray().toStdString()).Text()),
                 kind == static_cast<int>(SmbEntry::Kind::File) ? Choice::Kind::File
                                                                : Choice::Kind::Folder});
        }
    }
    if (chosen.isEmpty()) {
        // A file or folder named in full in the field, not the place the list shows.
        const std::optional<SmbAddress> named =
            ReadSmbPlace(AddressEdit->text().trimmed().toUtf8().toStdString(), nullptr);
        // A bare server or share is not taken from the field, and neither is the place on show:
        // with nothing selected and the field untouched, the result is empty.
        if (named && !named->Share.empty() && !named->Path.empty() &&
            (!ShownPlace || named->Text() != ShownPlace->Text())) {
            chosen.push_back({QByteArray::fromStdString(named->Text()), Choice::Kind::Named});
        }
    }
    return chosen;
}

QByteArrayList AddressDialog::ChosenAddresses() const {
    QByteArrayList addresses;
    for (const Choice& choice : Chosen()) {
        // Named entries are kept, as they may turn out to be files.
        if (choice.Type != Choice::Kind::Folder) {
            addresses << choice.Address;
        }
    }
    return addresses;
}
