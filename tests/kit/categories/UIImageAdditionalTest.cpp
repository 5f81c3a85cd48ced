#include "kit/categories/UIImageAdditional.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kit/KitFixtureBundle.h"
#include "platform/graphics/UIImage.h"

TEST(UIImageAdditional, LoadersReadAfreshAndAnswerNothingForMissingFiles)
{
    KitFixtureBundle bundle;
    UIImageRef first = imageFromResource("alert_bg.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), CGSizeMake(284, 140));
    EXPECT_NE(imageFromResource("alert_bg.png"), first) << "nothing is cached";
    EXPECT_FALSE(imageFromResource("no_such_picture.png"));

    // A picture in Documents, by name and by full path.
    std::string documents = bundle.home().file("Documents");
    std::filesystem::create_directories(documents);
    std::filesystem::copy_file(bundle.bundlePath() + "/cancel_btn.png", documents + "/shot.png");
    UIImageRef byName = newImageFromDocuments("shot.png");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->size(), CGSizeMake(127, 43));
    EXPECT_TRUE(newImageFromResourceCheckDictionary(documents + "/shot.png"));
    // Without "Documents" in it the name is looked up in the bundle.
    EXPECT_TRUE(newImageFromResourceCheckDictionary("other_btn.png"));
    EXPECT_FALSE(newImageFromResourceCheckDictionary("shot.png"));
    // With it, the name is a path as it stands, even for a bundle picture.
    EXPECT_FALSE(newImageFromResourceCheckDictionary("Documents_other_btn.png"));
}
