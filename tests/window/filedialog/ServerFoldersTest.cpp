/*
 * Checks that ServerFolders presents SMB servers and shares as ordinary folder lists. Listing
 * takes the place of the network: it is handed to ServerFolders along with a time limit and
 * answers from fixed data. Results come back through a callback, so ListOf runs the event loop
 * until one arrives and returns it like a plain call.
 */
#include "window/filedialog/ServerFolders.h"

#include "support/QtSuites.h"

#include <QElapsedTimer>
#include <QTest>
#include <thread>

namespace {

// A server with one share holding a folder and a file; one that never answers in time.
ServerListing Listing(const SmbAddress& place) {
    // Two seconds is far beyond the limit the test sets, yet below the five seconds ListOf waits.
    if (place.Server == "slow") {
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    // An address without a share asks for the server's shares, and one with a share asks for what
    // is in it.
    if (place.Share.empty()) {
        return {true, false, {{"video", SmbEntry::Kind::Share}}, {}};
    }
    return {true, false, {{"dir", SmbEntry::Kind::Folder}, {"a.iso", SmbEntry::Kind::File}}, {}};
}

FolderList ListOf(ServerFolders& folders, const QString& location) {
    QObject receiver;
    std::optional<FolderList> got;
    // The callback writes into a local, so ListOf must not return while an answer may still come,
    // except at its own time limit.
    folders.List(&receiver, location, [&](FolderList list) { got = std::move(list); }, {});
    QElapsedTimer clock;
    clock.start();
    while (!got && clock.elapsed() < 5000) {
        // Lets queued calls be delivered; a plain sleep here would keep the answer from arriving.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Silence becomes Failed, which differs from NotAnswering, so a callback that never came
    // cannot pass for the time limit being reported.
    return got.value_or(FolderList{FolderList::Outcome::Failed, "no answer", {}});
}

} // namespace

class ServerFoldersTest final : public QObject {
    Q_OBJECT

private slots:
    void SharesAreFoldersAndAShareListsItsEntries() {
        ServerFolders folders(Listing, 500);
        QVERIFY(folders.Lists("smb://nas"));
        // A mounted share's local path is not this source's business, even if it leads to the same
        // server.
        QVERIFY(!folders.Lists("/mnt/nas"));
        const FolderList server = ListOf(folders, "smb://nas");
        QCOMPARE(server.Result, FolderList::Outcome::Listed);
        QCOMPARE(server.Items.size(), std::size_t(1));
        // A share is shown as a folder, so that it can be entered like one.
        QVERIFY(server.Items[0].IsFolder);
        const FolderList share = ListOf(folders, "smb://nas/video");
        QCOMPARE(share.Items.size(), std::size_t(2));
        QVERIFY(share.Items[0].IsFolder && !share.Items[1].IsFolder);
        // The answer is returned directly, with no event loop run in between.
        const std::optional<FolderItem> typed = folders.Look("smb://nas/video/a.iso");
        QVERIFY(typed && !typed->IsFolder && typed->Status == FolderItem::State::Known);
    }

    void AServerThatDoesNotAnswerSaysSoWithinTheLimit() {
        ServerFolders folders(Listing, 100);
        // The answer must be NotAnswering, which the dialog can tell apart from other failures.
        QCOMPARE(ListOf(folders, "smb://slow").Result, FolderList::Outcome::NotAnswering);
    }
};

NETCARRY_QT_SUITE(ServerFoldersTest);
#include "ServerFoldersTest.moc"
