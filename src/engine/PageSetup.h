#pragma once

#include "common/RunPageSetup.h"
#include "engine/Deck.h"

#include <functional>

namespace veltrano::engine {

// The page set-up of one presentation, with the presentation program's rules. Values written
// here are kept until the presentation is saved; reading gives them back at once.
class PageSetup {
public:
    static constexpr int ppSlideSizeOnScreen = OnScreenSlideSize;
    static constexpr int msoOrientationHorizontal = LandscapeOrientation;
    static constexpr int msoOrientationVertical = PortraitOrientation;

    // `layout` is the presentation's pending layout; `requireOpen` throws once it is closed.
    PageSetup(PageLayout& layout, std::function<void()> requireOpen);

    int SlideSize() const;
    // 1 (on-screen show): 10 in by 7.5 in, in the current orientation.
    void SlideSize(int value);
    // Not an automation member: any page (EMU, either way round; see SlideSizes.h), in the
    // current orientation. SlideSize then reads the value that names exactly that size, else 7.
    void setSlideSize(const PageSize& size);

    int FirstSlideNumber() const;
    void FirstSlideNumber(int value);

    // 1 landscape (width > height), 2 portrait; setting swaps width and height when needed.
    int SlideOrientation() const;
    void SlideOrientation(int value);
    int NotesOrientation() const;
    void NotesOrientation(int value);

    // In points.
    double SlideWidth() const;
    double SlideHeight() const;

private:
    PageLayout& layout_;
    std::function<void()> requireOpen_;
};

// Writes the page set-up of a run in the order the window's run writes it: on-screen size (or
// `slideSize`, any page either way round; 4:3 is written as SlideSize 1), first slide number, the
// slides in slideOrientation, the notes portrait.
void applyRunPageSetup(PageSetup& pageSetup, int slideOrientation, const PageSize& slideSize = {9144000, 6858000});

}  // namespace veltrano::engine
