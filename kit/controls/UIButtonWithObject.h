#pragma once

#include "platform/foundation/Value.h"
#include "platform/uikit/UIButton.h"

// A button that carries one value for its action to read (a sound's resource
// name, say). The value is a copy, so it cannot outlive what it names.
class UIButtonWithObject : public UIButton {
public:
    const Value& object() const { return object_; }
    void setObject(Value object) { object_ = std::move(object); }

private:
    Value object_;
};
