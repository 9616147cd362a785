/*
 * Reads the thumbnail part up front and refits it on a background task. `addTo` waits for the
 * result and hands it to the replacements, stored or deflated as the part was.
 */
#include "engine/package/ThumbnailUpdate.h"

#include "engine/package/Replacements.h"
#include "engine/package/Thumbnail.h"
#include "engine/package/ZipPackage.h"

namespace veltrano::engine {

ThumbnailUpdate::ThumbnailUpdate(const ZipPackage& package, const std::string& part, PageSize page,
                                 BackgroundWork& work)
    : work_(work), part_(part)
{
    stored_ = package.isStored(part);
    try {
        original_ = package.read(part);
    } catch (const Failure&) {
        // Without a task, `addTo` adds nothing and the destructor has nothing to drop.
        return;  // copied as it lies, like any picture
    }
    task_ = work_.post([this, page](BackgroundWork::Lane) { refitted_ = refitThumbnail(original_, page); });
}

ThumbnailUpdate::~ThumbnailUpdate()
{
    if (task_)
        work_.drop(*task_);
}

void ThumbnailUpdate::addTo(Replacements& replacements)
{
    if (!task_)
        return;
    work_.wait(*task_);
    // A refit that returned nothing adds no replacement, so the old bytes stay.
    if (refitted_ && stored_)
        replacements.setStored(part_, std::move(*refitted_));
    else if (refitted_)
        replacements.set(part_, std::move(*refitted_));
}

}  // namespace veltrano::engine
