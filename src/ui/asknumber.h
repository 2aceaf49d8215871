#pragma once
// ASKNUMBER: the small dialogs that ask for one number (the counter's
// quantity, discount and total by hand, the number of labels of an article,
// the quantity of a quick load): a template with one right-aligned field
// (id 101), "&Conferma" (201) and "&Annulla" (202).
#include <optional>

namespace velt {

struct NumberDialog {
    const char* templateName;  // "QUANTITA", "BARREART" ...
    const char* varname;       // the field's variable name
    const char* picture;       // "999", "@E 99,999.99"
    bool minus;                // the minus key is accepted
    bool notZero;              // zero is refused on confirmation ("Campo non valido.")
};

// The value confirmed, or nothing when cancelled.
std::optional<double> ASKNUMBER(const NumberDialog& form, double initial);

} // namespace velt
