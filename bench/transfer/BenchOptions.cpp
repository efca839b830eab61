/*
 * Turns the command line into benchmark settings and tells whether a given part was asked for.
 * Arguments are read as pairs of name and value over the defaults already in the options; then the
 * ranges are checked and empty folders filled in. After a false answer the options may be partly
 * changed.
 */
#include "BenchOptions.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

void PrintUsage(const char* program) {
    std::printf("usage: %s [--size-mib N] [--limit-seconds N] [--settle-seconds N]\n"
                "          [--repeats N] [--round-trips N] [--dir PATH] [--target-dir PATH]\n"
                "          [--tmpfs-size-mib N] [--parts copy,tmpfs,verify,roundtrip,limits]\n"
                "defaults: 4096 MiB (2048 MiB on tmpfs), 60 s per limit of which the first 10 s\n"
                "          are not counted, 3 repeats, 2000 round trips, the temporary folder for\n"
                "          the source and the copies\n",
                program);
}

} // namespace

// The added commas make only whole names match: with "copy,tmpfs", asking for "tmp" searches for
// ",tmp," and finds nothing. A space after a comma would become part of the name.
bool BenchOptions::Wants(const std::string& part) const {
    return ("," + Parts + ",").find("," + part + ",") != std::string::npos;
}

bool ParseBenchOptions(int argc, char** argv, BenchOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // A last name without a value stops here, whatever it is. --help counts only where a name
        // is expected; after --dir it would be taken as the folder.
        if (i + 1 >= argc || name == "--help") {
            PrintUsage(argv[0]);
            return false;
        }
        const std::string value = argv[++i];
        try {
            if (name == "--size-mib") {
                options.SizeMiB = std::stoll(value);
            } else if (name == "--tmpfs-size-mib") {
                options.TmpfsSizeMiB = std::stoll(value);
            } else if (name == "--limit-seconds") {
                options.LimitSeconds = std::stoi(value);
            } else if (name == "--settle-seconds") {
                options.SettleSeconds = std::stoi(value);
            } else if (name == "--repeats") {
                options.Repeats = std::stoi(value);
            } else if (name == "--round-trips") {
                options.RoundTrips = std::stoi(value);
            } else if (name == "--dir") {
                options.Dir = value;
            } else if (name == "--target-dir") {
                options.TargetDir = value;
            } else if (name == "--parts") {
                options.Parts = value;
            } else {
                PrintUsage(argv[0]);
                return false;
            }
        } catch (const std::exception&) {
            // A number too large for its type ends here as well, since stoi and stoll throw for
            // that too.
            std::fprintf(stderr, "%s: not a number: %s\n", name.c_str(), value.c_str());
            return false;
        }
    }
    // Equal times are refused because no counted second would remain; 60 and 10 leave 50.
    if (options.SizeMiB <= 0 || options.LimitSeconds <= options.SettleSeconds ||
        options.SettleSeconds < 0 || options.RoundTrips <= 0 || options.Repeats <= 0) {
        std::fprintf(stderr, "sizes and counts must be positive, and a limit run longer than its "
                             "settling time\n");
        return false;
    }
    if (options.Dir.empty()) {
        options.Dir = std::filesystem::temp_directory_path().string();
    }
    // Comes after the default for Dir, so that with both empty the copies go to the temporary
    // folder too.
    if (options.TargetDir.empty()) {
        options.TargetDir = options.Dir;
    }
    return true;
}
