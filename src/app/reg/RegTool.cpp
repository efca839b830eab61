/*
 * Runs one command line from its arguments to the exit status. The option and the command are
 * split off and checked first; then the store is opened, and Run hands the work to the command's
 * function. Output is collected and written only after the command has succeeded. Failures travel
 * as exceptions to the end of RunRegTool, which turns them into one message on err and a status.
 */
#include "app/reg/RegTool.h"

#include "app/reg/RegCommands.h"
#include "app/reg/ToolError.h"
#include "platform/registry/KeyPath.h"
#include "platform/registry/NameFold.h"
#include "platform/registry/Registry.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace {

// Printed as it stands. The forms repeat the argument counts in Commands, so the two have to
// change together.
constexpr const char* Usage =
    R"(Usage: netcarry-reg [--file PATH] COMMAND ...
Reads and changes Netcarry's per-user store, as regedit does the registry on Windows.

  list KEY                  one line per value: NAME<TAB>TYPE<TAB>DATA, then one per subkey: NAME\
  get KEY NAME              the data alone: a text as its bytes, REG_DWORD as signed decimal,
                            REG_BINARY as hex
  type KEY NAME             REG_SZ, REG_EXPAND_SZ, REG_DWORD or REG_BINARY
  set KEY NAME TYPE DATA    creates the key when missing; REG_DWORD data in decimal (may be
                            negative) or 0x and hex digits; REG_BINARY data in hex
  delete KEY [NAME]         a value, or the key with its subkeys
  export [KEY]              the key (default: all) with its subkeys, as a regedit text
  import FILE|-             applies such a text (- reads standard input) in one transaction
  --help                    this text

Keys are written as in the registry: \Software\Quellvane\Netcarry; a key without the leading
\ is taken from the root as well.

A set, delete or import under \Software\Quellvane\Netcarry\File Queue also removes the
program's count of finished entries there (FinishedEntries, FinishedDigest), which was written
for the entries as they stood; an import that sets them itself keeps what it sets.

Texts are bytes, usually UTF-8; a file name from an old share may be in another encoding. list
shows such a text readably, with U+FFFD in place of what is not UTF-8, and a text with a line
break in export notation (hex(1):...). export writes a REG_SZ text that is not UTF-8, holds a
line break or a zero byte, or lacks its terminating zero as hex(1): followed by the stored bytes
themselves, terminating zero included (not UTF-16 as regedit's), and every REG_EXPAND_SZ as
hex(2): the same way; import gives those bytes back unchanged.

--file names the store; without it: $XDG_CONFIG_HOME/netcarry/registry.sqlite3
(~/.config/netcarry/registry.sqlite3 when XDG_CONFIG_HOME is not set). A file named with --file
that is not a Netcarry store is refused and left as it is. The program's own store is refused
when its folder or file belongs to another user (or the folder is a link into one of theirs), is
closed to other users where it is open to them (0700 and 0600), and is moved aside when it is
damaged, a new one being made.
Exit status: 0 done, 1 a missing key or value or a failure of the store, 2 bad usage or text.
)";

// The counts leave out the command's own name.
struct Command {
    const char* Name;
    size_t MinArguments;
    size_t MaxArguments;
};

// Run indexes its arguments by these counts without checking again. A new command also needs a
// branch there, because the last else treats whatever is left as import.
constexpr Command Commands[] = {{"list", 1, 1},   {"get", 2, 2},    {"type", 2, 2},  {"set", 4, 4},
                                {"delete", 1, 2}, {"export", 0, 1}, {"import", 1, 1}};

// Only builds the error; the caller throws it.
ToolError BadUsage(const std::string& message) {
    return ToolError(ToolError::BadUsage, message + " (netcarry-reg --help tells the forms)");
}

// Parses the key just for the exception and drops the result. The error is thrown again as a
// ToolError so that it ends in status 2.
void CheckKey(const std::string& key) {
    try {
        KeyPath::Parse(key);
    } catch (const RegistryError& error) {
        throw ToolError(ToolError::BadUsage, error.what());
    }
}

// The file is opened as binary and read through stream iterators, so bytes arrive unchanged,
// spaces and line breaks included. A file that is really called "-" can be given as "./-".
std::string ReadInput(const std::string& source, std::istream& in) {
    if (source == "-") {
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::ifstream file(source, std::ios::binary);
    if (!file) {
        throw ToolError(ToolError::Failed, "cannot read '" + source + "'");
    }
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Checks the whole command line before the store is opened, so that a wrong one changes nothing.
void CheckArguments(const std::string& command, const std::vector<std::string>& args) {
    const Command* known = nullptr;
    for (const Command& candidate : Commands) {
        if (command == candidate.Name) {
            known = &candidate;
        }
    }
    if (known == nullptr) {
        throw BadUsage("unknown command '" + command + "'");
    }
    if (args.size() < known->MinArguments || args.size() > known->MaxArguments) {
        throw BadUsage("wrong number of arguments for " + command);
    }
    // The argument of import is a file, not a key, and export may have none at all.
    if (command != "import" && !args.empty()) {
        CheckKey(args[0]);
    }
    if (command == "set" && !IsValidName(args[1])) {
        throw ToolError(ToolError::BadUsage, "invalid value name '" + args[1] + "'");
    }
    // Parse cannot fail here, as CheckKey has already accepted the same text. With a name as
    // second argument the root is allowed, since then only a value is to be deleted.
    if (command == "delete" && args.size() == 1 && KeyPath::Parse(args[0]).Segments.empty()) {
        throw ToolError(ToolError::BadUsage, "the root key cannot be deleted");
    }
}

// Needs arguments that CheckArguments has passed; otherwise the indexes below may lie outside
// args.
void Run(TRegistry& registry, const std::string& command, const std::vector<std::string>& args,
         std::istream& in, std::ostream& out) {
    if (command == "list") {
        ListKey(registry, args[0], out);
    } else if (command == "get") {
        GetValue(registry, args[0], args[1], out);
    } else if (command == "type") {
        GetType(registry, args[0], args[1], out);
    } else if (command == "set") {
        SetValue(registry, args[0], args[1], args[2], args[3]);
    } else if (command == "delete") {
        // The vector holds either nothing or one name, which keeps a missing name apart from the
        // empty name of the unnamed value.
        DeleteEntry(registry, args[0], std::vector<std::string>(args.begin() + 1, args.end()));
    } else if (command == "export") {
        ExportKey(registry, args.empty() ? "\\" : args[0], out);
    } else {
        // The whole input is read before ImportText is called, so a file that cannot be opened
        // fails before the import begins.
        ImportText(registry, ReadInput(args[0], in));
    }
}

} // namespace

int RunRegTool(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
               std::ostream& err) {
    try {
        std::vector<std::string> args = arguments;
        // Only a lone --help is answered. Together with other arguments it is taken as a command
        // name and refused.
        if (args.size() == 1 && args[0] == "--help") {
            out << Usage;
            return 0;
        }
        std::string path;
        // The option counts only in front of the command. An empty path is refused because further
        // down an empty path means the program's own store.
        if (!args.empty() && args[0] == "--file") {
            if (args.size() < 2 || args[1].empty()) {
                throw BadUsage("--file needs a path");
            }
            path = args[1];
            args.erase(args.begin(), args.begin() + 2);
        }
        if (args.empty()) {
            throw BadUsage("no command given");
        }
        const std::string command = args.front();
        args.erase(args.begin());
        CheckArguments(command, args);

        // A file named here may be anything the user has: it is used as the user keeps it, and
        // refused when it is not a store. Only the program's own store is checked for its owner
        // and moved aside when it is damaged.
        StoreOptions options;
        options.OwnStore = path.empty();
        TRegistry registry(path.empty() ? TRegistry::DefaultPath() : path, options);
        // A notice is no failure: it goes to err, and the command still runs if the store is
        // available.
        if (!registry.RecoveryNotice().empty()) {
            err << "netcarry-reg: " << registry.RecoveryNotice() << '\n';
        }
        if (!registry.Available()) {
            throw ToolError(ToolError::Failed, registry.OpenFailure());
        }
        // A command that throws halfway leaves nothing on out, because its text is still held
        // here.
        std::ostringstream text;
        Run(registry, command, args, in, text);
        out << text.str();
        // Flushing brings a write error, such as a full disk, to light in time for the status
        // below.
        out.flush();
        return out ? 0 : ToolError::Failed;
    } catch (const ToolError& error) {
        // ToolError is itself a std::exception, so this handler has to stay in front of the
        // general one, or status 2 would turn into 1.
        err << "netcarry-reg: " << error.what() << '\n';
        return error.Status;
    } catch (const std::exception& error) {
        err << "netcarry-reg: " << error.what() << '\n';
        return ToolError::Failed;
    }
}
