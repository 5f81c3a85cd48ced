/*
 * Ties together the lazy loading of a screen's view, the hooks a subclass overrides and the
 * two-way link between presenting and presented controllers. view() drives loadView and
 * viewDidLoad, while the root view's window changes become the four appearance hooks, with
 * moveAnimated_ as their argument. A dismissal can be asked of either controller, as each can
 * reach the other.
 */
#pragma once

#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIResponder.h"

#include <functional>
#include <memory>
#include <string>

class UIView;
class UIWindow;

// Says how a controller's view comes and goes. The style is read from the presented controller,
// once for the way in and again for the way out, so it can be changed in between.
enum UIModalTransitionStyle {
    UIModalTransitionStyleCoverVertical = 0,
    UIModalTransitionStyleFlipHorizontal,
    UIModalTransitionStyleCrossDissolve,
    UIModalTransitionStylePartialCurl,
};

enum UIModalPresentationStyle {
    UIModalPresentationFullScreen = 0,
    UIModalPresentationPageSheet,
    UIModalPresentationFormSheet,
    UIModalPresentationCurrentContext,
};

// Owns one screen's root view, made on first use (loadView, then
// viewDidLoad), hears when it appears and disappears, and presents other
// controllers full screen over its own.
class UIViewController : public UIResponder {
public:
    ~UIViewController() override;
    void init() override { }
    // Our screens are built in code: the name is kept for the subclass's loadView.
    virtual void initWithNibName(const std::string& nibName);
    const std::string& nibName() const { return nibName_; }

    // Loads the view when there is none; ask isViewLoaded to find out without loading.
    const std::shared_ptr<UIView>& view();
    void setView(const std::shared_ptr<UIView>& view);
    bool isViewLoaded() const { return static_cast<bool>(view_); }

    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewDidUnload() { }
    virtual void viewWillAppear(bool animated) { }
    virtual void viewDidAppear(bool animated) { }
    virtual void viewWillDisappear(bool animated) { }
    virtual void viewDidDisappear(bool animated) { }
    virtual void didReceiveMemoryWarning() { }
    // Portrait only.
    virtual bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) { return orientation == UIInterfaceOrientationPortrait; }
    UIInterfaceOrientation interfaceOrientation() const { return UIInterfaceOrientationPortrait; }

    // Modal presentation, full screen.
    UIModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(UIModalTransitionStyle style) { modalTransitionStyle_ = style; }
    UIModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(UIModalPresentationStyle style) { modalPresentationStyle_ = style; }
    void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated, std::function<void()> completion);
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion);
    void presentModalViewController(const std::shared_ptr<UIViewController>& controller, bool animated) { presentViewController(controller, animated, nullptr); }
    void dismissModalViewControllerAnimated(bool animated) { dismissViewControllerAnimated(animated, nullptr); }
    std::shared_ptr<UIViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<UIViewController> presentingViewController() const { return presenting_.lock(); }

    UIResponder* nextResponder() const override;

    // Told by the root view as it enters or leaves a window.
    void viewWillMoveToWindow(UIWindow* newWindow);
    void viewDidMoveToWindow();

private:
    void transition(const std::shared_ptr<UIView>& incoming, const std::shared_ptr<UIView>& outgoing, UIModalTransitionStyle style,
        bool presenting, bool animated, std::function<void()> done);

    // Null until the first view() or setView call.
    std::shared_ptr<UIView> view_;
    std::string nibName_;
    // Strong: the presenter keeps the controller it shows alive until the dismissal has ended.
    std::shared_ptr<UIViewController> presented_;
    // Weak, since a strong link back would form a cycle with presented_ and neither controller
    // would be freed.
    std::weak_ptr<UIViewController> presenting_;
    UIModalTransitionStyle modalTransitionStyle_ { UIModalTransitionStyleCoverVertical };
    UIModalPresentationStyle modalPresentationStyle_ { UIModalPresentationFullScreen };
    // The window state last reported to the subclass; comparing with it makes viewDidAppear and
    // viewDidDisappear alternate.
    bool inWindow_ { false };
    // Raised only while presenting or dismissing moves a view, so a root view moved in any other
    // way reports its hooks as not animated.
    bool moveAnimated_ { false };
};
