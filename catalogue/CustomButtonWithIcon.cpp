/*
 * Assembles a link from an underlined title and a control that share the same bounds, and guards
 * its path with a lock.
 */
#include "catalogue/CustomButtonWithIcon.h"

#include "catalogue/LabelWithUnderlining.h"
#include "platform/graphics/UIColor.h"

void CustomButtonWithIcon::initWithTitle(const std::string& title)
{
    // Everything starts with an empty frame; the link gets its size from a later setFrame.
    UIView::initWithFrame({});
    m_title = alloc_init<LabelWithUnderlining>(&LabelWithUnderlining::initWithFrame, CGRect {});
    m_title->setBackgroundColor(UIColor::clearColor());
    m_title->setText(title);
    addSubview(m_title);
    m_control = alloc_init<UIControl>(&UIControl::initWithFrame, CGRect {});
    addSubview(m_control);
}

void CustomButtonWithIcon::setFrame(CGRect frame)
{
    UIView::setFrame(frame);
    // Either child is null until initWithTitle has made it.
    if (m_control)
        m_control->setFrame(bounds());
    if (m_title)
        m_title->setFrame(bounds());
}

std::string CustomButtonWithIcon::titleOfCustomButton() const
{
    return m_title ? m_title->textWithUnderlining() : std::string();
}

std::string CustomButtonWithIcon::url() const
{
    // The copy is made while the lock is held, so a concurrent setUrl cannot change the string
    // midway.
    std::lock_guard lock(m_urlLock);
    return m_url;
}

void CustomButtonWithIcon::setUrl(std::string url)
{
    std::lock_guard lock(m_urlLock);
    m_url = std::move(url);
}
