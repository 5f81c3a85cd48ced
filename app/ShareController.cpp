/*
 * Composes a captioned bitmap of the main screen and reports how saving it went. imageForShare
 * draws into one bitmap context as large as the main view, from back to front: the scroll view,
 * the transition view, the open pin bubbles and the pen's strokes. It changes live views for a
 * moment to do so, hiding the hints and putting a movie frame in the animation view, and sets them
 * back once the two main layers are drawn. The result is then reduced and captioned.
 * showSaveResult works apart from this, from the save's result alone.
 */
#include "app/ShareController.h"

#include "app/ImageUtils.h"
#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "content/Store.h"
#include "engine/MainTransitionView.h"
#include "panels/CNHintsView.h"
#include "panels/CNPenView.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "pins/CNBubbleController.h"
#include "pins/CNBubbleView.h"
#include "pins/Pins.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSString.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/quartz/CALayer.h"
#include "platform/services/UIActivityViewController.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIImageView.h"

#include <vector>

UIImageRef ShareController::imageForShare()
{
    auto main = MainViewController_Pad::fromStore();
    if (!main || !main->mainView())
        return nullptr;
    auto mainView = main->mainView();
    CGSize size = mainView->bounds().size;
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    auto context = UIGraphicsGetCurrentContext();
    // The context has been begun even when none can be fetched, so each way out from here on has
    // to end it.
    if (!context) {
        UIGraphicsEndImageContext();
        return nullptr;
    }
    // The gesture hints are left out of the picture, and shown again after.
    auto hints = main->hintView();
    // The alpha is noted so that hints which were already invisible are not brought up by the
    // restoring step.
    CGFloat hintsAlpha = hints ? hints->alpha() : 0;
    if (hints)
        hints->setAlpha(0);
    // A movie's layer draws nothing into a bitmap, so its current frame stands
    // in the animation view for the time of the drawing.
    auto animationView = main->animationView();
    UIImageRef keptAnimation;
    CGFloat keptAnimationAlpha = 0;
    // A flag of its own is needed because the animation view may have held no image before: an
    // empty keptAnimation does not tell whether a frame was put in.
    bool frameShown = false;
    if (main->moviePlayer() && animationView) {
        if (auto frame = main->moviePlayer()->screenshot()) {
            keptAnimation = animationView->image();
            keptAnimationAlpha = animationView->alpha();
            animationView->setImage(UIImage::imageWithCGImage(frame));
            animationView->setAlpha(1);
            frameShown = true;
        }
    }
    // Here the picture (layers, zoom, pins) lies in the zoomable scroll view
    // under the transition view, in the same frame: both are drawn, the
    // picture first.
    auto drawAt = [&](UIView& view, CGPoint originInMainView) {
        // renderInContext draws in the layer's own coordinates and ignores where its view stands,
        // so the context is moved there first. Saving and restoring keeps one view's offset from
        // adding to the next.
        CGContextSaveGState(context);
        CGContextTranslateCTM(context, originInMainView.x, originInMainView.y);
        view.layer()->renderInContext(context);
        CGContextRestoreGState(context);
    };
    for (UIView* layerHost : { static_cast<UIView*>(main->scrollViewForMain().get()), static_cast<UIView*>(mainView.get()) }) {
        if (!layerHost)
            continue;
        auto origin = layerHost->frame().origin;
        auto mainOrigin = mainView->frame().origin;
        // The bitmap's origin is the main view's corner, so positions are taken relative to it.
        // For the main view itself the difference is zero.
        drawAt(*layerHost, { origin.x - mainOrigin.x, origin.y - mainOrigin.y });
    }
    if (frameShown) {
        animationView->setImage(keptAnimation);
        animationView->setAlpha(keptAnimationAlpha);
    }
    if (hints && hintsAlpha != 0)
        hints->setAlpha(1);
    // The pin's open bubbles go with the picture, drawn where they stand over
    // it (they live beside the picture, not in it).
    auto pins = Pins::center();
    std::vector<UIView*> bubbles;
    // A bubble without a superview is skipped: it is not on screen, and the drawing below needs
    // the superview to convert its position.
    if (auto hint = pins->pinHint(); hint && hint->superview() && hint->alpha() != 0)
        bubbles.push_back(hint.get());
    if (auto info = pins->pinInfoBubble(); info && info->bubbleView() && info->bubbleView()->superview() && info->bubbleView()->alpha() != 0)
        bubbles.push_back(info->bubbleView().get());
    for (UIView* bubble : bubbles)
        drawAt(*bubble, bubble->superview()->convertPointToView(bubble->frame().origin, mainView.get()));
    // The pen's strokes: the piece of its drawing over the picture, one pixel
    // per point.
    if (auto pen = main->penView(); pen && pen->layer()->contents()) {
        // The main view's area is expressed in the pen view's coordinates, as the two need not
        // share an origin. An area that misses the drawing altogether yields no piece, and nothing
        // is drawn.
        CGRect over = mainView->convertRectToView(mainView->bounds(), pen.get());
        if (auto piece = CGImageCreateWithImageInRect(pen->layer()->contents(), over))
            UIImage::imageWithCGImage(piece)->drawInRect(mainView->bounds());
    }
    // The picture has to be taken before the context ends, since ending it discards the bitmap.
    auto picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    if (!picture)
        return nullptr;
    auto pictureSize = picture->size();
    // Dividing both sides by 1.5 turns 480 by 300 into 320 by 200. The caption is added after this
    // step, so its text is not shrunk with the picture.
    auto scaled = ImageUtils::imageWithImage(picture, { pictureSize.width / kShareReduction, pictureSize.height / kShareReduction });
    if (!scaled)
        return nullptr;
    auto caption = stringWithFormat(NSLocalizedString("Image is from Brintholm's %@ App"), Store::getAppName());
    return ImageUtils::putText(caption, { 0, 0 }, scaled);
}

void ShareController::showSaveResult(const UIActivitySaveResult& result)
{
    // A non-empty path is the sole sign of success; the failure texts are looked at when it is
    // empty.
    bool saved = !result.picturePath.empty();
    auto title = NSLocalizedString(saved ? "Picture Saved" : "Picture Not Saved");
    std::string message;
    if (saved)
        message = stringWithFormat(NSLocalizedString("The picture was saved as %@."), result.picturePath);
    else if (!result.captionFailure.empty())
        message = stringWithFormat(NSLocalizedString("The picture's caption could not be saved (%@), so the picture was not saved either."), result.captionFailure);
    else if (!result.captionLeft.empty())
        message = stringWithFormat(NSLocalizedString("The picture could not be saved (%@), and its caption %@ could not be removed again (%@)."),
            result.pictureFailure, result.captionLeft, result.removalFailure);
    else if (!result.pictureFailure.empty())
        message = stringWithFormat(NSLocalizedString("The picture could not be saved (%@)."), result.pictureFailure);
    else
        message = NSLocalizedString("The picture could not be saved in your pictures folder.");
    auto alert = alloc_init<UIAlertView>(&UIAlertView::initWithTitle, title, message, nullptr, NSLocalizedString("OK"), std::vector<std::string> {});
    alert->show();
}
