#pragma once

#include <QString>

namespace veltrano::platform {

// Asks the desktop to open things; never builds a command line from text.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void openFolder(const QString& folder) = 0;
    virtual void openWebAddress(const QString& address) = 0;
};

}  // namespace veltrano::platform
