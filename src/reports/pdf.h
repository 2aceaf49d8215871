#pragma once
// Choosing the PDF file a document is written into: the save dialog ("Salva
// in", filter "File PDF (*.pdf)", starting in the current directory, the
// document name plus ".pdf" proposed), the ".pdf" rule (added unless the
// extension is PDF in any case) and, for an existing file, the question
// "Il file <name> già esiste. Lo sovrascrivo?". Used by SAVEPDF and by a
// job printed straight on the PDF printer. Nothing when the user cancelled
// or refused to overwrite.
#include <optional>
#include <string>

namespace velt::reports {

std::optional<std::string> askPdfFile(const std::string& document);

// The name with ".pdf" added unless its extension already is PDF.
std::string withPdfExtension(const std::string& name);

// How long SAVEPDF waits for the written file to be readable.
inline constexpr int kPdfWaitMs = 30000;

} // namespace velt::reports
