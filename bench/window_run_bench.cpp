// Benchmark of "Start Rotating" as the window does it: the real window offscreen, the real
// engine behind the automation registry, the progress bar and the pause once per file, prompts
// scripted. Prints the median time per file over several rounds of 300 copies of a 50-slide
// deck, its ratio to veltrano-rotate on the same files in the same run, and the longest time the
// window went without a pause (how long it can look frozen).
#include "DeckBuilder.h"
#include "Median.h"

#include "app/Form1.h"
#include "engine/ProcessSetup.h"
#include "platform/AutomationRegistry.h"
#include "platform/implementations/EngineAutomationServer.h"
#include "procedures/ApplicationTitle.h"
#include "procedures/ProgramEnd.h"
#include "support/MemorySettingsStore.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QRadioButton>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace veltrano;

constexpr int FilesPerRound = 300;

using veltrano::bench::median;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<std::string> freshCopies(const fs::path& deck, const fs::path& folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<std::string> files;
    for (int i = 0; i < FilesPerRound; ++i) {
        const fs::path copy = folder / ("deck-" + std::to_string(i) + ".pptx");
        fs::copy_file(deck, copy);
        files.push_back(copy.string());
    }
    ::sync();
    return files;
}

struct WindowRound {
    double total = 0;          // milliseconds for the whole run
    double longestStretch = 0;  // milliseconds between two pauses, at most
    bool allDone = false;
};

WindowRound rotateInTheWindow(const std::vector<std::string>& files)
{
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    platform::MemorySettingsStore settings;
    platform::AutomationRegistry automation;
    automation.registerServer(platform::PowerPointIdentifier, std::make_shared<platform::EngineAutomationServer>());
    app::Form1 form{app::Services{prompts, shell, settings, automation}};
    form.Option1->setChecked(true);
    form.show();
    for (const std::string& file : files)
        form.fileList().AppendPath(QString::fromStdString(file));
    QApplication::processEvents();

    WindowRound round;
    Clock::time_point lastPause = Clock::now();
    // Queued from each new progress value, so it runs in the pause that follows it.
    QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, &form, [&] {
        QMetaObject::invokeMethod(&form, [&] {
            round.longestStretch = std::max(round.longestStretch, millisecondsSince(lastPause));
            lastPause = Clock::now();
        }, Qt::QueuedConnection);
    });
    const Clock::time_point start = Clock::now();
    lastPause = start;
    procedures::runEventProcedure(prompts, [&] { form.PushButton7_Click(); });
    round.total = millisecondsSince(start);
    const auto messages = prompts.messages();
    round.allDone = messages.size() == 1 && messages[0].text == QLatin1String("Done.");
    return round;
}

// veltrano-rotate over the same files in one process, one at a time as the window works;
// milliseconds, or a negative value on failure.
double rotateWithTheTool(const std::vector<std::string>& files)
{
    std::vector<std::string> arguments{VELTRANO_ROTATE_PATH, "--portrait", "-j1"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return millisecondsSince(start);
}

}  // namespace

int main(int argc, char** argv)
{
    engine::prepareProcessForEngine();  // as the program's main does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    procedures::setApplicationTitle(procedures::ProductTitle);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const fs::path folder = fs::temp_directory_path() / ("veltrano-window-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path deck = folder / "fixture.pptx";
    engine::testing::DeckRecipe recipe;
    recipe.slides = 50;
    engine::testing::buildDeck(deck.string(), recipe);
    std::printf("%d copies of a 50-slide deck (%.0f KB) per round, %d rounds, portrait\n", FilesPerRound,
                fs::file_size(deck) / 1024.0, rounds);

    std::vector<double> windowPerFile;
    std::vector<double> toolPerFile;
    double longestStretch = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto windowFiles = freshCopies(deck, folder / "window");
        const auto toolFiles = freshCopies(deck, folder / "tool");
        // Alternate which goes first, so neither always meets a warmer cache.
        WindowRound window;
        double tool = 0;
        if (round % 2 == 0) {
            window = rotateInTheWindow(windowFiles);
            tool = rotateWithTheTool(toolFiles);
        } else {
            tool = rotateWithTheTool(toolFiles);
            window = rotateInTheWindow(windowFiles);
        }
        if (!window.allDone || tool < 0) {
            std::fprintf(stderr, "round %d: a file was not rotated\n", round + 1);
            fs::remove_all(folder);
            return 1;
        }
        windowPerFile.push_back(window.total / FilesPerRound);
        toolPerFile.push_back(tool / FilesPerRound);
        longestStretch = std::max(longestStretch, window.longestStretch);
        std::printf("round %d: window %.2f ms/file, veltrano-rotate %.2f ms/file\n", round + 1,
                    windowPerFile.back(), toolPerFile.back());
    }
    const double windowMedian = median(windowPerFile);
    const double toolMedian = median(toolPerFile);
    std::printf("median per file: window %.2f ms, veltrano-rotate %.2f ms, ratio %.2fx (target at most 1.3x)\n",
                windowMedian, toolMedian, windowMedian / toolMedian);
    std::printf("longest stretch without a pause: %.1f ms (one pause per file)\n", longestStretch);
    fs::remove_all(folder);
    return 0;
}
