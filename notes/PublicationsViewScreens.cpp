// The notes panel's side of its four sub-screens: making them, opening and
// closing them, the typing overlay, and what the list does on their return.
#include "notes/PublicationsView.h"

#include "notes/BlackTouchView.h"
#include "notes/EditForm.h"
#include "notes/FullMessageView.h"
#include "notes/HintView.h"
#include "notes/PostForm.h"
#include "notes/RegView.h"
#include "notes/SystemUser.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSRunLoop.h"

// initWithFrame() calls this after adding backView_ and before adding the hint line, so the four
// screens lie above the list and below the hint. They are all made once, up front, because show(),
// hideKeyboard() and formWithUnsentText() use them without a null check.
void PublicationsView::buildSubScreens(CGFloat W, CGFloat H)
{
    CGRect frame = CGRectMake(0, 0, W, H);
    auto self = this->self<PublicationsView>();
    fullMessageView_ = alloc_init<FullMessageView>(&FullMessageView::initWithFrame, frame);
    fullMessageView_->setOwner(self);
    vwRegistration_ = alloc_init<RegView>(&RegView::initWithFrame, frame);
    vwRegistration_->setOwner(self);
    vwPost_ = alloc_init<PostForm>(&PostForm::initWithFrame, frame);
    vwPost_->setOwner(self);
    vwEdit_ = alloc_init<EditForm>(&EditForm::initWithFrame, frame);
    vwEdit_->setOwner(self);
    for (UIView* screen : std::initializer_list<UIView*> { fullMessageView_.get(), vwRegistration_.get(), vwPost_.get(), vwEdit_.get() }) {
        screen->setAlpha(0);
        addSubview(screen->self<UIView>());
    }
}

// Alpha is the open flag here: a closed form stays in the view tree at alpha 0.
bool PublicationsView::formWithUnsentText() const
{
    return vwPost_->alpha() > 0 || vwEdit_->alpha() > 0;
}

void PublicationsView::openSubScreen()
{
    auto back = backView_;
    UIView::animateWithDuration(0.2, [back] { back->setAlpha(0); });
}

// The captured shared pointers keep both views alive until the animation block has run.
// returnFromScreen() does not wait for the fade, so a refresh it starts can overlap the 0.2 s.
void PublicationsView::closeSubScreen(UIView& screen)
{
    auto shown = screen.self<UIView>();
    auto back = backView_;
    UIView::animateWithDuration(0.2, [shown, back] {
        shown->setAlpha(0);
        back->setAlpha(1);
    });
    returnFromScreen();
}

void PublicationsView::onPostClick()
{
    if (!vwTableSplash_->isHidden())
        return;
    openSubScreen();
    vwPost_->show();
}

// Ignored while the splash is up: formWithUnsentText() does not count this screen, so a refresh
// ending with top 0 could close it through show().
void PublicationsView::registerNewUser()
{
    if (!vwTableSplash_->isHidden())
        return;
    openSubScreen();
    vwRegistration_->show();
}

void PublicationsView::onMessageClick(UIButton* sender)
{
    auto& list = currentList();
    // The tag is the row set when the cell was filled, and the list may have been replaced since:
    // with three notes left, tag 3 is dropped. A null sender becomes -1 and is dropped too.
    long row = sender ? sender->tag() : -1;
    if (row < 0 || row >= static_cast<long>(list.size()))
        return;
    openSubScreen();
    if (pgcTopNew_->currentPage() == 2)
        vwEdit_->showWithItem(list[row]);
    else
        fullMessageView_->showWithItem(list[row]);
}

void PublicationsView::returnFromScreen()
{
    vwHint_->setHint(NSLocalizedString("Refresh to get new messages"));
    auto& user = SystemUser::instance();
    // On the other pages the flag is left set, and onPageControlClick() acts on it when MINE is
    // opened.
    if (pgcTopNew_->currentPage() == 2 && user.userChanged()) {
        onRefreshClick();
        user.setUserChanged(false);
    }
    // Until a refresh has brought the MINE list that holds the change
    // (didFinishUpdateTableWithErrors): this one may be refused (a refresh
    // still showing its splash, the 15 s rule), and the list would show the
    // note as it was until the user refreshed.
    if (vwEdit_ && vwEdit_->wasEdited())
        onRefreshClick();
}

void PublicationsView::showBlackTouchView(const std::string& tag)
{
    auto owner = owner_.lock();
    UIView* host = owner ? owner->overlayHost() : nullptr;
    touchBack_ = alloc_init<BlackTouchView>(&BlackTouchView::initWithFrame, CGRectZero);
    // The panel holds the overlay, so a strong pointer in the overlay's callback would make a
    // cycle.
    std::weak_ptr<PublicationsView> weak = self<PublicationsView>();
    touchBack_->showOnView(host, owner ? owner->view() : nullptr, [weak](const std::string& tag) {
        if (auto panel = weak.lock())
            panel->touchBack(tag);
    }, tag);
}

void PublicationsView::touchBack(const std::string&)
{
    hideKeyboard();
}

void PublicationsView::beginTyping(const std::string& tag, double liftDelay)
{
    showBlackTouchView(tag);
    // The lift may run after the bubble has gone, hence the weak pointer; a delay of 0 lifts at
    // once, within this call.
    std::weak_ptr<PublicationsViewOwner> weakOwner = owner_;
    auto lift = [weakOwner] {
        if (auto owner = weakOwner.lock())
            owner->placeAboveKeyboard();
    };
    if (liftDelay > 0)
        NSRunLoop::mainRunLoop().dispatchAfter(liftDelay, lift);
    else
        lift();
}

void PublicationsView::endTyping()
{
    touchBack("");
    if (auto owner = owner_.lock())
        owner->returnToOldCenter();
}
