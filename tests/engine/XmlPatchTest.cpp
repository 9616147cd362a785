// Writing a part back from the bytes it was read from: only the values the engine changed differ.
#include "engine/ooxml/XmlPart.h"
#include "engine/ooxml/XmlPatch.h"

#include <gtest/gtest.h>

#include <functional>

namespace veltrano::engine::ooxml {
namespace {

struct Case {
    const char* what;
    std::string original;
    std::function<void(pugi::xml_node root)> change;
    std::optional<std::string> expected;  // nothing: written from the tree instead
};

const std::string prolog = "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' standalone='yes'?>\r\n<!-- made by hand -->\r\n";

TEST(XmlPatch, OnlyTheChangedValuesDiffer)
{
    const auto setCx = [](pugi::xml_node root) { root.attribute("cx").set_value("20"); };
    const std::vector<Case> cases = {
        {"nothing changed: every byte kept",
         prolog + "<a x = '1'  y=\"a&#10;b&#x9;c\td\"\r\n z='&apos;&gt;'><t> </t>\t<t xml:space=\"preserve\"> x </t>"
                  "<![CDATA[ <b> ]]><?pi  keep\r\nme?><e></e></a>\r\n",
         [](pugi::xml_node) {}, std::nullopt},
        {"a value changed in its own quotes, the spacing around it kept",
         prolog + "<a:x xmlns:a=\"u\"  cx = '10' name=\"A &amp; B\"\t>\r\n <a:t> </a:t></a:x>", setCx,
         prolog + "<a:x xmlns:a=\"u\"  cx = '20' name=\"A &amp; B\"\t>\r\n <a:t> </a:t></a:x>"},
        {"a value written with what its quotes need escaped",
         "<a cx='1'/>", [](pugi::xml_node root) { root.attribute("cx").set_value("a\"b'<c&d\n\t\r"); },
         "<a cx='a\"b&apos;&lt;c&amp;d&#10;&#9;&#13;'/>"},
        {"an added attribute behind the last one, inside an empty tag",
         "<p:sldSz cx=\"1\" cy=\"2\" />",
         [](pugi::xml_node root) { root.append_attribute("type").set_value("screen4x3"); },
         "<p:sldSz cx=\"1\" cy=\"2\" type=\"screen4x3\" />"},
        {"an element deep inside, after text with > and a document type with one in its subset",
         "<!DOCTYPE a [<!ENTITY e \"x > y\"><!-- ] > -->]>\n<a>&e; a > b<b><c cx=\"10\"/></b></a>",
         [](pugi::xml_node root) { root.child("b").child("c").attribute("cx").set_value("20"); },
         "<!DOCTYPE a [<!ENTITY e \"x > y\"><!-- ] > -->]>\n<a>&e; a > b<b><c cx=\"20\"/></b></a>"},
        {"an encoding the parser reads byte for byte: its bytes kept",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a name=\"\xE9t\xE9\" cx=\"1\"/>", setCx,
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a name=\"\xE9t\xE9\" cx=\"20\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer(c.original.data(), c.original.size(), keepEverything));
        c.change(document.document_element());
        const auto patched = patchedOriginal(document, c.original);
        ASSERT_TRUE(patched);
        EXPECT_EQ(*patched, c.expected.value_or(c.original));
    }
}

TEST(XmlPatch, WritesTheTreeWholeWhereTheBytesNoLongerLineUp)
{
    const std::vector<Case> cases = {
        {"an element added", "<a><b cx=\"1\"/></a>",
         [](pugi::xml_node root) { root.insert_child_after("c", root.child("b")).append_attribute("cx") = "2"; },
         "<a><b cx=\"1\"/><c cx=\"2\"/></a>"},
        {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a cx=\"\xE9\"/>",
         [](pugi::xml_node) {}, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a cx=\"\xC3\xA9\"/>"},
        {"UTF-16", std::string("\xFF\xFE<\0a\0/\0>\0", 10), [](pugi::xml_node) {}, "\xEF\xBB\xBF<a/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer(c.original.data(), c.original.size(), keepEverything));
        c.change(document.document_element());
        EXPECT_FALSE(patchedOriginal(document, c.original));
        EXPECT_EQ(serialize(document, c.original), *c.expected);
    }
}

}  // namespace
}  // namespace veltrano::engine::ooxml
