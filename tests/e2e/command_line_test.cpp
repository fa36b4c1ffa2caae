// SPDX-License-Identifier: MIT
// The command line as a user meets it: texts, statuses and load messages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "tests/e2e/scratch_dir.h"
#include "tests/e2e/tool_runner.h"

namespace cratewise::e2e {
namespace {

namespace fs = std::filesystem;

// Runs the tool in scratch directories and compares its whole output and exit status with what is
// expected, then looks at the directory to see which files exist. Tables of TextCase drive the
// tests of usage, small inputs and failed calls, while the later tests set CRATEWISE_SIMD in the
// tool's environment. Expected texts are built from shared helpers such as banner and usage_text,
// so quiet mode shows as a missing banner.
struct TextCase {
    std::vector<std::string> args;
    std::string out;
    int status;
};

TEST(CommandLine, UsageRequests) {
    // Asking for help, giving no arguments or giving too many ends with 0. The quiet option with
    // no file prints the same text but ends with 1. The levels.txt named after /H is never
    // created, so the help option must win before any file is looked at.
    const std::vector<TextCase> cases = {
        {{}, usage_text(), 0},
        {{"a", "b", "c", "d"}, usage_text(), 0},
        {{"help"}, usage_text(), 0},
        {{"-/-?"}, usage_text(), 0},
        {{"/H", "levels.txt"}, usage_text(), 0},
        {{"-q"}, usage_text(), 1},
        {{"/QUIET"}, usage_text(), 1},
    };
    for (const TextCase& c : cases) {
        ScratchDir dir;
        const ToolRun run = run_tool(dir.path(), c.args);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(read_tree(dir.path()).empty());
    }
}

TEST(CommandLine, TermsComeWithoutTheBanner) {
    for (const char* option : {"--copying", "-copy", "/COPYRIGHT"}) {
        ScratchDir dir;
        const ToolRun run = run_tool(dir.path(), {option});
        EXPECT_EQ(run.out.rfind("Cratewise v" CRATEWISE_RELEASE "\n\n", 0), 0u) << run.out;
        EXPECT_EQ(run.out.find(banner()), std::string::npos);
        EXPECT_GE(run.out.size(), 100u);
        EXPECT_EQ(run.out.substr(run.out.size() - 2), "\n\n");
        // The terms are the MIT License of the LICENSE file, word for word.
        const std::string license = read_file(fs::path(CRATEWISE_SOURCE_DIR) / "LICENSE");
        ASSERT_EQ(license.rfind("MIT License\n\n", 0), 0u);
        EXPECT_NE(run.out.find(license.substr(13)), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("MIT License"), std::string::npos);
        EXPECT_EQ(run.status, 0);
    }
}

TEST(CommandLine, NothingWrittenForFewerThanTwoPuzzles) {
    ScratchDir dir;
    write_file(dir / "empty.txt", "");
    write_file(dir / "text.txt", "A set with\n\nno maps at all\n");
    fs::create_directory(dir / "sub");
    write_file(dir / "sub/one.txt", "Title\n\n#####\n#@$.#\n#####\nAuthor: me\n\n");
    // A puzzle whose notes carry its run-length copy, apart from the map,
    // is no set in run-length rows.
    write_file(dir / "noted.txt", "Title\n\n#####\n#@$.#\n#####\n\n5#|#@$.#|5#\n");
    const auto before = read_tree(dir.path());
    const std::vector<TextCase> cases = {
        {{"empty.txt"}, banner() + "Cratewise: zero-length file (empty.txt)\n", 0},
        {{"text.txt"}, banner() + "Cratewise: No puzzles found in 'text.txt'.\n", 0},
        {{"sub/one.txt"}, banner() + "Cratewise: Only one puzzle found in 'sub/one.txt'.\n", 0},
        {{"noted.txt"}, banner() + "Cratewise: Only one puzzle found in 'noted.txt'.\n", 0},
        // These messages are printed in quiet mode too.
        {{"-q", "sub/one.txt"}, "Cratewise: Only one puzzle found in 'sub/one.txt'.\n", 0},
        {{"-q", "empty.txt", "sok"}, "Cratewise: zero-length file (empty.txt)\n", 0},
    };
    for (const TextCase& c : cases) {
        const ToolRun run = run_tool(dir.path(), c.args);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, c.status);
    }
    EXPECT_EQ(read_tree(dir.path()), before);
}

// An XML or run-length set is no text without puzzles: the run says what it
// looks like and fails, so that a script does not take it as done.
TEST(CommandLine, OtherFormatsAreNamedAndRefused) {
    const fs::path formats = fs::path(CRATEWISE_SOURCE_DIR) / "tests/other_formats";
    ScratchDir dir;
    fs::create_directory(dir / "from site");
    write_file(dir / "levels.slc", read_file(formats / "levels.slc"));
    write_file(dir / "from site/rows.txt", read_file(formats / "run_length.txt"));
    const auto before = read_tree(dir.path());
    const std::string xml =
        "Cratewise: levels.slc looks like an XML (SLC) collection; cratewise reads text "
        "collections.\n";
    const std::string rows =
        "Cratewise: from site/rows.txt looks like a set in run-length rows; cratewise reads text "
        "collections.\n";
    const std::vector<TextCase> cases = {
        {{"levels.slc"}, banner() + xml, EINVAL},
        {{"from site/rows.txt", "sok"}, banner() + rows, EINVAL},
        // Printed in quiet mode too, as the other reasons for writing nothing are.
        {{"-q", "levels.slc"}, xml, EINVAL},
        {{"/QUIET", "from site/rows.txt"}, rows, EINVAL},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ToolRun run = run_tool(dir.path(), c.args);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, c.status);
    }
    EXPECT_EQ(read_tree(dir.path()), before);
}

TEST(CommandLine, MissingFileEndsWithItsErrorNumber) {
    ScratchDir dir;
    // The exit status is the errno value itself. Only the first -q counts as the option: it drops
    // the banner, and a second one is taken as the file to split. Quiet mode does not silence the
    // failure message.
    const std::vector<TextCase> cases = {
        {{"missing.txt"}, banner() + call_failure("stat(missing.txt)", ENOENT), ENOENT},
        // An unknown option is a file name like any other.
        {{"-x", "levels.txt"}, banner() + call_failure("stat(-x)", ENOENT), ENOENT},
        {{"-q", "-q"}, call_failure("stat(-q)", ENOENT), ENOENT},
        {{"-q", "--help"}, call_failure("stat(--help)", ENOENT), ENOENT},
    };
    for (const TextCase& c : cases) {
        const ToolRun run = run_tool(dir.path(), c.args);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, c.status);
    }
}

// Reading a directory fails on every platform, with its own error number.
TEST(CommandLine, DirectoryAsInputIsAFailedRead) {
    ScratchDir dir;
    fs::create_directory(dir / "a set");
    const ToolRun run = run_tool(dir.path(), {"a set"});
    // The message quotes the size that stat gave, and a directory's size depends on the file
    // system, so it is asked for here instead of being fixed.
    std::string size = "0";  // what Windows reports for a directory
    if (!testing_windows_build()) {
        struct stat status;
        ASSERT_EQ(stat((dir / "a set").c_str(), &status), 0);
        size = std::to_string(status.st_size);
    }
    EXPECT_EQ(run.out, banner() + call_failure("fread(a set," + size + ")", EISDIR));
    EXPECT_EQ(run.status, EISDIR);
    // read_tree leaves out the directory made above, so 0 means that no file was written.
    EXPECT_EQ(read_tree(dir.path()).size(), 0u);
}

}  // namespace
}  // namespace cratewise::e2e

namespace cratewise::e2e {
namespace {

// A CRATEWISE_SIMD the tool cannot follow stops it before it prints or
// writes anything else; an empty one is as if unset.
TEST(SimdSetting, UnknownPathStopsTheRunBeforeAnything) {
    ScratchDir dir;
    // Two puzzles, enough to be split, so an unchanged directory shows that the setting stopped
    // the run.
    const std::string set = "; 1\n#@$.#\n\n; 2\n#.$@#\n";
    write_file(dir / "set.txt", set);
    const auto before = read_tree(dir.path());
    struct Case {
        const char* setting;
        std::vector<std::string> args;
    };
    // Names must match exactly: capitals and a trailing space are refused like an unknown word.
    // The second case shows that -q does not hide the message.
    for (const Case& c : std::vector<Case>{{"avx512", {"set.txt"}},
                                           {"SSE2", {"-q", "set.txt"}},
                                           {"scalar ", {"set.txt", "hsb"}}}) {
        SCOPED_TRACE(c.setting);
        const ToolRun run =
            run_tool(dir.path(), c.args, with_environment({{"CRATEWISE_SIMD", c.setting}}));
        EXPECT_EQ(run.out, std::string("Cratewise: CRATEWISE_SIMD=") + c.setting +
                               ": no such path; use scalar, sse2 or avx2.\n");
        EXPECT_EQ(run.status, EINVAL);
        EXPECT_EQ(read_tree(dir.path()), before);
    }
    const ToolRun run =
        run_tool(dir.path(), {"-q", "set.txt"}, with_environment({{"CRATEWISE_SIMD", ""}}));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir / "set_2.xsb"), "; 2\n#.$@#\n");
}

// Every path this processor has splits alike; one it lacks is refused.
TEST(SimdSetting, EachPathOfTheProcessorOrARefusal) {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    // LZCNT's own CPUID bit (ABM), which not every compiler's
    // __builtin_cpu_supports knows.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    const bool has_lzcnt =
        __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) && (ecx & (1u << 5)) != 0;
    const bool has_avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                          __builtin_cpu_supports("bmi2") && has_lzcnt &&
                          __builtin_cpu_supports("popcnt");
#else
    GTEST_SKIP() << "not an x86 build";
    const bool has_avx2 = false;
#endif
    const std::string set = "Set\r\n; 1\r\n#@$.#\r\n\r\n; 2\r\n#.$@#\r\n";
    for (const char* path : {"scalar", "sse2", "avx2"}) {
        SCOPED_TRACE(path);
        ScratchDir dir;
        write_file(dir / "set.txt", set);
        const ToolRun run =
            run_tool(dir.path(), {"-q", "set.txt"}, with_environment({{"CRATEWISE_SIMD", path}}));
        if (std::string(path) == "avx2" && !has_avx2) {
            EXPECT_EQ(
                run.out,
                "Cratewise: CRATEWISE_SIMD=avx2: this processor or build cannot run that path.\n");
            EXPECT_EQ(run.status, EINVAL);
            EXPECT_EQ(read_tree(dir.path()).size(), 1u);
            continue;
        }
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(read_file(dir / "set_1.xsb"), "Set\r\n; 1\r\n#@$.#\r\n");
        EXPECT_EQ(read_file(dir / "set_2.xsb"), "Set\r\n; 2\r\n#.$@#\r\n");
    }
}

}  // namespace
}  // namespace cratewise::e2e
