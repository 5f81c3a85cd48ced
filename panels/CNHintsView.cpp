/*
 * Lays out the gesture pictures over the organ picture and picks which of them to show for the
 * current view. hintsView builds the overlay transparent, stretches it on the tall screen and then
 * finishes the layout in awakeFromNib. updateView takes a list of keywords parted by semicolons,
 * either from the view's own "hint" node or from generateHints, and turns it into alpha values.
 * Zoom and the directional swipes have no keyword and are set by updateView itself. Both
 * updateView and generateHints read the shared Logic, and generateHints also changes its section
 * position for a while.
 */
#include "panels/CNHintsView.h"

#include "content/Logic.h"
#include "content/PartViews.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "kit/categories/UIViewFrameOperations.h"
#include "kit/utils/Utils.h"
#include "platform/foundation/NSString.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIImageView.h"

namespace {

// The overlay covers the organ picture; the pictures sit in a grid of three
// columns: zoom on the left, the cuts on the right, turning in the middle.
constexpr CGRect kOverlayFrame { { 0, 0 }, { 300, 380 } };
// The tall overlay is 380 * 1.18 = 448.4 points high, 68.4 more than the normal one.
constexpr CGFloat kTallScreenScale = 1.18;
constexpr CGFloat kTallScreenZoomInDrop = 86;
constexpr CGFloat kHint = 90;
// With pictures 90 points wide the columns cover 0 to 90, 105 to 195 and 210 to 300, which fills
// the overlay's width with gaps of 15. The rows below fill its 380 points in the same way, with
// gaps of 55.
constexpr CGFloat kLeft = 0, kMiddle = 105, kRight = 210;
constexpr CGFloat kTop = 0, kCentre = 145, kBottom = 290;

std::shared_ptr<UIImageView> hintPicture(UIView& overlay, const char* name, CGFloat x, CGFloat y, unsigned verticalMargins)
{
    auto picture = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRect { { x, y }, { kHint, kHint } });
    picture->setImage(UIImage::imageWithContentsOfFile(Utils::resourcesDirectory() + "/hint_" + name + ".png"));
    picture->setAutoresizingMask(verticalMargins);
    overlay.addSubview(picture);
    return picture;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

}

std::shared_ptr<CNHintsView> CNHintsView::hintsView()
{
    auto view = alloc_init<CNHintsView>(&CNHintsView::initWithFrame, kOverlayFrame);
    view->setAlpha(0);
    // The pictures are already in place, so the new height moves them by their margins: the bottom
    // row goes from 290 to 358.4 and the middle row, with equal margins above and below, from 145
    // to 179.2.
    if (Store::instance()->iPhoneFiveDisplay()) {
        auto frame = view->frame();
        frame.size.height *= kTallScreenScale;
        view->setFrame(frame);
    }
    // The view is made in code, not loaded from a nib, so nothing else would make this call.
    view->awakeFromNib();
    return view;
}

void CNHintsView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setUserInteractionEnabled(false);
    setBackgroundColor(UIColor::clearColor());
    setAutoresizesSubviews(true);
    // Pictures near the top keep their distance from it, those near the
    // bottom from the bottom, so the taller overlay spreads them out.
    constexpr unsigned keepTop = UIViewAutoresizingFlexibleBottomMargin;
    constexpr unsigned keepBottom = UIViewAutoresizingFlexibleTopMargin;
    constexpr unsigned keepMiddle = UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin;
    m_zoomin = hintPicture(*this, "zoomin", kLeft, kTop, keepTop);
    m_sup = hintPicture(*this, "sup", kMiddle, kTop, keepTop);
    m_swipe_up = hintPicture(*this, "swipe_up", kMiddle, kTop, keepTop);
    m_hcut_up = hintPicture(*this, "hcut_up", kRight, kTop, keepTop);
    m_vcut = hintPicture(*this, "vcut", kLeft, kCentre, keepMiddle);
    m_swipe = hintPicture(*this, "swipe", kMiddle, kCentre, keepMiddle);
    m_swipe_down = hintPicture(*this, "swipe_down", kMiddle, kCentre, keepMiddle);
    m_swipe_left = hintPicture(*this, "swipe_left", kMiddle, kCentre, keepMiddle);
    m_hcut = hintPicture(*this, "hcut", kRight, kCentre, keepMiddle);
    m_zoomout = hintPicture(*this, "zoomout", kLeft, kBottom, keepBottom);
    m_inf = hintPicture(*this, "inf", kMiddle, kBottom, keepBottom);
    m_hcut_bottom = hintPicture(*this, "hcut_bottom", kRight, kBottom, keepBottom);
}

void CNHintsView::awakeFromNib()
{
    if (Store::instance()->iPhoneFiveDisplay()) {
        auto frame = m_zoomin->frame();
        // The zoom-in picture then covers 86 to 176, just above the "vcut" picture that starts at
        // 179.2 in the same column.
        frame.origin.y += kTallScreenZoomInDrop;
        m_zoomin->setFrame(frame);
    }
    for (auto* picture : { m_zoomin.get(), m_hcut_up.get(), m_hcut.get(), m_hcut_bottom.get() })
        normalize(*picture);
}

// Returns null for a word it does not know, including the empty one after the last semicolon;
// updateView skips those.
std::shared_ptr<UIImageView> CNHintsView::pictureForKeyword(const std::string& keyword) const
{
    if (keyword == "swipe")
        return m_swipe;
    if (keyword == "vcut")
        return m_vcut;
    if (keyword == "hcut")
        return m_hcut;
    if (keyword == "hcut_up")
        return m_hcut_up;
    if (keyword == "hcut_bottom")
        return m_hcut_bottom;
    if (keyword == "inf")
        return m_inf;
    if (keyword == "sup")
        return m_sup;
    return nullptr;
}

void CNHintsView::updateView()
{
    setUserInteractionEnabled(false);
    auto logic = Logic::center();
    std::string list;
    if (auto view = logic->viewOfShownPart(logic->currentExactView())) {
        if (auto hint = view->findChild("hint"))
            list = hint->text();
    }
    // A list counts with a semicolon and at least one word in it: "swipe;" is taken, while "swipe"
    // and ";;" are replaced by the default below.
    bool usable = contains(list, ";");
    if (usable) {
        usable = false;
        for (auto& item : componentsSeparatedByString(list, ";"))
            usable = usable || !item.empty();
    }
    if (!usable) {
        // Index 4 or -1 gives the plain swipe hint, while 2 goes to generateHints.
        int index = logic->getIndex();
        list = (index > 3 || index == -1) ? std::string("swipe;") : generateHints();
    }
    // Hide what the last view left on before showing the new set, as the steps below mostly switch
    // pictures on.
    for (auto& subview : subviews())
        subview->setAlpha(0);
    for (auto& keyword : componentsSeparatedByString(list, ";")) {
        if (auto picture = pictureForKeyword(keyword))
            picture->setAlpha(1);
    }
    m_zoomin->setAlpha(1);
    m_zoomout->setAlpha(1);
    // These cases come after the keywords because they overrule them: "swipe;inf;" on an inferior
    // view ends with the down swipe in place of the plain one, and "inf" still showing.
    if (logic->isInferior()) {
        m_swipe->setAlpha(0);
        m_swipe_down->setAlpha(1);
    }
    if (logic->isSuperior()) {
        m_swipe->setAlpha(0);
        m_swipe_up->setAlpha(1);
    }
    if (logic->isCrossSection() || logic->isTransSection()) {
        m_swipe->setAlpha(0);
        m_swipe_left->setAlpha(1);
        m_swipe_up->setAlpha(1);
    }
}

// Starts from "swipe" and adds a word for each view that is on and belongs to the same main view
// as the current one. Without a part or its "views" node that loop is skipped, but the section
// checks at the end still run. A word may come up twice, which does no harm, since updateView just
// sets the same alpha again.
std::string CNHintsView::generateHints()
{
    std::string list = "swipe;";
    auto logic = Logic::center();
    auto part = logic->shownPart();
    auto views = part ? part->findChild("views") : nullptr;
    // The first three characters stand for the main view; rfind(cut, 0) below looks at position 0
    // alone, so it tests whether the header begins with them.
    auto cut = logic->currentExactView().substr(0, 3);
    if (views) {
        for (auto& view : views->children()) {
            if (view->key() != "view" || !isViewNodeOn(*view) || mainViewHeaderOf(*view).rfind(cut, 0) != 0)
                continue;
            auto header = view->header().value_or("");
            if (Logic::isSuperiorHeder(header))
                list += "sup;";
            else if (Logic::isInferiorHeder(header))
                list += "inf;";
            else if (logic->isCrossSection(header))
                list += "vcut;";
            else if (logic->isTransSection(header) && !logic->isTransSectionBottomOrTop(header))
                list += "hcut;";
        }
    }
    // The section position is state shared through Logic: 0 for the "hcut_up" question, 1 for the
    // "hcut_bottom" one, and -1 when done. A return added between these steps would leave it
    // changed for the other users of Logic.
    logic->setSectionPosition(0);
    if (logic->firstTransSectionName()) {
        // From here on the upper picture shows the same image as the middle cut, in place of the
        // one loaded for it at the start.
        m_hcut_up->setImage(m_hcut->image());
        list += "hcut_up;";
    }
    logic->setSectionPosition(1);
    if (logic->firstTransSectionName()) {
        m_hcut_bottom->setImage(m_hcut->image());
        list += "hcut_bottom;";
    }
    logic->setSectionPosition(-1);
    return list;
}
