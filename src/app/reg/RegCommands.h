#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class TRegistry;

// The tool's commands over an open store. Each throws ToolError for a missing key or value.
void ListKey(TRegistry& registry, const std::string& key, std::ostream& out);
void GetValue(TRegistry& registry, const std::string& key, const std::string& name,
              std::ostream& out);
void GetType(TRegistry& registry, const std::string& key, const std::string& name,
             std::ostream& out);
void SetValue(TRegistry& registry, const std::string& key, const std::string& name,
              const std::string& type, const std::string& data);
void DeleteEntry(TRegistry& registry, const std::string& key, const std::vector<std::string>& name);
void ExportKey(TRegistry& registry, const std::string& key, std::ostream& out);
void ImportText(TRegistry& registry, const std::string& text);
