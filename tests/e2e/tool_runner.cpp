// SPDX-License-Identifier: MIT
#include "tests/e2e/tool_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "tests/e2e/scratch_dir.h"

namespace cratewise::e2e {

namespace fs = std::filesystem;

// Runs the tool under test as a child process, captures its output and exit status, and supplies
// the file helpers and expected texts that tests compare against. A run goes from run_tool, which
// builds the command line, to run_command, which forks and sets up the child, then to pump, which
// moves bytes through the pipes until output ends or the deadline passes. Environment variables
// choose the binary, runner, platform and time limit, and an empty value for the binary, runner or
// time limit counts as unset.
std::string tool_binary() {
    const char* override_path = std::getenv("CRATEWISE_BINARY");
    return override_path && *override_path ? override_path : CRATEWISE_BINARY_PATH;
}

int run_time_limit() {
    const char* seconds = std::getenv("CRATEWISE_RUN_SECONDS");
    return seconds && *seconds ? std::atoi(seconds) : 120;
}

bool testing_windows_build() {
    const char* platform = std::getenv("CRATEWISE_PLATFORM");
    return platform && std::string(platform) == "windows";
}

// A sanitized build answers true at compile time. Otherwise a non-empty CRATEWISE_RUNNER decides,
// because a limit set before exec would bind the runner's own memory too.
bool memory_limits_unreliable() {
#ifdef CRATEWISE_SANITIZED
    return true;
#else
    const char* runner = std::getenv("CRATEWISE_RUNNER");
    return runner && *runner;
#endif
}

// LD_PRELOAD is set before exec, so with a runner it would reach the runner first; the same
// condition therefore rules out faults and memory limits.
bool can_inject_faults() { return !memory_limits_unreliable() && !testing_windows_build(); }

// The runner is split on whitespace with no quoting: "wrap -a" gives {"wrap", "-a", tool,
// args...}. The tool's path stays one word even if it holds spaces.
ToolRun run_tool(const fs::path& cwd, const std::vector<std::string>& args,
                 const ToolOptions& options) {
    std::vector<std::string> command;
    if (const char* runner = std::getenv("CRATEWISE_RUNNER")) {
        std::istringstream words(runner);
        for (std::string word; words >> word;) command.push_back(word);
    }
    command.push_back(tool_binary());
    command.insert(command.end(), args.begin(), args.end());
    return run_command(cwd, std::move(command), options);
}

namespace {

// Reads the tool's output and feeds its input until the output ends or the
// deadline passes; true when it ended in time.
bool pump(int out_fd, int& in_fd, const std::string* input, std::string& out,
          std::chrono::steady_clock::time_point deadline) {
    std::size_t fed = 0;
    char chunk[65536];
    for (;;) {
        // Rebuilt each round because in_fd turns to -1 once the input is done; from then on just
        // the output is watched, and input, which may be null, is not touched.
        pollfd fds[2] = {{out_fd, POLLIN, 0}, {in_fd, POLLOUT, 0}};
        const nfds_t watched = in_fd >= 0 ? 2 : 1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Checked before every poll, so a tool that keeps printing is stopped by the deadline as
        // surely as a silent one.
        if (left.count() <= 0) return false;
        const int ready = poll(fds, watched, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) throw std::runtime_error("poll failed");
        if (in_fd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // An empty input writes nothing and falls through to the close below, which gives the
            // tool an immediate end of file.
            const ssize_t put =
                fed < input->size() ? write(in_fd, input->data() + fed, input->size() - fed) : 0;
            if (put > 0) fed += static_cast<std::size_t>(put);
            if (put <= 0 || fed == input->size()) {
                close(in_fd);  // the end of the input, or the tool stopped reading
                in_fd = -1;
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = read(out_fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return true;
            out.append(chunk, static_cast<std::size_t>(got));
        }
    }
}

}  // namespace

ToolRun run_command(const fs::path& cwd, std::vector<std::string> command,
                    const ToolOptions& options) {
    // The pointers refer to the strings in command, which must stay unchanged until execvp; the
    // closing null ends the list.
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    // A tool that stops reading its input must not take the test down with it.
    signal(SIGPIPE, SIG_IGN);

    // Kept apart from cwd so that read_tree(cwd) does not find the captured stderr. Since stderr
    // goes to a file, it cannot fill a pipe that pump does not drain.
    ScratchDir err_dir;
    const std::string err_path = (err_dir / "stderr").string();
    int out_pipe[2];
    int in_pipe[2] = {-1, -1};
    if (pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
    if (options.input && pipe(in_pipe) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // Opened before chdir, so a relative err_path would still resolve from the parent's
        // folder.
        const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (chdir(cwd.c_str()) != 0 || err_fd < 0) _exit(127);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_fd, STDERR_FILENO);
        close(out_pipe[0]);
        close(out_pipe[1]);
        close(err_fd);
        if (options.input) {
            dup2(in_pipe[0], STDIN_FILENO);
            close(in_pipe[0]);
            // If the child kept this write end, its own standard input would never reach end of
            // file.
            close(in_pipe[1]);
        } else {
            const int null_fd = open("/dev/null", O_RDONLY);
            dup2(null_fd, STDIN_FILENO);
        }
        for (const auto& [name, value] : options.environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        if (!options.faults.empty()) {
            setenv("LD_PRELOAD", CRATEWISE_FAULT_LIBRARY, 1);
            for (const auto& [name, value] : options.faults) setenv(name.c_str(), value.c_str(), 1);
        }
        if (options.memory_limit != 0) {
            // A limit past what rlim_t holds (a 32-bit build) is no limit.
            const rlim_t bytes = options.memory_limit > std::numeric_limits<rlim_t>::max()
                                     ? RLIM_INFINITY
                                     : static_cast<rlim_t>(options.memory_limit);
            const rlimit limit = {bytes, bytes};
            setrlimit(RLIMIT_AS, &limit);
        }
        // An ignored signal stays ignored across exec, so the default is restored for the tool.
        signal(SIGPIPE, SIG_DFL);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // The parent's copy must go, or the read in pump would never see the end of the output.
    close(out_pipe[1]);
    if (options.input) {
        close(in_pipe[0]);
        // A blocking write of a large input could stall while the tool itself waits for its output
        // to be read.
        fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
    }
    ToolRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run_time_limit());
    int in_fd = in_pipe[1];
    const bool ended = pump(out_pipe[0], in_fd, options.input, run.out, deadline);
    // pump sets in_fd to -1 when it closes it, so this closes just what a timeout or an early end
    // of output left open.
    if (in_fd >= 0) close(in_fd);
    if (!ended) {
        run.timed_out = true;
        kill(child, SIGKILL);
        ADD_FAILURE() << command[0] << " still ran after " << run_time_limit()
                      << " s and was killed";
    }
    close(out_pipe[0]);
    int wait_status = 0;
    while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal, including the kill above, reports -1; 127 means that setup or
    // exec failed.
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    run.err = read_file(err_path);
    return run;
}

// Keys are relative with forward slashes, such as "sets/classic/sampler.txt". Folders, symlinks
// and FIFOs are left out, so an empty folder leaves no trace.
std::map<std::string, std::string> read_tree(const fs::path& dir) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && !entry.is_symlink()) {
            tree[fs::relative(entry.path(), dir).generic_string()] = read_file(entry.path());
        }
    }
    return tree;
}

// The folder is local to this call, so the caller gets the ToolRun alone; to look at written
// files, use run_tool with a ScratchDir of your own.
ToolRun run_on_file(const std::string& name, const std::string& bytes,
                    const std::vector<std::string>& args) {
    const ScratchDir dir;
    write_file(dir / name, bytes);
    return run_tool(dir.path(), args);
}

// Binary mode keeps line endings as they are. A file that cannot be opened gives "", the same as
// an empty one.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces earlier content; the stream closes on return, so the bytes are flushed before a tool
// run that follows.
void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string banner() {
    // The release of the project() line, as the tool shows it.
    return "Cratewise: v" CRATEWISE_RELEASE " Copyright (C) 2026 the Cratewise authors; free "
           "software, see --copying.\n";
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

// On Linux, "fopen(a)" with EACCES gives "Cratewise: fopen(a): 13: Permission denied" and a
// newline. Error 0 is accepted too, for short reads that set no error number.
std::string call_failure(const std::string& call, int error) {
    return "Cratewise: " + call + ": " + std::to_string(error) + ": " + std::strerror(error) + "\n";
}

}  // namespace cratewise::e2e
