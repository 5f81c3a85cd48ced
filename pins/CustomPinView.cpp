/*
 * Turns a drag of the popover's handle into a saved user pin. The popover passes its touches to
 * the handle, which follows the finger; lifting the finger converts the drop point into the
 * picture's coordinates, files a record under the shown part and view, and puts a flag for it on
 * the picture. The record is saved before the flag is built, and the flag is then pointed at it by
 * part, view and id. At the end the title field gets the keyboard and the handle goes back to the
 * popover.
 */
#include "pins/CustomPinView.h"

#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "content/Logic.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "kit/categories/UIImageAdditional.h"
#include "pins/CustomFlag.h"
#include "pins/Pins.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITouch.h"

#include <algorithm>

namespace {

std::shared_ptr<MainViewController_Pad> mainScreen() { return MainViewController_Pad::fromStore(); }

// Finds the dictionary under the key, first putting an empty one there when the key is missing or
// holds another kind of value, which is thereby replaced. The result refers into the parent, so
// writes through it change the stored data itself.
Dictionary& mutableDictionaryIn(Dictionary& parent, const std::string& key)
{
    auto* found = parent.find(key);
    if (!found || !found->asDictionary())
        parent.set(key, Value(Dictionary {}));
    return *parent.find(key)->asDictionary();
}

// The highest id among the user pins on file. The defaults' "pinscount" alone
// is not enough: defaults that were damaged or lost start again from 0 while
// the pins file survives, and a new pin would take the id of a saved one and
// replace it.
int highestFiledId()
{
    // An empty store gives 0, and a branch that is no dictionary is skipped.
    int highest = 0;
    for (const auto& [part, views] : Store::instance()->customPins())
        if (auto* byView = views.asDictionary())
            for (const auto& [view, records] : *byView)
                if (auto* byId = records.asDictionary())
                    for (const auto& [key, record] : *byId)
                        highest = std::max(highest, intValue(key));
    return highest;
}

} // namespace

void CustomPinView::setFrameForOrientation(int)
{
    // The place is the same for every orientation, so callers may pass any value, as the drag code
    // does with 0.
    setFrame(CGRectMake(188, 235, 23.25, 30.75));
}

void CustomPinView::touchesBegan(const UITouchSet&, UIEvent*)
{
    // The menu hides after 0.4 seconds, not at once, so a drag that is dropped or cancelled sooner
    // can still call it off.
    if (auto main = mainScreen())
        main->performSelector(&MainViewController_Pad::hideMenu, 0.4);
    const int orientation = Store::instance()->orientation();
    if (orientation == 1 || orientation == 2) {
        auto self = this->self<CustomPinView>();
        // The nudge starts from wherever the handle is now, and the shared pointer keeps the
        // handle alive for as long as the block needs it.
        UIView::animateWithDuration(0.3, 0, UIViewAnimationOptionBeginFromCurrentState, [self] {
            auto c = self->center();
            self->setCenter(CGPointMake(c.x - 5, c.y - 5));
        }, nullptr);
    }
    // Cleared by endDrag: at once on a cancel, but 0.3 seconds after a completed drop.
    inDragState_ = true;
}

void CustomPinView::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    auto main = mainScreen();
    if (!main || !touches.anyObject())
        return;
    auto p = touches.anyObject()->locationInView(main->view().get());
    // The finger's point is limited in the main view's coordinates and only then converted, so the
    // limits hold wherever the superview lies. Taking 42 from y keeps the handle above the finger:
    // a touch at (5, 300) gives (12, 258), and one at y 90 gives 48, which is held at 60.
    auto inParent = superview() ? superview()->convertPointFromView(CGPointMake(std::clamp<double>(p.x, 12, 295), std::clamp<double>(p.y - 42, 60, 420)), main->view().get())
                                : p;
    setCenter(inParent);
}

void CustomPinView::touchesEnded(const UITouchSet&, UIEvent*)
{
    makePinAtDrop();
}

void CustomPinView::touchesCancelled(const UITouchSet&, UIEvent*)
{
    // A cancel without a drag moves nothing and leaves a pending hide of the menu alone.
    if (!inDragState_)
        return;
    if (auto main = mainScreen())
        NSObject::cancelPreviousPerformRequestsWithTarget(main.get(), &MainViewController_Pad::hideMenu);
    setFrameForOrientation(0);
    endDrag();
}

// Every check comes before the first change, so a drop without a main screen, a picture view or a
// superview uses up no id and files no record.
void CustomPinView::makePinAtDrop()
{
    auto main = mainScreen();
    if (!main || !main->mainViewInScrollView() || !superview())
        return;
    NSObject::cancelPreviousPerformRequestsWithTarget(main.get(), &MainViewController_Pad::hideMenu);
    auto c = superview()->convertPointToView(center(), main->mainViewInScrollView().get());

    auto& defaults = NSUserDefaults::standardUserDefaults();
    // The larger number wins: a counter of 0 with a highest saved id of 7 gives 8, and a counter
    // of 9 gives 10 even when pin 9 has been deleted.
    const int id = std::max(static_cast<int>(defaults.integerForKey("pinscount")), highestFiledId()) + 1;
    defaults.setInteger(id, "pinscount");
    // Ids are never given twice, even after a kill right after this drop.
    defaults.synchronize();

    auto part = Logic::center()->shownPart();
    const std::string header = part ? part->getHeader().value_or("") : std::string();
    // This key and the header go into the record, the store path and the flag alike, so all three
    // name the same entry.
    const std::string viewKey = main->pinViewKey();

    auto* scroll = main->scrollViewForMain().get();
    const double z = scroll ? scroll->zoomScale() : 1;
    auto d = CustomFlag::zoomOffset(z, scroll ? scroll->maximumZoomScale() : 1);
    const bool inverse = main->isInverse();
    // In an inverse view x is measured from the mirrored side. With a centre of 100 and an offset
    // of 4, a plain view stores 96 and an inverse one stores viewWidth + 8 - 96.
    const double x = inverse ? d.x - c.x + screenGeometry.viewWidth + 8 : c.x - d.x;
    const double y = c.y - d.y;

    Dictionary record {
        { "x", Value(stringWithFormat("%f", x)) },
        { "y", Value(stringWithFormat("%f", y)) },
        { "Label", Value(NSLocalizedString("New pin")) },
        { "on", Value(true) },
        { "id", Value(std::to_string(id)) },
        { "part", Value(header) },
        { "view", Value(viewKey) },
        { "note", Value(std::string()) },
    };
    // Taken by reference, so the record lands in the store's own tree; missing levels for the part
    // and the view are made on the way.
    auto& views = mutableDictionaryIn(Store::instance()->customPins(), header);
    mutableDictionaryIn(views, viewKey).set(std::to_string(id), Value(record));
    // The new pin must survive a kill at any moment, not only the next save.
    Store::instance()->saveCustomPinsToFile();

    auto flag = alloc_init<CustomFlag>(&CustomFlag::initWithFrame, CGRectMake(0, 0, 50, 50));
    flag->setIndex(id);
    flag->fileUnder(header, viewKey, std::to_string(id));
    // The pin lands where it was dropped: the stored point less the zoom
    // offset, mirrored back in an inverse view, is the drop point itself.
    flag->setOldCenter(CGPointMake(inverse ? screenGeometry.viewWidth + 8 - x : x, y));
    if (scroll)
        CustomFlag::placeOnPicture(*flag, flag->oldCenter(), *scroll);
    else
        flag->setCenter(flag->oldCenter());
    flag->setAnimate(true);
    main->addCustomPin(flag);
    main->customFlagSelected(flag.get());
    main->mainViewInScrollView()->addSubview(flag);

    NSNotificationCenter::defaultCenter().postNotificationName("UNBChangeTitleOfCustomePin");
    if (auto field = Pins::center()->titleLabelPinEditable())
        field->becomeFirstResponder();

    setFrameForOrientation(0);
    // The flag now stands at the drop point, so the handle moves back to the popover unseen.
    setAlpha(0);
    if (auto popover = main->customPinPopover())
        setCenter(popover->center());
    performSelector(&CustomPinView::endDrag, 0.3);
}

void CustomPinPopover::initWithImage(UIImageRef image)
{
    UIImageView::initWithImage(image);
    auto label = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(6, 30, 44, 15));
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(UIColor::whiteColor());
    label->setFont(UIFont::systemFontOfSize(10));
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setText(NSLocalizedString("Add pin"));
    addSubview(label);
    auto arrow = alloc_init<UIImageView>(static_cast<void (UIImageView::*)(UIImageRef)>(&UIImageView::initWithImage), imageFromResource("customPinArrow.png"));
    arrow->setFrame(CGRectMake(13, 10, 12, 12));
    addSubview(arrow);
}

void CustomPinPopover::setFrameForOrientation(int orientation)
{
    // The popover's place is fixed too; passing the call on brings the handle home along with it.
    setFrame(CGRectMake(160, 230, 68, 51));
    if (auto handle = pin())
        handle->setFrameForOrientation(orientation);
}

// The handle is held weakly, so each touch method locks it first and does nothing once it is gone.
// The handle measures movement in the main view, so it does not matter that the touch began on the
// popover.
void CustomPinPopover::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    if (auto handle = pin())
        handle->touchesBegan(touches, event);
}

void CustomPinPopover::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    if (auto handle = pin())
        handle->touchesMoved(touches, event);
}

void CustomPinPopover::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (auto handle = pin())
        handle->touchesEnded(touches, event);
}

void CustomPinPopover::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    if (auto handle = pin())
        handle->touchesCancelled(touches, event);
}
