/*
 * Runs the built veltrano-rotate as a child process and hands back its exit status with standard
 * output and standard error kept apart, standard error optionally on a pseudo-terminal. When a
 * test asks for it and the tests run as root, the program is first copied into a fresh temporary
 * folder that everyone can enter, and the child runs as "nobody" so that permission bits apply to
 * it. The copy lives in a std::optional that outlasts the child and is removed when runTool
 * returns. linesOf splits what came back into lines for comparison.
 */
#include "ToolProcess.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>

namespace veltrano::rotate::testing {

namespace {

// A copy of the program where "nobody" can run it (the build folder may lie in a home folder it
// cannot enter), removed with this object.
class ProgramForNobody {
public:
    // If mkdtemp fails, `path_` keeps the built program and `folder_` stays empty, so the
    // destructor removes nothing.
    ProgramForNobody()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrano-tool-XXXXXX").string();
        // mkdtemp creates the folder with mode 0700; the chmod that follows opens it so that
        // "nobody" can enter it.
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        folder_ = pattern;
        ::chmod(folder_.c_str(), 0755);
        const auto copy = folder_ / "veltrano-rotate";
        std::filesystem::copy_file(VELTRANO_ROTATE_PATH, copy);
        ::chmod(copy.c_str(), 0755);
        path_ = copy.string();
    }
    ~ProgramForNobody()
    {
        // The error_code overload keeps the destructor from throwing when the removal fails.
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::string path_ = VELTRANO_ROTATE_PATH;
};

}  // namespace

ToolRun runTool(const std::vector<std::string>& arguments, const ToolRunSettings& settings)
{
    // The copy and the change of user happen only for a root test run that asked for them;
    // otherwise the built program is run directly.
    const bool asNobody = settings.asOtherUserWhenRoot && ::geteuid() == 0;
    std::optional<ProgramForNobody> copy;
    if (asNobody)
        copy.emplace();
    // The program's path is always the first word of the command, followed by the caller's
    // arguments.
    std::vector<std::string> command {copy ? copy->path() : std::string(VELTRANO_ROTATE_PATH)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return engine::testing::runProgram(
        command, {.errorsApart = true, .errorsOnTerminal = settings.errorsOnTerminal, .asNobody = asNobody});
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // getline drops each '\n'; a last line without one is still taken, and empty text gives no
    // lines.
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace veltrano::rotate::testing
