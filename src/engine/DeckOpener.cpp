#include "engine/Deck.h"

#include "engine/EngineFailure.h"
#include "engine/FormatDetection.h"
#include "engine/odf/OdfDeck.h"
#include "engine/ooxml/OoxmlDeck.h"
#include "engine/package/SourceFile.h"
#include "engine/package/ZipPackage.h"
#include "engine/ppt/PptDeck.h"

namespace veltrano::engine {

namespace {

[[noreturn]] void refuse(int number, const std::string& path, const std::string& what)
{
    throw Failure(number, "The file " + quoted(path) + " " + what);
}

}  // namespace

std::unique_ptr<Deck> openDeck(const std::string& path)
{
    auto file = std::make_unique<SourceFile>(path);
    const std::string prefix = file->readPrefix(4096);
    if (prefix.empty())
        refuse(failure::NotAPresentation, path, "is empty; it is not a presentation.");
    switch (sniffContainer(prefix)) {
    case Container::Zip: {
        auto package = std::make_unique<ZipPackage>(std::move(file));
        switch (familyOfZip(*package)) {
        case DeckFamily::OoxmlPackage:
            return ooxml::openOoxmlDeck(std::move(package));
        case DeckFamily::OdfPresentation:
            return odf::openOdfDeck(std::move(package));
        case DeckFamily::StarOfficeImpress:
            refuse(failure::UnsupportedFormat, path,
                   "is in the old OpenOffice.org 1 format, which Veltrano cannot change. Save it as .odp "
                   "(OpenDocument Presentation) first.");
        default:
            refuse(failure::NotAPresentation, path, "is a zip archive but not a presentation.");
        }
    }
    case Container::CompoundFile:
        switch (familyOfCompoundFile(*file)) {
        case DeckFamily::EncryptedOoxml:
            refuse(failure::PasswordProtected, path,
                   "is protected by a password. Remove the password in PowerPoint to re-orient it.");
        case DeckFamily::LegacyPowerPoint:
            return ppt::openPptDeck(std::move(file));
        default:
            refuse(failure::NotAPresentation, path, "is an Office file but not a presentation Veltrano can change.");
        }
    case Container::Xml:
        if (familyOfXml(file->readPrefix(xmlRootSearchLimit)) == DeckFamily::OdfFlatPresentation)
            return odf::openFlatOdfDeck(std::move(file));
        refuse(failure::NotAPresentation, path, "is an XML file but not a presentation.");
    case Container::Other:
        break;
    }
    refuse(failure::NotAPresentation, path, "is not a presentation.");
}

}  // namespace veltrano::engine
