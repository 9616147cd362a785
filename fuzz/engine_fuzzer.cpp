// Any bytes as a presentation file: open it, read and change the page set-up, save, read again.
// The engine may refuse the input with a Failure; anything else (a crash, a leak, another
// exception, a hang) is a fault.
#include "engine/Application.h"
#include "engine/PageSetup.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string scratchFolder()
{
    // tmpfs where there is one: every save flushes to disk, which would slow fuzzing to a crawl.
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/veltrano-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    static const std::string folder = pattern;
    std::atexit([] { std::filesystem::remove_all(folder); });
    return pattern;
}

void exercise(const std::string& path, int orientation)
{
    using veltrano::engine::Application;
    Application application;
    const auto presentation = application.Presentations().Open(path);
    const auto pageSetup = presentation->PageSetup();
    (void)pageSetup->SlideWidth();
    (void)pageSetup->NotesOrientation();
    veltrano::engine::applyRunPageSetup(*pageSetup, orientation);
    presentation->Save();
    (void)pageSetup->SlideHeight();
    presentation->Close();
    application.Quit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = scratchFolder();
    const std::string path = folder + "/deck.pptx";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const int orientation = size % 2 == 0 ? 2 : 1;
    try {
        exercise(path, orientation);
    } catch (const veltrano::Failure&) {
        // A refusal with a description: what bad input must give.
    }
    ::unlink(path.c_str());
    return 0;
}
