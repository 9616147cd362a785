/*
 * Holds the application title in one file-local string that start-up fills and message boxes read;
 * it is empty until it is set.
 */
#include "procedures/ApplicationTitle.h"

namespace veltrano::procedures {

namespace {
QString title;
}

QString applicationTitle()
{
    return title;
}

void setApplicationTitle(const QString& newTitle)
{
    title = newTitle;
}

QString shortenedTitle(QString text)
{
    // The first cut always happens, even for a title of 40 characters or fewer: "A B" becomes "A".
    // A title with no space is returned unchanged.
    do {
        const qsizetype lastSpace = text.lastIndexOf(QLatin1Char(' '));
        if (lastSpace < 0)
            break;
        text.truncate(lastSpace);
    } while (text.size() > 40);
    return text;
}

void SetApplicationTitle()
{
    setApplicationTitle(shortenedTitle(ProductTitle));
}

}  // namespace veltrano::procedures
