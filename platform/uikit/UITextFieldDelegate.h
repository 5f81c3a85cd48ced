#pragma once

#include "platform/foundation/NSString.h"

#include <string>

class UITextField;

// A field's optional messages. Ranges are UTF-8 byte offsets into the text.
class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;

    virtual bool textFieldShouldBeginEditing(UITextField* textField) { return true; }
    virtual void textFieldDidBeginEditing(UITextField* textField) { }
    virtual bool textFieldShouldEndEditing(UITextField* textField) { return true; }
    virtual void textFieldDidEndEditing(UITextField* textField) { }
    // textField:shouldChangeCharactersInRange:replacementString: - NO keeps the text as it is.
    virtual bool textField(UITextField* textField, NSRange shouldChangeCharactersInRange, const std::string& replacementString) { return true; }
    virtual bool textFieldShouldClear(UITextField* textField) { return true; }
    virtual bool textFieldShouldReturn(UITextField* textField) { return true; }
};
