#pragma once

namespace veltrano::platform {
class AutomationRegistry;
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
    // Where the presentation program is found: the start-up check and every run use this one.
    platform::AutomationRegistry& automation;
};

}  // namespace veltrano::app
