/*
 * Keys typed ahead wait in one process-wide queue, which fills only while the count of windows
 * wanting them is above zero, and they come back oldest first. BoxKeys holds a box's digits and
 * moves them, with the Enter that ends them, into that queue.
 */
#include "platform/typeahead.h"

#include <deque>

namespace velt::platform {

namespace {
int g_wanted = 0;
std::deque<TypedKey>& kept()
{
    static std::deque<TypedKey> k;
    return k;
}
bool isDigit(const TypedKey& k) { return k.text.size() == 1 && k.text[0] >= '0' && k.text[0] <= '9'; }
bool isEnter(const TypedKey& k) { return k.text == "\r" || k.text == "\n"; }
} // namespace

void wantTypeAhead(bool open)
{
    g_wanted += open ? 1 : -1;
    // An unmatched close is clamped at zero, and the last close also drops every kept key.
    if (g_wanted <= 0) {
        g_wanted = 0;
        kept().clear();
    }
}

bool typeAheadWanted() { return g_wanted > 0; }

void keepTypedKey(const TypedKey& k)
{
    if (typeAheadWanted()) kept().push_back(k);
}

std::optional<TypedKey> takeTypedKey()
{
    if (kept().empty()) return std::nullopt;
    TypedKey k = kept().front();
    kept().pop_front();
    return k;
}

bool typedKeysPending() { return !kept().empty(); }

bool BoxKeys::typed(const TypedKey& k)
{
    if (isDigit(k)) {
        digits_.push_back(k);
        return true;
    }
    // An Enter with no digits before it is not taken, so the box answers as usual.
    if (isEnter(k) && !digits_.empty()) {
        for (const TypedKey& d : digits_) keepTypedKey(d);
        keepTypedKey(k);
        digits_.clear();
        return true;
    }
    return false;
}

void BoxKeys::closing()
{
    for (const TypedKey& d : digits_) keepTypedKey(d);
    digits_.clear();
}

} // namespace velt::platform
