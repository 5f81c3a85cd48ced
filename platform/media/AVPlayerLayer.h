#pragma once

#include "platform/quartz/CALayer.h"

#include <memory>
#include <string>
#include <utility>

class AVPlayer;

inline constexpr const char* AVLayerVideoGravityResize = "AVLayerVideoGravityResize";
inline constexpr const char* AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr const char* AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";

// Shows a player's pictures: the current frame becomes the layer's contents,
// placed by the video gravity ("resize aspect" keeps the whole frame in view).
// The layer holds its player.
// Its contentsScale starts at the screen's: the player decodes each picture
// at the pixel size it covers there, so the compositor copies it 1:1.
class AVPlayerLayer : public CALayer {
public:
    AVPlayerLayer();
    ~AVPlayerLayer() override;
    static std::shared_ptr<AVPlayerLayer> playerLayerWithPlayer(const std::shared_ptr<AVPlayer>& player);

    const std::shared_ptr<AVPlayer>& player() const { return player_; }
    void setPlayer(const std::shared_ptr<AVPlayer>& player);
    const std::string& videoGravity() const { return videoGravity_; }
    void setVideoGravity(const std::string& gravity);
    // Whether a picture has been shown since the player was set.
    bool isReadyForDisplay() const { return contents() != nullptr; }

    // The pixel size a video of this size covers on screen: placed in the
    // bounds by the gravity, through the transforms of this layer and its
    // superlayers, at contentsScale; 0 x 0 while the bounds are empty.
    std::pair<int, int> pictureSizeForVideo(int width, int height) const;

    // From the player.
    void showPicture(const CGImageRef& picture) { setContents(picture); }
    void playerWentAway(AVPlayer* player);

private:
    std::shared_ptr<AVPlayer> player_;
    std::string videoGravity_ { AVLayerVideoGravityResizeAspect };
};
