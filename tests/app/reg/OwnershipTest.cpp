// The store as another user finds it: run as the unprivileged uid 65534 through setpriv, on
// folders and files that root has made and handed out.
#include "ToolFixture.h"
#include "platform/registry/Registry.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t OtherUser = 65534;

// Neither step follows a symbolic link: lchown changes the link itself, and symlink_status keeps
// the recursion out of a linked folder, so a link's target keeps its owner.
void GiveAway(const fs::path& path) {
    ::lchown(path.c_str(), OtherUser, OtherUser);
    if (fs::is_directory(fs::symlink_status(path))) {
        for (const auto& entry : fs::directory_iterator(path)) {
            GiveAway(entry.path());
        }
    }
}

// A store with one value, owned by root with the given modes.
void MakeStore(const fs::path& folder, fs::perms folderMode, fs::perms fileMode) {
    fs::create_directories(folder);
    const std::string path = (folder / "registry.sqlite3").string();
    {
        // The block destroys the registry object before modes are set and the caller takes its
        // snapshot.
        TRegistry registry(path);
        registry.OpenKey("\\K", true);
        registry.WriteString("Planted", "/home/victim/.bashrc");
    }
    // Set explicitly because the umask cuts the modes that files are created with; the loop takes
    // in whatever files the store consists of.
    fs::permissions(folder, folderMode);
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::permissions(entry.path(), fileMode);
    }
}

// Joins names and raw contents, so a changed byte and a file added or removed both show. Modes and
// owners are not part of it.
std::string Snapshot(const fs::path& folder) {
    std::string all;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        all += entry.path().filename().string() + ":" +
               std::string(std::istreambuf_iterator<char>(in), {});
    }
    return all;
}

// Follows links. If stat fails, the zeroed struct gives 0, which equals neither mode the test
// expects.
unsigned Mode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

struct PlaceCase {
    // Also ends the test's name, so it may hold only letters, digits and underscores.
    const char* Name;
    // Arranges Dir/config/netcarry for the other user; gives the folder whose files count.
    fs::path (*Arrange)(const fs::path& root);
    const char* Refusal; // part of the message; empty when the store is used
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.Name;
}

class StorePlaceTest : public ToolTest, public ::testing::WithParamInterface<PlaceCase> {
protected:
    // Passes no --file, unlike Run: the tool has to find the store itself through the environment,
    // which leads to Dir/config/netcarry. Clearing the groups keeps root's supplementary groups
    // from giving the other user access.
    ToolRun RunAsOtherUser(const std::vector<std::string>& arguments) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(Dir.Path().string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(Dir.File("config")));
        QStringList args{"--reuid=" + QString::number(OtherUser),
                         "--regid=" + QString::number(OtherUser), "--clear-groups",
                         NETCARRY_REG_PATH};
        for (const std::string& argument : arguments) {
            args << QString::fromStdString(argument);
        }
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start("setpriv", args);
        EXPECT_TRUE(tool.waitForFinished(30000));
        return ToolRun{tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                       tool.readAllStandardOutput().toStdString(),
                       tool.readAllStandardError().toStdString()};
    }
};

} // namespace

TEST_P(StorePlaceTest, IsUsedOnlyWhenItIsTheUsersOwn) {
    const PlaceCase& c = GetParam();
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) {
        GTEST_SKIP() << "needs root and setpriv to act as another user";
    }
    // The other user must be able to pass through this folder to reach config.
    fs::permissions(Dir.Path(), fs::perms(0755));
    fs::create_directory(Dir.Path() / "config");
    // Arrange runs while config still belongs to root. The lchown after it changes config alone,
    // so the owners Arrange chose below it stay.
    const fs::path storeFolder = c.Arrange(Dir.Path());
    ::lchown((Dir.Path() / "config").c_str(), OtherUser, OtherUser);
    const std::string before = Snapshot(storeFolder);

    const ToolRun set = RunAsOtherUser({"set", "\\K", "Planted", "REG_SZ", "/home/other/x"});
    if (std::string(c.Refusal).empty()) {
        ASSERT_EQ(set.Status, 0) << set.Err;
        EXPECT_EQ(RunAsOtherUser({"get", "\\K", "Planted"}).Out, "/home/other/x\n");
        // The tool must have narrowed the modes itself in OwnButOpenToOthers, which starts with
        // 0777 and 0666.
        EXPECT_EQ(Mode(storeFolder), 0700u);
        EXPECT_EQ(Mode(storeFolder / "registry.sqlite3"), 0600u);
        return;
    }
    EXPECT_EQ(set.Status, 1);
    EXPECT_NE(set.Err.find(c.Refusal), std::string::npos) << set.Err;
    // The message names the place where the store was looked for, also when that is a link and the
    // files lie elsewhere.
    EXPECT_NE(set.Err.find(Dir.File("config/netcarry")), std::string::npos) << set.Err;
    EXPECT_EQ(Snapshot(storeFolder), before);
    // Reading is refused as well, so the planted value is not printed.
    const ToolRun get = RunAsOtherUser({"get", "\\K", "Planted"});
    EXPECT_EQ(get.Status, 1);
    EXPECT_EQ(get.Out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Places, StorePlaceTest,
    ::testing::Values(
        PlaceCase{"FolderOfAnotherUser",
                  [](const fs::path& root) {
                      MakeStore(root / "config/netcarry", fs::perms(0755), fs::perms(0644));
                      return root / "config/netcarry";
                  },
                  "belongs to another user"},
        PlaceCase{"LinkIntoAnotherUsersFolder",
                  [](const fs::path& root) {
                      // These modes let anyone read and write, so a refusal cannot come from file
                      // permissions. The link belongs to the other user and only its target does
                      // not, which sets this case apart from LinkToOwnFolder.
                      MakeStore(root / "victim", fs::perms(0777), fs::perms(0666));
                      fs::create_directory_symlink(root / "victim", root / "config/netcarry");
                      ::lchown((root / "config/netcarry").c_str(), OtherUser, OtherUser);
                      return root / "victim";
                  },
                  "symbolic link"},
        PlaceCase{"FileOfAnotherUser",
                  [](const fs::path& root) {
                      // Only the folder is handed over below; the file in it stays root's, though
                      // its mode lets others write.
                      MakeStore(root / "config/netcarry", fs::perms(0700), fs::perms(0666));
                      ::chown((root / "config/netcarry").c_str(), OtherUser, OtherUser);
                      return root / "config/netcarry";
                  },
                  "belongs to another user"},
        PlaceCase{"OwnButOpenToOthers",
                  [](const fs::path& root) {
                      MakeStore(root / "config/netcarry", fs::perms(0777), fs::perms(0666));
                      GiveAway(root / "config/netcarry");
                      return root / "config/netcarry";
                  },
                  ""},
        PlaceCase{"LinkToOwnFolder",
                  [](const fs::path& root) {
                      MakeStore(root / "mine", fs::perms(0700), fs::perms(0600));
                      GiveAway(root / "mine");
                      fs::create_directory_symlink(root / "mine", root / "config/netcarry");
                      ::lchown((root / "config/netcarry").c_str(), OtherUser, OtherUser);
                      return root / "mine";
                  },
                  ""}),
    [](const auto& info) { return std::string(info.param.Name); });
