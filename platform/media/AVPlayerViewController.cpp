/*
 * Keeps the player and gravity in the controller, so both can be set before the view exists:
 * loadView applies them, and later changes also go to the loaded view.
 */
#include "platform/media/AVPlayerViewController.h"

void AVPlayerViewController::loadView()
{
    auto view = alloc_init<AVPlayerView>(&UIView::initWithFrame, CGRectMake(0, 0, 320, 480));
    view->playerLayer().setVideoGravity(videoGravity_);
    view->setPlayer(player_);
    view->setBackgroundColor(UIColor::blackColor());
    setView(view);
}

void AVPlayerViewController::setPlayer(const std::shared_ptr<AVPlayer>& player)
{
    player_ = player;
    // The cast relies on loadView having made an AVPlayerView.
    if (isViewLoaded())
        static_cast<AVPlayerView&>(*view()).setPlayer(player);
}

void AVPlayerViewController::setVideoGravity(const std::string& gravity)
{
    videoGravity_ = gravity;
    if (isViewLoaded())
        static_cast<AVPlayerView&>(*view()).playerLayer().setVideoGravity(gravity);
}
