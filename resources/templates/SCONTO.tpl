# The counter's row dialog "Sconto": one right-aligned field, "Conferma"
# (the default button) and "Annulla".
DIALOG 60 117 146 65
TITLE  "Sconto"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   -1  STATIC "Sconto:"     10 11 25 10 0x50000000
ITEM   101 EDIT   ""           40 10 15 13 0x50810082
ITEM   -1  STATIC ""            0 38 146  1 0x50001000
ITEM   201 BUTTON "&Conferma"  10 45 40 15 0x50010001
ITEM   202 BUTTON "&Annulla"   55 45 40 15 0x50010000
