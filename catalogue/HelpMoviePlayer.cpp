/*
 * Hands out the help panel's movie players, from the installed factory if there is one, else a
 * stand-alone player that shows black. That player's position is a stored offset plus, while it
 * plays, the main run loop's time since the last play or seek.
 */
#include "catalogue/HelpMoviePlayer.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/UIColor.h"

namespace {

HelpMoviePlayer::Factory& factory()
{
    static HelpMoviePlayer::Factory installed;
    return installed;
}

} // namespace

void HelpMoviePlayer::setFactory(Factory made)
{
    factory() = std::move(made);
}

std::shared_ptr<HelpMoviePlayer> HelpMoviePlayer::makePlayer(const std::string& filePath)
{
    if (factory())
        return factory()(filePath);
    auto player = alloc<HelpMoviePlayer>();
    player->initWithFile(filePath);
    return player;
}

void HelpMoviePlayer::initWithFile(const std::string& filePath)
{
    m_filePath = filePath;
    m_view = alloc_init<UIView>(&UIView::initWithFrame, CGRect {});
    m_view->setBackgroundColor(UIColor::blackColor());
}

void HelpMoviePlayer::play()
{
    // Playing again must not restart the clock, or the time already played would be lost.
    if (m_rate != 0)
        return;
    m_playingSince = NSRunLoop::mainRunLoop().now();
    m_rate = 1;
}

void HelpMoviePlayer::pause()
{
    // Read before the rate becomes 0: started at 3 s and played for 2 s, this stores 5, whereas
    // afterwards currentTime would return the old 3.
    m_position = currentTime();
    m_rate = 0;
}

void HelpMoviePlayer::seekToTime(double seconds)
{
    m_position = seconds;
    m_playingSince = NSRunLoop::mainRunLoop().now();
}

double HelpMoviePlayer::currentTime() const
{
    if (m_rate == 0)
        return m_position;
    return m_position + (NSRunLoop::mainRunLoop().now() - m_playingSince) * m_rate;
}
