// A folder of many files on the private smbd walked as the window walks it (FolderWalk), beside
// smbclient listing the same tree recursively, straight and through the delaying relay. Run beside
// the fixture: PrivateSmbd.sh --delay D server_walk_bench [FILES [FOLDERS]].
#include "queue/FolderWalk.h"
#include "support/PrivateSmbServer.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Turns the walk, which reports its end through a signal, into a plain call that can be timed: a
// local event loop runs until Ended has stored the outcome and quit it.
WalkOutcome Walk(const std::string& address, const TempDir& into) {
    FolderWalk walk(QByteArray::fromStdString(address),
                    QByteArray::fromStdString(into.Path().string()) + '/');
    WalkOutcome outcome;
    QEventLoop loop;
    QObject::connect(&walk, &FolderWalk::Ended, [&](const WalkOutcome& ended) {
        outcome = ended;
        loop.quit();
    });
    // Bounds the wait: if Ended has not come after five minutes, the loop quits and the outcome is
    // returned as it was constructed. With the loop as its receiver, a timer left over from a
    // shorter walk calls nothing.
    QTimer::singleShot(std::chrono::minutes(5), &loop, &QEventLoop::quit);
    walk.Start(std::chrono::milliseconds(10000));
    loop.exec();
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const std::optional<PrivateSmbServer> server = PrivateSmbServer::FromEnvironment();
    if (!server) {
        std::puts("server walk: no private smbd (run through tests/support/PrivateSmbd.sh)");
        return 0;
    }
    const int files = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int folders = argc > 2 ? std::atoi(argv[2]) : 20;
    const std::string root = server->PublicDir + "/walk bench";
    ::mkdir(root.c_str(), 0755);
    // Deals the files out in turn: with 2000 files and 20 folders, files 0, 20, 40 and so on go to
    // folder 0, 100 to each. After the first round mkdir finds its folder there, and that failure
    // is ignored.
    for (int i = 0; i < files; ++i) {
        const std::string folder = root + "/Папка " + std::to_string(i % folders);
        ::mkdir(folder.c_str(), 0755);
        const std::string path = folder + "/Серия " + std::to_string(i) + ".bin";
        std::ofstream(path) << i;
        ::chmod(path.c_str(), 0644);
    }
    std::printf("server walk: %d files in %d folders\n", files, folders);
    std::printf("| through | smbclient recurse ls, s | FolderWalk, s | files found | files/s |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const std::string& host : {server->Host, server->RelayHost}) {
        if (host.empty()) {
            continue;
        }
        // The inner double quotes reach smbclient, so the folder name with its space stays one
        // argument. Output is discarded, which keeps terminal printing out of the time.
        const std::string list = "smbclient //" + host +
                                 "/public -N -c 'recurse ON; ls \"walk bench\\*\"' >/dev/null 2>&1";
        // This time includes starting the shell and smbclient.
        const double smbclient = Seconds([&] { (void)std::system(list.c_str()); });
        TempDir into;
        WalkOutcome outcome;
        const double walked =
            Seconds([&] { outcome = Walk("smb://" + host + "/public/walk bench", into); });
        // The rate covers the walk alone: 2000 files found in 0.5 s print as 4000.
        std::printf("| %s | %.3f | %.3f | %lld | %.0f |\n", host == server->Host ? "smbd" : "relay",
                    smbclient, walked, static_cast<long long>(outcome.Found.Files),
                    static_cast<double>(outcome.Found.Files) / walked);
    }
    std::filesystem::remove_all(root);
    return 0;
}
