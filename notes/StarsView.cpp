/*
 * Turns a rating into a row of star pictures and a touch back into a rating. Both setVote and the
 * touch handlers write state_ and request a redraw; drawRect then takes the cell numbers from
 * cellsToDraw and cuts each picture with getStarByIndex. The star size and gap fixed at
 * initialization serve drawing and touch lookup alike, so both agree on where a star lies.
 */
#include "notes/StarsView.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/CGImage.h"
#include "platform/uikit/UITouch.h"

#include <algorithm>
#include <cmath>

void StarsView::initWithFrame(CGRect frame, int starWidth, int starHeight, const std::string& imageName)
{
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::clearColor());
    redStars_ = UIImage::imageNamed(imageName);
    starWidth_ = starWidth;
    starHeight_ = starHeight;
    // Four gaps share what five stars leave: 100 points with 16-point stars gives 5 each. A frame
    // narrower than the stars gives a negative gap, and they overlap.
    delta_ = (frame.size.width - 5 * starWidth_) / 4;
}

void StarsView::setVote(int vote)
{
    state_ = static_cast<float>(vote);
    // Snaps to the nearest whole star: 45 becomes 40, 50 becomes 60.
    if (wholeStar_)
        state_ = std::round(vote / 20.0f) * 20;
    setNeedsDisplay();
}

void StarsView::setEnabled(bool enabled)
{
    enabled_ = enabled;
    auto self = this->self<StarsView>();
    // The captured strong pointer keeps the view alive until the posted redraw request has run.
    NSRunLoop::mainRunLoop().post([self] { self->setNeedsDisplay(); });
}

std::vector<int> StarsView::cellsToDraw() const
{
    std::vector<int> cells;
    float remaining = state_;
    for (int n = 1; n <= starsCount_; ++n) {
        int cell;
        if (remaining >= pers_) {
            cell = 0;
            remaining -= pers_;
        } else if (remaining == 0) {
            cell = starsCount_;
        } else {
            // The star where the rating ends. For 45, two full stars leave 5, floor(5 * 5 / 20 +
            // 0.5) is 1 fifth, and the row is 0, 0, 4, 5, 5. In whole-star mode a remainder of 10
            // or more fills the star.
            if (wholeStar_)
                cell = remaining * starsCount_ >= 50 ? 0 : starsCount_;
            else
                cell = starsCount_ - static_cast<int>(std::floor(remaining * starsCount_ / pers_ + 0.5f));
            remaining = 0;
        }
        // A negative remainder, from a touch left of the view, would otherwise run past the empty
        // cell.
        cells.push_back(enabled_ ? std::clamp(cell, 0, starsCount_) : starsCount_ + 1);
    }
    return cells;
}

UIImageRef StarsView::getStarByIndex(int index) const
{
    if (!redStars_)
        return nullptr;
    if (!enabled_)
        index = starsCount_ + 1;
    // The crop is in the image's pixels, while star sizes are in points.
    CGFloat scale = redStars_->scale();
    auto cell = CGImageCreateWithImageInRect(redStars_->CGImage(),
        CGRectMake(index * starWidth_ * scale, 0, starWidth_ * scale, starHeight_ * scale));
    return cell ? UIImage::imageWithCGImage(cell, scale) : nullptr;
}

void StarsView::drawRect(CGRect)
{
    CGFloat y = static_cast<int>(bounds().size.height) / 2 - starHeight_ / 2;
    auto cells = cellsToDraw();
    for (size_t n = 0; n < cells.size(); ++n) {
        if (auto star = getStarByIndex(cells[n]))
            star->drawInRect(CGRectMake((delta_ + starWidth_) * n, y, starWidth_, starHeight_));
    }
}

void StarsView::setState(CGFloat x)
{
    if (!interactive_)
        return;
    if (wholeStar_)
        state_ = starAt(x) * pers_;
    else
        state_ = static_cast<float>(x * 100 / bounds().size.width);
    setNeedsDisplay();
}

int StarsView::starAt(CGFloat x) const
{
    // Rounding x * 100 / width to whole stars puts the boundary between two
    // values in the middle of a star's picture, half a star off: a touch on
    // a star's left half picked the star before it. A touch picks the star
    // drawn under it instead, each gap split between its two neighbours.
    CGFloat pitch = delta_ + starWidth_;
    if (pitch <= 0)
        return 1;
    // With 16-point stars and gaps of 5, x = 18 gives star 1 and x = 19 gives star 2. Touches
    // beyond either end pick the end star.
    auto star = static_cast<long>(std::floor((x + delta_ / 2) / pitch)) + 1;
    return static_cast<int>(std::clamp<long>(star, 1, starsCount_));
}

void StarsView::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    if (auto touch = touches.anyObject())
        setState(touch->locationInView(this).x);
}

void StarsView::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    if (auto touch = touches.anyObject())
        setState(touch->locationInView(this).x);
}
