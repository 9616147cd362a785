#include "OdfDeckBuilder.h"

#include "ZipFixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace veltrano::engine::testing {

namespace {

const std::pair<const char*, const char*> namespaces[] = {
    {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
    {"fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
    {"presentation", "urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"},
    {"xlink", "http://www.w3.org/1999/xlink"},
};

// Prefixes no office suite writes; the engine must still find everything by namespace.
const std::pair<const char*, const char*> unusual[] = {
    {"office", "o"}, {"style", "st"}, {"text", "t"}, {"draw", "dr"}, {"fo", "f"}, {"svg", "s"}, {"presentation", "pr"},
};

std::string declarations()
{
    std::string xml;
    for (const auto& [prefix, uri] : namespaces)
        xml += std::string(" xmlns:") + prefix + "=\"" + uri + "\"";
    return xml;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string withUnusualPrefixes(std::string xml)
{
    for (const auto& [from, to] : unusual) {
        const std::string f(from);
        const std::string t(to);
        for (const char* lead : {"<", "</", " "})
            xml = replaced(xml, lead + f + ":", lead + t + ":");
        xml = replaced(xml, "xmlns:" + f + "=", "xmlns:" + t + "=");
    }
    return xml;
}

class Writer {
public:
    explicit Writer(const OdfDeckRecipe& recipe) : recipe_(recipe) {}

    // A length in the deck's unit.
    std::string len(double value) const
    {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << value << recipe_.unit;
        return out.str();
    }

    std::string box(double x, double y, double width, double height) const
    {
        return " svg:x=\"" + len(x) + "\" svg:y=\"" + len(y) + "\" svg:width=\"" + len(width) + "\" svg:height=\""
             + len(height) + "\"";
    }

    std::string pageLayout(const char* name, double width, double height) const
    {
        return std::string("<style:page-layout style:name=\"") + name
             + "\"><style:page-layout-properties fo:margin-top=\"0" + recipe_.unit + "\" fo:page-width=\"" + len(width)
             + "\" fo:page-height=\"" + len(height) + "\" style:print-orientation=\""
             + (width < height ? "portrait" : "landscape") + "\"/></style:page-layout>";
    }

    std::string commonStyles() const
    {
        const double w = recipe_.slideWidth, h = recipe_.slideHeight;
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
        if (!recipe_.notesShareSlideLayout)
            xml += pageLayout("PM2", recipe_.notesWidth, recipe_.notesHeight);
        xml += pageLayout("PM0", recipe_.handoutWidth, recipe_.handoutHeight);
        return xml + "<style:style style:name=\"Mdp1\" style:family=\"drawing-page\"/>";
    }

    std::string masterStyles() const
    {
        const double w = recipe_.slideWidth, h = recipe_.slideHeight;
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
        const double w = recipe_.slideWidth, h = recipe_.slideHeight;
        const double nw = recipe_.notesShareSlideLayout ? w : recipe_.notesWidth;
        const double nh = recipe_.notesShareSlideLayout ? h : recipe_.notesHeight;
        const std::string rectangle = " draw:enhanced-path=\"M 0 0 L 21600 0 21600 21600 0 21600 Z N\"";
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
             + "><text:p/></draw:ellipse></draw:g>"
               "<presentation:notes draw:style-name=\"dp1\">"
               "<draw:page-thumbnail draw:name=\"Thumb\" draw:page-number=\"1\" presentation:class=\"page\""
             + box(0.1 * nw, 0.1 * nh, 0.8 * nw, 0.35 * nh)
             + "/><draw:frame draw:name=\"Notes Box\" presentation:style-name=\"pr1\" presentation:class=\"notes\""
             + box(0.1 * nw, 0.5 * nh, 0.8 * nw, 0.4 * nh)
             + "><draw:text-box><text:p><text:span text:style-name=\"T2\">Speaker notes</text:span></text:p>"
               "</draw:text-box></draw:frame></presentation:notes></draw:page>"
             + laterSlides() + "</office:presentation></office:body>";
    }

    std::string laterSlides() const
    {
        const double w = recipe_.slideWidth, h = recipe_.slideHeight;
        const double nw = recipe_.notesShareSlideLayout ? w : recipe_.notesWidth;
        const double nh = recipe_.notesShareSlideLayout ? h : recipe_.notesHeight;
        std::string xml;
        for (int n = 2; n <= recipe_.slides; ++n) {
            xml += "<draw:page draw:name=\"page" + std::to_string(n)
                 + "\" draw:style-name=\"dp1\" draw:master-page-name=\"Default\">"
                   "<draw:frame draw:name=\"Second\" presentation:style-name=\"Default-outline1\""
                 + box(0.2 * w, 0.2 * h, 0.6 * w, 0.6 * h)
                 + "><draw:text-box><text:p>Slide " + std::to_string(n) + "</text:p></draw:text-box></draw:frame>";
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
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + (flat ? recipe_.prolog : "") + "<office:"
             + element + declarations() + " office:version=\"1.2\""
             + (flat ? recipe_.rootAttributes + " office:mimetype=\"" + recipe_.mimetype + "\"" : "") + ">" + inner
             + "</office:" + element + ">";
    }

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
        return finished(root("document", commonStyles() + "<office:automatic-styles>" + stylesAutomatic()
                                             + contentAutomatic() + "</office:automatic-styles>" + masterStyles() + body()));
    }

    std::string manifest() const
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                          "manifest:version=\"1.2\">"
                          "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\""
                        + recipe_.mimetype + "\"/>";
        for (const char* part : {"styles.xml", "meta.xml", "settings.xml"})
            xml += std::string("<manifest:file-entry manifest:full-path=\"") + part + "\" manifest:media-type=\"text/xml\"/>";
        xml += "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"";
        if (recipe_.encrypted) {
            xml += " manifest:size=\"4000\"><manifest:encryption-data manifest:checksum-type=\"SHA1/1K\" "
                   "manifest:checksum=\"AAAA\"><manifest:algorithm manifest:algorithm-name=\"Blowfish CFB\" "
                   "manifest:initialisation-vector=\"AAAA\"/><manifest:key-derivation manifest:key-derivation-name=\"PBKDF2\" "
                   "manifest:iteration-count=\"1024\" manifest:salt=\"AAAA\"/></manifest:encryption-data>"
                   "</manifest:file-entry>";
        } else {
            xml += "/>";
        }
        xml += "<manifest:file-entry manifest:full-path=\"Thumbnails/thumbnail.png\" manifest:media-type=\"image/png\"/>";
        return xml + "</manifest:manifest>";
    }

private:
    const OdfDeckRecipe& recipe_;
};

// Bytes that do not compress, standing in for a picture.
std::string thumbnail()
{
    std::string bytes = "\x89PNG\r\n\x1a\n";
    unsigned state = 12345;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>(state >> 16);
    }
    return bytes;
}

}  // namespace

void buildOdfDeck(const std::string& path, const OdfDeckRecipe& recipe)
{
    const Writer writer(recipe);
    if (recipe.flat) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << writer.flat();
        if (!out)
            throw std::runtime_error("cannot write " + path);
        return;
    }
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
    if (recipe.signature)
        entries.push_back({"META-INF/documentsignatures.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document-signatures xmlns=\"urn:oasis:names:tc:"
                           "opendocument:xmlns:digitalsignature:1.0\"/>"});
    std::vector<ZipEntry> written;
    for (ZipEntry& entry : entries) {
        const auto override = recipe.partOverrides.find(entry.name);
        if (override == recipe.partOverrides.end()) {
            written.push_back(std::move(entry));
        } else if (override->second) {
            entry.bytes = *override->second;
            written.push_back(std::move(entry));
        }
    }
    writeZip(path, written);
}

OdfDeckRecipe inchDeck()
{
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
