/*
 * Keeps each replaced part's final bytes in `parts_` and, for parts to be deflated, one background
 * task per name in `pending_` that fills that name's `Deflated` result. `deflated` waits on the
 * task, and a part set again drops its old task before posting a new one.
 */
#include "engine/package/Replacements.h"

#include "engine/package/PartCodec.h"

namespace veltrano::engine {

Replacements::Replacements(BackgroundWork& work) : work_(work) {}

Replacements::~Replacements()
{
    for (auto& [name, pending] : pending_)
        work_.drop(*pending.task);
}

void Replacements::set(const std::string& name, std::string bytes)
{
    Pending& pending = pending_[name];
    if (pending.task)
        work_.drop(*pending.task);
    std::string& kept = parts_[name];
    kept = std::move(bytes);
    // The task refers to the map's own string and result, which stay in place while other names
    // are added; each lane reuses its own deflater, made on first use.
    pending.task = work_.post([this, &kept, &result = pending.result](BackgroundWork::Lane lane) {
        auto& deflater = deflaters_[lane];
        if (!deflater)
            deflater = std::make_unique<PartDeflater>();
        result.bytes = deflater->deflate(kept);
        result.crc = partChecksum(kept);
    });
}

void Replacements::setStored(const std::string& name, std::string bytes)
{
    if (const auto pending = pending_.find(name); pending != pending_.end()) {
        work_.drop(*pending->second.task);
        pending_.erase(pending);
    }
    parts_[name] = std::move(bytes);
}

const Replacements::Deflated& Replacements::deflated(const std::string& name)
{
    Pending& pending = pending_.at(name);
    work_.wait(*pending.task);
    return pending.result;
}

}  // namespace veltrano::engine
