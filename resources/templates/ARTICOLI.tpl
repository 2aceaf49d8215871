# The article list (ARTICOLI): the record browse of the catalogue, a
# separator line, the list's own buttons on the first row and the
# per-article commands on the second.
DIALOG 6 21 330 350
TITLE  "Articoli"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   101 TWBrowse ""              10  10 310 285 0x50B10000
ITEM   -1  STATIC   ""               0 303 330   1 0x50001000
ITEM   201 BUTTON   "&Chiudi"       10 310  40  15 0x50010000
ITEM   202 BUTTON   "&Aggiungi"     55 310  40  15 0x50010000
ITEM   203 BUTTON   "&Modifica"    100 310  40  15 0x50010000
ITEM   204 BUTTON   "&Elimina"     145 310  40  15 0x50010000
ITEM   205 BUTTON   "&Ricerca"     190 310  40  15 0x50010000
ITEM   207 BUTTON   "&Prezzo"       10 330  40  15 0x50010000
ITEM   208 BUTTON   "&Listino"      55 330  40  15 0x50010000
ITEM   209 BUTTON   "&Sottosc"     100 330  40  15 0x50010000
ITEM   210 BUTTON   "&Barre"       145 330  40  15 0x50010000
ITEM   211 BUTTON   "Caric&o"      190 330  40  15 0x50010000
ITEM   212 BUTTON   "E&tichette"   235 330  40  15 0x50010000
ITEM   206 BUTTON   "&Inventario"  280 310  40  15 0x50010000
ITEM   213 BUTTON   "&Varie"       280 330  40  15 0x50010000
