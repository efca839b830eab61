#pragma once

#include "support/TempDir.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QProcess>
#include <QStringList>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <unistd.h>

// A folder to copy whole, under Source() of a fresh temporary folder: nested folders, an empty
// one, a read-only one, a link, a FIFO, and names with spaces, Cyrillic letters, numbers that sort
// by value and a name that is not UTF-8. Into() is an empty folder to copy it into. The folders
// carry times of their own, so that a copy that does not take them over shows.
class FolderTreeFixture {
public:
    FolderTreeFixture() {
        Folder("src");
        Folder("into");
        Folder("src/Сезон 1");
        Folder("src/Сезон 1/Extras");
        Folder("src/Сезон 1/Extras/Deeper");
        Folder("src/Сезон 1/Пусто");
        Folder("src/Сезон 1/ReadOnly");
        Write("src/Сезон 1/Серия 10.mkv", "ten");
        Write("src/Сезон 1/Серия 2.mkv", "two");
        Write("src/Сезон 1/с пробелом и точкой .txt", "space");
        Write("src/Сезон 1/lat\xe9.bin", "latin-1");
        Write("src/Сезон 1/Extras/making of.mkv", "making");
        Write("src/Сезон 1/Extras/Deeper/deep.bin", "deep");
        Write("src/Сезон 1/ReadOnly/ro.txt", "read only");
        ::symlink("../Серия 2.mkv", Path("src/Сезон 1/Extras/link to 2").c_str());
        ::symlink("/nowhere/at/all", Path("src/Сезон 1/Extras/dangling").c_str());
        ::mkfifo(Path("src/Сезон 1/pipe").c_str(), 0600);
        // Innermost first, so that no later change in a folder moves its time again.
        Stamp("src/Сезон 1/Extras/Deeper", 1'000'000'000, 0750);
        Stamp("src/Сезон 1/Extras", 1'000'000'100, 0755);
        Stamp("src/Сезон 1/Пусто", 1'000'000'200, 0700);
        Stamp("src/Сезон 1/ReadOnly", 1'000'000'300, 0555);
        Stamp("src/Сезон 1", 1'000'000'400, 0750);
    }
    ~FolderTreeFixture() {
        ::chmod(Path("src/Сезон 1/ReadOnly").c_str(), 0755);
        ::chmod(Path("into/Сезон 1/ReadOnly").c_str(), 0755);
    }

    std::string Path(const std::string& relative) const { return Dir.File(relative); }
    QByteArray Bytes(const std::string& relative) const {
        return QByteArray::fromStdString(Path(relative));
    }
    QByteArray Source() const { return Bytes("src/Сезон 1"); }
    QByteArray Into() const { return Bytes("into") + '/'; }
    QByteArray Copy() const { return Bytes("into/Сезон 1"); }

    // The regular files, in the order the walk queues them.
    static QByteArrayList FilesInOrder() {
        return {
            "Extras/Deeper/deep.bin",   "Extras/making of.mkv", "ReadOnly/ro.txt", "lat\xe9.bin",
            "с пробелом и точкой .txt", "Серия 2.mkv",          "Серия 10.mkv"};
    }

    // Empty when the copy is the source's tree: the same files with the same bytes (diff -r
    // with links not followed), the same links, and every folder with the source's bits and
    // modification time; otherwise what differs.
    QString Differences() const {
        QProcess diff;
        diff.start(QStringLiteral("diff"),
                   {QStringLiteral("-r"), QStringLiteral("--no-dereference"),
                    QString::fromStdString(Path("src/Сезон 1")),
                    QString::fromStdString(Path("into/Сезон 1"))});
        diff.waitForFinished(10000);
        QString found;
        for (const QString& line :
             QString::fromLocal8Bit(diff.readAllStandardOutput()).split('\n')) {
            if (!line.isEmpty() &&
                !line.endsWith(QStringLiteral(": pipe"))) { // skipped, as it should be
                found += line + '\n';
            }
        }
        for (const char* folder : {"", "/Extras", "/Extras/Deeper", "/Пусто", "/ReadOnly"}) {
            struct stat from {
            }, to{};
            const std::string relative = std::string("Сезон 1") + folder;
            if (::lstat(Path("src/" + relative).c_str(), &from) != 0 ||
                ::lstat(Path("into/" + relative).c_str(), &to) != 0) {
                found +=
                    QStringLiteral("missing folder %1\n").arg(QString::fromStdString(relative));
                continue;
            }
            if ((from.st_mode & 07777) != (to.st_mode & 07777) || from.st_mtime != to.st_mtime) {
                found += QStringLiteral("folder %1: mode %2 time %3, copy mode %4 time %5\n")
                             .arg(QString::fromStdString(relative))
                             .arg(from.st_mode & 07777, 0, 8)
                             .arg(from.st_mtime)
                             .arg(to.st_mode & 07777, 0, 8)
                             .arg(to.st_mtime);
            }
        }
        struct stat link {};
        if (::lstat(Path("into/Сезон 1/Extras/link to 2").c_str(), &link) != 0 ||
            !S_ISLNK(link.st_mode)) {
            found += QStringLiteral("the link is not a link\n");
        }
        if (::lstat(Path("into/Сезон 1/pipe").c_str(), &link) == 0) {
            found += QStringLiteral("the FIFO was copied\n");
        }
        return found;
    }

private:
    void Folder(const std::string& relative) { ::mkdir(Path(relative).c_str(), 0755); }
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(Path(relative)) << text;
    }
    void Stamp(const std::string& relative, time_t seconds, mode_t mode) {
        const timeval times[2] = {{seconds, 0}, {seconds, 0}};
        ::utimes(Path(relative).c_str(), times);
        ::chmod(Path(relative).c_str(), mode);
    }

    TempDir Dir;
};
