// The methods of Utils that work on views, the device and text.
#include "kit/utils/Utils.h"

#include "kit/categories/UIViewFrameOperations.h"
#include "kit/utils/SystemVersion.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIView.h"

bool Utils::runningUnderiPad()
{
    // Matches anywhere in the model name, so a longer name containing iPad counts too.
    return UIDevice::currentDevice()->model().find("iPad") != std::string::npos;
}

void Utils::changeAlphaOfView(const std::shared_ptr<UIView>& view, float alpha)
{
    if (!view || view->alpha() == static_cast<double>(alpha))
        return;
    // The block holds its own reference, which keeps the view alive until the block is released.
    UIView::animateWithDuration(0.3, [view, alpha] { view->setAlpha(alpha); });
}

void Utils::normalizeCenter(UIView& view)
{
    CGPoint center = view.center();
    // Only the centre becomes whole: a view 15 wide centred at 20 still starts at 12.5.
    view.setCenter(CGPointMake(truncateToInt32(center.x), truncateToInt32(center.y)));
}

void Utils::normilizeView(UIView& view)
{
    normalize(view);
}

CGSize Utils::getSizeWithString(const std::string& text, const UIFontRef& font)
{
    // Measuring by attributes arrived with iOS 7, so earlier systems take the older call.
    if (!systemVersionIsAtLeast("7.0"))
        return sizeWithFont(text, font);
    NSStringAttributes attributes;
    attributes.font = font;
    return sizeWithAttributes(text, attributes);
}
