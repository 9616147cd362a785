/*
 * Stores the engine's page record as a config item set inside office:settings and reads it back.
 * recordSet finds that set by its config:name among the settings' children. readPageRecord gives
 * pageRecordFrom a lookup that returns an item's text by name. writePageRecord adds
 * office:settings where it is missing and does nothing when the stored record already equals the
 * new one; otherwise it builds a fresh set beside the old one and then removes the old one.
 */
#include "engine/odf/PageRecordSettings.h"

#include "engine/odf/OdfXml.h"

#include <string>

namespace veltrano::engine::odf {

namespace {

// The namespace is matched by URI through Scope, so any prefix the document binds to it is
// recognised.
constexpr std::string_view configNamespace = "urn:oasis:names:tc:opendocument:xmlns:config:1.0";
constexpr std::string_view recordSetName = "veltrano:page-record";

pugi::xml_node settingsOf(const pugi::xml_node& root)
{
    return Scope::at(root).child(root, ns::office, "settings");
}

pugi::xml_node recordSet(const pugi::xml_node& settings)
{
    const Scope scope = Scope::at(settings);
    for (pugi::xml_node set = settings.first_child(); set; set = set.next_sibling()) {
        const Scope inner = scope.inside(set);
        if (inner.is(set, configNamespace, "config-item-set")
            && std::string_view(inner.attribute(set, configNamespace, "name").value()) == recordSetName)
            return set;
    }
    return {};
}

// office:settings comes right after office:meta, where a document has one.
pugi::xml_node addSettings(pugi::xml_node root)
{
    const std::string_view rootName = root.name();
    const auto colon = rootName.find(':');
    // The new element reuses the root's prefix: a root "office:document-settings" gives
    // "office:settings", and an unprefixed root gives plain "settings".
    const std::string name = (colon == std::string_view::npos ? "" : std::string(rootName.substr(0, colon + 1))) + "settings";
    const pugi::xml_node meta = Scope::at(root).child(root, ns::office, "meta");
    if (meta)
        return root.insert_child_after(name.c_str(), meta);
    return root.prepend_child(name.c_str());
}

}  // namespace

std::optional<PageRecord> readPageRecord(const pugi::xml_node& root)
{
    const pugi::xml_node set = recordSet(settingsOf(root));
    if (!set)
        return std::nullopt;
    const Scope scope = Scope::at(set);
    return pageRecordFrom([&](std::string_view name) {
        for (pugi::xml_node item = set.first_child(); item; item = item.next_sibling()) {
            const Scope inner = scope.inside(item);
            if (inner.is(item, configNamespace, "config-item")
                && std::string_view(inner.attribute(item, configNamespace, "name").value()) == name)
                return std::string_view(item.text().get());
        }
        // A name with no matching item yields an empty view, and pageRecordFrom decides what that
        // means.
        return std::string_view();
    });
}

void writePageRecord(pugi::xml_node root, const PageRecord& record)
{
    pugi::xml_node settings = settingsOf(root);
    if (!settings)
        settings = addSettings(root);
    const pugi::xml_node old = recordSet(settings);
    // Comparing first means an unchanged record adds no new set and leaves the tree as it was.
    if (old && readPageRecord(root) == record)
        return;
    // Inserting the new set after the old one before removing it keeps the record at the old set's
    // place among its siblings; a first record is appended last.
    pugi::xml_node set = old ? settings.insert_child_after("config:config-item-set", old)
                             : settings.append_child("config:config-item-set");
    if (old)
        settings.remove_child(old);
    // The prefix is ours unless the document already binds it to the settings' namespace.
    if (!Scope::at(set).is(set, configNamespace, "config-item-set"))
        set.append_attribute("xmlns:config").set_value(std::string(configNamespace).c_str());
    set.append_attribute("config:name").set_value(std::string(recordSetName).c_str());
    for (const auto& [name, value] : pageRecordFields(record)) {
        pugi::xml_node item = set.append_child("config:config-item");
        item.append_attribute("config:name").set_value(std::string(name).c_str());
        // Every value is written with type long, as the text std::to_string gives.
        item.append_attribute("config:type").set_value("long");
        item.text().set(std::to_string(value).c_str());
    }
}

}  // namespace veltrano::engine::odf
