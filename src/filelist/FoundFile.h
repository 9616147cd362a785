#pragma once

#include <QString>

namespace veltrano::filelist {

// The rules both folder intakes (the button and a dropped folder) apply to each file a folder
// search found.

// A name beginning with "~" is an office program's lock or temporary file and is passed over.
bool isPassedOver(const QString& name);

// True when a file that GetFiles has just found is to be listed: it opens as a file and its
// attribute value is not exactly 34 (a plain dot-file).
bool isListedWhenFound(const QString& path);

}  // namespace veltrano::filelist
