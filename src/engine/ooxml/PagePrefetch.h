#pragma once

#include "engine/ooxml/XmlPart.h"
#include "engine/package/BackgroundWork.h"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veltrano::engine {
class PartInflater;
class ZipPackage;
}

namespace veltrano::engine::ooxml {

// Reads and parses the pages a save is about to map, a few ahead, in the order it maps them, on
// the save's second thread, so that the mapping of one page overlaps the reading of the next.
class PagePrefetch {
public:
    PagePrefetch(const ZipPackage& package, BackgroundWork& work, const std::vector<std::string>& pages);
    // Waits for a page being read; the rest are not.
    ~PagePrefetch();
    PagePrefetch(const PagePrefetch&) = delete;
    PagePrefetch& operator=(const PagePrefetch&) = delete;

    using Page = ParsedPart;
    // The page as read ahead; nothing when it was not (the caller then reads it itself). Throws
    // what reading it threw, as reading it then would have.
    std::optional<Page> take(const std::string& part);

private:
    void readNextAhead();

    struct Ahead {
        std::optional<Page> page;
        std::shared_ptr<BackgroundWork::Task> task;
    };

    const ZipPackage& package_;
    BackgroundWork& work_;
    std::vector<std::string> pages_;
    std::size_t next_ = 0;  // the first page not read ahead yet
    std::unique_ptr<PartInflater> inflaters_[BackgroundWork::laneCount];  // one for each thread
    std::map<std::string, Ahead> ahead_;  // read ahead and not taken yet
};

}  // namespace veltrano::engine::ooxml
