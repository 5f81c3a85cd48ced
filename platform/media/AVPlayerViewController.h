#pragma once

#include "platform/media/AVPlayerView.h"
#include "platform/uikit/UIViewController.h"

// A controller whose view shows a player, without controls of its own here
// (showsPlaybackControls is kept; nothing in this system turns it on).
class AVPlayerViewController : public UIViewController {
public:
    const std::shared_ptr<AVPlayer>& player() const { return player_; }
    void setPlayer(const std::shared_ptr<AVPlayer>& player);
    bool showsPlaybackControls() const { return showsPlaybackControls_; }
    void setShowsPlaybackControls(bool shows) { showsPlaybackControls_ = shows; }
    const std::string& videoGravity() const { return videoGravity_; }
    void setVideoGravity(const std::string& gravity);

    void loadView() override;

private:
    std::shared_ptr<AVPlayer> player_;
    std::string videoGravity_ { AVLayerVideoGravityResizeAspect };
    bool showsPlaybackControls_ { true };
};
