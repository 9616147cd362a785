#include "engine/FormatDetection.h"

#include "engine/CompoundFile.h"
#include "engine/package/SourceFile.h"
#include "engine/package/ZipPackage.h"

#include <algorithm>
#include <string>

namespace veltrano::engine {

namespace {

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

}  // namespace

Container sniffContainer(std::string_view prefix)
{
    if (startsWith(prefix, "PK\x03\x04") || startsWith(prefix, "PK\x05\x06"))
        return Container::Zip;
    if (startsWith(prefix, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Container::CompoundFile;
    std::string_view text = prefix;
    if (startsWith(text, "\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (startsWith(trimmed(text), "<"))
        return Container::Xml;
    return Container::Other;
}

DeckFamily familyOfZip(const ZipPackage& package)
{
    if (package.contains("[Content_Types].xml"))
        return DeckFamily::OoxmlPackage;
    if (package.contains("mimetype")) {
        std::string mimetype;
        try {
            mimetype = package.read("mimetype");
        } catch (...) {
            return DeckFamily::Unknown;
        }
        mimetype = std::string(trimmed(mimetype));
        if (mimetype == "application/vnd.oasis.opendocument.presentation"
            || mimetype == "application/vnd.oasis.opendocument.presentation-template")
            return DeckFamily::OdfPresentation;
        if (startsWith(mimetype, "application/vnd.sun.xml.impress"))
            return DeckFamily::StarOfficeImpress;
    }
    return DeckFamily::Unknown;
}

DeckFamily familyOfCompoundFile(const SourceFile& file)
{
    const std::vector<std::string> names = compoundFileEntryNames(file);
    const auto has = [&](std::string_view name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    if (has("EncryptedPackage"))
        return DeckFamily::EncryptedOoxml;
    if (has("PowerPoint Document"))
        return DeckFamily::LegacyPowerPoint;
    return DeckFamily::Unknown;
}

DeckFamily familyOfXml(std::string_view prefix)
{
    const bool odfDocument = prefix.find("urn:oasis:names:tc:opendocument:xmlns:office:1.0") != std::string_view::npos
                          && prefix.find("document") != std::string_view::npos;
    if (odfDocument && prefix.find("application/vnd.oasis.opendocument.presentation") != std::string_view::npos)
        return DeckFamily::OdfFlatPresentation;
    return DeckFamily::Unknown;
}

}  // namespace veltrano::engine
