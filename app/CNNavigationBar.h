#pragma once

#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <string>
#include <vector>

class XMLNode;

// One crumb of the breadcrumb bar: a part with its title, the first one with
// the home picture.
class CNItem : public NSObject {
public:
    bool isFirst() const { return m_first; }
    void setFirst(bool first) { m_first = first; }
    const std::shared_ptr<XMLNode>& object() const { return m_object; }
    void setObject(std::shared_ptr<XMLNode> object) { m_object = std::move(object); }
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const UIImageRef& image() const { return m_image; }
    void setImage(UIImageRef image) { m_image = std::move(image); }

private:
    bool m_first { false };
    std::shared_ptr<XMLNode> m_object;
    std::string m_title;
    UIImageRef m_image;
};

// The breadcrumb bar of the current part path. So far it keeps its crumbs
// and its maximum width.
class CNNavigationBar : public UIView {
public:
    void setMaxSize(CGFloat width) { m_maxSize = width; }
    CGFloat maxSize() const { return m_maxSize; }
    void setDelegate(const std::shared_ptr<NSObject>& delegate) { m_delegate = delegate; }
    void addItem(const std::shared_ptr<CNItem>& item) { m_items.push_back(item); }
    const std::vector<std::shared_ptr<CNItem>>& items() const { return m_items; }

private:
    CGFloat m_maxSize { 0 };
    std::weak_ptr<NSObject> m_delegate;
    std::vector<std::shared_ptr<CNItem>> m_items;
};
