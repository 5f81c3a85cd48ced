/*
 * Shows a figure of the current main view above a paged grid of thumbnails, and turns a press on a
 * thumbnail into a view change on the main screen. updateViewsButtons fills and lays out the
 * buttons from the shown part's view nodes, and changePicture then draws the figure that the
 * selected button's tag picks. A change of view runs through selectViewWithName, a fade out in
 * hideQuickImage, changePicture and a fade back in. While a thumbnail is held, the main view's
 * touches are off; a press counter and a flag shared by the touch handlers decide when that record
 * ends. The spinner's alpha tells the other methods whether a spin is going on.
 */
#include "panels/CNQuickNavigation.h"

#include "app/MainViewController_Pad.h"
#include "app/LoadingProcess.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/PartViews.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "engine/SystemAreaLoader.h"
#include "kit/utils/Utils.h"
#include "panels/CNViewButton.h"
#include "panels/CUIImageViewSpec.h"
#include "panels/MasterLeftView.h"
#include "panels/ThumbImageView.h"
#include "panels/ThumbnailCache.h"
#include "pins/AnimationPopUp.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSOperationQueue.h"
#include "platform/foundation/NSString.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIPageControl.h"
#include "platform/uikit/UIScrollView.h"

#include <cmath>

namespace {

constexpr CGRect kFigureFrame { { 50, 0 }, { 207, 272 } };
// Three columns start at 0, 93 and 186, so the last one ends at 258 and fits the 260-wide grid
// with 21 points between buttons.
constexpr CGFloat kButtonWidth = 72;
constexpr double kFade = 0.3;
constexpr double kFigureFade = 0.25;

// A plain, case-sensitive substring test.
bool contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

// Can return null, so callers test the result before they use it.
std::shared_ptr<MainViewController_Pad> mainScreen()
{
    return MainViewController_Pad::fromStore();
}

// The thumbnails are buttons, and a scroll view leaves a control the touch it
// already has. A finger swipes before the held press reaches the thumbnail;
// a mouse press often rests first, and its drag would then page nothing. A
// drag over the grid pages it either way; the pressed thumbnail hears a cancel
// and gives the picture its touches back.
class ThumbnailGridScrollView : public UIScrollView {
public:
    bool touchesShouldCancelInContentView(UIView*) override { return true; }
};

}

void CNQuickNavigation::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::clearColor());
    m_countSelectionView = 0;

    m_quickImage = alloc_init<CUIImageViewSpec>(&CUIImageViewSpec::initWithFrame, kFigureFrame);
    addSubview(m_quickImage);
    m_activity = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
    m_activity->setCenter(m_quickImage->center());
    // The alpha doubles as the spin state: 1 makes showQuickImage and hideQuickImage do nothing
    // and selectView wait, and 0 makes spinStop do nothing.
    m_activity->setAlpha(0);
    addSubview(m_activity);
    // Starts transparent, with no size and outside the figure, until changePicture has it placed
    // by updateRect.
    m_imgRect = alloc_init<CUIImageViewSpec>(&CUIImageViewSpec::initWithFrame, CGRect { { -40, -40 }, { 0, 0 } });
    m_imgRect->layer()->setBorderWidth(1);
    m_imgRect->layer()->setBorderColor(UIColor::whiteColor()->CGColor());
    m_imgRect->setUserInteractionEnabled(true);
    m_imgRect->setAlpha(0);
    addSubview(m_imgRect);
    m_quickImage->setChild(m_imgRect);
    m_imgRect->setParent(m_quickImage);

    // Starting values; changePicture below replaces both with the current view and part.
    m_activeView = "Anterior";
    m_activePart = MainManager::center()->rootPart();

    auto figure = m_quickImage->frame();
    // The grid sits 5 points under the figure, at y 277, and is then centred on the figure's
    // middle, x 153.5.
    m_viewsContainer = alloc_init<ThumbnailGridScrollView>(&UIScrollView::initWithFrame, CGRect { { 0, figure.size.height + 5 }, { 260, kRowHeight } });
    m_viewsContainer->setCenter({ CGRectGetMidX(figure), m_viewsContainer->center().y });
    m_viewsContainer->setPagingEnabled(true);
    m_viewsContainer->setShowsVerticalScrollIndicator(false);
    m_viewsContainer->setDelegate(self<CNQuickNavigation>());
    addSubview(m_viewsContainer);

    auto scrollFrame = m_viewsContainer->frame();
    m_viewsPagesControl = alloc_init<UIPageControl>(&UIPageControl::initWithFrame, CGRect { { -500, CGRectGetMaxY(scrollFrame) }, { 100, 20 } });
    // The placeholder x of -500 is replaced here; trunc puts the centre on whole points, 153.5
    // becoming 153.
    m_viewsPagesControl->setCenter({ std::trunc(CGRectGetMidX(scrollFrame)), std::trunc(m_viewsPagesControl->center().y) });
    m_viewsPagesControl->addTarget(self<CNQuickNavigation>(), &CNQuickNavigation::pageDidChange, UIControlEventValueChanged);
    m_viewsPagesControl->setNumberOfPages(3);
    m_viewsPagesControl->setHidesForSinglePage(true);
    addSubview(m_viewsPagesControl);

    // Needs m_viewsContainer, since makeButton adds each button to it. The number is a starting
    // stock, as updateViewsButtons makes more when the views outnumber it.
    for (int i = 0; i < Logic::center()->maxViewsButtonsForView(); ++i)
        makeButton();

    // The buttons come first: this sets m_selectedButton, whose tag changePicture reads to pick
    // the figure.
    updateViewsButtons();
    changePicture();

    // Opens the grid at the row of the current view. The button's frame is valid by now because
    // the layout has run, and the tag is range-checked since it indexes the eight names.
    for (auto& button : m_viewsButtons) {
        if (button->isSelected()) {
            m_selectedButton = button;
            if (button->tag() >= 0 && button->tag() < 8)
                m_lastNameView = m_arrViews[button->tag()];
            m_viewsContainer->setContentOffset({ 0, button->frame().origin.y });
            break;
        }
    }
}

// Each touch down raises the press count, and each of the three ways a press can end lowers it by
// one, so all four events must stay connected. The button starts transparent, which keeps it out
// of the grid layout until updateViewsButtons gives it a view.
std::shared_ptr<CNViewButton> CNQuickNavigation::makeButton()
{
    auto button = UIButton::buttonWithType<CNViewButton>(UIButtonTypeCustom);
    auto me = self<CNQuickNavigation>();
    button->addTarget(me, &CNQuickNavigation::selectView, UIControlEventTouchUpInside);
    button->addTarget(me, &CNQuickNavigation::touchDownButton, UIControlEventTouchDown);
    button->addTarget(me, &CNQuickNavigation::cancelSelectView, UIControlEventTouchUpOutside);
    button->addTarget(me, &CNQuickNavigation::cancelTouch, UIControlEventTouchCancel);
    button->setAlpha(0);
    m_viewsContainer->addSubview(button);
    m_viewsButtons.push_back(button);
    return button;
}

void CNQuickNavigation::removeFromSuperview()
{
    // A press held when the panel closes must not leave the picture frozen.
    m_countSelectionView = 0;
    // The count has to be zero before this call, because the record of the disabled touches is
    // dropped only at zero or below.
    enableInteractionOfMainView();
    UIView::removeFromSuperview();
}

// Returns the index into m_arrViews that the button carries as its tag. The tests are substring
// matches, so their order matters: "R. Lateral" also contains "Lateral" and must be caught first,
// giving 2 instead of 1.
long CNQuickNavigation::tagOfViewHeader(const std::string& header, long previous)
{
    auto logic = Logic::center();
    if (contains(header, "Anterior"))
        return 0;
    if (contains(header, "R. Lateral") || contains(header, "Medial"))
        return 2;
    if (contains(header, "Lateral"))
        return 1;
    if (contains(header, "Posterior"))
        return 3;
    if (contains(header, "Superior"))
        return 4;
    if (contains(header, "Inferior"))
        return 5;
    if (logic->isCrossSection(header))
        return 6;
    if (logic->isTransSection(header))
        return 7;
    // A header of no known kind is turned to as a derived view drawn by its
    // main view's figure, never with the kind of the button's last view.
    (void)previous;
    return 6;
}

// Builds the caption under a thumbnail. On a mirrored organ, and with strings that translate to
// themselves, "Lateral" becomes "R. Lateral", is shortened to "R. Lat." and is then mapped back to
// the key "R. Lateral" for the last lookup.
std::string CNQuickNavigation::titleOfView(const XMLNode& view, const std::string& previous) const
{
    auto raw = view.title();
    // A view without a title leaves the button's caption as it was.
    if (!raw)
        return previous;
    auto title = NSLocalizedString(*raw);
    auto main = mainScreen();
    if (main && main->isInverse()) {
        if (title == NSLocalizedString("Lateral"))
            title = NSLocalizedString("R. Lateral");
        else if (contains(title, "Lat."))
            title = stringWithFormat(NSLocalizedString("R. %@"), title);
    }
    // Plain "Lateral" stays whole; in longer titles the word is shortened to fit the narrow
    // button.
    if (title != NSLocalizedString("Lateral") && title != NSLocalizedString("R.Lateral"))
        title = stringByReplacingOccurrencesOfString(title, "Lateral", "Lat.");
    auto key = title == "R. Lat." ? std::string("R. Lateral") : title;
    auto localized = NSLocalizedString(key);
    auto v = view.getParentHeader().value_or("");
    // Drops a prefix that repeats the parent view: with the parent header "Anterior", a title
    // "Ant. Cut" is shown as "Cut". A header of three letters or fewer has no such short form and
    // is passed over.
    if (v.size() > 3) {
        auto prefix = v.substr(0, 3) + ". ";
        if (hasPrefix(localized, prefix))
            return localized.substr(prefix.size());
    }
    return localized;
}

// Refills the grid for the shown part, reusing buttons in order. The order of steps matters: old
// loads are cancelled, the buttons get their views and alphas, the frames follow from the alphas,
// and the thumbnails load last because visibility is tested against those frames.
void CNQuickNavigation::updateViewsButtons()
{
    auto main = mainScreen();
    auto manager = MainManager::center();
    auto logic = Logic::center();
    auto part = logic->shownPart();
    auto& files = NSFileManager::defaultManager();
    if (!files.fileExistsAtPath(thumbnailFolder()))
        files.createDirectoryAtPath(thumbnailFolder(), true);
    auto views = part ? part->findChild("views") : nullptr;
    // The first three letters of the current main view's header, such as "Ant" for "Anterior",
    // stand for that main view in the filter below and in changePicture.
    std::string cut;
    if (auto current = viewOfPart(part, logic->currentExactView()))
        cut = mainViewHeaderOf(*current).substr(0, 3);

    // Without an area, every thumbnail is emptied first. The cleared path differs from the next
    // view's path, so the picture is loaded anew even when the view is the same.
    if (!manager->hasArea()) {
        for (auto& button : m_viewsButtons) {
            auto thumb = button->viewImage();
            if (!thumb->cancel()) {
                thumb->clearOp();
                thumb->removeActivity();
                thumb->removeNotifi();
            }
            thumb->setTag(0);
            thumb->setPathOfImage({});
            thumb->setImage(nullptr);
        }
    }
    // Stops queued work for the former views before the buttons take new paths.
    Store::instance()->queue()->cancelAllOperations();
    // Offset and width are read before the new layout, and the visible rectangle below is built
    // from these earlier values.
    auto offset = m_viewsContainer->contentOffset();
    auto contentWidth = m_viewsContainer->contentSize().width;

    size_t i = 0;
    bool inverse = main && main->isInverse();
    if (views) {
        for (auto& view : views->children()) {
            auto header = view->header().value_or("");
            if (view->key() != "view" || !isViewNodeOn(*view) || contains(header, "Scan"))
                continue;
            auto v = view->getParentHeader();
            // A derived view belongs to the current main view when its parent header starts with
            // the same three letters; a parent that reads as -1 does not count.
            bool derivesFromCut = v && intValue(*v) != -1 && hasPrefix(*v, cut);
            // Three kinds stay: the main view itself, views derived from it, and the major views,
            // through which the user can leave it.
            if (!(header.substr(0, 3) == cut || derivesFromCut || logic->isMajor(header)))
                continue;
            // More views than buttons: the grid grows instead of writing past its end.
            auto button = i < m_viewsButtons.size() ? m_viewsButtons[i] : makeButton();
            UIView::animateWithDuration(kFade, kFade, 0, [button] { button->setAlpha(1); }, nullptr);
            // The tag now names the kind of view, not the place in the grid; the place goes to the
            // thumbnail's own tag when its path changes.
            button->setTag(tagOfViewHeader(header, button->tag()));
            button->setViewHeader(header);
            button->setMajorHeaderCut(cut);
            button->viewTitle()->setText(titleOfView(*view, button->viewTitle()->text()));
            auto thumb = button->viewImage();
            auto src = view->getSrc().value_or("");
            // An unchanged path keeps its picture. Otherwise the old picture is removed before the
            // new path is set, so it doesn't stand under the new caption.
            if (thumb->pathOfImage() != src) {
                if (!thumb->op()) {
                    thumb->removeActivity();
                    thumb->removeNotifi();
                }
                thumb->setTag(static_cast<long>(i));
                thumb->setPathOfImage({});
                thumb->setImage(nullptr);
                thumb->setPathOfImage(src);
            }
            // Mirrors the picture along with the organ. The identity has to be set too, since a
            // reused button may still be mirrored.
            thumb->setTransform(inverse ? CGAffineTransformMakeScale(-1, 1) : CGAffineTransformIdentity);
            bool current = header == logic->currentExactView();
            button->setSelected(current);
            if (current)
                m_selectedButton = button;
            ++i;
        }
    }
    // Buttons left over are faded out, which also takes them out of shownButtons and so out of the
    // layout.
    for (size_t rest = i; rest < m_viewsButtons.size(); ++rest) {
        auto& button = m_viewsButtons[rest];
        Utils::changeAlphaOfView(button, 0);
        button->setSelected(false);
        button->viewImage()->setPathOfImage({});
        button->viewImage()->setImage(nullptr);
    }
    updateViewsButtonsFrames(static_cast<int16_t>(i));
    showThumbnailsIn({ offset, { contentWidth, kRowHeight } }, false);
    // One page per row of up to three: 3 views make one page, which hides the dots, 4 make two and
    // 8 make three.
    m_viewsPagesControl->setNumberOfPages(static_cast<long>(std::ceil(i / 3.0)));
}

void CNQuickNavigation::showThumbnailsIn(CGRect visible, bool onlyEmpty)
{
    for (auto& button : m_viewsButtons) {
        // Scrolling passes true here, so pictures already loaded are not asked for again at each
        // step.
        if (onlyEmpty && button->viewImage()->image())
            continue;
        // A rectangle without width, as when the content size is still zero, would intersect
        // nothing; it is taken to mean that all thumbnails should load.
        if (CGRectIsEmpty(visible) || CGRectIntersectsRect(button->frame(), visible))
            button->viewImage()->showImage();
    }
}

std::vector<std::shared_ptr<CNViewButton>> CNQuickNavigation::shownButtons() const
{
    std::vector<std::shared_ptr<CNViewButton>> shown;
    for (auto& button : m_viewsButtons) {
        if (button->alpha() != 0)
            shown.push_back(button);
    }
    return shown;
}

// Places the shown buttons row by row. Counts of 4, 5 and 8 have their own rows so that a short
// row is centred: four buttons stand two by two at 34 and 154, leaving 34 points on both sides.
// Other counts fill rows of three from the left.
void CNQuickNavigation::updateViewsButtonsFrames(int16_t count)
{
    std::vector<std::vector<CGFloat>> rows;
    if (count == 4)
        rows = { { 34, 154 }, { 34, 154 } };
    else if (count == 5)
        rows = { { 0, 93, 186 }, { 38, 151 } };
    else if (count == 8)
        rows = { { 0, 93, 186 }, { 0, 93, 186 }, { 35, 148 } };
    size_t row = 0, column = 0;
    auto shown = shownButtons();
    for (auto& button : shown) {
        CGFloat x;
        if (row < rows.size()) {
            x = rows[row][column];
            if (++column == rows[row].size()) {
                column = 0;
                ++row;
            }
        } else {
            static constexpr CGFloat threes[] { 0, 93, 186 };
            x = threes[column];
            if (++column == 3) {
                column = 0;
                ++row;
            }
        }
        // Placing the last button of a row has already moved on to the next row, hence the step
        // back. With five buttons the third gives column 0 and row 1, so it lands in row 0; the
        // fourth gives column 1 and row 1 and lands at y 110.
        auto rowIndex = column == 0 ? row - 1 : row;
        button->setFrame({ { x, rowIndex * kRowHeight }, { kButtonWidth, kRowHeight } });
    }
    // A part-filled last row still counts: seven buttons end at row 2, column 1, which makes three
    // rows and a height of 330.
    size_t rowCount = column == 0 ? row : row + 1;
    m_viewsContainer->setContentSize({ m_viewsContainer->frame().size.width, rowCount * kRowHeight });
    m_viewsContainer->setScrollEnabled(true);
}

// Picks the figure p and the rectangle r from the selected button's tag, redraws both, and refills
// the grid. p indexes m_arrViews and so names the picture file.
void CNQuickNavigation::changePicture()
{
    auto logic = Logic::center();
    auto main = mainScreen();
    bool inverse = main && main->isInverse();
    long t = m_selectedButton ? m_selectedButton->tag() : 0;
    int p = static_cast<int>(t);
    int r = -1;
    // On a mirrored organ the Lateral and Medial pictures trade places, while the rectangle keeps
    // the index of the tag.
    if (inverse && t == 1) {
        p = 2;
        r = 1;
    } else if (inverse && t == 2) {
        p = 1;
        r = 2;
    } else if (t == 7) {
        p = 4;
    } else if (t == 6) {
        // A derived view is drawn on the figure of another main view, chosen by the one it belongs
        // to: tag 6 under "Ant" gives 1, the Lateral figure, and under "Lat" gives 3, the
        // Posterior one.
        auto cut = m_selectedButton ? m_selectedButton->majorHeaderCut() : std::string();
        p = cut == "Ant" ? 1 : cut == "Lat" ? 3 : cut == "Med" ? 0 : cut == "Pos" ? 2 : 6;
    }
    if (p < 0 || p > 7)
        p = 0;
    if (r == -1)
        r = p;
    m_activeView = logic->currentExactView();
    m_activePart = MainManager::center()->currentPart();
    // Clears a rotation left from an earlier Superior or Inferior figure, which the other figures
    // would otherwise inherit.
    m_quickImage->setTransform(CGAffineTransformIdentity);
    m_quickImage->setImage(UIImage::imageWithContentsOfFile(Utils::resourcesDirectory() + "/" + m_arrViews[p] + ".png"));
    // The Superior and Inferior figures are turned to match the current main view. Quarter turns
    // change sign for Inferior and again for a mirrored organ, so Inferior from main view 1 on a
    // mirrored organ ends at +90 degrees. The half turn needs no sign.
    if (p == 4 || p == 5) {
        static constexpr double kQuarter = M_PI / 2;
        int mainView = logic->getMajorViewIndex();
        double angle = 0;
        if (mainView == 1)
            angle = kQuarter;
        else if (mainView == 2)
            angle = -kQuarter;
        else if (mainView == 3)
            angle = M_PI;
        if (mainView == 1 || mainView == 2) {
            if (p == 5)
                angle = -angle;
            if (inverse)
                angle = -angle;
        }
        m_quickImage->setTransform(CGAffineTransformMakeRotation(angle));
    }
    m_imgRect->updateRect(static_cast<int16_t>(r));
    updateViewsButtons();
    // Records the picture drawn, which can differ from the tag's own name; hideQuickImage compares
    // against it.
    m_lastNameView = m_arrViews[p];
    showQuickImage();
}

void CNQuickNavigation::showQuickImage()
{
    if (m_activity->alpha() == 1)
        return;
    // A figure that is already opaque needs no fade, and the rectangle joins it at once.
    if (m_quickImage->alpha() == 1) {
        m_imgRect->setAlpha(1);
        m_activity->setAlpha(0);
        return;
    }
    auto figure = m_quickImage;
    auto rect = m_imgRect;
    auto activity = m_activity;
    UIView::animateWithDuration(kFigureFade, 0, UIViewAnimationOptionAllowUserInteraction, [figure, rect, activity] {
        figure->setAlpha(1);
        rect->setAlpha(1);
        activity->setAlpha(0);
    }, nullptr);
}

// Fades the figure out and swaps it in the completion, while it can't be seen; changePicture then
// fades the new one in. The completion holds a strong pointer, so the panel lives until the swap
// is done.
void CNQuickNavigation::hideQuickImage()
{
    if (m_activity->alpha() == 1)
        return;
    long tag = m_selectedButton ? m_selectedButton->tag() : 0;
    // The right figure is already up, so it stays without a flicker.
    if (tag >= 0 && tag < 8 && m_lastNameView == m_arrViews[tag])
        return;
    auto figure = m_quickImage;
    auto rect = m_imgRect;
    auto activity = m_activity;
    auto self = this->self<CNQuickNavigation>();
    UIView::animateWithDuration(kFigureFade, 0, UIViewAnimationOptionAllowUserInteraction, [figure, rect, activity] {
        figure->setAlpha(0);
        rect->setAlpha(0);
        activity->setAlpha(0);
    }, [self](bool) { self->changePicture(); });
}

void CNQuickNavigation::spinStart()
{
    auto figure = m_quickImage;
    auto rect = m_imgRect;
    auto activity = m_activity;
    UIView::animateWithDuration(kFade, 0, UIViewAnimationOptionAllowUserInteraction, [figure, rect, activity] {
        figure->setAlpha(0);
        rect->setAlpha(0);
        activity->setAlpha(1);
    }, nullptr);
    m_activity->startAnimating();
}

void CNQuickNavigation::spinStop()
{
    if (m_activity->alpha() == 0)
        return;
    // The view the organ had before the spin may no longer be current, so no thumbnail stays
    // marked; selectViewOnQuickNavigation marks one again.
    for (auto& button : m_viewsButtons)
        button->setSelected(false);
    auto activity = m_activity;
    UIView::animateWithDuration(kFade, 0, UIViewAnimationOptionAllowUserInteraction, [activity] { activity->setAlpha(0); }, nullptr);
    m_activity->stopAnimating();
}

void CNQuickNavigation::selectViewWithName(const std::string& name)
{
    // Read before spinStop, which ends the animation. After a spin the selection must be rebuilt
    // even when the name is unchanged, because spinStop cleared it.
    bool turning = m_activity->isAnimating();
    if (turning)
        spinStop();
    if (turning || m_activeView != name)
        selectViewOnQuickNavigation();
}

void CNQuickNavigation::selectViewOnQuickNavigation()
{
    if (m_viewsButtons.empty())
        return;
    const auto& current = Logic::center()->currentExactView();
    for (auto& button : m_viewsButtons) {
        // A faded button still carries the header of an earlier view and could match by mistake.
        if (button->alpha() == 0)
            continue;
        // If no header matches, m_selectedButton keeps its former button.
        bool selected = button->viewHeader() == current;
        button->setSelected(selected);
        if (selected)
            m_selectedButton = button;
    }
    hideQuickImage();
}

void CNQuickNavigation::touchDownButton(CNViewButton*)
{
    ++m_countSelectionView;
    auto main = mainScreen();
    if (!main)
        return;
    // Only the press that took the touches gives them back; an overlapping
    // press leaves that record alone, or the picture would stay frozen.
    if (main->view()->isUserInteractionEnabled() && !m_uDisabledFromHere)
        m_uDisabledFromHere = true;
    main->view()->setUserInteractionEnabled(false);
}

void CNQuickNavigation::cancelSelectView(CNViewButton*)
{
    --m_countSelectionView;
    enableInteractionOfMainView();
}

void CNQuickNavigation::cancelTouch(CNViewButton*)
{
    --m_countSelectionView;
    enableInteractionOfMainView();
}

void CNQuickNavigation::enableInteractionOfMainView()
{
    if (!m_uDisabledFromHere)
        return;
    if (auto main = mainScreen())
        main->view()->setUserInteractionEnabled(true);
    // With two thumbnails held, the first release gives the touches back but leaves the count at 1
    // and the flag set; the second brings the count to 0 and clears the flag.
    if (m_countSelectionView <= 0) {
        m_countSelectionView = 0;
        m_uDisabledFromHere = false;
    }
}

void CNQuickNavigation::selectView(CNViewButton* button)
{
    // The press is over and leaves the count now, but the main view gets its touches back only
    // when retrySelectView finishes, which may be several attempts later.
    --m_countSelectionView;
    retrySelectView(button, 0);
}

void CNQuickNavigation::retrySelectView(CNViewButton* button, int attempt)
{
    auto main = mainScreen();
    if (!main || !button) {
        enableInteractionOfMainView();
        return;
    }
    auto logic = Logic::center();
    auto gotoArray = main->mainView()->gotoArray();
    // The turn is refused while the main screen is busy with something else. The tests stop at the
    // first that fails, so stopPlayMovie is called only when all the others have passed.
    bool allowed = !main->loaderIndicatiorVisible() && !(gotoArray && !gotoArray->empty()) && !logic->changeZoom()
        && !main->needShowAnimationPopUpID() && !main->selectedPin() && !main->isScalpel() && main->noNeed() && !main->isPlay()
        && !SystemAreaLoader::center()->launched() && !main->stopPlayMovie();
    if (allowed && m_activity->alpha() == 1) {
        main->stopPlayAnimation();
        if (attempt < kMaxRetries) {
            // The waiting retry doesn't keep the panel alive but does keep the button. Attempts 0
            // to 19 each schedule another, so the wait lasts about 10 seconds at most.
            auto weak = weakSelf<CNQuickNavigation>();
            auto keep = button->self<CNViewButton>();
            dispatch_after(kRetryInterval, [weak, keep, attempt] {
                if (auto self = weak.lock())
                    self->retrySelectView(keep.get(), attempt + 1);
            });
            return;
        }
        // The spinner never stopped: the press is given up.
        enableInteractionOfMainView();
        return;
    }
    if (allowed) {
        if (auto popUp = main->animaitonPopUp())
            popUp->closeViewWithAnimation(false);
        // The index selection is due at 0.1 seconds and the turn at 0.2, in that order. The turn
        // holds the screen weakly and is dropped if the screen has gone by then.
        main->performSelector(&MainViewController_Pad::indexSelectedItem, 0.1);
        auto chosen = button->self<CNViewButton>();
        std::weak_ptr<MainViewController_Pad> weakMain = main;
        dispatch_after(0.2, [weakMain, chosen] {
            if (auto screen = weakMain.lock())
                screen->changeView(*chosen);
        });
    }
    enableInteractionOfMainView();
}

void CNQuickNavigation::pageDidChange(UIPageControl* control)
{
    if (!control)
        return;
    // Page 2 scrolls to 220, two rows down.
    m_verticalOffset = static_cast<float>(control->currentPage() * kRowHeight);
    m_isPageChanging = true;
    m_viewsContainer->setContentOffset({ 0, m_verticalOffset }, true);
}

void CNQuickNavigation::scrollViewDidScroll(UIScrollView* scrollView)
{
    if (!scrollView)
        return;
    auto y = scrollView->contentOffset().y;
    // While an animated page change runs, offsets short of the target don't touch the dots;
    // otherwise they would jump back to the pages passed on the way.
    if (m_isPageChanging) {
        if (y >= m_verticalOffset)
            m_isPageChanging = false;
    } else if (y <= 55) {
        m_viewsPagesControl->setCurrentPage(0);
    } else if (y < kRowHeight) {
        // Between 55 and 110 the quotient lies between 1 and 2 and is cut to 1, so page 1 takes
        // over once more than half a row has passed: 80 gives 1.375, hence 1. Offsets up to 55,
        // zero among them, are handled above, so there is no division by zero.
        m_viewsPagesControl->setCurrentPage(static_cast<long>(kRowHeight / y));
    } else {
        m_viewsPagesControl->setCurrentPage(static_cast<long>(y / kRowHeight));
    }
    showThumbnailsIn({ scrollView->contentOffset(), { scrollView->contentSize().width, kRowHeight } }, true);
}
