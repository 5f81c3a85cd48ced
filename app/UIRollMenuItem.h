#pragma once

#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIControl.h"

#include <memory>
#include <string>

class UIImageView;
class UILabel;
class UIRollMenuItem;
class XMLNode;

// Asked whether a tapped item keeps its tinted look after the finger lifts,
// because the delegate sets its selected state itself (the toggles).
class UIRollMenuItemDelegate {
public:
    virtual ~UIRollMenuItemDelegate() = default;
    virtual bool roolMenuItemShouldIgnoreUnselect(UIRollMenuItem* item) = 0;
};

// One item of the tool menu: an icon over its title. Pressed or selected, the
// icon is tinted in the menu's blue and the title turns blue.
class UIRollMenuItem : public UIControl {
public:
    void initWithImage(const UIImageRef& image, const std::string& title, CGRect frame);

    std::string title() const;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void setEnabled(bool enabled) override;
    void setFrame(CGRect frame) override;
    // The icon's shape filled with the tint colour (type is always 0).
    UIImageRef changeImageColorOverlayToType(int type) const;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

    std::shared_ptr<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<NSObject>& delegate) { m_delegate = delegate; }
    std::shared_ptr<XMLNode> object() const { return m_object.lock(); }
    void setObject(const std::shared_ptr<XMLNode>& object) { m_object = object; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UIImageView>& imageView() const { return m_image; }
    bool showsTint() const { return m_tinted; }

private:
    void showTint(bool tinted);
    // The title widened around its centre when its text is wider than the item.
    void fitTitle(CGRect labelFrame);

    std::shared_ptr<UILabel> m_titleLabel;
    UIImageRef m_savedImage;
    std::shared_ptr<UIImageView> m_image;
    std::weak_ptr<NSObject> m_delegate;
    std::weak_ptr<XMLNode> m_object;
    bool m_tinted { false };
};
