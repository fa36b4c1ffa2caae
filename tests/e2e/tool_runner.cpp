#include "tests/e2e/tool_runner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/e2e/scratch_dir.h"

namespace cratewise::e2e {

namespace fs = std::filesystem;

namespace {

std::string tool_binary() {
    const char* override_path = std::getenv("CRATEWISE_BINARY");
    return override_path && *override_path ? override_path : CRATEWISE_BINARY_PATH;
}

std::string drain(int fd) {
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

}  // namespace

bool testing_windows_build() {
    const char* platform = std::getenv("CRATEWISE_PLATFORM");
    return platform && std::string(platform) == "windows";
}

bool memory_limits_unreliable() {
#ifdef CRATEWISE_SANITIZED
    return true;
#else
    const char* runner = std::getenv("CRATEWISE_RUNNER");
    return runner && *runner;
#endif
}

bool can_inject_faults() { return !memory_limits_unreliable() && !testing_windows_build(); }

ToolRun run_tool(const fs::path& cwd, const std::vector<std::string>& args,
                 const ToolOptions& options) {
    std::vector<std::string> command;
    if (const char* runner = std::getenv("CRATEWISE_RUNNER")) {
        std::istringstream words(runner);
        for (std::string word; words >> word;) command.push_back(word);
    }
    command.push_back(tool_binary());
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);

    ScratchDir err_dir;
    const std::string err_path = (err_dir / "stderr").string();
    int out_pipe[2];
    if (pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (chdir(cwd.c_str()) != 0 || err_fd < 0) _exit(127);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_fd, STDERR_FILENO);
        close(out_pipe[0]);
        close(out_pipe[1]);
        close(err_fd);
        const int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, STDIN_FILENO);
        if (!options.faults.empty()) {
            setenv("LD_PRELOAD", CRATEWISE_FAULT_LIBRARY, 1);
            for (const auto& [name, value] : options.faults) setenv(name.c_str(), value.c_str(), 1);
        }
        if (options.memory_limit != 0) {
            const rlimit limit = {options.memory_limit, options.memory_limit};
            setrlimit(RLIMIT_AS, &limit);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out_pipe[1]);
    ToolRun run;
    run.out = drain(out_pipe[0]);
    close(out_pipe[0]);
    int wait_status = 0;
    while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    run.err = read_file(err_path);
    return run;
}

std::map<std::string, std::string> read_tree(const fs::path& dir) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && !entry.is_symlink()) {
            tree[fs::relative(entry.path(), dir).generic_string()] = read_file(entry.path());
        }
    }
    return tree;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string banner() {
    return "Cratewise: v0.5 Copyright (C) 2026 the Cratewise authors; free software, see "
           "--copying.\n";
}

std::string usage_text() {
    return banner() +
           "\n"
           "This program splits multi-puzzle sokoban sets into individual\n"
           "single-puzzle files.\n"
           "\n"
           "usage: Cratewise --help      Produces this message.\n"
           "\n"
           "usage: Cratewise --copying   Displays copyright information.\n"
           "\n"
           "usage: Cratewise [-quiet] filename [extension]\n"
           "\n"
           "where:\n"
           "  'filename'  is the name of the file containing the set of\n"
           "              puzzles to be broken out.\n"
           "  'extension' is the extension to use on the output filenames.\n"
           "              The default extension is \"xsb\".  The standard\n"
           "              extensions are: Sokoban=.xsb, Hexoban=.hsb and\n"
           "              Trioban=.tsb\n"
           "\n";
}

std::string call_failure(const std::string& call, int error) {
    return "Cratewise: " + call + ": " + std::to_string(error) + ": " + std::strerror(error) + "\n";
}

}  // namespace cratewise::e2e
