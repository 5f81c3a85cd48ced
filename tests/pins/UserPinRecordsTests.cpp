// The one lookup of a user pin's record where the store files it (part, view,
// id), which the main screen, the pins on it and the settings list all use.
// An older or hand-edited pins file may hold a level that is no dictionary:
// there is nothing filed there, and asking never crashes.

#include "content/Store.h"
#include "pins/UserPinRecords.h"
#include "platform/foundation/Value.h"
#include "support/TemporaryAppHome.h"

#include <gtest/gtest.h>

namespace {

TEST(UserPinRecordsTest, OnlyDictionariesAreFiledRecords)
{
    TemporaryAppHome home;
    Store::resetInstance();
    auto& pins = Store::instance()->customPins();
    pins.set("Body",
        Dictionary {
            { "Anterior", Dictionary { { "1", Dictionary { { "Label", "Mine" } } }, { "2", "a stray text" } } },
            { "Lateral", "not a view" },
        });
    pins.set("Head", 7);

    struct Case {
        const char* part;
        const char* view;
        const char* id;
        bool records;
        bool record;
    };
    for (const auto& c : {
             Case { "Body", "Anterior", "1", true, true },
             Case { "Body", "Anterior", "2", true, false }, // text under an id
             Case { "Body", "Anterior", "3", true, false }, // no such id
             Case { "Body", "Lateral", "1", false, false }, // a view that is text
             Case { "Body", "Posterior", "1", false, false }, // no such view
             Case { "Head", "Anterior", "1", false, false }, // a part that is a number
             Case { "Arm", "Anterior", "1", false, false }, // no such part
         }) {
        SCOPED_TRACE(std::string(c.part) + "/" + c.view + "/" + c.id);
        EXPECT_EQ(userPinsFiledUnder(c.part, c.view) != nullptr, c.records);
        EXPECT_EQ(userPinRecordFiledUnder(c.part, c.view, c.id) != nullptr, c.record);
    }

    // The answer is the store's own record: a change made through it is the
    // pin's, as renaming and moving a pin rely on.
    userPinRecordFiledUnder("Body", "Anterior", "1")->asDictionary()->set("Label", "Renamed");
    EXPECT_EQ(pins["Body"]["Anterior"]["1"]["Label"].stringValue(), "Renamed");
    Store::resetInstance();
}

} // namespace
