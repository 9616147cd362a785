#include "ToolProcess.h"

#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <sstream>

namespace veltrano::rotate::testing {

namespace {

constexpr uid_t nobody = 65534;

// A copy of the program where "nobody" can run it (the build folder may lie in a home folder it
// cannot enter), removed with this object.
class ProgramForNobody {
public:
    ProgramForNobody()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrano-tool-XXXXXX").string();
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
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::string path_ = VELTRANO_ROTATE_PATH;
};

// Reads both descriptors until each is at its end (a terminal whose other side is closed
// reports an error instead of the end).
void readBoth(int outFd, int errFd, ToolRun& run)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* targets[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && ::poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& arguments, const ToolRunSettings& settings)
{
    ToolRun run;
    int outPipe[2];
    int errPipe[2];
    if (::pipe(outPipe) != 0)
        return run;
    if (settings.errorsOnTerminal ? ::openpty(&errPipe[0], &errPipe[1], nullptr, nullptr, nullptr) != 0
                                  : ::pipe(errPipe) != 0)
        return run;
    const bool asNobody = settings.asOtherUserWhenRoot && ::geteuid() == 0;
    std::optional<ProgramForNobody> copy;
    if (asNobody)
        copy.emplace();
    std::vector<std::string> command {copy ? copy->path() : std::string(VELTRANO_ROTATE_PATH)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        for (const int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            ::close(fd);
        if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    readBoth(outPipe[0], errPipe[0], run);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace veltrano::rotate::testing
