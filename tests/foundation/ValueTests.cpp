/*
 * Pins down how the dynamic value type behaves: dictionaries keep their order, copies are
 * independent, reads convert leniently, and equality goes by value or content. Literals convert
 * implicitly, so the nested braces in the tests build the containers directly.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

TEST(Value, DictionaryKeepsInsertionOrderAndPlaceOnOverwrite)
{
    Dictionary dictionary { { "b", 1 }, { "a", 2 }, { "c", 3 } };
    // Overwriting may change the type, here from a number to text, and the key stays in second
    // place.
    dictionary.set("a", "two");
    dictionary.set("d", 4.5);
    EXPECT_EQ(dictionary.allKeys(), (std::vector<std::string> { "b", "a", "c", "d" }));
    EXPECT_TRUE(dictionary.remove("b"));
    EXPECT_FALSE(dictionary.remove("b"));
    EXPECT_EQ(dictionary.allKeys(), (std::vector<std::string> { "a", "c", "d" }));
    EXPECT_EQ(dictionary["a"].stringValue(), "two");
    EXPECT_EQ(dictionary["c"].intValue(), 3);
    EXPECT_TRUE(dictionary["missing"].isNull());

    // Equality ignores order.
    Dictionary reordered { { "d", 4.5 }, { "c", 3 }, { "a", "two" } };
    EXPECT_EQ(dictionary, reordered);
}

TEST(Value, NestedContainersAreEditedInPlaceAndCopiedDeeply)
{
    Value root = Dictionary { { "pins", Array { 1, 2 } } };
    Value copy = root;
    // The pointers reach into root itself, so the append changes root. The copy taken before it
    // must still count two.
    root.asDictionary()->find("pins")->asArray()->push_back("three");
    EXPECT_EQ(root["pins"].count(), 3u);
    EXPECT_EQ(copy["pins"].count(), 2u);
    EXPECT_EQ(root["pins"][2].stringValue(), "three");
    // A subscript beyond the end, or by key on an array, gives a null value instead of failing.
    EXPECT_TRUE(root["pins"][9].isNull());
    EXPECT_TRUE(root["pins"]["not a dictionary"].isNull());
}

TEST(Value, CoercingReads)
{
    // Text is read by its leading number, so "12.5kg" gives 12 and 12.5, and "YES" gives 0
    // although it is true as a boolean. Converting 2.75 to an integer cuts it to 2.
    struct Case {
        Value value;
        bool boolean;
        int integer;
        double real;
        std::string text;
    } cases[] = {
        { Value(), false, 0, 0, "" },
        { true, true, 1, 1, "1" },
        { 42, true, 42, 42, "42" },
        { 2.75, true, 2, 2.75, "2.75" },
        { "12.5kg", true, 12, 12.5, "12.5kg" },
        { "YES", true, 0, 0, "YES" },
        { "no", false, 0, 0, "no" },
        { " -3", true, -3, -3, " -3" },
        { Data { 1, 2 }, false, 0, 0, "" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.boolValue(), c.boolean);
        EXPECT_EQ(c.value.intValue(), c.integer);
        EXPECT_DOUBLE_EQ(c.value.doubleValue(), c.real);
        EXPECT_EQ(c.value.stringValue(), c.text);
    }
}

TEST(Value, NumbersCompareByValueOtherTypesByContent)
{
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_EQ(Value(true), Value(1));
    // Equality does not convert text, even though "1" would read as the integer 1.
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(Value(1.5), Value(1));
    EXPECT_EQ(Value(Date { 5 }), Value(Date { 5 }));
    EXPECT_NE(Value(Array { 1, 2 }), Value(Array { 2, 1 }));
    EXPECT_EQ(Value(), Value(nullptr));
}
