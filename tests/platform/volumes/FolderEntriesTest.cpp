/*
 * Lists a temporary folder with QueryFolderEntries and checks which names are described and which
 * are only named because the mount table puts them on another volume; QueryEntryFacts is checked
 * on single paths. The fixture gives each test a new folder with the subfolder "sub" and the
 * five-byte "file.bin". The mount table is passed in as plain data, so a test can declare a volume
 * without mounting anything.
 */
#include "platform/volumes/FolderEntries.h"

#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class FolderEntriesTest : public ::testing::Test {
protected:
    FolderEntriesTest() {
        std::filesystem::create_directory(Dir.Path() / "sub");
        // The temporary stream closes at the end of the statement, so all 5 bytes are in the file
        // before a test asks for its size.
        std::ofstream(Dir.File("file.bin")) << "12345";
    }

    // Without a name this gives the folder itself.
    QByteArray Path(const std::string& name = {}) const {
        return QByteArray::fromStdString(name.empty() ? Dir.Path().string() : Dir.File(name));
    }
    // The result points into `listing` and is null for an absent name, so the listing must outlive
    // it.
    static const EntryFacts* Entry(const FolderEntries& listing, const QByteArray& name) {
        const auto it = std::find_if(listing.Entries.begin(), listing.Entries.end(),
                                     [&](const EntryFacts& entry) { return entry.Name == name; });
        return it != listing.Entries.end() ? &*it : nullptr;
    }
    // With only the root in the table, everything in the temporary folder counts as one volume,
    // whatever is really mounted on the machine.
    std::vector<MountPoint> Table() const { return {{"/", "ext4", "/dev/sda1"}}; }

    TempDir Dir;
};

TEST_F(FolderEntriesTest, EntriesWithTheirKindsSizesAndTimes) {
    ASSERT_EQ(::symlink("file.bin", Dir.File("link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", Dir.File("dangling").c_str()), 0);
    const FolderEntries listing = QueryFolderEntries(Path(), Table());
    ASSERT_TRUE(listing.Listed);
    // "file.bin", "sub", "link" and "dangling": a link without a target is listed as missing, not
    // left out.
    EXPECT_EQ(listing.Entries.size(), 4u);
    EXPECT_TRUE(listing.Elsewhere.empty());
    ASSERT_TRUE(Entry(listing, "file.bin"));
    EXPECT_EQ(Entry(listing, "file.bin")->Kind, FileKind::Regular);
    EXPECT_EQ(Entry(listing, "file.bin")->Size, 5);
    EXPECT_GT(Entry(listing, "file.bin")->Modified, 0);
    EXPECT_EQ(Entry(listing, "sub")->Kind, FileKind::Folder);
    EXPECT_EQ(Entry(listing, "link")->Kind, FileKind::Regular); // followed on the same volume
    // The size is the target's; the link itself would give 8, the length of the text "file.bin".
    EXPECT_EQ(Entry(listing, "link")->Size, 5);
    EXPECT_EQ(Entry(listing, "dangling")->Kind, FileKind::Missing);
}

// A mount point and a link into another volume are only named, each with the volume to ask.
TEST_F(FolderEntriesTest, EntriesOnOtherVolumesAreOnlyNamed) {
    // Read from inside the folder, ".." leads to its parent and "x/.." cancels out, which leaves
    // "elsewhere/film.avi" beside the folder, under the third mount of the table. The test creates
    // nothing there, so the volume has to be worked out from the path.
    ASSERT_EQ(::symlink("../elsewhere/x/../film.avi", Dir.File("link").c_str()), 0);
    std::vector<MountPoint> table = Table();
    table.push_back({Path("sub"), "nfs4", "nas:/export"});
    const QByteArray elsewhere =
        QByteArray::fromStdString(Dir.Path().parent_path().string()) + "/elsewhere";
    table.push_back({elsewhere, "cifs", "//nas/films"});
    const FolderEntries listing = QueryFolderEntries(Path(), table);
    ASSERT_TRUE(listing.Listed);
    ASSERT_EQ(listing.Elsewhere.size(), 2u);
    // Sorted by name because a folder is read in no fixed order, while the checks below go by
    // position.
    std::vector<ElsewhereEntry> found = listing.Elsewhere;
    std::sort(found.begin(), found.end(),
              [](const ElsewhereEntry& a, const ElsewhereEntry& b) { return a.Name < b.Name; });
    EXPECT_EQ(found[0].Name, "link");
    EXPECT_EQ(found[0].Volume, elsewhere);
    EXPECT_FALSE(found[0].MountPoint);
    EXPECT_EQ(found[1].Name, "sub");
    EXPECT_EQ(found[1].Volume, Path("sub"));
    EXPECT_TRUE(found[1].MountPoint);
    EXPECT_EQ(listing.Entries.size(), 1u); // file.bin
}

TEST_F(FolderEntriesTest, AFolderThatCannotBeListed) {
    const FolderEntries missing = QueryFolderEntries(Path("gone"), Table());
    EXPECT_FALSE(missing.Listed);
    EXPECT_EQ(missing.Error, ENOENT);
    // The file exists but is no folder, and its error keeps it apart from a path that is missing.
    const FolderEntries file = QueryFolderEntries(Path("file.bin"), Table());
    EXPECT_FALSE(file.Listed);
    EXPECT_EQ(file.Error, ENOTDIR);
}

TEST_F(FolderEntriesTest, OneEntrysFacts) {
    const EntryFacts file = QueryEntryFacts(Path("file.bin"));
    EXPECT_EQ(file.Name, "file.bin");
    EXPECT_EQ(file.Size, 5);
    EXPECT_EQ(QueryEntryFacts(Path("sub")).Kind, FileKind::Folder);
    EXPECT_EQ(QueryEntryFacts(Path("gone")).Kind, FileKind::Missing);
}

} // namespace
