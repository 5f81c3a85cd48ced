/*
 * Plays one bundle movie through the platform's player, with a view controller supplying the
 * picture; the methods here only pass calls on, so initWithFile must come before them.
 */
#include "catalogue/HelpAVMoviePlayer.h"

#include "platform/foundation/NSURL.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVPlayerViewController.h"

void HelpAVMoviePlayer::initWithFile(const std::string& filePath)
{
    // HelpView compares this path with the next movie's to decide whether the player can stay.
    setFilePath(filePath);
    m_player = AVPlayer::playerWithURL(NSURL::fileURLWithPath(filePath));
    m_controller = alloc_init<AVPlayerViewController>();
    // The panel's "Done" button is the only control; the movie takes no touches.
    m_controller->setShowsPlaybackControls(false);
    m_controller->setPlayer(m_player);
}

const std::shared_ptr<UIView>& HelpAVMoviePlayer::view() const
{
    return m_controller->view();
}

void HelpAVMoviePlayer::play()
{
    m_player->play();
}

void HelpAVMoviePlayer::pause()
{
    m_player->pause();
}

void HelpAVMoviePlayer::seekToTime(double seconds)
{
    // Time is counted in 1/600 s units, so 2.5 s becomes 1500.
    m_player->seekToTime(CMTimeMakeWithSeconds(seconds, 600));
}

double HelpAVMoviePlayer::currentTime() const
{
    return CMTimeGetSeconds(m_player->currentTime());
}

float HelpAVMoviePlayer::rate() const
{
    return m_player->rate();
}

const NSObject* HelpAVMoviePlayer::itemObject() const
{
    return m_player->currentItem().get();
}
