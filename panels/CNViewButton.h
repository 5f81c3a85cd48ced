#pragma once

#include "platform/uikit/UIButton.h"

#include <string>

// One thumbnail button of the quick-navigation tab. Its tag is the kind of
// view it stands for (0..3 the main views, 4 superior, 5 inferior, 6 cross
// section, 7 trans section); the main screen reads the tag and the header
// when the button is chosen. The thumbnail and title arrive with the tab.
class CNViewButton : public UIButton {
public:
    const std::string& viewHeader() const { return m_viewHeader; }
    void setViewHeader(std::string header) { m_viewHeader = std::move(header); }
    const std::string& majorHeaderCut() const { return m_majorHeaderCut; }
    void setMajorHeaderCut(std::string cut) { m_majorHeaderCut = std::move(cut); }

private:
    std::string m_viewHeader;
    std::string m_majorHeaderCut;
};
