#pragma once

#include "app/LoadingProcess.h"
#include "app/MainViewController_Pad.h"
#include "engine/MainTransitionView.h"
#include "engine/SystemAreaLoader.h"

// The main screen at rest: nothing turns, moves, renders or waits, touches
// are taken and the loading display has gone. The screen tests and the
// window benchmark's session wait for it between steps.
inline bool mainScreenIsIdle(MainViewController_Pad& main)
{
    if (!main.mainView())
        return false;
    auto renderer = SystemAreaLoader::center();
    return main.noNeed() && !main.busy() && !main.mainView()->busy() && !renderer->launched() && !renderer->isMainImages()
        && !main.isCreatingImages() && main.view()->isUserInteractionEnabled() && !main.isTouchesOff()
        && main.loadingProcess()->view()->alpha() == 0;
}
