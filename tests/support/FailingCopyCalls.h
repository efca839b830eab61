#pragma once

#include "transfer/BlockCopier.h"

#include <array>
#include <cerrno>

enum class TCall { CopyFileRange, SendFile, Read, Write };

// The system's copy calls, of which one kind fails with an error from its nth call on (only that
// once with Once); both kernel ways may also be refused throughout, as a sandbox refuses them.
class TFailingCalls final : public TCopyCalls {
public:
    TCall Kind = TCall::Read;
    int FailAt = -1; // the call of that kind, counted from 0, that fails; -1: none
    int Error = 0;
    bool KernelRefused = false;

    ssize_t CopyFileRange(int source, int target, std::size_t count) override {
        return Fails(TCall::CopyFileRange, true) ? -1
                                                 : TCopyCalls::CopyFileRange(source, target, count);
    }
    ssize_t SendFile(int source, int target, std::size_t count) override {
        return Fails(TCall::SendFile, true) ? -1 : TCopyCalls::SendFile(source, target, count);
    }
    ssize_t Read(int source, void* buffer, std::size_t count) override {
        return Fails(TCall::Read, false) ? -1 : TCopyCalls::Read(source, buffer, count);
    }
    ssize_t Write(int target, const void* buffer, std::size_t count) override {
        return Fails(TCall::Write, false) ? -1 : TCopyCalls::Write(target, buffer, count);
    }

private:
    bool Fails(TCall kind, bool kernel) {
        if (kernel && KernelRefused && kind != Kind) {
            errno = EPERM;
            return true;
        }
        const int n = Counts[static_cast<std::size_t>(kind)]++;
        if (kind == Kind && FailAt >= 0 && n == FailAt) {
            errno = Error;
            return true;
        }
        return false;
    }

    std::array<int, 4> Counts{};
};
