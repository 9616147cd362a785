// "Add All File(s) In Folder" with "*" over a made tree of about 50,000 files in 5,000 folders, as
// the window runs it (a shown list, the pending-message pauses of the walk), against `find TREE
// -type f` over the same tree in the same run. Prints medians, their ratio, peak memory, and the
// intake's time for 10,000 and 50,000 files to show that listing stays linear.
#include "Median.h"
#include "filelist/AddFolderIntake.h"
#include "filelist/FileList.h"
#include "support/MemorySettingsStore.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace veltrano;

constexpr int Runs = 7;
const char* const Names[] = {"Budget.pptx", "budget-old.ppt", "Plan.odp", "notes.txt", "photo.png",
                             "Report.pdf", "~$Budget.pptx", ".DS_Store", "draft.PPTX", "readme"};

// Ten files in each folder; below each top folder 10 folders, below each of those 10, and below
// each of those 4: 511 folders and 5,110 files per top folder.
int makeTree(const QString& root, int topFolders)
{
    int files = 0;
    std::function<void(const QString&, int)> fill = [&](const QString& folder, int depth) {
        QDir().mkpath(folder);
        for (const char* name : Names) {
            QFile file(folder + '/' + name);
            file.open(QIODevice::WriteOnly);
            ++files;
        }
        const int children = depth < 2 ? 10 : depth == 2 ? 4 : 0;
        for (int i = 0; i < children; ++i)
            fill(folder + QStringLiteral("/Folder %1").arg(i), depth + 1);
    };
    for (int i = 0; i < topFolders; ++i)
        fill(root + QStringLiteral("/Team %1").arg(i), 0);
    return files;
}

using veltrano::bench::median;

template <typename Work>
double secondsOf(Work work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A list as the window shows it.
struct ShownList {
    QTreeWidget widget;
    filelist::FileList list{widget};

    ShownList()
    {
        widget.setColumnCount(1);
        widget.resize(520, 169);
        widget.show();
    }
};

// The intake as the window runs it, into an emptied list; only the intake is timed.
double intakeSeconds(ShownList& shown, const QString& folder)
{
    shown.list.clear();
    platform::ScriptedPrompts prompts;
    platform::MemorySettingsStore settings;
    prompts.scriptText(QStringLiteral("*"));
    prompts.scriptText(folder);
    return secondsOf([&] { filelist::AddAllFilesInFolder(shown.list, prompts, settings, [](int) {}); });
}

int findFiles(const QString& folder)
{
    const QByteArray command = "find '" + QFile::encodeName(folder) + "' -type f";
    FILE* output = popen(command.constData(), "r");
    int lines = 0;
    char buffer[65536];
    while (const size_t got = fread(buffer, 1, sizeof buffer, output))
        lines += static_cast<int>(std::count(buffer, buffer + got, '\n'));
    pclose(output);
    return lines;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    const QString large = scratch.filePath("large");
    const QString small = scratch.filePath("small");
    const int largeFiles = makeTree(large, 10);
    const int smallFiles = makeTree(small, 2);
    std::printf("tree: %d files in %d folders (10 names per folder: 8 listed, 1 \"~\" name, 1 dot-file)\n",
                largeFiles, largeFiles / 10);

    // The runs take turns, so that the machine's other work weighs on both alike; the first of each
    // warms the caches.
    ShownList shown;
    int found = 0;
    std::vector<double> intake, find, intakeSmall;
    for (int run = 0; run <= Runs; ++run) {
        const double large1 = intakeSeconds(shown, large);
        const double find1 = secondsOf([&] { found = findFiles(large); });
        const double small1 = intakeSeconds(shown, small);
        if (run == 0)
            continue;
        intake.push_back(large1);
        find.push_back(find1);
        intakeSmall.push_back(small1);
    }
    const int listedSmall = shown.list.count();
    intakeSeconds(shown, large);
    const int listed = shown.list.count();

    const double intakeMedian = median(intake);
    const double findMedian = median(find);
    const double smallMedian = median(intakeSmall);
    std::printf("Add All File(s) In Folder \"*\": median %.3f s, %d entries listed\n", intakeMedian, listed);
    std::printf("find -type f:                   median %.3f s, %d files found\n", findMedian, found);
    std::printf("ratio to find:                  %.2fx (target: at most 3x)\n", intakeMedian / findMedian);
    std::printf("%d files (%d listed): %.3f s; %d files (%d listed): %.3f s; ratio %.2f for %.2fx the files\n",
                smallFiles, listedSmall, smallMedian, largeFiles, listed, intakeMedian, intakeMedian / smallMedian,
                static_cast<double>(largeFiles) / smallFiles);
    std::printf("peak memory: %ld MB\n", peakMegabytes());
    return 0;
}
