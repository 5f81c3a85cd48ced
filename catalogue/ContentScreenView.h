#pragma once

#include "platform/uikit/UIScrollViewDelegate.h"
#include "platform/uikit/UIView.h"

#include <functional>
#include <memory>
#include <string>

class UIActivityIndicatorView;
class UIButton;
class UIImageView;
class UILabel;
class UINavigationBar;
class UIScrollView;
class UIToolbar;
class UnderLineButton;

// The other-products page: a titled bar, the scrolling tiles, a spinner until
// the catalogue is there (or, when it could not be fetched, a message saying
// so), a bottom bar (Contact, Done) and the Contact panel with the support
// address and telephone numbers.
class ContentScreenView
    : public UIView
    , public UIScrollViewDelegate {
public:
    void initWithFrame(CGRect frame) override;

    // The orientation is not used: the page is laid out for portrait.
    void setFramesForOrientation(int orientation, bool animated);
    void showContacts();
    void hideContacts();
    void setIndicatorAlpha(float alpha);
    // Shows (in place of the spinner) or hides the message that the catalogue is unavailable.
    void setCatalogueUnavailable(bool unavailable);
    std::shared_ptr<UILabel> createLabelWithTextAndAddToContactView(const std::string& text);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;

    const std::shared_ptr<UINavigationBar>& toolbarTop() const { return m_toolbarTop; }
    const std::shared_ptr<UIToolbar>& toolbarBottom() const { return m_toolbarBottom; }
    const std::shared_ptr<UIScrollView>& contentView() const { return m_contentView; }
    const std::shared_ptr<UIActivityIndicatorView>& notAllowInternetIndicator() const { return m_notAllowInternetIndicator; }
    const std::shared_ptr<UILabel>& unavailableLabel() const { return m_unavailableLabel; }
    const std::shared_ptr<UIImageView>& contactsView() const { return m_contactsView; }
    const std::shared_ptr<UnderLineButton>& emailInfo() const { return m_emailInfo; }
    const std::shared_ptr<UILabel>& phoneInfo1() const { return m_phoneInfo1; }
    const std::shared_ptr<UILabel>& phoneInfo2() const { return m_phoneInfo2; }
    const std::shared_ptr<UIButton>& closeContactButton() const { return m_closeContactButton; }

    // The bottom bar's buttons and the address, for the controller.
    std::function<void()> onContact;
    std::function<void()> onDone;
    std::function<void()> onSendEmail;

private:
    void contactPressed();
    void donePressed();
    void addressPressed();
    void buildContactPanel();

    std::shared_ptr<UINavigationBar> m_toolbarTop;
    std::shared_ptr<UIToolbar> m_toolbarBottom;
    std::shared_ptr<UIScrollView> m_contentView;
    std::shared_ptr<UIActivityIndicatorView> m_notAllowInternetIndicator;
    std::shared_ptr<UILabel> m_unavailableLabel;
    std::shared_ptr<UIImageView> m_contactsView;
    std::shared_ptr<UILabel> m_email;
    std::shared_ptr<UILabel> m_phone;
    std::shared_ptr<UnderLineButton> m_emailInfo;
    std::shared_ptr<UILabel> m_phoneInfo1;
    std::shared_ptr<UILabel> m_phoneInfo2;
    std::shared_ptr<UIButton> m_closeContactButton;
};
