#pragma once

namespace veltrano::engine {

// What a program that runs the engine sets up once, at the start of main and before any thread:
// - SIGXFSZ is ignored, so a write over a file size limit fails and is reported against its file
//   instead of ending the program;
// - TZ names the local zone when it is unset. libzip turns every entry's time into a time_t with
//   mktime, and with TZ unset glibc looks at /etc/localtime again on every call, under a lock all
//   threads share; naming that same zone lets the calls pass straight through.
void prepareProcessForEngine();

}  // namespace veltrano::engine
