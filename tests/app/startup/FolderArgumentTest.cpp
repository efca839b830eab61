// A folder named on the command line: a folder dialog asks where its copy goes, starting in
// SaveToPath; the queue starts once the folder has been read.
#include "StartupFixture.h"
#include "platform/qtcore/QtUiWaker.h"
#include "support/FolderTreeFixture.h"
#include "support/QtSuites.h"

#include <QTest>

class FolderArgumentTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English));
        InstallQtUiWaker(); // the jobs report through the event loop, as in the program
    }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    // A file named after the folder goes into the same folder; the copy is the source's tree.
    void QueuedAndCopied() {
        StartupFixture f;
        FolderTreeFixture tree;
        const QString extra = f.MakeFile("extra.bin");
        f.Prompts.AnswerFiles(QStringList{QString::fromUtf8(tree.Bytes("into"))});
        TMainWndForm& window = f.CreateWithBytes({tree.Source(), extra.toUtf8()});
        QCOMPARE(f.Prompts.FileDialogs.size(), std::size_t(1));
        QCOMPARE(f.Prompts.FileDialogs[0].Title, QStringLiteral("Копировать в папку"));
        QCOMPARE(window.Settings.SaveToPath, tree.Into());
        QCOMPARE(window.Queue.Count(), 0); // the file waits its turn behind the folder's files
        QTRY_VERIFY(!window.Walking());
        QTRY_VERIFY(window.Queue.Count() == 0 && window.Control.CurrentSource().isEmpty());
        QTRY_COMPARE(tree.Differences(), QString());
        QVERIFY(QFile::exists(QString::fromUtf8(tree.Into()) + "extra.bin"));
        QVERIFY(!window.EndRequested());
    }

    // The folder dialog cancelled: nothing is queued and the program ends.
    void Cancelled() {
        StartupFixture f;
        FolderTreeFixture tree;
        TMainWndForm& window = f.CreateWithBytes({tree.Source()});
        QCOMPARE(f.Prompts.FileDialogs.size(), std::size_t(1));
        QVERIFY(window.EndRequested());
        QCOMPARE(window.Queue.Count(), 0);
    }
};

NETCARRY_QT_SUITE(FolderArgumentTest);
#include "FolderArgumentTest.moc"
