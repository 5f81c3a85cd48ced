#pragma once

#include "panels/ColorPickerImageView.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UIView.h"

#include <array>
#include <memory>

class UIButton;

// The "Pen" sheet over the whole main screen: freehand strokes in one colour
// over the organ picture, and a picker button that opens the colour wheel.
// The drawing lives in the sheet layer's contents, so the share picture can
// copy it; the colour lives in the "pen_color" default across runs.
class CNPenView
    : public UIView
    , public ColorPickerDelegate {
public:
    // Green, used until a colour is picked.
    static constexpr CGFloat kDefaultColor[4] { 0, 1, 0, 1 };

    void initWithFrame(CGRect frame) override;

    void showColorPicker(UIButton* sender);
    void pickedColor(const UIColorRef& color) override;
    void animateColorWheelToShow(bool show, double duration);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    void removeFromSuperview() override;

    bool inTouches() const { return m_inTouches; }
    const std::shared_ptr<ColorPickerImageView>& colorWheel() const { return m_colorWheel; }
    const std::shared_ptr<UIButton>& colorPickerButton() const { return m_colorPickerButton; }
    // The stroke colour, components 0 to 1.
    std::array<CGFloat, 4> strokeColor() const { return { m_r, m_g, m_b, m_a }; }

private:
    void endStroke();
    void readStoredColor();

    bool m_inTouches { false };
    CGPoint m_lastPoint {};
    CGPoint m_startPoint {};
    bool m_isBegunInMenu { false };
    std::shared_ptr<ColorPickerImageView> m_colorWheel;
    std::shared_ptr<UIButton> m_colorPickerButton;
    CGFloat m_r { 0 };
    CGFloat m_g { 1 };
    CGFloat m_b { 0 };
    CGFloat m_a { 1 };
};
