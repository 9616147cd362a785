// Benchmark of the engine: decks it makes itself and two real decks of the corpus, re-oriented
// one by one. Prints the median time per file, its ratio to a durable copy of the same file in the
// same run (the I/O floor), the peak memory of a process that re-orients one such deck, and, when
// LibreOffice is installed, LibreOffice's best case on the same decks (office kept running, one
// client for all files). For the real decks it also prints an atomic replace by a plain copy, the
// CPU time of a save and where a save's time goes; last, the targets and whether they were met.
// `engine_bench --corpus` measures only the real decks.
#include "Median.h"
#include "BatchRun.h"
#include "DeckBuilder.h"
#include "SaveBreakdown.h"
#include "odf/OdfDeckBuilder.h"
#include "ppt/PptDeckBuilder.h"

#include "engine/PageSetup.h"
#include "engine/ProcessSetup.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using veltrano::engine::PageSetup;
using veltrano::engine::testing::DeckRecipe;
using Clock = std::chrono::steady_clock;

using veltrano::bench::median;

// The I/O floor: read the file, write a copy, flush it to disk (as a save does).
void copyAndSync(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> buffer(1 << 20);
    ssize_t n;
    while ((n = ::read(in, buffer.data(), buffer.size())) > 0) {
        if (::write(out, buffer.data(), static_cast<std::size_t>(n)) != n)
            break;
    }
    ::fsync(out);
    ::close(in);
    ::close(out);
}

// What any atomic replace must do at least: the copy written beside the file, flushed, renamed
// over it, and the folder flushed. A save does the same, plus its own work.
void replaceAtomically(const std::string& from, const std::string& to)
{
    const std::string temporary = to + ".tmp";
    copyAndSync(from, temporary);
    ::rename(temporary.c_str(), to.c_str());
    const int folder = ::open(fs::path(to).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(folder);
    ::close(folder);
}

void rotate(const std::string& path)
{
    veltrano::engine::testing::rotateLikeTheBatchRun(path, PageSetup::msoOrientationVertical);
}

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// CPU time of this process so far, all its threads: what a save costs besides waiting for the disk.
double processCpuSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs a program, waits for it; its peak resident memory in kB, or nothing when it failed.
std::optional<long> peakMemoryOf(std::vector<std::string> arguments, std::string* output = nullptr)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    rusage usage {};
    ::wait4(child, &status, 0, &usage);
    if (output)
        *output = text;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return usage.ru_maxrss;
}

bool libreOfficeAvailable()
{
    std::string out;
    return peakMemoryOf({"soffice", "--version"}, &out).has_value()
        && peakMemoryOf({"/usr/bin/python3", "-c", "import uno"}).has_value();
}

struct Kind {
    std::string name;
    DeckRecipe recipe;
    int files;
    bool compareWithLibreOffice;
    std::optional<veltrano::engine::testing::OdfDeckRecipe> odf = std::nullopt;  // an ODF deck instead of `recipe`
    std::optional<veltrano::engine::testing::PptRecipe> ppt = std::nullopt;      // a .ppt deck instead of `recipe`
    std::string corpusFile = {};  // a real deck of the corpus instead of `recipe`

    std::string extension() const { return odf ? ".odp" : ppt ? ".ppt" : ".pptx"; }
};

// A real-sized PowerPoint 97-2003 deck: its pictures lie in the Pictures stream, which a save
// copies without reading it into memory.
veltrano::engine::testing::PptRecipe pptDeck(std::size_t picturesSize)
{
    veltrano::engine::testing::PptRecipe recipe;
    recipe.slides = 50;
    recipe.picturesSize = picturesSize;
    return recipe;
}

// What a kind measured, for the targets.
struct Measured {
    double timesCopy = 0;
    double timesFasterThanLibreOffice = 0;  // 0 when LibreOffice was not compared
    long peakKb = 0;
};

void printTargets(const std::map<std::string, Measured>& measured)
{
    const auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
    if (const auto deck = measured.find("corpus: picture-heavy (at.ecodesign...)"); deck != measured.end())
        std::printf("target: picture-heavy deck at most 2x a durable copy: %.2fx, %s\n", deck->second.timesCopy,
                    verdict(deck->second.timesCopy <= 2));
    if (const auto deck = measured.find("corpus: 48 text slides (2411-Performance_Up)");
        deck != measured.end() && deck->second.timesFasterThanLibreOffice > 0)
        std::printf("target: 48-slide deck at least 200x faster than LibreOffice: %.0fx, %s\n",
                    deck->second.timesFasterThanLibreOffice,
                    verdict(deck->second.timesFasterThanLibreOffice >= 200));
    const auto small = measured.find("30 slides, each with its own 2 MB picture");
    const auto large = measured.find("30 slides, each with its own 8 MB picture");
    // Independent: four times the picture size, the same peak within what the allocator varies.
    if (small != measured.end() && large != measured.end())
        std::printf("target: peak memory independent of picture size: %ld kB with 2 MB pictures, %ld kB with 8 MB, "
                    "%s\n",
                    small->second.peakKb, large->second.peakKb,
                    verdict(large->second.peakKb < small->second.peakKb + 4096));
}

fs::path corpusPath(const std::string& file)
{
    const char* folder = std::getenv("VELTRANO_CORPUS_DIR");
    return fs::path(folder != nullptr ? folder : VELTRANO_CORPUS_DIR) / file;
}

void printBreakdown(const std::vector<SaveStages>& runs, double cpuSeconds, double saveSeconds,
                    double replaceSeconds)
{
    std::printf("    atomic replace by a copy (fsync of file and folder) %.2f ms; the save is %.2fx that\n",
                replaceSeconds * 1000, saveSeconds / replaceSeconds);
    const auto stage = [&](double SaveStages::*member) {
        std::vector<double> values;
        for (const SaveStages& run : runs)
            values.push_back(run.*member * 1000);
        return median(values);
    };
    std::printf("    CPU per file %.2f ms; by stage (median ms): open %.2f, relationships %.2f, inflate %.2f, "
                "parse %.2f, map %.2f, serialise %.2f, deflate %.2f, write and sync %.2f (the sync of a fresh "
                "copy and its folder alone %.2f)\n",
                cpuSeconds * 1000, stage(&SaveStages::open), stage(&SaveStages::relationships),
                stage(&SaveStages::inflate), stage(&SaveStages::parse), stage(&SaveStages::map),
                stage(&SaveStages::serialise), stage(&SaveStages::deflate), stage(&SaveStages::writeAndSync),
                stage(&SaveStages::syncOfACopy));
}

veltrano::engine::testing::OdfDeckRecipe odfTextDeck(int slides)
{
    veltrano::engine::testing::OdfDeckRecipe recipe;
    recipe.slides = slides;
    return recipe;
}

DeckRecipe pictureDeck(std::size_t pictureSize)
{
    DeckRecipe recipe = veltrano::engine::testing::widescreen();
    recipe.slides = 30;
    recipe.notes = false;
    recipe.picturePerSlide = true;
    recipe.pictureSize = pictureSize;
    return recipe;
}

// Every slide shows the same SmartArt diagram and chart: the cost of following frames to them.
DeckRecipe framedDeck(int slides)
{
    DeckRecipe recipe = veltrano::engine::testing::widescreen();
    recipe.slides = slides;
    recipe.picture = false;
    recipe.diagram = true;
    recipe.chart = true;
    return recipe;
}

DeckRecipe textDeck(int slides)
{
    DeckRecipe recipe = veltrano::engine::testing::widescreen();
    recipe.slides = slides;
    recipe.picture = false;
    recipe.notes = true;
    return recipe;
}

}  // namespace

// Peak resident memory of this process in kB, as the kernel counts it.
long peakResidentMemory()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long peak = -1;
    while (status && std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1)
            break;
    }
    if (status)
        std::fclose(status);
    return peak;
}

int main(int argc, char** argv)
{
    veltrano::engine::prepareProcessForEngine();  // as both programs do
    if (argc == 3 && std::string(argv[1]) == "--peak-memory") {
        rotate(argv[2]);
        std::printf("%ld\n", peakResidentMemory());
        return 0;
    }
    const std::string selfPath = fs::canonical("/proc/self/exe").string();
    const fs::path folder = fs::temp_directory_path() / ("veltrano-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const bool onlyCorpus = argc == 2 && std::string(argv[1]) == "--corpus";
    const bool withLibreOffice = libreOfficeAvailable();
    const Kind kinds[] = {
        {"corpus: picture-heavy (at.ecodesign...)", {}, 21, false, std::nullopt, std::nullopt,
         "poi/at.ecodesign.www_downloads_Vertiefungsvortrag_elektronik.pptx"},
        {"corpus: 48 text slides (2411-Performance_Up)", {}, 15, true, std::nullopt, std::nullopt,
         "poi/2411-Performance_Up.pptx"},
        {"30 slides, each with its own 2 MB picture", pictureDeck(2 << 20), 7, false},
        {"30 slides, each with its own 8 MB picture", pictureDeck(8 << 20), 3, false},
        {"300 text slides with notes", textDeck(300), 7, true},
        {"50 text slides with notes", textDeck(50), 11, true},
        {"50 slides with notes, SmartArt and a chart", framedDeck(50), 11, false},
        {"300 ODF text slides with notes", {}, 7, false, odfTextDeck(300)},
        {"50 ODF text slides with notes", {}, 11, false, odfTextDeck(50)},
        {"50 .ppt slides, 8 MB of pictures", {}, 11, true, std::nullopt, pptDeck(8 << 20)},
        {"50 .ppt slides, 32 MB of pictures", {}, 7, false, std::nullopt, pptDeck(32 << 20)},
    };

    std::printf("%-44s %10s %12s %10s %10s %12s %10s\n", "deck", "size", "per file", "copy", "x copy", "peak memory",
                "LibreOffice");
    std::map<std::string, Measured> results;
    for (const Kind& kind : kinds) {
        if (onlyCorpus && kind.corpusFile.empty())
            continue;
        const std::string extension = kind.extension();
        const std::string master = (folder / ("master" + extension)).string();
        if (!kind.corpusFile.empty()) {
            std::error_code error;
            fs::copy_file(corpusPath(kind.corpusFile), master, fs::copy_options::overwrite_existing, error);
            if (error) {
                std::printf("%-44s skipped: %s is not there\n", kind.name.c_str(),
                            corpusPath(kind.corpusFile).c_str());
                continue;
            }
            fs::permissions(master, fs::perms::owner_write, fs::perm_options::add);
        } else if (kind.odf)
            veltrano::engine::testing::buildOdfDeck(master, *kind.odf);
        else if (kind.ppt)
            veltrano::engine::testing::buildPptDeck(master, *kind.ppt);
        else
            veltrano::engine::testing::buildDeck(master, kind.recipe);
        std::vector<double> rotateTimes;
        std::vector<double> copyTimes;
        std::vector<double> cpuTimes;
        std::vector<double> replaceTimes;
        for (int i = 0; i < kind.files; ++i) {
            const std::string copy = (folder / ("copy" + std::to_string(i) + extension)).string();
            const std::string deck = (folder / ("deck" + std::to_string(i) + extension)).string();
            fs::copy_file(master, deck, fs::copy_options::overwrite_existing);
            ::sync();  // neither timing pays for flushing the other's writes
            fs::remove(copy);
            auto start = Clock::now();
            copyAndSync(master, copy);
            copyTimes.push_back(seconds(Clock::now() - start));
            ::sync();
            start = Clock::now();
            const double cpuStart = processCpuSeconds();
            rotate(deck);
            rotateTimes.push_back(seconds(Clock::now() - start));
            cpuTimes.push_back(processCpuSeconds() - cpuStart);
            if (!kind.corpusFile.empty()) {
                const std::string replaced = (folder / ("replaced" + std::to_string(i) + ".pptx")).string();
                fs::copy_file(master, replaced, fs::copy_options::overwrite_existing);
                ::sync();
                start = Clock::now();
                replaceAtomically(master, replaced);
                replaceTimes.push_back(seconds(Clock::now() - start));
            }
        }
        const std::string measured = (folder / ("measured" + extension)).string();
        fs::copy_file(master, measured, fs::copy_options::overwrite_existing);
        // Measured in a process of its own that does nothing else: this one holds the decks it built.
        std::string report;
        peakMemoryOf({selfPath, "--peak-memory", measured}, &report);
        const long peak = std::atol(report.c_str());
        results[kind.name].timesCopy = median(rotateTimes) / median(copyTimes);
        results[kind.name].peakKb = peak;

        std::string office = "-";
        if (kind.compareWithLibreOffice && withLibreOffice) {
            std::vector<std::string> arguments = {"/usr/bin/python3", LIBREOFFICE_SCRIPT, (folder / "profile").string()};
            for (int i = 0; i < 5; ++i) {
                const std::string deck = (folder / ("office" + std::to_string(i) + extension)).string();
                fs::copy_file(master, deck, fs::copy_options::overwrite_existing);
                arguments.push_back(deck);
            }
            std::string output;
            peakMemoryOf(arguments, &output);
            const auto at = output.find("median_seconds=");
            if (at != std::string::npos) {
                const double officeSeconds = std::atof(output.c_str() + at + 15);
                char text[64];
                std::snprintf(text, sizeof text, "%.0f ms (%.0fx)", officeSeconds * 1000,
                              officeSeconds / median(rotateTimes));
                office = text;
                results[kind.name].timesFasterThanLibreOffice = officeSeconds / median(rotateTimes);
            }
        }
        std::printf("%-44s %8.1f MB %9.2f ms %7.2f ms %9.2fx %9ld kB %s\n", kind.name.c_str(),
                    static_cast<double>(fs::file_size(master)) / (1 << 20), median(rotateTimes) * 1000,
                    median(copyTimes) * 1000, median(rotateTimes) / median(copyTimes), peak,
                    office.c_str());
        if (!kind.corpusFile.empty()) {
            std::vector<SaveStages> stages;
            for (int i = 0; i < kind.files; ++i) {
                const std::string deck = (folder / ("stages" + std::to_string(i) + ".pptx")).string();
                fs::copy_file(master, deck, fs::copy_options::overwrite_existing);
                ::sync();
                stages.push_back(measureSaveStages(deck));
            }
            printBreakdown(stages, median(cpuTimes), median(rotateTimes), median(replaceTimes));
        }
        std::fflush(stdout);
    }
    printTargets(results);
    if (!withLibreOffice)
        std::printf("LibreOffice (soffice and python3-uno) is not installed: no comparison.\n");
    fs::remove_all(folder);
    return 0;
}
