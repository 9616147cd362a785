// Benchmark of veltrano-rotate over whole folders: 2,000 small decks and 200 large ones, each
// folder re-oriented with -j1 and with -j2 in turns. Prints per folder the median wall time of
// each, their ratio (the speed-up of -j2), the median processor time of each (where the wall
// time goes beyond it, the run waited for the disk) and the peak memory of each run. Every run turns the
// decks the other way from the run before, so every run re-orients every file.
#include "Median.h"
#include "DeckBuilder.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using veltrano::engine::testing::DeckRecipe;

struct Measurement {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system, all threads
    long peakKilobytes = 0;
};

using veltrano::bench::median;

// Runs veltrano-rotate over `folder`, its output thrown away; exits the benchmark when the run
// did not re-orient every file.
Measurement runTool(const fs::path& folder, int jobs, bool portrait)
{
    std::vector<std::string> arguments {VELTRANO_ROTATE_PATH, "-r", "-j" + std::to_string(jobs),
                                        portrait ? "--portrait" : "--landscape", folder.string()};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    // fork, not posix_spawn: a child that shares the benchmark's memory until exec (vfork) would
    // count the benchmark's own peak as its own.
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "veltrano-rotate failed on %s\n", folder.c_str());
        std::exit(1);
    }
    const auto cpu = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            cpu(usage.ru_utime) + cpu(usage.ru_stime), usage.ru_maxrss};
}

struct Collection {
    std::string name;
    DeckRecipe recipe;
    int files;
};

DeckRecipe smallDeck()
{
    DeckRecipe recipe;
    recipe.picture = false;
    return recipe;
}

DeckRecipe largeDeck()
{
    DeckRecipe recipe = veltrano::engine::testing::widescreen();
    recipe.slides = 50;
    recipe.pictureSize = 1 << 20;
    return recipe;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path root = fs::temp_directory_path() / ("veltrano-tool-bench-" + std::to_string(::getpid()));
    const Collection collections[] = {
        {"2000 small decks (2 slides, notes, no picture)", smallDeck(), 2000},
        {"200 large decks (50 slides, notes, 1 MB picture)", largeDeck(), 200},
    };
    std::printf("veltrano-rotate -r over one folder, %d rounds, %u processors\n", rounds,
                std::max(1u, static_cast<unsigned>(::sysconf(_SC_NPROCESSORS_ONLN))));
    std::printf("%-50s %8s %8s %8s %10s %8s %8s %11s %11s\n", "folder", "size", "-j1", "-j2", "-j1 / -j2",
                "cpu -j1", "cpu -j2", "peak -j1", "peak -j2");
    for (const Collection& collection : collections) {
        const fs::path folder = root / "decks";
        fs::create_directories(folder);
        const fs::path master = root / "master.pptx";
        veltrano::engine::testing::buildDeck(master.string(), collection.recipe);
        for (int i = 0; i < collection.files; ++i)
            fs::copy_file(master, folder / ("deck" + std::to_string(i) + ".pptx"));
        ::sync();

        std::vector<double> single, parallel, singleCpu, parallelCpu;
        long singlePeak = 0, parallelPeak = 0;
        bool portrait = true;
        for (int round = 0; round < rounds; ++round) {
            // Which goes first alternates, so neither always finds the other's writes in flight.
            for (const int jobs : round % 2 ? std::vector {2, 1} : std::vector {1, 2}) {
                const Measurement m = runTool(folder, jobs, portrait);
                portrait = !portrait;
                (jobs == 1 ? single : parallel).push_back(m.seconds);
                (jobs == 1 ? singleCpu : parallelCpu).push_back(m.cpuSeconds);
                long& peak = jobs == 1 ? singlePeak : parallelPeak;
                peak = std::max(peak, m.peakKilobytes);
                ::sync();
            }
        }
        const double one = median(single), two = median(parallel);
        char size[32];
        std::snprintf(size, sizeof size, "%.0f KB", static_cast<double>(fs::file_size(master)) / 1024);
        std::printf("%-50s %8s %7.2fs %7.2fs %9.2fx %7.2fs %7.2fs %8ld KB %8ld KB\n", collection.name.c_str(), size,
                    one, two, one / two, median(singleCpu), median(parallelCpu), singlePeak, parallelPeak);
        fs::remove_all(root);
    }
    return 0;
}
