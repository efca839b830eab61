// Folders on the private smbd (tests/support/PrivateSmbd.sh) queued through the window where a
// file on a server can be (the command line: tests/app/startup): chosen from the menu or in the
// address dialog, dropped; each walked, queued with the server's sizes and copied to the server's
// tree.
#include "ControlFixture.h"
#include "platform/qt/TListView.h"
#include "support/PrivateSmbServer.h"
#include "support/QtSuites.h"
#include "support/ServerTreeFixture.h"
#include "window/address/AddressDialog.h"
#include "window/filedialog/FileDialog.h"
#include "window/filedialog/PlacesBar.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>

namespace {

struct ServerFolderFixture : ControlFixture {
    explicit ServerFolderFixture(const PrivateSmbServer& server)
        : Tree(server.PublicDir, "Сезон 3"), Host(server.Host) {
        Window.Settings.AutoSave = true;
        std::filesystem::create_directory(Dir.File("into"));
        Window.Settings.SaveToPath = Into();
    }

    QByteArray Address() const {
        return QByteArray::fromStdString("smb://" + Host + "/public/Сезон 3");
    }
    QByteArray Into() const { return QByteArray::fromStdString(Dir.File("into")) + '/'; }

    // Every file of the tree queued in order, with the server's size, for the copy in `into`.
    QString Queued() const {
        QString problems;
        const auto files = ServerTreeFixture::FilesInOrder();
        if (Window.Queue.Count() != files.size()) {
            return QStringLiteral("%1 entries queued").arg(Window.Queue.Count());
        }
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QueueEntry& entry = Window.Queue.At(static_cast<int>(i));
            if (entry.InFile != Address() + '/' + files[i].first ||
                entry.OutFile != Into() + "Сезон 3/" + files[i].first ||
                entry.SizeBytes != files[i].second) {
                problems += QString::fromUtf8(entry.InFile + " -> " + entry.OutFile + " ") +
                            QString::number(entry.SizeBytes) + '\n';
            }
        }
        return problems;
    }

    bool CopyAll() {
        StartQueue();
        return Serve([this] { return Window.Control.Phase() == TransferPhase::AllDone; });
    }
    QString Differences() const { return Tree.Differences(Dir.File("into/Сезон 3")); }

    ServerTreeFixture Tree;
    std::string Host;
};

} // namespace

class ServerFolderWindowTest final : public QObject {
    Q_OBJECT

    std::optional<PrivateSmbServer> Server;

private slots:
    void initTestCase() {
        Server = PrivateSmbServer::FromEnvironment();
        if (!Server) {
            QSKIP("no private smbd: run this test through tests/support/PrivateSmbd.sh");
        }
    }

    // "Добавить папку в очередь…" takes a folder on a server too: its dialog has the queue's
    // servers among its places, as the open dialog has.
    void ChosenFromTheMenu() {
        ServerFolderFixture f(*Server);
        f.Prompts.AnswerFiles(QStringList{QString::fromUtf8(f.Address())});
        f.Prompts.AnswerFiles(QStringList{QString::fromUtf8(f.Into())});
        f.Window.MAddFolder->trigger();
        QCOMPARE(f.Prompts.FileDialogs.size(), std::size_t(2));
        QCOMPARE(f.Prompts.FileDialogs[1].Title, QString("Копировать в папку"));
        QTRY_VERIFY(!f.Window.Walking());
        QCOMPARE(f.Queued(), QString());
        QCOMPARE(f.Window.Settings.SourcePath,
                 QString::fromStdString("smb://" + f.Host + "/public/"));
        FileDialog* dialog = f.Window.UsedSourceFolderDialog();
        dialog->Places->Refresh();
        QVERIFY(dialog->Places->RowOf(QString::fromStdString("smb://" + f.Host)) >= 0);
        f.Window.UsedFolderDialog()->Places->Refresh();
        QVERIFY(f.Window.UsedFolderDialog()->Places->RowOf(
                    QString::fromStdString("smb://" + f.Host)) < 0); // a target is local
    }

    // A folder selected in the address dialog is queued as a folder.
    void ChosenInTheAddressDialog() {
        ServerFolderFixture f(*Server);
        const QString host = QString::fromStdString(f.Host);
        f.Prompts.AnswerDialog([host](QDialog& shown) {
            auto& dialog = dynamic_cast<AddressDialog&>(shown);
            dialog.AddressEdit->setText("smb://" + host + "/public");
            dialog.ShowPlace();
            QElapsedTimer clock;
            clock.start();
            while (dialog.Listing() && clock.elapsed() < 10000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            const QList<QTreeWidgetItem*> found =
                dialog.Entries->findItems(QStringLiteral("Сезон 3"), Qt::MatchExactly);
            if (found.size() == 1) {
                found[0]->setSelected(true);
            }
            return int(QDialog::Accepted);
        });
        f.Prompts.AnswerFiles(QStringList{QString::fromUtf8(f.Into())});
        f.Window.AddAddressClick(&f.Window);
        QCOMPARE(f.Prompts.FileDialogs.size(), std::size_t(1));
        QCOMPARE(f.Prompts.FileDialogs[0].Title, QString("Копировать в папку"));
        QTRY_VERIFY(!f.Window.Walking());
        QCOMPARE(f.Queued(), QString());
        QVERIFY(f.CopyAll());
        QTRY_COMPARE(f.Differences(), QString());
        QVERIFY(f.Window.FolderCopies.isEmpty()); // its last file done, the folder is forgotten
    }

    // A folder's smb:// URI dropped on the list is walked into SaveToPath.
    void Dropped() {
        ServerFolderFixture f(*Server);
        QMimeData data;
        data.setData("text/uri-list", "smb://" + QByteArray::fromStdString(f.Host) + "/public/" +
                                          QUrl::toPercentEncoding("Сезон 3") + "\r\n");
        f.Window.OnListFilesDrop(f.Window.FileList, data);
        QTRY_VERIFY(!f.Window.Walking());
        QCOMPARE(f.Queued(), QString());
    }
};

NETCARRY_QT_SUITE(ServerFolderWindowTest);

#include "ServerFolderWindowTest.moc"
