/*
 * Parses the command line with getopt_long into Options, or into an ImmediateAnswer (help, version
 * or a usage error) that carries an exit status and text. The number of jobs defaults to the
 * processors this process may run on and is limited to 1 to 1024. --size is parsed by the engine,
 * whose Failure becomes the usage message. The help text lists the engine's extensions.
 */
#include "Options.h"

#include "engine/FormatDetection.h"

#include <getopt.h>
#include <sched.h>

#include <charconv>
#include <string_view>

namespace veltrano::rotate {

namespace {

// The largest value -j accepts.
constexpr unsigned maximumJobs = 1024;

constexpr const char* usageLine = "Usage: veltrano-rotate [OPTIONS] PATH...\n";

// The help after the usage line; the extensions go between `beforeExtensions` and the rest.
constexpr const char* beforeExtensions =
    "Gives every presentation the on-screen 4:3 page set-up (or the size --size names), first\n"
    "slide number 1, portrait (the default) or landscape slides and portrait notes, and saves it in\n"
    "place, as Veltrano's window does. The content is fitted by one factor and centred; a deck\n"
    "Veltrano re-oriented before is fitted from the page it had then, so turning it back restores\n"
    "it (not .ppt files, which map from the page they have).\n"
    "\n"
    "A PATH is a file (taken whatever its name: the content tells its format) or, with -r, a folder:\n"
    "then every file below it with one of these extensions (in any case), in sorted order:\n ";
constexpr const char* afterExtensions =
    "\nA file reached by several names is worked on once.\n"
    "\n"
    "Options:\n"
    "  -p, --portrait      portrait slides (the default)\n"
    "  -l, --landscape     landscape slides\n"
    "      --size SIZE     the slide size: 4:3 (the default, 10 x 7.5 in), 16:9 (13.333 x 7.5 in),\n"
    "                      16:10 (12 x 7.5 in), a4 (297 x 210 mm), letter (11 x 8.5 in), or\n"
    "                      WIDTHxHEIGHT with a unit in, cm, mm or pt (25.4x19.05cm, 960x540pt);\n"
    "                      the orientation decides which side is the width\n"
    "  -r, --recursive     work on the presentations in folders and all their subfolders\n"
    "      --follow-links  follow symbolic links to folders inside a folder (each folder is\n"
    "                      walked once, so a loop ends)\n"
    "  -j, --jobs N        work on N files at a time (default: the number of processors)\n"
    "  -n, --dry-run       open every file and print what would change; write nothing\n"
    "      --json          print one JSON object per file instead of a line of text; the summary\n"
    "                      goes to standard error\n"
    "  -h, --help          print this help\n"
    "      --version       print the version\n"
    "\n"
    "Output: one line per file on standard output, in the order above, whatever --jobs is:\n"
    "  re-oriented: FILE / already as asked: FILE / refused: FILE: REASON (failure N) /\n"
    "  failed: FILE: REASON (failure N); with --dry-run \"would re-orient\", \"would refuse\" and\n"
    "  \"would fail\", and the page size before and after. Then a summary:\n"
    "  \"N files: D re-oriented, U already as asked, R refused, F failed\". \"Refused\" files are\n"
    "  ones Veltrano does not change (not a presentation, a format it cannot change, protected\n"
    "  by a password, signed); \"failed\" ones could not be read or written (damaged, missing,\n"
    "  read-only, unreadable folder). When standard error is a terminal a progress line is shown\n"
    "  there.\n"
    "\n"
    "Exit status: 0 every file re-oriented or already as asked (with --dry-run: would be),\n"
    "1 some files not done, 2 bad usage.\n";

// The extensions are joined as " .a, .b or .c"; after the "\n " that ends `beforeExtensions` the
// list sits on its own line, indented by two spaces.
std::string helpText()
{
    std::string text = std::string(usageLine) + beforeExtensions;
    const auto extensions = engine::presentationExtensions();
    for (std::size_t i = 0; i < extensions.size(); ++i)
        text += (i == 0 ? " ." : i + 1 == extensions.size() ? " or ." : ", .") + std::string(extensions[i].extension);
    return text + afterExtensions;
}

ImmediateAnswer usageError(const std::string& problem)
{
    // Gives exitBadUsage with the problem, the usage line and a pointer to --help.
    return {exitBadUsage, "veltrano-rotate: " + problem + "\n" + usageLine + "Try 'veltrano-rotate --help'.\n"};
}

bool parseJobs(std::string_view text, unsigned& jobs)
{
    unsigned value = 0;
    // from_chars for an unsigned type takes no sign, space or '+', and an overflow is reported as
    // an error; the end check rejects "4x". For example "0" and "1025" fail, while "1024" passes.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > maximumJobs)
        return false;
    jobs = value;
    return true;
}

// Codes from 256 up cannot clash with the character getopt_long returns for a short option.
enum LongOnly { followLinksOption = 256, jsonOption, versionOption, sizeOption };

}  // namespace

unsigned availableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counting the affinity mask counts only the processors this process may use; if it cannot be
    // read, the count is 1.
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return 1;
}

std::variant<Options, ImmediateAnswer> parseCommandLine(int argc, char** argv)
{
    // getopt_long needs the all-zero entry that ends the table.
    static const option longOptions[] = {
        {"portrait", no_argument, nullptr, 'p'},   {"landscape", no_argument, nullptr, 'l'},
        {"recursive", no_argument, nullptr, 'r'},  {"follow-links", no_argument, nullptr, followLinksOption},
        {"jobs", required_argument, nullptr, 'j'}, {"dry-run", no_argument, nullptr, 'n'},
        {"json", no_argument, nullptr, jsonOption}, {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, versionOption}, {"size", required_argument, nullptr, sizeOption},
        {nullptr, 0, nullptr, 0},
    };
    Options options;
    // Set before parsing so that a -j anywhere on the line overrides it.
    options.jobs = availableProcessors();
    // getopt keeps its place in globals: start afresh, and report problems ourselves.
    optind = 0;
    opterr = 0;
    int option;
    // A leading ':' makes a missing value come back as ':' rather than '?', so it is told apart
    // from an unknown option.
    while ((option = getopt_long(argc, argv, ":plrj:nh", longOptions, nullptr)) != -1) {
        switch (option) {
        case 'p':
            // -p and -l overwrite each other, so the last one given wins.
            options.slideOrientation = engine::PageSetup::msoOrientationVertical;
            break;
        case 'l':
            options.slideOrientation = engine::PageSetup::msoOrientationHorizontal;
            break;
        case 'r':
            options.recursive = true;
            break;
        case followLinksOption:
            options.followLinks = true;
            break;
        case 'j':
            // For example "-j 0" or "--jobs=two" fails, and the message quotes the value as typed.
            if (!parseJobs(optarg, options.jobs))
                return usageError("--jobs takes a whole number from 1 to " + std::to_string(maximumJobs) + ", not '"
                                  + optarg + "'");
            break;
        case sizeOption:
            try {
                options.slideSize = engine::parseSlideSize(optarg);
            } catch (const Failure& failure) {
                return usageError(failure.description());
            }
            break;
        case 'n':
            options.dryRun = true;
            break;
        case jsonOption:
            options.json = true;
            break;
        case 'h':
            // Options are handled in order, so -h answers at once unless a bad option came before
            // it.
            return ImmediateAnswer {exitAllDone, helpText()};
        case versionOption:
            return ImmediateAnswer {exitAllDone, "veltrano-rotate " VELTRANO_VERSION "\n"};
        case ':':
            // Only -j and --size take a value, so optopt tells which one lacked it.
            return usageError(optopt == sizeOption ? "--size needs a value" : "-j (--jobs) needs a value");
        default:
            // optopt names an unknown letter of a bundle (-rx); an unknown long option is the
            // argument just read.
            return usageError("unknown option "
                              + (optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1]));
        }
    }
    // GNU getopt moves the operands behind the options, so paths may come before, among or after
    // the options; after "--" even a path starting with '-' is taken.
    for (int i = optind; i < argc; ++i)
        options.paths.emplace_back(argv[i]);
    // A command line with options but no path is a usage error.
    if (options.paths.empty())
        return usageError("no file or folder given");
    return options;
}

}  // namespace veltrano::rotate
