// veltrano-rotate: re-orients presentation files in place, through the same object-model calls
// the batch run makes (open, page set-up, save, close, quit).
#include "engine/Application.h"
#include "engine/PageSetup.h"

#include <csignal>
#include <exception>
#include <new>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

using veltrano::Failure;
using veltrano::engine::Application;
using veltrano::engine::PageSetup;

constexpr const char* usage =
    "Usage: veltrano-rotate [--portrait | --landscape] FILE...\n"
    "Gives every FILE the on-screen 4:3 page set-up, first slide number 1 and portrait (the\n"
    "default) or landscape slides and notes, and saves it in place. Prints one line per file;\n"
    "exits with 0 only when every file was done.\n";

void report(const std::string& file, const Failure& failure)
{
    std::cout << "failed: " << file << ": " << failure.description() << " (failure " << failure.number() << ")\n";
}

// One file, as the batch run does it: a failure is reported and the remaining steps still run,
// so the file is closed and the application quit whatever happened.
bool rotate(const std::string& file, int orientation)
{
    Application application;
    bool done = true;
    const auto fail = [&](const Failure& failure) {
        if (done)
            report(file, failure);
        done = false;
    };
    // Anything unexpected is reported against this file too, so the next files still get their turn.
    const auto step = [&](auto&& action) {
        try {
            action();
        } catch (const Failure& failure) {
            fail(failure);
        } catch (const std::bad_alloc&) {
            fail(Failure(7, "The file \"" + file + "\" needs more memory than is available."));
        } catch (const std::exception& error) {
            fail(Failure(51, "The file \"" + file + "\" could not be handled: " + error.what()));
        }
    };
    std::shared_ptr<veltrano::engine::Presentation> presentation;
    step([&] {
        application.Visible(true);
        application.Presentations().Open(file);
        presentation = application.ActivePresentation();
    });
    if (presentation) {
        step([&] {
            const std::shared_ptr<PageSetup> pageSetup = presentation->PageSetup();
            pageSetup->SlideSize(PageSetup::ppSlideSizeOnScreen);
            pageSetup->FirstSlideNumber(1);
            pageSetup->SlideOrientation(orientation);
            pageSetup->NotesOrientation(orientation);
            presentation->Save();
        });
        step([&] { presentation->Close(); });
    }
    step([&] { application.Quit(); });
    if (done)
        std::cout << "done: " << file << "\n";
    return done;
}

}  // namespace

int main(int argc, char** argv)
{
    // Over a file size limit a write must fail and be reported, not kill the process.
    std::signal(SIGXFSZ, SIG_IGN);

    int orientation = PageSetup::msoOrientationVertical;
    std::vector<std::string> files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && argument == "--portrait") {
            orientation = PageSetup::msoOrientationVertical;
        } else if (options && argument == "--landscape") {
            orientation = PageSetup::msoOrientationHorizontal;
        } else if (options && (argument == "--help" || argument == "-h")) {
            std::cout << usage;
            return 0;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            std::cerr << "veltrano-rotate: unknown option " << argument << "\n" << usage;
            return 2;
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        std::cerr << usage;
        return 2;
    }
    bool allDone = true;
    for (const std::string& file : files)
        allDone = rotate(file, orientation) && allDone;
    std::cout.flush();
    return allDone ? 0 : 1;
}
