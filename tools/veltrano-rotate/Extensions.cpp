/*
 * Keeps the presentation extensions in one static list and tells whether a file name's last
 * extension is one of them, ignoring case.
 */
#include "Extensions.h"

#include <algorithm>
#include <cctype>

namespace veltrano::rotate {

const std::vector<std::string>& presentationExtensions()
{
    // A function-local static is built once on first use, and the reference returned stays valid
    // for the whole program.
    static const std::vector<std::string> extensions {
        "pptx", "pptm", "potx", "potm", "ppsx", "ppsm",  // OOXML presentations, templates, shows
        "ppt", "pot", "pps",                             // PowerPoint 97-2003
        "odp", "otp", "fodp",                            // OpenDocument, flat OpenDocument
    };
    return extensions;
}

bool hasPresentationExtension(std::string_view fileName)
{
    const auto dot = fileName.rfind('.');
    // Names such as ".pptx" (a dot in first place) or "notes" are not taken; for "a.tar.ppt" only
    // "ppt" is compared.
    if (dot == std::string_view::npos || dot == 0)
        return false;
    std::string extension(fileName.substr(dot + 1));
    // Casting to unsigned char keeps tolower defined for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto& known = presentationExtensions();
    return std::find(known.begin(), known.end(), extension) != known.end();
}

}  // namespace veltrano::rotate
