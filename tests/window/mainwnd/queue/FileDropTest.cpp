// Files dropped on the queue's list from a file manager, through the list's own drag handlers.
#include "QueueFixture.h"
#include "platform/qt/TListView.h"
#include "platform/qt/TStatusBar.h"
#include "support/QtSuites.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

struct DropFixture : QueueFixture {
    DropFixture() {
        Window.show();
        List = Window.FileList;
        QDir(Path(QString())).mkdir("out");
        Window.Settings.SaveToPath = Path("out/").toUtf8();
    }

    // A file manager's drag of `urls` onto the middle of the list, entered, moved and dropped;
    // whether each event was accepted, and with which action.
    struct Drop {
        bool Entered = false;
        bool Dropped = false;
        Qt::DropAction Action = Qt::IgnoreAction;
    };
    Drop DropUrls(const QList<QUrl>& urls,
                  Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint point = List->viewport()->rect().center();
        Drop drop;
        QDragEnterEvent enter(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List->viewport(), &enter);
        drop.Entered = enter.isAccepted();
        if (!drop.Entered) {
            return drop;
        }
        QDragMoveEvent move(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List->viewport(), &move);
        QDropEvent dropped(QPointF(point), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List->viewport(), &dropped);
        drop.Dropped = dropped.isAccepted();
        drop.Action = dropped.dropAction();
        return drop;
    }

    QString Message() const { return Window.StatusBar->currentMessage(); }

    TListView* List = nullptr;
};

} // namespace

class FileDropTest final : public QObject {
    Q_OBJECT

private slots:
    // Files in the drop's order, each into SaveToPath under its own name; a remote address is
    // refused, and the status line names it; a folder is walked (here an empty one, made at once).
    void FilesAreQueuedTheRestRefused() {
        DropFixture f;
        f.Window.Settings.AutoSave = true;
        f.AddRows({"/s/w"});
        QDir(f.Path(QString())).mkdir("Фильмы");
        const QString spaced = f.MakeFile("новый фильм.avi", 300);
        const QString plain = f.MakeFile("b.bin", 200);
        const DropFixture::Drop drop =
            f.DropUrls({QUrl::fromLocalFile(spaced), QUrl::fromLocalFile(f.Path("Фильмы")),
                        QUrl("http://server/share/c.bin"), QUrl::fromLocalFile(plain)});
        QVERIFY(drop.Entered && drop.Dropped);
        // Copied from where they are: the file manager must not delete them as moved.
        QCOMPARE(drop.Action, Qt::CopyAction);
        const QStringList rows{"/s/w|/in//s/w|-1б",
                               spaced + '|' + f.Path("out/новый фильм.avi") + "|300б",
                               plain + '|' + f.Path("out/b.bin") + "|200б"};
        QCOMPARE(f.Rows(), rows);
        QCOMPARE(f.StoredEntries(), rows);
        QVERIFY(f.Window.NextFileButton->isEnabled());
        QCOMPARE(f.Message(), QStringLiteral("Не добавлено в очередь: "
                                             "http://server/share/c.bin (не локальный файл)"));
        QTRY_VERIFY(!f.Window.Walking());
        QVERIFY(QDir(f.Path("out/Фильмы")).exists());
        QCOMPARE(f.List->DropTargetRow(), -1);
    }

    // A name that is not UTF-8 is queued as its bytes and shown with a replacement character.
    void ANameThatIsNotUtf8KeepsItsBytes() {
        DropFixture f;
        const QByteArray latin1 = QByteArray::fromStdString(f.Dir.File("lat\xe9.bin"));
        std::ofstream(latin1.toStdString()) << "x";
        const QString plain = f.MakeFile("b.bin");
        QVERIFY(f.DropUrls({QUrl::fromEncoded("file://" + latin1.toPercentEncoding("/")),
                            QUrl::fromLocalFile(plain)})
                    .Dropped);
        QCOMPARE(f.Window.Queue.Count(), 2);
        QCOMPARE(f.Window.Queue.At(0).InFile, latin1);
        QCOMPARE(f.Window.Queue.At(0).OutFile,
                 QByteArray::fromStdString(f.Dir.File("out/lat\xe9.bin")));
        QCOMPARE(f.Window.Queue.index(0, FileNameColumn).data().toString(),
                 QString::fromUtf8("lat\xef\xbf\xbd.bin"));
        QCOMPARE(f.Message(), QString());
    }

    void WhatIsRefused_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("message");
        QTest::newRow("another computer's file URL")
            << QList<QUrl>{QUrl("file://server/share/a.bin")}
            << "Не добавлено в очередь: file://server/share/a.bin (не локальный файл)";
        QTest::newRow("a path that is not there")
            << QList<QUrl>{QUrl::fromLocalFile("/nonexistent/gone.bin")}
            << "Не добавлено в очередь: gone.bin (не найден)";
        QTest::newRow("an sftp address")
            << QList<QUrl>{QUrl("sftp://host/a.bin")}
            << "Не добавлено в очередь: sftp://host/a.bin (не локальный файл)";
    }
    void WhatIsRefused() {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, message);
        DropFixture f;
        QVERIFY(f.DropUrls(urls).Dropped);
        QCOMPARE(f.Rows(), QStringList());
        QCOMPARE(f.Message(), message);
        QVERIFY(!f.Window.NextFileButton->isEnabled());
    }

    // The setup dialog stores the folder without its separator; without any folder chosen yet
    // there is no place to copy to.
    void TheTargetFolder_data() {
        QTest::addColumn<QByteArray>("saveTo");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("with its separator") << QByteArray("/dl/") << QByteArray("/dl/a.bin");
        QTest::newRow("without it") << QByteArray("/dl") << QByteArray("/dl/a.bin");
        QTest::newRow("the root") << QByteArray("/") << QByteArray("/a.bin");
        // A folder of a latin-1 share: the target lies in that folder, not in one named with a
        // replacement character.
        QTest::newRow("not UTF-8")
            << QByteArray("/media/lat\xe9") << QByteArray("/media/lat\xe9/a.bin");
        QTest::newRow("none chosen") << QByteArray() << QByteArray();
    }
    void TheTargetFolder() {
        QFETCH(QByteArray, saveTo);
        QFETCH(QByteArray, target);
        DropFixture f;
        f.Window.Settings.SaveToPath = saveTo;
        const QString source = f.MakeFile("a.bin");
        QVERIFY(f.DropUrls({QUrl::fromLocalFile(source)}).Dropped);
        if (target.isEmpty()) {
            QCOMPARE(f.Rows(), QStringList());
            QVERIFY(f.Message().contains("не выбрана папка для сохранения"));
        } else {
            QCOMPARE(f.Window.Queue.Count(), 1);
            QCOMPARE(f.Window.Queue.At(0), QueueEntry::Of(source.toUtf8(), "100б", target, 100));
            QCOMPARE(f.Message(), QString());
        }
    }

    // Data without URLs is not taken at all, nor a drag that offers no copy.
    void NotTaken() {
        DropFixture f;
        QMimeData text;
        text.setText("/tmp/a.bin");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.List->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
        const DropFixture::Drop moveOnly =
            f.DropUrls({QUrl::fromLocalFile(f.MakeFile("a.bin"))}, Qt::MoveAction);
        QVERIFY(!moveOnly.Entered);
        QCOMPARE(f.Rows(), QStringList());
    }
};

NETCARRY_QT_SUITE(FileDropTest);
#include "FileDropTest.moc"
