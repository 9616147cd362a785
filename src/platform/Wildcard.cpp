#include "platform/Wildcard.h"

namespace veltrano::platform {

namespace {

// Code points after case folding, so ? counts characters, not UTF-16 halves.
QList<uint> folded(const QString& text)
{
    return text.toCaseFolded().toUcs4();
}

}  // namespace

Wildcard::Wildcard(const QString& pattern)
    : pattern_(folded(pattern)), matchesEverything_(pattern == QLatin1String("*.*"))
{
}

bool Wildcard::matches(const QString& name) const
{
    if (matchesEverything_)
        return true;
    const QList<uint> text = folded(name);
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype starAt = -1;  // pattern position after the last *
    qsizetype starText = 0;  // text position that * currently swallows up to
    while (t < text.size()) {
        if (p < pattern_.size() && pattern_[p] == '*') {
            starAt = ++p;
            starText = t;
        } else if (p < pattern_.size() && (pattern_[p] == '?' || pattern_[p] == text[t])) {
            ++p;
            ++t;
        } else if (starAt >= 0) {
            p = starAt;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < pattern_.size() && pattern_[p] == '*')
        ++p;
    return p == pattern_.size();
}

}  // namespace veltrano::platform
