#pragma once

namespace veltrano {

// The page set-up every run gives a presentation, in the presentation program's values: the
// on-screen show size (10 in by 7.5 in), slides numbered from 1, the slides in the orientation
// chosen, the notes always portrait. The window's run writes these through automation, the engine
// (applyRunPageSetup) for the command line, the tests and the benchmarks.
inline constexpr int OnScreenSlideSize = 1;
inline constexpr int RunFirstSlideNumber = 1;
inline constexpr int LandscapeOrientation = 1;
inline constexpr int PortraitOrientation = 2;
inline constexpr int RunNotesOrientation = PortraitOrientation;

}  // namespace veltrano
