# The settlement of a deposit (F3 at the counter): its identifier and the
# date of its sale.
DIALOG 60 117 146 85
TITLE  "Rientro acconto"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   -1  STATIC "Id acconto:"  10 11 40 10 0x50000000
ITEM   101 EDIT   ""            55 10 60 13 0x50810080
ITEM   -1  STATIC "Data:"        10 31 20 10 0x50000000
ITEM   102 EDIT   ""            55 30 35 13 0x50810080
ITEM   -1  STATIC ""             0 58 146  1 0x50001000
ITEM   201 BUTTON "&Conferma"   10 65 40 15 0x50010000
ITEM   202 BUTTON "&Annulla"    55 65 40 15 0x50010000
