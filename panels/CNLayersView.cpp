/*
 * Lets the user lay another level of the current part over the picture. update() collects the
 * chain of levels and gives each uncoloured one a label, slider and switch; the sliders and
 * switches are kept in lists owned by the main controller. Turning a switch on loads its level
 * into the controller's one additional layer, turns the other levels off and enables the row's
 * slider, which sets the overlay's alpha. Control tags index parts_, while list positions count
 * rows, and the two differ once a coloured level is skipped.
 */
#include "panels/CNLayersView.h"

#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/CUIImageView.h"
#include "kit/utils/Utils.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UISwitch.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr CGFloat kTitleFontSize = 11.5;

// Measures the header wrapped at 150 points; update() takes a result above 14 as two lines.
CGFloat headerHeight(const std::string& header)
{
    return sizeWithFont(header, UIFont::systemFontOfSize(kTitleFontSize), CGSizeMake(150, 10000), NSLineBreakByWordWrapping).height;
}

std::shared_ptr<XMLNode> partWithHeader(const std::shared_ptr<XMLNode>& parts, const std::string& header)
{
    return parts ? parts->findChild("part", header, "header") : nullptr;
}

// The next level under a part with areas: its last sub-part (looking inside a
// coloured layer), except that a level whose sub-parts include a plain layer
// continues with its last plain layer: parts listed after a layer ("Leg" with
// "Leg - L2", "Thigh", "Calf") and a coloured layer beside the next one are
// not levels of the chain, and neither is an I/O map.
std::shared_ptr<XMLNode> lastLevelIn(const std::shared_ptr<XMLNode>& parts)
{
    if (!parts || parts->children().empty())
        return nullptr;
    const auto& children = parts->children();
    // Goes backwards so that the last plain layer wins: with "Leg - L2", "Thigh", "Calf" it passes
    // the last two and returns "Leg - L2".
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Store::isLayer(*it) && !Store::isColored(*it))
            return *it;
    }
    auto last = children.back();
    // A coloured layer is not a level itself, so the search goes on among its own sub-parts and
    // ends with null if it has none.
    if (Store::isColored(last))
        return lastLevelIn(last->findChild("parts"));
    // An I/O map is a coloured display of its level, not a level to merge.
    return Store::isIOMap(last) ? nullptr : last;
}

} // namespace

// Gives the header that the next level down must have: "Leg" leads to "Leg - L2", and "Leg - L2"
// to "Leg - L3". The marker is localized, so it has to match the language of the content.
std::string CNLayersView::nextLayerHeader(const std::string& header)
{
    std::string marker = NSLocalizedString(" - L");
    if (!Store::isLayer(header))
        return header + marker + "2";
    // Takes the whole trailing number, not just the last digit, so "Leg - L9" leads to "Leg -
    // L10".
    size_t digits = header.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(header[digits - 1])))
        --digits;
    // Without trailing digits std::stol would get an empty string and throw.
    if (digits == header.size())
        return header + marker + "2";
    // Reads nine digits at most, so that even 999999999 plus one fits a 32-bit long.
    long number = std::stol(header.substr(digits, 9));
    return header.substr(0, digits) + std::to_string(number + 1);
}

// Follows the levels by name and appends them from the start downwards. The chain ends at the
// first level whose successor is not found.
void CNLayersView::chainPartsFromRootToPart(const std::shared_ptr<XMLNode>& start, Parts& list)
{
    // A loop rather than recursion: a chain is as long as the content makes it.
    for (auto part = start; part;) {
        list.push_back(part);
        auto next = nextLayerHeader(part->header().value_or(""));
        auto parts = part->findChild("parts");
        auto found = partWithHeader(parts, next);
        // The next level may sit inside a coloured layer, but only the last sub-part is tried for
        // that.
        if (!found && parts && !parts->children().empty() && Store::isColored(parts->lastChild()))
            found = partWithHeader(parts->lastChild()->findChild("parts"), next);
        // A part never follows itself: a header naming its own level would loop.
        if (found && std::find(list.begin(), list.end(), found) != list.end())
            found = nullptr;
        part = found;
    }
}

// For content with areas: the next level is found by its place among the sub-parts, through
// lastLevelIn, and not by its header.
void CNLayersView::areas_chainPartsFromRootToPart(const std::shared_ptr<XMLNode>& start, Parts& list)
{
    for (auto part = start; part;) {
        list.push_back(part);
        auto next = lastLevelIn(part->findChild("parts"));
        // A part already in the list ends the chain, so the loop can't run forever.
        if (next && std::find(list.begin(), list.end(), next) != list.end())
            next = nullptr;
        part = next;
    }
}

// The frame has to be set first: update() lays out by its width and then replaces its height.
void CNLayersView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    update();
}

// Both buttons dim while pressed. The alpha comes back on release, when the finger leaves or when
// the touch is cancelled; the action itself is added by the caller.
std::shared_ptr<UIButton> CNLayersView::makeButton(CGRect frame, const char* title)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(12.5));
    button->setBackgroundColor(UIColor::colorWithWhite(57.0 / 255, 0.5));
    button->layer()->setCornerRadius(6);
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(UIColor::grayColor()->CGColor());
    button->setTitle(NSLocalizedString(title), UIControlStateNormal);
    auto me = self<CNLayersView>();
    button->addTarget(me, &CNLayersView::touchDown, UIControlEventTouchDown);
    button->addTarget(me, &CNLayersView::touchUp, UIControlEventTouchDragExit | UIControlEventTouchUpInside | UIControlEventTouchCancel);
    addSubview(button);
    return button;
}

void CNLayersView::update()
{
    auto main = MainViewController_Pad::fromStore();
    mvc_ = main;
    auto manager = MainManager::center();
    parts_.clear();
    auto current = manager->currentPart();
    auto base = current ? current->notLayer() : nullptr;
    if (base) {
        if (manager->hasArea())
            areas_chainPartsFromRootToPart(base, parts_);
        else
            chainPartsFromRootToPart(base, parts_);
    }
    // Drops the first level before any row is made, because the tags below index the shortened
    // list.
    if (Store::instance()->setting("firstZoominAnimated") == std::optional<std::string>("true") && !parts_.empty())
        parts_.erase(parts_.begin());

    CGFloat W = frame().size.width;
    auto title = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(12, 5, W - 16, 0));
    title->setTextAlignment(NSTextAlignmentCenter);
    title->setBackgroundColor(UIColor::clearColor());
    title->setTextColor(UIColor::whiteColor());
    title->setFont(UIFont::boldSystemFontOfSize(12));
    title->setNumberOfLines(0);
    title->setText(NSLocalizedString("Choose the levels you want to merge"));
    title->sizeToFit();
    title->setCenter(CGPointMake(W / 2, title->center().y));
    addSubview(title);

    // The lists for the controls belong to the controller, so without one the panel shows its
    // title only.
    if (!main)
        return;
    auto& sliders = *main->sliders();
    auto& switchers = *main->switchers();
    // The old controls leave their views before the lists are cleared, since the lists are how
    // they are reached.
    for (const auto& slider : sliders)
        slider->removeFromSuperview();
    for (const auto& switcher : switchers)
        switcher->removeFromSuperview();
    sliders.clear();
    switchers.clear();

    int y = static_cast<int>(CGRectGetMaxY(title->frame()) + 18);
    int R = parts_.empty() ? 0
                           : static_cast<int>(sizeWithFont(parts_.back()->header().value_or(""), UIFont::systemFontOfSize(kTitleFontSize),
                               CGSizeMake(150, 10000), NSLineBreakByWordWrapping)
                                                  .width);
    // Places the sliders between the end of the last header and x 235, moved left by 35. For a
    // header 85 wide this gives 85 + 75 - 35 = 125.
    int sliderX = R + (235 - R) / 2 - 35;
    auto top = main->layers() && !main->layers()->empty() ? main->layers()->back() : nullptr;
    auto me = self<CNLayersView>();
    indexOfBasePart_.reset();
    // Counts the rows made, not the parts. If the second of three parts is coloured, the rows are
    // 0 and 1 while their tags are 0 and 2.
    int16_t row = 0;
    for (size_t i = 0; i < parts_.size(); ++i) {
        const auto& level = parts_[i];
        if (Store::isColored(level))
            continue;
        bool isCurrent = level == current;
        if (isCurrent)
            indexOfBasePart_ = row;
        std::string header = level->header().value_or("");
        bool twoLines = headerHeight(header) > 14;
        CGFloat h = twoLines ? 40 : 12;
        auto label = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(10, y, 130, h));
        label->setNumberOfLines(twoLines ? 2 : 1);
        label->setTextAlignment(NSTextAlignmentLeft);
        label->setBackgroundColor(UIColor::clearColor());
        label->setFont(UIFont::systemFontOfSize(kTitleFontSize));
        label->setTextColor(isCurrent ? UIColor::grayColor() : UIColor::whiteColor());
        label->setTag(-1);
        label->setText(header);
        addSubview(label);

        auto slider = alloc_init<UISlider>(&UISlider::initWithFrame, CGRectMake(sliderX, y - 20, 100, 20));
        slider->setTag(static_cast<long>(i));
        slider->addTarget(me, &CNLayersView::changeLayerTransparency, UIControlEventValueChanged);
        slider->setTransform(CGAffineTransformMakeScale(0.75, 0.75));
        // The current level is shown at full strength; the others start at the alpha that a new
        // overlay gets.
        slider->setValue(isCurrent ? 1.0f : 0.5f);
        if (isCurrent && top)
            top->setSlider(slider);
        sliders.push_back(slider);
        // Sliders start disabled, and changeOnOffLayer enables the one whose level is laid over.
        slider->setEnabled(false);
        slider->setContinuous(true);
        // Placed by its centre because the frame of a view with a scaling transform is not
        // reliable.
        slider->setCenter(CGPointMake(slider->center().x, label->center().y));
        addSubview(slider);

        auto switcher = alloc_init<UISwitch>(&UISwitch::initWithFrame, CGRectZero);
        switcher->addTarget(me, &CNLayersView::changeOnOffLayer, UIControlEventValueChanged);
        switcher->setTag(static_cast<long>(i));
        switchers.push_back(switcher);
        switcher->setTransform(CGAffineTransformMakeScale(0.5, 0.5));
        switcher->setCenter(CGPointMake(275, label->center().y));
        if (isCurrent && top)
            top->setSwitcher(switcher);
        switcher->setOn(isCurrent);
        // The current level is the base of the merge, so its switch stays on and can't be touched.
        switcher->setEnabled(!isCurrent);
        addSubview(switcher);

        // A two-line label is 40 high and needs a step of 45; a single line takes 30.
        y += h > 30 ? 45 : 30;
        ++row;
    }

    auto apply = makeButton(CGRectMake(109, y, 90, 20), "Apply");
    apply->addTarget(me, &CNLayersView::applyButtonDidPress, UIControlEventTouchUpInside);
    applyButton_ = apply;
    auto cancel = makeButton(CGRectMake(10, y, 90, 20), "Cancel");
    cancel->addTarget(me, &CNLayersView::cancelButtonDidPress, UIControlEventTouchUpInside);
    cancelButton_ = cancel;

    CGRect f = frame();
    // The buttons are 20 high, which leaves 10 points below them.
    f.size.height = y + 30;
    setFrame(f);

    // The default merge needs a level besides the current one; a chain that
    // gives only the current level (or nothing) starts with no overlay.
    std::shared_ptr<UISwitch> first;
    if (!switchers.empty() && switchers[0]->isEnabled())
        first = switchers[0];
    else if (switchers.size() > 1)
        first = switchers[1];
    if (first) {
        first->setOn(true, true);
        // Setting a switch from code sends no value-changed event, so the handler is called
        // directly.
        changeOnOffLayer(first.get());
    }
}

// Searches by identity because the switch's tag is an index into parts_, not a row. Gives nothing
// when the controller is gone or the switch is not in its list.
std::optional<size_t> CNLayersView::rowOfSwitch(const UISwitch* switcher) const
{
    auto main = mvc_.lock();
    if (!main)
        return std::nullopt;
    const auto& switchers = *main->switchers();
    for (size_t row = 0; row < switchers.size(); ++row) {
        if (switchers[row].get() == switcher)
            return row;
    }
    return std::nullopt;
}

// Prepares the overlay for the switch's level, then either removes it again (switch off) or makes
// this level the only one laid over. A switch with no row or a tag outside parts_ is ignored.
void CNLayersView::changeOnOffLayer(UISwitch* switcher)
{
    auto main = mvc_.lock();
    auto row = rowOfSwitch(switcher);
    if (!main || !row || switcher->tag() < 0 || static_cast<size_t>(switcher->tag()) >= parts_.size())
        return;
    auto& sliders = *main->sliders();
    auto& switchers = *main->switchers();
    auto overlay = main->additionalLayer();
    // One overlay serves all levels: it is made on first use and afterwards only gets another
    // system and image.
    if (!overlay) {
        overlay = alloc_init<CUIImageView>(&CUIImageView::initWithFrame, main->animationView() ? main->animationView()->frame() : CGRectZero);
        main->setAdditionalLayer(overlay);
    }
    const auto& level = parts_[static_cast<size_t>(switcher->tag())];
    auto top = main->layers() && !main->layers()->empty() ? main->layers()->back() : nullptr;
    overlay->setSystem(MainManager::center()->getSystemForPart(level));
    overlay->setHidden(false);
    overlay->setUserInteractionEnabled(true);
    overlay->setAlpha(0.5);
    overlay->setOpaque(false);
    overlay->setMultipleTouchEnabled(true);
    // The overlay takes the frame of the topmost layer, so the two pictures coincide.
    if (top)
        overlay->setFrame(top->frame());
    overlay->setNameSystem(level->header().value_or(""));
    overlay->setMainCurrentImage();
    // Flips the image set just above, to match a main picture shown inverted.
    if (main->isInverse() && overlay->image())
        overlay->setImage(Utils::inverseImageByY(overlay->image()));
    main->mainViewInScrollView()->addSubview(overlay);

    if (!switcher->isOn()) {
        // Only the row's own slider: the others are not this level's.
        sliders[*row]->setEnabled(false);
        if (top)
            UIView::animateWithDuration(0.2, [top] { top->setAlpha(1.0); });
        overlay->removeFromSuperview();
        return;
    }
    // Only one level can be laid over at a time. The current level's row is skipped, so its switch
    // stays on and its slider disabled.
    for (size_t other = 0; other < switchers.size(); ++other) {
        if (indexOfBasePart_ && other == static_cast<size_t>(*indexOfBasePart_))
            continue;
        if (other == *row) {
            sliders[other]->setEnabled(true);
            // Replaces the 0.5 set above with the slider's own value, so a level turned on again
            // returns at its last strength.
            changeLayerTransparency(sliders[other].get());
        } else {
            switchers[other]->setOn(false, true);
            sliders[other]->setEnabled(false);
        }
    }
}

// Does not check which row the slider belongs to: only the slider of the level laid over is
// enabled. Without a controller or overlay nothing happens.
void CNLayersView::changeLayerTransparency(UISlider* slider)
{
    auto main = mvc_.lock();
    if (auto overlay = main ? main->additionalLayer() : nullptr)
        overlay->setAlpha(slider->value());
}

// The work is left to applyAction, which may be unset; the button regains full alpha either way.
void CNLayersView::applyButtonDidPress(UIButton* button)
{
    if (applyAction)
        applyAction(button);
    button->setAlpha(1.0);
}

void CNLayersView::cancelButtonDidPress(UIButton* button)
{
    if (cancelAction)
        cancelAction(button);
}

void CNLayersView::touchDown(UIButton* button)
{
    button->setAlpha(0.6);
}

void CNLayersView::touchUp(UIButton* button)
{
    button->setAlpha(1.0);
}
