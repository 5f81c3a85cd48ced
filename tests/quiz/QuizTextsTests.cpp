// The quizzes' on-screen texts are keys of the bundle's strings table, so a
// translation can reach every one of them.

#include "QuizSession.h"

#include "kit/controls/LabelSwitcher.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "quiz/QuizView.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<Dictionary> stringsTable()
{
    return PropertyList::dictionaryWithContentsOfFile(NSBundle::mainBundle().bundlePath() + "/en.lproj/Localizable.strings");
}

// The texts of labels and button titles under a view, leaving out the rows
// that name systems and areas (content, not interface).
void collectTexts(const UIView& view, std::vector<std::string>& texts)
{
    for (auto& subview : view.subviews()) {
        if (dynamic_cast<LabelSwitcher*>(subview.get()))
            continue;
        if (auto* label = dynamic_cast<UILabel*>(subview.get()); label && !label->text().empty())
            texts.push_back(label->text());
        if (auto* button = dynamic_cast<UIButton*>(subview.get()); button && !button->titleForState(UIControlStateNormal).empty())
            texts.push_back(button->titleForState(UIControlStateNormal));
        collectTexts(*subview, texts);
    }
}

TEST(QuizTexts, EveryFixedTextOfTheQuizzesIsAKeyOfTheStringsTable)
{
    QuizSession session("main");
    ASSERT_TRUE(session.started());
    auto table = stringsTable();
    ASSERT_TRUE(table);
    const std::vector<std::string> keys {
        // The set-up page and its alerts.
        "Quiz Set Up", "Quit", "Start", "Quiz type", "Drag and Drop", "Multichoice", "Sound effects",
        "Choose the systems that you\nwish to be tested on. Individual\npins can be selected in Settings", "Setup", "Done",
        "Choose the areas which\nyou wish to be tested on", "Timer (get bonus scores)", "All Systems", "Quiz", "OK",
        "Please choose one or more\nsystems and areas", "Please go to Settings and select pins for this system.",
        "Selected systems have not enough pins to start drag and drop quiz.",
        // The panels, as the multiple-choice title's key is spelled (a Cyrillic "es").
        "Multi\u0441hoice", "Please identify the pin\non the image:", "Please drag the bubble to appropriate pin:", "Pass",
        "Time: 0:00", "Time:%2d:%02D", "Score: 0", "Score: %d", "%d of %d",
        "There are not enough pins in app. Quiz can't be started.",
        // The results page and the quit question.
        "Results", "Your highest score\nis: %d", "Are you sure you want\n to quit the quiz?", "No", "Yes",
    };
    for (const auto& key : keys)
        EXPECT_TRUE(table->contains(key)) << "no entry for \"" << key << "\"";
    EXPECT_EQ(NSLocalizedString("Multi\u0441hoice"), "Multichoice");

    // What the set-up page shows: every fixed text a key (the English
    // table maps each key to itself).
    auto page = session.openSetUp();
    ASSERT_TRUE(page);
    std::vector<std::string> shown;
    collectTexts(*page, shown);
    EXPECT_FALSE(shown.empty());
    for (const auto& text : shown)
        EXPECT_TRUE(table->contains(text)) << "the set-up page shows \"" << text << "\", which is no key";
}

} // namespace
