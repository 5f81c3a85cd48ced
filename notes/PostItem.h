#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/NSObject.h"

#include <string>

// One note as the notes panel shows it.
class PostItem : public NSObject {
public:
    void init() override { date_ = Date::now(); }
    void initWithDate(Date date) { date_ = date; }

    // The row height in a table cell of that width: the text wrapped by words
    // in the system font of that size, plus the size and 10, at most 35.
    float heightWithFontSize(float fontSize, float cellWidth) const;
    // "(yyyy-MM-dd HH:mm:ss)"
    std::string stringDate() const;
    // The date pattern of the notes server and the cache.
    static Date dateFromText(const std::string& text);

    const std::string& nickname() const { return nickname_; }
    void setNickname(std::string value) { nickname_ = std::move(value); }
    const std::string& message() const { return message_; }
    void setMessage(std::string value) { message_ = std::move(value); }
    const Date& date() const { return date_; }
    int flags() const { return flags_; }
    void setFlags(int value) { flags_ = value; }
    int messID() const { return messID_; }
    void setMessID(int value) { messID_ = value; }
    float raiting() const { return raiting_; }
    void setRaiting(float value) { raiting_ = value; }

private:
    std::string nickname_;
    std::string message_;
    Date date_ {};
    int flags_ { 0 };
    int messID_ { 0 };
    float raiting_ { 0 };
};
