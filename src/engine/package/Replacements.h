#pragma once

#include "engine/package/BackgroundWork.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace veltrano::engine {

class PartDeflater;

// The new bytes of the parts a save replaces. Each part is deflated in the background as soon as
// it is set, so that deflating one part overlaps the work on the next; the save then takes the
// deflated bytes, waiting only for what is not done yet.
class Replacements {
public:
    explicit Replacements(BackgroundWork& work);
    // Waits for a part being deflated; the rest are not.
    ~Replacements();
    Replacements(const Replacements&) = delete;
    Replacements& operator=(const Replacements&) = delete;

    // The bytes are final: a part set again is deflated again.
    void set(const std::string& name, std::string bytes);
    // The same for an entry stored uncompressed, which the save writes as it is: not deflated.
    void setStored(const std::string& name, std::string bytes);

    bool empty() const { return parts_.empty(); }
    const std::map<std::string, std::string>& parts() const { return parts_; }

    struct Deflated {
        std::string bytes;      // raw deflate data
        std::uint32_t crc = 0;  // of the part's own bytes
    };
    // Throws what deflating the part threw.
    const Deflated& deflated(const std::string& name);

private:
    struct Pending {
        Deflated result;
        std::shared_ptr<BackgroundWork::Task> task;
    };

    BackgroundWork& work_;
    std::unique_ptr<PartDeflater> deflaters_[BackgroundWork::laneCount];  // one for each thread
    std::map<std::string, std::string> parts_;
    std::map<std::string, Pending> pending_;
};

}  // namespace veltrano::engine
