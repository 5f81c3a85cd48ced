#pragma once

#include <memory>
#include <string>

// The user signed in to the notes service, or the fact that nobody is; kept
// in the user defaults under "systemUser". The password lives in memory
// only, for the session: it is never written to any file, and a record
// written by an older version with a "password" key is read with it and
// rewritten without it at load.
class SystemUser {
public:
    static SystemUser& instance();
    // Tests: forget the record so the next instance() loads it again.
    static void resetInstance();

    void storeToUserDefaults();
    void logout();

    // Signed in: a user ID that is a number other than -1 (an empty or
    // missing ID is nobody, not user 0).
    bool logined() const;
    bool activated() const { return activate_ == "0"; }
    // The user ID for requests: -1 when nobody is signed in.
    long long userNumber() const;

    const std::string& eMail() const { return eMail_; }
    void setEMail(std::string value) { eMail_ = std::move(value); }
    const std::string& password() const { return password_; }
    void setPassword(std::string value) { password_ = std::move(value); }
    const std::string& userID() const { return userID_; }
    void setUserID(std::string value);
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    const std::string& displayName() const { return displayName_; }
    void setDisplayName(std::string value) { displayName_ = std::move(value); }
    const std::string& activate() const { return activate_; }
    void setActivate(std::string value) { activate_ = std::move(value); }
    bool userChanged() const { return userChanged_; }
    void setUserChanged(bool changed) { userChanged_ = changed; }

private:
    SystemUser() = default;
    void load();

    std::string eMail_;
    std::string password_;
    std::string userID_ { "-1" };
    std::string name_;
    std::string displayName_;
    std::string activate_ { "0" };
    bool userChanged_ { true };
};
