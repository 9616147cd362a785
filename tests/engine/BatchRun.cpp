#include "BatchRun.h"

#include "engine/Application.h"

namespace veltrano::engine::testing {

void rotateLikeTheBatchRun(const std::string& path, int orientation)
{
    Application application;
    application.Visible(true);
    application.Presentations().Open(path);
    const auto presentation = application.ActivePresentation();
    const auto pageSetup = presentation->PageSetup();
    pageSetup->SlideSize(PageSetup::ppSlideSizeOnScreen);
    pageSetup->FirstSlideNumber(1);
    pageSetup->SlideOrientation(orientation);
    pageSetup->NotesOrientation(orientation);
    presentation->Save();
    presentation->Close();
    application.Quit();
}

}  // namespace veltrano::engine::testing
