#include "platform/media/AVPlayerLayer.h"

#include "platform/media/AVPlayer.h"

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
    setContents(nullptr);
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

void AVPlayerLayer::playerWentAway(AVPlayer* player)
{
    // Only reachable when the player dies while the layer still holds it,
    // which cannot happen; kept so a raw pointer never dangles.
    if (player_.get() == player)
        player_.reset();
}
