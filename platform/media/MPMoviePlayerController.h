#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/media/KeyValueObserving.h"

#include <memory>

class AVPlayer;
class AVPlayerView;
class NSURL;

enum MPMovieScalingMode {
    MPMovieScalingModeNone = 0,
    MPMovieScalingModeAspectFit,
    MPMovieScalingModeAspectFill,
    MPMovieScalingModeFill,
};

enum MPMoviePlaybackState {
    MPMoviePlaybackStateStopped = 0,
    MPMoviePlaybackStatePlaying,
    MPMoviePlaybackStatePaused,
};

enum MPMovieFinishReason {
    MPMovieFinishReasonPlaybackEnded = 0,
    MPMovieFinishReasonPlaybackError,
    MPMovieFinishReasonUserExited,
};

// Posted (object: the movie player) when a movie ends, fails or the user
// leaves it; the reason is an integer under the key below.
inline constexpr const char* MPMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
inline constexpr const char* MPMoviePlayerPlaybackDidFinishReasonUserInfoKey = "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";

// The movie half of the full-screen player: one address (a bundle file or an
// http/https MP4 link), played once.
class MPMoviePlayerController : public NSObject {
public:
    ~MPMoviePlayerController() override;
    void initWithContentURL(const std::shared_ptr<NSURL>& url);

    const std::shared_ptr<NSURL>& contentURL() const { return url_; }
    MPMovieScalingMode scalingMode() const { return scalingMode_; }
    void setScalingMode(MPMovieScalingMode mode);
    MPMoviePlaybackState playbackState() const { return state_; }
    double currentPlaybackTime() const;
    void setCurrentPlaybackTime(double seconds);
    double duration() const;

    void play();
    void pause();
    // Stops and reports the end with `reason`.
    void stop() { finish(MPMovieFinishReasonUserExited); }

    const std::shared_ptr<AVPlayer>& player() const { return player_; }
    const std::shared_ptr<AVPlayerView>& view();

private:
    friend class MPMoviePlayerViewController;
    void itemStatusChanged();
    void itemDidEnd();
    void finish(MPMovieFinishReason reason);

    std::shared_ptr<NSURL> url_;
    std::shared_ptr<AVPlayer> player_;
    std::shared_ptr<AVPlayerView> view_;
    KeyValueObservable::Token statusToken_ { 0 };
    MPMovieScalingMode scalingMode_ { MPMovieScalingModeAspectFit };
    MPMoviePlaybackState state_ { MPMoviePlaybackStateStopped };
    bool finished_ { false };
};
