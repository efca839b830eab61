#pragma once

#include "transfer/BlockCopier.h"

#include <array>
#include <cerrno>
#include <functional>
#include <optional>

// One of the calls CopyCalls stands for.
enum class CopyCall { CopyFileRange, SendFile, Read, Write };

// The system's copy calls, of which the nth call of one kind fails with an error (with an error
// of 0 it answers 0, as at the end of a file); both kernel ways may also be refused throughout, as
// a sandbox refuses them.
class FailingCalls final : public CopyCalls {
public:
    CopyCall Kind = CopyCall::Read;
    int FailAt = -1; // the call of that kind, counted from 0, that fails; -1: none
    int Error = 0;
    bool KernelRefused = false;
    // Runs before every read at an offset (the check of a copy's bytes), on the job's worker.
    std::function<void()> BeforeReadAt;
    int SyncError = 0; // the error of every flush of a file's data; 0: flushed
    int Syncs = 0;

    ssize_t CopyFileRange(int source, int target, std::size_t count) override {
        const auto injected = Injected(CopyCall::CopyFileRange, true);
        return injected ? *injected : CopyCalls::CopyFileRange(source, target, count);
    }
    ssize_t SendFile(int source, int target, std::size_t count) override {
        const auto injected = Injected(CopyCall::SendFile, true);
        return injected ? *injected : CopyCalls::SendFile(source, target, count);
    }
    ssize_t Read(int source, void* buffer, std::size_t count) override {
        const auto injected = Injected(CopyCall::Read, false);
        return injected ? *injected : CopyCalls::Read(source, buffer, count);
    }
    ssize_t Write(int target, const void* buffer, std::size_t count) override {
        const auto injected = Injected(CopyCall::Write, false);
        return injected ? *injected : CopyCalls::Write(target, buffer, count);
    }

    ssize_t ReadAt(int fd, void* buffer, std::size_t count, std::int64_t offset) override {
        if (BeforeReadAt) {
            BeforeReadAt();
        }
        return CopyCalls::ReadAt(fd, buffer, count, offset);
    }

    int SyncData(int fd) override {
        ++Syncs;
        if (SyncError != 0) {
            errno = SyncError;
            return -1;
        }
        return CopyCalls::SyncData(fd);
    }

private:
    // The answer put in place of the call's, or none for the call itself.
    std::optional<ssize_t> Injected(CopyCall kind, bool kernel) {
        if (kernel && KernelRefused && kind != Kind) {
            errno = EPERM;
            return -1;
        }
        const int n = Counts[static_cast<std::size_t>(kind)]++;
        if (kind != Kind || n != FailAt) {
            return std::nullopt;
        }
        errno = Error;
        return Error == 0 ? 0 : -1;
    }

    std::array<int, 4> Counts{};
};
