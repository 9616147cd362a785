#pragma once

#include <QString>
#include <functional>

namespace veltrano::platform {
class Shell;
}

namespace veltrano::app {

inline const QString MakerWebAddress = QStringLiteral("https://veltrano.example/");

// Draws a whole number from 1 to 100.
using DrawOneToHundred = std::function<int()>;

// The draw of the original: a generator seeded from the seconds since midnight.
int drawFromClock();

// Once in a hundred starts the shell opens the maker's web site; the program does not wait for it.
void VisitWebSiteOccasionally(platform::Shell& shell, const DrawOneToHundred& draw);

}  // namespace veltrano::app
