#include "engine/PageSetup.h"

#include "engine/EngineFailure.h"
#include "engine/SlideSizes.h"

#include <utility>

namespace veltrano::engine {

namespace {

constexpr std::int64_t emuPerPoint = 12700;
constexpr PageSize onScreenShow {9144000, 6858000};

int orientationOf(const PageSize& size)
{
    return size.width < size.height ? PageSetup::msoOrientationVertical : PageSetup::msoOrientationHorizontal;
}

void orient(PageSize& size, int orientation, const char* property)
{
    if (orientation != PageSetup::msoOrientationHorizontal && orientation != PageSetup::msoOrientationVertical)
        throw Failure(failure::InvalidArgument, std::string(property) + " must be 1 (landscape) or 2 (portrait), not "
                                                    + std::to_string(orientation) + ".");
    const bool wantPortrait = orientation == PageSetup::msoOrientationVertical;
    if ((wantPortrait && size.width > size.height) || (!wantPortrait && size.width < size.height))
        std::swap(size.width, size.height);
}

}  // namespace

PageSetup::PageSetup(PageLayout& layout, std::function<void()> requireOpen)
    : layout_(layout), requireOpen_(std::move(requireOpen))
{
}

int PageSetup::SlideSize() const
{
    requireOpen_();
    return layout_.slideSizeKind;
}

void PageSetup::SlideSize(int value)
{
    requireOpen_();
    if (value != ppSlideSizeOnScreen)
        throw Failure(failure::InvalidArgument,
                      "SlideSize " + std::to_string(value) + " is not supported; use 1 (on-screen show, 4:3).");
    setSlideSize(onScreenShow);
}

void PageSetup::setSlideSize(const PageSize& size)
{
    requireOpen_();
    if (size.width <= 0 || size.height <= 0)
        throw Failure(failure::InvalidArgument, "A slide size must be positive.");
    const int orientation = orientationOf(layout_.slide);
    layout_.slide = size;
    orient(layout_.slide, orientation, "SlideOrientation");
    layout_.slideSizeKind = kindOfSlideSize(size);
}

int PageSetup::FirstSlideNumber() const
{
    requireOpen_();
    return layout_.firstSlideNumber;
}

void PageSetup::FirstSlideNumber(int value)
{
    requireOpen_();
    if (value < 0 || value > 9999)
        throw Failure(failure::InvalidArgument,
                      "FirstSlideNumber must be between 0 and 9999, not " + std::to_string(value) + ".");
    layout_.firstSlideNumber = value;
}

int PageSetup::SlideOrientation() const
{
    requireOpen_();
    return orientationOf(layout_.slide);
}

void PageSetup::SlideOrientation(int value)
{
    requireOpen_();
    orient(layout_.slide, value, "SlideOrientation");
}

int PageSetup::NotesOrientation() const
{
    requireOpen_();
    return orientationOf(layout_.notes);
}

void PageSetup::NotesOrientation(int value)
{
    requireOpen_();
    orient(layout_.notes, value, "NotesOrientation");
}

double PageSetup::SlideWidth() const
{
    requireOpen_();
    return static_cast<double>(layout_.slide.width) / emuPerPoint;
}

double PageSetup::SlideHeight() const
{
    requireOpen_();
    return static_cast<double>(layout_.slide.height) / emuPerPoint;
}

void applyRunPageSetup(PageSetup& pageSetup, int slideOrientation, const PageSize& slideSize)
{
    if (kindOfSlideSize(slideSize) == OnScreenSlideSize)
        pageSetup.SlideSize(OnScreenSlideSize);
    else
        pageSetup.setSlideSize(slideSize);
    pageSetup.FirstSlideNumber(RunFirstSlideNumber);
    pageSetup.SlideOrientation(slideOrientation);
    pageSetup.NotesOrientation(RunNotesOrientation);
}

}  // namespace veltrano::engine
