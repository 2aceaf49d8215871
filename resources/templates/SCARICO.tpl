# The sales counter (SCARICO): the code field, the list of the current
# sale, the buttons along the bottom and the grand total; the row keys F5
# to F8 have buttons at the top. Only the code field and the list are tab
# stops, and the list gives the focus straight back.
DIALOG 8 19 340 350
TITLE  "Scarico"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   -1  STATIC   "Codice:"         10  11  26  10 0x50000000
ITEM   101 EDIT     ""                40  10  56  13 0x50810080
ITEM   102 TWBrowse ""                10  30 320 285 0x50B10000
ITEM   -1  STATIC   ""                 0 323 340   1 0x50001000
ITEM   201 BUTTON   "&Fine"           10 330  35  15 0x50000000
ITEM   202 BUTTON   "&Elimina"        50 330  35  15 0x50000000
ITEM   203 BUTTON   "&Scarico"        90 330  35  15 0x50000000
ITEM   204 BUTTON   "&Annulla"       130 330  35  15 0x50000000
ITEM   205 BUTTON   "&Ricerca"       170 330  35  15 0x50000000
ITEM   206 BUTTON   "&Carico"        210 330  35  15 0x50000000
ITEM   -1  STATIC   "Totale:"        270 331  20  10 0x50000000
ITEM   103 EDIT     ""               290 330  41  13 0x50800082
ITEM   207 BUTTON   "F5 - Quantità"  120  10  50  15 0x50000000
ITEM   208 BUTTON   "F6 - Sconto"    180  10  50  15 0x50000000
ITEM   209 BUTTON   "F7 - Su"        255  10  35  15 0x50000000
ITEM   210 BUTTON   "F8 - Giù"       295  10  35  15 0x50000000
