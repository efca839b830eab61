#include "transfer/TransferOutcome.h"

#include <cstring>

std::string TransferDetail::ErrorText() const {
    if (Error == 0) {
        return {};
    }
    char buffer[256] = {};
    // The GNU strerror_r answers a text that may or may not be in the buffer.
    return ::strerror_r(Error, buffer, sizeof buffer);
}
