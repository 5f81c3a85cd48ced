#pragma once

#include <memory>

#include "platform/uikit/UIButton.h"

// A button that carries one object for its action to read. The object is not
// held: its owner keeps it alive while the button may use it.
class UIButtonWithObject : public UIButton {
public:
    std::shared_ptr<NSObject> object() const { return object_.lock(); }
    void setObject(const std::shared_ptr<NSObject>& object) { object_ = object; }

private:
    std::weak_ptr<NSObject> object_;
};
