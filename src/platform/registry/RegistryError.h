#pragma once

#include <stdexcept>

// A failed store operation. The message names the value (or key) it concerns.
class RegistryError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
