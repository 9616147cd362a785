#pragma once

#include <QString>

namespace veltrano::rotation {

// What a batch run shows in the main window: the progress bar and the window's pointer.
class RunDisplay {
public:
    virtual ~RunDisplay() = default;
    // 0 to 100; anything else is failure 380, as the progress bar refuses it.
    virtual void setProgressValue(int value) = 0;
    virtual void setProgressText(const QString& text) = 0;
    // 0 default, 11 hourglass.
    virtual void setMousePointer(int pointer) = 0;
};

}  // namespace veltrano::rotation
