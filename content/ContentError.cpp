/*
 * Builds the message text, taking a line of 0 or less as no place.
 */
#include "content/ContentError.h"

std::string ContentError::description() const
{
    if (line <= 0)
        return path + ": " + message;
    return path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}
