#include "DeckBuilder.h"

#include "ZipFixture.h"

#include <random>
#include <vector>

namespace veltrano::engine::testing {

namespace {

struct Names {
    std::string p, a, r, relType;
};

Names namesFor(bool strict)
{
    if (strict)
        return {"http://purl.oclc.org/ooxml/presentationml/main", "http://purl.oclc.org/ooxml/drawingml/main",
                "http://purl.oclc.org/ooxml/officeDocument/relationships",
                "http://purl.oclc.org/ooxml/officeDocument/relationships/"};
    return {"http://schemas.openxmlformats.org/presentationml/2006/main",
            "http://schemas.openxmlformats.org/drawingml/2006/main",
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"};
}

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

std::string ns(const Names& n)
{
    return " xmlns:a=\"" + n.a + "\" xmlns:r=\"" + n.r + "\" xmlns:p=\"" + n.p + "\"";
}

std::string num(std::int64_t value)
{
    return std::to_string(value);
}

std::string rels(const std::vector<std::pair<std::string, std::string>>& typeAndTarget, const Names& n)
{
    std::string xml = declaration
                    + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    int id = 1;
    for (const auto& [type, target] : typeAndTarget) {
        const std::string fullType = type.find("://") == std::string::npos ? n.relType + type : type;
        xml += "<Relationship Id=\"rId" + std::to_string(id++) + "\" Type=\"" + fullType + "\" Target=\"" + target + "\"/>";
    }
    return xml + "</Relationships>";
}

std::string treeStart()
{
    return "<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
           "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
           "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>";
}

std::string treeEnd()
{
    return "</p:spTree></p:cSld>";
}

std::string box(const std::string& name, int id, const std::string& x, const std::string& y, std::int64_t cx,
                std::int64_t cy, const std::string& placeholder = "")
{
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + name + "\"/><p:cNvSpPr/><p:nvPr>"
         + placeholder + "</p:nvPr></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"" + x + "\" y=\"" + y + "\"/><a:ext cx=\""
         + num(cx) + "\" cy=\"" + num(cy) + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
         + "<a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"1F4E79\"/></a:solidFill></a:ln></p:spPr>"
         + "<p:txBody><a:bodyPr lIns=\"91440\" tIns=\"45720\" rIns=\"91440\" bIns=\"45720\"/><a:lstStyle/>"
         + "<a:p><a:pPr marL=\"342900\" indent=\"-342900\"><a:lnSpc><a:spcPts val=\"2400\"/></a:lnSpc></a:pPr>"
         + "<a:r><a:rPr lang=\"en-US\" sz=\"2400\" spc=\"100\"/><a:t>" + name + " text</a:t></a:r></a:p></p:txBody></p:sp>";
}

std::string titlePlaceholder()
{
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr>"
           "<p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/>"
           "<a:p><a:r><a:rPr lang=\"en-US\"/><a:t>Title</a:t></a:r></a:p></p:txBody></p:sp>";
}

std::string group()
{
    return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"10\" name=\"Group\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
           "<p:grpSpPr><a:xfrm><a:off x=\"5000000\" y=\"4000000\"/><a:ext cx=\"2000000\" cy=\"1000000\"/>"
           "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"4000000\" cy=\"2000000\"/></a:xfrm></p:grpSpPr>"
           "<p:sp><p:nvSpPr><p:cNvPr id=\"11\" name=\"Group Child\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>"
           "<a:xfrm><a:off x=\"100000\" y=\"200000\"/><a:ext cx=\"3000000\" cy=\"1500000\"/></a:xfrm>"
           "<a:prstGeom prst=\"ellipse\"><a:avLst/></a:prstGeom></p:spPr><p:txBody><a:bodyPr/><a:lstStyle/>"
           "<a:p><a:r><a:rPr lang=\"en-US\" sz=\"1800\"/><a:t>in a group</a:t></a:r></a:p></p:txBody></p:sp></p:grpSp>";
}

std::string table()
{
    std::string cell = "<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\" sz=\"1400\"/>"
                       "<a:t>cell</a:t></a:r></a:p></a:txBody><a:tcPr marL=\"91440\" marR=\"91440\"/></a:tc>";
    std::string row = "<a:tr h=\"370840\">" + cell + cell + "</a:tr>";
    return "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"20\" name=\"Table\"/><p:cNvGraphicFramePr>"
           "<a:graphicFrameLocks noGrp=\"1\"/></p:cNvGraphicFramePr><p:nvPr/></p:nvGraphicFramePr>"
           "<p:xfrm><a:off x=\"457200\" y=\"4572000\"/><a:ext cx=\"4000000\" cy=\"741680\"/></p:xfrm>"
           "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\"><a:tbl>"
           "<a:tblPr firstRow=\"1\" bandRow=\"1\"/><a:tblGrid><a:gridCol w=\"2000000\"/><a:gridCol w=\"2000000\"/>"
           "</a:tblGrid>" + row + row + "</a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
}

std::string picture()
{
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"30\" name=\"Picture\"/><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/>"
           "</p:cNvPicPr><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"rId2\"/><a:stretch><a:fillRect/>"
           "</a:stretch></p:blipFill><p:spPr><a:xfrm><a:off x=\"6000000\" y=\"500000\"/><a:ext cx=\"1500000\" "
           "cy=\"1000000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>";
}

std::string png(std::size_t size, unsigned seed = 42)
{
    // A picture whose bytes do not compress, so any recompression would show.
    std::string bytes = "\x89PNG\r\n\x1a\n";
    std::mt19937 random(seed);
    while (bytes.size() < size)
        bytes += static_cast<char>(random());
    return bytes;
}

std::string theme(const Names& n)
{
    std::string colors;
    for (const char* name : {"dk1", "lt1", "dk2", "lt2", "accent1", "accent2", "accent3", "accent4", "accent5", "accent6",
                             "hlink", "folHlink"})
        colors += std::string("<a:") + name + "><a:srgbClr val=\"336699\"/></a:" + name + ">";
    const std::string fill = "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
    const std::string line = "<a:ln w=\"9525\">" + fill + "</a:ln>";
    const std::string effect = "<a:effectStyle><a:effectLst/></a:effectStyle>";
    return declaration + "<a:theme xmlns:a=\"" + n.a + "\" name=\"Test\"><a:themeElements><a:clrScheme name=\"Test\">"
         + colors + "</a:clrScheme><a:fontScheme name=\"Test\"><a:majorFont><a:latin typeface=\"Liberation Sans\"/>"
         + "<a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont><a:minorFont><a:latin typeface=\"Liberation Sans\"/>"
         + "<a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont></a:fontScheme><a:fmtScheme name=\"Test\">"
         + "<a:fillStyleLst>" + fill + fill + fill + "</a:fillStyleLst><a:lnStyleLst>" + line + line + line
         + "</a:lnStyleLst><a:effectStyleLst>" + effect + effect + effect + "</a:effectStyleLst><a:bgFillStyleLst>"
         + fill + fill + fill + "</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>";
}

std::string textStyles()
{
    return "<p:txStyles><p:titleStyle><a:lvl1pPr><a:defRPr sz=\"4400\"/></a:lvl1pPr></p:titleStyle><p:bodyStyle>"
           "<a:lvl1pPr marL=\"342900\" indent=\"-342900\"><a:defRPr sz=\"3200\"/></a:lvl1pPr></p:bodyStyle>"
           "<p:otherStyle><a:lvl1pPr><a:defRPr sz=\"1800\"/></a:lvl1pPr></p:otherStyle></p:txStyles>";
}

const std::string colorMap = "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" "
                             "accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" "
                             "accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>";

}  // namespace

DeckRecipe widescreen()
{
    DeckRecipe recipe;
    recipe.slideWidth = 12192000;
    recipe.slideHeight = 6858000;
    recipe.slideType.clear();
    return recipe;
}

void buildDeck(const std::string& path, const DeckRecipe& recipe)
{
    const Names n = namesFor(recipe.strict);
    const std::string pml = "application/vnd.openxmlformats-officedocument.presentationml.";
    std::vector<ZipEntry> entries;

    std::string types = declaration + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      + "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      + "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      + "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                      + "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
                      + "<Override PartName=\"/ppt/presentation.xml\" ContentType=\"" + recipe.mainContentType + "\"/>"
                      + "<Override PartName=\"/ppt/slideMasters/slideMaster1.xml\" ContentType=\"" + pml + "slideMaster+xml\"/>"
                      + "<Override PartName=\"/ppt/slideLayouts/slideLayout1.xml\" ContentType=\"" + pml + "slideLayout+xml\"/>"
                      + "<Override PartName=\"/ppt/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>";
    for (int i = 1; i <= recipe.slides; ++i) {
        types += "<Override PartName=\"/ppt/slides/slide" + std::to_string(i) + ".xml\" ContentType=\"" + pml + "slide+xml\"/>";
        if (recipe.notes)
            types += "<Override PartName=\"/ppt/notesSlides/notesSlide" + std::to_string(i) + ".xml\" ContentType=\"" + pml
                   + "notesSlide+xml\"/>";
    }
    if (recipe.notes)
        types += "<Override PartName=\"/ppt/notesMasters/notesMaster1.xml\" ContentType=\"" + pml + "notesMaster+xml\"/>"
               + "<Override PartName=\"/ppt/handoutMasters/handoutMaster1.xml\" ContentType=\"" + pml + "handoutMaster+xml\"/>";
    entries.push_back({"[Content_Types].xml", types + "</Types>"});

    std::vector<std::pair<std::string, std::string>> packageRels = {
        {"officeDocument", "ppt/presentation.xml"},
        {"http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail", "docProps/thumbnail.jpeg"}};
    if (recipe.signature)
        packageRels.push_back(
            {"http://schemas.openxmlformats.org/package/2006/relationships/digital-signature/origin", "_xmlsignatures/origin.sigs"});
    entries.push_back({"_rels/.rels", rels(packageRels, n)});
    entries.push_back({"docProps/thumbnail.jpeg", png(3000), true});

    // Presentation part and its relationships: rId1 master, rId2.. slides, then notes master,
    // handout master and theme.
    std::vector<std::pair<std::string, std::string>> presentationRels = {{"slideMaster", "slideMasters/slideMaster1.xml"}};
    std::string slideIds;
    for (int i = 1; i <= recipe.slides; ++i) {
        presentationRels.push_back({"slide", "slides/slide" + std::to_string(i) + ".xml"});
        slideIds += "<p:sldId id=\"" + std::to_string(255 + i) + "\" r:id=\"rId" + std::to_string(i + 1) + "\"/>";
    }
    std::string notesIds;
    if (recipe.notes) {
        presentationRels.push_back({"notesMaster", "notesMasters/notesMaster1.xml"});
        notesIds = "<p:notesMasterIdLst><p:notesMasterId r:id=\"rId" + std::to_string(presentationRels.size())
                 + "\"/></p:notesMasterIdLst>";
        presentationRels.push_back({"handoutMaster", "/ppt/handoutMasters/handoutMaster1.xml"});
        notesIds += "<p:handoutMasterIdLst><p:handoutMasterId r:id=\"rId" + std::to_string(presentationRels.size())
                  + "\"/></p:handoutMasterIdLst>";
    }
    presentationRels.push_back({"theme", "theme/theme1.xml"});
    std::string presentation = declaration + "<p:presentation" + ns(n)
                             + (recipe.firstSlideNumber ? " firstSlideNum=\"" + std::to_string(*recipe.firstSlideNumber) + "\"" : "")
                             + (recipe.strict ? " conformance=\"strict\"" : "") + ">"
                             + "<p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst>"
                             + notesIds + "<p:sldIdLst>" + slideIds + "</p:sldIdLst>"
                             + "<p:sldSz cx=\"" + num(recipe.slideWidth) + "\" cy=\"" + num(recipe.slideHeight) + "\""
                             + (recipe.slideType.empty() ? "" : " type=\"" + recipe.slideType + "\"") + "/>"
                             + "<p:notesSz cx=\"" + num(recipe.notesWidth) + "\" cy=\"" + num(recipe.notesHeight) + "\"/>"
                             + "<p:defaultTextStyle><a:lvl1pPr defTabSz=\"914400\"><a:defRPr sz=\"1800\"/></a:lvl1pPr>"
                             + "</p:defaultTextStyle>"
                             + (recipe.modifyVerifier ? "<p:modifyVerifier cryptProviderType=\"rsaAES\" cryptAlgorithmClass=\"hash\" "
                                                      "cryptAlgorithmType=\"typeAny\" cryptAlgorithmSid=\"14\" spinCount=\"100000\" "
                                                      "saltData=\"c2FsdA==\" hashData=\"aGFzaA==\"/>"
                                                    : "")
                             + "</p:presentation>";
    entries.push_back({"ppt/presentation.xml", presentation});
    entries.push_back({"ppt/_rels/presentation.xml.rels", rels(presentationRels, n)});

    // Master and layout: the title's geometry comes from here.
    const std::int64_t w = recipe.slideWidth;
    const std::int64_t h = recipe.slideHeight;
    const std::string titleX = recipe.strict ? "0.5in" : "457200";
    entries.push_back({"ppt/slideMasters/slideMaster1.xml",
                       declaration + "<p:sldMaster" + ns(n) + ">" + treeStart()
                           + box("Master Title", 2, titleX, "274638", w - 914400, h / 6, "<p:ph type=\"title\"/>")
                           + treeEnd() + colorMap
                           + "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/></p:sldLayoutIdLst>"
                           + textStyles() + "</p:sldMaster>"});
    entries.push_back({"ppt/slideMasters/_rels/slideMaster1.xml.rels",
                       rels({{"slideLayout", "../slideLayouts/slideLayout1.xml"}, {"theme", "../theme/theme1.xml"}}, n)});
    entries.push_back({"ppt/slideLayouts/slideLayout1.xml",
                       declaration + "<p:sldLayout" + ns(n) + " type=\"title\">" + treeStart()
                           + box("Layout Title", 2, "685800", "2130425", w - 1371600, h / 5, "<p:ph type=\"title\"/>")
                           + treeEnd() + "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>"});
    entries.push_back({"ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                       rels({{"slideMaster", "../slideMasters/slideMaster1.xml"}}, n)});
    entries.push_back({"ppt/theme/theme1.xml", theme(n)});

    for (int i = 1; i <= recipe.slides; ++i) {
        const std::string index = std::to_string(i);
        std::string slide = declaration + "<p:sld" + ns(n) + ">" + treeStart() + titlePlaceholder()
                          + box("Box", 3, "914400", "1828800", 3657600, 1828800) + (recipe.group ? group() : "")
                          + (recipe.table ? table() : "") + (recipe.picture ? picture() : "") + treeEnd()
                          + "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";
        if (i == 1 && !recipe.slideXmlOverride.empty())
            slide = recipe.slideXmlOverride;
        entries.push_back({"ppt/slides/slide" + index + ".xml", slide});
        std::vector<std::pair<std::string, std::string>> slideRels = {{"slideLayout", "../slideLayouts/slideLayout1.xml"},
                                                                     {"image", recipe.picturePerSlide ? "../media/image" + index + ".png" : "../media/image1.png"}};
        if (recipe.notes)
            slideRels.push_back({"notesSlide", "../notesSlides/notesSlide" + index + ".xml"});
        entries.push_back({"ppt/slides/_rels/slide" + index + ".xml.rels", rels(slideRels, n)});
        if (recipe.notes) {
            entries.push_back({"ppt/notesSlides/notesSlide" + index + ".xml",
                               declaration + "<p:notes" + ns(n) + ">" + treeStart()
                                   + box("Notes Box", 2, "685800", "4343400", 5486400, 4114800, "<p:ph type=\"body\" idx=\"1\"/>")
                                   + treeEnd() + "</p:notes>"});
            entries.push_back({"ppt/notesSlides/_rels/notesSlide" + index + ".xml.rels",
                               rels({{"notesMaster", "../notesMasters/notesMaster1.xml"}, {"slide", "../slides/slide" + index + ".xml"}}, n)});
        }
    }
    if (recipe.notes) {
        entries.push_back({"ppt/notesMasters/notesMaster1.xml",
                           declaration + "<p:notesMaster" + ns(n) + ">" + treeStart()
                               + box("Notes Master Box", 2, "685800", "4343400", 5486400, 4114800, "<p:ph type=\"body\" idx=\"1\"/>")
                               + treeEnd() + colorMap + "</p:notesMaster>"});
        entries.push_back({"ppt/notesMasters/_rels/notesMaster1.xml.rels", rels({{"theme", "../theme/theme1.xml"}}, n)});
        entries.push_back({"ppt/handoutMasters/handoutMaster1.xml",
                           declaration + "<p:handoutMaster" + ns(n) + ">" + treeStart()
                               + box("Handout Box", 2, "0", "0", 2971800, 457200) + treeEnd() + colorMap + "</p:handoutMaster>"});
        entries.push_back({"ppt/handoutMasters/_rels/handoutMaster1.xml.rels", rels({{"theme", "../theme/theme1.xml"}}, n)});
    }
    for (int i = 1; recipe.picture && i <= (recipe.picturePerSlide ? recipe.slides : 1); ++i)
        entries.push_back({"ppt/media/image" + std::to_string(i) + ".png", png(recipe.pictureSize, static_cast<unsigned>(i)), true});
    if (recipe.signature)
        entries.push_back({"_xmlsignatures/origin.sigs", ""});
    writeZip(path, entries);
}

std::string compoundFileWithStream(const std::string& streamName)
{
    // Header, one FAT sector (sector 0) and one directory sector (sector 1), 512 bytes each.
    std::string file(512 * 3, '\0');
    const auto put16 = [&](std::size_t at, unsigned value) {
        file[at] = static_cast<char>(value & 0xFF);
        file[at + 1] = static_cast<char>(value >> 8);
    };
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    file.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    put16(0x18, 0x3E);
    put16(0x1A, 3);
    put16(0x1C, 0xFFFE);
    put16(0x1E, 9);
    put16(0x20, 6);
    put32(0x2C, 1);  // one FAT sector
    put32(0x30, 1);  // directory starts at sector 1
    put32(0x38, 4096);
    put32(0x3C, 0xFFFFFFFE);
    put32(0x44, 0xFFFFFFFE);
    put32(0x4C, 0);  // FAT sector is sector 0
    for (int i = 1; i < 109; ++i)
        put32(0x4C + i * 4, 0xFFFFFFFF);
    const std::size_t fat = 512;
    put32(fat, 0xFFFFFFFD);      // sector 0: FAT
    put32(fat + 4, 0xFFFFFFFE);  // sector 1: end of the directory chain
    for (std::size_t i = 2; i < 128; ++i)
        put32(fat + i * 4, 0xFFFFFFFF);
    const auto entry = [&](std::size_t index, const std::string& name, int type) {
        const std::size_t at = 1024 + index * 128;
        for (std::size_t i = 0; i < name.size(); ++i)
            put16(at + i * 2, static_cast<unsigned char>(name[i]));
        put16(at + 0x40, static_cast<unsigned>((name.size() + 1) * 2));
        file[at + 0x42] = static_cast<char>(type);
    };
    entry(0, "Root Entry", 5);
    entry(1, streamName, 2);
    return file;
}

}  // namespace veltrano::engine::testing
