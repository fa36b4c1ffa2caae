// SPDX-License-Identifier: MIT
// How the library's own code says that memory ran out: an exception that
// carries the size asked for, which the C interface turns into its status.
#pragma once

#include <cstdint>
#include <new>

namespace cratewise {

class NoMemory : public std::bad_alloc {
  public:
    explicit NoMemory(std::uint64_t requested_bytes) noexcept : bytes_(requested_bytes) {}
    std::uint64_t requested_bytes() const noexcept { return bytes_; }

  private:
    std::uint64_t bytes_;
};

}  // namespace cratewise
