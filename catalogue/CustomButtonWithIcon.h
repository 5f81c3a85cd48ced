/*
 * Declares a tappable title whose touches go to a separate control, so callers register a target
 * on the link without handling that control themselves.
 */
#pragma once

#include "platform/uikit/UIView.h"

#include <memory>
#include <mutex>
#include <string>

class LabelWithUnderlining;
class UIControl;

// One help link: an underlined title with a plain control over it, carrying
// the movie's path.
class CustomButtonWithIcon : public UIView {
public:
    void initWithTitle(const std::string& title);
    void setFrame(CGRect frame) override;

    // The selector may belong to a class U other than the target's own T, such as a base. Call
    // initWithTitle first: the control is used without a null check.
    template<class T, class U, class S>
    void addTouchUpInsideEventTarget(const std::shared_ptr<T>& target, void (U::*selector)(S*));

    std::string titleOfCustomButton() const;
    std::string url() const;
    void setUrl(std::string url);
    const std::shared_ptr<LabelWithUnderlining>& title() const { return m_title; }
    const std::shared_ptr<UIControl>& control() const { return m_control; }

private:
    std::shared_ptr<UIControl> m_control;
    std::shared_ptr<LabelWithUnderlining> m_title;
    // Guards m_url alone; mutable so that the const getter can lock it.
    mutable std::mutex m_urlLock;
    std::string m_url;
};

#include "platform/uikit/UIControl.h"

template<class T, class U, class S>
void CustomButtonWithIcon::addTouchUpInsideEventTarget(const std::shared_ptr<T>& target, void (U::*selector)(S*))
{
    m_control->addTarget(target, selector, UIControlEventTouchUpInside);
}
