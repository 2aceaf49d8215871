#pragma once
// Tables that commands create when they find them missing (the label list
// ETICHETT): the check and the creation run under the system lock, so two
// tills never create the same table at once, and a table made only in part
// never stays behind.
#include <string>

namespace velt::data {

// Makes sure the catalogue table exists: when its file is missing, creates
// it with the dictionary's structure, builds its index files (opened
// exclusively) and closes it, all under the system lock. True when the
// table exists afterwards. When creating it failed, the failure has been
// reported (notifier().error), the table's file and index files are erased,
// and the result is false. The current slot is the same afterwards.
bool CREATEONDEMAND(const std::string& table);

} // namespace velt::data
