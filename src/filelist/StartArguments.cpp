/*
 * Makes each start argument an absolute path, then hands the whole list to the drop intake, so
 * started paths are listed as dropped ones.
 */
#include "filelist/StartArguments.h"

#include "filelist/DropIntake.h"
#include "platform/FileOperations.h"

namespace veltrano::filelist {

void ListStartArguments(const QStringList& arguments, FileList& list, platform::Prompts& prompts)
{
    QStringList paths;
    for (const QString& argument : arguments)
        paths.append(platform::absolutePath(argument));
    ListDroppedPaths(paths, list, prompts);
}

}  // namespace veltrano::filelist
