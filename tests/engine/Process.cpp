/*
 * Runs a program in a forked child with input from /dev/null. Its standard output goes to a pipe,
 * and its standard error goes to that same pipe, a second pipe, or a pseudo-terminal. The parent
 * drains every read end through readAll before calling waitpid, so a child that fills a pipe
 * cannot stall. onPath separately checks PATH entries for an executable file.
 */
#include "Process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace veltrano::engine::testing {

namespace {

constexpr uid_t nobody = 65534;

// Reads each descriptor (-1: none) until it is at its end (a terminal whose other side is
// closed reports an error instead of the end).
void readAll(int outFd, int errFd, ProcessResult& result)
{
    // poll skips entries with a negative descriptor, so an absent errFd of -1 is ignored; open
    // counts the live ones.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* targets[2] = {&result.out, &result.err};
    int open = errFd < 0 ? 1 : 2;
    while (open > 0 && ::poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            // Both 0 (end) and -1 (error) close the descriptor and drop it from the count.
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

ProcessResult runProgram(const std::vector<std::string>& arguments, const ProcessSettings& settings)
{
    ProcessResult result;
    // errorsOnTerminal implies errorsApart; with a terminal, errPipe[0] is the master and
    // errPipe[1] the slave.
    const bool errorsApart = settings.errorsApart || settings.errorsOnTerminal;
    int outPipe[2];
    int errPipe[2] = {-1, -1};
    if (::pipe(outPipe) != 0)
        return result;
    if (errorsApart
        && (settings.errorsOnTerminal ? ::openpty(&errPipe[0], &errPipe[1], nullptr, nullptr, nullptr) : ::pipe(errPipe))
               != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return result;
    }
    // execvp needs mutable char*, so argv points into this copy.
    std::vector<std::string> command = arguments;
    std::vector<char*> argv;
    for (std::string& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        const int noInput = ::open("/dev/null", O_RDONLY);
        ::dup2(noInput, STDIN_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errorsApart ? errPipe[1] : outPipe[1], STDERR_FILENO);
        // Closing every original after dup2 leaves the program only descriptors 0 to 2; the check
        // skips -1 and any already among them.
        for (const int fd : {noInput, outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            if (fd > STDERR_FILENO)
                ::close(fd);
        // Groups are dropped before the user id, since afterwards they could not be changed.
        if (settings.asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(127);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    // The parent closes its write ends so reads reach end once the child exits.
    if (errorsApart)
        ::close(errPipe[1]);
    readAll(outPipe[0], errPipe[0], result);
    int status = 0;
    // A failed fork or a signal death leaves exitCode at -1.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    // An unset PATH yields no folders and false; empty entries are skipped.
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

}  // namespace veltrano::engine::testing
