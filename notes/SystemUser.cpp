/*
 * Keeps one process-wide user record, created and loaded from the user defaults on first use.
 * Setters change memory only, so a caller that wants its changes to last must call
 * storeToUserDefaults afterwards; logout does so itself. Signed-in state is not stored separately
 * but derived from the user ID text through userNumber.
 */
#include "notes/SystemUser.h"

#include "platform/foundation/NSUserDefaults.h"

#include <charconv>
#include <memory>

namespace {

constexpr const char* kSystemUserKey = "systemUser";
std::unique_ptr<SystemUser> sharedUser;

std::string field(const Dictionary& record, std::string_view key)
{
    const Value* value = record.find(key);
    return value ? value->stringValue() : std::string();
}

} // namespace

SystemUser& SystemUser::instance()
{
    if (!sharedUser) {
        sharedUser.reset(new SystemUser);
        sharedUser->load();
    }
    return *sharedUser;
}

// References obtained from instance() dangle after this.
void SystemUser::resetInstance()
{
    sharedUser.reset();
}

void SystemUser::load()
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // With no record the members keep their initial values, that is, nobody signed in. A key
    // missing from a record reads as empty text.
    if (auto record = defaults.dictionaryForKey(kSystemUserKey)) {
        eMail_ = field(*record, "eMail");
        userID_ = field(*record, "userID");
        name_ = field(*record, "name");
        displayName_ = field(*record, "displayName");
        activate_ = field(*record, "activate");
        if (record->contains("password")) {
            // An older record kept the password in the settings file: it serves
            // this session, and the record is rewritten without it.
            password_ = field(*record, "password");
            storeToUserDefaults();
        }
    }
    userChanged_ = true;
}

void SystemUser::storeToUserDefaults()
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // Replaces the whole record, which is how an old "password" key disappears.
    defaults.setObject(Value(Dictionary {
                           { "eMail", Value(eMail_) },
                           { "userID", Value(userID_) },
                           { "name", Value(name_) },
                           { "displayName", Value(displayName_) },
                           { "activate", Value(activate_) },
                       }),
        kSystemUserKey);
    defaults.synchronize();
}

void SystemUser::logout()
{
    eMail_.clear();
    password_.clear();
    userID_ = "-1";
    name_.clear();
    displayName_.clear();
    // "0" is the value activated() takes as confirmed.
    activate_ = "0";
    storeToUserDefaults();
}

long long SystemUser::userNumber() const
{
    long long number = -1;
    auto [end, error] = std::from_chars(userID_.data(), userID_.data() + userID_.size(), number);
    // The entire text must be a number that fits: "12a", empty text and an overflowing value all
    // give -1.
    if (error != std::errc() || end != userID_.data() + userID_.size())
        return -1;
    return number;
}

bool SystemUser::logined() const
{
    return userNumber() != -1;
}

void SystemUser::setUserID(std::string value)
{
    userID_ = std::move(value);
    userChanged_ = true;
}
