/*
 * Opens a .ppt deck as a Deck. At construction it finds the document and Current User streams,
 * follows the edit chain to the live document record, reads the layout from its DocumentAtom, and
 * collects the page records. Saving copies the document stream, writes the wanted sizes into the
 * copy, and maps each page's shapes and text from the old sizes in stream_ to the new ones in the
 * copy. Every byte that differs then becomes a patch at its file offset. Damage turns into a
 * Damaged failure and WouldGrow into an UnsupportedFormat one.
 */
#include "engine/ppt/PptDeck.h"

#include "engine/EngineFailure.h"
#include "engine/package/PackageLimits.h"
#include "engine/package/SourceFile.h"
#include "engine/ppt/CompoundStreams.h"
#include "engine/ppt/Damage.h"
#include "engine/ppt/EditChain.h"
#include "engine/ppt/PatchedCopy.h"
#include "engine/ppt/Records.h"
#include "engine/ppt/ShapeMapping.h"
#include "engine/ppt/TextScaling.h"

#include <algorithm>
#include <cmath>

namespace veltrano::engine::ppt {

namespace {

// 914400 / 576 gives 1587.5 EMU per master unit.
constexpr double emuPerMasterUnit = 914400.0 / 576;
constexpr std::uint32_t documentAtomLength = 0x28;
constexpr std::uint32_t maxCurrentUserSize = 1 << 16;
// slideSizeKind counts from 1 while the stored type counts from 0, so stored type 6 reads as kind
// 7, and so does any larger stored value.
constexpr int customSlideSizeKind = 7;
constexpr std::uint16_t notesList = 2;  // the instance of the notes pages' SlideListWithText

// DocumentAtom fields, from the start of its body.
constexpr std::size_t slideSizeField = 0;
constexpr std::size_t notesSizeField = 8;
constexpr std::size_t firstSlideNumberField = 32;
constexpr std::size_t slideSizeTypeField = 34;

[[noreturn]] void refuse(int number, const std::string& path, const std::string& what)
{
    throw Failure(number, "The file " + quoted(path) + " " + what);
}

[[noreturn]] void refuseOldFormat(const std::string& path)
{
    refuse(failure::UnsupportedFormat, path,
           "is in the format of PowerPoint 95 or older, which Veltrano cannot change. Save it as .pptx first.");
}

// The nearest length a size field holds; what was written is read back in EMU this way.
double masterUnits(std::int64_t emu)
{
    // Example: 9144000 EMU / 1587.5 = 5760 master units; a value between two units rounds to the
    // nearer one.
    return std::round(static_cast<double>(emu) / emuPerMasterUnit);
}

std::int64_t emuOf(double masterUnits)
{
    // Back to whole EMU: 5760 × 1587.5 = 9144000.
    return std::llround(masterUnits * emuPerMasterUnit);
}

struct Page {
    Record record;
    bool followsNotes = false;  // notes pages, the notes master and the handout take the notes size
};

// stream_ stays as read, and every save starts from a fresh copy of it, so each save maps from the
// sizes in the file rather than from an earlier save.
class PptDeck : public Deck {
public:
    explicit PptDeck(std::unique_ptr<SourceFile> file) : file_(std::move(file))
    {
        try {
            // Structural faults thrown as Damage become a Damaged failure naming the file;
            // failures thrown directly by refuse pass through unchanged.
            read();
        } catch (const Damage& damage) {
            refuse(failure::Damaged, file_->path(), "is damaged: " + damage.reason);
        }
    }

    PageLayout layout() const override { return layout_; }

    // The size codes end at custom: a wider named size (16:9, 16:10) is custom here.
    PageLayout asStored(const PageLayout& wanted) const override
    {
        PageLayout stored = wanted;
        // Each size goes through master units and back, so it equals what saving and reading again
        // would give. Example: 9144100 EMU is 5760.06 units, which rounds to 5760 and returns as
        // 9144000.
        for (PageSize* size : {&stored.slide, &stored.notes})
            *size = {emuOf(masterUnits(size->width)), emuOf(masterUnits(size->height))};
        // A kind outside 1..7 cannot be stored, so it is reported as custom.
        if (stored.slideSizeKind < 1 || stored.slideSizeKind > customSlideSizeKind)
            stored.slideSizeKind = customSlideSizeKind;
        return stored;
    }

    std::optional<Failure> whyUnchangeable() const override { return std::nullopt; }

    void save(const PageLayout& wanted) override
    {
        // Changes go into a copy so that stream_ still holds the old sizes that mapPages reads its
        // mappings from.
        std::string changed = stream_;
        try {
            writeDocumentAtom(changed, wanted);
            mapPages(changed);
        } catch (const Damage& damage) {
            refuse(failure::Damaged, file_->path(), "is damaged: " + damage.reason);
        } catch (const WouldGrow& growth) {
            refuse(failure::UnsupportedFormat, file_->path(),
                   "cannot be changed in place, so it was not changed: " + growth.reason);
        }
        std::vector<BytePatch> patches;
        // Each changed stream byte becomes a patch at its place in the compound file; nothing else
        // is written, so the file keeps its length.
        for (std::size_t at = 0; at < changed.size(); ++at)
            if (changed[at] != stream_[at])
                patches.push_back({place_.fileOffset(at), changed[at]});
        // When nothing changed, the file is left untouched.
        if (patches.empty())
            return;
        // Stream offsets reach the file through sectors that need not lie in order, so the patches
        // are sorted, as writePatchedCopy expects.
        std::sort(patches.begin(), patches.end(),
                  [](const BytePatch& a, const BytePatch& b) { return a.offset < b.offset; });
        writePatchedCopy(*file_, patches);
    }

private:
    void read()
    {
        const std::string& path = file_->path();
        const CompoundStreams streams(*file_);
        const auto documentPlace = streams.find("PowerPoint Document");
        const auto userPlace = streams.find("Current User");
        // A compound file without a document stream is some other Office file; one that has it but
        // lacks Current User is treated as an older PowerPoint.
        if (!documentPlace)
            refuse(failure::NotAPresentation, path, "is an Office file but not a presentation Veltrano can change.");
        if (!userPlace)
            refuseOldFormat(path);
        // The size is checked before reading, so an oversized stream is never loaded into memory.
        if (userPlace->size > maxCurrentUserSize)
            throw Damage {"its Current User stream is larger than any PowerPoint writes."};
        const CurrentUser user = readCurrentUser(streams.read(*userPlace));
        if (!user.powerPoint97)
            refuseOldFormat(path);
        if (user.encrypted)
            refusePassword();
        // The document stream is read whole into memory, so it is held to the package part size
        // limit.
        const std::uint64_t cap = PackageLimits {}.maxPartSize;
        if (documentPlace->size > cap)
            refuse(failure::TooLarge, path,
                   "cannot be changed: its document stream is larger than " + std::to_string(cap >> 20) + " MB.");
        place_ = *documentPlace;
        stream_ = streams.read(place_);

        const LiveEdit live = readLiveEdit(stream_, user.offsetToCurrentEdit);
        if (live.encrypted)
            refusePassword();
        // For an unencrypted stream, readLiveEdit has already checked that the document id is
        // live, so at finds it.
        document_ = recordAt(stream_, live.persistOffsets.at(live.documentPersistId), stream_.size());
        if (document_.type != rt::Document)
            throw Damage {"its last edit does not point at the document record."};
        const std::vector<Record> parts = childrenOf(stream_, document_);
        const Record* atom = findChild(parts, rt::DocumentAtom);
        // The atom must hold every field read here; the last one, the slide size type at 34, ends
        // at byte 36 of the 0x28.
        if (!atom || atom->length < documentAtomLength)
            throw Damage {"its document record has no valid document atom."};
        documentAtom_ = atom->body();
        readLayout();
        findPages(live);
        // Mapping every page onto itself walks every drawing and text record, so a broken one is
        // refused at Open; it writes back the values it reads.
        mapContent(stream_, {}, {});
    }

    [[noreturn]] void refusePassword() const
    {
        refuse(failure::PasswordProtected, file_->path(),
               "is protected by a password. Remove the password in PowerPoint to re-orient it.");
    }

    PageSize sizeAt(std::size_t field) const
    {
        // Sizes are stored as signed 32-bit master units and are turned into EMU at once.
        const auto width = static_cast<std::int32_t>(readU32(stream_, documentAtom_ + field));
        const auto height = static_cast<std::int32_t>(readU32(stream_, documentAtom_ + field + 4));
        return {emuOf(width), emuOf(height)};
    }

    void readLayout()
    {
        layout_.slide = sizeAt(slideSizeField);
        layout_.notes = sizeAt(notesSizeField);
        layout_.firstSlideNumber = readU16(stream_, documentAtom_ + firstSlideNumberField);
        const std::uint16_t type = readU16(stream_, documentAtom_ + slideSizeTypeField);
        layout_.slideSizeKind = type < customSlideSizeKind ? type + 1 : customSlideSizeKind;
        if (layout_.slide.width <= 0 || layout_.slide.height <= 0)
            throw Damage {"its slide size is not positive."};
    }

    // Every page the live persist directory reaches, each once; pages may not overlap each other
    // or the document, whose text is mapped on its own.
    void findPages(const LiveEdit& live)
    {
        std::vector<std::uint32_t> offsets;
        for (const auto& [id, offset] : live.persistOffsets)
            offsets.push_back(offset);
        std::sort(offsets.begin(), offsets.end());
        // Several persist ids can name the same offset, so offsets are sorted and deduplicated to
        // read each page once.
        offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
        std::size_t end = 0;
        for (const std::uint32_t offset : offsets) {
            const Record record = recordAt(stream_, offset, stream_.size());
            const bool slideKind = record.type == rt::Slide || record.type == rt::MainMaster;
            const bool notesKind = record.type == rt::Notes || record.type == rt::Handout;
            // Records that are not pages are skipped and do not move end forward.
            if (!slideKind && !notesKind)
                continue;
            // With offsets in ascending order, a page that starts before the previous page's end
            // overlaps it; the second test catches a page whose range meets the document record's.
            // Overlapping records would have the same bytes scaled twice by mapContent.
            if (offset < end || (offset < document_.end() && document_.offset < record.end()))
                throw Damage {"two of its pages overlap."};
            end = record.end();
            pages_.push_back({record, notesKind});
        }
    }

    void writeSize(std::string& stream, std::size_t field, const PageSize& size) const
    {
        // Example: a width of 9144000 EMU writes 5760. A size that rounds below one unit, or
        // beyond int32, is refused as WouldGrow rather than as damage.
        const auto toMasterUnits = [&](std::int64_t emu) {
            const double units = masterUnits(emu);
            if (units < 1 || units > std::numeric_limits<std::int32_t>::max())
                throw WouldGrow {"the page size does not fit its field."};
            return static_cast<std::uint32_t>(units);
        };
        writeU32(stream, documentAtom_ + field, toMasterUnits(size.width));
        writeU32(stream, documentAtom_ + field + 4, toMasterUnits(size.height));
    }

    void writeDocumentAtom(std::string& stream, const PageLayout& wanted) const
    {
        // Only fields that changed are written, so an unchanged layout leaves the atom's bytes
        // exactly as they were.
        if (wanted.slide != layout_.slide)
            writeSize(stream, slideSizeField, wanted.slide);
        if (wanted.notes != layout_.notes)
            writeSize(stream, notesSizeField, wanted.notes);
        if (wanted.firstSlideNumber != layout_.firstSlideNumber)
            writeU16(stream, documentAtom_ + firstSlideNumberField,
                     static_cast<std::uint16_t>(wanted.firstSlideNumber));
        // A kind outside 1..7 is not written; a valid kind is stored one lower.
        if (wanted.slideSizeKind != layout_.slideSizeKind && wanted.slideSizeKind >= 1
            && wanted.slideSizeKind <= customSlideSizeKind)
            writeU16(stream, documentAtom_ + slideSizeTypeField, static_cast<std::uint16_t>(wanted.slideSizeKind - 1));
    }

    // Each kind of page from its size in the file to the size just written, in master units.
    void mapPages(std::string& stream) const
    {
        // The old size comes from stream_ and the new one from the copy just written, both in
        // master units, so the mapping uses exactly the values the file will hold.
        const auto mappingOf = [&](std::size_t field) {
            return PageMapping::between(static_cast<std::int32_t>(readU32(stream_, documentAtom_ + field)),
                                        static_cast<std::int32_t>(readU32(stream_, documentAtom_ + field + 4)),
                                        static_cast<std::int32_t>(readU32(stream, documentAtom_ + field)),
                                        static_cast<std::int32_t>(readU32(stream, documentAtom_ + field + 4)));
        };
        mapContent(stream, mappingOf(slideSizeField), mappingOf(notesSizeField));
    }

    // Maps every page by the mapping of its kind and scales the text in the document. A page
    // whose size stays maps to itself and keeps its bytes.
    void mapContent(std::string& stream, const PageMapping& slides, const PageMapping& notes) const
    {
        for (const Page& page : pages_) {
            // Notes, handouts and their masters follow the notes mapping; slides and main masters
            // follow the slide mapping. scaleText gets the page's own scale together with the
            // notes scale.
            const PageMapping& mapping = page.followsNotes ? notes : slides;
            mapPage(stream, page.record, mapping);
            scaleText(stream, page.record, {mapping.scale, notes.scale});
        }
        // The text of the slides' placeholders and the default text styles live in the document.
        for (const Record& part : childrenOf(stream_, document_)) {
            // The instance is the upper 12 bits of versionAndInstance. Notes text takes the notes
            // scale twice, while other text lists and the Environment take the slide scale first.
            const bool notesText = part.type == rt::SlideListWithText && (part.versionAndInstance >> 4) == notesList;
            if (part.type == rt::SlideListWithText || part.type == rt::Environment)
                scaleText(stream, part,
                          notesText ? TextScales {notes.scale, notes.scale} : TextScales {slides.scale, notes.scale});
        }
    }

    std::unique_ptr<SourceFile> file_;
    // Where the document stream lies in the file; save uses it to turn stream offsets into file
    // offsets.
    StreamPlace place_;
    std::string stream_;
    Record document_;
    // Offset of the DocumentAtom's body in stream_, where every layout field is read and written.
    std::size_t documentAtom_ = 0;
    PageLayout layout_;
    std::vector<Page> pages_;
};

}  // namespace

std::unique_ptr<Deck> openPptDeck(std::unique_ptr<SourceFile> file)
{
    return std::make_unique<PptDeck>(std::move(file));
}

}  // namespace veltrano::engine::ppt
