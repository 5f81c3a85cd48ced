#pragma once

#include "platform/media/AVPlayerLayer.h"
#include "platform/uikit/UIView.h"

// A view whose own layer is a player layer: moving, scaling and fading the
// view moves, scales and fades the movie.
class AVPlayerView : public UIView {
public:
    AVPlayerView();
    AVPlayerLayer& playerLayer() const;
    const std::shared_ptr<AVPlayer>& player() const { return playerLayer().player(); }
    void setPlayer(const std::shared_ptr<AVPlayer>& player) { playerLayer().setPlayer(player); }

protected:
    bool drawsWithDrawRect() const override { return false; }
};
