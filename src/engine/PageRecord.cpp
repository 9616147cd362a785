#include "engine/PageRecord.h"

#include "engine/SlideSizes.h"

#include <charconv>

namespace veltrano::engine {

namespace {

bool plausible(const PageSize& size)
{
    return size.width > 0 && size.height > 0 && size.width <= largestPageSide && size.height <= largestPageSide;
}

bool usable(const PageRecord& record, const PageLayout& current)
{
    return record.slideWritten == current.slide && record.notesWritten == current.notes
        && plausible(record.slideBefore) && plausible(record.notesBefore) && plausible(record.slideWritten)
        && plausible(record.notesWritten);
}

// The fit from the page `before` to `wanted` for content that now lies on `written`.
PageFit fitThrough(const PageSize& before, const PageSize& written, const PageSize& wanted)
{
    if (written == wanted)
        return {};
    return PageFit::between(before, wanted).after(PageFit::between(before, written).inverse());
}

}  // namespace

std::array<std::pair<std::string_view, std::int64_t>, 8> pageRecordFields(const PageRecord& record)
{
    return {{{"slideWidthBefore", record.slideBefore.width},
             {"slideHeightBefore", record.slideBefore.height},
             {"notesWidthBefore", record.notesBefore.width},
             {"notesHeightBefore", record.notesBefore.height},
             {"slideWidthWritten", record.slideWritten.width},
             {"slideHeightWritten", record.slideWritten.height},
             {"notesWidthWritten", record.notesWritten.width},
             {"notesHeightWritten", record.notesWritten.height}}};
}

std::optional<PageRecord> pageRecordFrom(const std::function<std::string_view(std::string_view name)>& valueOf)
{
    std::array<std::int64_t, 8> numbers {};
    const auto fields = pageRecordFields({});
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view text = valueOf(fields[i].first);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), numbers[i]);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
    }
    return PageRecord {{numbers[0], numbers[1]}, {numbers[2], numbers[3]}, {numbers[4], numbers[5]},
                       {numbers[6], numbers[7]}};
}

SaveMapping mappingForSave(const std::optional<PageRecord>& found, const PageLayout& current,
                           const PageLayout& wanted)
{
    SaveMapping mapping;
    if (found && usable(*found, current)) {
        mapping.slides = fitThrough(found->slideBefore, current.slide, wanted.slide);
        mapping.notes = fitThrough(found->notesBefore, current.notes, wanted.notes);
        mapping.record = PageRecord {found->slideBefore, found->notesBefore, wanted.slide, wanted.notes};
        return mapping;
    }
    mapping.slides = PageFit::between(current.slide, wanted.slide);
    mapping.notes = PageFit::between(current.notes, wanted.notes);
    if (plausible(current.slide) && plausible(current.notes))
        mapping.record = PageRecord {current.slide, current.notes, wanted.slide, wanted.notes};
    return mapping;
}

}  // namespace veltrano::engine
