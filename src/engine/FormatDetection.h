#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace veltrano::engine {

class SourceFile;
class ZipPackage;

// How the bytes of a file are packed, judged from its first bytes only.
enum class Container { Zip, CompoundFile, Xml, Other };
Container sniffContainer(std::string_view prefix);

// Which family of documents a container holds. New formats add their family here and their
// case in openDeck (DeckOpener.cpp), the one place that maps families to Deck implementations.
enum class DeckFamily {
    OoxmlPackage,          // [Content_Types].xml: .pptx and its relatives (the main part decides)
    OdfPresentation,       // zip whose mimetype names an OpenDocument presentation or template
    OdfFlatPresentation,   // one XML file, office:document of a presentation (.fodp)
    StarOfficeImpress,     // .sxi, before OpenDocument
    EncryptedOoxml,        // compound file holding EncryptedPackage
    LegacyPowerPoint,      // compound file holding "PowerPoint Document" (.ppt, .pps, .pot)
    Unknown,
};

DeckFamily familyOfZip(const ZipPackage& package);
DeckFamily familyOfCompoundFile(const SourceFile& file);

// A file name extension of a format the engine reads (lower case, no dot) and its MIME type, from
// PresentationExtensions.def. The engine judges a file by its content; a caller that picks files
// by name (a folder walk) takes those with one of these extensions, in any case.
struct PresentationExtension {
    std::string_view extension;
    std::string_view mimeType;
};
std::span<const PresentationExtension> presentationExtensions();
bool hasPresentationExtension(std::string_view fileName);

// An XML file is judged by its root element's start tag, which must end within this many bytes.
inline constexpr std::size_t xmlRootSearchLimit = 1 << 20;
DeckFamily familyOfXml(std::string_view prefix);

}  // namespace veltrano::engine
