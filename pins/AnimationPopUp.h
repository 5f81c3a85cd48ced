/*
 * Declares the card view together with the state that its building, layout and playback share.
 * type_ chooses the layout: 0 fills one pane, 1 is a strip of two pages and 2 a strip of four, and
 * setFrame reads it, so a change of type shows only once the frame is set again. The strip and its
 * page dots move each other through scrollViewDidScroll and pagesChanged, and scrolling_ keeps one
 * from answering the other. The views and the player are owned here, while the content node is
 * only observed.
 */
#pragma once

#include "pins/UIDescriptionViewDelegate.h"
#include "platform/uikit/UIScrollViewDelegate.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AVPlayer;
class AVPlayerItem;
class AVPlayerViewController;
class UIButton;
class UIDescriptionView;
class UIImageView;
class UILabel;
class UIPageControl;
class UIScrollView;
class XMLNode;
struct NSNotification;

// The card over the main screen that shows one media element of the content:
// a picture or a looping movie, as one pane or a paged strip of two or four
// pages with captions, under a title bar with a close button; with the
// slide-up description drawer when the element has description lines, and
// the partner switch ("I/O Map" / "Muscle") when it has a partner element.
class AnimationPopUp
    : public UIView
    , public UIScrollViewDelegate
    , public UIDescriptionViewDelegate {
public:
    // Factor applied to the offset in pages before it is cut to a whole number, so a dot changes
    // at about 0.89 of a page instead of on full arrival. On a strip 298 wide, offset 260 gives
    // 0.98 and stays on page 0, while 270 gives 1.01 and selects page 1.
    static constexpr CGFloat kPageRule = 1.12;
    static constexpr long kMovieViewTag = 3;
    static constexpr long kMovieStillTag = 123;
    static constexpr long kOpenInfoTag = 100;

    ~AnimationPopUp() override;
    void init() override;

    // Keeps only a weak reference and rebuilds nothing. The caller must hold the node elsewhere,
    // since animationNode() returns null once its last owner lets go.
    void setAnimationNode(const std::shared_ptr<XMLNode>& node) { animationNode_ = node; }
    std::shared_ptr<XMLNode> animationNode() const { return animationNode_.lock(); }
    void updateDataFromNode();
    void updateFrame();
    void setType(int type);
    void updatePopupContent(const std::string& mediaID);
    void switchMedia(UIButton* sender);
    void showHideLegends();
    void closeView();
    void closeViewWithAnimation(bool animated);
    bool isnotPlayVideoDontRelease() const;

    // Lays out the whole card, not just its own rectangle, so setting the same frame again is the
    // way to refresh positions after the content changes.
    void setFrame(CGRect frame) override;
    void setAlpha(CGFloat alpha) override;
    void removeFromSuperview() override;
    // In UIKit an unhandled touch travels on to the next responder. These empty overrides end it
    // at the card, so touching its background does not act on what lies behind.
    void touchesBegan(const UITouchSet&, UIEvent*) override { }
    void touchesMoved(const UITouchSet&, UIEvent*) override { }
    void touchesEnded(const UITouchSet&, UIEvent*) override { }

    void scrollViewDidScroll(UIScrollView* scrollView) override;
    void scrollViewDidEndScrollingAnimation(UIScrollView* scrollView) override;
    void scrollViewWillBeginDragging(UIScrollView* scrollView) override;
    void pagesChanged(UIPageControl* sender);

    void descriptionViewWillOpen(UIDescriptionView* drawer) override;
    void descriptionViewWillClose(UIDescriptionView* drawer) override;
    void descriptionViewDidClose(UIDescriptionView* drawer) override;

    void playerItemDidReachEnd(const NSNotification& notification);
    void preparedToPlay(const NSNotification& notification);

    // What the main screen and the tests read.
    const std::shared_ptr<AVPlayer>& moviePlayer() const { return moviePlayer_; }
    // Like the other accessors here, this returns a reference to the member itself, which is null
    // until the part is built. Copy the pointer if it must outlive a change to the card.
    const std::shared_ptr<AVPlayerViewController>& moviePlayerController() const { return moviePlayerController_; }
    const std::shared_ptr<UIView>& animationMovieSplash() const { return animationMovieSplash_; }
    const std::shared_ptr<UIDescriptionView>& desc() const { return desc_; }
    const std::shared_ptr<UIButton>& openInfo() const { return openInfo_; }
    const std::shared_ptr<UIButton>& connectedMediaButton() const { return connectedMediaButton_; }
    const std::shared_ptr<UIScrollView>& containerForType2() const { return containerForType2_; }
    const std::shared_ptr<UIPageControl>& pageControll() const { return pageControll_; }
    const std::shared_ptr<UIImageView>& animationImage() const { return animationImage_; }
    const std::shared_ptr<UIView>& bgView1() const { return bgView1_; }
    const std::shared_ptr<UILabel>& title() const { return title_; }
    const std::vector<std::shared_ptr<UILabel>>& captions() const { return captions_; }
    const std::string& selfMediaID() const { return selfMediaID_; }
    int type() const { return type_; }
    bool animationIsImage() const { return animationIsImage_; }
    const std::string& animationFileName() const { return animationFileName_; }
    void setAnimationFileName(const std::string& name);
    bool hasDescription() const;

private:
    void readNode(const std::shared_ptr<XMLNode>& node);
    void clearBuild();
    void addDrawer();
    void addMovie(UIView* holder);
    void addPicture(UIView* holder, bool aspectFit);
    void releaseMovie();
    std::vector<std::string> drawerLines() const;
    // Needs bgView1_ and containerForType2_ to exist and bgView1_ to have its new size, because
    // the strip is centred on that width. A page count other than 2 is laid out as four pages.
    void layoutStrip(CGFloat stripWidth, int pages, CGFloat captionTop);

    std::weak_ptr<XMLNode> animationNode_;
    std::string selfMediaID_;
    std::string parentMediaID_;
    std::string childMediaID_;
    std::shared_ptr<UIView> titleBar_;
    std::shared_ptr<UILabel> title_;
    std::shared_ptr<UIButton> closeButton_;
    std::vector<std::string> subTitles_;
    std::string optionalString1_;
    std::string optionalString2_;
    std::string optionalString3_;
    int type_ { 0 };
    std::string animationFileName_;
    bool animationIsImage_ { false };
    std::shared_ptr<UIView> bgView1_;
    std::shared_ptr<UIScrollView> containerForType2_;
    // Written to the strip on each layout pass, so a new layout puts the strip at this offset
    // rather than where it happened to be. It starts at zero, the first page.
    CGPoint containerForType2Offset_ {};
    std::shared_ptr<UIPageControl> pageControll_;
    std::shared_ptr<UIView> pageControllBG_;
    // In page order from the left: the index alone decides where layoutStrip puts a caption.
    std::vector<std::shared_ptr<UILabel>> captions_;
    std::shared_ptr<UIImageView> animationImage_;
    std::shared_ptr<AVPlayer> moviePlayer_;
    std::shared_ptr<AVPlayerItem> movieItem_;
    std::shared_ptr<AVPlayerViewController> moviePlayerController_;
    std::shared_ptr<UIView> animationMovieSplash_;
    std::shared_ptr<UIDescriptionView> desc_;
    std::shared_ptr<UIButton> openInfo_;
    std::shared_ptr<UIButton> connectedMediaButton_;
    // True from a tap on the dots until the animated scroll ends or a finger drags the strip.
    // Meanwhile the scroll reports leave the dots alone, so they do not step back through the
    // pages being passed.
    bool scrolling_ { false };
};
