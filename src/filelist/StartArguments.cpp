#include "filelist/StartArguments.h"

#include "filelist/DropIntake.h"

#include <QDir>

namespace veltrano::filelist {

void ListStartArguments(const QStringList& arguments, FileList& list, platform::Prompts& prompts)
{
    QStringList paths;
    for (const QString& argument : arguments)
        paths.append(QDir::current().absoluteFilePath(argument));
    ListDroppedPaths(paths, list, prompts);
}

}  // namespace veltrano::filelist
