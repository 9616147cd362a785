/*
 * Runs the add-files dialog as a numbered procedure: each statement carries a number and returns
 * the flow to follow, either the next statement, a jump to a number, or the end. A cancelled
 * dialog returns an empty name and ends the procedure. The dialog's result is split at NUL
 * characters. With a single part, that part is one full path. With several, the first part is the
 * folder and each later part is a file name in it.
 */
#include "filelist/AddFilesByDialog.h"

#include "filelist/FileList.h"
#include "filelist/TooManyFiles.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "procedures/NumberedProcedure.h"

#include <QStringList>

namespace veltrano::filelist {

using procedures::Flow;

void AddFilesByDialog(FileList& list, platform::Prompts& prompts)
{
    platform::OpenFilesRequest dialog;
    QString fileName;
    QStringList parts;
    QString path;
    qsizetype first = 0;
    qsizetype last = 0;
    // The statements capture these by reference, so a value set in one step is seen by the steps
    // that follow.
    qsizetype j = 0;

    // For a result of "/d", NUL, "a.ppt", NUL, "b.ppt", first is 1 and last is 2, so /d/a.ppt and
    // /d/b.ppt are appended in that order.
    const std::vector<procedures::Statement> statements{
        {104, [&] { fileName.clear(); }},
        {106, [&] {
             dialog.flags = platform::OpenLongNames | platform::OpenExplorer | platform::OpenAllowMultiSelect
                            | platform::OpenReadOnlyChecked;
         }},
        {108, [&] { dialog.title = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"); }},
        {110, [&] { dialog.filter = QStringLiteral("PowerPoint Files (*.p*)|*.p*|All Files (*.*)|*.*|"); }},
        {112, [&] { fileName = prompts.openFiles(dialog); }},
        {114, [&] { return fileName.isEmpty() ? Flow::finish() : Flow::next(); }},
        {116, [&] { parts = fileName.split(QChar(0)); }},
        {118, [&] { return parts.size() - 1 == 0 ? Flow::next() : Flow::jumpTo(124); }},
        {120, [&] { path = parts.at(0); }},
        {122, [&] {
             list.AppendPath(path);
             return Flow::finish();
         }},
        {124, [&] { return parts.size() - 1 > 0 ? Flow::next() : Flow::finish(); }},
        {126, [&] { first = 1; }},
        {128, [&] { last = parts.size() - 1; }},
        {134, [&] {
             j = first;
             return j <= last ? Flow::next() : Flow::finish();
         }},
        {136, [&] { path = parts.at(0) + QLatin1Char('/') + parts.at(j); }},
        // Joining to the root folder "/" doubles the separator.
        {138, [&] { path = platform::NormalizePath(path); }},
        {140, [&] { list.AppendPath(path); }},
        {142, [&] {
             ++j;
             return j <= last ? Flow::jumpTo(136) : Flow::finish();
         }},
    };
    // Failures are reported under LocationAddFiles; endOnTooManyFiles(prompts) handles a
    // too-many-files failure.
    procedures::runNumberedProcedure(statements, prompts, LocationAddFiles, endOnTooManyFiles(prompts));
}

}  // namespace veltrano::filelist
