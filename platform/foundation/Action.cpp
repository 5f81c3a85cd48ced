/*
 * Compares actions by live target, selector and, on request, argument.
 */
#include "platform/foundation/Action.h"

bool Action::hasTarget(const NSObject* object) const
{
    auto strong = target_.lock();
    return strong && strong.get() == object;
}

bool Action::matches(const Action& other, bool compareArgument) const
{
    auto mine = target_.lock();
    auto theirs = other.target_.lock();
    // Actions whose targets have gone match nothing, not even each other.
    if (!mine || mine != theirs || !(selector_ == other.selector_))
        return false;
    if (!compareArgument)
        return true;
    // Without a comparer on both sides, only the presence of an argument is compared.
    if (!argumentsEqual_ || !other.argumentsEqual_)
        return argument_.has_value() == other.argument_.has_value();
    return argumentsEqual_(argument_, other.argument_);
}

bool Action::objectsEqual(const NSObject* left, const NSObject* right)
{
    if (!left || !right)
        return left == right;
    return left->isEqual(*right);
}
