// SPDX-License-Identifier: MIT
// Bringing a whole input into memory: the split and the collector's
// commands read their files the same way, and each reports a failure in its
// own place (the split on standard output, the commands on standard error).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace cratewise {

// The whole input in one buffer; capacity may exceed length. A program that
// reads many files one after the other passes the same InputText each
// time, so that its buffer is allocated once, for the largest.
struct InputText {
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> bytes;
    std::size_t capacity = 0;
    std::size_t length = 0;
    const char* data() const { return bytes.get(); }
};

// What failed, as the tool names it: the call, such as "fopen(levels.txt)"
// or "malloc(4096)", and its error number (0 when the system gave none, as
// for a file that shrank while it was read).
struct ReadFailure {
    int error = 0;
    std::string call;
};

// Reads the whole input at path in place of text's bytes: a regular file
// in one piece of its size; a pipe, FIFO or device, and a file that grew
// since its size was taken, on to their end. True with text filled (length
// 0 for an empty input) and regular telling whether it was a regular file,
// which can be read again; false with failure set.
bool read_whole_input(const char* path, InputText& text, ReadFailure& failure,
                      bool* regular = nullptr);

// The same, but the input's bytes go after those text holds already, which
// stay as they are (the buffer may move: positions in it stay valid, not
// pointers). Room is made for several inputs at a time, so that reading
// many small files into one text moves its bytes only a few times.
bool append_whole_input(const char* path, InputText& text, ReadFailure& failure);

}  // namespace cratewise
