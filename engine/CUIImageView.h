#pragma once

#include "platform/uikit/UIImageView.h"

#include <memory>
#include <string>
#include <vector>

class UISlider;
class UISwitch;
class XMLNode;

// The picture of one layer of the organ on the main screen. It knows the
// system it shows and can load that system's picture for the current view; a
// master view's combined picture may stand for two child layers.
class CUIImageView : public UIImageView {
public:
    void initWithFrame(CGRect frame) override;

    void setSystem(const std::shared_ptr<XMLNode>& system) { m_system = system; }
    void setSSystem(const std::shared_ptr<XMLNode>& system) { m_system = system; }
    std::shared_ptr<XMLNode> system() const { return m_system.lock(); }
    std::shared_ptr<UISlider> slider() const { return m_slider.lock(); }
    void setSlider(const std::shared_ptr<UISlider>& slider) { m_slider = slider; }
    std::shared_ptr<UISwitch> switcher() const { return m_switcher.lock(); }
    void setSwitcher(const std::shared_ptr<UISwitch>& switcher) { m_switcher = switcher; }
    const std::string& nameSystem() const { return m_nameSystem; }
    void setNameSystem(std::string nameSystem) { m_nameSystem = std::move(nameSystem); }
    std::shared_ptr<CUIImageView> parent() const { return m_parent.lock(); }
    void setParent(const std::shared_ptr<CUIImageView>& parent) { m_parent = parent; }
    const std::vector<std::shared_ptr<CUIImageView>>& children() const { return m_children; }
    void setChildren(std::vector<std::shared_ptr<CUIImageView>> children) { m_children = std::move(children); }
    void addChild(const std::shared_ptr<CUIImageView>& child) { m_children.push_back(child); }
    bool isOn() const { return m_on; }
    void setOn(bool on) { m_on = on; }

    void setMainCurrentImage();
    void setMainColoredCurrentImage();

private:
    void setCurrentImageOf(const std::shared_ptr<XMLNode>& node);

    // Owned by the content tree, the layers panel and the main screen: the
    // view only points at them.
    std::weak_ptr<XMLNode> m_system;
    std::weak_ptr<UISlider> m_slider;
    std::weak_ptr<UISwitch> m_switcher;
    std::string m_nameSystem;
    std::weak_ptr<CUIImageView> m_parent;
    std::vector<std::shared_ptr<CUIImageView>> m_children;
    bool m_on { false };
};
