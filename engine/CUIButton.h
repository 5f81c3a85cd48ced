#pragma once

#include "platform/uikit/UIButton.h"

#include <cstdint>
#include <memory>
#include <string>

class XMLNode;

// The invisible button over a part's hit area (and the base of the edge
// buttons to neighbouring parts): it draws nothing and carries the part node
// it leads to. Hit tests read its frame; it takes no touches itself.
class CUIButton : public UIButton {
public:
    // A new button of the receiving class; the type is not used.
    template<class T = CUIButton>
    static std::shared_ptr<T> buttonWithType(UIButtonType) { return UIButton::buttonWithType<T>(UIButtonTypeCustom); }

    const std::shared_ptr<XMLNode>& nodeObject() const { return m_nodeObject; }
    void setNodeObject(std::shared_ptr<XMLNode> node) { m_nodeObject = std::move(node); }
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    // 6 marks the button that enters a part's coloured layer.
    int16_t additionalTag() const { return m_additionalTag; }
    void setAdditionalTag(int16_t tag) { m_additionalTag = tag; }

private:
    int16_t m_additionalTag { 0 };
    std::shared_ptr<XMLNode> m_nodeObject;
    std::string m_title;
};
