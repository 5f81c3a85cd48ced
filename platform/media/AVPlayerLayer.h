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
// drawn in the rectangle the video gravity gives the video in the bounds
// ("resize aspect" keeps the whole frame in view), whatever the picture's
// size. The layer holds its player.
// Its contentsScale starts at the screen's: the player decodes each picture
// at the pixel size that rectangle covers there, so the compositor copies it
// 1:1, also where a transform stretches the layer more one way than the
// other (a picture's own shape would then place it a few pixels off).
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

    // From the player: a picture of a video of that size.
    void showPicture(const CGImageRef& picture, int videoWidth, int videoHeight);
    void playerWentAway(AVPlayer* player);

    // The video's rectangle in the bounds, once a picture was shown.
    CGRect contentsPlace() const override;

protected:
    std::shared_ptr<CALayer> makeEmptyCopy() const override;
    void copyValuesFrom(const CALayer& other) override;

private:
    // Where the gravity puts a video of that size in the bounds.
    CGRect videoRect(double width, double height) const;

    std::shared_ptr<AVPlayer> player_;
    std::string videoGravity_ { AVLayerVideoGravityResizeAspect };
    CGSize videoSize_ { 0, 0 };
};
