#pragma once

#include "platform/Shell.h"

#include <QUrl>

#include <optional>

namespace veltrano::platform {

// Hands folders and web addresses to the desktop's own handlers.
class DesktopShell : public Shell {
public:
    void openFolder(const QString& folder) override;
    // Throws Failure 5 for anything but an absolute http or https address.
    void openWebAddress(const QString& address) override;

    // The address as a URL the desktop may open, or no value when it is not a web address.
    static std::optional<QUrl> webAddressUrl(const QString& address);
};

}  // namespace veltrano::platform
