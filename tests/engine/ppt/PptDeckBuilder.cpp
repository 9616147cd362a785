/*
 * Writes a small PowerPoint 97-2003 deck byte by byte and reports where its shapes and text sizes
 * landed. StreamBuilder assembles records as Node trees whose bodies carry string marks; serialize
 * appends each tree to the document stream and records each mark's body offset. Only after all
 * records are written does build turn marks into the stream offsets of shapes, text sizes and the
 * DocumentAtom. buildPptDeck then adds the Current User record, which needs the last edit's
 * offset, and an optional Pictures stream. writeCompoundFile lays all the streams into one
 * compound file and returns where each stream starts.
 */
#include "ppt/PptDeckBuilder.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace veltrano::engine::testing {

namespace {

// Overwrites bytes already in `out`, low byte first; it never grows the string, so `at + 1` must
// lie inside it.
void put16(std::string& out, std::size_t at, std::uint32_t value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Same as put16 for four bytes; `at + 3` must lie inside `out`.
void put32(std::string& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads four little-endian bytes, starting from the highest so each shift makes room for the next
// lower byte.
std::uint32_t get32(const std::string& in, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(in[at + i]);
    return value;
}

// le16 and le32 build fresh fields for appending, where put16 and put32 patch existing ones.
std::string le16(std::uint32_t value)
{
    std::string out(2, '\0');
    put16(out, 0, value);
    return out;
}

std::string le32(std::uint32_t value)
{
    std::string out(4, '\0');
    put32(out, 0, value);
    return out;
}

// A record: an atom with `body`, or a container of `children`. `mark` names its body's offset.
struct Node {
    // Version in the low 4 bits, instance in the upper 12, as atom and container pack them.
    std::uint16_t versionAndInstance = 0;
    std::uint16_t type = 0;
    std::string body;
    std::vector<Node> children;
    std::string mark;
};

Node atom(std::uint16_t version, std::uint16_t instance, std::uint16_t type, std::string body, std::string mark = {})
{
    // The instance is shifted past the 4-bit version; bits beyond 12 are cut off by the 16-bit
    // cast.
    return {static_cast<std::uint16_t>(version | (instance << 4)), type, std::move(body), {}, std::move(mark)};
}

Node container(std::uint16_t type, std::vector<Node> children, std::uint16_t instance = 0, std::string mark = {})
{
    // Version 0xF marks a container; its body stays empty because serialize writes its children
    // instead.
    return {static_cast<std::uint16_t>(0xF | (instance << 4)), type, {}, std::move(children), std::move(mark)};
}

void serialize(const Node& node, std::string& out, std::map<std::string, std::size_t>& marks)
{
    // The header goes out with length 0 and is patched once all children are written, so a
    // container's length covers every nested record. Example: an atom with a 16-byte body gets
    // length 16 and takes 24 bytes.
    const std::size_t header = out.size();
    out += le16(node.versionAndInstance) + le16(node.type) + le32(0);
    // A mark holds the body's offset, just past the 8-byte header; a mark used twice keeps the
    // later record's offset.
    if (!node.mark.empty())
        marks[node.mark] = out.size();
    if (node.children.empty())
        out += node.body;
    for (const Node& child : node.children)
        serialize(child, out, marks);
    put32(out, header + 4, static_cast<std::uint32_t>(out.size() - header - 8));
}

struct Rect {
    std::int32_t top, left, right, bottom;
};

// Small anchors hold four 16-bit fields (8 bytes) and large ones four 32-bit fields (16 bytes),
// both top, left, right, bottom; child anchors store left, top, right, bottom. Small values are
// cut to 16 bits.
std::string anchorBody(PptAnchorKind kind, const Rect& r)
{
    if (kind == PptAnchorKind::Small)
        return le16(static_cast<std::uint16_t>(r.top)) + le16(static_cast<std::uint16_t>(r.left))
             + le16(static_cast<std::uint16_t>(r.right)) + le16(static_cast<std::uint16_t>(r.bottom));
    if (kind == PptAnchorKind::Child)
        return le32(r.left) + le32(r.top) + le32(r.right) + le32(r.bottom);
    return le32(r.top) + le32(r.left) + le32(r.right) + le32(r.bottom);
}

// Builds the PowerPoint Document stream for one recipe. Page builders set page_ before making
// shapes and text atoms, because page_ and copy_ form the mark keys. shapes_ and keys_ grow in
// step, and pendingText_ holds body-relative offsets; build turns all of them into stream offsets
// at its end. lastEdit is meaningful only after build.
class StreamBuilder {
public:
    StreamBuilder(const PptRecipe& recipe, BuiltPpt& built) : recipe_(recipe), built_(built) {}

    std::string build();
    std::uint32_t lastEdit() const { return lastEdit_; }

private:
    // Records the shape with anchor and properties offsets still 0 and returns its record: an FSP
    // with a fresh shape id, the property table and the anchor, plus a text container when text is
    // given. The key includes copy_, so a fast save's second slide 1 gets marks of its own.
    Node shape(const std::string& name, PptAnchorKind kind, const Rect& rect, std::uint32_t extraFlags = 0,
               std::vector<Node> text = {})
    {
        const std::string key = page_ + "/" + name + "/" + std::to_string(copy_);
        shapes_.push_back({name, page_, kind, 0, 0, live()});
        keys_.push_back(key);
        std::string properties;
        const std::pair<std::uint16_t, std::uint32_t> table[] = {
            {0x01CB, 12700}, {0x0081, 91440}, {0x0082, 45720}, {0x0083, 91440}, {0x0084, 45720}, {0x0181, 0x0000FF}};
        for (const auto& [id, value] : table)
            properties += le16(id) + le32(value);
        // Child anchors use the group-member anchor record; every other kind uses the client
        // anchor record that the checks rescale.
        const std::uint16_t anchorType = kind == PptAnchorKind::Child ? 0xF00F : 0xF010;
        Node shape = container(0xF004, {atom(2, 1, 0xF00A, le32(nextShapeId_++) + le32(0x0A00 | extraFlags)),
                                        atom(3, 6, 0xF00B, properties, key + "/properties"),
                                        atom(0, 0, anchorType, anchorBody(kind, rect), key + "/anchor")});
        if (!text.empty())
            shape.children.push_back(container(0xF00D, std::move(text)));
        return shape;
    }

    // Only slide 1 and the document are written twice, by a fast save; their first copies are stale.
    bool live() const { return !(recipe_.fastSaved && copy_ == 0 && (page_ == "slide 1" || page_ == "document")); }

    // A text atom whose sizes lie at the given offsets of its body.
    Node textAtom(std::uint16_t instance, std::uint16_t type, std::string body, const std::string& what,
                  std::initializer_list<std::pair<std::size_t, bool>> sizes, bool followsNotes = false)
    {
        // Each size is queued with an offset relative to this atom's body; build adds the body's
        // stream offset once the marks are known.
        const std::string key = page_ + "/" + what + "/" + std::to_string(copy_);
        for (const auto& [at, fontSize] : sizes)
            pendingText_.push_back({key, {what, at, fontSize, followsNotes, live()}});
        return atom(0, instance, type, std::move(body), key);
    }

    std::vector<Node> text(const std::string& characters, std::string style, const std::string& what,
                           std::initializer_list<std::pair<std::size_t, bool>> sizes, bool followsNotes = false)
    {
        // Each char becomes one little-endian 16-bit unit holding its byte value.
        std::string utf16;
        for (const char c : characters)
            utf16 += le16(static_cast<unsigned char>(c));
        // A header atom, the characters, then the style atom carrying the sizes.
        return {atom(0, 0, 0x0F9F, le32(4)), atom(0, 0, 0x0FA0, utf16),
                textAtom(0, 0x0FA1, std::move(style), what, sizes, followsNotes)};
    }

    Node group()
    {
        // The group's own shape: a 16-byte atom of four 32-bit values (0, 0, 1000, 1000) and an
        // FSP with a fresh id.
        Node groupShape = container(0xF004, {atom(1, 0, 0xF009, le32(0) + le32(0) + le32(1000) + le32(1000)),
                                             atom(2, 0, 0xF00A, le32(nextShapeId_++) + le32(0x0201))});
        // The group's own anchor goes after its FSP, as shape() does for every shape.
        const std::string key = page_ + "/Group/" + std::to_string(copy_);
        // A small anchor, so the checks rescale the group as a whole while its members' child
        // anchors must stay as written.
        shapes_.push_back({"Group", page_, PptAnchorKind::Small, 0, 0, live()});
        keys_.push_back(key);
        groupShape.children.push_back(atom(0, 0, 0xF010, anchorBody(PptAnchorKind::Small, {3000, 3500, 5500, 4100}),
                                           key + "/anchor"));
        // Both members sit beside the group's own shape in one shape-group container and take the
        // next two shape ids.
        return container(0xF003, {groupShape, shape("Member A", PptAnchorKind::Child, {0, 0, 480, 1000}, 0x2),
                                  shape("Member B", PptAnchorKind::Child, {520, 0, 1000, 1000}, 0x2)});
    }

    Node drawing(std::vector<Node> shapes)
    {
        // The tree opens with the drawing's own first shape (an all-zero 16-byte atom and its
        // FSP), then the given shapes in order.
        std::vector<Node> tree {container(0xF004, {atom(1, 0, 0xF009, std::string(16, '\0')),
                                                   atom(2, 0, 0xF00A, le32(nextShapeId_++) + le32(0x0005))})};
        for (Node& s : shapes)
            tree.push_back(std::move(s));
        // The shape count including that first shape, then the next free shape id. Example: a
        // slide with Title and Box gives 3, slide 1 with its group 4.
        const std::string drawingData = le32(static_cast<std::uint32_t>(tree.size())) + le32(nextShapeId_);
        // Each drawing takes the next instance number, starting at 1; a fast save's second slide 1
        // takes another.
        return container(0x040C, {container(0xF002, {atom(0, ++drawings_, 0xF008, drawingData),
                                                     container(0xF003, std::move(tree))})});
    }

    std::string slideAtom(std::uint32_t masterId, std::uint32_t notesId)
    {
        // 24 bytes: four zero bytes, eight more, the master id, the notes id and two 16-bit zeros.
        // RecordPastParent relies on this size.
        return le32(0) + std::string(8, '\0') + le32(masterId) + le32(notesId) + le16(0) + le16(0);
    }

    Node slide(int number)
    {
        page_ = "slide " + std::to_string(number);
        std::vector<Node> shapes {shape("Title", PptAnchorKind::Large, {300, 500, 5260, 1100})};
        // FarAnchor moves slide 1's Box right edge to 30000, far past the default 5760-unit width.
        const std::int32_t boxRight = recipe_.flaw == PptFlaw::FarAnchor && number == 1 ? 30000 : 4700;
        std::vector<Node> boxText;
        if (number == 1) {
            // Paragraphs: centred, spaceBefore -40 (absolute), leftMargin 288, indent -144; characters:
            // bold, font 0, 24 pt.
            const std::string style = le32(9) + le16(0) + le32(0x2D00) + le16(1) + le16(static_cast<std::uint16_t>(-40))
                                    + le16(288) + le16(static_cast<std::uint16_t>(-144)) + le32(9) + le32(0x30001)
                                    + le16(1) + le16(0) + le16(24);
            // Size offsets in `style`: 12 spaceBefore (-40), 14 leftMargin (288) and 16 indent
            // (-144) are lengths, and 30 is the 24 pt font size, reached past
            // 4+2+4+2+2+2+2+4+4+2+2 = 30 bytes.
            boxText = text("Box text", style, "Box text", {{12, false}, {14, false}, {16, false}, {30, true}});
            // Ruler lengths 576, 144 and 0 lie at offsets 4, 6 and 8, after the 4-byte field.
            boxText.push_back(textAtom(0, 0x0FA6, le32(0x109) + le16(576) + le16(144) + le16(0), "Box ruler",
                                       {{4, false}, {6, false}, {8, false}}));
        }
        shapes.push_back(shape("Box", PptAnchorKind::Small, {1300, 1000, boxRight, 2900}, 0, std::move(boxText)));
        if (number == 1 && recipe_.group)
            shapes.push_back(group());
        // Slide 1 names notes id 0x100 only when notes are built; the notes slide list gives the
        // notes page that id.
        const std::uint32_t notesId = recipe_.notes && number == 1 ? 0x100 : 0;
        // The slide's mark is its page name without copy_, so after a fast save "slide 1" holds
        // the second copy's offset.
        return container(0x03EE, {atom(2, 0, 0x03EF, slideAtom(0x80000000, notesId)), drawing(std::move(shapes))}, 0,
                         page_);
    }

    // A page of the given type: the head atoms, then a drawing with one large-anchored shape, with
    // text when shapeText is given.
    Node singleShapePage(std::uint16_t type, const std::string& page, const std::string& name, std::vector<Node> head,
                         std::vector<Node> shapeText = {})
    {
        page_ = page;
        head.push_back(drawing({shape(name, PptAnchorKind::Large, {400, 400, 3900, 2400}, 0, std::move(shapeText))}));
        return container(type, std::move(head));
    }

    const PptRecipe& recipe_;
    BuiltPpt& built_;
    std::string page_;
    // 0 for the first write, 1 for the fast save's rewrite; part of every mark key.
    int copy_ = 0;
    // Shape ids start at 1024 and keep counting across all drawings.
    std::uint32_t nextShapeId_ = 1024;
    std::uint16_t drawings_ = 0;
    std::vector<PptShape> shapes_;
    std::vector<std::string> keys_;
    std::vector<std::pair<std::string, PptTextSize>> pendingText_;  // offsets in the body of the marked atom
    std::uint32_t lastEdit_ = 0;
};

std::string StreamBuilder::build()
{
    std::string stream;
    std::map<std::string, std::size_t> marks;
    // Unless smallStream is set, a 6000-byte filler atom comes first, so the stream passes the
    // 4096-byte mini-stream cutoff and goes into regular sectors; it also shifts every later
    // offset.
    if (!recipe_.smallStream)
        serialize(atom(0, 0, 0x0FBA, std::string(6000, '\0')), stream, marks);

    // Persist ids: 1 the document, 2 the main master, then the slides, then notes page, notes
    // master and handout.
    std::vector<std::uint32_t> offsets;
    // Appends the next persist object: its id is its index plus 1, and its offset is where its
    // header starts.
    const auto persist = [&](const Node& node) {
        offsets.push_back(static_cast<std::uint32_t>(stream.size()));
        serialize(node, stream, marks);
    };
    offsets.push_back(0);  // the document's, known once it is written
    page_ = "master";
    // Sizes: body style at 6 (288) and 12 (32 pt), notes style at 10 (12 pt, follows notes),
    // centred body style at 12 (20 pt).
    persist(container(0x03F8, {atom(2, 0, 0x03EF, slideAtom(0, 0)),
                               textAtom(1, 0x0FA3, le16(1) + le32(0x100) + le16(288) + le32(0x20000) + le16(32),
                                        "body style", {{6, false}, {12, true}}),
                               textAtom(2, 0x0FA3, le16(1) + le32(0) + le32(0x20000) + le16(12), "notes style",
                                        {{10, true}}, true),
                               textAtom(5, 0x0FA3, le16(1) + le16(0) + le32(0) + le32(0x20000) + le16(20),
                                        "centred body style", {{12, true}}),
                               drawing({shape("Master Title", PptAnchorKind::Large, {200, 300, 5460, 900})})}));
    for (int i = 1; i <= recipe_.slides; ++i)
        persist(slide(i));
    // The id the notes page is about to get: with one slide, offsets holds 3 entries, so notes
    // page 4, notes master 5 and handout 6.
    const std::uint32_t notesPage = static_cast<std::uint32_t>(offsets.size() + 1);
    if (recipe_.notes) {
        page_ = "notes 1";
        // The notes text's 12 pt size lies at offset 18 of its style body.
        persist(singleShapePage(0x03F0, "notes 1", "Notes Box", {atom(1, 0, 0x03F1, le32(256) + le16(0) + le16(0))},
                                text("Note", le32(5) + le16(0) + le32(0) + le32(5) + le32(0x20000) + le16(12),
                                     "notes text", {{18, true}}, true)));
        persist(singleShapePage(0x03F0, "notes master", "Notes Master Box",
                                {atom(1, 0, 0x03F1, le32(0) + le16(0) + le16(0))}));
        persist(singleShapePage(0x0FC9, "handout", "Handout Box", {}));
    }

    // A slide list of the given instance, one 20-byte atom per (persist id, slide id) pair; the
    // instance 0 list puts slide 1's title text after slide id 256's atom.
    const auto slideList = [&](std::uint16_t instance, std::vector<std::pair<std::uint32_t, std::uint32_t>> items) {
        std::vector<Node> atoms;
        for (const auto& [persistId, slideId] : items) {
            atoms.push_back(atom(0, 0, 0x03F3, le32(persistId) + le32(0) + le32(0) + le32(slideId) + le32(0)));
            if (instance == 0 && slideId == 256) {
                // Slide 1's title text, 44 pt.
                atoms.push_back(atom(0, 0, 0x0F9F, le32(0)));
                atoms.push_back(atom(0, 0, 0x0FA8, "Title"));
                // The 44 pt size lies at 18, past 4+2+4+4+4 bytes.
                atoms.push_back(textAtom(0, 0x0FA1, le32(6) + le16(0) + le32(0) + le32(6) + le32(0x20000) + le16(44),
                                         "title text", {{18, true}}));
            }
        }
        return container(0x0FF0, std::move(atoms), instance);
    };
    // A lambda because a fast save writes the document twice; each call queues new text sizes and
    // a document atom mark for the current copy_.
    const auto document = [&] {
        page_ = "document";
        // Slide size at 0 and notes size at 8 (the pairs the checks read); the notes master and
        // handout ids at 24 and 28, 0 without notes.
        std::string body = le32(recipe_.slideWidth) + le32(recipe_.slideHeight) + le32(recipe_.notesWidth)
                         + le32(recipe_.notesHeight) + le32(1) + le32(2)
                         + le32(recipe_.notes ? notesPage + 1 : 0) + le32(recipe_.notes ? notesPage + 2 : 0)
                         + le16(recipe_.firstSlideNumber) + le16(recipe_.slideSizeType) + std::string(4, '\0');
        std::vector<std::pair<std::uint32_t, std::uint32_t>> slides;
        // Slide i gets persist id 2 + i and slide id 255 + i, so slide 1 is persist 3 with slide
        // id 256.
        for (int i = 1; i <= recipe_.slides; ++i)
            slides.push_back({static_cast<std::uint32_t>(2 + i), static_cast<std::uint32_t>(255 + i)});
        const Node environment = container(
            0x03F2, {textAtom(4, 0x0FA3, le16(1) + le32(0) + le32(0x20000) + le16(18), "default style", {{10, true}}),
                     textAtom(0, 0x0FA4, le32(0x20000) + le16(18), "default characters", {{4, true}}),
                     textAtom(0, 0x0FA5, le16(0) + le32(0x8000) + le16(576), "default paragraphs", {{6, false}})});
        std::vector<Node> parts {atom(1, 0, 0x03E9, body, "document atom " + std::to_string(copy_)), environment,
                                 slideList(1, {{2, 0x80000000}}), slideList(0, slides)};
        if (recipe_.notes)
            parts.push_back(slideList(2, {{notesPage, 0x100}}));
        return container(0x03E8, std::move(parts));
    };
    // The document's offset fills slot 0 only now, because its body needs the notes ids counted
    // above.
    offsets[0] = static_cast<std::uint32_t>(stream.size());
    serialize(document(), stream, marks);

    // Appends a persist directory, then an edit atom naming it and `previous`, and returns the
    // edit atom's header offset. Each run opens with a 32-bit word, the first id in the low 20
    // bits and the offset count above. Example: {1, {a, b}} writes 1 | 2 << 20, a, b.
    const auto edit = [&](const std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>& runs,
                          std::uint32_t previous) {
        std::string directory;
        for (const auto& [first, runOffsets] : runs) {
            directory += le32(first | (static_cast<std::uint32_t>(runOffsets.size()) << 20));
            for (const std::uint32_t offset : runOffsets)
                directory += le32(offset);
        }
        const auto directoryOffset = static_cast<std::uint32_t>(stream.size());
        serialize(atom(0, 0, 0x1772, directory), stream, marks);
        const auto editOffset = static_cast<std::uint32_t>(stream.size());
        // EditLoop makes the edit name its own offset as the previous one.
        if (recipe_.flaw == PptFlaw::EditLoop)
            previous = editOffset;
        // Among the fields are the previous edit, the directory offset, the document's persist id
        // 1 and one past the last persist id.
        std::string body = le32(256) + le16(0) + std::string(1, '\0') + std::string(1, '\3') + le32(previous)
                         + le32(directoryOffset) + le32(1) + le32(static_cast<std::uint32_t>(offsets.size() + 1))
                         + le16(1) + le16(0);
        // EncryptedEdit appends one more 32-bit field holding that same next id.
        if (recipe_.flaw == PptFlaw::EncryptedEdit)
            body += le32(static_cast<std::uint32_t>(offsets.size() + 1));
        serialize(atom(0, 0, 0x0FF5, body), stream, marks);
        return editOffset;
    };
    // The first edit covers ids 1 onward in one run.
    std::vector<std::uint32_t> firstRun = offsets;
    // PersistOutside adds one extra id whose offset lies far past the stream's end.
    if (recipe_.flaw == PptFlaw::PersistOutside)
        firstRun.push_back(0x7FFFFFF0);
    std::uint32_t lastEdit = edit({{1, firstRun}}, 0);
    // Slide 1 and the document are written again after the first edit, and a second edit lists
    // only them (ids 1 and 3), chaining back to the first; the first copies stay in the stream.
    if (recipe_.fastSaved) {
        copy_ = 1;
        const auto slideOffset = static_cast<std::uint32_t>(stream.size());
        serialize(slide(1), stream, marks);
        const auto documentOffset = static_cast<std::uint32_t>(stream.size());
        serialize(document(), stream, marks);
        lastEdit = edit({{1, {documentOffset}}, {3, {slideOffset}}}, lastEdit);
    }
    if (recipe_.flaw == PptFlaw::RecordPastParent) {
        // Slide 1's drawing claims 16 bytes more than the slide holds.
        const std::size_t drawing = marks.at("slide 1") + 8 + 24;
        put32(stream, drawing + 4, get32(stream, drawing + 4) + 16);
    }

    // Marks are final only now: each shape gets its anchor offset and, where it has a table, its
    // properties offset. The group has no table, so its properties stay 0.
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        PptShape shape = shapes_[i];
        shape.anchor = marks.at(keys_[i] + "/anchor");
        if (marks.count(keys_[i] + "/properties"))
            shape.properties = marks.at(keys_[i] + "/properties");
        built_.shapes.push_back(shape);
    }
    // Each queued offset was relative to its atom's body; adding the mark makes it a stream
    // offset.
    for (const auto& [key, size] : pendingText_) {
        PptTextSize placed = size;
        placed.at += marks.at(key);
        built_.textSizes.push_back(placed);
    }
    // The live DocumentAtom is the copy written last.
    built_.documentAtom = marks.at("document atom " + std::to_string(recipe_.fastSaved ? 1 : 0));
    built_.streamSize = stream.size();
    lastEdit_ = lastEdit;
    return stream;
}

// Returns the whole Current User record, 8-byte header then body.
std::string currentUser(const PptRecipe& recipe, std::uint32_t lastEdit)
{
    // OldCurrentUser writes a 4-byte 8 and eight 'x' bytes, with no record header.
    if (recipe.flaw == PptFlaw::OldCurrentUser)
        return le32(8) + std::string(8, 'x');
    const std::string name = "Veltrano Test";
    const std::uint32_t token = recipe.flaw == PptFlaw::EncryptedToken ? 0xF3D1C4DF : 0xE391C05F;
    // The first field, 0x14 = 20, counts the fixed fields before the name: 4+4+4+2+2+1+1+2 bytes.
    // The third is the newest edit's offset, which readers follow to the live edit. The name is
    // written once as single bytes and, after a 32-bit field, once as UTF-16.
    std::string body = le32(0x14) + le32(token) + le32(lastEdit) + le16(static_cast<std::uint32_t>(name.size()))
                     + le16(0x03F4) + std::string(1, '\3') + std::string(1, '\0') + le16(0) + name + le32(8);
    for (const char c : name)
        body += le16(static_cast<unsigned char>(c));
    return le16(0) + le16(0x0FF6) + le32(static_cast<std::uint32_t>(body.size())) + body;
}

struct Stream {
    std::string name;
    std::string bytes;
};

// An OLE compound file ([MS-CFB], 512-byte sectors) holding `streams` below its root, each laid out in one piece:
// streams under 4096 bytes in the mini stream, the others in sectors of their own. Returns the
// file offset of each stream's first byte.
std::vector<std::uint64_t> writeCompoundFile(const std::string& path, const std::vector<Stream>& streams)
{
    constexpr std::uint32_t sector = 512;  // version 3, as PowerPoint writes them
    const auto sectorsFor = [&](std::uint64_t bytes) {
        return static_cast<std::uint32_t>((bytes + sector - 1) / sector);
    };
    // Small streams take 64-byte mini sectors, rounded up; big ones take whole 512-byte sectors.
    std::uint64_t miniBytes = 0;
    std::uint32_t bigSectors = 0;
    for (const Stream& s : streams) {
        if (s.bytes.size() < 4096)
            miniBytes += (s.bytes.size() + 63) / 64 * 64;
        else
            bigSectors += sectorsFor(s.bytes.size());
    }
    const std::uint32_t miniSectors = sectorsFor(miniBytes);
    // Four bytes of mini FAT per 64-byte mini sector.
    const std::uint32_t miniFatSectors = sectorsFor(miniBytes / 64 * 4);
    // One 128-byte entry per stream, plus the root.
    const std::uint32_t directorySectors = sectorsFor((streams.size() + 1) * 128);
    // Past 109 allocation table sectors the header's list goes on in DIFAT sectors.
    const std::uint32_t perSector = sector / 4;
    // Grows the FAT until its 128 entries per sector cover every sector, the FAT and DIFAT sectors
    // included. Each DIFAT sector lists 127 FAT sectors and chains on with its last slot, so 110
    // FAT sectors need (1 + 126) / 127 = 1.
    std::uint32_t fatSectors = 1;
    std::uint32_t difatSectors = 0;
    for (;;) {
        difatSectors = fatSectors > 109 ? (fatSectors - 109 + perSector - 2) / (perSector - 1) : 0;
        if (fatSectors * perSector
            >= fatSectors + difatSectors + directorySectors + miniFatSectors + miniSectors + bigSectors)
            break;
        ++fatSectors;
    }
    const std::uint32_t total = fatSectors + directorySectors + miniFatSectors + miniSectors + bigSectors;

    // One 512-byte header, then the sectors in this order: FAT, DIFAT, directory, mini FAT, mini
    // stream, big streams; at(s) maps sector s past the header.
    std::string file(static_cast<std::size_t>(sector) * (total + 1), '\0');
    const auto at = [&](std::uint32_t s) { return static_cast<std::size_t>(s + 1) * sector; };
    // The FAT starts all free; chainOf links `count` consecutive sectors and marks the last as end
    // of chain.
    std::vector<std::uint32_t> fat(fatSectors * (sector / 4), 0xFFFFFFFF);
    const auto chainOf = [&](std::uint32_t first, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i)
            fat[first + i] = i + 1 == count ? 0xFFFFFFFE : first + i + 1;
    };
    // FAT and DIFAT sectors carry the [MS-CFB] markers for their own kinds instead of chains.
    for (std::uint32_t i = 0; i < fatSectors; ++i)
        fat[i] = 0xFFFFFFFD;
    for (std::uint32_t i = 0; i < difatSectors; ++i) {
        const std::uint32_t difat = fatSectors + i;
        fat[difat] = 0xFFFFFFFC;
        // Each DIFAT sector names up to 127 FAT sectors from 109 onward, free marks past the last
        // one; its last slot points to the next DIFAT sector or ends the chain.
        for (std::uint32_t k = 0; k + 1 < perSector; ++k) {
            const std::uint32_t listed = 109 + i * (perSector - 1) + k;
            put32(file, at(difat) + k * 4, listed < fatSectors ? listed : 0xFFFFFFFF);
        }
        put32(file, at(difat) + (perSector - 1) * 4, i + 1 < difatSectors ? difat + 1 : 0xFFFFFFFE);
    }
    const std::uint32_t directoryStart = fatSectors + difatSectors;
    const std::uint32_t miniFatStart = directoryStart + directorySectors;
    const std::uint32_t miniStart = miniFatStart + miniFatSectors;
    chainOf(directoryStart, directorySectors);
    chainOf(miniFatStart, miniFatSectors);
    chainOf(miniStart, miniSectors);

    // Signature, minor version 0x3E, major version 3, byte-order mark, 2^9 = 512-byte sectors and
    // 2^6 = 64-byte mini sectors, then the FAT, directory, mini FAT and DIFAT counts and starts.
    // The 4096 at 0x38 is the same mini-stream cutoff used above.
    file.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    put16(file, 0x18, 0x3E);
    put16(file, 0x1A, 3);
    put16(file, 0x1C, 0xFFFE);
    put16(file, 0x1E, 9);
    put16(file, 0x20, 6);
    put32(file, 0x2C, fatSectors);
    put32(file, 0x30, directoryStart);
    put32(file, 0x38, 4096);
    put32(file, 0x3C, miniFatSectors ? miniFatStart : 0xFFFFFFFE);
    put32(file, 0x40, miniFatSectors);
    put32(file, 0x44, difatSectors ? fatSectors : 0xFFFFFFFE);
    put32(file, 0x48, difatSectors);
    // The header lists the first 109 FAT sectors, which are sectors 0 onward since the FAT comes
    // first.
    for (std::uint32_t i = 0; i < 109; ++i)
        put32(file, 0x4C + i * 4, i < fatSectors ? i : 0xFFFFFFFF);

    // Directory: the root, then the streams; the streams form a tree ordered by name length.
    std::vector<std::size_t> order(streams.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Only name lengths are compared; names of equal length get no defined order.
    std::sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return streams[a].name.size() < streams[b].name.size(); });
    // Fills one 128-byte entry: UTF-16 name, name size in bytes with its terminator (22 for "Root
    // Entry"), type, colour, empty sibling and child links, start sector and the size's low 32
    // bits.
    const auto entry = [&](std::size_t index, const std::string& name, int type, std::uint32_t start,
                           std::uint64_t size) {
        const std::size_t e = at(directoryStart) + index * 128;
        for (std::size_t i = 0; i < name.size(); ++i)
            put16(file, e + i * 2, static_cast<unsigned char>(name[i]));
        put16(file, e + 0x40, static_cast<std::uint32_t>((name.size() + 1) * 2));
        file[e + 0x42] = static_cast<char>(type);
        file[e + 0x43] = 1;  // black
        put32(file, e + 0x44, 0xFFFFFFFF);
        put32(file, e + 0x48, 0xFFFFFFFF);
        put32(file, e + 0x4C, 0xFFFFFFFF);
        put32(file, e + 0x74, start);
        put32(file, e + 0x78, static_cast<std::uint32_t>(size));
    };
    // Unused entries in the last directory sector still get empty sibling and child links.
    for (std::size_t e = streams.size() + 1; e < directorySectors * (sector / 128); ++e) {
        const std::size_t raw = at(directoryStart) + e * 128;
        put32(file, raw + 0x44, 0xFFFFFFFF);
        put32(file, raw + 0x48, 0xFFFFFFFF);
        put32(file, raw + 0x4C, 0xFFFFFFFF);
    }
    // The root owns the mini stream: its start is the first mini sector and its size the rounded
    // mini-stream length.
    entry(0, "Root Entry", 5, miniSectors ? miniStart : 0xFFFFFFFE, miniBytes);
    // A balanced tree of the sorted streams, each node's children the middles of its halves.
    const auto link = [&](auto&& self, std::size_t from, std::size_t to) -> std::uint32_t {
        if (from >= to)
            return 0xFFFFFFFF;
        // Example with three sorted streams 0..2: 1 is the top, 0 its left and 2 its right. Entry
        // indexes are order + 1 because the root takes entry 0.
        const std::size_t middle = (from + to) / 2;
        const std::size_t e = at(directoryStart) + (order[middle] + 1) * 128;
        put32(file, e + 0x44, self(self, from, middle));
        put32(file, e + 0x48, self(self, middle + 1, to));
        return static_cast<std::uint32_t>(order[middle] + 1);
    };

    std::vector<std::uint64_t> fileOffsets;
    std::vector<std::uint32_t> miniFat;
    std::uint32_t nextBig = miniStart + miniSectors;
    // Each stream lies in one contiguous piece. Mini sectors run in order inside the contiguous
    // mini-stream sectors, so first * 64 past the mini stream's start is the stream's file offset;
    // an empty stream takes no mini sectors and starts at end of chain.
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const std::string& bytes = streams[i].bytes;
        if (bytes.size() < 4096) {
            const auto first = static_cast<std::uint32_t>(miniFat.size());
            const auto count = static_cast<std::uint32_t>((bytes.size() + 63) / 64);
            for (std::uint32_t m = 0; m < count; ++m)
                miniFat.push_back(m + 1 == count ? 0xFFFFFFFE : first + m + 1);
            fileOffsets.push_back(at(miniStart) + static_cast<std::uint64_t>(first) * 64);
            entry(i + 1, streams[i].name, 2, count ? first : 0xFFFFFFFE, bytes.size());
        } else {
            const std::uint32_t count = sectorsFor(bytes.size());
            chainOf(nextBig, count);
            fileOffsets.push_back(at(nextBig));
            entry(i + 1, streams[i].name, 2, nextBig, bytes.size());
            nextBig += count;
        }
        // The tail of the last sector or mini sector stays zero.
        file.replace(static_cast<std::size_t>(fileOffsets.back()), bytes.size(), bytes);
    }
    const std::size_t root = at(directoryStart);
    // The tree is linked after every entry is written, because entry() resets the sibling links
    // that link() sets.
    put32(file, root + 0x4C, link(link, 0, order.size()));
    for (std::size_t i = 0; i < miniFatSectors * (sector / 4); ++i)
        put32(file, at(miniFatStart) + i * 4, i < miniFat.size() ? miniFat[i] : 0xFFFFFFFF);
    // FAT entry i lives in FAT sector i / 128 at slot i % 128.
    for (std::size_t i = 0; i < fat.size(); ++i)
        put32(file, at(i / (sector / 4)) + (i % (sector / 4)) * 4, fat[i]);
    std::ofstream(path, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
    return fileOffsets;
}

}  // namespace

// The document stream is built first: the Current User record needs its last edit offset. It is
// also the first stream, so front() is its file offset.
BuiltPpt buildPptDeck(const std::string& path, const PptRecipe& recipe)
{
    BuiltPpt built;
    StreamBuilder builder(recipe, built);
    std::vector<Stream> streams;
    streams.push_back({"PowerPoint Document", builder.build()});
    if (recipe.flaw != PptFlaw::NoCurrentUser)
        streams.push_back({"Current User", currentUser(recipe, builder.lastEdit())});
    if (recipe.picturesSize) {
        std::string pictures(recipe.picturesSize, '\0');
        // A linear congruential generator with a fixed seed fills Pictures, so each build writes
        // the same bytes; each byte is the state's top 8 bits.
        std::uint32_t state = 12345;
        for (char& c : pictures) {
            state = state * 1103515245 + 12345;
            c = static_cast<char>(state >> 24);
        }
        streams.push_back({"Pictures", pictures});
    }
    built.streamFileOffset = writeCompoundFile(path, streams).front();
    return built;
}

// Only the width and size type change; the height keeps its default 4320, giving 7680 by 4320
// master units.
PptRecipe widescreenPpt(int slides)
{
    PptRecipe recipe;
    recipe.slideWidth = 7680;
    recipe.slideSizeType = 6;
    recipe.slides = slides;
    return recipe;
}

}  // namespace veltrano::engine::testing
