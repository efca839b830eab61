#include "platform/smb/SmbAddress.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct AddressCase {
    const char* Name;
    const char* Text;
    const char* Domain;
    const char* User;
    const char* Server;
    int Port;
    const char* Share;
    const char* Path;
    const char* LibraryUrl;
};

void PrintTo(const AddressCase& c, std::ostream* out) {
    *out << c.Name;
}

class SmbAddressParseTest : public testing::TestWithParam<AddressCase> {};

TEST_P(SmbAddressParseTest, KeepsTheNamesBytesAndEncodesOnlyForTheLibrary) {
    const AddressCase& c = GetParam();
    SmbAddressError error;
    const auto address = ParseSmbAddress(c.Text, &error);
    ASSERT_TRUE(address) << error.Text;
    EXPECT_EQ(address->Domain, c.Domain);
    EXPECT_EQ(address->User, c.User);
    EXPECT_EQ(address->Server, c.Server);
    EXPECT_EQ(address->Port, c.Port);
    EXPECT_EQ(address->Share, c.Share);
    EXPECT_EQ(address->Path, c.Path);
    EXPECT_EQ(address->LibraryUrl(), c.LibraryUrl);
    EXPECT_EQ(ParseSmbAddress(address->Text(), nullptr)->LibraryUrl(), c.LibraryUrl);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SmbAddressParseTest,
    testing::Values(
        AddressCase{"plain", "smb://nas/video/film.avi", "", "", "nas", 0, "video", "film.avi",
                    "smb://nas/video/film.avi"},
        AddressCase{"share_alone", "smb://nas/video", "", "", "nas", 0, "video", "",
                    "smb://nas/video"},
        AddressCase{"folder_slash_dropped", "smb://nas/video/old/", "", "", "nas", 0, "video",
                    "old", "smb://nas/video/old"},
        AddressCase{"domain_user_port", "smb://WG;alice@nas:4455/share/a", "WG", "alice", "nas",
                    4455, "share", "a", "smb://WG;alice@nas:4455/share/a"},
        AddressCase{"spaces_and_cyrillic", "smb://nas/my share/Фильмы/a b.avi", "", "", "nas", 0,
                    "my share", "Фильмы/a b.avi",
                    "smb://nas/my%20share/%D0%A4%D0%B8%D0%BB%D1%8C%D0%BC%D1%8B/a%20b.avi"},
        // A "%" is the name's own: the address is stored decoded.
        AddressCase{"percent_is_a_character", "smb://nas/s/100%25 #1?.txt", "", "", "nas", 0, "s",
                    "100%25 #1?.txt", "smb://nas/s/100%2525%20%231%3F.txt"},
        AddressCase{"user_with_odd_bytes", "smb://j.doe+x@nas/s/f", "", "j.doe+x", "nas", 0, "s",
                    "f", "smb://j.doe%2Bx@nas/s/f"}));

struct RefusedCase {
    const char* Name;
    const char* Text;
    const char* Says;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.Name;
}

class SmbAddressRefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(SmbAddressRefusedTest, SaysWhy) {
    const RefusedCase& c = GetParam();
    SmbAddressError error;
    EXPECT_FALSE(ParseSmbAddress(c.Text, &error));
    EXPECT_NE(error.Text.find(c.Says), std::string::npos) << error.Text;
}

INSTANTIATE_TEST_SUITE_P(
    Refused, SmbAddressRefusedTest,
    testing::Values(RefusedCase{"password", "smb://alice:secret@nas/s/f", "password"},
                    RefusedCase{"no_share", "smb://nas", "no share"},
                    RefusedCase{"empty_share", "smb://nas/", "no share"},
                    RefusedCase{"no_server", "smb:///s/f", "no server"},
                    RefusedCase{"empty_user", "smb://@nas/s/f", "user"},
                    RefusedCase{"bad_port", "smb://nas:99999/s/f", "port"},
                    RefusedCase{"port_not_a_number", "smb://nas:x/s/f", "port"},
                    RefusedCase{"other_scheme", "http://nas/s/f", "not an smb://"}));

} // namespace
