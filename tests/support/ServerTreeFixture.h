#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QProcess>
#include <QString>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>

// A folder to copy whole from a share of the private smbd: made in the folder behind the share
// (`shareDir`) under a name of its own, nested folders, an empty one, names with spaces, Cyrillic
// letters and numbers that sort by value, the folders with times of their own. Removed with the
// fixture.
class ServerTreeFixture {
public:
    ServerTreeFixture(const std::string& shareDir, const std::string& name)
        : Root(shareDir + "/" + name) {
        Folder("");
        Folder("/Extras");
        Folder("/Extras/Deeper");
        Folder("/Пусто");
        Write("/Серия 10.mkv", 10 * 1024 + 1);
        Write("/Серия 2.mkv", 2 * 1024);
        Write("/с пробелом и точкой .txt", 5);
        Write("/Extras/making of.mkv", 300 * 1024);
        Write("/Extras/Deeper/deep.bin", 0);
        // Innermost first, so that no later change in a folder moves its time again.
        Stamp("/Extras/Deeper", 1'000'000'000);
        Stamp("/Extras", 1'000'000'100);
        Stamp("/Пусто", 1'000'000'200);
        Stamp("", 1'000'000'400);
    }
    ~ServerTreeFixture() {
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }
    ServerTreeFixture(const ServerTreeFixture&) = delete;
    ServerTreeFixture& operator=(const ServerTreeFixture&) = delete;

    const std::string& Path() const { return Root; }

    // The regular files, in the order a walk queues them, with their sizes.
    static QList<std::pair<QByteArray, std::int64_t>> FilesInOrder() {
        return {{"Extras/Deeper/deep.bin", 0},
                {"Extras/making of.mkv", 300 * 1024},
                {"с пробелом и точкой .txt", 5},
                {"Серия 2.mkv", 2 * 1024},
                {"Серия 10.mkv", 10 * 1024 + 1}};
    }

    // Empty when `copy` is the tree: the same files with the same bytes (diff -r), and every
    // folder with the source's modification time; otherwise what differs.
    QString Differences(const std::string& copy) const {
        QProcess diff;
        diff.start(QStringLiteral("diff"), {QStringLiteral("-r"), QString::fromStdString(Root),
                                            QString::fromStdString(copy)});
        diff.waitForFinished(10000);
        QString found = QString::fromLocal8Bit(diff.readAllStandardOutput());
        if (diff.exitStatus() != QProcess::NormalExit || diff.exitCode() != 0) {
            found += QStringLiteral("diff -r: %1\n").arg(diff.exitCode());
        }
        for (const char* folder : {"", "/Extras", "/Extras/Deeper", "/Пусто"}) {
            struct stat from {
            }, to{};
            if (::stat((Root + folder).c_str(), &from) != 0 ||
                ::stat((copy + folder).c_str(), &to) != 0) {
                found += QStringLiteral("missing folder %1\n").arg(QString::fromUtf8(folder));
            } else if (from.st_mtime != to.st_mtime) {
                found += QStringLiteral("folder %1: time %2, copy's %3\n")
                             .arg(QString::fromUtf8(folder))
                             .arg(from.st_mtime)
                             .arg(to.st_mtime);
            }
        }
        return found;
    }

private:
    void Folder(const std::string& relative) { ::mkdir((Root + relative).c_str(), 0755); }
    void Write(const std::string& relative, std::size_t size) {
        const std::string path = Root + relative;
        std::ofstream out(path, std::ios::binary);
        for (std::size_t i = 0; i < size; ++i) {
            out.put(static_cast<char>((i * 131 + size) & 0xff));
        }
        out.close();
        ::chmod(path.c_str(), 0644);
    }
    void Stamp(const std::string& relative, time_t seconds) {
        const timeval times[2] = {{seconds, 0}, {seconds, 0}};
        ::utimes((Root + relative).c_str(), times);
    }

    std::string Root;
};
