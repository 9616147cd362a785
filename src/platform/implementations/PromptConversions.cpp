/*
 * Converts between the prompt interface's conventions and what Qt's dialogs and message boxes
 * expect: line breaks, filter strings, multi-file selections and style bits. None of these
 * functions keeps state. QtPrompts calls them while it builds its boxes and dialogs.
 */
#include "platform/implementations/PromptConversions.h"

#include "common/Failure.h"
#include "common/FailureNumbers.h"

namespace veltrano::platform {

namespace {

QString toQtPatterns(const QString& patterns)
{
    QStringList result;
    // Example: " *.ppt ; *.*;" splits into "*.ppt" and "*.*", with the empty tail skipped, and
    // gives "*.ppt *".
    for (const QString& part : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        result.append(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    return result.join(QLatin1Char(' '));
}

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A slash at index 0, or no slash at all, gives the root. Examples: "/a" gives "/" and "/a/b"
    // gives "/a".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool isInside(const QString& path, const QString& folder)
{
    // The added slash keeps "/ab/x" from counting as inside "/a".
    return path.startsWith(folder + QLatin1Char('/'));
}

QString commonFolder(const QStringList& paths)
{
    QString folder = folderOf(paths.first());
    for (const QString& path : paths) {
        // Climbs one folder at a time until every path lies below it, stopping at the root.
        // Example: for "/a/b/x" and "/a/c/y" it starts at "/a/b", and the second path moves it up
        // to "/a".
        while (folder != QLatin1String("/") && !isInside(path, folder))
            folder = folderOf(folder);
    }
    return folder;
}

}  // namespace

QString toDisplayText(const QString& text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

QStringList toQtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Entries come in name/pattern pairs, and a trailing name with no pattern part is dropped.
    // Example: "Shows|*.ppt;*.pptx|" splits into three parts and gives the single filter "Shows
    // (*.ppt *.pptx)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = toQtPatterns(parts[i + 1]);
        if (patterns.isEmpty())
            continue;
        // An empty name falls back to the raw pattern text.
        const QString name = parts[i].isEmpty() ? parts[i + 1] : parts[i];
        filters.append(name + QLatin1String(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

QString selectionText(const QStringList& paths)
{
    QString text;
    if (paths.size() == 1) {
        text = paths.first();
    } else if (paths.size() > 1) {
        // Usually one folder; a dialog that picks across folders still gives paths that join back.
        const QString folder = commonFolder(paths);
        // At the root, the relative parts start just after the leading slash; otherwise they start
        // after the folder and its slash. Example: "/a/b/x" and "/a/c/y" give "/a", then NUL
        // "b/x", then NUL "c/y".
        const qsizetype skip = folder == QLatin1String("/") ? 1 : folder.size() + 1;
        text = folder;
        for (const QString& path : paths)
            text += QChar(0) + path.mid(skip);
    }
    // An empty selection gives an empty text. The limit counts the whole joined text, NULs
    // included.
    if (text.size() > MaxSelectionLength)
        throw Failure(failure::TooManyFiles, "");
    return text;
}

QMessageBox::StandardButtons messageButtons(int style)
{
    // Only the low three bits choose the buttons, so the icon bits never change them.
    if ((style & 7) == StyleYesNo)
        return QMessageBox::Yes | QMessageBox::No;
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(int style)
{
    // Only the bits under 0x70 choose the icon; any value other than the warning style gets no
    // icon.
    return (style & 0x70) == StyleOkWarning ? QMessageBox::Warning : QMessageBox::NoIcon;
}

}  // namespace veltrano::platform
