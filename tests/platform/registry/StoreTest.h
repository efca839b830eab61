#pragma once

#include "platform/registry/Registry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

// A store in a fresh temporary folder; each Open() is a connection of its own, as a second copy
// of the program would have.
class StoreTest : public ::testing::Test {
protected:
    std::unique_ptr<TRegistry> Open() const { return std::make_unique<TRegistry>(StorePath); }

    TempDir Dir;
    std::string StorePath = Dir.File("registry.sqlite3");
};
