#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// QString values in GoogleTest messages, with the line breaks the reports depend on made visible.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"';
    for (const QChar c : text) {
        if (c == QLatin1Char('\r'))
            *out << "\\r";
        else if (c == QLatin1Char('\n'))
            *out << "\\n";
        else
            *out << QString(c).toStdString();
    }
    *out << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i == 0 ? "" : ", ");
        PrintTo(list[i], out);
    }
    *out << '}';
}
