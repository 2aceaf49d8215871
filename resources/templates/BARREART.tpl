# The number of labels of the current article for the label list (BARREART).
DIALOG 60 117 145 65
TITLE  "Barre"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   -1  STATIC "N. etichette:"  10 11 45 10 0x50000000
ITEM   101 EDIT   ""               60 10 20 13 0x50810082
ITEM   -1  STATIC ""                0 38 145  1 0x50001000
ITEM   201 BUTTON "&Conferma"      10 45 40 15 0x50010001
ITEM   202 BUTTON "&Annulla"       55 45 40 15 0x50010000
