#pragma once

#include "platform/uikit/UIBarAppearance.h"
#include "platform/uikit/UITextFieldDelegate.h"
#include "platform/uikit/UITextInputTraits.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <string>

class UIButton;
class UISearchBarDelegate;
class UITextField;

// A 44-point bar with a rounded search field and, when asked, a "Cancel"
// button. The field's editing is reported to the delegate as the search
// bar's own; the return key is "Search" and does not give up the keyboard
// (the delegate decides, with resignFirstResponder).
class UISearchBar : public UIView, public UITextFieldDelegate {
public:
    static constexpr CGFloat kHeight = 44;

    void initWithFrame(CGRect frame) override;

    const std::string& text() const;
    void setText(const std::string& text);
    const std::string& placeholder() const;
    void setPlaceholder(const std::string& placeholder);
    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows, bool animated = false);
    UIBarStyle barStyle() const { return barStyle_; }
    void setBarStyle(UIBarStyle style);
    const UIColorRef& tintColor() const { return tintColor_; }
    void setTintColor(UIColorRef color);
    const UIColorRef& barTintColor() const { return barTintColor_; }
    void setBarTintColor(UIColorRef color);
    // The traits of the search field.
    UITextInputTraits& textInputTraits();

    std::shared_ptr<UISearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UISearchBarDelegate>& delegate) { delegate_ = delegate; }

    const std::shared_ptr<UITextField>& searchField() const { return field_; }
    const std::shared_ptr<UIButton>& cancelButton() const { return cancelButton_; }

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const;

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

    // The field's messages, answered as the search bar.
    bool textFieldShouldBeginEditing(UITextField* textField) override;
    void textFieldDidBeginEditing(UITextField* textField) override;
    void textFieldDidEndEditing(UITextField* textField) override;
    bool textFieldShouldReturn(UITextField* textField) override;

protected:
    bool drawsWithDrawRect() const override { return true; }

private:
    void textChanged();
    void cancelPressed();

    std::weak_ptr<UISearchBarDelegate> delegate_;
    std::shared_ptr<UITextField> field_;
    std::shared_ptr<UIButton> cancelButton_;
    UIColorRef tintColor_;
    UIColorRef barTintColor_;
    UIBarStyle barStyle_ { UIBarStyleDefault };
    bool showsCancelButton_ { false };
};
