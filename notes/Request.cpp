/*
 * Holds a request's parameters as text-or-number variants and converts them on reading, so a
 * handler can ask for either form whichever was stored.
 */
#include "notes/Request.h"

#include "notes/PinClientDelegate.h"

// Writes delegate_ without the mutex, so it must run before another thread can reach the request.
void Request::initWithName(std::string name, std::vector<Parameter> parameters, std::weak_ptr<PinClientDelegate> delegate)
{
    name_ = std::move(name);
    parameters_ = std::move(parameters);
    delegate_ = std::move(delegate);
}

std::string Request::stringParameter(size_t index) const
{
    if (index >= parameters_.size())
        return {};
    if (auto text = std::get_if<std::string>(&parameters_[index]))
        return *text;
    return std::to_string(std::get<long long>(parameters_[index]));
}

long long Request::intParameter(size_t index) const
{
    if (index >= parameters_.size())
        return 0;
    if (auto number = std::get_if<long long>(&parameters_[index]))
        return *number;
    return std::atoll(std::get<std::string>(parameters_[index]).c_str());
}

std::shared_ptr<PinClientDelegate> Request::delegate() const
{
    std::lock_guard lock(delegateMutex_);
    // Null once the receiver is gone; otherwise the returned pointer keeps it alive while the
    // caller uses it.
    return delegate_.lock();
}

void Request::setDelegate(std::weak_ptr<PinClientDelegate> delegate)
{
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

bool Request::isSameRequest(const Request& other) const
{
    // Text "5" and number 5 differ, and the delegate takes no part.
    return name_ == other.name_ && parameters_ == other.parameters_;
}
