/*
 * Takes the moment from CFAbsoluteTimeGetCurrent, with no conversion of its own.
 */
#include "platform/foundation/Date.h"

#include "platform/foundation/CFAbsoluteTime.h"

Date Date::now()
{
    return Date { CFAbsoluteTimeGetCurrent() };
}
