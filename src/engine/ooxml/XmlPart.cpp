#include "engine/ooxml/XmlPart.h"

#include "engine/EngineFailure.h"
#include "engine/ooxml/XmlPatch.h"
#include "engine/package/SourceFile.h"
#include "engine/package/ZipPackage.h"

#include <cstring>

namespace veltrano::engine::ooxml {

namespace {

// Real parts nest a few dozen levels; far deeper nesting only serves to exhaust the stack.
constexpr int maxDepth = 256;

// pugixml's own walk: far cheaper than stepping from node to node through its interface.
class DepthCheck : public pugi::xml_tree_walker {
public:
    bool tooDeep = false;

    bool for_each(pugi::xml_node&) override
    {
        tooDeep = depth() >= maxDepth;
        return !tooDeep;
    }
};

bool nestsTooDeeply(pugi::xml_document& document)
{
    DepthCheck check;
    document.traverse(check);
    return check.tooDeep;
}

// Gathers the serialized bytes, writing each carriage return as a character reference: pugixml
// writes those in text raw, and every reader turns a raw one into a line feed.
class EscapingWriter : public pugi::xml_writer {
public:
    std::string bytes;
    bool escaped = false;

    void write(const void* data, std::size_t size) override
    {
        const char* from = static_cast<const char*>(data);
        const char* const end = from + size;
        while (const void* found = std::memchr(from, '\r', static_cast<std::size_t>(end - from))) {
            const char* cr = static_cast<const char*>(found);
            bytes.append(from, cr);
            bytes += "&#13;";
            escaped = true;
            from = cr + 1;
        }
        bytes.append(from, end);
    }
};

EscapingWriter written(const pugi::xml_document& document, std::size_t expectedSize, unsigned extraFlags)
{
    EscapingWriter writer;
    writer.bytes.reserve(expectedSize + expectedSize / 16);
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration | extraFlags, pugi::encoding_utf8);
    return writer;
}

bool startsWithByteOrderMark(std::string_view bytes)
{
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE");
}

// A processing instruction keeps its raw line ends, which readers see as line feeds; once they are
// line feeds, every carriage return left in the tree came from a character reference.
class InstructionLineEnds : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() != pugi::node_pi || !std::strchr(node.value(), '\r'))
            return true;
        std::string value = node.value();
        for (auto at = value.find('\r'); at != std::string::npos; at = value.find('\r', at)) {
            if (at + 1 < value.size() && value[at + 1] == '\n')
                value.erase(at, 1);
            else
                value[at] = '\n';
        }
        node.set_value(value.c_str());
        return true;
    }
};

}  // namespace

ParsedPart readXmlPart(const ZipPackage& package, const std::string& partName)
{
    ParsedPart part {package.read(partName), nullptr};
    part.document = parseXmlPart(package, partName, part.original);
    return part;
}

std::unique_ptr<pugi::xml_document> parseXmlPart(const ZipPackage& package, const std::string& partName,
                                                 const std::string& bytes)
{
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_buffer(bytes.data(), bytes.size(), keepEverything);
    if (!result || !document->document_element())
        throw Failure(failure::Damaged, "The file " + quoted(package.file().path()) + " is damaged: its part \""
                                            + partName + "\" is not well-formed XML ("
                                            + (result ? "no root element" : result.description()) + ").");
    if (nestsTooDeeply(*document))
        throw Failure(failure::Damaged, "The file " + quoted(package.file().path()) + " is damaged: its part \""
                                            + partName + "\" nests elements too deeply.");
    return document;
}

std::string serialize(pugi::xml_document& document, std::string_view original)
{
    if (auto patched = patchedOriginal(document, original))
        return std::move(*patched);
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_declaration && node.attribute("encoding"))
            node.attribute("encoding").set_value("UTF-8");
    }
    const std::size_t expectedSize = original.size();
    const unsigned bom = startsWithByteOrderMark(original) ? pugi::format_write_bom : 0;
    EscapingWriter writer = written(document, expectedSize, bom);
    // Only a tree with a carriage return somewhere can have one in an instruction.
    if (writer.escaped) {
        InstructionLineEnds lineEnds;
        document.traverse(lineEnds);
        writer = written(document, expectedSize, bom);
    }
    // Kept until the save: little room to spare.
    if (writer.bytes.capacity() - writer.bytes.size() > writer.bytes.size() / 8)
        writer.bytes.shrink_to_fit();
    return std::move(writer.bytes);
}

}  // namespace veltrano::engine::ooxml
