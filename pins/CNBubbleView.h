#pragma once

#include "platform/uikit/UIView.h"

#include <cstdint>

// The information bubble's shape: a strip of rounded tabs over a rounded
// body, the selected tab joined to the body as one dark shape.
class CNBubbleView : public UIView {
public:
    void initWithFrame(CGRect frame) override;

    int16_t currentTab() const { return currentTab_; }
    int16_t tabsCount() const { return tabsCount_; }
    int16_t width() const { return static_cast<int16_t>(frame().size.width - 2); }
    int16_t height() const { return static_cast<int16_t>(frame().size.height - 32); }
    void setCount(int16_t count);
    void selectTab(int16_t tab);
    void setFrame(CGRect frame) override;

    void drawRect(CGRect rect) override;

protected:
    bool drawsWithDrawRect() const override { return true; }

private:
    int16_t currentTab_ { 0 };
    int16_t tabsCount_ { 3 };
};
