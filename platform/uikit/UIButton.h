#pragma once

#include "platform/graphics/UIGeometry.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIControl.h"

#include <map>
#include <memory>
#include <string>

class UIImageView;
class UILabel;

enum UIButtonType {
    UIButtonTypeCustom = 0,
    UIButtonTypeSystem = 1,
    UIButtonTypeRoundedRect = UIButtonTypeSystem,
    UIButtonTypeDetailDisclosure = 2,
    UIButtonTypeInfoLight = 3,
    UIButtonTypeInfoDark = 4,
    UIButtonTypeContactAdd = 5,
};

// A control with a title, an image and a background image per state. A state
// without its own value shows the normal state's. The image and the title sit
// side by side in the content rectangle (the bounds less the content insets),
// aligned as the control says, each moved by its own insets.
class UIButton : public UIControl {
public:
    // The button of class T (a subclass of UIButton) with the type's looks.
    template<class T = UIButton>
    static std::shared_ptr<T> buttonWithType(UIButtonType type)
    {
        auto button = alloc<T>();
        button->buttonType_ = type;
        button->initWithFrame(CGRectZero);
        return button;
    }

    void initWithFrame(CGRect frame) override;
    UIButtonType buttonType() const { return buttonType_; }

    void setTitle(const std::string& title, unsigned state);
    void setTitleColor(UIColorRef color, unsigned state);
    void setImage(UIImageRef image, unsigned state);
    void setBackgroundImage(UIImageRef image, unsigned state);
    std::string titleForState(unsigned state) const;
    UIColorRef titleColorForState(unsigned state) const;
    UIImageRef imageForState(unsigned state) const;
    UIImageRef backgroundImageForState(unsigned state) const;
    std::string currentTitle() const { return titleForState(state()); }
    UIColorRef currentTitleColor() const { return titleColorForState(state()); }
    UIImageRef currentImage() const { return imageForState(state()); }
    UIImageRef currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Made on first use.
    const std::shared_ptr<UILabel>& titleLabel();
    const std::shared_ptr<UIImageView>& imageView();

    UIEdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(UIEdgeInsets insets);
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsImageWhenHighlighted_ = adjusts; updateLooks(); }
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool adjusts) { adjustsImageWhenDisabled_ = adjusts; updateLooks(); }

    CGRect contentRectForBounds(CGRect bounds) const;
    CGRect titleRectForContentRect(CGRect contentRect) const;
    CGRect imageRectForContentRect(CGRect contentRect) const;
    CGRect backgroundRectForBounds(CGRect bounds) const { return bounds; }

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;

protected:
    // The state's value, falling back on the normal state.
    template<class V>
    static V lookUp(const std::map<unsigned, V>& values, unsigned state)
    {
        if (auto at = values.find(state); at != values.end())
            return at->second;
        // Highlighted while selected falls back on selected before normal.
        if (state & UIControlStateSelected)
            if (auto at = values.find(UIControlStateSelected); at != values.end())
                return at->second;
        if (auto at = values.find(UIControlStateNormal); at != values.end())
            return at->second;
        return V {};
    }

private:
    void updateLooks();
    CGSize titleSize() const;
    CGSize imageSize() const;

    UIButtonType buttonType_ { UIButtonTypeCustom };
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, UIColorRef> titleColors_;
    std::map<unsigned, UIImageRef> images_;
    std::map<unsigned, UIImageRef> backgroundImages_;
    std::shared_ptr<UIImageView> backgroundView_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UILabel> titleLabel_;
    UIEdgeInsets contentEdgeInsets_ {};
    UIEdgeInsets titleEdgeInsets_ {};
    UIEdgeInsets imageEdgeInsets_ {};
    bool adjustsImageWhenHighlighted_ { true };
    bool adjustsImageWhenDisabled_ { true };
};
