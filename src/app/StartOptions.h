#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// What the command line asks of the program. `arguments` are the program's arguments without its
// own path.

// --help and --version, anywhere on the command line, are answered on `out` before any window,
// as Linux programs do; the result is then the exit status. Every other argument is the
// program's own (files and "-continue") or Qt's (-platform, -display, ...).
std::optional<int> AnswerInfoOption(const std::vector<std::string>& arguments, std::ostream& out);

// The program's own arguments, read once Qt has taken its options out of argv.
struct StartOptions {
    // "-continue" in any letter case, anywhere: decided here alone, and the display's check, the
    // handover and the window take it from here.
    bool Continue = false;
    // The files named, in their order, as the bytes argv gave them (a name need not be valid
    // UTF-8), each made absolute against the working folder, so that a later "-continue" from
    // another folder finds the same file.
    std::vector<QByteArray> Files;
    // The arguments as the window reads them, as bytes: each switch as it stands, each file as in
    // `Files`.
    QByteArrayList WindowArguments;
    // Arguments were given, but neither "-continue" nor a file that can be queued: a slip (`-h`,
    // `--continue`) that must not be taken for a run, so the program ends before its window.
    bool NothingToDo = false;
};

// Reads the arguments left in argv. Every switch but "-continue" is named on `err` as ignored. A
// relative path is joined to `workingFolder`; when that is empty (the folder could not be read)
// the path is named on `err` and left out. A run with nothing to do says so on `err`.
StartOptions ReadStartOptions(const std::vector<QByteArray>& arguments,
                              const QByteArray& workingFolder, std::ostream& err);

// The folder the program was started in, as its bytes; empty when it cannot be read (it was
// removed, or a folder above it may not be searched).
QByteArray WorkingFolder();
