/*
 * Builds a note's cell once and refills it for each item. initWithWidth creates the subviews and
 * must run before setData or setRowParity, which use them unchecked. setData replaces the
 * nickname, date, message and stars together, so nothing of an earlier item remains, but the row
 * colour is separate and has to be set through setRowParity.
 */
#include "notes/TablePostsCell.h"

#include "notes/PostItem.h"
#include "notes/StarsView.h"

void TablePostsCell::initWithWidth(CGFloat width, CGFloat height)
{
    initWithStyle(UITableViewCellStyleDefault, kIdentifier);
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    width_ = width;
    // Added first so that it lies behind the texts and stars.
    background_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, width, height));
    contentView()->addSubview(background_);
    nickname_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(3, 0, 10, 13));
    nickname_->setFont(UIFont::boldSystemFontOfSize(14));
    nickname_->setTextColor(UIColor::colorWithRed(0.3, 0.5, 1.0, 1.0));
    nickname_->setBackgroundColor(UIColor::clearColor());
    contentView()->addSubview(nickname_);
    date_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(0, 3, 150, 13));
    date_->setFont(UIFont::boldSystemFontOfSize(11));
    date_->setTextColor(UIColor::colorWithRed(0.3, 0.5, 0.8, 1.0));
    date_->setBackgroundColor(UIColor::clearColor());
    contentView()->addSubview(date_);
    // Ends at width - 62, which leaves 10 points before the stars.
    message_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(3, 19, width - 65, 15));
    message_->setFont(UIFont::systemFontOfSize(12));
    message_->setTextColor(UIColor::whiteColor());
    message_->setBackgroundColor(UIColor::clearColor());
    contentView()->addSubview(message_);
    // The cast picks the four-argument overload. Five 11-point stars in 50 points overlap by 1.25
    // each.
    stars_ = alloc_init<StarsView>(static_cast<void (StarsView::*)(CGRect, int, int, const std::string&)>(&StarsView::initWithFrame),
        CGRectMake(width - 52, 10, 50, 20), 11, 16, std::string("StarsSmall.png"));
    // The stars only display here; a touch must not change the rating.
    stars_->setInteractive(false);
    stars_->setUserInteractionEnabled(false);
    contentView()->addSubview(stars_);
    // Added last and as large as the cell, the clear button lies over everything else and receives
    // the taps.
    button_ = UIButton::buttonWithType(UIButtonTypeCustom);
    button_->setFrame(CGRectMake(0, 0, width, height));
    button_->setBackgroundColor(UIColor::clearColor());
    contentView()->addSubview(button_);
}

void TablePostsCell::setRowParity(long row)
{
    background_->setBackgroundColor(row % 2 ? UIColor::colorWithRed(0.25, 0.25, 0.32, 0.5) : UIColor::colorWithRed(0.37, 0.37, 0.26, 0.5));
}

void TablePostsCell::setData(const std::shared_ptr<PostItem>& item)
{
    nickname_->setText(item->nickname());
    // The fitted width is needed before the date can be placed: a nickname 40 points wide ends at
    // 43, so the date starts at 48.
    nickname_->sizeToFit();
    nickname_->setFrame(CGRectMake(3, 0, nickname_->frame().size.width, 13));
    date_->setText(item->stringDate());
    date_->setFrame(CGRectMake(CGRectGetMaxX(nickname_->frame()) + 5, 3, 150, 13));
    message_->setText(item->message());
    stars_->setVote(static_cast<int>(item->raiting()));
}
