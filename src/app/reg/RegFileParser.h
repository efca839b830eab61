#pragma once

#include "platform/registry/RegValue.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// One change that an import text asks for, in the order it stands.
struct RegFileAction {
    enum class Kind { OpenKey, DeleteKey, SetValue, DeleteValue };
    Kind What = Kind::OpenKey;
    std::string Key; // "\Software\Quellvane" for the key actions
    std::string Name;
    RegValue Value;
};

// A line the parser refuses, with its number (the first line of a continued one); 0 for a text
// without a line to name (an empty one).
class RegFileError final : public std::runtime_error {
public:
    RegFileError(int line, const std::string& message) : std::runtime_error(message), Line(line) {}
    int Line;
};

// Reads a whole "Windows Registry Editor Version 5.00" text before anything is applied.
std::vector<RegFileAction> ParseRegFile(std::string_view text);
