/*
 * Reads the page sizes of an OpenDocument presentation from its style:page-layout elements and
 * changes them, moving the content to fit. The constructor indexes the page layouts, then records
 * their users: master pages, the masters' notes, handout masters, and slide notes that name a
 * layout. Each user refers to its layout by index into layouts_, and the slide and notes sizes
 * come from the first user of each kind. apply gives each user a target size and clones a layout
 * shared by kinds whose targets now differ. It then writes the new sizes, maps shapes, scales
 * sizes in styles and reports which documents changed.
 */
#include "engine/odf/OdfPageSetup.h"

#include "engine/EngineFailure.h"
#include "engine/odf/ShapeMapping.h"
#include "engine/odf/StyleScaling.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>

namespace veltrano::engine::odf {

namespace {

// Without a notes page layout the notes page reads as PowerPoint's default, 7.5 in by 10 in.
constexpr PageSize defaultNotesSize {6858000, 9144000};
constexpr PageSize onScreenShow {9144000, 6858000};
constexpr int onScreenShowKind = 1;
constexpr int customKind = 7;
// Sizes above this are treated as unreadable.
constexpr double largestPage = 3.6e10;  // 100 m, in EMU
constexpr std::int64_t sizeTolerance = 360;  // 0.01 mm: "19.05cm" read back in EMU

bool isPortrait(const PageSize& size)
{
    // A square page counts as landscape here.
    return size.width < size.height;
}

// `size`, turned when needed so that it has the orientation of `model`.
PageSize orientedLike(PageSize size, const PageSize& model)
{
    // Squares are never turned, and neither is anything compared with a square. Example: a 10 ×
    // 7.5 in page with a 7.5 × 10 in model becomes 7.5 × 10 in.
    if (size.width != size.height && model.width != model.height && isPortrait(size) != isPortrait(model))
        std::swap(size.width, size.height);
    return size;
}

bool near(const PageSize& a, const PageSize& b)
{
    // Example: 25.4 cm by 19.0501 cm is 9144000 by 6858036 EMU, which is 36 EMU off on one side
    // and still near.
    return std::llabs(a.width - b.width) <= sizeTolerance && std::llabs(a.height - b.height) <= sizeTolerance;
}

bool isOnScreenShow(const PageSize& size)
{
    return near(size, onScreenShow) || near(size, {onScreenShow.height, onScreenShow.width});
}

std::optional<Length> pageLength(const Scope& scope, const pugi::xml_node& properties, std::string_view name)
{
    const auto length = Length::parse(scope.attribute(properties, ns::fo, name).value());
    // Zero or negative sizes, and anything over 100 m, count as missing.
    if (!length || !(length->emu() > 0) || length->emu() > largestPage)
        return std::nullopt;
    return length;
}

std::string_view nameOf(const Scope& scope, const pugi::xml_node& element)
{
    return scope.attribute(element, ns::style, "name").value();
}

// Calls `visit(page, scope)` for every slide (draw:page) of the presentation body under `root`.
template <typename Visit>
void forEachSlide(const pugi::xml_node& root, Visit visit)
{
    const Scope rootScope = Scope::at(root);
    const pugi::xml_node body = rootScope.child(root, ns::office, "body");
    const Scope bodyScope = rootScope.inside(body);
    const pugi::xml_node presentation = bodyScope.child(body, ns::office, "presentation");
    const Scope presentationScope = bodyScope.inside(presentation);
    // Only direct children of office:presentation that are draw:page count; its other children are
    // passed over.
    for (pugi::xml_node page = presentation.first_child(); page; page = page.next_sibling()) {
        const Scope scope = presentationScope.inside(page);
        if (scope.is(page, ns::draw, "page"))
            visit(page, scope);
    }
}

}  // namespace

OdfPageSetup::OdfPageSetup(const pugi::xml_node& styles, const pugi::xml_node& content, const std::string& path)
    : styles_(styles), content_(content), path_(path)
{
    const Scope scope = Scope::at(styles_);
    // Layouts are looked for in both office:automatic-styles and office:styles under the styles
    // root. In a flat file that root is the whole document.
    for (pugi::xml_node part = styles_.first_child(); part; part = part.next_sibling()) {
        const Scope inner = scope.inside(part);
        if (inner.is(part, ns::office, "automatic-styles") || inner.is(part, ns::office, "styles"))
            indexLayouts(part, inner);
    }
    // Indexing has to come first, because addUser resolves each page-layout-name against layouts_.
    findUsers();

    // The first master page with a sized layout gives the slide size; if there is none, the file
    // is reported as damaged.
    const auto slide = firstSize(Kind::Slides);
    if (!slide)
        throw Failure(failure::Damaged,
                      "The file " + quoted(path_) + " is damaged: the page size of its slides is missing or invalid.");
    layout_.slide = *slide;
    // Notes fall back to the handout size, and then to the default size.
    layout_.notes = firstSize(Kind::Notes).value_or(firstSize(Kind::Handout).value_or(defaultNotesSize));
    layout_.firstSlideNumber = 1;
    // Only the on-screen show size, either way round and within the tolerance, gets its own kind;
    // every other size is custom.
    layout_.slideSizeKind = isOnScreenShow(layout_.slide) ? onScreenShowKind : customKind;
}

void OdfPageSetup::indexLayouts(const pugi::xml_node& container, const Scope& scope)
{
    for (pugi::xml_node child = container.first_child(); child; child = child.next_sibling()) {
        const Scope inner = scope.inside(child);
        if (!inner.is(child, ns::style, "page-layout"))
            continue;
        // A layout is kept even without a readable size, so that users can still find it by name
        // and cloneLayout can avoid its name. Unsized layouts are never resized.
        LayoutStyle layout {child, inner.child(child, ns::style, "page-layout-properties"), inner, {}, {}, {}};
        if (layout.properties) {
            layout.scope = inner.inside(layout.properties);
            const auto width = pageLength(layout.scope, layout.properties, "page-width");
            const auto height = pageLength(layout.scope, layout.properties, "page-height");
            if (width && height) {
                // Sizes are kept in whole EMU, and the unit is taken from the width alone.
                layout.size = PageSize {std::llround(width->emu()), std::llround(height->emu())};
                layout.unit = width->unit;
            }
        }
        layouts_.push_back(std::move(layout));
    }
}

void OdfPageSetup::findUsers()
{
    const Scope stylesScope = Scope::at(styles_);
    const pugi::xml_node masterStyles = stylesScope.child(styles_, ns::office, "master-styles");
    const Scope mastersScope = stylesScope.inside(masterStyles);
    for (pugi::xml_node master = masterStyles.first_child(); master; master = master.next_sibling()) {
        const Scope scope = mastersScope.inside(master);
        // Masters are recorded in document order, so the first master page decides the slide size
        // that is read.
        if (scope.is(master, ns::style, "handout-master")) {
            addUser(master, scope, Kind::Handout);
        } else if (scope.is(master, ns::style, "master-page")) {
            addUser(master, scope, Kind::Slides);
            if (const pugi::xml_node notes = scope.child(master, ns::presentation, "notes"))
                addUser(notes, scope.inside(notes), Kind::Notes, nameOf(scope, master));
        }
    }
    // A notes page of a slide may name a page layout of its own.
    forEachSlide(content_, [&](const pugi::xml_node& page, const Scope& scope) {
        const pugi::xml_node notes = scope.child(page, ns::presentation, "notes");
        const Scope notesScope = scope.inside(notes);
        // Slide notes become users only when they name a layout, and they are marked as living in
        // content.
        if (notes && notesScope.attribute(notes, ns::style, "page-layout-name"))
            addUser(notes, notesScope, Kind::Notes, {}, true);
    });
}

void OdfPageSetup::addUser(const pugi::xml_node& element, const Scope& scope, Kind kind, std::string_view master,
                           bool inContent)
{
    LayoutUser user {element, scope, kind, master, inContent, std::nullopt, {}};
    // An empty or unmatched name leaves the user without a layout; apply and firstLayout pass over
    // such users.
    const std::string_view wanted = user.scope.attribute(user.element, ns::style, "page-layout-name").value();
    for (std::size_t i = 0; i < layouts_.size() && !wanted.empty(); ++i) {
        if (nameOf(layouts_[i].scope, layouts_[i].element) == wanted) {
            user.layout = i;
            break;
        }
    }
    users_.push_back(std::move(user));
}

const OdfPageSetup::LayoutUser* OdfPageSetup::userAt(const pugi::xml_node& element) const
{
    for (const LayoutUser& user : users_) {
        if (user.element == element)
            return &user;
    }
    return nullptr;
}

const OdfPageSetup::LayoutStyle* OdfPageSetup::firstLayout(Kind kind) const
{
    for (const LayoutUser& user : users_) {
        // Users without a layout, or whose layout has no readable size, are passed over.
        if (user.kind == kind && user.layout && layouts_[*user.layout].size)
            return &layouts_[*user.layout];
    }
    return nullptr;
}

std::optional<PageSize> OdfPageSetup::firstSize(Kind kind) const
{
    const LayoutStyle* layout = firstLayout(kind);
    return layout ? layout->size : std::nullopt;
}

PageLayout OdfPageSetup::asStored(const PageLayout& wanted) const
{
    // Round-trips an EMU value through the layout's unit as text. Example: 12192000 EMU in cm is
    // written as 33.8667cm, which reads back as 12192012 EMU.
    const auto written = [](std::int64_t emu, std::string_view unit) {
        const auto length = Length::fromEmu(static_cast<double>(emu), unit);
        const auto read = length ? Length::parse(length->text()) : std::nullopt;
        return read ? std::llround(read->emu()) : emu;
    };
    PageLayout stored = wanted;
    // Handouts are not part of PageLayout, so only slides and notes are adjusted. A kind without a
    // sized layout keeps the wanted size.
    for (const auto& [size, kind] : {std::pair {&stored.slide, Kind::Slides}, std::pair {&stored.notes, Kind::Notes}}) {
        if (const LayoutStyle* layout = firstLayout(kind))
            *size = {written(size->width, layout->unit), written(size->height, layout->unit)};
    }
    // The kind follows the rounded size, just as the constructor would compute it when the file is
    // opened again.
    stored.slideSizeKind = isOnScreenShow(stored.slide) ? onScreenShowKind : customKind;
    return stored;
}

OdfPageSetup::Changes OdfPageSetup::apply(const PageLayout& wanted, const SaveMapping& fits)
{
    const bool slidesChange = wanted.slide != layout_.slide;
    const bool notesChange = wanted.notes != layout_.notes;
    // When neither size changes, every flag stays false and no objects are listed.
    if (!slidesChange && !notesChange)
        return {};
    // Every sized user gets a target, which is its own size when its kind is not changing. That
    // way assignTarget records it and notices a layout shared by kinds that now differ.
    for (LayoutUser& user : users_) {
        if (!user.layout || !layouts_[*user.layout].size)
            continue;
        const PageSize size = *layouts_[*user.layout].size;
        PageSize target = size;
        if (user.kind == Kind::Slides && slidesChange)
            target = wanted.slide;
        else if (user.kind == Kind::Notes && notesChange)
            target = wanted.notes;
        else if (user.kind == Kind::Handout && notesChange)
            target = orientedLike(target, wanted.notes);
        assignTarget(user, target);
        const std::string_view unit = layouts_[*user.layout].unit;
        // Users whose old size was the deck's current size take the mapping chosen by
        // mappingForSave, which may come from the saved record. Other users keep the mapping
        // assignTarget computed from their own old and new sizes.
        if (user.kind == Kind::Slides && slidesChange && size == layout_.slide)
            user.mapping = {fits.slides.scale, fits.slides.offsetX, fits.slides.offsetY, unit};
        else if (user.kind == Kind::Notes && notesChange && size == layout_.notes)
            user.mapping = {fits.notes.scale, fits.notes.offsetX, fits.notes.offsetY, unit};
    }

    Changes changes;
    for (LayoutStyle& layout : layouts_)
        changes.styles = writeSize(layout) || changes.styles;

    // The unit of the first sized master page, or cm when there is none, carries into the default
    // mappings below.
    std::string_view unit = "cm";
    for (const LayoutUser& user : users_) {
        if (user.kind == Kind::Slides && user.layout && layouts_[*user.layout].size) {
            unit = layouts_[*user.layout].unit;
            break;
        }
    }
    const PageMapping slides {fits.slides.scale, fits.slides.offsetX, fits.slides.offsetY, unit};
    const PageMapping notes {fits.notes.scale, fits.notes.offsetX, fits.notes.offsetY, unit};
    // The same root for styles and content means a flat file.
    const bool flat = styles_ == content_;
    Changes mapped = mapContent(slides, notes);
    changes.objects = std::move(mapped.objects);
    changes.styles = mapPresentationLayouts(slides) || mapped.styles || changes.styles;

    // Notes and handout pages scale by the notes factor, unless a sized handout master took a
    // mapping of its own; if there are several, the last one wins.
    PageFactors factors {slides.scale, notes.scale, notes.scale};
    for (const LayoutUser& user : users_) {
        if (user.kind == Kind::Handout && user.layout && layouts_[*user.layout].size)
            factors.handout = user.mapping.scale;
    }
    // A flat file passes its root only once, so its styles are not scaled twice.
    const std::vector<bool> scaled = flat ? scaleStyles({styles_}, factors, path_)
                                          : scaleStyles({styles_, content_}, factors, path_);
    changes.styles = changes.styles || scaled[0];
    changes.content = mapped.content || (!flat && scaled[1]);
    // In a single file both flags mean the same write, so both are set when either one is.
    if (flat)
        changes.styles = changes.content = changes.styles || changes.content;
    return changes;
}

void OdfPageSetup::assignTarget(LayoutUser& user, const PageSize& target)
{
    std::size_t index = *user.layout;
    // A layout already aimed at a different size serves another kind, for example a master page
    // and its notes sharing one layout. The later user gets a copy and is renamed to point at it.
    if (layouts_[index].target && *layouts_[index].target != target) {
        // The layout serves pages of two kinds that now differ in size: the later kind gets a copy.
        index = cloneLayout(index);
        user.layout = index;
        user.scope.attribute(user.element, ns::style, "page-layout-name")
            .set_value(std::string(nameOf(layouts_[index].scope, layouts_[index].element)).c_str());
    }
    layouts_[index].target = target;
    user.mapping = PageMapping::between(*layouts_[index].size, target, layouts_[index].unit);
}

std::size_t OdfPageSetup::cloneLayout(std::size_t index)
{
    const pugi::xml_node original = layouts_[index].element;
    const Scope scope = Scope::at(original);
    const std::string base(nameOf(scope, original));
    std::string name;
    // Tries base-1, base-2 and so on until it finds a name that no indexed layout uses.
    for (int n = 1;; ++n) {
        name = base + "-" + std::to_string(n);
        bool taken = false;
        for (const LayoutStyle& layout : layouts_)
            taken = taken || nameOf(Scope::at(layout.element), layout.element) == name;
        if (!taken)
            break;
    }
    // The copy sits right after the original in the same container, so the original's scope holds
    // for it too.
    const pugi::xml_node copy = original.parent().insert_copy_after(original, original);
    scope.attribute(copy, ns::style, "name").set_value(name.c_str());
    // Copied before push_back, which may reallocate layouts_. The copy keeps the size and unit,
    // and its target is cleared so that assignTarget sets it.
    LayoutStyle layout = layouts_[index];
    layout.element = copy;
    layout.properties = scope.child(copy, ns::style, "page-layout-properties");
    layout.target.reset();
    layouts_.push_back(std::move(layout));
    // Users hold indexes rather than references, so they stay valid as layouts_ grows.
    return layouts_.size() - 1;
}

bool OdfPageSetup::writeSize(LayoutStyle& layout)
{
    // Unsized layouts, layouts without a target, and layouts whose target equals their size write
    // nothing.
    if (!layout.size || !layout.target || *layout.target == *layout.size)
        return false;
    const PageSize target = *layout.target;
    for (const auto& [name, value] : {std::pair {"page-width", target.width}, std::pair {"page-height", target.height}}) {
        pugi::xml_attribute attribute = layout.scope.attribute(layout.properties, ns::fo, name);
        // Each attribute keeps its own unit. It parses here because a size is only set when both
        // attributes parsed.
        const std::string_view unit = Length::parse(attribute.value())->unit;
        attribute.set_value(Length::fromEmu(static_cast<double>(value), unit)->text().c_str());
    }
    pugi::xml_attribute orientation = layout.scope.attribute(layout.properties, ns::style, "print-orientation");
    // print-orientation is updated only when it is present, and it is left alone for a square
    // page.
    if (orientation && target.width != target.height)
        orientation.set_value(isPortrait(target) ? "portrait" : "landscape");
    return true;
}

OdfPageSetup::Changes OdfPageSetup::mapContent(const PageMapping& slides, const PageMapping& notes)
{
    std::unordered_map<std::string_view, PageMapping> slidesByMaster;
    std::unordered_map<std::string_view, PageMapping> notesByMaster;
    Changes changes;
    for (const LayoutUser& user : users_) {
        // Each user's own element is mapped with that user's mapping. The change counts for
        // content or for styles depending on where the element lives.
        const bool changed = mapShapes(user.element, user.scope, user.mapping, path_, changes.objects);
        if (user.inContent)
            changes.content = changed || changes.content;
        else
            changes.styles = changed || changes.styles;
        if (user.kind == Kind::Slides)
            slidesByMaster.emplace(nameOf(user.scope, user.element), user.mapping);
        else if (user.kind == Kind::Notes && !user.inContent)
            notesByMaster.emplace(user.master, user.mapping);
    }

    forEachSlide(content_, [&](const pugi::xml_node& page, const Scope& scope) {
        const std::string_view master = scope.attribute(page, ns::draw, "master-page-name").value();
        const auto slideMapping = slidesByMaster.find(master);
        // A slide whose master-page-name matches no master page takes the default slide mapping.
        changes.content = mapShapes(page, scope, slideMapping == slidesByMaster.end() ? slides : slideMapping->second, path_,
                                    changes.objects)
                       || changes.content;
        const pugi::xml_node notesPage = scope.child(page, ns::presentation, "notes");
        // Notes that are users themselves were already mapped above with their own layout.
        if (!notesPage || userAt(notesPage) != nullptr)
            return;
        const auto notesMapping = notesByMaster.find(master);
        // Other slide notes follow the notes mapping of their master, or the default notes
        // mapping.
        changes.content = mapShapes(notesPage, scope.inside(notesPage),
                                    notesMapping == notesByMaster.end() ? notes : notesMapping->second, path_,
                                    changes.objects)
                       || changes.content;
    });
    return changes;
}

bool OdfPageSetup::mapPresentationLayouts(const PageMapping& slides)
{
    std::string_view handoutLayout;
    // Without a handout master, every presentation page layout uses the slide mapping.
    PageMapping handout = slides;
    for (const LayoutUser& user : users_) {
        if (user.kind == Kind::Handout) {
            handoutLayout = user.scope.attribute(user.element, ns::presentation, "presentation-page-layout-name").value();
            handout = user.mapping;
        }
    }
    bool changed = false;
    const Scope scope = Scope::at(styles_);
    for (pugi::xml_node part = styles_.first_child(); part; part = part.next_sibling()) {
        const Scope partScope = scope.inside(part);
        if (!partScope.is(part, ns::office, "styles") && !partScope.is(part, ns::office, "automatic-styles"))
            continue;
        for (pugi::xml_node layout = part.first_child(); layout; layout = layout.next_sibling()) {
            const Scope inner = partScope.inside(layout);
            if (!inner.is(layout, ns::style, "presentation-page-layout"))
                continue;
            // Only the page layout named by the handout master takes the handout mapping; an empty
            // name matches none.
            const bool forHandout = !handoutLayout.empty() && nameOf(inner, layout) == handoutLayout;
            changed = mapPlaceholders(layout, inner, forHandout ? handout : slides) || changed;
        }
    }
    return changed;
}

}  // namespace veltrano::engine::odf
