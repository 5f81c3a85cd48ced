/*
 * Walks the store's nested dictionaries by part, view and id. A null from one level passes through
 * the next, so callers check only the final result.
 */
#include "pins/UserPinRecords.h"

#include "content/Store.h"
#include "platform/foundation/Value.h"

namespace {

Dictionary* dictionaryIn(Dictionary* parent, const std::string& key)
{
    auto* value = parent ? parent->find(key) : nullptr;
    return value ? value->asDictionary() : nullptr;
}

} // namespace

Dictionary* userPinsFiledUnder(const std::string& part, const std::string& view)
{
    return dictionaryIn(dictionaryIn(&Store::instance()->customPins(), part), view);
}

Value* userPinRecordFiledUnder(const std::string& part, const std::string& view, const std::string& id)
{
    auto* records = userPinsFiledUnder(part, view);
    auto* record = records ? records->find(id) : nullptr;
    // Returns the Value itself, after checking that it holds a dictionary.
    return record && record->asDictionary() ? record : nullptr;
}
