#pragma once
// The title of the article lists: "Articoli - " + the articles in the
// current view + " di " + all articles that are not deleted ("Articoli - 7
// di 120"). Both the catalogue window (ARTICOLI) and the picker (RICERCA1)
// show it, and recompute it after a search, an addition or a deletion: call
// articleListTitle() with the list's article table selected.
//
// The view count is the key count of the active index (the search view when
// one is in force), the total is the key count of the first index (DESCRIZ).
#include <cstdint>
#include <string>

namespace velt::articles {

std::string articleListTitle(uint64_t inView, uint64_t total);
// From the selected table: ORDKEYCOUNT() and TOTREC().
std::string articleListTitle();

} // namespace velt::articles
