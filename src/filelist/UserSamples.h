#pragma once

#include <QString>

namespace veltrano::filelist {

// The samples folder this user works with. The shipped folder when the user may change files in
// it (a build tree); otherwise, as in an installed copy whose program folder belongs to the
// system, the user's own copy in dataFolder/veltrano/Samples, copied from the shipped one the
// first time it is missing. A copy that exists is kept as the user left it, files deleted
// included. When no copy can be made, the shipped folder.
QString SamplesFolderForUser(const QString& shippedFolder, const QString& dataFolder);

}  // namespace veltrano::filelist
