// Section scans: the scan picker over a cross or trans section with scan
// views, and the cross-fade of the organ picture to the scan it reports.

#include "app/MainViewController_Pad.h"

#include "app/ImageUtils.h"
#include "content/Logic.h"
#include "content/XMLNode.h"
#include "engine/FramePictures.h"
#include "engine/MainTransitionView.h"
#include "panels/MasterLeftView.h"
#include "panels/ScansControll.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"
#include "platform/uikit/UIImageView.h"

namespace {

// Seconds one cross-fade takes. scansControll switches the panel's reaction to the line off before
// the fade and on again when it ends.
constexpr double kCrossFade = 0.8;
constexpr CGFloat kPanelSide = 195;
constexpr CGFloat kPanelInset = 15;
// The panel's top edge lies this far above the bottom of the main view, so 215 with a panel 195
// high leaves a gap of 20 points below it.
constexpr CGFloat kPanelRise = 215;
constexpr CGFloat kPanelRiseLandscape = 175;
constexpr const char* kCenter = ScansControll::kCenter;

bool contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

bool isScanView(const XMLNode& view)
{
    // A scan view is known by a parent header ending in '+'. The header without that sign names
    // the reference view, which checkForScans hands on to showScansControll.
    auto v = view.getParentHeader();
    return v && !v->empty() && v->back() == '+';
}

const XMLNode::NodeList& viewsOfShownPart()
{
    // The function returns a reference, so the empty list has to outlive the call. With no shown
    // part, or a part without "views", callers simply loop zero times.
    static const XMLNode::NodeList none;
    auto part = Logic::center()->shownPart();
    auto views = part ? part->findChild("views") : nullptr;
    return views ? views->children() : none;
}

std::shared_ptr<XMLNode> firstView(const std::function<bool(const XMLNode&)>& matches)
{
    // Views are tried in the order of the part's list and the first match wins, so a header or
    // title that occurs twice gives the earlier view.
    for (auto& view : viewsOfShownPart()) {
        if (view->key() == "view" && matches(*view))
            return view;
    }
    return nullptr;
}

// The bundle picture of a view, or null when its file is missing.
UIImageRef pictureOfView(const std::shared_ptr<XMLNode>& view)
{
    auto src = view ? view->getSrc() : std::nullopt;
    if (!src)
        return nullptr;
    auto path = FramePictures::resourcesDirectory() + "/" + *src;
    if (!NSFileManager::defaultManager().fileExistsAtPath(path))
        return nullptr;
    return UIImage::imageWithContentsOfFile(path);
}

// "R12" from "<cut title> Scan R12"; "C" stays as it is.
std::string positionName(const std::string& name, const std::string& cutTitle)
{
    if (name == kCenter)
        return name;
    auto prefix = stringWithFormat("%@ Scan ", cutTitle);
    auto at = name.find(prefix);
    // A name without the prefix comes back whole, and its first letter then decides the side in
    // fadesIn.
    if (at == std::string::npos)
        return name;
    return name.substr(0, at) + name.substr(at + prefix.size());
}

float distanceOf(const std::string& position)
{
    // The first character is the side letter: "R12" gives 12. The empty case is caught first
    // because substr(1) on an empty view throws.
    return position.empty() ? 0 : floatValue(std::string_view(position).substr(1));
}

// Whether the new scan lies further right (or down) than the old one: then
// it fades in over the old picture; otherwise the old one fades out over it.
bool fadesIn(const std::string& q, const std::string& r)
{
    // q is the new position and r the old one. R12 after R5 and L5 after L12 give true, as does
    // any R after an L or C; L12 after L5 gives false.
    auto starts = [](const std::string& text, char c) { return !text.empty() && text[0] == c; };
    return (starts(q, 'R') && starts(r, 'R') && distanceOf(q) > distanceOf(r))
        || (starts(q, 'L') && starts(r, 'L') && distanceOf(q) < distanceOf(r))
        || (starts(q, 'R') && starts(r, 'L'))
        || (starts(q, 'R') && starts(r, 'C'));
}

}

// Decides whether the current exact view gets the scan picker. Each test that fails takes down a
// picker left from an earlier view, so this can be called after any change of view or quiz state.
void MainViewController_Pad::checkForScans()
{
    if (m_inQuiz != 0) {
        removeScanControll();
        return;
    }
    const auto& exact = Logic::center()->currentExactView();
    if (!contains(exact, "Cross") && !contains(exact, "Trans")) {
        removeScanControll();
        return;
    }
    auto cut = firstView([&](const XMLNode& view) { return view.header() == exact; });
    if (!cut) {
        removeScanControll();
        return;
    }
    auto cutTitle = cut->title().value_or("");
    // One scan is enough here, since only its parent header is used. Headers are tried first and
    // titles second.
    auto scan = firstView([&](const XMLNode& view) {
        auto header = view.header().value_or("");
        return contains(header, exact) && contains(header, "Scan");
    });
    // An empty title has to be kept out: an empty string is found in every text, so the first view
    // with "Scan" in its title would match.
    if (!scan && !cutTitle.empty()) {
        scan = firstView([&](const XMLNode& view) {
            auto title = view.title().value_or("");
            return contains(title, cutTitle) && contains(title, "Scan");
        });
    }
    auto reference = scan ? scan->getParentHeader() : std::nullopt;
    if (!reference || reference->empty()) {
        removeScanControll();
        return;
    }
    // Cuts off the last character, the '+' that isScanView looks for. The test for an empty header
    // above keeps size() - 1 from wrapping round.
    showScansControll(reference->substr(0, reference->size() - 1), cutTitle);
}

// Builds the picker, or refreshes the one already up, for one cut: the reference picture goes into
// the panel and each scan of the cut becomes a point on it. referenceHeader is matched against
// view headers, cutName against titles.
void MainViewController_Pad::showScansControll(const std::string& referenceHeader, const std::string& cutName)
{
    // Read before the flag is set. Only the first entry into the scans swaps the organ picture for
    // the cut's picture and lets the panel appear with true; a refresh leaves the picture on
    // screen alone.
    bool wasInScans = m_isInScans;
    m_isInScans = true;
    if (!m_scanViewOne)
        makeScanPictures();
    if (m_scansControll) {
        m_scansControll->reset();
    } else {
        m_scansControll = alloc_init<ScansControll>(&ScansControll::initWithFrame, CGRectZero);
        m_scansControll->setDelegate(self<MainViewController_Pad>());
        view()->addSubview(m_scansControll);
    }
    if (!contains(cutName, "(Left)"))
        m_scansControll->setVertical(false);
    auto reference = firstView([&](const XMLNode& view) { return view.header() == referenceHeader; });
    if (auto cut = firstView([&](const XMLNode& view) { return view.title() == cutName; })) {
        m_scansControll->setCenterViewName(cut->header().value_or(""));
        // The first scan picture takes the organ picture's place with the cut itself, so the later
        // fades have something to start from. If the cut's file is missing, the organ picture
        // stays visible.
        if (!wasInScans) {
            if (auto picture = pictureOfView(cut)) {
                m_scanViewOne->setImage(picture);
                m_scanViewOne->setAlpha(1);
                m_animationView->setAlpha(0);
            }
        }
    }
    CGRect frame { { m_mainViewInScrollView->frame().origin.x + kPanelInset, m_mainView->frame().size.height - kPanelRise },
        { kPanelSide, kPanelSide } };
    // Orientations other than 1 and 2 use the landscape place: the panel moves right by the width
    // of the side panel, if there is one, and takes the other rise.
    if (m_orientation != 1 && m_orientation != 2) {
        if (auto side = masterLeftSide())
            frame.origin.x += side->frame().size.width;
        frame.origin.y = m_mainView->frame().size.height - kPanelRiseLandscape;
    }
    m_scansControll->setFrame(frame);
    // The same factor shrinks the reference picture and the scan distances, so the points stay on
    // the right spots of the picture. Without a picture the distances are used as they are.
    double scale = 1;
    if (auto picture = pictureOfView(reference)) {
        auto size = picture->size();
        scale = m_scansControll->scaleOf(size.height);
        m_scansControll->setImage(ImageUtils::imageWithImage(picture, { size.width * scale, size.height * scale }));
    }
    std::vector<ScanPoint> points;
    auto prefix = stringWithFormat("%@ Scan ", cutName);
    for (auto& view : viewsOfShownPart()) {
        auto title = view->title().value_or("");
        // Keeps only the scans of this cut. The title equal to the cut name is the cut itself,
        // which is no point of its own but the panel's centre view.
        if (view->key() != "view" || !isScanView(*view) || !contains(title, cutName) || title == cutName)
            continue;
        auto rest = positionName(title, cutName);
        double distance = distanceOf(rest);
        double centre = m_scansControll->imageCenter();
        // With a centre of 90 and a scale of 0.5, "R12" lands at 96 and "L12" at 84. A position
        // that doesn't start with 'R' is placed to the left.
        float coord = static_cast<float>(!rest.empty() && rest[0] == 'R' ? centre + scale * distance : centre - scale * distance);
        points.push_back({ title, coord });
    }
    m_scansControll->setPoints(std::move(points));
    m_scansControll->appear(!wasInScans);
}

// The pictures go together with the panel; without a panel only the flag is cleared. It can
// therefore be called when no picker is up.
void MainViewController_Pad::removeScanControll()
{
    if (m_scansControll) {
        m_scansControll->removeFromSuperview();
        m_scansControll.reset();
        dropScanPictures();
    }
    m_isInScans = false;
}

// Adds both pictures fully transparent, so nothing changes on screen until a caller raises an
// alpha. Call it only while the pictures are absent: it overwrites the pointers without taking old
// views out of the scroll view.
void MainViewController_Pad::makeScanPictures()
{
    auto size = m_mainView->bounds().size;
    for (auto* scanView : { &m_scanViewOne, &m_scanViewTwo }) {
        *scanView = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRect { { 0, 0 }, size });
        (*scanView)->setAlpha(0);
        m_mainViewInScrollView->addSubview(*scanView);
    }
}

// Clearing the pointers is what lets a waiting step go on, since holdForScanPictures answers
// Proceed once the first picture is gone. m_isInScans stays set, because the picker may remain.
void MainViewController_Pad::dropScanPictures()
{
    for (auto* scanView : { &m_scanViewOne, &m_scanViewTwo }) {
        if (*scanView)
            (*scanView)->removeFromSuperview();
        scanView->reset();
    }
    m_needRemoveScanViews = false;
}

std::shared_ptr<XMLNode> MainViewController_Pad::getCurrentViewSelected() const
{
    // Null when the exact view isn't among the views of the shown part; pictureOfView accepts
    // that.
    const auto& exact = Logic::center()->currentExactView();
    return firstView([&](const XMLNode& view) { return view.header() == exact; });
}

void MainViewController_Pad::scansControll(ScansControll*, const std::string& viewName)
{
    // The local pointer keeps the panel alive for the end of the fade, even if removeScanControll
    // resets the member meanwhile.
    auto panel = m_scansControll;
    if (!panel || !m_scanViewOne || !m_scanViewTwo)
        return;
    if (m_isDisplayPins)
        hidePins();
    // Ends a change of picture. It runs up to 0.8 s after the request, so it holds the screen
    // weakly and checks the pictures again: they may have been dropped during the fade.
    auto settle = [weak = weakSelf<MainViewController_Pad>()](bool afterFade) {
        auto self = weak.lock();
        if (!self || !self->m_scanViewOne || !self->m_scanViewTwo)
            return;
        // The way out of the scans: the organ view takes over the last picture before the scan
        // pictures are dropped, so the screen shows no gap. A step polling holdForScanPictures
        // then gets Proceed.
        if (self->m_needRemoveScanViews) {
            self->m_animationView->setImage(self->m_scanViewTwo->image());
            self->m_mainViewInScrollView->addSubview(self->m_animationView);
            self->m_animationView->setAlpha(1);
            self->m_animationView->setHidden(false);
            self->dropScanPictures();
            return;
        }
        // The new picture moves into the first view and the second becomes free and transparent.
        // Each fade relies on this: the first view holds the old picture, the second receives the
        // new one.
        self->m_scanViewOne->setImage(self->m_scanViewTwo->image());
        self->m_mainViewInScrollView->bringSubviewToFront(self->m_scanViewOne.get());
        self->m_scanViewOne->setAlpha(1);
        self->m_scanViewTwo->setAlpha(0);
        // A pin waiting for this scan goes first; checkFinish runs only when none was waiting and
        // a fade took place.
        if (self->m_needPinInScan) {
            if (afterFade)
                NSNotificationCenter::defaultCenter().postNotificationName("didEndAnimationRotationFlag");
            else
                self->displayPins();
            self->m_needPinInScan = false;
        } else if (afterFade && self->m_scansControll) {
            self->m_scansControll->checkFinish();
        }
    };
    if (panel->previosSelectedView() == panel->viewSelected()) {
        // The line came back to where it was: only the pictures settle.
        m_scanViewTwo->setImage(m_scanViewTwo->image() ? m_scanViewTwo->image() : m_scanViewOne->image());
        // settle copies the second view's picture into the first, so the second had to be given
        // the first one's picture if it had none.
        settle(false);
        return;
    }
    panel->setReactToSlide(false);
    std::shared_ptr<XMLNode> scan;
    if (viewName != kCenter)
        scan = firstView([&](const XMLNode& view) { return isScanView(view) && view.title() == viewName; });
    auto cut = getCurrentViewSelected();
    auto cutTitle = cut ? cut->title().value_or("") : std::string();
    auto q = positionName(viewName, cutTitle);
    auto r = positionName(panel->previosSelectedView(), cutTitle);
    bool forward = fadesIn(q, r);
    // A name without a scan view shows the cut itself.
    auto picture = pictureOfView(q == kCenter || !scan ? cut : scan);
    if (!picture) {
        // Nothing to fade to: the panel must not stay deaf to the line.
        panel->setReactToSlide(true);
        // Leaving the scans ends here all the same, without the cut's own
        // picture: whatever waits for the scan pictures to go would wait for ever.
        if (m_needRemoveScanViews) {
            stillPictureOfExactView();
            dropScanPictures();
        }
        return;
    }
    m_scanViewTwo->setImage(picture);
    // The fade holds the views themselves, so it doesn't depend on the members still being set.
    auto one = m_scanViewOne;
    auto two = m_scanViewTwo;
    std::function<void()> fade;
    // The new picture fades in on top. This is also the way when the first view is empty, as after
    // holdForChoiceOnTheCut made fresh pictures: there is no old picture to fade out.
    if (forward || !m_scanViewOne->image()) {
        two->setAlpha(0);
        m_mainViewInScrollView->bringSubviewToFront(two.get());
        fade = [two] { two->setAlpha(1); };
    } else {
        // Here the new picture lies fully visible underneath and the old one on top fades away.
        m_mainViewInScrollView->bringSubviewToFront(one.get());
        two->setAlpha(1);
        fade = [one] { one->setAlpha(0); };
    }
    UIView::animateWithDuration(kCrossFade, 0, UIViewAnimationOptionAllowUserInteraction | UIViewAnimationOptionBeginFromCurrentState, fade,
        [settle, panel](bool) {
            // Comes before settle, so that checkFinish is called on a panel that reacts to the
            // line again.
            panel->setReactToSlide(true);
            settle(true);
        });
}

// Asked by steps that can't run over scan pictures. Proceed lets the step run, RetryNow means the
// pictures have just been dropped, and RetryLater means the line is still on its way; the caller
// must ask again for both of the latter.
MainViewController_Pad::ScanHold MainViewController_Pad::holdForScanPictures()
{
    if (!m_isInScans || !m_scanViewOne)
        return ScanHold::Proceed;
    // With the line already on the cut no slide is needed: the cut's picture goes into the organ
    // view and the scan pictures are dropped at once.
    if (!m_needRemoveScanViews && m_scansControll && m_scansControll->viewSelected() == kCenter) {
        stillPictureOfExactView();
        dropScanPictures();
        return ScanHold::RetryNow;
    }
    // The flag makes sure that repeated calls start the slide only once. It also tells settle to
    // drop the pictures when the line arrives.
    if (!m_needRemoveScanViews && m_scansControll) {
        m_needRemoveScanViews = true;
        m_mainViewInScrollView->bringSubviewToFront(m_scanViewOne.get());
        m_scansControll->setDisabled(true);
        m_scansControll->slideToCenter();
    }
    return ScanHold::RetryLater;
}

MainViewController_Pad::ScanHold MainViewController_Pad::holdForChoiceOnTheCut()
{
    // With the line on the cut, the cut's picture is the one on screen:
    // nothing needs to go.
    if (m_isInScans && m_scanViewOne && !m_needRemoveScanViews && m_scansControll && m_scansControll->viewSelected() == kCenter)
        return ScanHold::Proceed;
    auto hold = holdForScanPictures();
    // Back on the cut from a scan, the picker stays up over the cut: without
    // the pictures it fades through, its line would move over a picture that
    // never changes while the pins followed the line.
    if (hold == ScanHold::Proceed && m_isInScans && m_scansControll && !m_scanViewOne)
        makeScanPictures();
    return hold;
}

void MainViewController_Pad::stillPictureOfExactView()
{
    // If the picture is missing, the organ view keeps its last image but is still made visible, so
    // that dropping the scan pictures doesn't leave the place empty.
    if (auto picture = pictureOfView(getCurrentViewSelected()))
        m_animationView->setImage(picture);
    m_animationView->setAlpha(1);
    m_animationView->setHidden(false);
    // Adding a view that is already a child moves it to the front, here above the scan pictures.
    m_mainViewInScrollView->addSubview(m_animationView);
}
