#include "notes/PublicationsView.h"

#include "notes/BlackTouchView.h"
#include "notes/EditForm.h"
#include "notes/FullMessageView.h"
#include "notes/PostForm.h"
#include "notes/RegView.h"
#include "notes/HintView.h"
#include "notes/Request.h"
#include "notes/SystemUser.h"
#include "notes/TablePostsCell.h"
#include "notes/Utilites.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/CGAffineTransform.h"
#include "platform/quartz/CALayer.h"

namespace {

UIColorRef frameColor()
{
    return UIColor::colorWithRed(0.5, 0.45, 0.45, 0.5);
}

} // namespace

std::shared_ptr<UIButton> PublicationsView::makeButton(CGRect frame, const std::string& caption)
{
    return UtilitesViews::createButtonWithFrame(frame, backView_.get(), NSLocalizedString(caption), 13, "BrownButton_n.png", "BrownButton_h.png");
}

void PublicationsView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    CGFloat W = frame.size.width;
    CGFloat H = frame.size.height;
    setBackgroundColor(UIColor::clearColor());
    backView_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, W, H));
    backView_->setBackgroundColor(UIColor::clearColor());
    addSubview(backView_);

    tblPosts_ = alloc_init<UITableView>();
    tblPosts_->initWithFrame(CGRectMake(2, 2, W - 4, H - 33), UITableViewStylePlain);
    tblPosts_->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    tblPosts_->layer()->setBorderWidth(1);
    tblPosts_->layer()->setBorderColor(frameColor()->CGColor());
    tblPosts_->layer()->setCornerRadius(5);
    tblPosts_->setBackgroundColor(UIColor::colorWithRed(0.2, 0.17, 0.17, 0.5));
    tblPosts_->setDataSource(self<PublicationsView>());
    tblPosts_->setDelegate(self<PublicationsView>());
    backView_->addSubview(tblPosts_);

    lblNoRecords_ = UtilitesViews::createLabelWithFrame(CGRectMake(0, 0, W - 4, H - 33), tblPosts_.get(), 13,
        NSLocalizedString("Still have no records for this pin"), NSTextAlignmentCenter);
    lblNoRecords_->setHidden(true);

    vwTableSplash_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(2, 2, W - 4, H - 33));
    vwTableSplash_->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.6));
    vwTableSplash_->setAlpha(0);
    vwTableSplash_->setHidden(true);
    backView_->addSubview(vwTableSplash_);
    indTblPost_ = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
    indTblPost_->setFrame(CGRectMake(0, 0, 20, 20));
    indTblPost_->setCenter(CGPointMake((W - 4) / 2, (H - 33) / 2));
    // It spins only while the splash shows (showTableSplash): spinning
    // unseen, it would have the window composed at every display beat for
    // as long as the program runs.
    vwTableSplash_->addSubview(indTblPost_);

    btnRefresh_ = makeButton(CGRectMake(0, H - 31, 60, 25), "Refresh");
    btnRefresh_->addTarget(self<PublicationsView>(), &PublicationsView::onRefreshClick, UIControlEventTouchUpInside);

    vwPageControl_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(50, H - 31, 150, 30));
    vwPageControl_->setBackgroundColor(UIColor::clearColor());
    vwPageControl_->setTransform(CGAffineTransformMakeScale(0.8, 0.8));
    backView_->addSubview(vwPageControl_);
    pgcTopNew_ = alloc_init<UIPageControl>(&UIPageControl::initWithFrame, CGRectMake(0, 8, 150, 30));
    pgcTopNew_->setNumberOfPages(3);
    pgcTopNew_->setCurrentPage(0);
    pgcTopNew_->addTarget(self<PublicationsView>(), &PublicationsView::onPageControlClick, UIControlEventTouchUpInside);
    vwPageControl_->addSubview(pgcTopNew_);
    lblTop50_ = UtilitesViews::createLabelWithFrame(CGRectMake(35, 10, 40, 20), vwPageControl_.get(), 13, NSLocalizedString("TOP"), NSTextAlignmentCenter);
    lblNew50_ = UtilitesViews::createLabelWithFrame(CGRectMake(72, -2, 45, 20), vwPageControl_.get(), 13, NSLocalizedString("NEW"), NSTextAlignmentCenter, UIColor::grayColor());
    lblMyPosts_ = UtilitesViews::createLabelWithFrame(CGRectMake(120, 10, 45, 20), vwPageControl_.get(), 13, NSLocalizedString("MINE"), NSTextAlignmentLeft, UIColor::grayColor());

    lblUserName_ = UtilitesViews::createLabelWithFrame(CGRectMake(W - 210, H - 26, 100, 20), backView_.get(), 13, "", NSTextAlignmentRight);
    // The bar leaves a signed-in nickname little room: it shrinks a little before its tail is cut.
    lblUserName_->setAdjustsFontSizeToFitWidth(true);
    lblUserName_->setMinimumFontSize(10);
    btnLogin_ = makeButton(CGRectMake(W - 122, H - 31, 60, 25), "Login");
    btnLogin_->addTarget(self<PublicationsView>(), &PublicationsView::registerNewUser, UIControlEventTouchUpInside);
    btnPost_ = makeButton(CGRectMake(W - 60, H - 31, 60, 25), "Post");
    btnPost_->addTarget(self<PublicationsView>(), &PublicationsView::onPostClick, UIControlEventTouchUpInside);
    // On a panel narrower than the phone's screen the page labels at their
    // usual place run into Login: they move left until they sit in the middle
    // of the gap between Refresh and Login (the labels lie 20 points right of
    // the page control's centre).
    const CGFloat gapMiddle = (CGRectGetMaxX(btnRefresh_->frame()) + 2 + btnLogin_->frame().origin.x) / 2;
    if (gapMiddle - 20 < vwPageControl_->center().x)
        vwPageControl_->setCenter(CGPointMake(gapMiddle - 20, vwPageControl_->center().y));
    btnRefreshFrame_ = btnRefresh_->frame();
    btnLoginFrame_ = btnLogin_->frame();
    btnPostFrame_ = btnPost_->frame();
    vwPageControlFrame_ = vwPageControl_->frame();

    dataManager_ = DataManager::instance();
    dataManager_->setDelegate(self<PublicationsView>());

    buildSubScreens(W, H);
    vwHint_ = alloc_init<HintView>(&HintView::initWithFrame, CGRectMake(0, H - 3, W, 15));
    addSubview(vwHint_);
    vwHint_->beginAnimation();
    returnFromScreen();
}

PublicationsView::~PublicationsView()
{
    if (indTblPost_)
        indTblPost_->stopAnimating();
}

const std::vector<std::shared_ptr<PostItem>>& PublicationsView::currentList() const
{
    long page = std::clamp<long>(pgcTopNew_->currentPage(), 0, 2);
    return postItems_[page];
}

void PublicationsView::show(const std::string& pinTitle, bool scrollAnimation)
{
    auto owner = owner_.lock();
    if (!owner || !owner->view() || owner->view()->alpha() != 1)
        return;
    backView_->setAlpha(1);
    vwHint_->setHint(NSLocalizedString("Refresh to get new messages"));
    for (UIView* screen : std::initializer_list<UIView*> { fullMessageView_.get(), vwRegistration_.get(), vwPost_.get(), vwEdit_.get() })
        screen->setAlpha(0);
    vwPost_->txtMessage()->setText("");
    pinTitle_ = pinTitle;
    postItems_ = dataManager_->messagesForPin(pinTitle);
    auto self = this->self<PublicationsView>();
    NSRunLoop::mainRunLoop().post([self, scrollAnimation] { self->updateTable(scrollAnimation); });
    updateUIState();
}

void PublicationsView::hide()
{
    setHidden(true);
    hideKeyboard();
}

void PublicationsView::hideKeyboard()
{
    if (touchBack_) {
        touchBack_->close();
        touchBack_ = nullptr;
    }
    vwRegistration_->hideKeyboard();
    vwPost_->hideKeyboard();
    vwEdit_->hideKeyboard();
}

void PublicationsView::updateTable(bool animated)
{
    tblPosts_->reloadData();
    bool empty = currentList().empty();
    if (!empty)
        tblPosts_->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0), UITableViewScrollPositionBottom, animated);
    lblNoRecords_->setHidden(!empty);
}

long PublicationsView::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(currentList().size());
}

std::optional<CGFloat> PublicationsView::heightForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath)
{
    auto& list = currentList();
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(list.size()))
        return 20;
    return static_cast<int>(list[indexPath.row]->heightWithFontSize(12, tableView->frame().size.width));
}

std::shared_ptr<UITableViewCell> PublicationsView::cellForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<TablePostsCell>(tableView->dequeueReusableCellWithIdentifier(TablePostsCell::kIdentifier));
    if (!cell) {
        cell = alloc_init<TablePostsCell>(&TablePostsCell::initWithWidth, tableView->frame().size.width,
            heightForRowAtIndexPath(tableView, indexPath).value_or(20));
        cell->button()->addTarget(self<PublicationsView>(), &PublicationsView::onMessageClick, UIControlEventTouchUpInside);
    }
    cell->setRowParity(indexPath.row);
    auto& list = currentList();
    if (indexPath.row >= 0 && indexPath.row < static_cast<long>(list.size()))
        cell->setData(list[indexPath.row]);
    cell->button()->setTag(indexPath.row);
    return cell;
}

void PublicationsView::onPageControlClick()
{
    long page = pgcTopNew_->currentPage();
    lblTop50_->setTextColor(page == 0 ? UIColor::whiteColor() : UIColor::grayColor());
    lblNew50_->setTextColor(page == 1 ? UIColor::whiteColor() : UIColor::grayColor());
    lblMyPosts_->setTextColor(page == 2 ? UIColor::whiteColor() : UIColor::grayColor());
    auto& user = SystemUser::instance();
    if (page == 2 && user.userChanged()) {
        updateTableManual(false);
        user.setUserChanged(false);
    }
    updateTable(false);
}

void PublicationsView::onRefreshClick()
{
    updateTableManual(true);
}

void PublicationsView::updateTableManual(bool manual)
{
    if (!vwTableSplash_->isHidden())
        return;
    dataManager_->updateTable(manual);
    updateTable(false);
}

void PublicationsView::willBeginFillTable(const std::string&)
{
    showTableSplash(true);
}

void PublicationsView::didFinishUpdateTableWithErrors(int top, int, int mine)
{
    // The server answered MINE (with notes or none) after any change the
    // edit form had made: the cache holds it, and returns need not refresh.
    if (vwEdit_ && (mine == 0 || mine == 3))
        vwEdit_->setWasEdited(false);
    // 3 is the server's empty answer: the cache now holds no notes for the
    // pin, and the list must say so (after deleting the pin's last note it
    // would go on showing it). Those lists are read as cached: the empty
    // table would otherwise start the next refresh, and so on for ever.
    if (top == 3 || (top == 0 && formWithUnsentText())) {
        // Showing the pin again would also close an open form and empty it:
        // the fresh lists go in behind it instead.
        postItems_ = dataManager_->cachedMessages();
        auto self = this->self<PublicationsView>();
        NSRunLoop::mainRunLoop().post([self] { self->updateTable(true); });
    } else if (top == 0) {
        show(pinTitle_, true);
    }
}

void PublicationsView::didFinishRequest(const std::shared_ptr<Request>& request)
{
    if (request->intParameter(1) == 3)
        showTableSplash(false);
}

void PublicationsView::showTableSplash(bool show)
{
    auto splash = vwTableSplash_;
    if (show) {
        splash->setAlpha(0);
        splash->setHidden(false);
        CGPoint centre = CGPointMake(splash->bounds().size.width / 2, splash->bounds().size.height / 2);
        if (currentList().empty())
            centre.y += 30;
        indTblPost_->setCenter(centre);
        indTblPost_->startAnimating();
        UIView::animateWithDuration(0.3, [splash] { splash->setAlpha(1); });
    } else {
        auto spinner = indTblPost_;
        UIView::animateWithDuration(0.3, [splash] { splash->setAlpha(0); }, [splash, spinner](bool) {
            // Unless a new refresh showed it again meanwhile.
            if (splash->alpha() != 0)
                return;
            splash->setHidden(true);
            spinner->stopAnimating();
        });
    }
}

void PublicationsView::updateUIState()
{
    auto& user = SystemUser::instance();
    if (user.logined()) {
        CGRect post = btnPost_->frame();
        btnLogin_->setFrame(CGRectMake(post.origin.x - 40, btnLoginFrame_.origin.y, 40, btnLoginFrame_.size.height));
        btnLogin_->setTitle("...", UIControlStateNormal);
        lblUserName_->setText(user.displayName());
        lblUserName_->sizeToFit();
        // The page labels take about 95 of the bar's points: on the 300-point
        // panel a nickname of a few letters reached MINE. The name gets the
        // room the labels leave (cut at its tail), and the labels themselves,
        // which sit right of their page control's centre, are centred in the
        // gap between Refresh and the name.
        constexpr CGFloat kClearance = 2;
        CGFloat left = CGRectGetMaxX(btnRefresh_->frame()) + kClearance;
        CGFloat right = btnLogin_->frame().origin.x - kClearance;
        CGRect labels = pageLabelsExtent();
        CGRect name = lblUserName_->frame();
        name.size.width = std::clamp<CGFloat>(right - left - labels.size.width - 2 * kClearance, 0, name.size.width);
        name.origin.x = right - name.size.width;
        name.origin.y = bounds().size.height - 26;
        lblUserName_->setFrame(name);
        CGFloat shift = (left + name.origin.x) / 2 - CGRectGetMidX(labels);
        vwPageControl_->setCenter(CGPointMake(vwPageControl_->center().x + shift, vwPageControl_->center().y));
    } else {
        btnLogin_->setFrame(btnLoginFrame_);
        btnLogin_->setTitle(NSLocalizedString("Login"), UIControlStateNormal);
        lblUserName_->setText("");
        vwPageControl_->setFrame(vwPageControlFrame_);
    }
}

CGRect PublicationsView::pageLabelsExtent() const
{
    CGRect extent = CGRectNull;
    for (const auto& label : { lblTop50_, lblNew50_, lblMyPosts_ }) {
        CGRect bounds = label->bounds();
        CGRect text = label->textRectForBounds(bounds, 1);
        if (label->textAlignment() == NSTextAlignmentCenter)
            text.origin.x += (bounds.size.width - text.size.width) / 2;
        else if (label->textAlignment() == NSTextAlignmentRight)
            text.origin.x += bounds.size.width - text.size.width;
        extent = CGRectUnion(extent, label->convertRectToView(text, backView_.get()));
    }
    return extent;
}
