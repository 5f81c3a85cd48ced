#pragma once

#include "platform/media/AVPlayerView.h"

// The view that shows the movie player's picture; its layer is a player
// layer, which alone holds the player.
class AVPlayerPlaybackView : public AVPlayerView {
public:
    void setVideoFillMode(const std::string& fillMode) { playerLayer().setVideoGravity(fillMode); }
};
