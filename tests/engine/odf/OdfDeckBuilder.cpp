/*
 * Builds a small OpenDocument presentation from an OdfDeckRecipe, either as one flat XML file or
 * as a zip package written through writeZip. A Writer keeps a reference to the recipe and
 * assembles each XML part by string concatenation, placing every shape at fixed fractions of the
 * slide, notes or handout size, written in the recipe's unit. buildOdfDeck asks the Writer for
 * styles, content and manifest and, with a chart, the embedded chart's two parts, then applies
 * partOverrides to the package entries. When unusualPrefixes is set, finished() renames prefixes
 * as the last step of each deck and chart XML part; the manifest, meta.xml and settings.xml keep
 * their usual prefixes.
 */
#include "OdfDeckBuilder.h"

#include "ZipFixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace veltrano::engine::testing {

namespace {

// Prefix and URI pairs that declarations() writes onto every root element, so each part declares
// all ten namespaces whether it uses them or not.
const std::pair<const char*, const char*> namespaces[] = {
    {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
    {"fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
    {"presentation", "urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"},
    {"xlink", "http://www.w3.org/1999/xlink"},
    {"chart", "urn:oasis:names:tc:opendocument:xmlns:chart:1.0"},
    {"table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
};

// Used both as the manifest media type of the "Object 1/" directory and as office:mimetype on a
// chart document inlined in a flat file.
const char* const chartMimetype = "application/vnd.oasis.opendocument.chart";

// Prefixes no office suite writes; the engine must still find everything by namespace.
const std::pair<const char*, const char*> unusual[] = {
    {"office", "o"}, {"style", "st"}, {"text", "t"}, {"draw", "dr"}, {"fo", "f"}, {"svg", "s"}, {"presentation", "pr"},
};

// Each declaration starts with a space, e.g. ` xmlns:office="..."`, so the result can follow an
// element name directly.
std::string declarations()
{
    std::string xml;
    for (const auto& [prefix, uri] : namespaces)
        xml += std::string(" xmlns:") + prefix + "=\"" + uri + "\"";
    return xml;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so text that `to` brings in is never searched
    // again: replacing "a" with "aa" in "aa" gives "aaaa" and stops.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Only the seven prefixes in `unusual` change; xlink, chart and table keep theirs. A prefix is
// renamed only where "<", "</" or a space precedes it, so attribute values such as
// style:family="presentation" stay as written.
std::string withUnusualPrefixes(std::string xml)
{
    for (const auto& [from, to] : unusual) {
        const std::string f(from);
        const std::string t(to);
        for (const char* lead : {"<", "</", " "})
            xml = replaced(xml, lead + f + ":", lead + t + ":");
        // The binding is renamed together with its uses, so every element still resolves to the
        // same namespace URI.
        xml = replaced(xml, "xmlns:" + f + "=", "xmlns:" + t + "=");
    }
    return xml;
}

// Holds only a reference to the recipe, which must outlive the Writer; buildOdfDeck keeps both
// alive for the whole build. Every method is a const string builder with no other state.
class Writer {
public:
    explicit Writer(const OdfDeckRecipe& recipe) : recipe_(recipe) {}

    // A length in the deck's unit.
    std::string len(double value) const
    {
        std::ostringstream out;
        // The classic locale keeps the decimal point a '.' whatever the global locale is. The
        // default precision of six significant digits rounds 0.1 * 28 = 2.8000000000000003 to
        // "2.8cm".
        out.imbue(std::locale::classic());
        out << value << recipe_.unit;
        return out.str();
    }

    std::string box(double x, double y, double width, double height) const
    {
        // Starts with a space so it can be appended straight after other attributes.
        return " svg:x=\"" + len(x) + "\" svg:y=\"" + len(y) + "\" svg:width=\"" + len(width) + "\" svg:height=\""
             + len(height) + "\"";
    }

    std::string pageLayout(const char* name, double width, double height) const
    {
        // Orientation comes from comparing the two sides: portrait only when width < height, so a
        // square page counts as landscape. With the defaults, slides at 28 by 21 are landscape and
        // notes at 21 by 29.7 are portrait.
        return std::string("<style:page-layout style:name=\"") + name
             + "\"><style:page-layout-properties fo:margin-top=\"0" + recipe_.unit + "\" fo:page-width=\"" + len(width)
             + "\" fo:page-height=\"" + len(height) + "\" style:print-orientation=\""
             + (width < height ? "portrait" : "landscape") + "\"/></style:page-layout>";
    }

    std::string commonStyles() const
    {
        const double w = recipe_.slideWidth, h = recipe_.slideHeight;
        // Shared by the flat file and styles.xml. Default-outline2 gives 88%, a size relative to
        // its parent Default-outline1. The AL1T0 placeholder uses the same box as "Master Title":
        // for a 28 by 21 slide that is x 1.4, y 1.05, width 25.2, height 3.15.
        return "<office:styles>"
               "<style:default-style style:family=\"graphic\"><style:text-properties fo:font-size=\"18pt\"/>"
               "</style:default-style>"
               "<style:style style:name=\"Default-title\" style:family=\"presentation\">"
               "<style:text-properties fo:font-size=\"44pt\"/></style:style>"
               "<style:style style:name=\"Default-outline1\" style:family=\"presentation\">"
               "<style:text-properties fo:font-size=\"32pt\"/></style:style>"
               "<style:style style:name=\"Default-outline2\" style:family=\"presentation\" "
               "style:parent-style-name=\"Default-outline1\"><style:text-properties fo:font-size=\"88%\"/></style:style>"
               "<style:style style:name=\"Default-notes\" style:family=\"presentation\">"
               "<style:text-properties fo:font-size=\"20pt\"/></style:style>"
               "<style:presentation-page-layout style:name=\"AL1T0\">"
               "<presentation:placeholder presentation:object=\"title\""
             + box(0.05 * w, 0.05 * h, 0.9 * w, 0.15 * h) + "/></style:presentation-page-layout></office:styles>";
    }

    std::string stylesAutomatic() const
    {
        std::string xml = pageLayout("PM1", recipe_.slideWidth, recipe_.slideHeight);
        // PM2 is left out when the notes share the slide layout, and masterStyles then points the
        // notes page at PM1 instead.
        if (!recipe_.notesShareSlideLayout)
            xml += pageLayout("PM2", recipe_.notesWidth, recipe_.notesHeight);
        xml += pageLayout("PM0", recipe_.handoutWidth, recipe_.handoutHeight);
        // Mdp1 is the drawing-page style that the master page names through draw:style-name.
        return xml + "<style:style style:name=\"Mdp1\" style:family=\"drawing-page\"/>";
    }

    std::string masterStyles() const
    {
        const double w = recipe_.slideWidth, h = recipe_.slideHeight;
        // When the notes share the slide layout, notes shapes are sized from the slide, so they
        // agree with the PM1 page they are drawn on.
        const double nw = recipe_.notesShareSlideLayout ? w : recipe_.notesWidth;
        const double nh = recipe_.notesShareSlideLayout ? h : recipe_.notesHeight;
        const double hw = recipe_.handoutWidth, hh = recipe_.handoutHeight;
        const char* notesLayout = recipe_.notesShareSlideLayout ? "PM1" : "PM2";
        return "<office:master-styles>"
               "<style:handout-master style:page-layout-name=\"PM0\">"
               "<draw:page-thumbnail draw:name=\"Handout Thumb\""
             + box(0.1 * hw, 0.1 * hh, 0.35 * hw, 0.35 * hh)
             + "/></style:handout-master>"
               "<style:master-page style:name=\"Default\" style:page-layout-name=\"PM1\" draw:style-name=\"Mdp1\">"
               "<draw:frame draw:name=\"Master Title\" presentation:style-name=\"Default-title\" presentation:class=\"title\""
               " presentation:placeholder=\"true\""
             + box(0.05 * w, 0.05 * h, 0.9 * w, 0.15 * h)
             + "><draw:text-box/></draw:frame>"
               "<presentation:notes style:page-layout-name=\""
             + notesLayout
             + "\"><draw:frame draw:name=\"Master Notes\" presentation:style-name=\"Default-notes\" "
               "presentation:class=\"notes\" presentation:placeholder=\"true\""
             + box(0.1 * nw, 0.5 * nh, 0.8 * nw, 0.4 * nh)
             + "><draw:text-box/></draw:frame></presentation:notes></style:master-page></office:master-styles>";
    }

    std::string contentAutomatic() const
    {
        // The stroke width and paddings are fixed lengths in the unit, not fractions of the slide.
        // pr1 adds nothing to Default-notes (20pt). T1 (24pt) is used on slide 1's "Box", and T2
        // (12pt) only on notes pages.
        return "<style:style style:name=\"gr1\" style:family=\"graphic\"><style:graphic-properties svg:stroke-width=\""
             + len(0.1) + "\" fo:padding-left=\"" + len(0.25) + "\" fo:padding-top=\"" + len(0.25)
             + "\"/></style:style>"
               "<style:style style:name=\"pr1\" style:family=\"presentation\" style:parent-style-name=\"Default-notes\"/>"
               "<style:style style:name=\"P1\" style:family=\"paragraph\"/>"
               "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties fo:font-size=\"24pt\"/>"
               "</style:style>"
               "<style:style style:name=\"T2\" style:family=\"text\"><style:text-properties fo:font-size=\"12pt\"/>"
               "</style:style>"
               "<style:style style:name=\"dp1\" style:family=\"drawing-page\"/>";
    }

    std::string body() const
    {
        // For a 28 by 21 slide, "Box" lands at x 2.8, y 4.2, with width 11.2 and height 6.3;
        // "Line" runs from (2.8, 12.6) to (25.2, 18.9).
        const double w = recipe_.slideWidth, h = recipe_.slideHeight;
        const double nw = recipe_.notesShareSlideLayout ? w : recipe_.notesWidth;
        const double nh = recipe_.notesShareSlideLayout ? h : recipe_.notesHeight;
        // Path coordinates live in the enhanced geometry's 0 to 21600 viewBox, not in the deck's
        // unit, so they never change with the slide size.
        const std::string rectangle = " draw:enhanced-path=\"M 0 0 L 21600 0 21600 21600 0 21600 Z N\"";
        // boxText is inserted without escaping, so it must already be valid XML character data.
        return "<office:body><office:presentation>"
               "<draw:page draw:name=\"page1\" draw:style-name=\"dp1\" draw:master-page-name=\"Default\" "
               "presentation:presentation-page-layout-name=\"AL1T0\">"
               "<draw:rect draw:name=\"Box\" draw:style-name=\"gr1\" draw:text-style-name=\"P1\""
             + box(0.1 * w, 0.2 * h, 0.4 * w, 0.3 * h)
             + "><text:p text:style-name=\"P1\"><text:span text:style-name=\"T1\">" + recipe_.boxText + "</text:span></text:p>"
               "</draw:rect>"
               "<draw:line draw:name=\"Line\" draw:style-name=\"gr1\" svg:x1=\""
             + len(0.1 * w) + "\" svg:y1=\"" + len(0.6 * h) + "\" svg:x2=\"" + len(0.9 * w) + "\" svg:y2=\""
             + len(0.9 * h)
             + "\"><text:p/></draw:line>"
               "<draw:custom-shape draw:name=\"Turned\" draw:style-name=\"gr1\" svg:width=\""
             + len(0.2 * w) + "\" svg:height=\"" + len(0.1 * h) + "\" draw:transform=\"rotate (0.523598775598299) translate ("
             + len(0.6 * w) + " " + len(0.3 * h) + ")\"><text:p/><draw:enhanced-geometry svg:viewBox=\"0 0 21600 21600\""
             + rectangle
             + "/></draw:custom-shape>"
               "<draw:g draw:name=\"Group\">"
               "<draw:rect draw:name=\"Member A\" draw:style-name=\"gr1\""
             + box(0.6 * w, 0.6 * h, 0.1 * w, 0.1 * h)
             + "><text:p/></draw:rect>"
               "<draw:ellipse draw:name=\"Member B\" draw:style-name=\"gr1\""
             + box(0.75 * w, 0.7 * h, 0.15 * w, 0.2 * h)
             + "><text:p/></draw:ellipse></draw:g>" + chartFrame()
             + "<presentation:notes draw:style-name=\"dp1\">"
               "<draw:page-thumbnail draw:name=\"Thumb\" draw:page-number=\"1\" presentation:class=\"page\""
             + box(0.1 * nw, 0.1 * nh, 0.8 * nw, 0.35 * nh)
             + "/><draw:frame draw:name=\"Notes Box\" presentation:style-name=\"pr1\" presentation:class=\"notes\""
             + box(0.1 * nw, 0.5 * nh, 0.8 * nw, 0.4 * nh)
             + "><draw:text-box><text:p><text:span text:style-name=\"T2\">Speaker notes</text:span></text:p>"
               "</draw:text-box></draw:frame></presentation:notes></draw:page>"
             + laterSlides() + "</office:presentation></office:body>";
    }

    // The chart's size in the deck's unit: 0.4 of the slide's width, 2:3.
    double chartWidth() const { return 0.4 * recipe_.slideWidth; }
    // Derived from the width: a 28 cm slide gives a width of 11.2 and a height of 7.4666…, which
    // len writes as "7.46667cm".
    double chartHeight() const { return chartWidth() * 2 / 3; }

    std::string chartFrame() const
    {
        // An empty string leaves slide 1 with no frame and no chart at all.
        if (!recipe_.chart)
            return "";
        // A flat file nests the whole chart document inside draw:object. A package instead links
        // to the "Object 1" directory and to its replacement picture, both of which buildOdfDeck
        // adds as entries.
        const std::string object = recipe_.flat ? "<draw:object>" + chartDocument("document") + "</draw:object>"
                                                : "<draw:object xlink:href=\"./Object 1\" xlink:type=\"simple\" "
                                                  "xlink:show=\"embed\" xlink:actuate=\"onLoad\"/>"
                                                  "<draw:image xlink:href=\"./ObjectReplacements/Object 1\" "
                                                  "xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/>";
        // The frame starts at 0.55 of the width and is 0.4 wide, so its right edge sits at 0.95:
        // on a 28 cm slide, from 15.4 to 26.6.
        return "<draw:frame draw:name=\"Chart\""
             + box(0.55 * recipe_.slideWidth, 0.05 * recipe_.slideHeight, chartWidth(), chartHeight()) + ">" + object
             + "</draw:frame>";
    }

    // The embedded chart's own document: content.xml (`element` "document-content"), styles.xml
    // ("document-styles"), or both inline in a flat file ("document").
    std::string chartDocument(const char* element) const
    {
        const std::string kind = element;
        const std::string styles = "<office:styles><style:default-style style:family=\"graphic\">"
                                   "<style:text-properties fo:font-size=\"10pt\"/></style:default-style></office:styles>";
        // The Asian font size is set to the same value, so both sizes can be checked against one
        // scale.
        const auto textStyle = [](const char* name, const char* size) {
            return std::string("<style:style style:name=\"") + name + "\" style:family=\"chart\"><style:text-properties "
                   "fo:font-size=\"" + size + "\" style:font-size-asian=\"" + size + "\"/></style:style>";
        };
        const std::string automatic = "<office:automatic-styles>" + textStyle("ch2", "18pt") + textStyle("ch3", "14pt")
                                    + textStyle("ch4", "12pt")
                                    + "<style:style style:name=\"ch5\" style:family=\"chart\"><style:graphic-properties "
                                      "svg:stroke-width=\"" + len(0.08) + "\" svg:stroke-color=\"#4472c4\"/></style:style>"
                                    + "</office:automatic-styles>";
        const double w = chartWidth(), h = chartHeight();
        std::string rows;
        // Three data rows, Q1 to Q3, with values 10, 17 and 24, match the ranges A2:A4 and B2:B4
        // named by the categories and the series.
        for (int i = 0; i < 3; ++i)
            rows += "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Q" + std::to_string(i + 1)
                  + "</text:p></table:table-cell><table:table-cell office:value-type=\"float\" office:value=\""
                  + std::to_string(10 + 7 * i) + "\"><text:p>" + std::to_string(10 + 7 * i)
                  + "</text:p></table:table-cell></table:table-row>";
        // The title, legend and plot area are placed as fractions of the chart's own size, so they
        // move with chartWidth rather than with the slide.
        const std::string body =
            "<office:body><office:chart><chart:chart svg:width=\"" + len(w) + "\" svg:height=\"" + len(h)
            + "\" chart:class=\"chart:line\"><chart:title svg:x=\"" + len(0.4 * w) + "\" svg:y=\"" + len(0.03 * h)
            + "\" chart:style-name=\"ch2\"><text:p>Sales</text:p></chart:title><chart:legend chart:legend-position=\"end\" "
              "svg:x=\"" + len(0.8 * w) + "\" svg:y=\"" + len(0.45 * h) + "\" chart:style-name=\"ch3\"/>"
            + "<chart:plot-area" + box(0.05 * w, 0.2 * h, 0.7 * w, 0.7 * h)
            + " chart:data-source-has-labels=\"both\"><chart:axis chart:dimension=\"x\" chart:name=\"primary-x\" "
              "chart:style-name=\"ch4\"><chart:categories table:cell-range-address=\"local-table.A2:A4\"/></chart:axis>"
              "<chart:axis chart:dimension=\"y\" chart:name=\"primary-y\" chart:style-name=\"ch4\"/>"
              "<chart:series chart:style-name=\"ch5\" chart:class=\"chart:line\" "
              "chart:values-cell-range-address=\"local-table.B2:B4\" chart:label-cell-address=\"local-table.B1\">"
              "<chart:data-point chart:repeated=\"3\"/></chart:series></chart:plot-area>"
              "<table:table table:name=\"local-table\"><table:table-header-columns><table:table-column/>"
              "</table:table-header-columns><table:table-columns><table:table-column/></table:table-columns>"
              "<table:table-header-rows><table:table-row><table:table-cell><text:p/></table:table-cell>"
              "<table:table-cell office:value-type=\"string\"><text:p>Revenue</text:p></table:table-cell></table:table-row>"
              "</table:table-header-rows><table:table-rows>"
            + rows + "</table:table-rows></table:table></chart:chart></office:chart></office:body>";
        // "document-styles" takes only the styles, "document-content" the automatic styles and
        // body, and any other element name (the flat "document") takes all three.
        const std::string inner = kind == "document-styles" ? styles
                                : kind == "document-content" ? automatic + body
                                                             : styles + automatic + body;
        // No XML declaration is written here. buildOdfDeck adds one to the package parts, while in
        // a flat file the document sits inside draw:object, where a declaration may not appear.
        return "<office:" + kind + declarations() + " office:version=\"1.2\""
             + (kind == "document" ? std::string(" office:mimetype=\"") + chartMimetype + "\"" : "") + ">" + inner
             + "</office:" + kind + ">";
    }

    std::string laterSlides() const
    {
        const double w = recipe_.slideWidth, h = recipe_.slideHeight;
        const double nw = recipe_.notesShareSlideLayout ? w : recipe_.notesWidth;
        const double nh = recipe_.notesShareSlideLayout ? h : recipe_.notesHeight;
        std::string xml;
        // Runs from slide 2 to recipe_.slides; with slides at 1 or less it writes nothing, leaving
        // only slide 1.
        for (int n = 2; n <= recipe_.slides; ++n) {
            xml += "<draw:page draw:name=\"page" + std::to_string(n)
                 + "\" draw:style-name=\"dp1\" draw:master-page-name=\"Default\">"
                   "<draw:frame draw:name=\"Second\" presentation:style-name=\"Default-outline1\""
                 + box(0.2 * w, 0.2 * h, 0.6 * w, 0.6 * h)
                 + "><draw:text-box><text:p>Slide " + std::to_string(n) + "</text:p></draw:text-box></draw:frame>";
            // Slide 2 gets no notes page; slides from 3 on each get one, so with the default of 2
            // slides no later slide has notes.
            if (n > 2) {
                xml += "<presentation:notes draw:style-name=\"dp1\"><draw:frame presentation:style-name=\"pr1\" "
                       "presentation:class=\"notes\""
                     + box(0.1 * nw, 0.5 * nh, 0.8 * nw, 0.4 * nh)
                     + "><draw:text-box><text:p><text:span text:style-name=\"T2\">Notes of slide " + std::to_string(n)
                     + "</text:span></text:p></draw:text-box></draw:frame></presentation:notes>";
            }
            xml += "</draw:page>";
        }
        return xml;
    }

    std::string root(const char* element, const std::string& inner) const
    {
        const bool flat = std::string(element) == "document";
        // Only the flat root gets the prolog, the extra root attributes and office:mimetype;
        // styles.xml and content.xml roots carry the version alone.
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + (flat ? recipe_.prolog : "") + "<office:"
             + element + declarations() + " office:version=\"1.2\""
             + (flat ? recipe_.rootAttributes + " office:mimetype=\"" + recipe_.mimetype + "\"" : "") + ">" + inner
             + "</office:" + element + ">";
    }

    // Applied to the finished part, so the xmlns bindings and every use are renamed in one pass.
    std::string finished(std::string xml) const { return recipe_.unusualPrefixes ? withUnusualPrefixes(std::move(xml)) : xml; }

    std::string styles() const
    {
        return finished(root("document-styles", commonStyles() + "<office:automatic-styles>" + stylesAutomatic()
                                                    + "</office:automatic-styles>" + masterStyles()));
    }

    std::string content() const
    {
        return finished(root("document-content", "<office:automatic-styles>" + contentAutomatic()
                                                     + "</office:automatic-styles>" + body()));
    }

    std::string flat() const
    {
        // The flat file merges both sets of automatic styles into a single
        // office:automatic-styles, followed by the master styles and then the body.
        return finished(root("document", commonStyles() + "<office:automatic-styles>" + stylesAutomatic()
                                             + contentAutomatic() + "</office:automatic-styles>" + masterStyles() + body()));
    }

    std::string manifest() const
    {
        // Built from the recipe's flags alone: partOverrides never change it, so a part that is
        // replaced or dropped is still listed here, and documentsignatures.xml is never listed.
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                          "manifest:version=\"1.2\">"
                          "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\""
                        + recipe_.mimetype + "\"/>";
        for (const char* part : {"styles.xml", "meta.xml", "settings.xml"})
            xml += std::string("<manifest:file-entry manifest:full-path=\"") + part + "\" manifest:media-type=\"text/xml\"/>";
        xml += "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"";
        if (recipe_.encrypted) {
            // The declared size of 4000 matches the 4000 placeholder bytes that buildOdfDeck
            // writes for content.xml when encrypted is set.
            xml += " manifest:size=\"4000\"><manifest:encryption-data manifest:checksum-type=\"SHA1/1K\" "
                   "manifest:checksum=\"AAAA\"><manifest:algorithm manifest:algorithm-name=\"Blowfish CFB\" "
                   "manifest:initialisation-vector=\"AAAA\"/><manifest:key-derivation manifest:key-derivation-name=\"PBKDF2\" "
                   "manifest:iteration-count=\"1024\" manifest:salt=\"AAAA\"/></manifest:encryption-data>"
                   "</manifest:file-entry>";
        } else {
            xml += "/>";
        }
        xml += "<manifest:file-entry manifest:full-path=\"Thumbnails/thumbnail.png\" manifest:media-type=\"image/png\"/>";
        // Lists the chart directory with the chart media type, both of its XML parts, and the
        // replacement picture that buildOdfDeck adds.
        if (recipe_.chart) {
            xml += std::string("<manifest:file-entry manifest:full-path=\"Object 1/\" manifest:media-type=\"")
                 + chartMimetype + "\"/>";
            for (const char* part : {"Object 1/content.xml", "Object 1/styles.xml"})
                xml += std::string("<manifest:file-entry manifest:full-path=\"") + part
                     + "\" manifest:media-type=\"text/xml\"/>";
            xml += "<manifest:file-entry manifest:full-path=\"ObjectReplacements/Object 1\" "
                   "manifest:media-type=\"application/x-openoffice-gdimetafile;windows_formatname=&quot;GDIMetaFile&quot;\"/>";
        }
        return xml + "</manifest:manifest>";
    }

private:
    const OdfDeckRecipe& recipe_;
};

// Bytes that do not compress, standing in for a picture.
std::string thumbnail()
{
    // An 8-byte lead followed by 3000 bytes from a linear congruential generator with a fixed
    // seed, so every build writes the same 3008 bytes.
    std::string bytes = "\x89PNG\r\n\x1a\n";
    unsigned state = 12345;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1103515245u + 12345u;
        // Only bits 16 to 23 of the state go into each byte.
        bytes += static_cast<char>(state >> 16);
    }
    return bytes;
}

}  // namespace

void buildOdfDeck(const std::string& path, const OdfDeckRecipe& recipe)
{
    const Writer writer(recipe);
    // A flat deck is written in one piece and returns before the package code, so partOverrides,
    // encrypted and signature have no effect on it.
    if (recipe.flat) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << writer.flat();
        // Checked after writing, so a stream that failed to open is caught here too and reported
        // as a runtime_error.
        if (!out)
            throw std::runtime_error("cannot write " + path);
        return;
    }
    // The entry order is the order in the archive, with mimetype first. The same third argument,
    // true, goes on mimetype and on both pictures.
    std::vector<ZipEntry> entries = {
        {"mimetype", recipe.mimetype, true},
        {"content.xml", recipe.encrypted ? std::string(4000, '\x5a') : writer.content()},
        {"styles.xml", writer.styles()},
        {"meta.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-meta xmlns:office=\""
                     "urn:oasis:names:tc:opendocument:xmlns:office:1.0\" office:version=\"1.2\"><office:meta/>"
                     "</office:document-meta>"},
        {"settings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-settings xmlns:office=\""
                         "urn:oasis:names:tc:opendocument:xmlns:office:1.0\" office:version=\"1.2\"/>"},
        {"Thumbnails/thumbnail.png", thumbnail(), true},
        {"META-INF/manifest.xml", writer.manifest()},
    };
    if (recipe.chart) {
        const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        // The declaration is prepended here because chartDocument writes none, and finished gives
        // the chart parts the same prefixes as the deck.
        entries.push_back({"Object 1/content.xml", declaration + writer.finished(writer.chartDocument("document-content"))});
        entries.push_back({"Object 1/styles.xml", declaration + writer.finished(writer.chartDocument("document-styles"))});
        entries.push_back({"ObjectReplacements/Object 1", thumbnail(), true});
    }
    if (recipe.signature)
        entries.push_back({"META-INF/documentsignatures.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document-signatures xmlns=\"urn:oasis:names:tc:"
                           "opendocument:xmlns:digitalsignature:1.0\"/>"});
    std::vector<ZipEntry> written;
    for (ZipEntry& entry : entries) {
        // An entry with no override is kept as built. An override holding bytes replaces its
        // content but keeps its name, position and flag, and an empty override drops the entry.
        // Override keys that name no built entry are ignored, so overrides cannot add parts.
        const auto override = recipe.partOverrides.find(entry.name);
        if (override == recipe.partOverrides.end()) {
            written.push_back(std::move(entry));
        } else if (override->second) {
            entry.bytes = *override->second;
            written.push_back(std::move(entry));
        }
    }
    // Only entries that survived the overrides reach writeZip, in their original order.
    writeZip(path, written);
}

OdfDeckRecipe inchDeck()
{
    // Only the unit and the three page sizes change; the handout uses the slide's size, and every
    // other field keeps its default.
    OdfDeckRecipe recipe;
    recipe.unit = "in";
    recipe.slideWidth = 11;
    recipe.slideHeight = 8.5;
    recipe.notesWidth = 8.5;
    recipe.notesHeight = 11;
    recipe.handoutWidth = 11;
    recipe.handoutHeight = 8.5;
    return recipe;
}

}  // namespace veltrano::engine::testing
