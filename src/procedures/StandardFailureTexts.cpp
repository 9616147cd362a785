/*
 * Maps failure numbers to fixed texts through a constant table, and chooses a failure's own
 * description over the table text. The lookup is a linear search, so the order of the table does
 * not matter to it.
 */
#include "procedures/StandardFailureTexts.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace veltrano::procedures {

namespace {

// The run-time's own wording, so reports read the same as on the original platform.
constexpr std::pair<int, const char*> texts[] = {
    {3, "Return without GoSub"},
    {5, "Invalid procedure call or argument"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "This array is fixed or temporarily locked"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {28, "Out of stack space"},
    {35, "Sub or Function not defined"},
    {48, "Error in loading DLL"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {91, "Object variable or With block variable not set"},
    {92, "For loop not initialized"},
    {93, "Invalid pattern string"},
    {94, "Invalid use of Null"},
    {380, "Invalid property value"},
    {424, "Object required"},
    {429, "ActiveX component can't create object"},
    {438, "Object doesn't support this property or method"},
    {481, "Invalid picture"},
    {35600, "Index out of bounds"},
};

}  // namespace

QString standardFailureText(int number)
{
    // Linear search, in which the first entry with the number wins.
    const auto found = std::find_if(std::begin(texts), std::end(texts), [number](const auto& entry) {
        return entry.first == number;
    });
    // Any number missing from the table gets this generic text, including 0, negative numbers and
    // values such as 20476.
    if (found == std::end(texts))
        return QStringLiteral("Application-defined or object-defined error");
    // The table texts are plain ASCII, so reading them as Latin-1 keeps them unchanged.
    return QString::fromLatin1(found->second);
}

QString descriptionOf(const Failure& failure)
{
    const QString own = QString::fromStdString(failure.description());
    // Only an empty description triggers the fallback; a description made only of spaces is kept
    // as it is.
    return own.isEmpty() ? standardFailureText(failure.number()) : own;
}

}  // namespace veltrano::procedures
