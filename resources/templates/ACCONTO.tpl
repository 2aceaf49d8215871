# The counter's deposit identifier (F2): one field of 10 characters,
# "Conferma" (the default button) and "Annulla".
DIALOG 60 117 146 65
TITLE  "Acconto"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   -1  STATIC "Id acconto:"  10 11 40 10 0x50000000
ITEM   101 EDIT   ""            55 10 60 13 0x50810080
ITEM   -1  STATIC ""             0 38 146  1 0x50001000
ITEM   201 BUTTON "&Conferma"   10 45 40 15 0x50010001
ITEM   202 BUTTON "&Annulla"    55 45 40 15 0x50010000
