#pragma once

#include "platform/uikit/UIImageView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class XMLNode;

// The orientation figure of the quick-navigation tab and the white rectangle
// on it: the figure's child is the rectangle, the rectangle's parent the
// figure. Dragging the rectangle (or tapping the figure) onto a part's area
// and lifting takes the main screen to that part.
class CUIImageViewSpec : public UIImageView {
public:
    // Geometry in the tab's coordinates.
    static constexpr CGRect kHiddenRect { { -40, -40 }, { 40, 40 } };
    static constexpr CGFloat kMirrorX = 153;
    static constexpr CGFloat kFigureBottom = 272;

    void initWithFrame(CGRect frame) override;
    void setParent(const std::shared_ptr<CUIImageViewSpec>& figure);
    void setChild(const std::shared_ptr<CUIImageViewSpec>& rectangle) { m_child = rectangle; }
    std::shared_ptr<CUIImageViewSpec> parent() const { return m_parent.lock(); }
    std::shared_ptr<CUIImageViewSpec> child() const { return m_child.lock(); }
    void updateRect(int16_t kind);
    void setAlpha(CGFloat alpha) override;
    static CGRect getRecFromNode(const std::shared_ptr<XMLNode>& whiterect);
    static float distanceBetweenTwoPoints(CGPoint a, CGPoint b);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

    const std::string& partNameSelected() const { return m_partNameSelected; }
    CGRect lastRect() const { return m_lastRect; }
    bool notCloseOnUpdate() const { return m_notCloseOnUpdate; }
    void setNotCloseOnUpdate(bool keep) { m_notCloseOnUpdate = keep; }

private:
    CUIImageViewSpec& rectangle() { return m_child.lock() ? *m_child.lock() : *this; }
    CUIImageViewSpec& figure() { return m_parent.lock() ? *m_parent.lock() : *this; }
    void hideRect();
    void fillAreaFrames();
    // Whether the main screen lets the figure act now; stops a playing movie.
    bool mainScreenAllows();
    void changePart(const std::string& header, bool inverse, CGRect best, bool closeLater);

    std::weak_ptr<CUIImageViewSpec> m_child;
    std::weak_ptr<CUIImageViewSpec> m_parent;
    std::string m_partNameSelected;
    CGRect m_lastRect {};
    std::array<CGRect, 4> m_whiteRectFrameForArea {};
    CGPoint m_start {};
    bool m_notCloseOnUpdate { false };
};
