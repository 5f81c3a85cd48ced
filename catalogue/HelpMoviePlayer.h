#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <string>

// The help panel's player of one movie file: a view to show, play and pause,
// seeking, and the object whose end-of-movie notification the panel observes
// (the player's current item). The platform's movie players sit behind
// makePlayer; until one is installed, the panel gets a player that keeps the
// position on the clock and shows a black picture.
class HelpMoviePlayer : public NSObject {
public:
    // The notification posted (object: itemObject()) when the movie ends.
    static constexpr const char* didPlayToEndNotification = "AVPlayerItemDidPlayToEndTimeNotification";

    using Factory = std::function<std::shared_ptr<HelpMoviePlayer>(const std::string& filePath)>;
    static void setFactory(Factory factory);
    static std::shared_ptr<HelpMoviePlayer> makePlayer(const std::string& filePath);

    void initWithFile(const std::string& filePath);
    virtual const std::shared_ptr<UIView>& view() const { return m_view; }
    virtual void play();
    virtual void pause();
    virtual void seekToTime(double seconds);
    virtual double currentTime() const;
    virtual float rate() const { return m_rate; }
    virtual const NSObject* itemObject() const { return this; }
    const std::string& filePath() const { return m_filePath; }

protected:
    // For players that bring their own view and clock.
    void setFilePath(const std::string& filePath) { m_filePath = filePath; }

private:
    std::string m_filePath;
    std::shared_ptr<UIView> m_view;
    float m_rate { 0 };
    double m_position { 0 };
    double m_playingSince { 0 };
};
