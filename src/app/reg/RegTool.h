#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// netcarry-reg: runs one command line over the store and returns the exit status.
int RunRegTool(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
               std::ostream& err);
