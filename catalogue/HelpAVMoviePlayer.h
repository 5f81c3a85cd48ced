#pragma once

#include "catalogue/HelpMoviePlayer.h"

class AVPlayer;
class AVPlayerViewController;

// The help panel's player on the platform's embedded movie player: a player
// view controller without controls showing an AVPlayer of the bundle file.
// The panel observes the end of the player's item.
class HelpAVMoviePlayer : public HelpMoviePlayer {
public:
    void initWithFile(const std::string& filePath);

    const std::shared_ptr<UIView>& view() const override;
    void play() override;
    void pause() override;
    void seekToTime(double seconds) override;
    double currentTime() const override;
    float rate() const override;
    const NSObject* itemObject() const override;

    const std::shared_ptr<AVPlayer>& player() const { return m_player; }
    const std::shared_ptr<AVPlayerViewController>& controller() const { return m_controller; }

private:
    std::shared_ptr<AVPlayer> m_player;
    std::shared_ptr<AVPlayerViewController> m_controller;
};
