#include "platform/foundation/NSLocale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScopedLocale.h"

namespace {

using Languages = std::vector<std::string>;

// One environment, both lists: the bare languages (by which the user's files
// and the strings tables are found) and the variants a phone's list names.
TEST(Locale, RegionsCountOnlyWhereTheyNameAnotherVariant)
{
    struct Case {
        const char* lang;
        const char* language;
        Languages bare;
        Languages variants;
    } cases[] = {
        { nullptr, nullptr, { "en" }, { "en" } },
        { "C.UTF-8", "fr_CA", { "en" }, { "en" } },
        { "fr_FR.UTF-8", nullptr, { "fr" }, { "fr" } },
        { "fr_CA.UTF-8", nullptr, { "fr" }, { "fr_CA" } },
        { "en_US.UTF-8", nullptr, { "en" }, { "en" } },
        { "en_GB.UTF-8@euro", nullptr, { "en" }, { "en_GB" } },
        { "de_AT.UTF-8", "fr:fr_CA:de", { "fr", "de" }, { "fr", "fr_CA", "de", "de_AT" } },
        { "de_DE.UTF-8", "FR:fr_FR::en_GB", { "fr", "en", "de" }, { "fr", "en_GB", "de" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang ? c.lang : "(none)") + " / " + (c.language ? c.language : "(none)"));
        ScopedLocale locale(c.lang, c.language);
        EXPECT_EQ(NSLocale::preferredLanguages(), c.bare);
        EXPECT_EQ(NSLocale::preferredLanguageVariants(), c.variants);
    }
}

} // namespace
