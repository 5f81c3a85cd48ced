#pragma once

#include "platform/uikit/UILabel.h"

#include <memory>
#include <string>

class QuizButtonProtocol;
class UIActivityIndicatorView;
class UIImageView;
class UIView;

// An answer bubble of the drag-and-drop quiz: a dark speech bubble with one
// pin title, dragged from the quiz panel onto a pin of the picture.
class MultiPinQuizButton : public UILabel {
public:
    // The argument `correct` is not used: whether a bubble is right is known
    // only once it rests on a target.
    void initWithFrame(CGRect frame, const std::string& text, bool correct);
    ~MultiPinQuizButton() override;

    void setReady();
    void setFrame(CGRect frame) override;
    void setCenter(CGPoint center) override;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

    void returnToOriginal();
    bool isInOriginPosition() const;
    bool isInRightPosition(const UIView& pin) const;
    void suckIn(const UIView& pin, bool slow);
    void setCorrect();
    void setIncorrect();
    void resetState();
    bool changeState(bool showAnswer);
    void showImage(bool showAnswer);

    const std::shared_ptr<UILabel>& label() const { return label_; }
    const std::shared_ptr<UIActivityIndicatorView>& indicator() const { return indicator_; }
    const std::shared_ptr<UIImageView>& answer() const { return answer_; }
    bool isCorrect() const { return isCorrect_; }
    void setIsCorrect(bool correct) { isCorrect_ = correct; }
    bool isSet() const { return isSet_; }
    void setIsSet(bool set) { isSet_ = set; }
    bool isFinished() const { return isFinished_; }
    void setIsFinished(bool finished) { isFinished_ = finished; }
    bool isDragging() const { return isDragging_; }
    void setIsDragging(bool dragging) { isDragging_ = dragging; }
    bool isManual() const { return isManual_; }
    void setIsManual(bool manual) { isManual_ = manual; }
    CGPoint touchStart() const { return touchStart_; }
    void setTouchStart(CGPoint point) { touchStart_ = point; }
    CGRect startFrame() const { return startFrame_; }
    void setStartFrame(CGRect frame) { startFrame_ = frame; }
    bool isIAmActive() const { return isIAmActive_; }
    void setIsIAmActive(bool active) { isIAmActive_ = active; }
    std::shared_ptr<QuizButtonProtocol> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<QuizButtonProtocol>& delegate) { delegate_ = delegate; }

    // The frame beside a pin marker where a bubble rests (in the main
    // screen's root view, or in the detail view's own coordinates).
    CGRect restingFrameBeside(const UIView& pin, bool inRootView) const;

private:
    // Another bubble owns the drag.
    bool isBlocked() const;

    std::shared_ptr<UIImageView> background_;
    std::shared_ptr<UIImageView> answer_;
    std::shared_ptr<UILabel> label_;
    std::shared_ptr<UIActivityIndicatorView> indicator_;
    bool isCorrect_ { false };
    bool isSet_ { false };
    bool isFinished_ { false };
    bool isDragging_ { false };
    bool isManual_ { false };
    CGPoint touchStart_ {};
    CGRect startFrame_ {};
    std::weak_ptr<QuizButtonProtocol> delegate_;
    bool isIAmActive_ { false };
};
