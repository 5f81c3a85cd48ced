#pragma once

#include "platform/foundation/Value.h"
#include "platform/uikit/UIView.h"
#include "quiz/QuizButtonProtocol.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MainViewController_Pad;
class MultiPinQuizButton;
class NSNotification;
class NSTimer;
class QuizView;
class UIButton;
class UIImageView;
class UILabel;
class UIProgressView;
class XMLNode;
struct QuizFields;

// The drag-and-drop quiz: a side panel over the left half of the main screen
// with six answer bubbles, four of which belong on four pins of the picture.
// Twelve questions are drawn at construction; each is laid out, shown, timed,
// judged drop by drop, scored and revealed before the next.
class MultiPinQuiz : public UIView, public QuizButtonProtocol {
public:
    static constexpr long kDragDropTargetTag = 205;
    static constexpr int kQuestionCount = 12;

    // One right pin: its title, its position in content coordinates, its point.
    struct RightPin {
        std::string id;
        std::string x;
        std::string y;
        std::shared_ptr<XMLNode> node;
    };
    struct DragDropQuestion {
        std::string part;
        std::string view;
        std::vector<RightPin> rightPins;
        std::vector<std::string> wrongTitles;
    };
    // One right pin on screen: its bubble, its marker and its drop target.
    struct QuizPinEntry {
        std::shared_ptr<MultiPinQuizButton> button;
        std::shared_ptr<UIImageView> pin;
        std::shared_ptr<UIView> bubble;
    };

    // Made with std::make_shared, given its links below, then initialised;
    // false when the pool cannot be drawn: the quiz has then torn down what it
    // made and left quiz mode, and the caller tells the user.
    bool initWithFrame(CGRect frame, bool timer, QuizFields& fields);
    ~MultiPinQuiz() override;

    // What the host and the main screen call.
    void showButtons();
    void endAnimationChangePart();
    void endAnimationRotation(const NSNotification& notification);
    void setFrame(CGRect frame) override;
    void startTimer();
    void stopTimer();
    void suckTimerStop();
    void removeAllGenerated();
    void cleanUp();
    void removeQuiz();
    void resetQuiz();
    void removeFromFinishPage();
    void skipQuestion();
    void quit();
    MultiPinQuizButton* buttonWithPoint(CGPoint point) const;

    // Questions (pool, layout, showing).
    bool generateQuestionsQueue();
    RightPin dictFromPin(const std::shared_ptr<XMLNode>& point, const std::map<std::string, std::string>& ids) const;
    void generateButtons();
    QuizPinEntry generatePinWithDictionary(const RightPin& record, int position);
    void postGenerated();

    // The question cycle.
    void makeQuestion();
    void nextQuestion();
    void timerTick();
    void showFinishPage();
    void isBlockedReset() { isBlocked_ = false; }

    // Drops, marking and reveal.
    bool multiPinQuizButtonShouldShowAnswerImage(MultiPinQuizButton& button) override;
    void setIsButtonActive(bool active) override;
    bool isButtonActive() const override { return buttonActive_; }
    void disableUserInteractionForButtonsExcept(MultiPinQuizButton& button) override;
    bool handlesDrops() const override { return true; }
    void userDidDropButton(MultiPinQuizButton& button) override;
    void multiPinQuizButtonChangedFrameTo(MultiPinQuizButton& button, CGRect frame) override;
    void multiPinQuizButtonSuckAnimationEnded(MultiPinQuizButton& button) override;
    void buttonPosition() override;
    void checkHits();
    void quizButtonsSet();
    void showRight();
    void suckTimerStart();
    void suckTimerTick();

    // Pieces built beside the quiz: the results page (made with the panel's
    // bounds, the "score" and "hscore" texts and the action of its Setup
    // button), the main screen leaving quiz mode, and the host forgetting
    // the quiz once it has gone.
    std::function<std::shared_ptr<UIView>(CGRect, const Value&, std::function<void()>)> makeFinishPage;
    std::function<void()> onResetQuizMode;
    std::function<void()> onRemoved;

    // Accessors.
    const std::vector<DragDropQuestion>& partQuestions() const { return partQuestions_; }
    const std::shared_ptr<DragDropQuestion>& currentQuestion() const { return currentQuestion_; }
    const std::vector<std::shared_ptr<MultiPinQuizButton>>& buttons() const { return buttons_; }
    const std::vector<QuizPinEntry>& pins() const { return pins_; }
    MultiPinQuizButton* actualButton() const { return actualButton_.lock().get(); }
    void setActualButton(MultiPinQuizButton* button);
    std::shared_ptr<QuizView> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<QuizView>& host) { delegate_ = host; }
    bool isSoundEnabled() const { return isSoundEnabled_; }
    void setIsSoundEnabled(bool enabled) { isSoundEnabled_ = enabled; }
    bool isTimerEnabled() const { return isTimerEnabled_; }
    bool isClosed() const { return isClosed_; }
    void setIsClosed(bool closed) { isClosed_ = closed; }
    bool isPaused() const { return isPaused_; }
    bool isBlocked() const { return isBlocked_; }
    bool isAnswered() const { return isAnswered_; }
    bool isTransferOver() const { return isTransferOver_; }
    bool isPinsReady() const { return isPinsReady_; }
    bool needPlaceBubbles() const { return needPlaceBubbles_; }
    bool isPausedWhenQuit() const { return isPausedWhenQuit_; }
    void setIsPausedWhenQuit(bool paused) { isPausedWhenQuit_ = paused; }
    bool isPausedWhenReset() const { return isPausedWhenReset_; }
    bool inFinish() const { return inFinish_; }
    int32_t qNumber() const { return qNumber_; }
    int32_t scorePoints() const { return scorePoints_; }
    float testTime() const { return testTime_; }
    const std::shared_ptr<UIProgressView>& timerProgress() const { return timerProgress_; }
    const std::shared_ptr<UILabel>& timerLabel() const { return timerLabel_; }
    const std::shared_ptr<UILabel>& score() const { return score_; }
    const std::shared_ptr<UILabel>& question() const { return question_; }
    const std::shared_ptr<UIButton>& passButton() const { return passButton_; }
    const std::shared_ptr<UIButton>& quitButton() const { return quitButton_; }
    const std::shared_ptr<UIView>& quizFinishPage() const { return quizFinishPage_; }
    const std::shared_ptr<NSTimer>& quizTimer() const { return quizTimer_; }
    const std::shared_ptr<NSTimer>& suckTimer() const { return suckTimer_; }

    // Where the marker of a pin at a content point stands in the picture,
    // and where its bubble would point, in the detail view.
    static CGPoint markerCentreForContentPoint(CGPoint contentPoint);
    static CGPoint bubblePointForContentPoint(CGPoint contentPoint);

private:
    void makePanelContent();
    void navigateToCurrentQuestion(bool atConstruction);
    // Lays out the head of the pool with the mirror-transition flag cleared,
    // so every question's pins are computed unmirrored alike.
    void generateButtonsUnmirrored();
    void touchDown(UIButton* button);
    void touchUp(UIButton* button);
    CGFloat bubbleColumnX() const;
    CGRect slotFrame(int slot) const;
    void placeTarget(QuizPinEntry& entry) const;
    void slidePanelTo(CGFloat panelX, CGFloat detailX);
    // Moves the detail view, and the picture with it; answers the shift.
    CGFloat setDetailViewX(CGFloat x);
    bool isRightButton(const MultiPinQuizButton& button) const;
    std::shared_ptr<MainViewController_Pad> mainScreen() const;

    std::vector<DragDropQuestion> partQuestions_;
    std::vector<std::shared_ptr<MultiPinQuizButton>> buttons_;
    std::vector<int> buttonsPos_;
    std::vector<QuizPinEntry> pins_;
    std::shared_ptr<NSTimer> quizTimer_;
    std::shared_ptr<NSTimer> suckTimer_;
    std::shared_ptr<DragDropQuestion> currentQuestion_;
    QuizFields* fields_ { nullptr };
    std::shared_ptr<UILabel> quizLabel_;
    std::shared_ptr<UILabel> questionLabel_;
    std::shared_ptr<UILabel> timerLabel_;
    std::shared_ptr<UILabel> question_;
    std::shared_ptr<UILabel> score_;
    std::shared_ptr<UIView> back_;
    std::shared_ptr<UIProgressView> timerProgress_;
    std::shared_ptr<UIView> quizFinishPage_;
    std::shared_ptr<UIButton> passButton_;
    std::shared_ptr<UIButton> quitButton_;
    bool wasPaused_ { false };
    bool inFinish_ { false };
    bool isClosed_ { false };
    bool isTimerEnabled_ { false };
    bool isPaused_ { false };
    bool isBlocked_ { true };
    bool isScipped_ { false };
    bool isSoundEnabled_ { false };
    bool isAnswered_ { false };
    bool needPlaceBubbles_ { false };
    bool isTransferOver_ { false };
    bool needMakeQuestion_ { false };
    std::weak_ptr<QuizView> delegate_;
    double buttonWith_ { 138 };
    double buttonHeigth_ { 56 };
    int32_t qNumber_ { 1 };
    int32_t scorePoints_ { 0 };
    int32_t suckIndex_ { 0 };
    float testTime_ { 0 };
    bool buttonActive_ { false };
    bool isPausedWhenQuit_ { false };
    bool isPausedWhenReset_ { false };
    bool isPinsReady_ { false };
    // Not an owner: the bubble belongs to the question on screen.
    std::weak_ptr<MultiPinQuizButton> actualButton_;
};
