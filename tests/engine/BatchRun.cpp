/*
 * Replays on one file the Application calls the batch run makes. It opens the file in a visible
 * instance, applies the run's page set-up through applyRunPageSetup, then saves, closes and quits.
 */
#include "BatchRun.h"

#include "engine/Application.h"
#include "engine/PageSetup.h"

namespace veltrano::engine::testing {

void rotateLikeTheBatchRun(const std::string& path, int slideOrientation)
{
    Application application;
    application.Visible(true);
    application.Presentations().Open(path);
    const auto presentation = application.ActivePresentation();
    const auto pageSetup = presentation->PageSetup();
    applyRunPageSetup(*pageSetup, slideOrientation);
    presentation->Save();
    presentation->Close();
    application.Quit();
}

}  // namespace veltrano::engine::testing
