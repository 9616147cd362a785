/*
 * Opens OpenDocument presentations as Decks, either from a zip package or from a single flat XML
 * file, and saves a new page layout into them. Each deck parses its XML when it is built and hands
 * the roots to an OdfPageSetup. That object reports the layout and, on save, edits the parsed
 * documents in place and lists the framed objects it scaled. The packaged deck gathers the changed
 * parts, the settings record, a refitted thumbnail and scaled charts into one map for
 * ZipPackage::save. The flat deck writes the whole file again, and only when something changed.
 */
#include "engine/odf/OdfDeck.h"

#include "engine/EngineFailure.h"
#include "engine/odf/OdfPageSetup.h"
#include "engine/odf/OdfXml.h"
#include "engine/odf/PageRecordSettings.h"
#include "engine/ooxml/XmlPart.h"
#include "engine/package/AtomicWriter.h"
#include "engine/package/PackageLimits.h"
#include "engine/package/SourceFile.h"
#include "engine/package/Thumbnail.h"
#include "engine/package/ZipPackage.h"

#include <map>
#include <set>

namespace veltrano::engine::odf {

namespace {

constexpr const char* manifestPart = "META-INF/manifest.xml";
constexpr const char* signaturePart = "META-INF/documentsignatures.xml";
constexpr const char* thumbnailPart = "Thumbnails/thumbnail.png";
constexpr const char* settingsName = "settings.xml";

[[noreturn]] void refuse(int number, const std::string& path, const std::string& what)
{
    throw Failure(number, "The file " + quoted(path) + " " + what);
}

// Descendants of the manifest's root carrying `local` in the manifest namespace.
bool manifestHolds(const pugi::xml_node& root, std::string_view local)
{
    const Scope scope = Scope::at(root);
    for (pugi::xml_node entry = root.first_child(); entry; entry = entry.next_sibling()) {
        const Scope entryScope = scope.inside(entry);
        for (pugi::xml_node inner = entry.first_child(); inner; inner = inner.next_sibling()) {
            if (entryScope.inside(inner).is(inner, ns::manifest, local))
                return true;
        }
    }
    return false;
}

// A presentation's body must hold office:presentation; anything else is another kind of document.
void requirePresentationBody(const pugi::xml_node& root, const std::string& path)
{
    const Scope scope = Scope::at(root);
    const pugi::xml_node body = scope.child(root, ns::office, "body");
    // A missing body, or one holding another kind of office document, is reported as damage.
    if (!body || !scope.inside(body).child(body, ns::office, "presentation"))
        refuse(failure::Damaged, path, "is damaged: it holds no presentation.");
}

Failure firstSlideNumberRefused(const std::string& path, int number)
{
    // Built here and thrown by both save methods, before anything is mapped or written.
    return Failure(failure::InvalidArgument,
                   "The file " + quoted(path) + " cannot take the first slide number " + std::to_string(number)
                       + ": OpenDocument presentations always number their slides from 1.");
}

class PackagedDeck : public Deck {
public:
    explicit PackagedDeck(std::unique_ptr<ZipPackage> package) : package_(std::move(package))
    {
        const std::string& path = package_->file().path();
        // The checks run in this order so that a missing or foreign manifest, and then encryption,
        // are reported before any encrypted content is parsed.
        if (!package_->contains(manifestPart))
            refuse(failure::Damaged, path, "is damaged: its manifest (META-INF/manifest.xml) is missing.");
        const auto manifest = ooxml::readXmlPart(*package_, manifestPart).document;
        const pugi::xml_node root = manifest->document_element();
        if (!Scope::at(root).is(root, ns::manifest, "manifest"))
            refuse(failure::Damaged, path, "is damaged: its manifest (META-INF/manifest.xml) is broken.");
        // Encrypted parts read as noise; say so before trying to parse them.
        if (manifestHolds(root, "encryption-data"))
            refuse(failure::PasswordProtected, path,
                   "is protected by a password. Save it without a password in your office suite to re-orient it.");

        // Both parts stay parsed for the life of the deck: OdfPageSetup holds nodes inside them,
        // and save serializes them after apply has edited them.
        styles_ = ooxml::readXmlPart(*package_, "styles.xml");
        content_ = ooxml::readXmlPart(*package_, "content.xml");
        requirePresentationBody(content_.document->document_element(), path);
        pageSetup_ = std::make_unique<OdfPageSetup>(styles_.document->document_element(),
                                                    content_.document->document_element(), path);
        // A signature does not stop the file from opening. It is only kept, so that
        // whyUnchangeable can report it while layout and asStored still work.
        if (package_->contains(signaturePart))
            unchangeable_ = Failure(failure::DigitallySigned,
                                    "The file " + quoted(path)
                                        + " is digitally signed; changing it would break the signature, so it was "
                                          "not changed. Remove the signature to re-orient it.");
    }

    PageLayout layout() const override { return pageSetup_->layout(); }
    PageLayout asStored(const PageLayout& wanted) const override { return pageSetup_->asStored(wanted); }

    std::optional<Failure> whyUnchangeable() const override { return unchangeable_; }

    void save(const PageLayout& wanted) override
    {
        if (wanted.firstSlideNumber != 1)
            throw firstSlideNumberRefused(package_->file().path(), wanted.firstSlideNumber);
        const PageLayout current = pageSetup_->layout();
        const bool slidesChange = current.slide != wanted.slide;
        std::map<std::string, std::string> replacements;
        // A package without settings has no place for the record and maps from its current page.
        const auto settingsPart = package_->exactName(settingsName);
        std::optional<ooxml::ParsedPart> settings;
        // The settings part is parsed only when a size changes. Without that part, or without a
        // change, mappingForSave gets no record and maps from the current page.
        if (settingsPart && (slidesChange || current.notes != wanted.notes))
            settings = ooxml::readXmlPart(*package_, *settingsPart);
        const pugi::xml_node settingsRoot = settings ? settings->document->document_element() : pugi::xml_node();
        const SaveMapping fits
            = mappingForSave(settings ? readPageRecord(settingsRoot) : std::nullopt, current, wanted);
        const OdfPageSetup::Changes changes = pageSetup_->apply(wanted, fits);
        if (settings && fits.record) {
            writePageRecord(settingsRoot, *fits.record);
            // Serialized against its original text and replaced only when the bytes differ, so a
            // record that already matches leaves the part out of the map.
            std::string bytes = ooxml::serialize(*settings->document, settings->original);
            if (bytes != settings->original)
                replacements[*settingsPart] = std::move(bytes);
        }
        // The thumbnail is refitted only when the slide size changes; a change to the notes alone
        // leaves it as it is.
        if (slidesChange)
            refitThumbnailInto(replacements, wanted.slide);
        // apply reports for each document whether it edited it. Documents it left alone are not
        // put in the map.
        if (changes.styles)
            replacements[*package_->exactName("styles.xml")] = ooxml::serialize(*styles_.document, styles_.original);
        if (changes.content)
            replacements[*package_->exactName("content.xml")] = ooxml::serialize(*content_.document, content_.original);
        std::set<std::string> folders;  // an object shown by two frames is scaled once
        for (const FramedObject& object : changes.objects) {
            // Objects whose href points outside the package have no folder and are skipped.
            const auto folder = objectFolder(object);
            if (folder && folders.insert(*folder).second)
                scaleChart(*folder, object.scale, replacements);
        }
        // Every replaced part goes into this single save call.
        package_->save(replacements);
    }

private:
    void refitThumbnailInto(std::map<std::string, std::string>& replacements, PageSize page) const
    {
        // A package without a thumbnail gets none.
        const auto name = package_->exactName(thumbnailPart);
        if (!name)
            return;
        try {
            // refitThumbnail may give nothing, and then the entry is left out of the map as well.
            if (auto bytes = refitThumbnail(package_->read(*name), page))
                replacements[*name] = std::move(*bytes);
        } catch (const Failure&) {
            // An entry that cannot be read is copied as it lies, like any picture.
        }
    }

    // Other embedded objects are drawn scaled into their frame and keep their parts.
    void scaleChart(const std::string& folder, double scale, std::map<std::string, std::string>& replacements) const
    {
        const auto content = package_->exactName(folder + "/content.xml");
        // An object without a content.xml, or whose content is not a chart, is not touched here.
        if (!content)
            return;
        const ooxml::ParsedPart contentPart = ooxml::readXmlPart(*package_, *content);
        if (!isChart(contentPart.document->document_element()))
            return;
        const auto styles = package_->exactName(folder + "/styles.xml");
        // Without a styles.xml, an empty document is passed so the result still has two entries;
        // its flag is ignored below.
        const ooxml::ParsedPart stylesPart = styles ? ooxml::readXmlPart(*package_, *styles)
                                                    : ooxml::ParsedPart {{}, std::make_unique<pugi::xml_document>()};
        const std::vector<bool> changed
            = scaleEmbeddedChart({contentPart.document->document_element(), stylesPart.document->document_element()},
                                 scale, package_->file().path());
        // changed[0] belongs to content.xml and changed[1] to styles.xml, in the order they were
        // passed above.
        if (changed[0])
            replacements[*content] = ooxml::serialize(*contentPart.document, contentPart.original);
        if (styles && changed[1])
            replacements[*styles] = ooxml::serialize(*stylesPart.document, stylesPart.original);
    }

    std::unique_ptr<ZipPackage> package_;
    ooxml::ParsedPart styles_;
    ooxml::ParsedPart content_;
    std::unique_ptr<OdfPageSetup> pageSetup_;
    std::optional<Failure> unchangeable_;
};

class FlatDeck : public Deck {
public:
    explicit FlatDeck(std::unique_ptr<SourceFile> file) : file_(std::move(file))
    {
        const std::string& path = file_->path();
        // The whole file is held in memory, so it is capped at the limit for one package part. The
        // message gives that limit in MB by shifting it right 20 bits.
        const std::uint64_t cap = PackageLimits {}.maxPartSize;
        if (file_->size() > cap)
            refuse(failure::TooLarge, path,
                   "cannot be changed: it is larger than " + std::to_string(cap >> 20) + " MB.");
        // The original text is kept and passed to serialize together with the document on save.
        original_ = file_->readPrefix(static_cast<std::size_t>(file_->size()));
        document_ = parseDocument(original_, path, "it");
        const pugi::xml_node root = document_->document_element();
        requirePresentationBody(root, path);
        // One root serves as both the styles root and the content root. OdfPageSetup::apply sees
        // them as equal and treats the file as flat.
        pageSetup_ = std::make_unique<OdfPageSetup>(root, root, path);
    }

    PageLayout layout() const override { return pageSetup_->layout(); }
    PageLayout asStored(const PageLayout& wanted) const override { return pageSetup_->asStored(wanted); }

    // A flat file is never refused here as signed.
    std::optional<Failure> whyUnchangeable() const override { return std::nullopt; }

    void save(const PageLayout& wanted) override
    {
        if (wanted.firstSlideNumber != 1)
            throw firstSlideNumberRefused(file_->path(), wanted.firstSlideNumber);
        const pugi::xml_node root = document_->document_element();
        const PageLayout current = pageSetup_->layout();
        // The page record lives in the same root, so it is read on every save, unlike the packaged
        // deck's settings part.
        const SaveMapping fits = mappingForSave(readPageRecord(root), current, wanted);
        const OdfPageSetup::Changes changes = pageSetup_->apply(wanted, fits);
        // In a flat file apply sets the styles and content flags alike, so the styles flag covers
        // both.
        bool changed = changes.styles;
        // The record is written only when a size changes, and then the file counts as changed.
        if (fits.record && (current.slide != wanted.slide || current.notes != wanted.notes)) {
            writePageRecord(root, *fits.record);
            changed = true;
        }
        for (const FramedObject& object : changes.objects) {
            const pugi::xml_node chart = inlineDocument(object);
            // Charts in a flat file are written inline. Objects with no inline document, or that
            // are not charts, keep their content.
            if (chart && isChart(chart))
                changed = scaleEmbeddedChart({chart}, object.scale, file_->path())[0] || changed;
        }
        // When nothing changed, nothing is written and the file is left as it is.
        if (!changed)
            return;
        const std::string bytes = ooxml::serialize(*document_, original_);
        // The whole file is written anew through AtomicWriter, with commit as the last step.
        AtomicWriter writer(*file_);
        writer.write(bytes.data(), bytes.size());
        writer.commit();
    }

private:
    std::unique_ptr<SourceFile> file_;
    std::string original_;
    std::unique_ptr<pugi::xml_document> document_;
    std::unique_ptr<OdfPageSetup> pageSetup_;
};

}  // namespace

std::unique_ptr<Deck> openOdfDeck(std::unique_ptr<ZipPackage> package)
{
    // Failures from the constructor, such as a damaged or encrypted package, reach the caller and
    // no deck is returned.
    return std::make_unique<PackagedDeck>(std::move(package));
}

std::unique_ptr<Deck> openFlatOdfDeck(std::unique_ptr<SourceFile> file)
{
    // Failures from the constructor, such as an oversized file or one with no presentation, reach
    // the caller.
    return std::make_unique<FlatDeck>(std::move(file));
}

}  // namespace veltrano::engine::odf
