/*
 * Builds and runs a card that shows one picture or endlessly repeated movie, described by an XML
 * node. readNode takes the texts and the file name, then setType tears down the old content and
 * builds the new: one pane for type 0, a scrolling strip of two or four captioned pages for types
 * 1 and 2. An optional drawer holds further text, and its callbacks pause and resume the movie
 * around its sliding. A button can swap the content for a linked parent or child node, which goes
 * through the same rebuild. Closing fades the card and clears the main screen's record of it.
 */
#include "pins/AnimationPopUp.h"

#include "app/MainViewController_Pad.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "pins/PinsViewTags.h"
#include "pins/UIDescriptionView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVPlayerViewController.h"
#include "platform/media/MediaFile.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIPageControl.h"
#include "platform/uikit/UIScrollView.h"

#include <algorithm>
#include <cctype>

namespace {

UIColorRef cardColour()
{
    return UIColor::colorWithRed(44 / 255.0, 34 / 255.0, 35 / 255.0, 1);
}

std::string attribute(const std::shared_ptr<XMLNode>& node, std::string_view name)
{
    // A missing node and a missing attribute both read as an empty string, so the code that fills
    // the card needs no null checks.
    return node ? node->stringForKey(name).value_or("") : std::string();
}

bool blank(const std::string& text)
{
    // An empty text counts as blank, since all_of is true for an empty range. The unsigned char
    // matters because isspace is undefined for negative values.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}

AnimationPopUp::~AnimationPopUp()
{
    NSNotificationCenter::defaultCenter().removeObserver(this);
    // The player may be held elsewhere, so it is paused here and not left to stop with the card.
    if (moviePlayer_)
        moviePlayer_->pause();
}

void AnimationPopUp::init()
{
    UIView::initWithFrame(CGRectMake(0, 0, 320, 480));
    setBackgroundColor(UIColor::blackColor());
    layer()->setBorderWidth(1);
    layer()->setBorderColor(UIColor::colorWithWhite(1, 0.7)->CGColor());
    layer()->setCornerRadius(7);

    titleBar_ = alloc_init<UIView>();
    titleBar_->setBackgroundColor(cardColour());
    titleBar_->layer()->setCornerRadius(8);
    addSubview(titleBar_);
    title_ = alloc_init<UILabel>();
    title_->setTextColor(UIColor::whiteColor());
    title_->setFont(UIFont::boldSystemFontOfSize(12));
    title_->setNumberOfLines(2);
    title_->setTextAlignment(NSTextAlignmentLeft);
    title_->setBackgroundColor(UIColor::clearColor());
    titleBar_->addSubview(title_);

    closeButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    UIImageRef x = UIImage::imageNamed("x.png");
    closeButton_->setImage(x, UIControlStateNormal);
    closeButton_->setImage(x, UIControlStateHighlighted);
    closeButton_->addTarget(self<AnimationPopUp>(), &AnimationPopUp::closeView, UIControlEventTouchUpInside);
    addSubview(closeButton_);
}

// Filling --------------------------------------------------------------------------

void AnimationPopUp::setAnimationFileName(const std::string& name)
{
    animationFileName_ = name;
    // Only the text after the last dot counts, in lower case: "clip.v2.PNG" gives "png", a
    // picture. A name without a dot gives an empty extension and counts as a movie.
    size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    animationIsImage_ = extension == "jpg" || extension == "png" || extension == "gif";
}

void AnimationPopUp::readNode(const std::shared_ptr<XMLNode>& node)
{
    title_->setText(attribute(node, "title"));
    // The file name and the three texts have to be set before setType, which reads them to choose
    // between picture and movie and to decide on a drawer.
    setAnimationFileName(attribute(node, "animation_filename"));
    optionalString1_ = attribute(node, "stringText_1");
    optionalString2_ = attribute(node, "stringText_2");
    optionalString3_ = attribute(node, "stringText_3");
    setType(static_cast<int>(Value(attribute(node, "type")).intValue()));
    subTitles_.clear();
    // Type 1 has two captions and type 2 has four, the same numbers as the pages setType builds.
    if (type_ == 1)
        subTitles_ = { attribute(node, "subtitle_left"), attribute(node, "subtitle_right") };
    else if (type_ == 2)
        subTitles_ = { attribute(node, "subtitle_1"), attribute(node, "subtitle_2"), attribute(node, "subtitle_3"), attribute(node, "subtitle_4") };
    // Runs after setType because that call creates the labels. Type 0 has no labels, so the loop
    // ends at once.
    for (size_t i = 0; i < captions_.size() && i < subTitles_.size(); ++i)
        captions_[i]->setText(subTitles_[i]);
}

void AnimationPopUp::updateDataFromNode()
{
    auto node = animationNode();
    // The three ids are read before readNode, as setType uses them for the partner button.
    // updatePopupContent leaves them alone, so after a switch the card still knows its own id and
    // can return.
    selfMediaID_ = attribute(node, "id");
    parentMediaID_ = attribute(node, "parent_id");
    childMediaID_ = attribute(node, "child_id");
    readNode(node);
}

void AnimationPopUp::updatePopupContent(const std::string& mediaID)
{
    // An id that is not in the dictionary gives no node, and the card is then rebuilt from empty
    // attributes.
    auto node = Store::instance()->pinAnimationsDictionary().objectForKey(mediaID);
    animationNode_ = node;
    readNode(node);
}

bool AnimationPopUp::hasDescription() const
{
    // Texts of spaces alone do not bring up a drawer, but once another text does, drawerLines
    // keeps them: " " and "Text" give two lines.
    return !blank(optionalString1_) || !blank(optionalString2_) || !blank(optionalString3_);
}

std::vector<std::string> AnimationPopUp::drawerLines() const
{
    std::vector<std::string> lines;
    for (const std::string* line : { &optionalString1_, &optionalString2_, &optionalString3_ })
        if (!line->empty())
            lines.push_back(*line);
    return lines;
}

// Building -------------------------------------------------------------------------

void AnimationPopUp::releaseMovie()
{
    if (moviePlayer_) {
        moviePlayer_->pause();
        // The observers are dropped while the player is still known; both removals go by name, for
        // whatever item or player was registered.
        NSNotificationCenter::defaultCenter().removeObserver(this, AVPlayerItemDidPlayToEndTimeNotification);
        NSNotificationCenter::defaultCenter().removeObserver(this, MPMediaPlaybackIsPreparedToPlayDidChangeNotification);
    }
    // Asking an unloaded controller for its view would build one just to remove it.
    if (moviePlayerController_ && moviePlayerController_->isViewLoaded())
        moviePlayerController_->view()->removeFromSuperview();
    moviePlayer_.reset();
    movieItem_.reset();
    moviePlayerController_.reset();
    animationMovieSplash_.reset();
}

void AnimationPopUp::clearBuild()
{
    // The scroll position is saved before the strip is dropped, as the new strip starts from the
    // beginning.
    if (containerForType2_)
        containerForType2Offset_ = containerForType2_->contentOffset();
    // The picture, the strip and the movie view sit inside bgView1_ and leave with it. The page
    // bar and the drawer were added to the card itself, so they are removed one by one.
    if (bgView1_)
        bgView1_->removeFromSuperview();
    if (pageControllBG_)
        pageControllBG_->removeFromSuperview();
    if (desc_)
        desc_->removeFromSuperview();
    if (openInfo_)
        openInfo_->removeFromSuperview();
    releaseMovie();
    bgView1_.reset();
    containerForType2_.reset();
    pageControllBG_.reset();
    pageControll_.reset();
    desc_.reset();
    openInfo_.reset();
    // The partner button is not reset here: it survives a rebuild, and its selected state tells
    // which of the two nodes is on show.
    animationImage_.reset();
    captions_.clear();
}

void AnimationPopUp::addPicture(UIView* holder, bool aspectFit)
{
    std::string path = confinedMediaPath(NSBundle::mainBundle().resourcePath(), animationFileName_);
    animationImage_ = alloc_init<UIImageView>();
    // An empty path leaves an image view without a picture, so code that uses animationImage_
    // still finds a view.
    animationImage_->setImage(path.empty() ? nullptr : UIImage::imageWithContentsOfFile(path));
    if (aspectFit)
        animationImage_->setContentMode(UIViewContentModeScaleAspectFit);
    holder->addSubview(animationImage_);
}

void AnimationPopUp::addMovie(UIView* holder)
{
    moviePlayerController_ = alloc_init<AVPlayerViewController>();
    moviePlayerController_->setShowsPlaybackControls(false);
    // The player starts without an item; setType gives it one after the views are in place.
    moviePlayer_ = alloc<AVPlayer>();
    moviePlayer_->setActionAtItemEnd(AVPlayerActionAtItemEndNone);
    moviePlayerController_->setPlayer(moviePlayer_);
    holder->addSubview(moviePlayerController_->view());
    animationMovieSplash_ = alloc_init<UIView>();
    // Added after the movie view, so it lies on top of it and can cover it.
    holder->addSubview(animationMovieSplash_);
}

void AnimationPopUp::addDrawer()
{
    desc_ = alloc<UIDescriptionView>();
    desc_->initWithObject(drawerLines());
    desc_->setBackgroundColor(cardColour());
    desc_->setAlpha(0);
    desc_->setDelegate(self<AnimationPopUp>());
    addSubview(desc_);
    // A rebuilt drawer shows as the card does.
    desc_->setAlpha(alpha());
    // Whatever part of the drawer reaches past the card's edge is not drawn.
    setClipsToBounds(true);
    if (pageControllBG_)
        bringSubviewToFront(pageControllBG_.get());
}

void AnimationPopUp::setType(int type)
{
    // Everything is rebuilt even for an unchanged type, because the file or the texts may differ.
    // After this moviePlayer_ is null, so below it is set only if addMovie ran in this build.
    clearBuild();
    type_ = type;
    bool drawer = hasDescription();

    bgView1_ = alloc_init<UIView>();
    bgView1_->setBackgroundColor(cardColour());
    bgView1_->layer()->setCornerRadius(8);
    addSubview(bgView1_);

    // A type other than 0, 1 and 2 leaves just the empty background, with neither picture nor
    // movie.
    if (type == 0) {
        if (drawer)
            addDrawer();
        if (animationIsImage_)
            addPicture(bgView1_.get(), true);
        else
            addMovie(bgView1_.get());
    } else if (type == 1 || type == 2) {
        int pages = type == 1 ? 2 : 4;
        containerForType2_ = alloc_init<UIScrollView>();
        containerForType2_->setShowsHorizontalScrollIndicator(false);
        containerForType2_->setShowsVerticalScrollIndicator(false);
        containerForType2_->setIndicatorStyle(UIScrollViewIndicatorStyleWhite);
        containerForType2_->setDelegate(self<AnimationPopUp>());
        bgView1_->addSubview(containerForType2_);
        CGFloat holderWidth = type == 1 ? 80 : 120;
        pageControllBG_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, holderWidth, 18));
        pageControll_ = alloc_init<UIPageControl>(&UIView::initWithFrame, CGRectMake(0, 0, holderWidth, type == 1 ? 15 : 18));
        pageControll_->setNumberOfPages(pages);
        pageControll_->setCurrentPage(0);
        pageControll_->setHidesForSinglePage(true);
        pageControll_->addTarget(self<AnimationPopUp>(), &AnimationPopUp::pagesChanged, UIControlEventValueChanged);
        pageControllBG_->addSubview(pageControll_);
        addSubview(pageControllBG_);
        // The labels are created in page order, which is how readNode pairs them with the
        // subtitles by index.
        for (int page = 0; page < pages; ++page) {
            auto caption = alloc_init<UILabel>();
            caption->setBackgroundColor(UIColor::clearColor());
            caption->setTextAlignment(NSTextAlignmentCenter);
            caption->setTextColor(UIColor::whiteColor());
            caption->setFont(UIFont::systemFontOfSize(12));
            containerForType2_->addSubview(caption);
            captions_.push_back(caption);
        }
        // The strip holds a single picture or movie for all its pages, not one for each page.
        if (animationIsImage_)
            addPicture(containerForType2_.get(), false);
        else
            addMovie(containerForType2_.get());
        if (drawer)
            addDrawer();
    }

    // Built once, when the node has a partner. With a child id the title is "I/O Map" at first and
    // "Muscle" after a switch; with only a parent id it is the other way round.
    if ((!parentMediaID_.empty() || !childMediaID_.empty()) && !connectedMediaButton_) {
        connectedMediaButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
        connectedMediaButton_->setBackgroundColor(UIColor::colorWithWhite(57 / 255.0, 0.5));
        connectedMediaButton_->layer()->setCornerRadius(5);
        connectedMediaButton_->layer()->setBorderWidth(1);
        connectedMediaButton_->layer()->setBorderColor(UIColor::grayColor()->CGColor());
        connectedMediaButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        connectedMediaButton_->titleLabel()->setFont(UIFont::systemFontOfSize(11));
        connectedMediaButton_->setFrame(CGRectMake(0, 450, 50, 16));
        connectedMediaButton_->addTarget(self<AnimationPopUp>(), &AnimationPopUp::switchMedia, UIControlEventTouchUpInside);
        bool hasChild = !childMediaID_.empty();
        connectedMediaButton_->setTitle(NSLocalizedString(hasChild ? "I/O Map" : "Muscle"), UIControlStateNormal);
        connectedMediaButton_->setTitle(NSLocalizedString(hasChild ? "Muscle" : "I/O Map"), UIControlStateSelected);
        // The first title can already be "Muscle", so the legends have to be brought in line at
        // once.
        showHideLegends();
    }

    if (moviePlayer_) {
        std::string path = confinedMediaPath(NSBundle::mainBundle().bundlePath(), animationFileName_);
        // With an empty path the player keeps no item and nothing is shown, but the rest of the
        // setup still runs.
        if (!path.empty()) {
            movieItem_ = AVPlayerItem::playerItemWithURL(NSURL::fileURLWithPath(path));
            moviePlayer_->replaceCurrentItemWithPlayerItem(movieItem_);
            NSNotificationCenter::defaultCenter().addObserver(self<AnimationPopUp>(), &AnimationPopUp::playerItemDidReachEnd,
                AVPlayerItemDidPlayToEndTimeNotification, movieItem_.get());
        }
        // The player must not pause at the end of the item: playerItemDidReachEnd only seeks to
        // the start and relies on the rate being unchanged.
        moviePlayer_->setActionAtItemEnd(AVPlayerActionAtItemEndNone);
        const auto& movieView = moviePlayerController_->view();
        movieView->setBackgroundColor(UIColor::clearColor());
        movieView->setTag(kMovieViewTag);
        // Touches pass through the movie, so the strip beneath can still be scrolled.
        movieView->setUserInteractionEnabled(false);
        movieView->setAlpha(0);
        moviePlayer_->play();
        // Only this card's own player: another player getting ready (the
        // movie in the picture, a help movie) must not restart this one.
        NSNotificationCenter::defaultCenter().addObserver(self<AnimationPopUp>(), &AnimationPopUp::preparedToPlay,
            MPMediaPlaybackIsPreparedToPlayDidChangeNotification, moviePlayer_.get());
        animationMovieSplash_->setBackgroundColor(cardColour());
        animationMovieSplash_->setHidden(true);
    }
    // Raised last, so the drawer ends up above the page bar and the legends picture, which are
    // also children of the card.
    if (desc_)
        bringSubviewToFront(desc_.get());
}

// Partner and legends ----------------------------------------------------------

void AnimationPopUp::switchMedia(UIButton* sender)
{
    // Called without a sender, the card's own button stands in, so code can switch as a tap does.
    UIButton* button = sender ? sender : connectedMediaButton_.get();
    if (!button)
        return;
    // Selected means the partner is on show, so this press goes back to the card's own node.
    if (button->isSelected()) {
        button->setSelected(false);
        updatePopupContent(selfMediaID_);
    } else {
        button->setSelected(true);
        // The parent is taken first; the child is used when there is no parent id.
        updatePopupContent(!parentMediaID_.empty() ? parentMediaID_ : childMediaID_);
    }
    // setType updates the legends only when it creates the button, so a switch has to ask for it.
    // The title follows the selected state, which is already changed by now.
    performSelector(&AnimationPopUp::showHideLegends, 0.1);
    // Comes after the rebuild, so that it meets the new views and not the ones just removed.
    updateFrame();
}

void AnimationPopUp::showHideLegends()
{
    if (!connectedMediaButton_)
        return;
    // The title was set from the same localized string, so the comparison holds in any language as
    // long as both use the same key.
    bool muscle = connectedMediaButton_->currentTitle() == NSLocalizedString("Muscle");
    UIView* legends = viewWithTag(kLegendsImageTag);
    // Looking for the tag first makes repeated calls harmless: a second picture is never added,
    // and one that is absent is not removed.
    if (muscle && !legends) {
        auto picture = alloc_init<UIImageView>(&UIView::initWithFrame, CGRectMake(5, 60, 125, 101.25));
        picture->setImage(UIImage::imageNamed("legends_for_bubble.png"));
        picture->setTag(kLegendsImageTag);
        addSubview(picture);
    } else if (!muscle && legends) {
        legends->removeFromSuperview();
    }
}

// Movie ------------------------------------------------------------------------------

void AnimationPopUp::playerItemDidReachEnd(const NSNotification& notification)
{
    // Seeking is enough to repeat the movie, since the player goes on at its rate. A notification
    // without an item is ignored.
    if (auto item = std::dynamic_pointer_cast<AVPlayerItem>(notification.object))
        item->seekToTime(kCMTimeZero);
}

void AnimationPopUp::preparedToPlay(const NSNotification&)
{
    // The observer removes itself, so play is called again only the first time the player gets
    // ready.
    NSNotificationCenter::defaultCenter().removeObserver(this, MPMediaPlaybackIsPreparedToPlayDidChangeNotification);
    if (moviePlayer_)
        moviePlayer_->play();
}

bool AnimationPopUp::isnotPlayVideoDontRelease() const
{
    // Without a movie the answer is true. With one it is true only while the rate is not 0 and the
    // current item has no error; a paused movie gives false.
    if (!moviePlayer_ || animationIsImage_)
        return true;
    if (moviePlayer_->rate() == 0)
        return false;
    return !(moviePlayer_->currentItem() && moviePlayer_->currentItem()->error());
}

// Drawer ------------------------------------------------------------------------------

void AnimationPopUp::descriptionViewWillOpen(UIDescriptionView* drawer)
{
    // The page bar goes under the drawer so the open drawer covers it; descriptionViewDidClose
    // puts it back on top.
    if (pageControllBG_ && drawer)
        insertSubviewBelow(pageControllBG_, desc_.get());
    if (openInfo_)
        sendSubviewToBack(openInfo_.get());
    // The splash only leaves the card here; the member still refers to it until releaseMovie.
    if (animationMovieSplash_)
        animationMovieSplash_->removeFromSuperview();
}

void AnimationPopUp::descriptionViewWillClose(UIDescriptionView*)
{
    if (!moviePlayer_)
        return;
    // Touches are off while the drawer slides, and descriptionViewDidClose turns them on again.
    // The early return above leaves them on, as there is no movie to pause.
    setUserInteractionEnabled(false);
    if (containerForType2_ && moviePlayerController_) {
        // A still of the movie over it while the drawer slides, so the strip
        // does not show a paused movie jumping.
        CGSize size = containerForType2_->bounds().size;
        // Scale 0 takes the screen's own scale, so the still is as sharp as the movie it covers.
        UIGraphicsBeginImageContextWithOptions(size, false, 0);
        moviePlayerController_->view()->layer()->renderInContext(UIGraphicsGetCurrentContext());
        UIImageRef still = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        // The movie view is a child of the strip too, so its frame can be used as it stands and
        // the still scrolls along.
        auto stillView = alloc_init<UIImageView>(&UIView::initWithFrame, moviePlayerController_->view()->frame());
        stillView->setImage(still);
        // The tag is how descriptionViewDidClose finds the still again; no member keeps it.
        stillView->setTag(kMovieStillTag);
        containerForType2_->addSubview(stillView);
    }
    moviePlayer_->pause();
}

void AnimationPopUp::descriptionViewDidClose(UIDescriptionView*)
{
    if (pageControllBG_ && desc_)
        insertSubviewAbove(pageControllBG_, desc_.get());
    if (openInfo_)
        bringSubviewToFront(openInfo_.get());
    if (moviePlayer_) {
        // Playback resumes before the still is taken away, so the movie is already running when it
        // comes into view.
        moviePlayer_->play();
        if (containerForType2_)
            if (UIView* still = containerForType2_->viewWithTag(kMovieStillTag))
                still->removeFromSuperview();
    }
    // Runs with or without a movie, so the card cannot stay locked after the drawer has closed.
    setUserInteractionEnabled(true);
}

// Closing ------------------------------------------------------------------------------

void AnimationPopUp::closeView()
{
    closeViewWithAnimation(true);
}

void AnimationPopUp::closeViewWithAnimation(bool animated)
{
    if (moviePlayer_)
        moviePlayer_->pause();
    // The fade must not keep a card alive that was dropped meanwhile, so both blocks hold it
    // weakly.
    std::weak_ptr<AnimationPopUp> weak = self<AnimationPopUp>();
    auto finish = [weak] {
        // This strong pointer keeps the card alive until the block ends, even if the superview and
        // the main screen held the last references to it.
        auto card = weak.lock();
        if (!card)
            return;
        card->removeFromSuperview();
        auto main = MainViewController_Pad::fromStore();
        // Another card may have been recorded during the fade, and its entry must stay.
        if (main && main->animaitonPopUp() == card)
            main->setAnimaitonPopUp(nullptr);
    };
    if (!animated) {
        finish();
        return;
    }
    // Gone when the fade ends even if something interrupted it: a card left
    // half-faded and still recorded would block the next one.
    UIView::animateWithDuration(0.15, [weak] {
        // Goes through the override below, so the drawer fades together with the card.
        if (auto card = weak.lock())
            card->setAlpha(0);
    }, [finish](bool) { finish(); });
}

void AnimationPopUp::setAlpha(CGFloat alpha)
{
    UIView::setAlpha(alpha);
    // The drawer follows each change of the card's alpha, and addDrawer copies the present value
    // for one that is built later. Before the first build there is no drawer.
    if (desc_)
        desc_->setAlpha(alpha);
}

void AnimationPopUp::removeFromSuperview()
{
    // The drawer and openInfo_ are taken out before the card itself. The members keep their
    // references, so they can still be reached afterwards.
    if (desc_)
        desc_->removeFromSuperview();
    if (openInfo_)
        openInfo_->removeFromSuperview();
    UIView::removeFromSuperview();
}
