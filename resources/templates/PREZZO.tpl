# The price change of the article list (PREZZO): purchase and sale price
# written on every article of the search view.
DIALOG 57 98 146 90
TITLE  "Prezzo"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   -1  STATIC "Prezzo acquisto:"  10 11 55 10 0x50000000
ITEM   101 EDIT   ""                  70 10 35 13 0x50810082
ITEM   -1  STATIC "Prezzo vendita:"   10 36 55 10 0x50000000
ITEM   102 EDIT   ""                  70 35 35 13 0x50810082
ITEM   -1  STATIC ""                   0 63 146  1 0x50001000
ITEM   201 BUTTON "&Conferma"         10 70 40 15 0x50010000
ITEM   202 BUTTON "&Annulla"          55 70 40 15 0x50010000
