#pragma once

#include "pins/SoundManager.h"
#include "platform/uikit/UIAlertViewDelegate.h"
#include "platform/uikit/UIView.h"
#include "quiz/QuizFields.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class NSNotification;
class NSTimer;
class QuizButton;
class QuizFinishPage;
class QuizView;
class UIButton;
class UIControl;
class UIImageView;
class UILabel;
class UIProgressView;
class XMLNode;

// One question: a built-in pin of one view of a part.
struct QuizQuestion {
    std::shared_ptr<XMLNode> part;
    std::string view;
    std::shared_ptr<XMLNode> point;
    std::string title;
    std::string x;
    std::string y;
};

// The multiple-choice quiz: twelve questions, each a marker on a pin of the
// picture and six answer rows, one of them right. The panel sends the main
// screen to each question's part and view, times and scores the answers and
// ends on the results page. Main thread only.
class MultichoiseQuizView
    : public UIView
    , public UIAlertViewDelegate {
public:
    static constexpr int kQuestionsPerGame = 12;
    static constexpr int kRowsPerQuestion = 6;
    static constexpr const char* kHighScoresKey = "kMultichoiceQuizHighScoresKey";

    // The panel, or nil when the chosen pins give too few questions (the
    // user has been told, and the host hears the alert's answer).
    static std::shared_ptr<MultichoiseQuizView> make(CGRect frame, bool timer, const QuizFields& fields,
        const std::shared_ptr<QuizView>& host = nullptr);
    ~MultichoiseQuizView() override;
    using UIView::initWithFrame;
    bool initWithFrame(CGRect frame, bool timer, const QuizFields& fields);

    void setFrame(CGRect frame) override;
    void setVisible(bool visible);

    // Timing.
    void startTimer();
    void stopTimer();
    void timerTick();

    // Questions on screen.
    void resetQuestions();
    int16_t newQuestion();
    void showQuestion();
    void endAnimationRotation(const NSNotification& notification);
    void endAnimationChangePart();

    // Answers and buttons.
    void answerButtonPressed(UIControl* button);
    void passButtonDidPress();
    void quitQuizByButton();
    void touchDown(UIButton* button);
    void touchUp(UIButton* button);
    void setAlphaForMC(CGFloat alpha);

    // End of game and closing.
    void showFinishPage();
    void removeFromFinishPage();
    void resetQuiz();
    void removeQuiz();
    void reset();
    void didDismissWithButtonIndex(UIAlertView* alert, long buttonIndex) override;

    // The question pool (MultichoiseQuizQuestions.cpp).
    bool generateQuestionsQueue();
    void getAllQuestions(const std::shared_ptr<XMLNode>& part, const std::map<std::string, std::string>& info);
    static std::vector<std::shared_ptr<XMLNode>> createNestedChainForPart(const std::shared_ptr<XMLNode>& part,
        std::vector<std::shared_ptr<XMLNode>> insertTo = {});
    std::vector<QuizQuestion> getQuestionsArray();

    // Properties.
    std::shared_ptr<QuizView> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<QuizView>& host) { delegate_ = host; }
    bool isTimerEnabled() const { return isTimerEnabled_; }
    void setIsTimerEnabled(bool enabled) { isTimerEnabled_ = enabled; }
    int16_t isSoundEnabled() const { return isSoundEnabled_; }
    void setIsSoundEnabled(int16_t enabled) { isSoundEnabled_ = enabled; }
    bool isNavigatingToQuestion() const { return isNavigatingToQuestion_; }
    bool isPausedWhenPortrait() const { return isPausedWhenPortrait_; }
    void setIsPausedWhenPortrait(bool paused) { isPausedWhenPortrait_ = paused; }
    bool isPausedWhenQuit() const { return isPausedWhenQuit_; }
    void setIsPausedWhenQuit(bool paused) { isPausedWhenQuit_ = paused; }
    bool isPausedWhenReset() const { return isPausedWhenReset_; }
    void setIsPausedWhenReset(bool paused) { isPausedWhenReset_ = paused; }
    bool isClosed() const { return isClosed_; }
    // The host closes a panel it tears down, so nothing left on the run loop
    // moves the main screen for a quiz that has gone.
    void setIsClosed(bool closed) { isClosed_ = closed; }

    // Read by the host and tests.
    const std::vector<QuizQuestion>& allQuestions() const { return allQuestions_; }
    const std::vector<QuizQuestion>& passedQuestionAnswers() const { return passedQuestionAnswers_; }
    const QuizQuestion* currentQuestion() const { return currentQuestion_.get(); }
    const std::vector<std::shared_ptr<QuizButton>>& currentQuestionAnswers() const { return currentQuestionAnswers_; }
    const std::vector<std::shared_ptr<QuizButton>>& nextQuestionAnswers() const { return nextQuestionAnswers_; }
    const QuizFields& fields() const { return fields_; }
    int16_t qNumber() const { return qNumber_; }
    int32_t scorePoints() const { return scorePoints_; }
    bool answered() const { return answered_; }
    bool isTimerRunning() const { return quizTimer_ != nullptr; }
    const std::shared_ptr<UIProgressView>& timerProgress() const { return timerProgress_; }
    const std::shared_ptr<UILabel>& timerLabel() const { return timerLabel_; }
    const std::shared_ptr<UILabel>& question() const { return question_; }
    const std::shared_ptr<UILabel>& score() const { return score_; }
    const std::shared_ptr<UIButton>& passButton() const { return passButton_; }
    const std::shared_ptr<UIButton>& quitButton() const { return quitButton_; }
    const std::shared_ptr<QuizFinishPage>& quizFinishPage() const { return quizFinishPage_; }
    const SoundManager::Sound& rightSound() const { return rightSound_; }
    const SoundManager::Sound& wrongSound() const { return wrongSound_; }
    // The one marker every panel shares, made on first use.
    static const std::shared_ptr<UIImageView>& marker();

private:
    void buildPanel();
    void endQuestion(double delay);
    void slideOutAndContinue();
    void aimPictureAtMarker();
    void followPanelWithPicture();
    void changeViewToQuestion();
    void fillRows();
    void drawQuestion();
    void showAlertTooFewQuestions();

    std::weak_ptr<QuizView> delegate_;
    QuizFields fields_;
    std::vector<std::pair<std::string, QuizQuestion>> allQuestionsDictionary_;
    std::vector<QuizQuestion> allQuestions_;
    std::vector<QuizQuestion> passedQuestionAnswers_;
    std::unique_ptr<QuizQuestion> currentQuestion_;
    std::vector<std::shared_ptr<QuizButton>> currentQuestionAnswers_;
    std::vector<std::shared_ptr<QuizButton>> nextQuestionAnswers_;

    std::shared_ptr<UILabel> quizLabel_;
    std::shared_ptr<UILabel> questionLabel_;
    std::shared_ptr<UILabel> timerLabel_;
    std::shared_ptr<UILabel> question_;
    std::shared_ptr<UILabel> score_;
    std::shared_ptr<UIProgressView> timerProgress_;
    std::shared_ptr<UIButton> passButton_;
    std::shared_ptr<UIButton> quitButton_;
    std::shared_ptr<NSTimer> quizTimer_;
    std::shared_ptr<QuizFinishPage> quizFinishPage_;
    SoundManager::Sound rightSound_;
    SoundManager::Sound wrongSound_;

    int16_t qNumber_ { 0 };
    int32_t scorePoints_ { 0 };
    float testTime_ { 0 };
    float questionTime_ { 0 };
    bool isTimerEnabled_ { false };
    int16_t isSoundEnabled_ { 1 };
    bool isClosed_ { false };
    bool isNavigatingToQuestion_ { false };
    bool answered_ { false };
    bool isPausedWhenPortrait_ { false };
    bool isPausedWhenQuit_ { false };
    bool isPausedWhenReset_ { false };
    // How far the picture must move right for the question's pin to show
    // beside the panel, and how far it is moved now (in step with the panel).
    CGFloat questionShift_ { 0 };
    CGFloat pictureShift_ { 0 };
};
