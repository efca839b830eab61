/*
 * Turns the command line into what the rest of the program acts on. AnswerInfoOption deals with
 * the two information options by themselves; ReadStartOptions then sorts the remaining arguments
 * into switches, SMB addresses and local paths, in that order of tests. Accepted files go into two
 * lists in the same form, one for the queue and one for the window, while a rejected argument is
 * named on the error stream and the reading goes on. WorkingFolder supplies the base for relative
 * paths.
 */
#include "app/StartOptions.h"

#include "platform/smb/SmbAddress.h"

#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* Usage =
    R"(Usage: netcarry [FILE...]
       netcarry -continue
Copies large files from network shares to a local folder, one at a time from a queue, and
continues a broken copy where the partial target ends.

  (nothing)      shows the window with the saved queue; nothing starts
  FILE...        asks in the save dialog where the first file goes, copies the others into the
                 same folder; they go behind the saved queue. A FILE may be a file on an SMB
                 server, read with the protocol itself: smb://[DOMAIN;][user@]server/share/path,
                 \\server\share\path or //server/share/path (where no such local path is)
  -continue      restores the saved queue and works through it; other files are ignored.
                 Without a display it runs unattended: boxes go to stderr, answered at once,
                 with a line for each file copied or failed, and on a terminal a status line

  --help         this text
  --version      the program's version

One Netcarry runs per store: while one runs, a later start hands its files, -continue or
nothing (the window comes forward) to it and ends.

Settings and the saved queue are kept in $XDG_CONFIG_HOME/netcarry/registry.sqlite3
(~/.config/netcarry/registry.sqlite3 when XDG_CONFIG_HOME is not set); netcarry-reg reads and
changes them. Without DISPLAY and WAYLAND_DISPLAY only -continue runs; TERM=dumb keeps its
output to whole lines. A nightly run: systemctl --user enable --now netcarry-continue.timer.
Exit status: 0 done, 1 something is left to do (an unattended run that cannot go on by itself,
nothing to copy, no display).
An SMB server that lets no guest in is logged in to with a Kerberos ticket, a password saved in
the desktop's keyring (as the file manager saves it) or one asked in a dialog; -continue never
asks. Example: netcarry 'smb://nas/video/holiday.mkv'
man netcarry tells more: the stored values, cron and systemd.
)";

// "-" and "continue" in any letter case. Only "-" makes a switch: "/continue" is a file path.
bool IsContinueSwitch(const QByteArray& argument) {
    // One dash is cut off and the rest must match whole: "-Continue" is the switch, but
    // "--continue" leaves "-continue" and is not.
    return argument.startsWith('-') &&
           QString::fromLocal8Bit(argument.mid(1))
                   .compare(QLatin1String("continue"), Qt::CaseInsensitive) == 0;
}

bool Has(const std::vector<std::string>& arguments, const char* option) {
    return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
}

// An argument as a message quotes it: a control character (a line break pasted with the
// argument) is written as an escape, so that the quote shows where the argument really ends.
std::string Quoted(const QByteArray& argument) {
    std::string text = "'";
    for (const char c : argument) {
        // Unsigned, because a byte of a UTF-8 letter would be negative as a signed char and pass
        // for a control character below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            text += "\\n";
        } else if (c == '\t') {
            text += "\\t";
        } else if (c == '\r') {
            text += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Room for the backslash, the x, two digits and the closing zero: byte 0x1b becomes
            // \x1b.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            text += escape;
        } else {
            text += c;
        }
    }
    return text + "'";
}

// What a mistyped switch most likely meant.
std::string Hint(const QByteArray& option) {
    // Drops the dashes wherever they stand, so that "--continue" and "-continue " with a stray
    // blank both come down to the word and get the precise hint.
    const QString word = QString::fromLocal8Bit(option).remove(QLatin1Char('-')).trimmed();
    if (word.compare(QLatin1String("continue"), Qt::CaseInsensitive) == 0) {
        return "the switch is -continue";
    }
    return "netcarry --help lists the options";
}

bool LocalPathIsThere(const std::string& path) {
    struct stat status {};
    // lstat does not follow a symbolic link, so a link whose target is gone still counts as there.
    // A failure of another kind, such as a folder that may not be searched, counts as not there.
    return ::lstat(path.c_str(), &status) == 0;
}

// `path` joined to `folder`; "." steps and doubled slashes of the relative part are dropped,
// ".." is kept, since a folder reached through a symbolic link has another parent.
QByteArray Absolute(const QByteArray& path, const QByteArray& folder) {
    // Example: "./a//b/../c" in "/data" gives "/data/a/b/../c". In the root folder the slash is
    // already there, so "a" gives "/a" and not "//a".
    QByteArray joined = folder;
    for (const QByteArray& step : path.split('/')) {
        if (step.isEmpty() || step == ".") {
            continue;
        }
        if (!joined.endsWith('/')) {
            joined += '/';
        }
        joined += step;
    }
    return joined;
}

} // namespace

std::optional<int> AnswerInfoOption(const std::vector<std::string>& arguments, std::ostream& out) {
    // Tested first, so --help wins when both options are given. The match is exact, including the
    // letter case.
    if (Has(arguments, "--help")) {
        out << Usage;
        return 0;
    }
    if (Has(arguments, "--version")) {
        out << "netcarry " << NETCARRY_VERSION << '\n';
        return 0;
    }
    return std::nullopt;
}

StartOptions ReadStartOptions(const std::vector<QByteArray>& arguments,
                              const QByteArray& workingFolder, std::ostream& err) {
    StartOptions options;
    for (const QByteArray& argument : arguments) {
        // Switches are taken out before the address and path tests, so a file whose name begins
        // with a dash has to be given as "./-name".
        if (argument.startsWith('-')) {
            if (IsContinueSwitch(argument)) {
                options.Continue = true;
            } else {
                err << "netcarry: unknown option " << Quoted(argument) << ", ignored ("
                    << Hint(argument) << ")\n";
            }
            // Unknown switches are passed on as well; being ignored means only that they set no
            // option and add no file.
            options.WindowArguments.append(argument);
            continue;
        }
        SmbAddressError refused;
        // The check for a local path goes along because "//server/share/path" can be either;
        // ReadSmbSource can ask whether such a path exists.
        if (const std::optional<SmbAddress> address =
                ReadSmbSource(argument.toStdString(), LocalPathIsThere, &refused)) {
            // Kept as its one smb:// form, however it was written.
            const QByteArray text = QByteArray::fromStdString(address->Text());
            options.Files.push_back(text);
            options.WindowArguments.append(text);
            continue;
        }
        // No address but a reason means that the argument was meant as an address and cannot be
        // used. Without a reason it is an ordinary path and goes on below.
        if (!refused.Text.empty()) {
            // Not quoted: what is refused may be a password.
            err << "netcarry: an address is left out: " << refused.Text << "\n";
            continue;
        }
        QByteArray path = argument;
        if (!path.isEmpty() && !path.startsWith('/')) {
            // A relative path must not be stored as it is: a later run from another folder would
            // look for it in the wrong place.
            if (workingFolder.isEmpty()) {
                err << "netcarry: " << Quoted(argument)
                    << " is left out: the current folder cannot be read, so the path cannot be "
                       "made absolute\n";
                continue;
            }
            path = Absolute(path, workingFolder);
        }
        options.Files.push_back(path);
        options.WindowArguments.append(path);
    }
    // No arguments at all is a normal start and leaves this false. "-h" alone sets it, "-h
    // film.mkv" does not, and it is also set when each file named was left out above.
    options.NothingToDo = !arguments.empty() && !options.Continue && options.Files.empty();
    if (options.NothingToDo) {
        err << "netcarry: no file to copy; nothing done\n";
    }
    return options;
}

QByteArray WorkingFolder() {
    std::vector<char> buffer(4096);
    // ERANGE means that the path is longer than the buffer, which then doubles from 4096 to 8192
    // and so on. Another error would not go away with more room, so it ends the loop with an empty
    // result.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    // Copies up to the zero byte that getcwd writes, not the whole buffer.
    return QByteArray(buffer.data());
}
