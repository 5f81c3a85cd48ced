#pragma once

#include "platform/uikit/UIAlertViewDelegate.h"
#include "platform/uikit/UIScrollViewDelegate.h"
#include "platform/uikit/UIView.h"
#include "quiz/QuizFields.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class LabelSwitcher;
class MultiPinQuiz;
class MultichoiseQuizView;
class NSNotification;
class NSObject;
class UIActivityIndicatorView;
class UIButton;
class UIControl;
class UILabel;
class UIScrollView;
class UISwitch;
class XMLNode;

// The quiz set-up page, and once a quiz runs the host through which the main
// screen reaches it. The main screen makes one per visit to the quiz and
// shows it in a popover; Start puts the chosen quiz panel on the main screen.
// Main thread only.
class QuizView
    : public UIView
    , public UIScrollViewDelegate
    , public UIAlertViewDelegate {
public:
    static constexpr int16_t QuizTypeMultichoice = 0;
    static constexpr int16_t QuizTypeDragAndDrop = 1;
    // The tag of the alerts after which the main screen leaves quiz mode.
    static constexpr long kSetupAlertTag = 3;

    ~QuizView() override;
    void initWithFrame(CGRect frame) override;

    // Start and the running quiz.
    void startQuiz();
    void prepareQuiz(UIActivityIndicatorView* indicator);
    void addQuiz();
    void removeQuiz();
    void stopTimerWhenQuit();
    void startTimerWhenQuit();
    void endAnimationChangePart();
    void setQuizVisible(bool visible);
    bool currentQuizPage() const { return multiPinQuiz() || multiChoiceQuiz(); }

    int16_t type() const { return type_; }
    // The running panels belong to the main screen's view; the page only
    // points at them, so a panel that has gone reads nil.
    std::shared_ptr<MultiPinQuiz> multiPinQuiz() const { return multiPinQuiz_.lock(); }
    void setMultiPinQuiz(const std::shared_ptr<MultiPinQuiz>& quiz) { multiPinQuiz_ = quiz; }
    std::shared_ptr<MultichoiseQuizView> multiChoiceQuiz() const { return multiChoiceQuiz_.lock(); }
    void setMultiChoiceQuiz(const std::shared_ptr<MultichoiseQuizView>& quiz) { multiChoiceQuiz_ = quiz; }
    // The hand-over of the last accepted Start.
    const QuizFields& fields() const { return fields_; }

    // The page's controls (QuizViewLayout.cpp).
    void radioChecked(UIButton* button);
    void changeStatex(UIControl* sender);
    void setupFlags();
    void setupAreasButton();
    void didOffSystemsPins(const NSNotification& notification);
    void quitButtonDidPress();
    void touchDown(UIButton* button);
    void touchUp(UIButton* button);
    void setFrames();

    void didDismissWithButtonIndex(UIAlertView* alert, long buttonIndex) override;

    // Read by tests and the main screen.
    const std::vector<std::string>& systems() const { return systems_; }
    const std::vector<QuizFields::AreaEntry>& areas() const { return areas_; }
    const std::shared_ptr<UIButton>& startButton() const { return startButton_; }
    const std::shared_ptr<UIButton>& quitButton() const { return quitButton_; }
    const std::shared_ptr<UISwitch>& soundSwitch() const { return soundSwitch_; }
    const std::shared_ptr<UISwitch>& timerSwitch() const { return timerSwitch_; }
    const std::shared_ptr<UIView>& setupFlagsView() const { return setupFlagsView_; }
    const std::shared_ptr<UIView>& setupAreasView() const { return setupAreasView_; }
    const std::shared_ptr<UIView>& chooseFlagsBack() const { return chooseFlagsBack_; }
    const std::shared_ptr<UIView>& chooseAreasBack() const { return chooseAreasBack_; }
    const std::shared_ptr<UIButton>& setupSystems() const { return setupSystems_; }
    const std::shared_ptr<UIButton>& setupAreas() const { return setupAreas_; }
    std::vector<std::shared_ptr<LabelSwitcher>> systemRows() const;
    std::vector<std::shared_ptr<LabelSwitcher>> areaRows() const;
    bool isFlagsSetup() const { return isFlagsSetup_ != 0; }
    bool isAreasSetup() const { return isAreasSetup_ != 0; }

private:
    // QuizViewLayout.cpp
    void layOutPage();
    void readRowSources();
    void addRows();
    std::shared_ptr<UILabel> initLabelWithFrame(CGRect frame, const std::string& text);
    std::shared_ptr<UIButton> initButtonWithFrame(CGRect frame, const std::string& image);
    std::shared_ptr<UIButton> makePlainButton(CGRect frame, const std::string& title, CGFloat fontSize);
    void makeRadio(const std::string& text, long tag, CGFloat y, CGFloat boxWidth, CGFloat labelHeight);
    void flashIndicatorsSoon();
    void flashScrollIndicatorsNow();

    // QuizView.cpp
    void showAlert(const std::string& message, long tag);
    void addPartEntries(const std::shared_ptr<XMLNode>& part, QuizFields& fields) const;
    static void removeIndicator(UIActivityIndicatorView* indicator);

    int16_t type_ { QuizTypeDragAndDrop };
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UILabel> quizSetup_;
    std::shared_ptr<UIButton> quitButton_;
    std::shared_ptr<UIButton> startButton_;
    std::shared_ptr<UIView> typeBack_;
    std::shared_ptr<UILabel> typeLabel_;
    std::shared_ptr<UIView> quizTypeBack_;
    std::shared_ptr<UILabel> quizType_;
    std::shared_ptr<UISwitch> soundSwitch_;
    std::shared_ptr<UIView> chooseFlagsBack_;
    std::shared_ptr<UILabel> chooseFlags_;
    std::shared_ptr<UIButton> setupSystems_;
    std::shared_ptr<UIView> setupFlagsView_;
    std::shared_ptr<UIView> chooseAreasBack_;
    std::shared_ptr<UILabel> chooseAreas_;
    std::shared_ptr<UIButton> setupAreas_;
    std::shared_ptr<UIView> setupAreasView_;
    std::shared_ptr<UIView> timerLabelBack_;
    std::shared_ptr<UILabel> timerLabel_;
    std::shared_ptr<UISwitch> timerSwitch_;
    std::vector<std::string> systems_;
    std::vector<QuizFields::AreaEntry> areas_;
    int16_t isFlagsSetup_ { 0 };
    int16_t isAreasSetup_ { 0 };
    std::weak_ptr<MultiPinQuiz> multiPinQuiz_;
    std::weak_ptr<MultichoiseQuizView> multiChoiceQuiz_;
    // The made panel between its making and addQuiz, which hands it to the
    // main screen's view.
    std::shared_ptr<UIView> madePanel_;
    QuizFields fields_;
};
