// Runs the real cratewise binary as a user would and collects what it did.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace cratewise::e2e {

struct ToolRun {
    std::string out;  // everything printed on standard output
    std::string err;  // everything printed on standard error
    int status = -1;  // exit status, or -1 when it did not exit normally
};

// Runs the tool with args in the directory cwd. The binary is the one this
// test was built with, or $CRATEWISE_BINARY; $CRATEWISE_RUNNER, when set,
// is put before it (an emulator such as wine).
ToolRun run_tool(const std::filesystem::path& cwd, const std::vector<std::string>& args);

// True when the tool under test is a Windows build run through an emulator.
bool testing_windows_build();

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
