#include "platform/smb/SmbAddress.h"

#include <gtest/gtest.h>
#include <set>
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

enum class From { Source, UriLine };

// One form of a source as people have it, and the address it becomes: Canonical is empty where it
// is a local path, Refused names the words of a refusal.
struct FormCase {
    const char* Name;
    From Reader;
    const char* Text;
    const char* Canonical;
    const char* FileName;
    const char* Refused = "";
};

void PrintTo(const FormCase& c, std::ostream* out) {
    *out << c.Name;
}

class SmbSourceFormTest : public testing::TestWithParam<FormCase> {};

TEST_P(SmbSourceFormTest, BecomesOneCanonicalAddress) {
    const FormCase& c = GetParam();
    // The only local paths there are in this table.
    const std::set<std::string> local = {"//home/alice/film.avi"};
    std::string asked;
    const LocalPathExists exists = [&](const std::string& path) {
        asked = path;
        return local.count(path) > 0;
    };
    SmbAddressError error{"left from before"};
    const auto address = c.Reader == From::Source ? ReadSmbSource(c.Text, exists, &error)
                                                  : ParseSmbUri(c.Text, &error);
    if (*c.Refused != '\0') {
        EXPECT_FALSE(address);
        EXPECT_NE(error.Text.find(c.Refused), std::string::npos) << error.Text;
        return;
    }
    if (*c.Canonical == '\0') {
        EXPECT_FALSE(address) << address->Text();
        EXPECT_EQ(error.Text, "") << "a local path is no refused address";
        return;
    }
    ASSERT_TRUE(address) << error.Text;
    const std::string text = address->Text();
    EXPECT_EQ(text, c.Canonical);
    // The queue cuts FilePath and FileName at the last "/": the file's own name, whole.
    EXPECT_EQ(text.substr(text.rfind('/') + 1), c.FileName);
    // Stored, it reads back as the same address.
    const auto again = ParseSmbAddress(text, nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->LibraryUrl(), address->LibraryUrl());
    if (c.Reader == From::Source && c.Text[0] == '/' && c.Text[1] == '/') {
        EXPECT_EQ(asked, c.Text) << "the local path is asked about before it is taken for a server";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SmbSourceFormTest,
    testing::Values(
        FormCase{"smb_as_typed", From::Source, "smb://WG;alice@nas:4455/video/a b.avi",
                 "smb://WG;alice@nas:4455/video/a b.avi", "a b.avi"},
        FormCase{"smb_percent_is_its_own", From::Source, "smb://nas/s/100%25.txt",
                 "smb://nas/s/100%25.txt", "100%25.txt"},
        FormCase{"smb_password", From::Source, "smb://alice:pw@nas/s/f", "", "", "password"},
        FormCase{"unc_from_windows", From::Source, "\\\\NAS\\Видео\\2024\\фильм.avi",
                 "smb://NAS/Видео/2024/фильм.avi", "фильм.avi"},
        FormCase{"unc_mixed_separators", From::Source, "\\\\nas\\s/d\\f.bin", "smb://nas/s/d/f.bin",
                 "f.bin"},
        FormCase{"unc_without_share", From::Source, "\\\\nas", "", "", "no share"},
        FormCase{"slashes_no_such_local_path", From::Source, "//nas/video/film.avi",
                 "smb://nas/video/film.avi", "film.avi"},
        FormCase{"slashes_a_local_path", From::Source, "//home/alice/film.avi", "", ""},
        FormCase{"three_slashes_is_local", From::Source, "///tmp/film.avi", "", ""},
        FormCase{"plain_local_path", From::Source, "/home/alice/film.avi", "", ""},
        FormCase{"relative_path", From::Source, "film.avi", "", ""},
        FormCase{"gvfs_mount", From::Source,
                 "/run/user/1000/gvfs/smb-share:server=nas,share=video/2024/film.avi",
                 "smb://nas/video/2024/film.avi", "film.avi"},
        FormCase{"gvfs_with_user_domain_port", From::Source,
                 "/run/user/1000/gvfs/"
                 "smb-share:domain=WG,port=4455,server=nas,share=my%20share,user=alice/a,b=c.avi",
                 "smb://WG;alice@nas:4455/my share/a,b=c.avi", "a,b=c.avi"},
        FormCase{"gvfs_utf8_value", From::Source,
                 "/run/user/1000/gvfs/smb-share:server=nas,share=Видео/f", "smb://nas/Видео/f",
                 "f"},
        FormCase{"gvfs_mount_itself_is_the_share", From::Source,
                 "/run/user/1000/gvfs/smb-share:server=nas,share=video", "smb://nas/video",
                 "video"},
        FormCase{"gvfs_other_backend", From::Source,
                 "/run/user/1000/gvfs/sftp:host=nas,user=alice/f", "", ""},
        FormCase{"gvfs_unknown_key", From::Source,
                 "/run/user/1000/gvfs/smb-share:prefix=%2Fa,server=nas,share=s/f", "", ""},
        FormCase{"gvfs_not_a_uid", From::Source,
                 "/run/user/alice/gvfs/smb-share:server=nas,share=s/f", "", ""},
        FormCase{"gvfs_slash_in_a_share", From::Source,
                 "/run/user/1000/gvfs/smb-share:server=nas,share=a%2Fb/f", "", "", "gvfs"},
        FormCase{"gvfs_bad_port", From::Source,
                 "/run/user/1000/gvfs/smb-share:port=0,server=nas,share=s/f", "", "", "port"},
        FormCase{"uri_decoded_to_bytes", From::UriLine,
                 "smb://nas/my%20share/%D0%A4%D0%B8%D0%BB%D1%8C%D0%BC%D1%8B/a%25b.avi",
                 "smb://nas/my share/Фильмы/a%b.avi", "a%b.avi"},
        FormCase{"uri_latin1_bytes_kept", From::UriLine, "smb://nas/s/lat%E9.bin",
                 "smb://nas/s/lat\xe9.bin", "lat\xe9.bin"},
        FormCase{"uri_domain_user_port", From::UriLine, "smb://WG;j.doe%2Bx@nas:445/s/f",
                 "smb://WG;j.doe+x@nas:445/s/f", "f"},
        FormCase{"uri_password", From::UriLine, "smb://alice:pw@nas/s/f", "", "", "password"},
        FormCase{"uri_encoded_slash", From::UriLine, "smb://nas/s/a%2Fb", "", "", "encoding"},
        FormCase{"uri_encoded_nul", From::UriLine, "smb://nas/s/a%00b", "", "", "encoding"},
        FormCase{"uri_encoded_at_in_user", From::UriLine, "smb://a%40b@nas/s/f", "", "",
                 "encoding"},
        FormCase{"uri_broken_escape", From::UriLine, "smb://nas/s/a%G1", "", "", "encoding"},
        FormCase{"uri_cut_escape", From::UriLine, "smb://nas/s/a%4", "", "", "encoding"},
        FormCase{"uri_query", From::UriLine, "smb://nas/s/f?x=1", "", "", "query"},
        FormCase{"uri_other_scheme", From::UriLine, "file:///tmp/f", "", "", "not an smb://"}));

} // namespace
