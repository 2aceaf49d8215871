# The quick load of the current article from the article list (CARICOART).
DIALOG 60 117 135 65
TITLE  "Carico"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   -1  STATIC "Quantità:"   10 11 30 10 0x50000000
ITEM   101 EDIT   ""            45 10 20 13 0x50810082
ITEM   -1  STATIC ""             0 38 135  1 0x50001000
ITEM   201 BUTTON "&Conferma"   10 45 40 15 0x50010001
ITEM   202 BUTTON "&Annulla"    55 45 40 15 0x50010000
