/*
 * Runs the help panel: a list of movies slides in over a dimmed background, and a chosen movie
 * plays on a black view under the title bar. A tapped link reaches touchDelegate, waits for
 * playDelay, and then playMovie checks the path, reuses or replaces the player, seeks and plays.
 * The Done button and the end-of-movie notification both go through stop, which drops the player
 * and brings the list back. closeHelp ends the panel itself and sets m_closed, after which
 * playMovie does nothing.
 */
#include "catalogue/HelpView.h"

#include "catalogue/HelpMoviePlayer.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "kit/categories/UIImageAdditional.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/media/MediaFile.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITouch.h"

namespace {

constexpr CGRect listShown { { 40, 40 }, { 250, 438 } };
// Starts at y 485, just past the bottom of the 480-high panel, so the list is out of sight until
// showList moves it; the size is the same as when shown.
constexpr CGRect listParked { { 40, 485 }, { 250, 438 } };

UIColorRef rgb(int red, int green, int blue)
{
    // The floating divisor matters: 14 / 255.0 is about 0.055, while integer division would turn
    // every value below 255 into 0.
    return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

} // namespace

void HelpView::init()
{
    initWithFrame({ { 0, 0 }, { 320, 480 } });
}

void HelpView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::colorWithWhite(0, 0.4));

    m_navigationBar = alloc_init<UIView>(&UIView::initWithFrame, CGRect {});
    m_navigationBar->setBackgroundColor(UIColor::blackColor());
    addSubview(m_navigationBar);
    m_navigationTitle = alloc_init<UILabel>(&UILabel::initWithFrame, CGRect {});
    m_navigationTitle->setText(NSLocalizedString("Help"));
    m_navigationTitle->setTextAlignment(NSTextAlignmentCenter);
    m_navigationTitle->setTextColor(UIColor::whiteColor());
    m_navigationTitle->setBackgroundColor(UIColor::clearColor());
    m_navigationBar->addSubview(m_navigationTitle);
    m_exit = UIButton::buttonWithType(UIButtonTypeCustom);
    m_exit->setTitle(NSLocalizedString("Done"), UIControlStateNormal);
    m_exit->setTitleColor(rgb(14, 122, 254), UIControlStateNormal);
    m_exit->setHidden(true);
    m_exit->addTarget(self<HelpView>(), &HelpView::stop, UIControlEventTouchUpInside);
    m_navigationBar->addSubview(m_exit);

    m_videoListContainer = alloc_init<UIView>(&UIView::initWithFrame, CGRect {});
    m_videoListContainer->setBackgroundColor(rgb(33, 32, 32));
    m_videoListContainer->setOpaque(true);
    m_videoListContainer->layer()->setBorderWidth(1);
    m_videoListContainer->layer()->setBorderColor(UIColor::grayColor()->CGColor());
    m_videoListContainer->layer()->setCornerRadius(5);
    addSubview(m_videoListContainer);
    m_activitiIndicator = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
    m_activitiIndicator->startAnimating();
    m_videoListContainer->addSubview(m_activitiIndicator);
    auto heading = alloc_init<UILabel>(&UILabel::initWithFrame, CGRect { { 0, 5 }, { 245, 35 } });
    heading->setText(NSLocalizedString("Help Videos"));
    heading->setFont(UIFont::systemFontOfSize(24));
    heading->setTextAlignment(NSTextAlignmentCenter);
    heading->setTextColor(UIColor::whiteColor());
    heading->setBackgroundColor(UIColor::clearColor());
    m_videoListContainer->addSubview(heading);
    m_helpScroll = alloc_init<HelpScroll>();
    // The list keeps its delegate and target weakly, so the panel can own the list without a
    // reference cycle.
    m_helpScroll->setDelegate(self<HelpView>());
    m_helpScroll->setTarget(self<HelpView>());
    // Asking for the view makes the controller load and fill the list, so its delegate, target and
    // the spinner are set up before this.
    m_videoListContainer->addSubview(m_helpScroll->view());

    m_videoBlackBGView = alloc_init<UIView>(&UIView::initWithFrame, CGRect {});
    m_videoBlackBGView->setBackgroundColor(UIColor::blackColor());
    m_videoBlackBGView->setHidden(true);
    addSubview(m_videoBlackBGView);

    m_close = UIButton::buttonWithType(UIButtonTypeCustom);
    auto cross = imageFromResource("x.png");
    m_close->setImage(cross, UIControlStateNormal);
    // Without the image the button falls back to 20 by 20, which the padding makes 30 by 30.
    // placeCloseButton keeps whatever size is set here.
    CGSize size = cross ? cross->size() : CGSize { 20, 20 };
    m_close->setFrame({ {}, { size.width + 10, size.height + 10 } });
    m_close->addTarget(self<HelpView>(), &HelpView::closeHelp, UIControlEventTouchUpInside);
    addSubview(m_close);

    // Repeated now that the subviews exist, since the layout in setFrame is skipped until then.
    setFrame(frame);
}

void HelpView::setFrame(CGRect frame)
{
    UIView::setFrame(frame);
    // The bar is the first subview made and stands for all of them: the others are used below
    // without a test, so setFrame must not be called halfway through initWithFrame.
    if (!m_navigationBar)
        return;
    m_navigationBar->setFrame({ { 0, 0 }, { 320, 40 } });
    m_navigationTitle->setFrame(m_navigationBar->bounds());
    m_exit->setFrame({ { 10, 0 }, { 50, 40 } });
    // Each call puts the list back below the panel, so showList is needed afterwards to see it.
    m_videoListContainer->setFrame(listParked);
    // The 50 points left for the heading make this 438 - 50 = 388 high, the height HelpScroll
    // gives its view.
    m_helpScroll->view()->setFrame({ { 0, 50 }, { 250, m_videoListContainer->frame().size.height - 50 } });
    m_activitiIndicator->setFrame({ { (250 - 20) / 2.0, (438 - 20) / 2.0 }, { 20, 20 } });
    // Leaves the 40-point bar uncovered: a 480-high panel gives the movie 440.
    m_videoBlackBGView->setFrame({ { 0, 40 }, { frame.size.width, frame.size.height - 40 } });
    placeCloseButton();
}

void HelpView::placeCloseButton()
{
    // Works from the list's current frame, so call it after moving the list. With the list shown
    // at x 40 and 250 wide, a 30-wide button lands at x 260.
    CGRect list = m_videoListContainer->frame();
    CGSize size = m_close->frame().size;
    m_close->setFrame({ { list.origin.x + list.size.width - size.width, list.origin.y }, size });
}

void HelpView::showList()
{
    // The close button is a sibling of the list, not its child, so it has to be moved in the same
    // animation to travel with it.
    UIView::animateWithDuration(0.25, [this] {
        m_videoListContainer->setFrame(listShown);
        placeCloseButton();
    });
}

void HelpView::touchDelegate(const std::string& path, const std::string& title)
{
    // A second link within the delay replaces the first: the movie played is
    // the one chosen last.
    NSObject::cancelPreviousPerformRequestsWithTarget(this);
    // Path and title travel as one two-element Array, which playWithPerfomSelector checks and
    // unpacks.
    performSelector(&HelpView::playWithPerfomSelector, Array { path, title }, playDelay);
}

void HelpView::playWithPerfomSelector(Array pathAndTitle)
{
    if (pathAndTitle.size() == 2)
        playMovie(pathAndTitle[0].stringValue(), pathAndTitle[1].stringValue());
}

void HelpView::playMovie(const std::string& path, const std::string& title)
{
    if (m_closed)
        return;
    // The path comes from the remote feed: it may only name a bundle file.
    std::string file = confinedMediaPath(NSBundle::mainBundle().resourcePath(), path);
    // Nothing has been changed yet, so a refused path leaves the panel as it was.
    if (file.empty())
        return;
    m_close->setHidden(true);
    // Links that name the same file share the player and differ only in where they start; another
    // file needs a new one.
    if (m_moviePlayer && m_moviePlayer->filePath() != file)
        releasePlayer();
    if (!m_moviePlayer) {
        m_moviePlayer = HelpMoviePlayer::makePlayer(file);
        m_moviePlayer->view()->setTag(movieViewTag);
        m_moviePlayer->view()->setFrame(m_videoBlackBGView->bounds());
        m_videoBlackBGView->addSubview(m_moviePlayer->view());
        // Registered once for each player and for its item only; releasePlayer undoes it, so a
        // reused player is not observed twice.
        NSNotificationCenter::defaultCenter().addObserver(self<HelpView>(), &HelpView::movieFinishedCallback, HelpMoviePlayer::didPlayToEndNotification, m_moviePlayer->itemObject());
    } else {
        m_moviePlayer->pause();
    }
    auto movieView = m_moviePlayer->view();
    movieView->setUserInteractionEnabled(false);
    if (!movieView->superview())
        m_videoBlackBGView->addSubview(movieView);
    updatePositionOfMoviePlayer();
    // Has to come before the seek, which uses the m_from found here; it is -1 when no entry has
    // the title, and the movie then starts at 0.
    findStartOf(title);
    m_exit->setHidden(false);
    m_navigationTitle->setText(title);
    m_moviePlayer->seekToTime(m_from >= 0 ? m_from : 0);
    m_moviePlayer->play();
}

// Searches the help data by title, since a tap brings no times with it. The first match wins, so
// two entries with the same title both start where the first one does.
void HelpView::findStartOf(const std::string& title)
{
    m_from = -1;
    m_to = -1;
    for (const Value& section : Store::instance()->helpData()) {
        const Array* files = section["files"].asArray();
        for (const Value& file : files ? *files : Array {}) {
            if (file["newname"].stringValue() == title) {
                m_from = file["from"].floatValue();
                m_to = file["to"].floatValue();
                return;
            }
        }
    }
}

void HelpView::updatePositionOfMoviePlayer()
{
    m_close->setHidden(true);
    m_videoBlackBGView->setHidden(false);
    m_exit->setHidden(false);
    if (m_moviePlayer)
        m_moviePlayer->view()->setFrame({ { 0, 0 }, { 320, 440 } });
}

// The order matters: the observer is removed by the player's item, so this must happen while the
// player still exists. Without a player the call does nothing.
void HelpView::releasePlayer()
{
    stopObservingMovie();
    if (!m_moviePlayer)
        return;
    m_moviePlayer->pause();
    m_moviePlayer->view()->removeFromSuperview();
    m_moviePlayer.reset();
}

void HelpView::stop()
{
    // Noted before releasePlayer clears the pointer, or the return to the list below would never
    // run.
    bool movieWasShown = m_moviePlayer != nullptr;
    revertSound();
    releasePlayer();
    m_exit->setHidden(true);
    m_videoBlackBGView->setHidden(true);
    if (!movieWasShown)
        return;
    // Back to the list.
    m_videoListContainer->setAlpha(1);
    m_close->setAlpha(1);
    UIView::animateWithDuration(0.3, [this] {
        // Transforms are cleared before the frames are set, because a view's frame is not
        // meaningful under a transform other than identity.
        setTransform(CGAffineTransformIdentity);
        for (const auto& subview : subviews())
            subview->setTransform(CGAffineTransformIdentity);
        // The base method is called on purpose: the panel's own setFrame would park the list
        // again.
        UIView::setFrame({ { 0, 0 }, { 320, static_cast<CGFloat>(screenGeometry.viewHeight) } });
        m_videoListContainer->setFrame(listShown);
        placeCloseButton();
    }, [weak = weakSelf<HelpView>()](bool) {
        // The panel may be gone by the time the animation ends, so completion holds it only
        // weakly.
        auto self = weak.lock();
        if (!self)
            return;
        self->m_videoBlackBGView->setHidden(true);
        self->m_navigationTitle->setText(NSLocalizedString("Help"));
        self->m_exit->setHidden(true);
        // playMovie hid the close button; it returns only once the list is back in place.
        self->m_close->setHidden(false);
    });
}

void HelpView::movieFinishedCallback(const NSNotification&)
{
    stop();
}

void HelpView::stopObservingMovie()
{
    if (m_moviePlayer)
        NSNotificationCenter::defaultCenter().removeObserver(this, HelpMoviePlayer::didPlayToEndNotification, m_moviePlayer->itemObject());
}

void HelpView::closeHelp()
{
    m_closed = true;
    NSObject::cancelPreviousPerformRequestsWithTarget(this);
    // Names no item, unlike stopObservingMovie, so it covers whichever movie is being observed.
    NSNotificationCenter::defaultCenter().removeObserver(this, HelpMoviePlayer::didPlayToEndNotification);
    // Called last, so nothing here touches the panel after the owner has been told.
    if (onClose)
        onClose();
}

void HelpView::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    UITouch* touch = touches.anyObject();
    // A touch on the list or the bar belongs to that subview; only one on the panel's own
    // background goes on to close it, and not while a movie player exists.
    if (!touch || touch->view() != this)
        return;
    int orientation = Store::instance()->orientation();
    if ((orientation == 1 || orientation == 2) && !m_moviePlayer)
        closeHelp();
}
