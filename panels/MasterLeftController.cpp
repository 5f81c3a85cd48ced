/*
 * Limits the navigation panel to the two portrait orientations and, on a memory warning, has it
 * drop the map unless the map segment is active.
 */
#include "panels/MasterLeftController.h"

#include "panels/MasterLeftView.h"

bool MasterLeftController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation)
{
    return orientation == UIInterfaceOrientationPortrait || orientation == UIInterfaceOrientationPortraitUpsideDown;
}

void MasterLeftController::didReceiveMemoryWarning()
{
    UIViewController::didReceiveMemoryWarning();
    if (auto panel = std::dynamic_pointer_cast<MasterLeftView>(view()))
        panel->removeNotActive();
}
