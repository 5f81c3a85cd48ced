#pragma once

#include "platform/uikit/UIButton.h"

#include <memory>
#include <string>

class ThumbImageView;
class UILabel;

// One thumbnail button of the quick-navigation tab. Its tag is the kind of
// view it stands for (0..3 the main views, 4 superior, 5 inferior, 6 cross
// section, 7 trans section); the main screen reads the tag and the header
// when the button is chosen.
class CNViewButton : public UIButton {
public:
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void setEnabled(bool enabled) override;
    std::string description() const;

    const std::shared_ptr<ThumbImageView>& viewImage() const { return m_viewImage; }
    const std::shared_ptr<UILabel>& viewTitle() const { return m_viewTitle; }
    const std::string& viewHeader() const { return m_viewHeader; }
    void setViewHeader(std::string header) { m_viewHeader = std::move(header); }
    const std::string& majorHeaderCut() const { return m_majorHeaderCut; }
    void setMajorHeaderCut(std::string cut) { m_majorHeaderCut = std::move(cut); }

private:
    void updateBorder();

    std::shared_ptr<ThumbImageView> m_viewImage;
    std::shared_ptr<UILabel> m_viewTitle;
    std::string m_viewHeader;
    std::string m_majorHeaderCut;
};
