#pragma once
// The demo shop's trade: four weeks of stock loads and sales before today,
// so that a newcomer's first summary and inventory have something in them.
namespace velt::demo {

// Loads on two days a week, receipts paid cash or by card with several rows
// each (now and then a quantity or a discount), Sundays closed, one deposit
// settled a week after its sale and one still open. Written through the
// load form's and the counter's own writes with the clock set to each day,
// so stock, receipt numbers and deposits are what the shop would have made.
// The same trade every time (a fixed seed), dated relative to today. Works
// in the data directory (the working directory) on tables nobody else uses.
void fillDemoMovements();

} // namespace velt::demo
