// SPDX-License-Identifier: MIT
// Runs the real cratewise binary as a user would and collects what it did.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace cratewise::e2e {

struct ToolOptions {
    // Address-space limit for the run in bytes (0: none), to make allocations fail.
    unsigned long long memory_limit = 0;
    // Variables for the fault-injection library, loaded when any is given
    // (see fault_injection.cpp).
    std::map<std::string, std::string> faults;
    // Set in the tool's environment (over what the test itself was given).
    std::map<std::string, std::string> environment;
    // Fed to the tool's standard input through a pipe; without it the
    // tool reads /dev/null there.
    const std::string* input = nullptr;
};

inline ToolOptions memory_limited(unsigned long long bytes) {
    ToolOptions options;
    options.memory_limit = bytes;
    return options;
}

inline ToolOptions with_environment(std::map<std::string, std::string> environment) {
    ToolOptions options;
    options.environment = std::move(environment);
    return options;
}

inline ToolOptions with_faults(std::map<std::string, std::string> faults) {
    ToolOptions options;
    options.faults = std::move(faults);
    return options;
}

struct ToolRun {
    std::string out;  // everything printed on standard output
    std::string err;  // everything printed on standard error
    int status = -1;  // exit status, or -1 when it did not exit normally
    bool timed_out = false;
};

// Runs the tool with args in the directory cwd. The binary is the one this
// test was built with, or $CRATEWISE_BINARY; the words of $CRATEWISE_RUNNER,
// when set, are put before it (wine, or valgrind with its options).
//
// A run that outlives its time limit (run_time_limit()) is killed and fails
// the test, so a tool that waits for ever cannot hang the suite.
ToolRun run_tool(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                 const ToolOptions& options = {});

// The tool run on one file alone: name, holding bytes, in a scratch folder
// of its own, which is the run's folder and is gone once it returns.
ToolRun run_on_file(const std::string& name, const std::string& bytes,
                    const std::vector<std::string>& args);

// The same for any command: command[0] is looked up on the PATH.
ToolRun run_command(const std::filesystem::path& cwd, std::vector<std::string> command,
                    const ToolOptions& options = {});

// The path of the tool binary under test.
std::string tool_binary();

// Seconds a single run may take: $CRATEWISE_RUN_SECONDS, or 120.
int run_time_limit();

// True when $CRATEWISE_PLATFORM says the tool under test is a Windows build.
bool testing_windows_build();

// True when the tool runs under a runner or sanitizer whose own memory use
// makes address-space limits meaningless.
bool memory_limits_unreliable();

// True when faults can be injected: a native build without a runner or
// sanitizer runtime that insists on being loaded first.
bool can_inject_faults();

// Every regular file under dir (names relative to it) with its bytes.
std::map<std::string, std::string> read_tree(const std::filesystem::path& dir);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// The banner line and the full usage text the tool prints.
std::string banner();
std::string usage_text();

// "Cratewise: <message>\n" with the platform's text for error number e: what
// the tool prints for a failed call.
std::string call_failure(const std::string& call, int error);

}  // namespace cratewise::e2e
