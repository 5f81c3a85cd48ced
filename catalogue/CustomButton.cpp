/*
 * Builds a product tile in one call, loading the icon from the bundle or handing its address to
 * the image view, which fills all but the bottom 30 points: 160 of a 190-point tile.
 */
#include "catalogue/CustomButton.h"

#include "catalogue/URLImageView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIButton.h"

void CustomButton::initWithFrame(CGRect frame, const std::string& iconFileName, bool isFile)
{
    UIView::initWithFrame(frame);
    m_imageView = alloc_init<URLImageView>(&URLImageView::initWithFrame, CGRect { { 0, 0 }, { frame.size.width, frame.size.height - 30 } });
    addSubview(m_imageView);
    if (isFile) {
        m_imageView->setImage(UIImage::imageWithContentsOfFile(NSBundle::mainBundle().pathForResource(iconFileName, "")));
        m_imageView->correctFrame();
    } else {
        m_imageView->setImageURL(iconFileName);
    }
    m_button = UIButton::buttonWithType(UIButtonTypeCustom);
    m_button->setFrame({ { 0, 0 }, frame.size });
    // Added last so that it lies above the icon and receives the touches.
    addSubview(m_button);
}
