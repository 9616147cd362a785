#include "engine/ooxml/XmlPart.h"

#include "engine/EngineFailure.h"
#include "engine/package/SourceFile.h"
#include "engine/package/ZipPackage.h"

#include <sstream>

namespace veltrano::engine::ooxml {

namespace {

// Real parts nest a few dozen levels; far deeper nesting only serves to exhaust the stack.
constexpr int maxDepth = 256;

bool nestsTooDeeply(const pugi::xml_node& root)
{
    int depth = 0;
    pugi::xml_node node = root;
    while (node) {
        if (node.first_child()) {
            node = node.first_child();
            if (++depth > maxDepth)
                return true;
            continue;
        }
        while (node && !node.next_sibling() && node != root) {
            node = node.parent();
            --depth;
        }
        if (!node || node == root)
            break;
        node = node.next_sibling();
    }
    return false;
}

}  // namespace

std::unique_ptr<pugi::xml_document> readXmlPart(const ZipPackage& package, const std::string& partName)
{
    return parseXmlPart(package, partName, package.read(partName));
}

std::unique_ptr<pugi::xml_document> parseXmlPart(const ZipPackage& package, const std::string& partName,
                                                 const std::string& bytes)
{
    auto document = std::make_unique<pugi::xml_document>();
    const unsigned flags = pugi::parse_full & ~pugi::parse_doctype;
    const pugi::xml_parse_result result = document->load_buffer(bytes.data(), bytes.size(), flags);
    if (!result || !document->document_element())
        throw Failure(failure::Damaged, "The file " + quoted(package.file().path()) + " is damaged: its part \""
                                            + partName + "\" is not well-formed XML ("
                                            + (result ? "no root element" : result.description()) + ").");
    if (nestsTooDeeply(*document))
        throw Failure(failure::Damaged, "The file " + quoted(package.file().path()) + " is damaged: its part \""
                                            + partName + "\" nests elements too deeply.");
    return document;
}

std::string serialize(pugi::xml_document& document)
{
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_declaration && node.attribute("encoding"))
            node.attribute("encoding").set_value("UTF-8");
    }
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

}  // namespace veltrano::engine::ooxml
