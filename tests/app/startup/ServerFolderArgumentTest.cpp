// A folder on the private smbd (tests/support/PrivateSmbd.sh) named on the command line, as
// `netcarry smb://server/share/folder`: the folder dialog asks where its copy goes, starting in
// SaveToPath, as for a local folder; the queue starts once the folder has been read, and the copy
// is the server's tree. A share that lets no guest in is walked and copied with the password the
// keyring of tests/support/PrivateKeyring.sh holds.
#include "StartupFixture.h"
#include "desktop/NetworkPasswordAsks.h"
#include "platform/qtcore/QtUiWaker.h"
#include "support/PrivateSmbServer.h"
#include "support/QtSuites.h"
#include "support/ServerTreeFixture.h"

#include <QTest>
#include <filesystem>

class ServerFolderArgumentTest final : public QObject {
    Q_OBJECT

    std::optional<PrivateSmbServer> Server;

private slots:
    void initTestCase() {
        InstallQtUiWaker(); // the jobs report through the event loop, as in the program
        Server = PrivateSmbServer::FromEnvironment();
        if (!Server) {
            QSKIP("no private smbd: run this test through tests/support/PrivateSmbd.sh");
        }
    }

    // The guest share's folder, and a folder of the private share whose password the keyring
    // holds (stored as the file manager stores it): the same, and no login dialog is asked.
    void QueuedAndCopied_data() {
        QTest::addColumn<QString>("share");
        QTest::newRow("guest") << "public";
        QTest::newRow("password in the keyring") << "private";
    }
    void QueuedAndCopied() {
        QFETCH(QString, share);
        const bool guest = share == "public";
        if (!guest) {
            if (qEnvironmentVariableIsEmpty("NETCARRY_KEYRING_PID")) {
                QSKIP("no private keyring: run through tests/support/PrivateKeyring.sh");
            }
            std::string problem;
            QVERIFY2(StoreSmbPasswordWithin({Server->Host, "private", "", "", false, 0},
                                            SmbLogin("", Server->User, Server->Password), &problem,
                                            AskLimit(10000)),
                     problem.c_str());
        }
        StartupFixture f;
        ServerTreeFixture tree(guest ? Server->PublicDir : Server->PrivateDir, "Сезон 4");
        TempDir into;
        const QByteArray folder = QByteArray::fromStdString(into.Path().string());
        f.Prompts.AnswerFiles(QStringList{QString::fromUtf8(folder)});
        TMainWndForm& window = f.CreateWithBytes({QByteArray::fromStdString(
            "smb://" + Server->Host + "/" + share.toStdString() + "/Сезон 4")});
        QCOMPARE(f.Prompts.FileDialogs.size(), std::size_t(1));
        QCOMPARE(f.Prompts.FileDialogs[0].Title, QStringLiteral("Копировать в папку"));
        QCOMPARE(window.Settings.SaveToPath, folder + '/');
        QTRY_VERIFY_WITH_TIMEOUT(!window.Walking(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            window.Queue.Count() == 0 && window.Control.CurrentSource().isEmpty(), 20000);
        QTRY_COMPARE(tree.Differences(into.File("Сезон 4")), QString());
        QVERIFY(f.Prompts.Dialogs.isEmpty()); // no login asked
        QVERIFY(!window.EndRequested());
    }
};

NETCARRY_QT_SUITE(ServerFolderArgumentTest);
#include "ServerFolderArgumentTest.moc"
