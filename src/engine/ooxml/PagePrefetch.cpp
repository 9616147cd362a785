/*
 * Keeps a window of pages read and parsed on BackgroundWork lanes ahead of the mapping. The
 * constructor posts the first reads, each take posts one more and then waits for the page asked
 * for, and the destructor drops whatever is still outstanding. Each posted task writes only into
 * its own entry of ahead_, which take erases once the page has been moved out.
 */
#include "engine/ooxml/PagePrefetch.h"

#include "engine/ooxml/XmlPart.h"
#include "engine/package/PartCodec.h"
#include "engine/package/ZipPackage.h"

namespace veltrano::engine::ooxml {

namespace {

// Pages read ahead of the mapping at most: enough to keep the second thread busy, few enough that
// a long deck's pages are not all held in memory at once.
constexpr std::size_t pagesAhead = 8;

}  // namespace

PagePrefetch::PagePrefetch(const ZipPackage& package, BackgroundWork& work, const std::vector<std::string>& pages)
    : package_(package), work_(work), pages_(pages)
{
    for (std::size_t i = 0; i < pagesAhead; ++i)
        readNextAhead();
}

PagePrefetch::~PagePrefetch()
{
    for (auto& [part, ahead] : ahead_)
        work_.drop(*ahead.task);
}

void PagePrefetch::readNextAhead()
{
    while (next_ < pages_.size()) {
        // A part already waiting in ahead_ is skipped without using up this call's single post, so
        // a name listed twice is read once.
        auto [at, added] = ahead_.try_emplace(pages_[next_++]);
        if (!added)
            continue;
        Ahead& ahead = at->second;
        // std::map entries stay where they are as others are added or erased, so the task may keep
        // references to its key and entry until take erases them.
        ahead.task = work_.post([this, &part = at->first, &ahead](BackgroundWork::Lane lane) {
            // Each lane gets its own inflater, made on first use, so tasks running on different
            // lanes never share one.
            auto& inflater = inflaters_[lane];
            if (!inflater)
                inflater = std::make_unique<PartInflater>();
            auto original = package_.readConcurrently(part, *inflater);
            if (!original)
                return;
            Page page;
            page.original = std::move(*original);
            page.document = parseXmlPart(package_, part, page.original);
            ahead.page = std::move(page);
        });
        return;
    }
}

std::optional<PagePrefetch::Page> PagePrefetch::take(const std::string& part)
{
    readNextAhead();
    const auto at = ahead_.find(part);
    if (at == ahead_.end())
        return std::nullopt;
    work_.wait(*at->second.task);
    std::optional<Page> page = std::move(at->second.page);
    ahead_.erase(at);
    return page;
}

}  // namespace veltrano::engine::ooxml
