/*
 * Shows a picture by handing its bitmap straight to the control's layer.
 */
#include "kit/controls/UICButton.h"

#include "platform/quartz/CALayer.h"

void UICButton::setImage(const UIImageRef& image)
{
    layer()->setContents(image ? image->CGImage() : nullptr);
}
