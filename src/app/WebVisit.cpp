/*
 * Opens the maker's web site when a draw from 1 to 100 comes out as 7. The default draw is seeded
 * from the clock.
 */
#include "app/WebVisit.h"

#include "platform/Shell.h"

#include <QTime>
#include <random>

namespace veltrano::app {

int drawFromClock()
{
    const auto secondsSinceMidnight = static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    std::minstd_rand generator(secondsSinceMidnight);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The unit draw lies in [0, 1), so the product truncates to 0..99; 0.734 gives 73, then 74.
    return static_cast<int>(unit(generator) * 100) + 1;
}

void VisitWebSiteOccasionally(platform::Shell& shell, const DrawOneToHundred& draw)
{
    if (draw() == 7)
        shell.openWebAddress(MakerWebAddress);
}

}  // namespace veltrano::app
