#pragma once

#include "engine/CUIButton.h"

#include <memory>
#include <string>

// An edge button to a neighbouring part: a translucent bar along one edge of
// the picture, with the part's name and two arrows pointing outwards. An
// invisible click area of the same frame, laid over it in the same superview,
// takes its touches and sends them on as the button's own.
class CUIDragButton : public CUIButton {
public:
    // Which edge: 0 top, 1 right (left when mirrored), 2 bottom, 3 left
    // (right when mirrored).
    int buttonType() const { return m_buttonType; }
    void setButtonType(int type);
    const std::string& visibleTitle() const { return m_visibleTitle; }
    void setVisibleTitle(std::string title) { m_visibleTitle = std::move(title); }
    const std::shared_ptr<UIButton>& areaClick() const { return m_areaClick; }

    // The click area follows the button.
    void setFrame(CGRect frame) override;
    void setCenter(CGPoint center) override;
    void setHidden(bool hidden) override;
    void removeFromSuperview() override;
    void setHighlighted(bool highlighted) override;

    void drawRect(CGRect rect) override;
    // The room the title has along the button, and the size it is drawn at
    // there: 19 points, shrunk to fit.
    CGFloat titleLength() const { return titleLengthIn(bounds().size); }
    CGFloat titleFontSize() const;
    static void drawArrowWithContext(const CGContextRef& context, CGPoint point, CGSize size, CGFloat lineWidth, CGFloat arrowHeight);

protected:
    bool drawsWithDrawRect() const override { return true; }

private:
    CGFloat titleLengthIn(CGSize drawn) const;
    CGFloat titleMinimumSize(CGFloat length) const;
    void touchUp();
    void touchDown();
    void touchDragInside();
    void touchDragOutside();
    void touchDragExit();
    void touchCancel();
    void forward(unsigned event, bool highlighted);

    std::shared_ptr<UIButton> m_areaClick;
    int m_buttonType { 0 };
    std::string m_visibleTitle;
};
