#include "engine/ooxml/XmlPatch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace veltrano::engine::ooxml {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Whether the tree's text is the bytes' text: pugixml converts UTF-16 and UTF-32 (a mark, or a
// zero byte of a mark-less "<") and Latin-1 to UTF-8, and reads any other encoding as UTF-8.
bool treeHoldsTheBytes(const pugi::xml_document& document, std::string_view original)
{
    if (original.size() < 2)
        return false;
    const auto first = static_cast<unsigned char>(original[0]);
    if (first == 0 || first == 0xFE || first == 0xFF || original[1] == '\0')
        return false;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_declaration)
            continue;
        const pugi::xml_attribute encoding = node.attribute("encoding");
        if (encoding && (equalsIgnoringCase(encoding.value(), "latin1") || equalsIgnoringCase(encoding.value(), "iso-8859-1")))
            return false;
    }
    return true;
}

void appendUtf8(std::string& out, unsigned long code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// What the parser made of an attribute's raw value: references resolved, each line end, tab or
// line feed a space. A reference it does not know stays as written. Should this ever read a
// value differently from the parser, the attribute is only written anew, never lost.
std::string attributeValueOf(std::string_view raw)
{
    static constexpr std::pair<std::string_view, char> named[] = {
        {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
    std::string value;
    value.reserve(raw.size());
    for (std::size_t at = 0; at < raw.size(); ++at) {
        const char c = raw[at];
        if (c == '\r') {
            value += ' ';
            if (at + 1 < raw.size() && raw[at + 1] == '\n')
                ++at;
        } else if (c == '\n' || c == '\t') {
            value += ' ';
        } else if (c != '&') {
            value += c;
        } else {
            const std::string_view rest = raw.substr(at + 1);
            bool resolved = false;
            for (const auto& [name, character] : named) {
                if (rest.substr(0, name.size()) == name) {
                    value += character;
                    at += name.size();
                    resolved = true;
                    break;
                }
            }
            if (!resolved && rest.size() > 1 && rest[0] == '#') {
                const bool hex = rest[1] == 'x';
                const std::size_t end = rest.find(';');
                if (end != std::string_view::npos && end > (hex ? 2u : 1u) && end < 12) {
                    const std::string digits(rest.substr(hex ? 2 : 1, end - (hex ? 2 : 1)));
                    char* stop = nullptr;
                    const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
                    if (*stop == '\0' && code > 0 && code <= 0x10FFFF) {
                        appendUtf8(value, code);
                        at += end + 1;
                        resolved = true;
                    }
                }
            }
            if (!resolved)
                value += '&';
        }
    }
    return value;
}

bool sameValue(std::string_view raw, std::string_view value)
{
    if (raw.find_first_of("&\t\n\r") == std::string_view::npos)
        return raw == value;
    return attributeValueOf(raw) == value;
}

void appendEscaped(std::string& out, std::string_view value, char quote)
{
    for (const char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '"': out += quote == '"' ? "&quot;" : "\""; break;
        case '\'': out += quote == '\'' ? "&apos;" : "'"; break;
        default: out += c;
        }
    }
}

// Goes from element to element in document order (pugixml's own walk: far cheaper than stepping
// through its interface), each found in the bytes where the parser read its name; only a start tag
// whose attributes may have changed is read again.
class Patcher : public pugi::xml_tree_walker {
public:
    explicit Patcher(std::string_view original) : original_(original) {}

    std::optional<std::string> run(pugi::xml_document& document)
    {
        const pugi::xml_node root = document.document_element();
        const std::ptrdiff_t rootAt = root.offset_debug();
        if (rootAt < 0)
            return std::nullopt;
        buffer_ = reinterpret_cast<std::uintptr_t>(root.name()) - static_cast<std::uintptr_t>(rootAt);
        if (!document.traverse(*this))
            return std::nullopt;
        if (!changed_)
            return std::string(original_);
        copyUpTo(original_.size());
        return std::move(out_);
    }

    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() != pugi::node_element)
            return true;
        // An element the engine added, or copied (a copy shares its original's name), was not
        // read from the bytes where the walk has got to.
        const std::size_t at = reinterpret_cast<std::uintptr_t>(node.name()) - buffer_;
        if (at >= original_.size() || (read_ && at <= at_))
            return false;
        read_ = true;
        at_ = at;
        return attributesAsRead(node) || startTag(node);
    }

private:
    // Whether every attribute's value is still the one the parser left in place of the raw value:
    // same place, same bytes, up to the quote. One that was written anew, added, or that held a
    // reference or a line end (the parser changed it in place) has the start tag read again.
    bool attributesAsRead(const pugi::xml_node& element) const
    {
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
            const char* value = attribute.value();
            const std::size_t at = reinterpret_cast<std::uintptr_t>(value) - buffer_;
            if (at == 0 || at >= original_.size())
                return false;
            const char quote = original_[at - 1];
            if (quote != '"' && quote != '\'')
                return false;
            std::size_t i = 0;
            for (; value[i] != '\0'; ++i) {
                if (at + i >= original_.size() || value[i] != original_[at + i])
                    return false;
            }
            if (at + i >= original_.size() || original_[at + i] != quote)
                return false;
        }
        return true;
    }

    bool atEnd() const { return at_ >= original_.size(); }
    char current() const { return original_[at_]; }

    void skipSpaces()
    {
        while (!atEnd() && isSpace(current()))
            ++at_;
    }

    std::string_view nameHere(char alsoEnds)
    {
        const std::size_t start = at_;
        while (!atEnd() && !isSpace(current()) && current() != '/' && current() != '>' && current() != alsoEnds)
            ++at_;
        return original_.substr(start, at_ - start);
    }

    void copyUpTo(std::size_t end)
    {
        if (!changed_)
            out_.reserve(original_.size() + original_.size() / 64 + 64);
        changed_ = true;
        out_.append(original_.substr(copied_, end - copied_));
        copied_ = end;
    }

    // Reads the start tag whose name begins here, writing anew what differs from `element`.
    bool startTag(const pugi::xml_node& element)
    {
        if (nameHere('>') != element.name())
            return false;
        std::size_t addAt = at_;  // behind the name or the last attribute
        pugi::xml_attribute attribute = element.first_attribute();
        for (;;) {
            skipSpaces();
            if (atEnd())
                return false;
            if (current() == '/' || current() == '>')
                break;
            const std::string_view name = nameHere('=');
            skipSpaces();
            if (atEnd() || current() != '=')
                return false;
            ++at_;
            skipSpaces();
            if (atEnd() || (current() != '"' && current() != '\''))
                return false;
            const char quote = current();
            const std::size_t valueStart = ++at_;
            const std::size_t valueEnd = original_.find(quote, valueStart);
            if (valueEnd == std::string_view::npos || !attribute || name != attribute.name())
                return false;
            at_ = valueEnd + 1;
            if (!sameValue(original_.substr(valueStart, valueEnd - valueStart), attribute.value())) {
                copyUpTo(valueStart);
                appendEscaped(out_, attribute.value(), quote);
                copied_ = valueEnd;
            }
            addAt = at_;
            attribute = attribute.next_attribute();
        }
        for (; attribute; attribute = attribute.next_attribute()) {
            copyUpTo(addAt);
            out_ += ' ';
            out_ += attribute.name();
            out_ += "=\"";
            appendEscaped(out_, attribute.value(), '"');
            out_ += '"';
        }
        if (current() == '/' && !(++at_ < original_.size() && current() == '>'))
            return false;
        ++at_;
        return true;
    }

    std::string_view original_;
    std::uintptr_t buffer_ = 0;  // where the parser's copy of the bytes begins
    std::size_t at_ = 0;         // where reading goes on
    bool read_ = false;          // whether an element was read yet
    std::size_t copied_ = 0;  // how much of the original the output holds
    std::string out_;
    bool changed_ = false;
};

}  // namespace

std::optional<std::string> patchedOriginal(pugi::xml_document& document, std::string_view original)
{
    if (!treeHoldsTheBytes(document, original))
        return std::nullopt;
    return Patcher(original).run(document);
}

}  // namespace veltrano::engine::ooxml
