#include "engine/FormatDetection.h"

#include "engine/CompoundFile.h"
#include "engine/odf/OdfXml.h"
#include "engine/package/SourceFile.h"
#include "engine/package/ZipPackage.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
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

// Just past the '>' that ends the markup starting at `at`: quoted values and a document type's
// internal subset in brackets may hold '>' of their own. npos when the text ends first.
std::size_t endOfMarkup(std::string_view text, std::size_t at)
{
    int depth = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"' || c == '\'') {
            at = text.find(c, at + 1);
            if (at == std::string_view::npos)
                break;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '>' && depth <= 0) {
            return at + 1;
        }
    }
    return std::string_view::npos;
}

// Just past the root element's start tag, skipping the XML declaration, processing
// instructions, comments and the document type before it; npos when the text ends first.
std::size_t endOfRootStartTag(std::string_view text)
{
    std::size_t at = 0;
    for (;;) {
        at = text.find('<', at);
        if (at == std::string_view::npos)
            return at;
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<?")) {
            at = text.find("?>", at + 2);
            at = at == std::string_view::npos ? at : at + 2;
        } else if (rest.starts_with("<!--")) {
            at = text.find("-->", at + 4);
            at = at == std::string_view::npos ? at : at + 3;
        } else if (rest.starts_with("<!")) {
            at = endOfMarkup(text, at);
        } else {
            return endOfMarkup(text, at);
        }
        if (at == std::string_view::npos)
            return at;
    }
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
    const std::size_t end = endOfRootStartTag(prefix);
    if (end == std::string_view::npos)
        return DeckFamily::Unknown;
    // The prolog and the start tag, closed on the spot, make a document of their own.
    std::string head(prefix.substr(0, end - 1));
    head += prefix[end - 2] == '/' ? ">" : "/>";
    pugi::xml_document document;
    if (!document.load_buffer(head.data(), head.size(), pugi::parse_default))
        return DeckFamily::Unknown;
    const pugi::xml_node root = document.document_element();
    const odf::Scope scope = odf::Scope::at(root);
    if (!scope.is(root, odf::ns::office, "document"))
        return DeckFamily::Unknown;
    const std::string_view mimetype = scope.attribute(root, odf::ns::office, "mimetype").value();
    if (mimetype == "application/vnd.oasis.opendocument.presentation"
        || mimetype == "application/vnd.oasis.opendocument.presentation-template")
        return DeckFamily::OdfFlatPresentation;
    return DeckFamily::Unknown;
}

std::span<const PresentationExtension> presentationExtensions()
{
    static constexpr PresentationExtension extensions[] = {
#define PRESENTATION_EXTENSION(extension, mimeType) {extension, mimeType},
#include "engine/PresentationExtensions.def"
#undef PRESENTATION_EXTENSION
    };
    return extensions;
}

bool hasPresentationExtension(std::string_view fileName)
{
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    std::string extension(fileName.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto known = presentationExtensions();
    return std::any_of(known.begin(), known.end(), [&](const auto& entry) { return entry.extension == extension; });
}

}  // namespace veltrano::engine
