#include "window/address/AddressDialog.h"

#include "support/QtSuites.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <thread>

namespace {

// A server "nas" with a share "video" (a folder "dir" and two files) and a share "closed" that
// lets no one in until a login has been given.
struct FakeServer {
    std::shared_ptr<std::atomic<bool>> LoggedIn = std::make_shared<std::atomic<bool>>(false);

    ListServer Lister() const {
        return [loggedIn = LoggedIn](const SmbAddress& place) {
            ServerListing listing;
            listing.Listed = true;
            if (place.Share.empty()) {
                listing.Entries = {{"video", SmbEntry::Kind::Share},
                                   {"closed", SmbEntry::Kind::Share}};
            } else if (place.Share == "closed" && !*loggedIn) {
                listing = {false, true, {}, "refused"};
            } else if (place.Path.empty()) {
                listing.Entries = {{"b.iso", SmbEntry::Kind::File},
                                   {"dir", SmbEntry::Kind::Folder},
                                   {"a.iso", SmbEntry::Kind::File}};
            }
            return listing;
        };
    }
};

bool Listed(AddressDialog& dialog) {
    QElapsedTimer clock;
    clock.start();
    while (dialog.Listing() && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return !dialog.Listing();
}

QStringList Names(const AddressDialog& dialog) {
    QStringList names;
    for (int i = 0; i < dialog.Entries->topLevelItemCount(); ++i) {
        names << dialog.Entries->topLevelItem(i)->text(0);
    }
    return names;
}

} // namespace

class AddressDialogTest final : public QObject {
    Q_OBJECT

private slots:
    // The server's shares, a share opened, folders before files, several files chosen.
    void SharesThenAFolderThenSeveralFiles() {
        FakeServer server;
        AddressDialog dialog(server.Lister(), {});
        dialog.AddressEdit->setText("\\\\nas");
        dialog.ShowPlace();
        QVERIFY(Listed(dialog));
        QCOMPARE(Names(dialog), (QStringList{"closed", "video"}));
        dialog.Entries->itemActivated(dialog.Entries->topLevelItem(1), 0);
        QVERIFY(Listed(dialog));
        QCOMPARE(dialog.AddressEdit->text(), QString("smb://nas/video"));
        QCOMPARE(Names(dialog), (QStringList{"..", "dir", "a.iso", "b.iso"}));
        dialog.Entries->topLevelItem(2)->setSelected(true);
        dialog.Entries->topLevelItem(3)->setSelected(true);
        dialog.Entries->topLevelItem(1)->setSelected(true); // a folder is not a file to queue
        QCOMPARE(dialog.ChosenAddresses(),
                 (QByteArrayList{"smb://nas/video/a.iso", "smb://nas/video/b.iso"}));
        dialog.Entries->itemActivated(dialog.Entries->topLevelItem(0), 0); // ".." goes up
        QVERIFY(Listed(dialog));
        QCOMPARE(Names(dialog), (QStringList{"closed", "video"}));
    }

    // Folders and shares selected are chosen as folders, in the list's order beside the files;
    // an address named in full, with nothing selected, is left for the server to say what it is.
    void FoldersAndSharesAreChosenAsFolders() {
        using Kind = AddressDialog::Choice::Kind;
        FakeServer server;
        AddressDialog dialog(server.Lister(), {});
        dialog.AddressEdit->setText("smb://nas/video");
        dialog.ShowPlace();
        QVERIFY(Listed(dialog));
        dialog.Entries->selectAll(); // ".." among them, which is nothing to queue
        QList<std::pair<QByteArray, Kind>> chosen;
        for (const AddressDialog::Choice& choice : dialog.Chosen()) {
            chosen.push_back({choice.Address, choice.Type});
        }
        QCOMPARE(chosen,
                 (QList<std::pair<QByteArray, Kind>>{{"smb://nas/video/dir", Kind::Folder},
                                                     {"smb://nas/video/a.iso", Kind::File},
                                                     {"smb://nas/video/b.iso", Kind::File}}));
        dialog.Entries->itemActivated(dialog.Entries->topLevelItem(0), 0); // up to the shares
        QVERIFY(Listed(dialog));
        dialog.Entries->topLevelItem(1)->setSelected(true);
        QCOMPARE(dialog.Chosen().size(), qsizetype(1));
        QCOMPARE(dialog.Chosen()[0].Address, QByteArray("smb://nas/video"));
        QCOMPARE(dialog.Chosen()[0].Type, Kind::Folder);
        QVERIFY(dialog.ChosenAddresses().isEmpty());

        dialog.Entries->clearSelection();
        dialog.AddressEdit->setText("\\\\nas\\video\\Сезон 1");
        QCOMPARE(dialog.Chosen().size(), qsizetype(1));
        QCOMPARE(dialog.Chosen()[0].Address, QByteArray("smb://nas/video/Сезон 1"));
        QCOMPARE(dialog.Chosen()[0].Type, Kind::Named);
    }

    // A file named in full is chosen without a listing; a password in the field is refused.
    void AFileNamedInTheFieldAndAPasswordRefused() {
        FakeServer server;
        AddressDialog dialog(server.Lister(), {});
        dialog.AddressEdit->setText("//nas/video/dir/c.iso");
        QCOMPARE(dialog.ChosenAddresses(), QByteArrayList{"smb://nas/video/dir/c.iso"});
        dialog.AddressEdit->setText("smb://alice:Secret77@nas/video");
        dialog.ShowPlace();
        QVERIFY(!dialog.Listing());
        QVERIFY(dialog.StateLabel->text().contains("password"));
        QVERIFY(dialog.ChosenAddresses().isEmpty());
    }

    // A share that lets no one in asks for a login and is listed with it.
    void ARefusedShareAsksForALoginAndListsAgain() {
        FakeServer server;
        std::vector<SmbLoginRequest> asked;
        AddressDialog dialog(server.Lister(), [&](const SmbLoginRequest& request) {
            asked.push_back(request);
            *server.LoggedIn = true;
            return true;
        });
        dialog.AddressEdit->setText("smb://nas/closed");
        dialog.ShowPlace();
        QVERIFY(Listed(dialog));
        QVERIFY(Listed(dialog));
        QCOMPARE(asked.size(), std::size_t(1));
        QCOMPARE(asked[0].Share, std::string("closed"));
        QCOMPARE(Names(dialog), (QStringList{"..", "dir", "a.iso", "b.iso"}));
    }

    // A server that does not answer in time: the dialog says so and stays usable.
    void AServerThatDoesNotAnswerIsSaidWithinTheLimit() {
        AddressDialog dialog(
            [](const SmbAddress&) {
                std::this_thread::sleep_for(std::chrono::seconds(2));
                return ServerListing{};
            },
            {});
        dialog.ListLimitMs = 100;
        dialog.AddressEdit->setText("smb://slow-server");
        dialog.ShowPlace();
        QVERIFY(Listed(dialog));
        QVERIFY(dialog.StateLabel->text().contains("не ответил"));
    }
};

NETCARRY_QT_SUITE(AddressDialogTest);
#include "AddressDialogTest.moc"
