// SPDX-License-Identifier: MIT
// Output files kept in memory, for the writer's tests and its fuzzer: the
// bytes written under each name, the handles still open, and one call that
// fails on purpose (the nth create, write or close), with the error number
// the system would give and, for a write, the bytes that reach the file
// before it stops. Nothing touches the disk or the working directory.
#pragma once

#include <cerrno>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "output_files.h"

namespace cratewise {

class MemoryOutputFiles final : public OutputFiles {
  public:
    enum class Call { none, create, write, close };

    struct Failure {
        Call call = Call::none;
        int nth = 0;           // counted from 1 among the calls of its kind
        int error = 0;         // left in errno; 0 for a system that gives no reason
        std::size_t kept = 0;  // for a write: the bytes that reach the file first
    };

    MemoryOutputFiles() = default;
    explicit MemoryOutputFiles(Failure failure) : failure_(failure) {}

    int create(const char* name) override {
        if (fails(Call::create)) return -1;
        files_[name].clear();
        open_.push_back(name);
        return static_cast<int>(open_.size() - 1);
    }

    bool write(int handle, const char* first, std::size_t first_length, const char* second,
               std::size_t second_length) override {
        if (!is_open(handle)) return bad_handle();
        std::string bytes = std::string(first, first_length) + std::string(second, second_length);
        if (fails(Call::write))
            bytes.resize(failure_.kept < bytes.size() ? failure_.kept : bytes.size());
        files_[open_[handle]] += bytes;
        return !failed_now_;
    }

    bool close(int handle) override {
        if (!is_open(handle)) return bad_handle();
        // A close that fails still gives the handle back, as POSIX's does.
        open_[handle].clear();
        return !fails(Call::close);
    }

    // Every file created, by name, with its bytes.
    const std::map<std::string, std::string>& files() const { return files_; }

    // Handles created and not closed.
    std::size_t open_handles() const {
        std::size_t count = 0;
        for (const std::string& name : open_) count += name.empty() ? 0 : 1;
        return count;
    }

  private:
    // Whether this call is the one to fail; sets errno when it is.
    bool fails(Call call) {
        failed_now_ = call == failure_.call && ++calls_[static_cast<int>(call)] == failure_.nth;
        if (failed_now_) errno = failure_.error;
        return failed_now_;
    }

    bool is_open(int handle) const {
        return handle >= 0 && static_cast<std::size_t>(handle) < open_.size() &&
               !open_[static_cast<std::size_t>(handle)].empty();
    }

    bool bad_handle() {
        errno = EBADF;
        return false;
    }

    Failure failure_;
    bool failed_now_ = false;
    int calls_[4] = {};
    std::map<std::string, std::string> files_;
    std::vector<std::string> open_;  // by handle; empty once closed
};

}  // namespace cratewise
