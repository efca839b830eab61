/*
 * Checks how LoadSettings and SaveSettings move values between a Settings object and a registry
 * store in a temporary folder. Each fixture helper opens a TRegistry of its own, so what a test
 * reads back has come from the store and not from an object still in memory. A test seeds values
 * with Given, runs Load or Save, then compares Loaded, Stored and the messages gathered in
 * Reports. Loaded and Reports carry over between calls within one test.
 */
#include "settings/SettingsStore.h"

#include "platform/registry/Registry.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace {

std::string Text(const char* text) {
    return TextData(text);
}
RegValue Dword(std::int32_t value) {
    return RegValue{RegDataType::Dword, DwordData(value)};
}

// A store in a temporary folder, and the error box replaced by a list of what it was asked to show.
class SettingsStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<TRegistry> Store() const { return std::make_unique<TRegistry>(StorePath); }

    // Writes values into the settings key by hand, as the user would with netcarry-reg.
    void Given(const std::vector<std::pair<std::string, RegValue>>& values) const {
        auto registry = Store();
        // A failed assertion here leaves only Given; the calling test runs on.
        ASSERT_TRUE(registry->OpenKey(SettingsKey, true));
        for (const auto& [name, value] : values) {
            registry->WriteValue(name, value);
        }
    }

    std::optional<RegValue> Stored(const std::string& name) const {
        auto registry = Store();
        // Opened without creating, so that looking does not change the store. A missing key and a
        // missing value both come back as nullopt.
        return registry->OpenKey(SettingsKey, false) ? registry->ReadValue(name) : std::nullopt;
    }

    bool Load() {
        auto registry = Store();
        return LoadSettings(Loaded, *registry, Report);
    }

    bool Save(const Settings& settings) {
        auto registry = Store();
        return SaveSettings(settings, *registry, Report);
    }

    TempDir Dir;
    // Must stay below Dir: members are initialised in the order of declaration, and this one calls
    // Dir.File.
    std::string StorePath = Dir.File("netcarry/registry.sqlite3");
    std::vector<std::string> Reports;
    ErrorReporter Report = [this](const QString& message) {
        Reports.push_back(message.toStdString());
    };
    Settings Loaded;
};

} // namespace

TEST_F(SettingsStoreTest, FirstStartWritesAllDefaults) {
    ASSERT_TRUE(Load());
    EXPECT_EQ(Loaded, Settings{});
    EXPECT_TRUE(Reports.empty());
    // Spelled out instead of taken from Settings{}: the comparison above would still pass if a
    // default changed, this list would not.
    const std::vector<std::pair<std::string, RegValue>> expected{
        {"SaveToPath", {RegDataType::Sz, Text("")}},
        {"SourcePath", {RegDataType::Sz, Text("")}},
        {"AutoSave", Dword(1)},
        {"AutoCloseWindow", Dword(0)},
        {"AutoResume", Dword(0)},
        {"ResumeTime", Dword(10)},
        {"BlockSize", Dword(131072)},
        {"SpeedLimit", Dword(0)},
        {"SpeedCompensation", Dword(5)},
        {"PlayErrorSound", Dword(0)},
        {"VerifyCopy", Dword(0)},
        {"SkipFailed", Dword(0)}};
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(Stored(name), value) << name;
    }
}

TEST_F(SettingsStoreTest, PresentValuesAreReadAndMissingOnesWritten) {
    Given({{"SaveToPath", {RegDataType::Sz, Text("/home/юзер/Загрузки/")}},
           {"AutoSave", Dword(0)},
           {"BlockSize", Dword(65536)}});
    ASSERT_TRUE(Load());
    Settings expected;
    expected.SaveToPath = "/home/юзер/Загрузки/";
    expected.AutoSave = false;
    expected.BlockSize = 65536;
    EXPECT_EQ(Loaded, expected);
    EXPECT_EQ(Stored("BlockSize"), Dword(65536));
    EXPECT_EQ(Stored("AutoSave"), Dword(0));
    // ResumeTime was not given, so the load itself stored this default.
    EXPECT_EQ(Stored("ResumeTime"), Dword(10));
}

// A folder's name need not be UTF-8 (a latin-1 or cp1251 share): it comes back byte for byte, so
// that a drop still targets the folder that exists.
TEST_F(SettingsStoreTest, FoldersThatAreNotUtf8AreKeptByteForByte) {
    Given({{"SaveToPath", {RegDataType::Sz, Text("/media/lat\xe9/")}},
           {"SourcePath", {RegDataType::ExpandSz, Text("/mnt/\xcf\xf0\xe8/")}}});
    ASSERT_TRUE(Load());
    // Compared as bytes: a lone e9 is not valid UTF-8, and a trip through QString would replace
    // it.
    EXPECT_EQ(Loaded.SaveToPath, QByteArray("/media/lat\xe9/"));
    EXPECT_EQ(Loaded.SourcePath, QByteArray("/mnt/\xcf\xf0\xe8/"));
    ASSERT_TRUE(Save(Loaded));
    EXPECT_EQ(Stored("SaveToPath"), (RegValue{RegDataType::Sz, Text("/media/lat\xe9/")}));
    // It was given as ExpandSz, but a save writes folders as Sz whatever type they were read from.
    EXPECT_EQ(Stored("SourcePath"), (RegValue{RegDataType::Sz, Text("/mnt/\xcf\xf0\xe8/")}));
}

TEST_F(SettingsStoreTest, ObsoleteKeyIsDeletedWithEverythingBelowIt) {
    {
        // The block closes this registry before Load opens its own.
        auto registry = Store();
        ASSERT_TRUE(registry->OpenKey("\\Software\\Quelvane\\Netcarry\\File Queue\\Deeper", true));
        registry->WriteString("InFile0", "/src/a");
        ASSERT_TRUE(registry->OpenKey("\\Software\\Quelvane\\Netcarry", false));
        registry->WriteInteger("AutoSave", 0);
    }
    ASSERT_TRUE(Load());
    // The default is true, so the 0 planted under the old key was dropped and not carried over.
    EXPECT_TRUE(Loaded.AutoSave);
    auto registry = Store();
    EXPECT_FALSE(registry->KeyExists("\\Software\\Quelvane\\Netcarry"));
    EXPECT_TRUE(registry->KeyExists(SettingsKey));
}

// Set by hand, read, and never written: it stays what the user made it.
TEST_F(SettingsStoreTest, PlayErrorSoundIsNeverWritten) {
    Given({{"PlayErrorSound", Dword(1)}});
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Loaded.PlayErrorSound);
    Settings changed = Loaded;
    // Differs from the stored 1, so a save that wrote this value would show as 0.
    changed.PlayErrorSound = false;
    ASSERT_TRUE(Save(changed));
    EXPECT_EQ(Stored("PlayErrorSound"), Dword(1));

    // With the key gone, a save brings back the other values but not this one. Checked through
    // Stored, because a Load would write the missing default 0.
    Store()->DeleteKey(SettingsKey);
    ASSERT_TRUE(Save(changed));
    EXPECT_FALSE(Stored("PlayErrorSound").has_value());
    EXPECT_EQ(Stored("SpeedCompensation"), Dword(5));
}

TEST_F(SettingsStoreTest, AnyNonZeroIsTrueAndSavedAsOne) {
    // -1 has all 32 bits set; both it and 2 must come back as true and be stored as 1.
    Given({{"AutoSave", Dword(2)}, {"AutoResume", Dword(-1)}});
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Loaded.AutoSave);
    EXPECT_TRUE(Loaded.AutoResume);
    ASSERT_TRUE(Save(Loaded));
    EXPECT_EQ(Stored("AutoSave"), Dword(1));
    EXPECT_EQ(Stored("AutoResume"), Dword(1));
}

// The settings added after the first ten are saved and loaded like them.
TEST_F(SettingsStoreTest, LaterSwitchesAreSavedAndLoaded) {
    // The second pass saves VerifyCopy as false again, so comparing whole Settings also shows that
    // a save overwrites the true left by the first pass.
    for (bool Settings::*member : {&Settings::VerifyCopy, &Settings::SkipFailed}) {
        Settings settings;
        settings.*member = true;
        ASSERT_TRUE(Save(settings));
        ASSERT_TRUE(Load());
        Settings expected;
        expected.*member = true;
        EXPECT_EQ(Loaded, expected);
    }
    EXPECT_EQ(Stored("SkipFailed"), Dword(1));
}

TEST_F(SettingsStoreTest, ExpandableTextIsReadUnexpanded) {
    Given({{"SaveToPath", {RegDataType::ExpandSz, Text("%HOME%/Загрузки")}}});
    ASSERT_TRUE(Load());
    EXPECT_EQ(Loaded.SaveToPath, QString::fromUtf8("%HOME%/Загрузки"));
}

TEST_F(SettingsStoreTest, NegativeSpeedLimitRoundTrips) {
    Settings settings;
    settings.SpeedLimit = -100 * 1024;
    settings.BlockSize = 65536;
    ASSERT_TRUE(Save(settings));
    // -102400 is FFFE7000 in 32-bit two's complement, stored low byte first: 00 70 FE FF. The
    // length 4 is needed because the literal begins with a zero byte, which would otherwise end
    // the string at once.
    EXPECT_EQ(Stored("SpeedLimit"),
              (RegValue{RegDataType::Dword, std::string("\x00\x70\xFE\xFF", 4)}));
    EXPECT_EQ(Stored("BlockSize"), Dword(65536));
    ASSERT_TRUE(Load());
    EXPECT_EQ(Loaded.SpeedLimit, -102400);
    EXPECT_EQ(Loaded.BlockSize, 65536);
}

// A value of the wrong type ends the loading there: what came before is loaded, the rest keep
// their defaults and are not written.
TEST_F(SettingsStoreTest, UnreadableValueStopsTheLoading) {
    Given({{"SourcePath", {RegDataType::Sz, Text("/mnt/share/")}},
           {"AutoResume", Dword(1)},
           {"ResumeTime", {RegDataType::Sz, Text("10")}},
           {"SpeedLimit", Dword(51200)}});
    EXPECT_FALSE(Load());
    ASSERT_EQ(Reports, std::vector<std::string>{"Invalid data type for 'ResumeTime'"});
    Settings expected;
    expected.SourcePath = "/mnt/share/";
    expected.AutoResume = true;
    EXPECT_EQ(Loaded, expected);
    // AutoCloseWindow comes before ResumeTime in the loading order, so its default was already
    // written; BlockSize and PlayErrorSound come after it. SpeedLimit does too: its 51200 stays
    // stored, while Loaded keeps the default.
    EXPECT_EQ(Stored("AutoCloseWindow"), Dword(0));
    EXPECT_FALSE(Stored("BlockSize").has_value());
    EXPECT_FALSE(Stored("PlayErrorSound").has_value());
    EXPECT_EQ(Stored("SpeedLimit"), Dword(51200));
}

TEST_F(SettingsStoreTest, DwordOfWrongSizeStopsTheLoading) {
    // The type is right but there are eight bytes instead of four. Taking just the first four
    // would give 16843009, not the default checked below.
    Given({{"BlockSize", {RegDataType::Dword, std::string(8, '\1')}}});
    EXPECT_FALSE(Load());
    ASSERT_EQ(Reports, std::vector<std::string>{"Invalid data size for 'BlockSize'"});
    EXPECT_EQ(Loaded.BlockSize, 131072);
}

// A store that cannot be made: the first default cannot be written, the loading reports it and
// the program runs on its defaults; a save fails the same way.
TEST_F(SettingsStoreTest, StoreThatCannotBeMadeLeavesTheDefaults) {
    // A plain file with the folder's name keeps the store's folder from being made.
    std::ofstream(Dir.File("netcarry")) << "a file where the folder should be";
    // Moves Loaded off its defaults, so the comparison below proves that a failed load still
    // resets it.
    Loaded.AutoSave = false;
    EXPECT_FALSE(Load());
    EXPECT_EQ(Loaded, Settings{});
    // One report, not one per setting: the load stops at the first failed write. Asserted before
    // Reports[0] is used.
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_TRUE(Reports[0].starts_with("Failed to set data for 'SaveToPath'")) << Reports[0];
    EXPECT_NE(Reports[0].find(Dir.File("netcarry")), std::string::npos) << Reports[0];

    EXPECT_FALSE(Save(Settings{}));
    // Reports is not cleared between the calls, so the save's message is the second.
    ASSERT_EQ(Reports.size(), 2u);
    EXPECT_TRUE(Reports[1].starts_with("Failed to set data for 'SaveToPath'")) << Reports[1];
}

TEST_F(SettingsStoreTest, DamagedStoreIsReportedAndReplaced) {
    // The folder has to exist first, as ofstream creates only the file.
    std::filesystem::create_directories(Dir.File("netcarry"));
    // 3000 letters lack the header that a SQLite file starts with.
    std::ofstream(StorePath) << std::string(3000, 'x');
    // Unlike a store that cannot be made, a damaged one is reported and the load still succeeds,
    // on a fresh store filled with defaults.
    EXPECT_TRUE(Load());
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_NE(Reports[0].find("'" + StorePath + "'"), std::string::npos) << Reports[0];
    // The message also names where the damaged file went; the test leaves the end of that name
    // open.
    EXPECT_NE(Reports[0].find(StorePath + ".damaged-"), std::string::npos) << Reports[0];
    EXPECT_EQ(Stored("ResumeTime"), Dword(10));
}
