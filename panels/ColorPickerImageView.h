#pragma once

#include "platform/graphics/UIColor.h"
#include "platform/uikit/UIImageView.h"

#include <memory>

class ColorPickerImageView;

// Who hears the colour the wheel gives.
class ColorPickerDelegate {
public:
    virtual ~ColorPickerDelegate() = default;
    virtual void pickedColor(const UIColorRef& color) = 0;
};

// The pen's colour wheel: a lift on the disc picks the colour under the
// finger; touches on it never reach the drawing sheet below.
class ColorPickerImageView : public UIImageView {
public:
    void touchesBegan(const UITouchSet&, UIEvent*) override { }
    void touchesMoved(const UITouchSet&, UIEvent*) override { }
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

    // Hides the wheel and takes it off the sheet.
    void hide();
    // Null for a point outside the picture.
    UIColorRef getPixelColorAtLocation(CGPoint point) const;

    const UIColorRef& lastColor() const { return m_lastColor; }
    void setLastColor(UIColorRef color) { m_lastColor = std::move(color); }
    void setPickedColorDelegate(const std::shared_ptr<ColorPickerDelegate>& delegate) { m_pickedColorDelegate = delegate; }

private:
    UIColorRef m_lastColor;
    std::weak_ptr<ColorPickerDelegate> m_pickedColorDelegate;
};
