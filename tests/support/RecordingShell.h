#pragma once

#include "platform/Shell.h"

#include <QStringList>

namespace veltrano::platform {

// Test double: records what the desktop was asked to open instead of opening it.
class RecordingShell : public Shell {
public:
    void openFolder(const QString& folder) override { openedFolders.append(folder); }
    void openWebAddress(const QString& address) override { openedAddresses.append(address); }

    QStringList openedFolders;
    QStringList openedAddresses;
};

}  // namespace veltrano::platform
