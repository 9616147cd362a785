#pragma once

#include <QList>
#include <QString>

namespace veltrano::platform {

// A file-name pattern as the file search takes it: * any run of characters, ? exactly one,
// letters compared case-insensitively, and "*.*" for every name, also one without a dot.
class Wildcard {
public:
    explicit Wildcard(const QString& pattern);
    bool matches(const QString& name) const;

private:
    QList<uint> pattern_;
    bool matchesEverything_;
};

}  // namespace veltrano::platform
