#pragma once

#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIControl.h"

#include <memory>
#include <string>

class CNNavigationBar;
class UIImageView;
class UILabel;
class XMLNode;

// The chevron at the right end of a crumb.
class CNArrow : public UIView {
public:
    void drawRect(CGRect rect) override;
};

// One crumb of the breadcrumb bar: a part's header (after the view's name on
// the last crumb), or the home picture on the first one. A crumb too narrow
// for its place shows "..." instead.
class CNItem : public UIControl {
public:
    void init() override;
    void initWithTitle(const std::string& title, const std::string& subtitle);

    // Text and picture.
    void setTitle(const std::string& title);
    void setSubtitle(const std::string& subtitle);
    void hideSubtitle();
    void setImage(const UIImageRef& image);
    void setFirst(bool first);
    void setEnabled(bool enabled) override;

    // Geometry: start, width and end of the frame.
    float startx() const;
    float width() const;
    float lastx() const;
    void updateSize();
    void updateSizeAtOriginX(int x);

    // The chevron and the "...".
    void showArrow();
    void showArrowNotAnimated();
    void hideArrowNotAnimated();
    void showShortEtcAtRight(bool right);
    void hideShortEtc();
    bool hiddenEtc() const;
    bool rightEtc() const { return m_rightEtc; }

    bool first() const { return m_first; }
    bool isFirst() const { return m_first; }
    int type() const { return m_type; }
    const std::string& title() const { return m_title; }
    const std::string& subtitle() const { return m_subtitle; }
    const UIImageRef& image() const { return m_image; }
    // The text the crumb shows ("view: header" or the header alone).
    std::string shownText() const;
    std::shared_ptr<XMLNode> object() const { return m_object.lock(); }
    void setObject(const std::shared_ptr<XMLNode>& object) { m_object = object; }
    std::shared_ptr<CNNavigationBar> parent() const { return m_parent.lock(); }
    void setParent(const std::shared_ptr<CNNavigationBar>& parent) { m_parent = parent; }
    const std::shared_ptr<CNArrow>& arrow() const { return m_arrow; }
    const std::shared_ptr<UILabel>& etcLabel() const { return m_etcLabel; }

private:
    void touchDown();
    void touchUpInside();
    void touchEndedOutside();
    void restoreLook();
    // The label or the picture, whichever the crumb shows.
    std::shared_ptr<UIView> contentView() const;
    CGFloat contentWidth() const;

    std::shared_ptr<UILabel> m_etcLabel;
    std::shared_ptr<UILabel> m_labelView;
    std::shared_ptr<UIImageView> m_imageView;
    std::shared_ptr<CNArrow> m_arrow;
    bool m_first { false };
    bool m_hiddenSubtitle { false };
    bool m_rightEtc { false };
    int m_type { 0 };
    UIImageRef m_image;
    std::string m_title;
    std::string m_subtitle;
    std::weak_ptr<CNNavigationBar> m_parent;
    std::weak_ptr<XMLNode> m_object;
};
