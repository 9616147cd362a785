/*
 * Sets process-wide state; the zero third argument to setenv leaves a TZ that is already set
 * untouched.
 */
#include "engine/ProcessSetup.h"

#include <csignal>
#include <cstdlib>

namespace veltrano::engine {

void prepareProcessForEngine()
{
    std::signal(SIGXFSZ, SIG_IGN);
    ::setenv("TZ", ":/etc/localtime", 0);
}

}  // namespace veltrano::engine
