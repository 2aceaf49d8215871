#pragma once
// The toolkit's look on top of the platform style: a push button with the
// keyboard focus always shows it (a cashier must see where Enter acts),
// also when the focus was placed by the program and not moved with Tab.
namespace velt {

// Installs the style on the application once (needs the QApplication).
void installToolkitStyle();

} // namespace velt
