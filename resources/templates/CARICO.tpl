# The stock load (CARICO): shop code, the article's description, sale price
# and stock shown read-only, the quantity received, and the three buttons.
DIALOG 52 61 285 130
TITLE  "Carico"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   -1  STATIC "Codice negozio:"  10  11  55 10 0x50000000
ITEM   101 EDIT   ""                 65  10  60 13 0x50810080
ITEM   -1  STATIC "Descrizione:"     10  31  40 10 0x50000000
ITEM   102 EDIT   ""                 65  30 210 13 0x50810080
ITEM   -1  STATIC "Prezzo vendita:"  10  51  55 10 0x50000000
ITEM   103 EDIT   ""                 65  50  35 13 0x50810082
ITEM   -1  STATIC "Giacenza:"       110  51  35 10 0x50000000
ITEM   104 EDIT   ""                145  50  20 13 0x50810082
ITEM   -1  STATIC ""                  0  71 285  1 0x50001000
ITEM   -1  STATIC "Quantità:"        10  81  30 10 0x50000000
ITEM   105 EDIT   ""                 65  80  20 13 0x50810082
ITEM   -1  STATIC ""                  0 103 285  1 0x50001000
ITEM   201 BUTTON "&Conferma"        10 110  40 15 0x50010000
ITEM   202 BUTTON "&Fine"            55 110  40 15 0x50010000
ITEM   203 BUTTON "&Ricerca"        100 110  40 15 0x50010000
