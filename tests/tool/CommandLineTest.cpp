// What the command line promises: help naming every option, the version, and usage errors
// that stop before anything is touched.
#include "ToolProcess.h"

#include <gtest/gtest.h>

namespace veltrano::rotate::testing {
namespace {

TEST(CommandLine, HelpListsEveryOptionAndTheExitCodes)
{
    // Help goes to standard output with nothing on standard error.
    const ToolRun help = runTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    // Each text only has to appear somewhere; their order is not checked.
    for (const char* text : {"Usage: veltrano-rotate [OPTIONS] PATH...", "-p, --portrait", "-l, --landscape",
                             "-r, --recursive", "--follow-links", "--size SIZE", "16:9", "a4", "letter", "-j, --jobs N", "-n, --dry-run", "--json",
                             "-h, --help", "--version", ".pptx", ".odp", ".fodp", "0 every file", "1 some files not done",
                             "2 bad usage"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;

    const ToolRun version = runTool({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // VELTRANO_VERSION is pasted by string-literal concatenation, so it must expand to a string
    // literal.
    EXPECT_EQ(version.out, "veltrano-rotate " VELTRANO_VERSION "\n");
}

TEST(CommandLine, BadUsageExitsWithTwoAndSaysWhy)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string problem;
    };
    // Each problem text is matched as a substring of stderr, so a fragment like "not 'two'" covers
    // the whole message.
    const std::vector<Case> cases {
        {{}, "no file or folder given"},
        {{"--sideways", "x.pptx"}, "unknown option --sideways"},
        {{"-rx", "x.pptx"}, "unknown option -x"},
        {{"-j", "0", "x.pptx"}, "--jobs takes a whole number from 1 to 1024, not '0'"},
        {{"--jobs=two", "x.pptx"}, "not 'two'"},
        {{"-j4x", "x.pptx"}, "not '4x'"},
        {{"x.pptx", "-j"}, "-j (--jobs) needs a value"},
        {{"x.pptx", "--size"}, "--size needs a value"},
        {{"--size", "huge", "x.pptx"}, "The slide size \"huge\" is not one Veltrano knows: use 4:3, 16:9"},
        {{"--size=0x7.5in", "x.pptx"}, "has a side that is zero or negative"},
        {{"--size", "-10x7.5in", "x.pptx"}, "has a side that is zero or negative"},
        {{"--size", "57x10in", "x.pptx"}, "has a side over 56 in"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.arguments);
        // Each case must exit 2, print nothing on stdout, start stderr with the program name, name
        // the problem and repeat the usage line.
        EXPECT_EQ(run.exitCode, 2) << c.problem;
        EXPECT_EQ(run.out, "") << c.problem;
        EXPECT_EQ(run.err.rfind("veltrano-rotate: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Usage: veltrano-rotate"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace veltrano::rotate::testing
