#include "app/ShareController.h"

#include "app/ImageUtils.h"
#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "content/Store.h"
#include "engine/MainTransitionView.h"
#include "panels/CNHintsView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSString.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIAlertView.h"

UIImageRef ShareController::imageForShare()
{
    auto main = MainViewController_Pad::fromStore();
    if (!main || !main->mainView())
        return nullptr;
    auto mainView = main->mainView();
    CGSize size = mainView->bounds().size;
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    auto context = UIGraphicsGetCurrentContext();
    if (!context) {
        UIGraphicsEndImageContext();
        return nullptr;
    }
    // The gesture hints are left out of the picture, and shown again after.
    auto hints = main->hintView();
    CGFloat hintsAlpha = hints ? hints->alpha() : 0;
    if (hints)
        hints->setAlpha(0);
    // Here the picture (layers, zoom, pins) lies in the zoomable scroll view
    // under the transition view, in the same frame: both are drawn, the
    // picture first. The pin bubbles, a movie's frame and the pen drawing
    // join with their own work.
    for (UIView* layerHost : { static_cast<UIView*>(main->scrollViewForMain().get()), static_cast<UIView*>(mainView.get()) }) {
        if (!layerHost)
            continue;
        CGContextSaveGState(context);
        auto origin = layerHost->frame().origin;
        auto mainOrigin = mainView->frame().origin;
        CGContextTranslateCTM(context, origin.x - mainOrigin.x, origin.y - mainOrigin.y);
        layerHost->layer()->renderInContext(context);
        CGContextRestoreGState(context);
    }
    if (hints && hintsAlpha != 0)
        hints->setAlpha(1);
    auto picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    if (!picture)
        return nullptr;
    auto pictureSize = picture->size();
    auto scaled = ImageUtils::imageWithImage(picture, { pictureSize.width / kShareReduction, pictureSize.height / kShareReduction });
    if (!scaled)
        return nullptr;
    auto caption = stringWithFormat(NSLocalizedString("Image is from Brintholm's %@ App"), Store::getAppName());
    return ImageUtils::putText(caption, { 0, 0 }, scaled);
}

void ShareController::showSaveResult(bool saved, const std::string& savedPath)
{
    auto title = NSLocalizedString(saved ? "Picture Saved" : "Picture Not Saved");
    auto message = saved ? stringWithFormat(NSLocalizedString("The picture was saved as %@."), savedPath)
                         : NSLocalizedString("The picture could not be saved in your pictures folder.");
    auto alert = alloc_init<UIAlertView>(&UIAlertView::initWithTitle, title, message, nullptr, NSLocalizedString("OK"), std::vector<std::string> {});
    alert->show();
}
