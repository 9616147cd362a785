#pragma once

namespace veltrano::platform {
class Prompts;
class Shell;
class SettingsStore;
}  // namespace veltrano::platform

namespace veltrano::app {

// The platform the window's procedures talk to: the real one in the program, doubles in tests.
struct Services {
    platform::Prompts& prompts;
    platform::Shell& shell;
    platform::SettingsStore& settings;
};

}  // namespace veltrano::app
