#include "queue/DroppedFiles.h"

#include "support/QtSuites.h"
#include "support/TempDir.h"

#include <QDir>
#include <QTest>
#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;

namespace {

QUrl LocalUrl(const std::string& path) {
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
}

} // namespace

class DroppedFilesTest final : public QObject {
    Q_OBJECT

private slots:
    // Each kind keeps the drop's order; files come as the file system's bytes.
    void SortedInTheirOrder() {
        TempDir dir;
        const std::string cyrillic = dir.File("новый фильм.avi");
        const std::string latin1 = dir.File("lat\xe9.bin");
        for (const std::string& file : {cyrillic, latin1, dir.File("b.bin")}) {
            std::ofstream(file) << "x";
        }
        std::filesystem::create_directory(dir.File("Фильмы"));
        std::filesystem::create_directory(dir.File("old"));

        const DroppedFiles sorted = SortDroppedUrls(
            {LocalUrl(dir.File("b.bin")), LocalUrl(dir.File("Фильмы")), QUrl("http://server/c.bin"),
             LocalUrl(cyrillic), LocalUrl(dir.File("gone.bin")), QUrl("file://server/share/d.bin"),
             LocalUrl(latin1), LocalUrl(dir.File("old")),
             QUrl("file://localhost" + LocalUrl(dir.File("b.bin")).path(QUrl::FullyEncoded))},
            5s);
        const QByteArray b = QByteArray::fromStdString(dir.File("b.bin"));
        QCOMPARE(sorted.Files, (QList<QByteArray>{b, QByteArray::fromStdString(cyrillic),
                                                  QByteArray::fromStdString(latin1), b}));
        QCOMPARE(sorted.Folders, (QStringList{"Фильмы", "old"}));
        QCOMPARE(sorted.Missing, QStringList{"gone.bin"});
        QCOMPARE(sorted.Remote, (QStringList{"http://server/c.bin", "file://server/share/d.bin"}));
    }

    // A file manager's smb:// URIs, percent-encoded, come as addresses in the names' own bytes; a
    // URI that names no file (a password in it, a query) is refused without its password.
    void AddressesDecoded() {
        const DroppedFiles sorted = SortDroppedUrls(
            {QUrl::fromEncoded("smb://nas/video/%D0%A4%D0%B8%D0%BB%D1%8C%D0%BC%201.mkv"),
             QUrl::fromEncoded("smb://WG;alice@nas/video/lat%E9.bin"),
             QUrl::fromEncoded("smb://alice:Secret77@nas/video/a.iso"),
             QUrl::fromEncoded("smb://nas/video/a.iso?x=1")},
            5s);
        QCOMPARE(sorted.Addresses, (QList<QByteArray>{"smb://nas/video/Фильм 1.mkv",
                                                      "smb://WG;alice@nas/video/lat\xe9.bin"}));
        QCOMPARE(sorted.BadAddresses.size(), 2);
        QVERIFY(!sorted.BadAddresses.join(' ').contains("Secret77"));
        QVERIFY(sorted.Remote.isEmpty() && sorted.Files.isEmpty());
    }

    void NothingDropped() {
        const DroppedFiles sorted = SortDroppedUrls({}, 5s);
        QVERIFY(sorted.Files.isEmpty() && sorted.Folders.isEmpty() && sorted.Missing.isEmpty() &&
                sorted.Remote.isEmpty());
    }
};

NETCARRY_QT_SUITE(DroppedFilesTest);
#include "DroppedFilesTest.moc"
