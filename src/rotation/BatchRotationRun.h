#pragma once

#include "common/RunPageSetup.h"

#include <QString>

namespace veltrano::filelist {
class FileList;
}
namespace veltrano::platform {
class AutomationRegistry;
class Prompts;
}  // namespace veltrano::platform

namespace veltrano::rotation {

// Where "Start Rotating" says it failed in its error report. The date is part of the text.
inline const QString LocationStartRotating = QStringLiteral("in Pivarel2021/08/31.Form1.PushButton7_Click ");

class RunDisplay;

// Slide orientations the run can write.
enum SlideOrientation : int { Landscape = LandscapeOrientation, Portrait = PortraitOrientation };

// The slide size the run writes unless told otherwise: the on-screen show, by its name.
inline const QString OnScreenSlideSizeName = QStringLiteral("4:3");

// "Start Rotating": every listed file opened, given the on-screen page set-up in the chosen
// orientation, saved in place and closed, one program instance per file, with progress shown.
class BatchRotationRun {
public:
    BatchRotationRun(filelist::FileList& list, RunDisplay& display, platform::Prompts& prompts,
                     platform::AutomationRegistry& automation);

    // One click of "Start Rotating", with the window's orientation and slide size choices as
    // they were at the click (the size named as veltrano-rotate's --size names it). Returns at
    // once while a run is in progress.
    void PushButton7_Click(SlideOrientation orientation, const QString& slideSize = OnScreenSlideSizeName);

    bool RotationRunning() const { return rotationRunning_; }

private:
    filelist::FileList& list_;
    RunDisplay& display_;
    platform::Prompts& prompts_;
    platform::AutomationRegistry& automation_;
    bool rotationRunning_ = false;
};

// The part of path after its last separator; the whole path when it has none.
QString fileNameOf(const QString& path);

// The share done when file `position` of `count` starts: the integer part of position / count
// x 100, division first. Failure 11 when the list is empty.
int progressValue(int position, int count);

}  // namespace veltrano::rotation
