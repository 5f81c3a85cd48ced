#pragma once

#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIView.h"

// A star rating on a 0..100 scale, 20 per star, drawn from a strip of seven
// cells: 0 full, 1..4 four fifths down to one fifth filled, 5 empty, 6 the
// disabled star.
class StarsView : public UIView {
public:
    void initWithFrame(CGRect frame) override { initWithFrame(frame, 16, 23, "Stars.png"); }
    void initWithFrame(CGRect frame, int starWidth, int starHeight, const std::string& imageName);

    void setVote(int vote);
    int vote() const { return static_cast<int>(state_); }
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void setWholeStar(bool whole) { wholeStar_ = whole; }
    bool wholeStar() const { return wholeStar_; }
    void setInteractive(bool interactive) { interactive_ = interactive; }
    bool interactive() const { return interactive_; }
    void setLastError(int error) { lastError_ = error; }
    int lastError() const { return lastError_; }
    float state() const { return state_; }

    // The strip cell drawn for each of the five stars, left to right.
    std::vector<int> cellsToDraw() const;
    UIImageRef getStarByIndex(int index) const;
    // The star (1 to 5) whose picture a touch at x in the view picks.
    int starAt(CGFloat x) const;

    void drawRect(CGRect rect) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet&, UIEvent*) override { }

private:
    void setState(CGFloat x);

    UIImageRef redStars_;
    float state_ { 45 };
    int starsCount_ { 5 };
    float pers_ { 20 };
    float delta_ { 0 };
    int starWidth_ { 16 };
    int starHeight_ { 23 };
    bool enabled_ { true };
    bool wholeStar_ { false };
    bool interactive_ { true };
    int lastError_ { 0 };
};
