#pragma once

#include "notes/DataManager.h"
#include "notes/DataManagerDelegate.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIPageControl.h"
#include "platform/uikit/UITableView.h"
#include "platform/uikit/UITableViewDataSource.h"
#include "platform/uikit/UITableViewDelegate.h"
#include "platform/uikit/UIView.h"

class BlackTouchView;
class EditForm;
class FullMessageView;
class HintView;
class PostForm;
class RegView;

// What the notes panel needs of the information bubble that hosts it.
class PublicationsViewOwner {
public:
    virtual ~PublicationsViewOwner() = default;
    virtual UIView* view() = 0;
    virtual void placeAboveKeyboard() { }
    virtual void returnToOldCenter() { }
    // The main screen's right-hand host view, under the typing overlay.
    virtual UIView* overlayHost() { return nullptr; }
    // The main screen's root view: it takes no touches while a registration is sent.
    virtual UIView* mainView() { return nullptr; }
};

// The Public Notes tab: the TOP, NEW and MINE notes of the selected pin from
// the local cache, with paging, refresh, the loading splash, the signed-in
// user's name and the hint line.
class PublicationsView : public UIView, public DataManagerDelegate, public UITableViewDataSource, public UITableViewDelegate {
public:
    void initWithFrame(CGRect frame) override;
    ~PublicationsView() override;

    void setOwner(const std::shared_ptr<PublicationsViewOwner>& owner) { owner_ = owner; }
    std::shared_ptr<PublicationsViewOwner> owner() const { return owner_.lock(); }
    // Shows the notes of the pin with that title (the pin button's title).
    void show(const std::string& pinTitle, bool scrollAnimation);
    void hide();
    void hideKeyboard();

    void returnFromScreen();
    void registerNewUser();
    void updateUIState();
    void showBlackTouchView(const std::string& tag);
    void touchBack(const std::string& tag);

    // The sub-screens' common moves: the list fades out under an opening one;
    // a closing one fades out while the list returns, then the list takes over.
    void openSubScreen();
    void closeSubScreen(UIView& screen);
    // A form's field starts or ends typing: the overlay over the main screen
    // and the bubble lifted above the keyboard, and back.
    void beginTyping(const std::string& tag, double liftDelay = 0);
    void endTyping();

    void onRefreshClick();
    void onPostClick();
    void onPageControlClick();
    void onMessageClick(UIButton* sender);
    void updateTableManual(bool manual);
    void updateTable(bool animated);
    void showTableSplash(bool show);

    // DataManagerDelegate
    void willBeginFillTable(const std::string& name) override;
    void didFinishUpdateTableWithErrors(int top, int latest, int mine) override;
    void didFinishRequest(const std::shared_ptr<Request>& request) override;

    // Table
    long numberOfRowsInSection(UITableView*, long) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) override;
    std::optional<CGFloat> heightForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) override;

    void touchesBegan(const UITouchSet&, UIEvent*) override { }
    void touchesEnded(const UITouchSet&, UIEvent*) override { }

    const std::shared_ptr<UIView>& backView() const { return backView_; }
    const std::shared_ptr<DataManager>& dataManager() const { return dataManager_; }
    const std::shared_ptr<HintView>& vwHint() const { return vwHint_; }
    const std::shared_ptr<UITableView>& tblPosts() const { return tblPosts_; }
    const std::shared_ptr<UIPageControl>& pgcTopNew() const { return pgcTopNew_; }
    const std::shared_ptr<UILabel>& lblNoRecords() const { return lblNoRecords_; }
    const std::shared_ptr<UILabel>& lblUserName() const { return lblUserName_; }
    const std::shared_ptr<UIButton>& btnLogin() const { return btnLogin_; }
    const std::shared_ptr<UIButton>& btnRefresh() const { return btnRefresh_; }
    const std::shared_ptr<UIButton>& btnPost() const { return btnPost_; }
    const std::shared_ptr<UIView>& vwTableSplash() const { return vwTableSplash_; }
    const std::shared_ptr<UIView>& vwPageControl() const { return vwPageControl_; }
    const DataManager::Lists& postItems() const { return postItems_; }
    const std::shared_ptr<PostForm>& vwPost() const { return vwPost_; }
    const std::shared_ptr<EditForm>& vwEdit() const { return vwEdit_; }
    const std::shared_ptr<FullMessageView>& fullMessageView() const { return fullMessageView_; }
    const std::shared_ptr<RegView>& vwRegistration() const { return vwRegistration_; }
    const std::shared_ptr<BlackTouchView>& blackTouchView() const { return touchBack_; }
    // The list of the page on screen.
    const std::vector<std::shared_ptr<PostItem>>& currentList() const;
    // The texts of the TOP, NEW and MINE labels, in the list part's coordinates.
    CGRect pageLabelsExtent() const;

private:
    std::shared_ptr<UIButton> makeButton(CGRect frame, const std::string& caption);
    void buildSubScreens(CGFloat W, CGFloat H);
    // The post or edit form is open: it may hold words the user has not sent.
    bool formWithUnsentText() const;

    std::weak_ptr<PublicationsViewOwner> owner_;
    std::shared_ptr<UIView> backView_;
    std::shared_ptr<UITableView> tblPosts_;
    std::shared_ptr<UIPageControl> pgcTopNew_;
    std::shared_ptr<UIView> vwPageControl_;
    std::shared_ptr<UILabel> lblTop50_, lblNew50_, lblMyPosts_;
    std::shared_ptr<UILabel> lblUserName_;
    std::shared_ptr<UILabel> lblNoRecords_;
    std::shared_ptr<UIButton> btnRefresh_, btnLogin_, btnPost_;
    CGRect btnRefreshFrame_ {}, btnLoginFrame_ {}, btnPostFrame_ {}, vwPageControlFrame_ {};
    std::shared_ptr<UIView> vwTableSplash_;
    std::shared_ptr<UIActivityIndicatorView> indTblPost_;
    DataManager::Lists postItems_;
    std::shared_ptr<DataManager> dataManager_;
    std::shared_ptr<HintView> vwHint_;
    std::shared_ptr<BlackTouchView> touchBack_;
    std::shared_ptr<PostForm> vwPost_;
    std::shared_ptr<EditForm> vwEdit_;
    std::shared_ptr<FullMessageView> fullMessageView_;
    std::shared_ptr<RegView> vwRegistration_;
    std::string pinTitle_;
};
