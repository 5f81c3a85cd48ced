#pragma once

#include "platform/uikit/UIView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class UIButton;
class UILabel;

// The results page both quizzes show after their twelfth question: the score
// of the game and the best score of that kind of quiz. "Setup" is the
// quiz's to connect.
class QuizFinishPage : public UIView {
public:
    // The texts the page shows.
    struct Scores {
        std::string score;
        std::string hscore;
    };

    // The best score under the quiz's defaults key once this game counts:
    // stored (and written out) only when the game beats it.
    static int32_t bestScoreAfterGame(const std::string& key, int32_t score);
    // The page's texts for a score and a best score.
    static Scores scoresFor(int32_t score, int32_t best);

    void initWithFrame(CGRect frame, const Scores& dictionary);

    const std::shared_ptr<UIButton>& exit() const { return exit_; }
    // What "Setup" does, for a quiz that hands the page a closure rather than
    // a target of its own.
    std::function<void()> onSetup;
    void setupPressed();
    const std::shared_ptr<UILabel>& text1() const { return text1_; }
    const std::shared_ptr<UILabel>& text2() const { return text2_; }

private:
    std::shared_ptr<UIView> back_;
    std::shared_ptr<UILabel> results_;
    std::shared_ptr<UILabel> text1_;
    std::shared_ptr<UILabel> text2_;
    std::shared_ptr<UIButton> exit_;
};
