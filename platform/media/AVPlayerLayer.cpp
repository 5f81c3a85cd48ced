/*
 * Turns the pictures a player hands over into layer contents and works out where in the bounds
 * they are drawn. setPlayer swaps the registration between players, and showPicture then receives
 * each picture with its video's size. That size feeds contentsPlace, while pictureSizeForVideo
 * answers how many pixels a video would cover; both go through videoRect, so the size asked for
 * and the place drawn follow the same gravity.
 */
#include "platform/media/AVPlayerLayer.h"

#include "platform/media/AVPlayer.h"
#include "platform/uikit/UIScreen.h"

#include <algorithm>
#include <cmath>

AVPlayerLayer::AVPlayerLayer()
{
    setContentsScale(UIScreen::mainScreen()->scale());
}

AVPlayerLayer::~AVPlayerLayer()
{
    if (player_)
        player_->removeLayer(this);
}

std::shared_ptr<AVPlayerLayer> AVPlayerLayer::playerLayerWithPlayer(const std::shared_ptr<AVPlayer>& player)
{
    auto layer = alloc_init<AVPlayerLayer>();
    layer->setVideoGravity(AVLayerVideoGravityResizeAspect);
    layer->setPlayer(player);
    return layer;
}

void AVPlayerLayer::setPlayer(const std::shared_ptr<AVPlayer>& player)
{
    if (player == player_)
        return;
    if (player_)
        player_->removeLayer(this);
    player_ = player;
    // Cleared before addLayer, so the old player's picture is gone and one shown during
    // registration would not be wiped.
    showPicture(nullptr, 0, 0);
    if (player_)
        player_->addLayer(this);
}

void AVPlayerLayer::setVideoGravity(const std::string& gravity)
{
    videoGravity_ = gravity;
    if (gravity == AVLayerVideoGravityResize)
        setContentsGravity(CAContentsGravity::Resize);
    else if (gravity == AVLayerVideoGravityResizeAspectFill)
        setContentsGravity(CAContentsGravity::ResizeAspectFill);
    else
        setContentsGravity(CAContentsGravity::ResizeAspect);
}

void AVPlayerLayer::showPicture(const CGImageRef& picture, int videoWidth, int videoHeight)
{
    CGSize size = picture ? CGSizeMake(videoWidth, videoHeight) : CGSizeMake(0, 0);
    // The drawn rectangle depends on the video's size, which setContents is not told, so a change
    // of it is noted separately; frames of the same size skip this.
    if (!CGSizeEqualToSize(size, videoSize_)) {
        videoSize_ = size;
        noteModelChange();
    }
    setContents(picture);
}

CGRect AVPlayerLayer::contentsPlace() const
{
    // Written as "not greater than zero" so that NaN is turned away too, before videoRect divides
    // by these sizes.
    if (!(videoSize_.width > 0) || !(videoSize_.height > 0))
        return CGRectNull;
    return videoRect(videoSize_.width, videoSize_.height);
}

std::shared_ptr<CALayer> AVPlayerLayer::makeEmptyCopy() const { return alloc_init<AVPlayerLayer>(); }

void AVPlayerLayer::copyValuesFrom(const CALayer& other)
{
    CALayer::copyValuesFrom(other);
    // The player is not copied: the copy is registered with none and keeps only the geometry.
    if (auto* layer = dynamic_cast<const AVPlayerLayer*>(&other)) {
        videoGravity_ = layer->videoGravity_;
        videoSize_ = layer->videoSize_;
    }
}

CGRect AVPlayerLayer::videoRect(double width, double height) const
{
    CGRect bounds = this->bounds();
    if (videoGravity_ == AVLayerVideoGravityResize)
        return bounds;
    double sx = bounds.size.width / width, sy = bounds.size.height / height;
    // The smaller scale fits the whole video, the larger covers the bounds. A 640 x 360 video in
    // 320 x 480 has scales 0.5 and 1.33: aspect gives 320 x 180 starting at y 150, fill about 853
    // x 480 overhanging both sides.
    double s = videoGravity_ == AVLayerVideoGravityResizeAspectFill ? std::max(sx, sy) : std::min(sx, sy);
    return CGRectMake(CGRectGetMidX(bounds) - width * s / 2, CGRectGetMidY(bounds) - height * s / 2, width * s, height * s);
}

void AVPlayerLayer::playerWentAway(AVPlayer* player)
{
    // Only reachable when the player dies while the layer still holds it,
    // which cannot happen; kept so a raw pointer never dangles.
    if (player_.get() == player)
        player_.reset();
}

std::pair<int, int> AVPlayerLayer::pictureSizeForVideo(int width, int height) const
{
    CGSize size = bounds().size;
    if (width <= 0 || height <= 0 || !(size.width > 0) || !(size.height > 0))
        return { 0, 0 };
    CGSize video = videoRect(width, height).size;
    double across = video.width, down = video.height;
    // The view that shows a movie may be fitted by a transform rather than by
    // its bounds (the main screen scales a movie-sized view onto the organ):
    // the pixels covered follow every transform up to the screen.
    CGAffineTransform toScreen = CGAffineTransformIdentity;
    // Innermost transform first, then each superlayer's in turn.
    for (const CALayer* layer = this; layer; layer = layer->superlayer())
        toScreen = CGAffineTransformConcat(toScreen, layer->transformToSuperlayer());
    // The length of each transformed axis, so a rotation does not shrink the result, and each
    // direction keeps its own stretch.
    double scaleX = std::hypot(toScreen.a, toScreen.b) * contentsScale();
    double scaleY = std::hypot(toScreen.c, toScreen.d) * contentsScale();
    // Kept within 1 to 8192, so a tiny layer still asks for one pixel.
    auto pixels = [](double length) { return std::max(1, static_cast<int>(std::lround(std::min(length, 8192.0)))); };
    return { pixels(across * scaleX), pixels(down * scaleY) };
}
