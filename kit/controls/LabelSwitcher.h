#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UIView.h"

class UILabel;
class UISwitch;

// A row of a two-line white label and a switch scaled to 0.6, starting on.
class LabelSwitcher : public UIView {
public:
    void initWithFrame(CGRect frame, const std::string& text);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::shared_ptr<UISwitch>& switcher() const { return switcher_; }
    void setSwitcher(std::shared_ptr<UISwitch> switcher) { switcher_ = std::move(switcher); }

    // The row's label, whose colour the owner changes.
    std::shared_ptr<UILabel> label;

private:
    std::string name_;
    std::shared_ptr<UISwitch> switcher_;
};
