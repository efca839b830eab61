#include "StoreFixture.h"
#include "platform/registry/RegistryError.h"

#include <functional>

namespace {

std::string Bytes(std::initializer_list<int> bytes) {
    std::string data;
    for (int b : bytes) {
        data.push_back(static_cast<char>(b));
    }
    return data;
}

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const RegistryError& error) {
        return error.what();
    }
    return "no error";
}

} // namespace

// What each writer stores, byte for byte, as the registry would.
TEST_F(StoreTest, WritersStoreRegistryData) {
    auto registry = Open();
    ASSERT_TRUE(registry->OpenKey("\\K", true));
    registry->WriteString("Text", "Путь");
    registry->WriteExpandString("Expand", "%HOME%");
    registry->WriteInteger("Negative", -100 * 1024);
    registry->WriteBool("True", true);
    registry->WriteBool("False", false);
    registry->WriteBinary("Binary", Bytes({0, 1, 0xFF}));

    auto other = Open();
    ASSERT_TRUE(other->OpenKey("\\K", false));
    EXPECT_EQ(other->ReadValue("Text"), (RegValue{RegDataType::Sz, "Путь" + Bytes({0})}));
    EXPECT_EQ(other->ReadValue("Expand"), (RegValue{RegDataType::ExpandSz, "%HOME%" + Bytes({0})}));
    EXPECT_EQ(other->ReadValue("Negative"),
              (RegValue{RegDataType::Dword, Bytes({0x00, 0x70, 0xFE, 0xFF})}));
    EXPECT_EQ(other->ReadValue("True"), (RegValue{RegDataType::Dword, Bytes({1, 0, 0, 0})}));
    EXPECT_EQ(other->ReadValue("False"), (RegValue{RegDataType::Dword, Bytes({0, 0, 0, 0})}));
    EXPECT_EQ(other->ReadValue("Binary"), (RegValue{RegDataType::Binary, Bytes({0, 1, 0xFF})}));
    EXPECT_EQ(other->ReadInteger("Negative"), -102400);
}

struct ReadCase {
    const char* Description;
    RegValue Stored;
    std::string Text;    // what ReadString gives, or the error
    std::string Integer; // what ReadInteger gives, or the error
    std::string Boolean; // what ReadBool gives, or the error
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.Description;
}

class ReaderTest : public StoreTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReaderTest, ReadersAcceptOnlyTheirTypes) {
    const ReadCase& c = GetParam();
    auto registry = Open();
    ASSERT_TRUE(registry->OpenKey("\\K", true));
    registry->WriteValue("ResumeTime", c.Stored);

    std::string text, integer, boolean;
    const std::string textError = ErrorOf([&] { text = registry->ReadString("ResumeTime"); });
    const std::string integerError =
        ErrorOf([&] { integer = std::to_string(registry->ReadInteger("ResumeTime")); });
    const std::string booleanError =
        ErrorOf([&] { boolean = registry->ReadBool("ResumeTime") ? "true" : "false"; });
    EXPECT_EQ(textError == "no error" ? text : textError, c.Text);
    EXPECT_EQ(integerError == "no error" ? integer : integerError, c.Integer);
    EXPECT_EQ(booleanError == "no error" ? boolean : booleanError, c.Boolean);
}

const std::string WrongType = "Invalid data type for 'ResumeTime'";
const std::string WrongSize = "Invalid data size for 'ResumeTime'";

INSTANTIATE_TEST_SUITE_P(
    Types, ReaderTest,
    ::testing::Values(
        ReadCase{"text", {RegDataType::Sz, "10" + Bytes({0})}, "10", WrongType, WrongType},
        ReadCase{"text up to its first zero byte",
                 {RegDataType::Sz, "a" + Bytes({0}) + "b"},
                 "a",
                 WrongType,
                 WrongType},
        ReadCase{"text without data", {RegDataType::Sz, ""}, "", WrongType, WrongType},
        ReadCase{"text without zero byte", {RegDataType::Sz, "abc"}, "abc", WrongType, WrongType},
        ReadCase{"expandable text, unexpanded",
                 {RegDataType::ExpandSz, "%HOME%/x" + Bytes({0})},
                 "%HOME%/x",
                 WrongType,
                 WrongType},
        ReadCase{"dword", {RegDataType::Dword, Bytes({10, 0, 0, 0})}, WrongType, "10", "true"},
        ReadCase{"dword 2 as boolean",
                 {RegDataType::Dword, Bytes({2, 0, 0, 0})},
                 WrongType,
                 "2",
                 "true"},
        ReadCase{"dword 0", {RegDataType::Dword, Bytes({0, 0, 0, 0})}, WrongType, "0", "false"},
        ReadCase{"dword two's complement",
                 {RegDataType::Dword, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
                 WrongType,
                 "-1",
                 "true"},
        ReadCase{"dword of five bytes",
                 {RegDataType::Dword, Bytes({1, 0, 0, 0, 0})},
                 WrongType,
                 WrongSize,
                 WrongSize},
        ReadCase{"dword of three bytes",
                 {RegDataType::Dword, Bytes({1, 0, 0})},
                 WrongType,
                 WrongSize,
                 WrongSize},
        ReadCase{
            "binary", {RegDataType::Binary, Bytes({1, 0, 0, 0})}, WrongType, WrongType, WrongType}),
    [](const auto& info) {
        std::string name = info.param.Description;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST_F(StoreTest, MissingValuesAreNotFoundAndDeletingThemIsPassedOver) {
    auto registry = Open();
    ASSERT_TRUE(registry->OpenKey("\\K", true));
    EXPECT_FALSE(registry->ValueExists("Missing"));
    EXPECT_FALSE(registry->GetDataType("Missing").has_value());
    EXPECT_FALSE(registry->DeleteValue("Missing"));
    EXPECT_NE(ErrorOf([&] { registry->ReadString("Missing"); }).find("'Missing'"),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] { registry->WriteString("Bad\nName", ""); }).find("'Bad\nName'"),
              std::string::npos);
}

// Data and names are data: nothing in them changes what the store does.
TEST_F(StoreTest, NamesAndDataAreNeverSql) {
    const std::string hostile = "x'); DROP TABLE vals; --";
    auto registry = Open();
    ASSERT_TRUE(registry->OpenKey("\\" + hostile, true));
    registry->WriteString(hostile, hostile);
    registry->WriteString("Other", "kept");

    auto other = Open();
    ASSERT_TRUE(other->OpenKey("\\" + hostile, false));
    EXPECT_EQ(other->ReadString(hostile), hostile);
    EXPECT_EQ(other->ReadString("Other"), "kept");
}

struct BytesCase {
    const char* Name;
    QByteArray Text;
};

void PrintTo(const BytesCase& c, std::ostream* out) {
    *out << c.Name;
}

class StringBytesTest : public StoreTest, public ::testing::WithParamInterface<BytesCase> {};

// A file name is the bytes the file system gave: it comes back as it went in, UTF-8 or not.
TEST_P(StringBytesTest, ComeBackByteForByte) {
    const QByteArray& text = GetParam().Text;
    auto registry = Open();
    ASSERT_TRUE(registry->OpenKey("\\Q", true));
    registry->WriteStringBytes("InFile0", text);

    auto other = Open();
    ASSERT_TRUE(other->OpenKey("\\Q", false));
    EXPECT_EQ(other->ReadStringBytes("InFile0"), text);
    EXPECT_EQ(other->GetDataType("InFile0"), RegDataType::Sz);
    EXPECT_EQ(other->ReadString("InFile0"), text.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Names, StringBytesTest,
                         ::testing::Values(BytesCase{"Latin1", "/src/lat\xe9.bin"},
                                           BytesCase{"Cp1251", "/src/\xcf\xf0\xe8\xec\xe5\xf0.txt"},
                                           BytesCase{"Utf8", "/src/Пример.txt"},
                                           BytesCase{"Backslash", "/src/a\\r.txt"},
                                           BytesCase{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StoreTest, StringBytesWithAZeroByteAreRefused) {
    auto registry = Open();
    ASSERT_TRUE(registry->OpenKey("\\Q", true));
    const std::string error =
        ErrorOf([&] { registry->WriteStringBytes("InFile0", QByteArray("a\0b", 3)); });
    EXPECT_NE(error.find("'InFile0'"), std::string::npos) << error;
    EXPECT_FALSE(registry->ValueExists("InFile0"));
}
