// SPDX-License-Identifier: MIT
#include "output_files.h"
#include "platform.h"

namespace cratewise {

namespace {

// Forwards each call of the writer unchanged to the platform layer, holding no state of its own,
// so results and errno reach the caller as the system call left them.
class PlatformOutputFiles final : public OutputFiles {
  public:
    int create(const char* name) override { return platform::create_output_file(name); }

    bool write(int handle, const char* first, std::size_t first_length, const char* second,
               std::size_t second_length) override {
        return platform::write_blocks(handle, first, first_length, second, second_length);
    }

    bool close(int handle) override { return platform::close_output_file(handle); }
};

}  // namespace

OutputFiles& platform_output_files() {
    // Static, so the returned reference outlives the call; every caller shares this one object.
    static PlatformOutputFiles files;
    return files;
}

}  // namespace cratewise
