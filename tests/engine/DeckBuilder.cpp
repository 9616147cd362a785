/*
 * Writes synthetic PresentationML packages for the engine tests. buildDeck assembles each part as
 * a string from the helpers here and numbers every relationship list, so each r:id in a part
 * matches its .rels file. It then hands the ordered entries to writeZip. A DeckRecipe chooses the
 * page size, slide count, strict or transitional namespaces and optional content such as notes, a
 * group, a table, a picture, a diagram, a chart and a signature. Its replacedEntries can overwrite
 * generated entries afterwards. compoundFileWithStream separately builds a minimal compound file
 * holding one named stream.
 */
#include "DeckBuilder.h"

#include "ZipFixture.h"

#include <random>
#include <vector>

namespace veltrano::engine::testing {

namespace {

// Namespace URIs for one conformance class, filled in by namesFor. relType ends in a slash so that
// short relationship types can be appended to it.
struct Names {
    std::string p, a, r, relType, c, dgm;
};

// Strict decks get the strict namespaces and transitional decks the transitional ones, listed in
// the struct's field order.
Names namesFor(bool strict)
{
    if (strict)
        return {"http://purl.oclc.org/ooxml/presentationml/main", "http://purl.oclc.org/ooxml/drawingml/main",
                "http://purl.oclc.org/ooxml/officeDocument/relationships",
                "http://purl.oclc.org/ooxml/officeDocument/relationships/", "http://purl.oclc.org/ooxml/drawingml/chart",
                "http://purl.oclc.org/ooxml/drawingml/diagram"};
    return {"http://schemas.openxmlformats.org/presentationml/2006/main",
            "http://schemas.openxmlformats.org/drawingml/2006/main",
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
            "http://schemas.openxmlformats.org/drawingml/2006/chart", "http://schemas.openxmlformats.org/drawingml/2006/diagram"};
}

// Every XML part built here begins with this declaration, its line break included.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// Declares the a, r and p prefixes on a part's root element; parts with other roots declare their
// own namespaces.
std::string ns(const Names& n)
{
    return " xmlns:a=\"" + n.a + "\" xmlns:r=\"" + n.r + "\" xmlns:p=\"" + n.p + "\"";
}

std::string num(std::int64_t value)
{
    return std::to_string(value);
}

// Numbers relationships rId1, rId2 and so on in the order given, so a caller's position in the
// list fixes the r:id other parts must use. A type without "://" is short and is appended to
// relType; for example, "slide" becomes the full relationships URI ending in /slide. A full URI
// passes through unchanged. The Relationships element uses the same package namespace for strict
// and transitional decks.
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

// Opens a shape tree with the group properties a tree needs, all offsets and extents zero; treeEnd
// closes it.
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

// x and y are strings, so a strict master can pass a measure such as "0.5in", while the sizes are
// numbers. The body carries insets, a hanging indent, line spacing and a 24 pt run with character
// spacing. The run's text is the name followed by " text", and placeholder is written inside nvPr.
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

// A title placeholder with an empty spPr, so its position and size come only from the layout and
// master.
std::string titlePlaceholder()
{
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr>"
           "<p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/>"
           "<a:p><a:r><a:rPr lang=\"en-US\"/><a:t>Title</a:t></a:r></a:p></p:txBody></p:sp>";
}

// A group whose 4000000 x 2000000 child space is drawn at 2000000 x 1000000, a scale of one half.
// Frames, when given, are placed after the ellipse child in the group's coordinates.
std::string group(const std::string& frames = "")
{
    return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"10\" name=\"Group\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
           "<p:grpSpPr><a:xfrm><a:off x=\"5000000\" y=\"4000000\"/><a:ext cx=\"2000000\" cy=\"1000000\"/>"
           "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"4000000\" cy=\"2000000\"/></a:xfrm></p:grpSpPr>"
           "<p:sp><p:nvSpPr><p:cNvPr id=\"11\" name=\"Group Child\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>"
           "<a:xfrm><a:off x=\"100000\" y=\"200000\"/><a:ext cx=\"3000000\" cy=\"1500000\"/></a:xfrm>"
           "<a:prstGeom prst=\"ellipse\"><a:avLst/></a:prstGeom></p:spPr><p:txBody><a:bodyPr/><a:lstStyle/>"
           "<a:p><a:r><a:rPr lang=\"en-US\" sz=\"1800\"/><a:t>in a group</a:t></a:r></a:p></p:txBody></p:sp>"
         + frames + "</p:grpSp>";
}

// A two-by-two table. Two rows of 370840 make the frame's 741680 height, and two 2000000 columns
// make its 4000000 width.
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

// Where a frame sits, in the slide's coordinates or the group's.
struct FrameBox {
    std::int64_t x, y, cx, cy;
};

// Wraps content in a graphic frame whose graphicData uri says what it holds; both the diagram and
// the chart frames are built here.
std::string graphicFrame(const std::string& name, int id, const FrameBox& box, const std::string& uri,
                         const std::string& content)
{
    return "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + name
         + "\"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x=\"" + num(box.x) + "\" y=\""
         + num(box.y) + "\"/><a:ext cx=\"" + num(box.cx) + "\" cy=\"" + num(box.cy) + "\"/></p:xfrm><a:graphic>"
         + "<a:graphicData uri=\"" + uri + "\">" + content + "</a:graphicData></a:graphic></p:graphicFrame>";
}

// The diagram's relationships on every slide, from `firstId` on: data, layout, style, colours,
// drawing.
std::string diagramFrame(const Names& n, const FrameBox& box, int firstId)
{
    // Offsets 0 to 3 name the data, layout, style and colours. The drawing at offset 4 is
    // referenced from the data part, not from the frame.
    const auto id = [&](int offset) { return "rId" + std::to_string(firstId + offset); };
    return graphicFrame("Diagram", 40, box, n.dgm,
                        "<dgm:relIds xmlns:dgm=\"" + n.dgm + "\" r:dm=\"" + id(0) + "\" r:lo=\"" + id(1) + "\" r:qs=\""
                            + id(2) + "\" r:cs=\"" + id(3) + "\"/>");
}

// chartId is the slide's relationship to the chart part.
std::string chartFrame(const Names& n, const FrameBox& box, int chartId)
{
    return graphicFrame("Chart", 50, box, n.c,
                        "<c:chart xmlns:c=\"" + n.c + "\" r:id=\"rId" + std::to_string(chartId) + "\"/>");
}

const std::string diagramDrawingNs = "http://schemas.microsoft.com/office/drawing/2008/diagram";

// Three labelled boxes side by side across a frame of `frameWidth` x `frameHeight`, as
// PowerPoint lays out a basic block list.
std::string diagramDrawing(const Names& n, std::int64_t frameWidth, std::int64_t frameHeight)
{
    // Each box takes 30% of the width and each gap 5%, so three boxes and two gaps fill the frame
    // exactly. For a width of 8229600, boxes are 2468880 wide with 411480 gaps, at x = 0, 2880360
    // and 5760720. Boxes are half the frame's height and start a quarter of the way down, which
    // centres them.
    const std::int64_t width = frameWidth * 3 / 10;
    const std::int64_t gap = frameWidth / 20;
    const std::int64_t height = frameHeight / 2;
    const std::int64_t top = frameHeight / 4;
    std::string shapes;
    int index = 0;
    for (const char* label : {"Alpha", "Beta", "Gamma"}) {
        // x is computed before the ++index below, so positions use 0, 1, 2 while model ids use 1,
        // 2, 3, matching the node ids in diagramData.
        const std::string x = num(index * (width + gap));
        // The same offset and extent go to the shape's xfrm and to its txXfrm.
        const std::string box = "<a:off x=\"" + x + "\" y=\"" + num(top) + "\"/><a:ext cx=\"" + num(width) + "\" cy=\""
                              + num(height) + "\"/>";
        shapes += "<dsp:sp modelId=\"{0000000" + std::to_string(++index) + "-0000-0000-0000-000000000000}\"><dsp:nvSpPr>"
                + "<dsp:cNvPr id=\"0\" name=\"" + label + "\"/><dsp:cNvSpPr/></dsp:nvSpPr><dsp:spPr><a:xfrm>" + box
                + "</a:xfrm><a:prstGeom prst=\"roundRect\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val=\"4472C4\"/>"
                + "</a:solidFill><a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"FFFFFF\"/></a:solidFill></a:ln></dsp:spPr>"
                + "<dsp:txBody><a:bodyPr lIns=\"76200\" tIns=\"76200\" rIns=\"76200\" bIns=\"76200\" anchor=\"ctr\">"
                + "<a:noAutofit/></a:bodyPr><a:lstStyle/><a:p><a:pPr algn=\"ctr\" defTabSz=\"889000\"/><a:r>"
                + "<a:rPr lang=\"en-US\" sz=\"2000\" kern=\"1200\"/><a:t>" + label + "</a:t></a:r></a:p></dsp:txBody>"
                + "<dsp:txXfrm>" + box + "</dsp:txXfrm></dsp:sp>";
    }
    return declaration + "<dsp:drawing xmlns:dgm=\"" + n.dgm + "\" xmlns:dsp=\"" + diagramDrawingNs + "\" xmlns:a=\"" + n.a
         + "\"><dsp:spTree><dsp:nvGrpSpPr><dsp:cNvPr id=\"0\" name=\"\"/><dsp:cNvGrpSpPr/></dsp:nvGrpSpPr>"
         + "<dsp:grpSpPr/>" + shapes + "</dsp:spTree></dsp:drawing>";
}

// The diagram's data: three points under the document, and the slide relationship of its drawing.
std::string diagramData(const Names& n, int drawingId)
{
    // The document point the three node points hang from; it carries an empty paragraph.
    std::string points = "<dgm:pt modelId=\"{10000000-0000-0000-0000-000000000000}\" type=\"doc\"><dgm:prSet/>"
                         "<dgm:spPr/><dgm:t><a:bodyPr/><a:lstStyle/><a:p><a:endParaRPr lang=\"en-US\"/></a:p></dgm:t>"
                         "</dgm:pt>";
    std::string connections;
    int index = 0;
    for (const char* label : {"Alpha", "Beta", "Gamma"}) {
        const std::string id = "{0000000" + std::to_string(++index) + "-0000-0000-0000-000000000000}";
        points += "<dgm:pt modelId=\"" + id + "\"><dgm:prSet phldrT=\"[Text]\"/><dgm:spPr/><dgm:t><a:bodyPr/>"
                  "<a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\" sz=\"2000\"/><a:t>" + std::string(label)
                + "</a:t></a:r></a:p></dgm:t></dgm:pt>";
        // Each connection runs from the document point to one node; srcOrd 0, 1, 2 gives the
        // nodes' order.
        connections += "<dgm:cxn modelId=\"{2000000" + std::to_string(index) + "-0000-0000-0000-000000000000}\" "
                       "srcId=\"{10000000-0000-0000-0000-000000000000}\" destId=\"" + id + "\" srcOrd=\""
                     + std::to_string(index - 1) + "\" destOrd=\"0\"/>";
    }
    // relId names the slide's relationship to the drawing part; buildDeck passes the diagram's
    // first id plus 4.
    return declaration + "<dgm:dataModel xmlns:dgm=\"" + n.dgm + "\" xmlns:a=\"" + n.a + "\"><dgm:ptLst>" + points
         + "</dgm:ptLst><dgm:cxnLst>" + connections + "</dgm:cxnLst><dgm:bg/><dgm:whole/><dgm:extLst>"
         + "<a:ext uri=\"http://schemas.microsoft.com/office/drawing/2008/diagram\"><dsp:dataModelExt xmlns:dsp=\""
         + diagramDrawingNs + "\" relId=\"rId" + std::to_string(drawingId) + "\" minVer=\"" + n.dgm + "\"/></a:ext>"
         + "</dgm:extLst></dgm:dataModel>";
}

std::string diagramLayout(const Names& n)
{
    return declaration + "<dgm:layoutDef xmlns:dgm=\"" + n.dgm + "\" xmlns:a=\"" + n.a
         + "\" uniqueId=\"urn:microsoft.com/office/officeart/2005/8/layout/default\"><dgm:title val=\"\"/>"
         + "<dgm:desc val=\"\"/><dgm:layoutNode name=\"diagram\"><dgm:alg type=\"snake\"/><dgm:shape><dgm:adjLst/>"
         + "</dgm:shape><dgm:forEach name=\"Name0\" axis=\"ch\" ptType=\"node\"><dgm:layoutNode name=\"node\">"
         + "<dgm:alg type=\"tx\"/><dgm:shape type=\"rect\"><dgm:adjLst/></dgm:shape></dgm:layoutNode></dgm:forEach>"
         + "</dgm:layoutNode></dgm:layoutDef>";
}

std::string diagramStyle(const Names& n)
{
    return declaration + "<dgm:styleDef xmlns:dgm=\"" + n.dgm + "\" xmlns:a=\"" + n.a
         + "\" uniqueId=\"urn:microsoft.com/office/officeart/2005/8/quickstyle/simple1\"><dgm:title val=\"\"/>"
         + "<dgm:desc val=\"\"/><dgm:scene3d><a:camera prst=\"orthographicFront\"/><a:lightRig rig=\"threePt\" "
         + "dir=\"t\"/></dgm:scene3d><dgm:styleLbl name=\"node1\"><dgm:scene3d><a:camera prst=\"orthographicFront\"/>"
         + "<a:lightRig rig=\"threePt\" dir=\"t\"/></dgm:scene3d><dgm:sp3d/><dgm:txPr/><dgm:style><a:lnRef idx=\"2\">"
         + "<a:scrgbClr r=\"0\" g=\"0\" b=\"0\"/></a:lnRef><a:fillRef idx=\"1\"><a:scrgbClr r=\"0\" g=\"0\" b=\"0\"/>"
         + "</a:fillRef><a:effectRef idx=\"0\"><a:scrgbClr r=\"0\" g=\"0\" b=\"0\"/></a:effectRef><a:fontRef "
         + "idx=\"minor\"><a:schemeClr val=\"lt1\"/></a:fontRef></dgm:style></dgm:styleLbl></dgm:styleDef>";
}

std::string diagramColors(const Names& n)
{
    return declaration + "<dgm:colorsDef xmlns:dgm=\"" + n.dgm + "\" xmlns:a=\"" + n.a
         + "\" uniqueId=\"urn:microsoft.com/office/officeart/2005/8/colors/accent1_2\"><dgm:title val=\"\"/>"
         + "<dgm:desc val=\"\"/><dgm:styleLbl name=\"node1\"><dgm:fillClrLst meth=\"repeat\"><a:schemeClr "
         + "val=\"accent1\"/></dgm:fillClrLst><dgm:linClrLst meth=\"repeat\"><a:schemeClr val=\"lt1\"/>"
         + "</dgm:linClrLst></dgm:styleLbl></dgm:colorsDef>";
}

// A line chart: title 18 pt, axis labels 12 pt, legend 14 pt, default 10 pt, a 2.25 pt line with
// 7 pt markers; the plot area and the legend placed by fractions of the chart.
std::string chartPart(const Names& n)
{
    // Text properties at a size in hundredths of a point; for example, 1200 is 12 pt.
    const auto text = [](int size) {
        return "<c:txPr><a:bodyPr/><a:lstStyle/><a:p><a:pPr><a:defRPr sz=\"" + std::to_string(size)
             + "\"/></a:pPr><a:endParaRPr lang=\"en-US\"/></a:p></c:txPr>";
    };
    // A manual layout in edge mode, with x, y, w and h given as fractions of the chart space.
    const auto layout = [](const char* x, const char* y, const char* w, const char* h) {
        return std::string("<c:layout><c:manualLayout><c:xMode val=\"edge\"/><c:yMode val=\"edge\"/><c:x val=\"") + x
             + "\"/><c:y val=\"" + y + "\"/><c:w val=\"" + w + "\"/><c:h val=\"" + h + "\"/></c:manualLayout></c:layout>";
    };
    std::string categories = "<c:strCache><c:ptCount val=\"3\"/>";
    std::string values = "<c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"3\"/>";
    int index = 0;
    // Categories Q1 to Q3 with values 10, 17 and 24, that is 10 plus 7 per index, written into
    // both caches.
    for (const char* label : {"Q1", "Q2", "Q3"}) {
        categories += "<c:pt idx=\"" + std::to_string(index) + "\"><c:v>" + label + "</c:v></c:pt>";
        values += "<c:pt idx=\"" + std::to_string(index) + "\"><c:v>" + std::to_string(10 + 7 * index) + "</c:v></c:pt>";
        ++index;
    }
    // The series line width of 28575 EMU is 2.25 pt at 12700 EMU per point. The rId1 in
    // externalData is the package relationship listed first in the chart's relationships.
    return declaration + "<c:chartSpace xmlns:c=\"" + n.c + "\" xmlns:a=\"" + n.a + "\" xmlns:r=\"" + n.r + "\">"
         + "<c:roundedCorners val=\"0\"/><c:chart><c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:pPr>"
         + "<a:defRPr sz=\"1800\" b=\"1\"/></a:pPr><a:r><a:rPr lang=\"en-US\" sz=\"1800\"/><a:t>Sales</a:t></a:r></a:p>"
         + "</c:rich></c:tx><c:overlay val=\"0\"/></c:title><c:autoTitleDeleted val=\"0\"/><c:plotArea>"
         + layout("0.08", "0.2", "0.6", "0.65") + "<c:lineChart><c:grouping val=\"standard\"/><c:varyColors val=\"0\"/>"
         + "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:tx><c:v>Revenue</c:v></c:tx><c:spPr><a:ln w=\"28575\">"
         + "<a:solidFill><a:srgbClr val=\"4472C4\"/></a:solidFill></a:ln></c:spPr><c:marker><c:symbol val=\"circle\"/>"
         + "<c:size val=\"7\"/></c:marker><c:cat><c:strRef><c:f>Sheet1!$A$2:$A$4</c:f>" + categories + "</c:strCache>"
         + "</c:strRef></c:cat><c:val><c:numRef><c:f>Sheet1!$B$2:$B$4</c:f>" + values + "</c:numCache></c:numRef>"
         + "</c:val><c:smooth val=\"0\"/></c:ser><c:marker val=\"1\"/><c:axId val=\"1001\"/><c:axId val=\"1002\"/>"
         + "</c:lineChart><c:catAx><c:axId val=\"1001\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
         + "<c:delete val=\"0\"/><c:axPos val=\"b\"/><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/>"
         + "<c:tickLblPos val=\"nextTo\"/>" + text(1200) + "<c:crossAx val=\"1002\"/><c:crosses val=\"autoZero\"/>"
         + "</c:catAx><c:valAx><c:axId val=\"1002\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
         + "<c:delete val=\"0\"/><c:axPos val=\"l\"/><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/>"
         + "<c:tickLblPos val=\"nextTo\"/>" + text(1200) + "<c:crossAx val=\"1001\"/><c:crosses val=\"autoZero\"/>"
         + "</c:valAx></c:plotArea><c:legend><c:legendPos val=\"r\"/>" + layout("0.75", "0.4", "0.22", "0.2")
         + "<c:overlay val=\"0\"/>" + text(1400) + "</c:legend><c:plotVisOnly val=\"1\"/></c:chart>" + text(1000)
         + "<c:externalData r:id=\"rId1\"><c:autoUpdate val=\"0\"/></c:externalData></c:chartSpace>";
}

std::string chartStyle()
{
    return declaration + "<cs:chartStyle xmlns:cs=\"http://schemas.microsoft.com/office/drawing/2012/chartStyle\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" id=\"227\"><cs:title><cs:lnRef idx=\"0\"/>"
           "<cs:fillRef idx=\"0\"/><cs:effectRef idx=\"0\"/><cs:fontRef idx=\"minor\"/><cs:defRPr sz=\"1862\"/>"
           "</cs:title></cs:chartStyle>";
}

std::string chartColors()
{
    return declaration + "<cs:colorStyle xmlns:cs=\"http://schemas.microsoft.com/office/drawing/2012/chartStyle\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" meth=\"cycle\" id=\"10\">"
           "<a:schemeClr val=\"accent1\"/></cs:colorStyle>";
}

std::string picture()
{
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"30\" name=\"Picture\"/><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/>"
           "</p:cNvPicPr><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"rId2\"/><a:stretch><a:fillRect/>"
           "</a:stretch></p:blipFill><p:spPr><a:xfrm><a:off x=\"6000000\" y=\"500000\"/><a:ext cx=\"1500000\" "
           "cy=\"1000000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>";
}

// Starts with the PNG signature and appends the low byte of each Mersenne Twister draw until size
// bytes are reached. The same seed always gives the same bytes, and a size under 8 still returns
// the whole 8-byte signature.
std::string png(std::size_t size, unsigned seed = 42)
{
    // A picture whose bytes do not compress, so any recompression would show.
    std::string bytes = "\x89PNG\r\n\x1a\n";
    std::mt19937 random(seed);
    while (bytes.size() < size)
        bytes += static_cast<char>(random());
    return bytes;
}

// Sets all twelve scheme colours to one value and fills each style list with three entries.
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

// The master's default text styles: 44 pt titles, 32 pt body text with a hanging indent, and 18 pt
// other text. A recipe's masterTextStyles replaces them.
std::string textStyles()
{
    return "<p:txStyles><p:titleStyle><a:lvl1pPr><a:defRPr sz=\"4400\"/></a:lvl1pPr></p:titleStyle><p:bodyStyle>"
           "<a:lvl1pPr marL=\"342900\" indent=\"-342900\"><a:defRPr sz=\"3200\"/></a:lvl1pPr></p:bodyStyle>"
           "<p:otherStyle><a:lvl1pPr><a:defRPr sz=\"1800\"/></a:lvl1pPr></p:otherStyle></p:txStyles>";
}

// Maps each scheme slot to the theme colour of the same role; the slide, notes and handout masters
// all use it.
const std::string colorMap = "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" "
                             "accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" "
                             "accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>";

}  // namespace

// A 16:9 page with no type attribute on sldSz; every other field keeps the recipe's default.
DeckRecipe widescreen()
{
    DeckRecipe recipe;
    recipe.slideWidth = 12192000;
    recipe.slideHeight = 6858000;
    recipe.slideType.clear();
    return recipe;
}

// A portrait page, 6858000 x 9144000, that keeps the recipe's default type attribute.
DeckRecipe portraitOnScreen()
{
    DeckRecipe recipe;
    recipe.slideWidth = 6858000;
    recipe.slideHeight = 9144000;
    return recipe;
}

void buildDeck(const std::string& path, const DeckRecipe& recipe)
{
    const Names n = namesFor(recipe.strict);
    const std::string pml = "application/vnd.openxmlformats-officedocument.presentationml.";
    // Entries are written in the order pushed; the binary parts set the third field to true.
    std::vector<ZipEntry> entries;

    // Defaults cover parts by extension, then each XML part gets an override. The overrides here
    // must track the parts written further down.
    std::string types = declaration + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      + "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      + "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      + "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                      + "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
                      + "<Override PartName=\"/ppt/presentation.xml\" ContentType=\"" + recipe.mainContentType + "\"/>"
                      + "<Override PartName=\"/ppt/slideMasters/slideMaster1.xml\" ContentType=\"" + pml + "slideMaster+xml\"/>"
                      + "<Override PartName=\"/ppt/slideLayouts/slideLayout1.xml\" ContentType=\"" + pml + "slideLayout+xml\"/>"
                      + "<Override PartName=\"/ppt/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>";
    // One override per slide, plus one per notes slide when notes are on.
    for (int i = 1; i <= recipe.slides; ++i) {
        types += "<Override PartName=\"/ppt/slides/slide" + std::to_string(i) + ".xml\" ContentType=\"" + pml + "slide+xml\"/>";
        if (recipe.notes)
            types += "<Override PartName=\"/ppt/notesSlides/notesSlide" + std::to_string(i) + ".xml\" ContentType=\"" + pml
                   + "notesSlide+xml\"/>";
    }
    const std::string dml = "application/vnd.openxmlformats-officedocument.drawingml.";
    // The diagram's drawing part takes Microsoft's content type; its other four parts take
    // DrawingML ones.
    if (recipe.diagram)
        types += "<Override PartName=\"/ppt/diagrams/data1.xml\" ContentType=\"" + dml + "diagramData+xml\"/>"
               + "<Override PartName=\"/ppt/diagrams/layout1.xml\" ContentType=\"" + dml + "diagramLayout+xml\"/>"
               + "<Override PartName=\"/ppt/diagrams/quickStyle1.xml\" ContentType=\"" + dml + "diagramStyle+xml\"/>"
               + "<Override PartName=\"/ppt/diagrams/colors1.xml\" ContentType=\"" + dml + "diagramColors+xml\"/>"
               + "<Override PartName=\"/ppt/diagrams/drawing1.xml\" "
                 "ContentType=\"application/vnd.ms-office.drawingml.diagramDrawing+xml\"/>";
    // The chart brings a default for the embedded .xlsx along with its overrides.
    if (recipe.chart)
        types += "<Default Extension=\"xlsx\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet\"/>"
                 "<Override PartName=\"/ppt/charts/chart1.xml\" ContentType=\"" + dml + "chart+xml\"/>"
               + "<Override PartName=\"/ppt/charts/style1.xml\" ContentType=\"application/vnd.ms-office.chartstyle+xml\"/>"
               + "<Override PartName=\"/ppt/charts/colors1.xml\" "
                 "ContentType=\"application/vnd.ms-office.chartcolorstyle+xml\"/>";
    // The notes and handout masters exist only when notes are on.
    if (recipe.notes)
        types += "<Override PartName=\"/ppt/notesMasters/notesMaster1.xml\" ContentType=\"" + pml + "notesMaster+xml\"/>"
               + "<Override PartName=\"/ppt/handoutMasters/handoutMaster1.xml\" ContentType=\"" + pml + "handoutMaster+xml\"/>";
    entries.push_back({"[Content_Types].xml", types + "</Types>"});

    // Package relationships: rId1 is the presentation, rId2 the thumbnail, and rId3 the signature
    // origin when a signature is asked for.
    std::vector<std::pair<std::string, std::string>> packageRels = {
        {"officeDocument", "ppt/presentation.xml"},
        // Strict packages name the thumbnail among their officeDocument relationships.
        {recipe.strict ? "metadata/thumbnail" : "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail",
         recipe.thumbnailPart}};
    if (recipe.signature)
        packageRels.push_back(
            {"http://schemas.openxmlformats.org/package/2006/relationships/digital-signature/origin", "_xmlsignatures/origin.sigs"});
    entries.push_back({"_rels/.rels", rels(packageRels, n)});
    // The thumbnail is the recipe's bytes, or a 3000-byte seeded picture when the recipe gives
    // none.
    entries.push_back({recipe.thumbnailPart, recipe.thumbnail.empty() ? png(3000) : recipe.thumbnail, true});

    // Presentation part and its relationships: rId1 master, rId2.. slides, then notes master,
    // handout master and theme.
    std::vector<std::pair<std::string, std::string>> presentationRels = {{"slideMaster", "slideMasters/slideMaster1.xml"}};
    std::string slideIds;
    // Slide i gets id 255 + i and relationship rId(i + 1), after the master's rId1; slide 1 is
    // therefore 256 on rId2.
    for (int i = 1; i <= recipe.slides; ++i) {
        presentationRels.push_back({"slide", "slides/slide" + std::to_string(i) + ".xml"});
        slideIds += "<p:sldId id=\"" + std::to_string(255 + i) + "\" r:id=\"rId" + std::to_string(i + 1) + "\"/>";
    }
    std::string notesIds;
    if (recipe.notes) {
        presentationRels.push_back({"notesMaster", "notesMasters/notesMaster1.xml"});
        // Each id is read from the list's size just after its push. With two slides the notes
        // master is rId4, the handout master rId5, and the theme, pushed last, rId6.
        notesIds = "<p:notesMasterIdLst><p:notesMasterId r:id=\"rId" + std::to_string(presentationRels.size())
                 + "\"/></p:notesMasterIdLst>";
        presentationRels.push_back({"handoutMaster", "/ppt/handoutMasters/handoutMaster1.xml"});
        notesIds += "<p:handoutMasterIdLst><p:handoutMasterId r:id=\"rId" + std::to_string(presentationRels.size())
                  + "\"/></p:handoutMasterIdLst>";
    }
    presentationRels.push_back({"theme", "theme/theme1.xml"});
    // Optional attributes appear only when set: firstSlideNum when firstSlideNumber holds a value,
    // conformance for strict decks, and the sldSz type when slideType is not empty. The
    // defaultTextStyle and the modifyVerifier block likewise follow the recipe.
    std::string presentation = declaration + "<p:presentation" + ns(n)
                             + (recipe.firstSlideNumber ? " firstSlideNum=\"" + std::to_string(*recipe.firstSlideNumber) + "\"" : "")
                             + (recipe.strict ? " conformance=\"strict\"" : "") + ">"
                             + "<p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst>"
                             + notesIds + "<p:sldIdLst>" + slideIds + "</p:sldIdLst>"
                             + "<p:sldSz cx=\"" + num(recipe.slideWidth) + "\" cy=\"" + num(recipe.slideHeight) + "\""
                             + (recipe.slideType.empty() ? "" : " type=\"" + recipe.slideType + "\"") + "/>"
                             + "<p:notesSz cx=\"" + num(recipe.notesWidth) + "\" cy=\"" + num(recipe.notesHeight) + "\"/>"
                             + (recipe.defaultTextStyle.empty()
                                    ? "<p:defaultTextStyle><a:lvl1pPr defTabSz=\"914400\"><a:defRPr sz=\"1800\"/>"
                                      "</a:lvl1pPr></p:defaultTextStyle>"
                                    : recipe.defaultTextStyle)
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
    // Strict masters write the title's x as the measure "0.5in", transitional masters as 457200
    // EMU; both are the same place.
    const std::string titleX = recipe.strict ? "0.5in" : "457200";
    // The master title is as wide as the page less 914400, leaving 0.5 in on each side, and a
    // sixth of the page tall.
    entries.push_back({"ppt/slideMasters/slideMaster1.xml",
                       declaration + "<p:sldMaster" + ns(n) + ">" + treeStart()
                           + box("Master Title", 2, titleX, "274638", w - 914400, h / 6, "<p:ph type=\"title\"/>")
                           + treeEnd() + colorMap
                           + "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/></p:sldLayoutIdLst>"
                           + (recipe.masterTextStyles.empty() ? textStyles() : recipe.masterTextStyles)
                           + "</p:sldMaster>"});
    entries.push_back({"ppt/slideMasters/_rels/slideMaster1.xml.rels",
                       rels({{"slideLayout", "../slideLayouts/slideLayout1.xml"}, {"theme", "../theme/theme1.xml"}}, n)});
    // The layout title sits 685800 in from each side, so it is w - 1371600 wide, and is a fifth of
    // the page tall. The slides' empty title placeholder takes this geometry.
    entries.push_back({"ppt/slideLayouts/slideLayout1.xml",
                       declaration + "<p:sldLayout" + ns(n) + " type=\"title\">" + treeStart()
                           + box("Layout Title", 2, "685800", "2130425", w - 1371600, h / 5, "<p:ph type=\"title\"/>")
                           + treeEnd() + "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>"});
    entries.push_back({"ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                       rels({{"slideMaster", "../slideMasters/slideMaster1.xml"}}, n)});
    entries.push_back({"ppt/theme/theme1.xml", theme(n)});

    // The relationships every slide has, then those of its diagram and chart.
    std::vector<std::pair<std::string, std::string>> frameRels;
    // Slide relationships run rId1 layout, rId2 image and rId3 notes slide when notes are on. The
    // frames' relationships therefore start at 4 with notes and at 3 without.
    const int firstFrameId = recipe.notes ? 4 : 3;
    const int diagramId = firstFrameId;
    if (recipe.diagram)
        frameRels = {{"diagramData", "../diagrams/data1.xml"},
                     {"diagramLayout", "../diagrams/layout1.xml"},
                     {"diagramQuickStyle", "../diagrams/quickStyle1.xml"},
                     {"diagramColors", "../diagrams/colors1.xml"},
                     {"http://schemas.microsoft.com/office/2007/relationships/diagramDrawing", "../diagrams/drawing1.xml"}};
    // When there is a diagram, the chart follows its five relationships. With notes and a diagram,
    // the diagram takes rId4 to rId8 and the chart rId9.
    const int chartId = firstFrameId + static_cast<int>(frameRels.size());
    if (recipe.chart)
        frameRels.push_back({"chart", "../charts/chart1.xml"});
    // In the group's coordinates the frames share its 4000000 x 2000000.
    const FrameBox diagramBox = recipe.framesInGroup ? FrameBox {0, 0, 4000000, 1000000}
                                                     : FrameBox {457200, h - 2971800, 8229600, 2286000};
    const FrameBox chartBox = recipe.framesInGroup ? FrameBox {0, 1000000, 4000000, 1000000}
                                                   : FrameBox {4800600, 1371600, 3886200, 2286000};
    // Built once and put on every slide, so all slides point at the same diagram and chart parts.
    const std::string frames = (recipe.diagram ? diagramFrame(n, diagramBox, diagramId) : "")
                             + (recipe.chart ? chartFrame(n, chartBox, chartId) : "");

    for (int i = 1; i <= recipe.slides; ++i) {
        const std::string index = std::to_string(i);
        // Every slide has the title placeholder and a box, then the optional group, table and
        // picture. Frames go inside the group when framesInGroup is set, and otherwise at the end
        // of the tree. With framesInGroup set but no group, the frames appear on no slide.
        std::string slide = declaration + "<p:sld" + ns(n) + ">" + treeStart() + titlePlaceholder()
                          + box("Box", 3, "914400", "1828800", 3657600, 1828800)
                          + (recipe.group ? group(recipe.framesInGroup ? frames : "") : "")
                          + (recipe.table ? table() : "") + (recipe.picture ? picture() : "")
                          + (recipe.framesInGroup ? "" : frames) + treeEnd()
                          + "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";
        // slideXmlOverride replaces only slide 1's XML; that slide's relationships are still
        // written as generated.
        if (i == 1 && !recipe.slideXmlOverride.empty())
            slide = recipe.slideXmlOverride;
        entries.push_back({"ppt/slides/slide" + index + ".xml", slide});
        // rId2 is the image that picture() embeds: each slide's own image when picturePerSlide is
        // set, or image1 shared by all.
        std::vector<std::pair<std::string, std::string>> slideRels = {{"slideLayout", "../slideLayouts/slideLayout1.xml"},
                                                                     {"image", recipe.picturePerSlide ? "../media/image" + index + ".png" : "../media/image1.png"}};
        if (recipe.notes)
            slideRels.push_back({"notesSlide", "../notesSlides/notesSlide" + index + ".xml"});
        slideRels.insert(slideRels.end(), frameRels.begin(), frameRels.end());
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
    // No images are written without picture. Otherwise there is one image per slide, seeded by its
    // index so each differs, or image1 alone.
    for (int i = 1; recipe.picture && i <= (recipe.picturePerSlide ? recipe.slides : 1); ++i)
        entries.push_back({"ppt/media/image" + std::to_string(i) + ".png", png(recipe.pictureSize, static_cast<unsigned>(i)), true});
    if (recipe.diagram) {
        const FrameBox& box = diagramBox;
        // The data part points at the drawing, which is the fifth diagram relationship, diagramId
        // + 4.
        entries.push_back({"ppt/diagrams/data1.xml", diagramData(n, diagramId + 4)});
        entries.push_back({"ppt/diagrams/layout1.xml", diagramLayout(n)});
        entries.push_back({"ppt/diagrams/quickStyle1.xml", diagramStyle(n)});
        entries.push_back({"ppt/diagrams/colors1.xml", diagramColors(n)});
        // The drawing is laid out to the diagram frame's own extents, so its boxes fit the frame
        // whether it sits on the slide or in the group.
        entries.push_back({"ppt/diagrams/drawing1.xml", diagramDrawing(n, box.cx, box.cy)});
    }
    if (recipe.chart) {
        entries.push_back({"ppt/charts/chart1.xml", chartPart(n)});
        // rId1 here is the embedded workbook that chartPart's externalData names.
        entries.push_back({"ppt/charts/_rels/chart1.xml.rels",
                           rels({{"package", "../embeddings/Microsoft_Excel_Sheet1.xlsx"},
                                 {"http://schemas.microsoft.com/office/2011/relationships/chartStyle", "style1.xml"},
                                 {"http://schemas.microsoft.com/office/2011/relationships/chartColorStyle", "colors1.xml"}},
                                n)});
        entries.push_back({"ppt/charts/style1.xml", chartStyle()});
        entries.push_back({"ppt/charts/colors1.xml", chartColors()});
        // The embedded workbook is 4000 bytes of seeded data, not a real spreadsheet.
        entries.push_back({"ppt/embeddings/Microsoft_Excel_Sheet1.xlsx", png(4000, 7), true});
    }
    // The signature origin part is empty; its package relationship is added near the top.
    if (recipe.signature)
        entries.push_back({"_xmlsignatures/origin.sigs", ""});
    for (ZipEntry& entry : entries) {
        // Overwrites the bytes of entries whose names match; a name that was never generated adds
        // no entry.
        if (const auto replaced = recipe.replacedEntries.find(entry.name); replaced != recipe.replacedEntries.end())
            entry.bytes = replaced->second;
    }
    writeZip(path, entries);
}

// Builds a 1536-byte compound file: a header, a FAT sector and a directory sector holding a root
// entry and one entry named streamName.
std::string compoundFileWithStream(const std::string& streamName)
{
    // Header, one FAT sector (sector 0) and one directory sector (sector 1), 512 bytes each.
    std::string file(512 * 3, '\0');
    // Little-endian writers into the zero-filled buffer; bits beyond 16 or 32 are dropped.
    const auto put16 = [&](std::size_t at, unsigned value) {
        file[at] = static_cast<char>(value & 0xFF);
        file[at + 1] = static_cast<char>(value >> 8);
    };
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    // The compound file signature, followed by header fields written at fixed offsets; every other
    // header byte stays zero.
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
    // Fills the rest of the header's FAT sector list, after the first slot at 0x4C, with
    // 0xFFFFFFFF.
    for (int i = 1; i < 109; ++i)
        put32(0x4C + i * 4, 0xFFFFFFFF);
    const std::size_t fat = 512;
    put32(fat, 0xFFFFFFFD);      // sector 0: FAT
    put32(fat + 4, 0xFFFFFFFE);  // sector 1: end of the directory chain
    // FAT entries for sectors 2 to 127, which the file does not contain, are set to 0xFFFFFFFF.
    for (std::size_t i = 2; i < 128; ++i)
        put32(fat + i * 4, 0xFFFFFFFF);
    // Directory entries are 128 bytes each, starting at offset 1024, the start of sector 1. Each
    // byte of the name becomes one 16-bit unit. The length at 0x40 counts the terminator in bytes:
    // "Root Entry" gives (10 + 1) * 2 = 22.
    const auto entry = [&](std::size_t index, const std::string& name, int type) {
        const std::size_t at = 1024 + index * 128;
        for (std::size_t i = 0; i < name.size(); ++i)
            put16(at + i * 2, static_cast<unsigned char>(name[i]));
        put16(at + 0x40, static_cast<unsigned>((name.size() + 1) * 2));
        file[at + 0x42] = static_cast<char>(type);
    };
    // Entry 0 is the root and entry 1 the stream; each entry's type byte comes from the caller.
    entry(0, "Root Entry", 5);
    entry(1, streamName, 2);
    return file;
}

}  // namespace veltrano::engine::testing
