/*
 * Turns a registry text into a list of changes without touching a store. The text is cut into
 * logical lines; the first that is neither empty nor a comment must be the header, and each later
 * one is read as a key line or a value line. Value actions carry no key of their own: they belong
 * to the nearest OpenKey action before them, so the order of the list matters. The first line that
 * cannot be read throws RegFileError, so a caller gets the whole list or nothing.
 */
#include "app/reg/RegFileParser.h"

#include "app/reg/DataText.h"
#include "app/reg/RegFileText.h"
#include "platform/registry/KeyPath.h"
#include "platform/registry/NameFold.h"
#include "platform/registry/RegistryError.h"

#include <optional>

namespace {

// Number counts physical lines from 1 and stays that of the first one when others are joined to
// it, so an error deep in long hex data names the line where the value starts.
struct Line {
    int Number;
    std::string Text;
};

// Returns a view into the caller's buffer. A "\r" is dropped at the back only, which lets a text
// with CRLF line ends read like one with LF.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Physical lines joined where hex data goes on after a "\" at the end. A comment or a key line
// never goes on: "; path C:\" is a whole line.
std::vector<Line> LogicalLines(std::string_view text) {
    std::vector<Line> lines;
    bool continued = false;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = Trimmed(text.substr(0, end));
        // Without a last line break, end is npos: the line above took all that was left, and the
        // empty view ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        // "[" and ";" have their meaning only where a logical line starts. Inside continued data
        // such a piece is joined like any other and may itself go on.
        const bool starts = !continued;
        const bool goesOn = !line.empty() && line.back() == '\\' &&
                            !(starts && (line.front() == '[' || line.front() == ';'));
        if (goesOn) {
            line.remove_suffix(1);
        }
        // The piece was trimmed, so the indentation goes: "hex:01,\" followed by "  02" becomes
        // "hex:01,02". The list cannot be empty here, as continued is set only after a line was
        // stored.
        if (continued) {
            lines.back().Text += line;
        } else {
            lines.push_back(Line{number, std::string(line)});
        }
        continued = goesOn;
    }
    return lines;
}

// A quoted text at the front of rest, with \\ and \" unescaped; rest moves past it.
std::optional<std::string> TakeQuoted(std::string_view& rest) {
    if (rest.empty() || rest.front() != '"') {
        return std::nullopt;
    }
    // rest moves only on success: "a\"b"=x yields a"b and leaves =x, while a missing closing quote
    // or a bad escape leaves rest as it was.
    std::string text;
    for (size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] == '"') {
            rest.remove_prefix(i + 1);
            return text;
        }
        if (rest[i] == '\\') {
            // Any other escape, such as \n, is refused instead of being taken as a plain letter.
            if (i + 1 >= rest.size() || (rest[i + 1] != '\\' && rest[i + 1] != '"')) {
                return std::nullopt;
            }
            ++i;
        }
        text += rest[i];
    }
    return std::nullopt;
}

// Good for one text: the state below carries over from line to line, and Parse gives the collected
// actions away at its end.
class Parser final {
public:
    std::vector<RegFileAction> Parse(std::string_view text) {
        // A UTF-8 byte order mark would otherwise count as part of the first line, and the header
        // would not match.
        if (text.starts_with("\xEF\xBB\xBF")) {
            text.remove_prefix(3);
        }
        bool headerSeen = false;
        for (const Line& line : LogicalLines(text)) {
            // Set before the line is read, because Fail takes the number from here.
            Number = line.Number;
            if (line.Text.empty() || line.Text.front() == ';') {
                continue;
            }
            if (!headerSeen) {
                // The match is exact, case included. Only spaces, tabs and the "\r" around the
                // line were removed before.
                if (line.Text != RegFileHeader) {
                    Fail("the text must begin with \"" + std::string(RegFileHeader) + "\"");
                }
                headerSeen = true;
            } else if (line.Text.front() == '[') {
                Section(line.Text);
            } else {
                Value(line.Text);
            }
        }
        if (!headerSeen) {
            // Nothing but empty lines and comments: there is no line to name.
            Number = 0;
            Fail("the text is empty (it must begin with \"" + std::string(RegFileHeader) + "\")");
        }
        // Actions is a member, so a plain return would copy it.
        return std::move(Actions);
    }

private:
    [[noreturn]] void Fail(const std::string& message) const {
        throw RegFileError(Number, message);
    }

    void Section(std::string_view text) {
        // The text starts with "[". A lone "[" fails here too, so at least two characters are left
        // for the cut below.
        if (text.back() != ']') {
            Fail("a key line must end with \"]\"");
        }
        text = text.substr(1, text.size() - 2);
        const bool deletion = text.starts_with('-');
        if (deletion) {
            text.remove_prefix(1);
        }
        // substr stops at the end of a shorter text, so root is never longer than text. For
        // "HKEY_CURRENT_USERS", below is "S", which is refused since it does not start with "\".
        const std::string_view root = text.substr(0, RegFileRoot.size());
        const std::string_view below = text.substr(root.size());
        if (!EqualsIgnoringAsciiCase(root, RegFileRoot) ||
            (!below.empty() && below.front() != '\\')) {
            Fail("a key must lie below " + std::string(RegFileRoot));
        }
        std::string key;
        try {
            // The path is built anew from its segments behind one "\", and the root test below
            // compares with that form. A path error is thrown again as RegFileError, to carry the
            // line number.
            key = "\\" + JoinKeyPath(KeyPath::Parse(below).Segments);
        } catch (const RegistryError& error) {
            Fail(error.what());
        }
        if (deletion && key == "\\") {
            Fail("the root key cannot be deleted");
        }
        Actions.push_back(RegFileAction{
            deletion ? RegFileAction::Kind::DeleteKey : RegFileAction::Kind::OpenKey, key, "", {}});
        // After a deletion no value is accepted until the next key line that opens a key.
        // InDeletedKey only chooses the message.
        InKey = !deletion;
        InDeletedKey = deletion;
    }

    void Value(std::string_view text) {
        if (!InKey) {
            Fail(InDeletedKey ? "a value under a key that is deleted"
                              : "a value before the first key");
        }
        std::string name;
        // "@" leaves the name empty, which stands for the unnamed value.
        if (text.starts_with('@')) {
            text.remove_prefix(1);
        } else if (auto quoted = TakeQuoted(text)) {
            name = *quoted;
        } else {
            Fail("a value line must begin with a quoted name or @");
        }
        if (!IsValidName(name)) {
            Fail("invalid value name " + QuotedText(name));
        }
        text = Trimmed(text);
        if (!text.starts_with('=')) {
            Fail("\"=\" expected after the value name");
        }
        text = Trimmed(text.substr(1));
        // Only a bare - deletes the value; "-" in quotes is a text and goes to Data.
        if (text == "-") {
            Actions.push_back(RegFileAction{RegFileAction::Kind::DeleteValue, "", name, {}});
            return;
        }
        Actions.push_back(RegFileAction{RegFileAction::Kind::SetValue, "", name, Data(text)});
    }

    // Chooses the type by the prefix: a quote, dword:, hex(N): or hex:. Each failed case ends in
    // Fail, which does not return, so the code after a check can rely on it.
    RegValue Data(std::string_view text) const {
        if (text.starts_with('"')) {
            auto quoted = TakeQuoted(text);
            if (!quoted || !Trimmed(text).empty()) {
                Fail("a text must be one quoted string with only \\\\ and \\\" escaped");
            }
            return RegValue{RegDataType::Sz, TextData(*quoted)};
        }
        if (text.starts_with("dword:")) {
            // The length is checked before "0x" is put in front to have the digits read as hex:
            // dword:0000000a gives 10.
            const std::string_view digits = text.substr(6);
            const auto integer = digits.empty() || digits.size() > 8
                                     ? std::nullopt
                                     : ParseDword("0x" + std::string(digits));
            if (!integer) {
                Fail("dword: needs one to eight hex digits");
            }
            return RegValue{RegDataType::Dword, DwordData(*integer)};
        }
        RegDataType type = RegDataType::Binary;
        if (text.starts_with("hex(")) {
            // For "hex(2):00", close is 5: the code is the one character at 4, and 7 characters
            // are removed further down to leave "00".
            const size_t close = text.find("):");
            const auto code = close == std::string_view::npos
                                  ? std::nullopt
                                  : ParseDword("0x" + std::string(text.substr(4, close - 4)));
            const auto known = code ? RegDataTypeFromCode(*code) : std::nullopt;
            if (!known) {
                Fail("unsupported value type " +
                     std::string(text.substr(0, close == std::string_view::npos ? text.size()
                                                                                : close + 1)));
            }
            type = *known;
            // close is a real position here, since without "):" there is no known type and Fail
            // has thrown.
            text.remove_prefix(close + 2);
        } else if (text.starts_with("hex:")) {
            text.remove_prefix(4);
        } else {
            Fail("unknown kind of data");
        }
        const auto bytes = ParseHexBytes(text);
        // A comma at the end is also what remains when data ends in "\" with nothing after it, so
        // data cut short there is refused.
        if (!bytes || text.ends_with(',') || text.starts_with(',')) {
            Fail("hex data must be pairs of hex digits separated by commas");
        }
        // The bytes are kept as written, whatever the type: no zero is added to a text, and the
        // length of a DWORD is not checked here.
        return RegValue{type, *bytes};
    }

    std::vector<RegFileAction> Actions;
    int Number = 0;
    bool InKey = false;
    bool InDeletedKey = false;
};

} // namespace

std::vector<RegFileAction> ParseRegFile(std::string_view text) {
    return Parser().Parse(text);
}
