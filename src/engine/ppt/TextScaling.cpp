/*
 * Scales, in place, the font sizes, indents, margins, tab stops and negative spacings held in the
 * text records below a record. Containers are walked recursively up to a depth limit. For each
 * text atom, a Fields reader goes through the atom's fields in order and notes the offset and kind
 * of each scaled field. apply then rewrites those 16-bit values, but only if the whole reading
 * stayed inside the atom. Header, chars and bytes atoms only set the text length that a later
 * style-run atom needs to know how many characters its runs cover.
 */
#include "engine/ppt/TextScaling.h"

#include "engine/ppt/Damage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace veltrano::engine::ppt {

namespace {

namespace text {
inline constexpr std::uint16_t HeaderAtom = 0x0F9F;
inline constexpr std::uint16_t CharsAtom = 0x0FA0;
inline constexpr std::uint16_t StyleTextPropAtom = 0x0FA1;
inline constexpr std::uint16_t MasterStyleAtom = 0x0FA3;
inline constexpr std::uint16_t CFExceptionAtom = 0x0FA4;
inline constexpr std::uint16_t PFExceptionAtom = 0x0FA5;
inline constexpr std::uint16_t RulerAtom = 0x0FA6;
inline constexpr std::uint16_t BytesAtom = 0x0FA8;
inline constexpr std::uint16_t DefaultRulerAtom = 0x0FAB;
}  // namespace text

// The text type comes from a master style atom's instance; master styles of this type take the
// notes scale instead of the general one.
constexpr std::uint16_t notesTextType = 2;
// From this text type upwards, each master style level starts with a 2-byte field that is skipped
// before its formats.
constexpr std::uint16_t firstTextTypeWithLevels = 5;
// Limits the recursion in scaleBelow, so deeply nested containers throw Damage instead of
// exhausting the stack.
constexpr int maxDepth = 64;

// How apply changes a field: FontSize is read unsigned and clamped to 1..4000, Length is always
// scaled, and SpacingIfAbsolute is scaled only when the stored value is negative.
enum class Kind { FontSize, Length, SpacingIfAbsolute };

// The byte offset of one 2-byte field in the stream, with how it scales.
struct Edit {
    std::size_t at;
    Kind kind;
};

// Reads the fields of one text record in order, noting where the scaled ones lie. Any field
// past the record's end spoils the reading, and then nothing of the record is changed.
class Fields {
public:
    Fields(std::string_view stream, std::size_t at, std::size_t end) : stream_(stream), at_(at), end_(end) {}

    bool ok() const { return ok_; }
    std::size_t left() const { return ok_ ? end_ - at_ : 0; }
    const std::vector<Edit>& edits() const { return edits_; }

    std::uint32_t u32()
    {
        // Returns 0 on failure, so a mask or count read past the end sets no bits and no further
        // fields are read.
        if (!need(4))
            return 0;
        at_ += 4;
        return readU32(stream_, at_ - 4);
    }
    std::uint16_t u16()
    {
        if (!need(2))
            return 0;
        at_ += 2;
        return readU16(stream_, at_ - 2);
    }
    // A field whose mask bit is clear takes no bytes, so absent fields do not move the position.
    void skip(std::size_t bytes, bool present = true)
    {
        if (present && need(bytes))
            at_ += bytes;
    }
    // The offset is recorded before advancing, so it points at the field itself.
    void scaled(Kind kind, bool present = true)
    {
        if (present && need(2)) {
            edits_.push_back({at_, kind});
            at_ += 2;
        }
    }
    void fail() { ok_ = false; }

private:
    // at_ advances only after this check succeeds, so end_ - at_ never wraps; once false, ok_
    // stays false for every later read.
    bool need(std::size_t bytes)
    {
        ok_ = ok_ && end_ - at_ >= bytes;
        return ok_;
    }

    std::string_view stream_;
    std::size_t at_;
    std::size_t end_;
    bool ok_ = true;
    std::vector<Edit> edits_;
};

// A count followed by count pairs: a scaled position, then a 2-byte type that is skipped. A count
// of 2 uses 2 + 8 bytes.
void tabStops(Fields& fields)
{
    const std::uint16_t count = fields.u16();
    for (std::uint16_t i = 0; i < count && fields.ok(); ++i) {
        fields.scaled(Kind::Length);
        fields.skip(2);
    }
}

// [MS-PPT] TextCFException.
void characterFormat(Fields& fields)
{
    const std::uint32_t masks = fields.u32();
    constexpr std::uint32_t styleBits = 0x3EB7;
    constexpr std::uint32_t known = 0xFFFF | 0x10000 | 0x20000 | 0x40000 | 0x80000 | 0x200000 | 0x400000 | 0x800000;
    // Fails on a mask bit outside the known set, or on low style bits set with none of styleBits,
    // since the layout would then be uncertain.
    if ((masks & ~known) || ((masks & 0xFFFF) && !(masks & styleBits)))
        return fields.fail();
    // All the style flags share a single 2-byte field, present when any of styleBits is set.
    fields.skip(2, masks & styleBits);
    fields.skip(2, masks & 0x10000);   // fontRef
    fields.skip(2, masks & 0x200000);  // oldEAFontRef
    fields.skip(2, masks & 0x400000);  // ansiFontRef
    fields.skip(2, masks & 0x800000);  // symbolFontRef
    fields.scaled(Kind::FontSize, masks & 0x20000);
    fields.skip(4, masks & 0x40000);  // color
    fields.skip(2, masks & 0x80000);  // position
}

// [MS-PPT] TextPFException.
void paragraphFormat(Fields& fields)
{
    const std::uint32_t masks = fields.u32();
    // Any bit above the known 22 makes the layout uncertain, so the record is left unchanged.
    if (masks & ~0x3FFFFFu)
        return fields.fail();
    fields.skip(2, masks & 0xF);      // bulletFlags
    fields.skip(2, masks & 0x80);     // bulletChar
    fields.skip(2, masks & 0x10);     // bulletFontRef
    fields.skip(2, masks & 0x40);     // bulletSize
    fields.skip(4, masks & 0x20);     // bulletColor
    fields.skip(2, masks & 0x800);    // textAlignment
    fields.scaled(Kind::SpacingIfAbsolute, masks & 0x1000);  // lineSpacing
    fields.scaled(Kind::SpacingIfAbsolute, masks & 0x2000);  // spaceBefore
    fields.scaled(Kind::SpacingIfAbsolute, masks & 0x4000);  // spaceAfter
    fields.scaled(Kind::Length, masks & 0x100);   // leftMargin
    fields.scaled(Kind::Length, masks & 0x400);   // indent
    fields.scaled(Kind::Length, masks & 0x8000);  // defaultTabSize
    // Tab stops sit between the default tab size and fontAlign, so they must be read at exactly
    // this point for the fields after them to line up.
    if (masks & 0x100000)
        tabStops(fields);
    fields.skip(2, masks & 0x10000);   // fontAlign
    fields.skip(2, masks & 0xE0000);   // wrapFlags
    fields.skip(2, masks & 0x200000);  // textDirection
}

// [MS-PPT] TextRuler.
void ruler(Fields& fields)
{
    const std::uint32_t masks = fields.u32();
    fields.skip(2, masks & 0x2);  // cLevels
    fields.scaled(Kind::Length, masks & 0x1);
    if (masks & 0x4)
        tabStops(fields);
    // Level i uses mask bits 0x8 << i for its left margin and 0x100 << i for its indent; level 2's
    // indent is bit 0x400.
    for (int level = 0; level < 5; ++level) {
        fields.scaled(Kind::Length, masks & (0x8u << level));    // leftMargin
        fields.scaled(Kind::Length, masks & (0x100u << level));  // indent
    }
}

// The paragraph runs, then the character runs, of a text of `length` characters: each kind
// covers the text and the paragraph mark after it.
void styleRuns(Fields& fields, std::size_t length)
{
    // Paragraph runs are read before character runs. Each kind covers length + 1 characters: for a
    // text of 10, runs of 5 and 6 end the kind after two runs.
    for (const bool paragraphs : {true, false}) {
        for (std::size_t left = length + 1; left > 0 && fields.ok();) {
            const std::uint32_t count = fields.u32();
            // A zero count would never use up `left`, so the reading fails instead of looping.
            if (count == 0)
                return fields.fail();
            // min keeps `left` from wrapping when a run claims more than remains; such a run ends
            // that kind.
            left -= std::min<std::size_t>(left, count);
            if (paragraphs) {
                fields.skip(2);  // indentLevel
                paragraphFormat(fields);
            } else {
                characterFormat(fields);
            }
        }
    }
}

void masterStyle(Fields& fields, std::uint16_t textType)
{
    const std::uint16_t levels = fields.u16();
    // More than five levels cannot be read with certainty, so the atom is left as it is.
    if (levels > 5)
        return fields.fail();
    for (std::uint16_t i = 0; i < levels && fields.ok(); ++i) {
        fields.skip(2, textType >= firstTextTypeWithLevels);
        paragraphFormat(fields);
        characterFormat(fields);
    }
}

// Writes nothing when the reading failed, so a half-read record is never changed, and nothing when
// the scale is 1.
void apply(std::string& stream, const Fields& fields, double scale)
{
    if (!fields.ok() || scale == 1)
        return;
    for (const Edit& edit : fields.edits()) {
        const auto old = static_cast<std::int16_t>(readU16(stream, edit.at));
        double value = old;
        // For example, with a scale of 1.5, a font size of 18 becomes 27. A spacing of -200 scaled
        // by 0.5 becomes -100, while a positive spacing of 100 is kept as it is.
        if (edit.kind == Kind::FontSize)
            value = std::clamp(std::round(static_cast<std::uint16_t>(old) * scale), 1.0, 4000.0);
        else if (edit.kind == Kind::Length || old < 0)
            value = std::round(old * scale);
        // Font sizes are clamped to 4000 and never reach this; a length of 30000 scaled by 1.5
        // gives 45000 and throws.
        if (value < -32768 || value > 32767)
            throw WouldGrow {"a text indent or tab stop would not fit its field."};
        writeU16(stream, edit.at, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
}

void scaleBelow(std::string& stream, const Record& container, const TextScales& scales, int depth)
{
    if (depth > maxDepth)
        throw Damage {"its records are nested too deeply."};
    // The length carries over from earlier siblings to the style-run atom that follows them; a
    // header atom resets it to 0.
    std::size_t textLength = 0;
    for (const Record& record : childrenOf(stream, container)) {
        Fields fields(stream, record.body(), record.end());
        double scale = scales.scale;
        switch (record.type) {
        case text::HeaderAtom:
            textLength = 0;
            continue;
        case text::CharsAtom:
            // Chars atoms hold 2 bytes per character, so a body of 20 bytes is 10 characters;
            // bytes atoms hold 1 byte per character.
            textLength = record.length / 2;
            continue;
        case text::BytesAtom:
            textLength = record.length;
            continue;
        case text::StyleTextPropAtom:
            styleRuns(fields, textLength);
            break;
        case text::MasterStyleAtom: {
            const std::uint16_t textType = record.versionAndInstance >> 4;
            masterStyle(fields, textType);
            // A master style of the notes text type follows the notes page size, so it takes
            // notesStyle instead.
            if (textType == notesTextType)
                scale = scales.notesStyle;
            break;
        }
        case text::CFExceptionAtom:
            characterFormat(fields);
            break;
        case text::PFExceptionAtom:
            fields.skip(2);
            paragraphFormat(fields);
            break;
        case text::RulerAtom:
        case text::DefaultRulerAtom:
            ruler(fields);
            break;
        // Other containers are searched one level deeper; other atoms are not text and are
        // skipped.
        default:
            if (record.isContainer())
                scaleBelow(stream, record, scales, depth + 1);
            continue;
        }
        // Each atom is applied with its own reading, so one unreadable atom leaves the others
        // still scaled.
        apply(stream, fields, scale);
    }
}

}  // namespace

void scaleText(std::string& stream, const Record& record, const TextScales& scales)
{
    scaleBelow(stream, record, scales, 0);
}

}  // namespace veltrano::engine::ppt
