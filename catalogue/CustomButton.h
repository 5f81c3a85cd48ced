#pragma once

#include "platform/uikit/UIView.h"

#include <memory>
#include <string>

class URLImageView;
class UIButton;

// One product tile: its icon above a 30-point strip, and a plain button over
// the whole tile. The tile keeps the product's id, page address and alert.
class CustomButton : public UIView {
public:
    // With `isFile` the icon is the bundle file of that name, else the name is
    // the icon's address.
    void initWithFrame(CGRect frame, const std::string& iconFileName, bool isFile);

    const std::shared_ptr<UIButton>& button() const { return m_button; }
    const std::shared_ptr<URLImageView>& imageView() const { return m_imageView; }
    const std::string& appID() const { return m_appID; }
    void setAppID(std::string id) { m_appID = std::move(id); }
    const std::string& url() const { return m_url; }
    void setUrl(std::string url) { m_url = std::move(url); }
    const std::string& alertMessage() const { return m_alertMessage; }
    void setAlertMessage(std::string message) { m_alertMessage = std::move(message); }

private:
    std::shared_ptr<URLImageView> m_imageView;
    std::shared_ptr<UIButton> m_button;
    std::string m_appID;
    std::string m_url;
    std::string m_alertMessage;
};
