#pragma once
// Keys typed ahead: what a barcode scanner types while the window it types
// into cannot take it (a wait has disabled it, or a question stands over
// it). Such keys are kept here, in order, and given back to the window once
// it takes input again, so no scanned code is lost.
//
// Keys are kept only while some window wants them (the sales counter);
// otherwise they are dropped as before. The toolkit's wait box and the
// message boxes keep keys here; the toolkit gives them back.
#include <optional>
#include <string>
#include <vector>

namespace velt::platform {

struct TypedKey {
    int key = 0;        // the toolkit's key code (Qt's)
    int modifiers = 0;  // the toolkit's modifier flags
    std::string text;   // what the key types (UTF-8), "\r" for Enter
    friend bool operator==(const TypedKey&, const TypedKey&) = default;
};

// A window that takes typed-ahead keys opens (+1) or closes (-1). When the
// last one closes the kept keys are dropped.
void wantTypeAhead(bool open);
bool typeAheadWanted();
// Keeps the key when a window wants it (else drops it).
void keepTypedKey(const TypedKey& k);
// The first kept key (no longer kept), or nothing.
std::optional<TypedKey> takeTypedKey();
bool typedKeysPending();

// The rule of a message box for what is typed into it: digits are not an
// answer, and neither is the Enter that follows them; the digits and that
// Enter are a code scanned ahead and go to the typed-ahead keys. An Enter
// with no digits before it answers the box as usual.
class BoxKeys {
public:
    // True when the key is taken away from the box (it must not act).
    bool typed(const TypedKey& k);
    // The box closes: digits not yet followed by an Enter are kept as well.
    void closing();

private:
    std::vector<TypedKey> digits_;
};

} // namespace velt::platform
