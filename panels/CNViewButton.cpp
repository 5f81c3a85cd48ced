/*
 * Builds a button from a bordered picture with a caption strip beneath it and keeps both in step
 * with the button's state. Each frame change lays the two parts out again, selection and highlight
 * choose the border colour, and the enabled state sets the opacity. The parts are made before the
 * base initialiser runs, and the layout and border code return early until they exist.
 */
#include "panels/CNViewButton.h"

#include "panels/ThumbImageView.h"
#include "platform/foundation/NSString.h"
#include "platform/graphics/UIFont.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UILabel.h"

#include <cmath>

namespace {

constexpr CGFloat kTitleStrip = 20;
constexpr CGFloat kTitleHeight = 14;

}

void CNViewButton::initWithFrame(CGRect frame)
{
    // The parts exist before the first frame change lays them out.
    m_viewImage = alloc_init<ThumbImageView>(&ThumbImageView::initWithFrame, CGRectZero);
    m_viewImage->setClipsToBounds(true);
    m_viewImage->layer()->setBorderWidth(1);
    m_viewImage->layer()->setCornerRadius(5);
    // Touches pass through the picture to the button, so a tap on the picture counts as a tap on
    // the button.
    m_viewImage->setUserInteractionEnabled(false);
    m_viewTitle = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectZero);
    m_viewTitle->setBackgroundColor(UIColor::clearColor());
    m_viewTitle->setTextAlignment(NSTextAlignmentCenter);
    m_viewTitle->setTextColor(UIColor::whiteColor());
    m_viewTitle->setFont(UIFont::systemFontOfSize(10));
    UIButton::initWithFrame(frame);
    addSubview(m_viewImage);
    addSubview(m_viewTitle);
    setFrame(frame);
    updateBorder();
}

void CNViewButton::setFrame(CGRect frame)
{
    frame = { { std::trunc(frame.origin.x), std::trunc(frame.origin.y) }, { std::trunc(frame.size.width), std::trunc(frame.size.height) } };
    UIButton::setFrame(frame);
    if (!m_viewImage)
        return;
    // A 60.7 by 80.9 frame is cut to 60 by 80, which gives a 60 by 60 picture and a title from y
    // 60 to 74.
    m_viewImage->setFrame({ { 0, 0 }, { frame.size.width, frame.size.height - kTitleStrip } });
    m_viewTitle->setFrame({ { 0, frame.size.height - kTitleStrip }, { frame.size.width, kTitleHeight } });
}

void CNViewButton::updateBorder()
{
    if (!m_viewImage)
        return;
    bool marked = isSelected() || isHighlighted();
    auto colour = marked ? UIColor::colorWithRed(163 / 255.0, 163 / 255.0, 250 / 255.0, 1) : UIColor::colorWithRed(146 / 255.0, 145 / 255.0, 145 / 255.0, 1);
    m_viewImage->layer()->setBorderColor(colour->CGColor());
}

void CNViewButton::setSelected(bool selected)
{
    // The base call comes first because updateBorder reads the state back through isSelected.
    UIButton::setSelected(selected);
    updateBorder();
}

void CNViewButton::setHighlighted(bool highlighted)
{
    UIButton::setHighlighted(highlighted);
    updateBorder();
}

void CNViewButton::setEnabled(bool enabled)
{
    UIButton::setEnabled(enabled);
    // This overwrites the alpha, so enabling or disabling a button hidden by zero alpha makes it
    // visible again.
    setAlpha(enabled ? 1.0 : 0.5);
}

std::string CNViewButton::description() const
{
    return stringWithFormat("{ CNViewButton %@ , title = %@ }", std::string("UILabel"), m_viewTitle ? m_viewTitle->text() : std::string());
}
