#pragma once

#include <stdexcept>
#include <string>

// A failure the tool reports on stderr and in its exit status: 1 for a missing key or value and
// other failures of the store, 2 for a command line or an input text it cannot understand.
class ToolError final : public std::runtime_error {
public:
    static constexpr int Failed = 1;
    static constexpr int BadUsage = 2;

    ToolError(int status, const std::string& message)
        : std::runtime_error(message), Status(status) {}
    int Status;
};
