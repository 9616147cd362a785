#include "engine/ooxml/PagePrefetch.h"

#include "engine/ooxml/XmlPart.h"
#include "engine/package/PartCodec.h"
#include "engine/package/ZipPackage.h"

#include <utility>

namespace veltrano::engine::ooxml {

PagePrefetch::PagePrefetch(const ZipPackage& package, BackgroundWork& work, const std::vector<std::string>& pages)
    : work_(work)
{
    for (const std::string& part : pages) {
        auto [at, added] = ahead_.try_emplace(part);
        if (!added)
            continue;
        Ahead& ahead = at->second;
        ahead.task = work_.post([&package, &part = at->first, &ahead, this](BackgroundWork::Lane lane) {
            auto& inflater = inflaters_[lane];
            if (!inflater)
                inflater = std::make_unique<PartInflater>();
            auto original = package.readConcurrently(part, *inflater);
            if (!original)
                return;
            Page page;
            page.original = std::move(*original);
            page.document = parseXmlPart(package, part, page.original);
            ahead.page = std::move(page);
        });
    }
}

PagePrefetch::~PagePrefetch()
{
    for (auto& [part, ahead] : ahead_)
        work_.drop(*ahead.task);
}

std::optional<PagePrefetch::Page> PagePrefetch::take(const std::string& part)
{
    const auto at = ahead_.find(part);
    if (at == ahead_.end())
        return std::nullopt;
    work_.wait(*at->second.task);
    at->second.task->rethrowFailure();
    return std::exchange(at->second.page, std::nullopt);
}

}  // namespace veltrano::engine::ooxml
