#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextFieldDelegate.h"

// Ends editing on return, as the notes forms and the index search do, and
// counts the returns.
class ReturningDelegate : public NSObject, public UITextFieldDelegate {
public:
    bool textFieldShouldReturn(UITextField* field) override
    {
        ++returns;
        field->resignFirstResponder();
        return true;
    }
    int returns { 0 };
};
