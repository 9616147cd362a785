/*
 * Opens a presentation package, names its main part through the package relationships and
 * [Content_Types].xml, reads the slide size, notes size and first slide number, and records why
 * the file may not be changed (a modify password or a signature). A save maps only the sides whose
 * size changes. It lists the parts that may change so the package can start copying everything
 * else at once, then collects the slide-side and notes-side pages through relationships. Those
 * pages are read ahead, each is mapped along with the charts and diagram drawings its frames draw,
 * and the new sizes, page record, presentation part and thumbnail are written through one
 * Replacements. One SaveState holds the background work, the read-ahead, the replacements and the
 * relationship cache for the length of a save.
 */
#include "engine/ooxml/OoxmlDeck.h"

#include "engine/EngineFailure.h"
#include "engine/ooxml/FramedParts.h"
#include "engine/ooxml/PageMapping.h"
#include "engine/ooxml/PagePrefetch.h"
#include "engine/ooxml/PageRecordElement.h"
#include "engine/ooxml/Relationships.h"
#include "engine/ooxml/XmlNames.h"
#include "engine/ooxml/XmlPart.h"
#include "engine/package/Replacements.h"
#include "engine/package/SourceFile.h"
#include "engine/package/ThumbnailUpdate.h"
#include "engine/package/ZipPackage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace veltrano::engine::ooxml {

namespace {

// The main part's content type must be one of these, or the constructor refuses the file as not a
// presentation.
constexpr std::array<std::string_view, 6> presentationContentTypes = {
    "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.slideshow.main+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.template.main+xml",
    "application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml",
    "application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml",
    "application/vnd.ms-powerpoint.template.macroEnabled.main+xml",
};

// A package relationship of exactly this type marks the file as signed, like an _xmlsignatures/
// entry does.
constexpr std::string_view signatureOrigin =
    "http://schemas.openxmlformats.org/package/2006/relationships/digital-signature/origin";
constexpr std::string_view thumbnailType =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail";

// PowerPoint's SlideSize values, by the sldSz type that stands for them.
constexpr std::array<std::string_view, 17> slideSizeTypes = {
    "",          "screen4x3", "letter",   "A4",     "35mm",   "overhead",  "banner",    "custom",     "ledger",
    "A3",        "B4ISO",     "B5ISO",    "B4JIS",  "B5JIS",  "hagakiCard", "screen16x9", "screen16x10"};
// The index of "custom" in slideSizeTypes, used when sldSz has no type or one not in the table.
constexpr int customKind = 7;

// Used for the notes size whenever notesSz is missing or lacks a positive cx and cy.
constexpr PageSize defaultNotesSize {6858000, 9144000};

// Only A–Z are lowered; every other byte, UTF-8 included, stays as it is, so part names and
// extensions compare case-insensitively in ASCII only.
std::string lowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

// The parts a save may change besides the presentation part, by their content types: the pages
// that follow the slide size, those that follow the notes size, and what frames on pages draw
// (charts and diagram drawings).
constexpr std::string_view pageType = "application/vnd.openxmlformats-officedocument.presentationml.";
// The suffixes after pageType; a content type counts as a page only when both the prefix and one
// of these suffixes match.
constexpr std::array<std::string_view, 3> slidePageTypes = {"slide+xml", "slideLayout+xml", "slideMaster+xml"};
constexpr std::array<std::string_view, 3> notesPageTypes = {"notesSlide+xml", "notesMaster+xml", "handoutMaster+xml"};
constexpr std::array<std::string_view, 3> framedContentTypes = {
    "application/vnd.openxmlformats-officedocument.drawingml.chart+xml",
    "application/vnd.ms-office.chartex+xml",
    "application/vnd.ms-office.drawingml.diagramDrawing+xml",
};

// For example "…presentationml.slide+xml" has the prefix and leaves "slide+xml", which is in
// slidePageTypes. A type shorter than the prefix fails the first test, and std::min keeps substr
// from going past its end.
template <std::size_t count>
bool isPageType(std::string_view type, const std::array<std::string_view, count>& kinds)
{
    return type.substr(0, pageType.size()) == pageType
        && std::find(kinds.begin(), kinds.end(), type.substr(std::min(type.size(), pageType.size()))) != kinds.end();
}

// Parts as the package names them, by what they are.
struct MayChange {
    // Exact package names, in the order [Content_Types].xml lists them.
    std::vector<std::string> slidePages;
    std::vector<std::string> notesPages;
    std::vector<std::string> framed;
};

struct ContentTypes {
    std::string ofMainPart;
    MayChange parts;  // where [Content_Types].xml names them one by one
};

// An Override whose PartName matches the main part case-insensitively beats a Default for its
// extension. Among Overrides the first match counts, but a later matching Default overwrites an
// earlier one. Overrides are sorted into the three MayChange lists by content type.
ContentTypes readContentTypes(const ZipPackage& package, const std::string& mainPart)
{
    const auto document = readXmlPart(package, "[Content_Types].xml").document;
    // Override part names begin with "/", so "ppt/presentation.xml" is compared as
    // "/ppt/presentation.xml", lowered.
    const std::string wantedPart = lowerAscii("/" + mainPart);
    const auto dot = mainPart.rfind('.');
    // The text after the last dot, lowered: "xml" for "ppt/presentation.xml", and nothing when the
    // name has no dot.
    const std::string extension = dot == std::string::npos ? "" : lowerAscii(mainPart.substr(dot + 1));
    ContentTypes types;
    std::string byExtension;
    std::optional<std::string> byOverride;  // the first that names the part
    for (pugi::xml_node node = document->document_element().first_child(); node; node = node.next_sibling()) {
        if (localName(node) == "Override") {
            const std::string part = plainAttribute(node, "PartName").value();
            const std::string_view type = plainAttribute(node, "ContentType").value();
            if (!byOverride && lowerAscii(part) == wantedPart)
                byOverride = type;
            std::vector<std::string>* kind = nullptr;
            if (isPageType(type, slidePageTypes))
                kind = &types.parts.slidePages;
            else if (isPageType(type, notesPageTypes))
                kind = &types.parts.notesPages;
            else if (std::find(framedContentTypes.begin(), framedContentTypes.end(), type) != framedContentTypes.end())
                kind = &types.parts.framed;
            // The empty check keeps substr(1) from throwing on an empty PartName.
            if (kind && !part.empty()) {
                // The leading "/" is dropped and the name resolved against the package; a part it
                // does not hold is left out of the lists.
                if (auto name = package.exactName(part.substr(1)))
                    kind->push_back(std::move(*name));
            }
        }
        if (localName(node) == "Default" && lowerAscii(plainAttribute(node, "Extension").value()) == extension)
            byExtension = plainAttribute(node, "ContentType").value();
    }
    // With neither an Override nor a Default the type is empty, which the check in
    // findPresentationPart reports as "unknown".
    types.ofMainPart = byOverride.value_or(byExtension);
    return types;
}

// A value parsed to EMU (units converted) is accepted only between 0 and 1e12 and rounded to a
// whole number; a negative, unparsable or larger value gives nullopt.
std::optional<std::int64_t> coordinateAttribute(const pugi::xml_node& node, std::string_view name)
{
    const auto value = parseCoordinate(plainAttribute(node, name).value());
    if (!value || *value < 0 || *value > 1e12)
        return std::nullopt;
    return std::llround(*value);
}

// Overwrites the first attribute of that name, or appends one when the node has none.
void setNumber(pugi::xml_node node, const char* name, std::int64_t value)
{
    pugi::xml_attribute attribute = plainAttribute(node, name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(std::to_string(value).c_str());
}

// Keeps the first place of each part and drops later duplicates, so the order of discovery is also
// the order of mapping.
void appendUnique(std::vector<std::string>& parts, const std::vector<std::string>& more)
{
    for (const std::string& part : more) {
        if (std::find(parts.begin(), parts.end(), part) == parts.end())
            parts.push_back(part);
    }
}

class OoxmlDeck : public Deck {
public:
    // The steps depend on each other: the main part must be known before it is read, and root_
    // must be checked before readLayout reads sldSz. Any refusal throws a Failure from the
    // constructor.
    explicit OoxmlDeck(std::unique_ptr<ZipPackage> package) : package_(std::move(package))
    {
        findPresentationPart();
        presentation_ = readXmlPart(*package_, presentationPart_);
        root_ = presentation_.document->document_element();
        if (!isElement(root_, presentationMl, "presentation"))
            refuse(failure::NotAPresentation, "is not a presentation: its main part holds no presentation");
        readLayout();
        findWhyUnchangeable();
    }

    PageLayout layout() const override { return layout_; }

    std::optional<Failure> whyUnchangeable() const override { return unchangeable_; }

    void save(const PageLayout& wanted) override
    {
        SaveState state(*package_);
        // Only the sides whose size differs are mapped. A change of slide size kind or first slide
        // number alone touches only the presentation part.
        const bool slidesChange = wanted.slide != layout_.slide;
        const bool notesChange = wanted.notes != layout_.notes;
        // The new file takes whatever no mapping changes, pictures above all, on the second thread
        // while the pages are found and mapped; the disk writes it meanwhile.
        std::unique_ptr<ZipRewrite> rewrite =
            package_->beginRewrite(partsThatMayChange(slidesChange, notesChange), &state.work);
        // The same finder serves pageParts and every partsOn call in mapPage, so each
        // relationships part is parsed once per save.
        const PageParts pages = pageParts(state.frames);
        std::vector<std::string> mapped;
        if (slidesChange)
            mapped = pages.slides;
        if (notesChange)
            mapped.insert(mapped.end(), pages.notes.begin(), pages.notes.end());
        // The read-ahead follows the order of the mapping loops below, slides before notes, so
        // pages are taken in the order they were read.
        state.prefetch.emplace(*package_, state.work, mapped);
        // Drawn behind the first pages read ahead, so that they come first.
        if (slidesChange && thumbnailPart_)
            state.thumbnail.emplace(*package_, *thumbnailPart_, wanted.slide, state.work);
        // Gives each side its scale and centring offsets, plus an optional page record to store.
        const SaveMapping fits = mappingForSave(readPageRecord(root_), layout_, wanted);
        if (slidesChange) {
            const PageMapping mapping {fits.slides.scale, fits.slides.offsetX, fits.slides.offsetY};
            for (const std::string& part : pages.slides)
                mapPage(state, part, mapping);
            // Text outside placeholders takes its defaults from here.
            scaleSizes(child(root_, presentationMl, "defaultTextStyle"), mapping.scale);
        }
        if (notesChange) {
            const PageMapping mapping {fits.notes.scale, fits.notes.offsetX, fits.notes.offsetY};
            for (const std::string& part : pages.notes)
                mapPage(state, part, mapping);
        }
        // Runs after the pages are mapped. layout_ keeps the sizes read at opening, so the
        // comparisons in writeLayout are against those.
        writeLayout(wanted);
        // The record is written only when some page was mapped and the mapping produced one.
        if ((slidesChange || notesChange) && fits.record)
            writePageRecord(root_, *fits.record);
        // The presentation part is always listed in partsThatMayChange, so it is always handed to
        // the replacements; serialize receives the original bytes too.
        state.replacements.set(presentationPart_, serialize(*presentation_.document, presentation_.original));
        if (state.thumbnail)
            state.thumbnail->addTo(state.replacements);
        package_->save(state.replacements, std::move(rewrite));
    }

private:
    // Every refusal names the file by its quoted path, and the message ends in a full stop.
    [[noreturn]] void refuse(int number, const std::string& what) const
    {
        throw Failure(number, "The file " + quoted(package_->file().path()) + " " + what + ".");
    }

    // The first internal officeDocument relationship becomes the main part and later ones are
    // ignored. A missing target is refused as damage, not as a different file kind.
    void findPresentationPart()
    {
        if (!package_->contains("_rels/.rels"))
            refuse(failure::Damaged, "is damaged: the package has no relationships part (_rels/.rels)");
        for (const Relationship& relationship : readRelationships(*package_, "")) {
            if (!relationship.external && presentationPart_.empty()
                && isRelationshipKind(relationship.type, "officeDocument")) {
                const auto name = package_->exactName(relationship.target);
                if (!name)
                    refuse(failure::Damaged, "is damaged: its main part \"" + relationship.target + "\" is missing");
                presentationPart_ = *name;
            }
            if (relationship.type == signatureOrigin)
                signed_ = true;
            // Strict packages name the thumbnail among the officeDocument relationships.
            const bool thumbnail =
                relationship.type == thumbnailType || isRelationshipKind(relationship.type, "metadata/thumbnail");
            // Only the first internal thumbnail is kept, and only when the package resolves its
            // name; if not, thumbnailPart_ stays empty.
            if (thumbnail && !relationship.external && !thumbnailPart_)
                thumbnailPart_ = package_->exactName(relationship.target);
        }
        if (presentationPart_.empty())
            refuse(failure::NotAPresentation, "is not a presentation: the package names no main document");
        ContentTypes types = readContentTypes(*package_, presentationPart_);
        mayChange_ = std::move(types.parts);
        const std::string& type = types.ofMainPart;
        if (std::find(presentationContentTypes.begin(), presentationContentTypes.end(), type)
            == presentationContentTypes.end())
            refuse(failure::NotAPresentation,
                   "is not a presentation: its main document is of another kind (" + (type.empty() ? "unknown" : type)
                       + ")");
    }

    // sldSz must exist with a positive cx and cy, or the file is refused as damaged. The notes
    // size and first slide number fall back to defaults instead.
    void readLayout()
    {
        const pugi::xml_node slideSize = child(root_, presentationMl, "sldSz");
        const auto width = coordinateAttribute(slideSize, "cx");
        const auto height = coordinateAttribute(slideSize, "cy");
        if (!slideSize || !width || !height || *width == 0 || *height == 0)
            refuse(failure::Damaged, "is damaged: its slide size is missing or invalid");
        layout_.slide = {*width, *height};
        const pugi::xml_attribute type = plainAttribute(slideSize, "type");
        // With no type attribute the kind is custom; an unknown type also gives custom through
        // slideSizeKindOf.
        layout_.slideSizeKind = type ? slideSizeKindOf(type.value()) : customKind;

        layout_.notes = defaultNotesSize;
        const pugi::xml_node notesSize = child(root_, presentationMl, "notesSz");
        const auto notesWidth = coordinateAttribute(notesSize, "cx");
        const auto notesHeight = coordinateAttribute(notesSize, "cy");
        if (notesWidth && notesHeight && *notesWidth > 0 && *notesHeight > 0)
            layout_.notes = {*notesWidth, *notesHeight};

        layout_.firstSlideNumber = 1;
        // as_int(1) keeps 1 when the attribute does not parse as a number.
        if (const pugi::xml_attribute first = plainAttribute(root_, "firstSlideNum"))
            layout_.firstSlideNumber = first.as_int(1);
    }

    // A modify password and a signature each make the file unchangeable. The signature is checked
    // second, so its message wins when both are present.
    void findWhyUnchangeable()
    {
        if (child(root_, presentationMl, "modifyVerifier"))
            unchangeable_ = Failure(failure::ProtectedAgainstChanges,
                                    "The file " + quoted(package_->file().path())
                                        + " is protected against changes by a password and was not changed. "
                                          "Remove the protection in PowerPoint to re-orient it.");
        const auto& names = package_->entryNames();
        signed_ = signed_ || std::any_of(names.begin(), names.end(), [](const std::string& name) {
                      // substr(0, 15) is safe on shorter names, which simply fail to match.
                      return lowerAscii(name.substr(0, 15)) == "_xmlsignatures/";
                  });
        if (signed_)
            unchangeable_ = Failure(failure::DigitallySigned,
                                    "The file " + quoted(package_->file().path())
                                        + " is digitally signed; changing it would break the signature, so it "
                                          "was not changed. Remove the signature to re-orient it.");
    }

    // Writes only what differs from layout_, so attributes that stay the same keep their original
    // text.
    void writeLayout(const PageLayout& wanted)
    {
        pugi::xml_node slideSize = child(root_, presentationMl, "sldSz");
        if (wanted.slide != layout_.slide) {
            setNumber(slideSize, "cx", wanted.slide.width);
            setNumber(slideSize, "cy", wanted.slide.height);
        }
        if (wanted.slideSizeKind != layout_.slideSizeKind) {
            pugi::xml_attribute type = plainAttribute(slideSize, "type");
            if (!type)
                type = slideSize.append_attribute("type");
            // slideSizeTypeOf turns a kind outside the table into "custom".
            type.set_value(std::string(slideSizeTypeOf(wanted.slideSizeKind)).c_str());
        }
        if (wanted.notes != layout_.notes) {
            pugi::xml_node notesSize = child(root_, presentationMl, "notesSz");
            if (!notesSize) {
                const std::string_view slideSizeName = slideSize.name();
                // Drops "sldSz" (5 characters) to keep the prefix as written: "p:sldSz" gives
                // "p:notesSz", and an unprefixed "sldSz" gives "notesSz".
                const std::string prefix(slideSizeName.substr(0, slideSizeName.size() - 5));
                notesSize = root_.insert_child_after((prefix + "notesSz").c_str(), slideSize);
            }
            setNumber(notesSize, "cx", wanted.notes.width);
            setNumber(notesSize, "cy", wanted.notes.height);
        }
        if (wanted.firstSlideNumber != layout_.firstSlideNumber)
            setNumber(root_, "firstSlideNum", wanted.firstSlideNumber);
    }

    // Member order matters: work is built first because replacements is constructed with it, and
    // it is destroyed last, after the prefetch and thumbnail that use it.
    struct SaveState {
        explicit SaveState(const ZipPackage& package) : frames(package) {}
        BackgroundWork work;
        Replacements replacements {work};     // deflated while the next pages are mapped
        std::optional<PagePrefetch> prefetch;  // read while the previous pages are mapped
        std::optional<ThumbnailUpdate> thumbnail;  // drawn while the pages are mapped
        FramedPartFinder frames;
        std::set<std::string> framedDone;  // a drawing or chart shared by frames is mapped once
    };

    // Maps a page and the diagram drawings and charts its frames draw. A page with nothing to
    // map keeps its entry as it was, compressed bytes and all.
    void mapPage(SaveState& state, const std::string& part, const PageMapping& mapping) const
    {
        // take gives the page if it was read ahead; otherwise the page is read and parsed here on
        // this thread.
        auto page = state.prefetch->take(part);
        if (!page) {
            page.emplace();
            page->original = package_->read(part);
            page->document = parseXmlPart(*package_, part, page->original);
        }
        const std::string& original = page->original;
        const auto& document = page->document;
        const pugi::xml_node root = document->document_element();
        mapPagePart(root, mapping);
        // The frames are found on the page as just mapped, through the relationships cached for
        // this save.
        for (const FramedPart& framed : state.frames.partsOn(part, root)) {
            // insert(...).second is true only the first time, so a chart shared by two pages takes
            // the scale of the first page that maps it.
            if (state.framedDone.insert(framed.part).second)
                mapFramed(state.replacements, framed, mapping.scale);
        }
        std::string bytes = serialize(*document, original);
        // When serializing gives back the original bytes, no replacement is set and the package
        // keeps the entry as stored.
        if (bytes != original)
            state.replacements.set(part, std::move(bytes));
    }

    // A frame inside a group keeps its extent in the group's coordinates, so its drawing keeps
    // its geometry there; its text, like the group's, takes the page's factor. A part with no
    // size to scale (a chart with automatic text sizes) keeps its entry.
    void mapFramed(Replacements& replacements, const FramedPart& framed, double scale) const
    {
        const std::string original = package_->read(framed.part);
        const auto document = parseXmlPart(*package_, framed.part, original);
        if (framed.kind == FramedPart::Kind::Chart)
            scaleChart(document->document_element(), scale);
        else
            mapDiagramDrawing(document->document_element(), framed.inGroup ? 1 : scale, scale);
        std::string bytes = serialize(*document, original);
        if (bytes != original)
            replacements.set(framed.part, std::move(bytes));
    }

    // What a save may replace, as far as [Content_Types].xml tells: a page it names in some other
    // way is found through the relationships all the same, and its save then writes the new file
    // whole.
    std::vector<std::string> partsThatMayChange(bool slidesChange, bool notesChange) const
    {
        // Framed parts and the presentation part are listed whichever side changes; the thumbnail
        // is listed only when the slide size changes.
        std::vector<std::string> parts = mayChange_.framed;
        parts.push_back(presentationPart_);
        if (slidesChange)
            parts.insert(parts.end(), mayChange_.slidePages.begin(), mayChange_.slidePages.end());
        if (slidesChange && thumbnailPart_)
            parts.push_back(*thumbnailPart_);
        if (notesChange)
            parts.insert(parts.end(), mayChange_.notesPages.begin(), mayChange_.notesPages.end());
        return parts;
    }

    // The parts that follow the slide size (masters, layouts, slides) and those that follow the
    // notes size (notes master, handout master, notes pages); each relationships part is read
    // once per save, by the finder that follows the pages' frames too.
    struct PageParts {
        std::vector<std::string> slides;
        std::vector<std::string> notes;
    };

    // Slides come out as masters, then their layouts, then each slide followed by its layout.
    // Notes come out as the notes and handout masters, then each slide's notes page. appendUnique
    // keeps each part once, in the place it was first found.
    PageParts pageParts(FramedPartFinder& frames) const
    {
        const auto related = [this](const std::vector<Relationship>& relationships, std::string_view kind) {
            return relatedParts(*package_, relationships, kind);
        };
        PageParts parts;
        const auto& presentation = frames.relationshipsOf(presentationPart_);
        const auto masters = related(presentation, "slideMaster");
        appendUnique(parts.slides, masters);
        for (const std::string& master : masters)
            appendUnique(parts.slides, related(frames.relationshipsOf(master), "slideLayout"));
        appendUnique(parts.notes, related(presentation, "notesMaster"));
        appendUnique(parts.notes, related(presentation, "handoutMaster"));
        for (const std::string& slide : related(presentation, "slide")) {
            const auto& relationships = frames.relationshipsOf(slide);
            appendUnique(parts.slides, {slide});
            appendUnique(parts.slides, related(relationships, "slideLayout"));
            appendUnique(parts.notes, related(relationships, "notesSlide"));
        }
        return parts;
    }

    std::unique_ptr<ZipPackage> package_;
    std::string presentationPart_;
    // Set only when a thumbnail relationship resolves to a part in the package; save redraws it
    // only if the slide size changes.
    std::optional<std::string> thumbnailPart_;  // the package's picture of its first slide
    MayChange mayChange_;
    ParsedPart presentation_;
    pugi::xml_node root_;
    PageLayout layout_;
    bool signed_ = false;
    // Empty when the file may be changed; set while the deck is constructed and never cleared.
    std::optional<Failure> unchangeable_;
};

}  // namespace

// The search starts at 1; an unknown type gives custom. For example, "screen16x9" is 15 and
// "custom" is 7.
int slideSizeKindOf(std::string_view type)
{
    for (std::size_t kind = 1; kind < slideSizeTypes.size(); ++kind) {
        if (slideSizeTypes[kind] == type)
            return static_cast<int>(kind);
    }
    return customKind;
}

std::string_view slideSizeTypeOf(int kind)
{
    // Kinds below 1 or past the table (17 or more) give "custom".
    if (kind < 1 || static_cast<std::size_t>(kind) >= slideSizeTypes.size())
        return slideSizeTypes[customKind];
    return slideSizeTypes[static_cast<std::size_t>(kind)];
}

// May throw the constructor's Failure: a damaged package, or one that holds no presentation.
std::unique_ptr<Deck> openOoxmlDeck(std::unique_ptr<ZipPackage> package)
{
    return std::make_unique<OoxmlDeck>(std::move(package));
}

}  // namespace veltrano::engine::ooxml
