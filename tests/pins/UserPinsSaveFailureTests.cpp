// The user's pins on a disk that takes no more: the saves of a drop and a
// rename fail, the user is told once and why, the pins stay in the store, the
// file on disk stays the last good one, and the next save that works writes
// them all, so a restart finds them.

#include "PinsSession.h"
#include "UserPinsDriver.h"
#include "support/FileSizeLimit.h"

#include "platform/foundation/NSData.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIAlertView.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::shared_ptr<UIAlertView>> saveFailureAlerts()
{
    std::vector<std::shared_ptr<UIAlertView>> found;
    for (auto& alert : UIAlertView::visibleAlerts())
        if (alert->title() == "Pins Not Saved")
            found.push_back(alert);
    return found;
}

// Files of the folder whose name holds `part`.
std::vector<std::string> filesNamedWith(const std::string& folder, const std::string& part)
{
    std::vector<std::string> found;
    for (auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(part) != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

// Small enough that no property list of the user's fits: every save fails,
// as on a full disk.
constexpr rlim_t kFullDisk = 64;

} // namespace

TEST(UserPinsSaveFailure, AFullDiskIsToldOnceAndThePinsAreSavedByTheNextSaveThatWorks)
{
    std::unique_ptr<HomeSnapshot> afterSave;
    {
        PinsSession session("main");
        ASSERT_TRUE(session.started());
        showPinsWithPopover(session);
        dropPinNamed(session, CGPointMake(150, 200), "Spleen");
        const std::string documents = session.home().file("Documents");
        const std::string pinsFile = documents + "/custompins_en.plist";
        auto lastGood = stringWithContentsOfFile(pinsFile);
        ASSERT_TRUE(lastGood && lastGood->find("Spleen") != std::string::npos);
        ASSERT_TRUE(saveFailureAlerts().empty());

        {
            FileSizeLimit fullDisk(kFullDisk);
            showPinsWithPopover(session);
            // The drop saves, and so does the rename that follows.
            dropPinNamed(session, CGPointMake(120, 160), "Liver");
        }
        auto alerts = saveFailureAlerts();
        ASSERT_EQ(alerts.size(), 1u) << "told once for the run of failed saves";
        EXPECT_NE(alerts[0]->message().find(std::strerror(EFBIG)), std::string::npos) << alerts[0]->message();
        auto* pins = userPinsFiledUnder("Body", "Anterior");
        ASSERT_TRUE(pins && pins->find("2"));
        EXPECT_EQ(field(*pins->find("2")->asDictionary(), "Label"), "Liver") << "kept in the store";
        EXPECT_EQ(stringWithContentsOfFile(pinsFile), lastGood) << "the file stays the last good one";
        EXPECT_TRUE(filesNamedWith(documents, ".tmp-").empty());
        EXPECT_TRUE(filesNamedWith(documents, ".corrupt").empty());
        alerts[0]->tapButtonAtIndex(0);
        session.host().advance(0.5);

        // The next change that can be written saves what the failed ones could not.
        showPinsWithPopover(session);
        dropPinNamed(session, CGPointMake(180, 240), "Kidney");
        auto saved = stringWithContentsOfFile(pinsFile).value_or("");
        for (auto name : { "Spleen", "Liver", "Kidney" })
            EXPECT_NE(saved.find(name), std::string::npos) << name;
        EXPECT_TRUE(saveFailureAlerts().empty()) << "a save that works says nothing";
        afterSave = std::make_unique<HomeSnapshot>(session);

        // A new run of failures is told again.
        {
            FileSizeLimit fullDisk(kFullDisk);
            showPinsWithPopover(session);
            dropPinNamed(session, CGPointMake(200, 300), "Heart");
        }
        EXPECT_EQ(saveFailureAlerts().size(), 1u);
    }
    PinsSession restarted("main", afterSave->path());
    ASSERT_TRUE(restarted.started());
    auto* pins = userPinsFiledUnder("Body", "Anterior");
    ASSERT_TRUE(pins);
    std::vector<std::string> labels;
    for (auto& [id, record] : *pins)
        labels.push_back(field(*record.asDictionary(), "Label"));
    EXPECT_EQ(labels, (std::vector<std::string> { "Spleen", "Liver", "Kidney" }));
}
