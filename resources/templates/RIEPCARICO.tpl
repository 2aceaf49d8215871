# The carico summary's dialog: the period and the supplier.
DIALOG 40 87 225 85
TITLE  "Riepilogo carico"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   -1  STATIC   "Periodo:"    10 11  30 10 0x50000000
ITEM   -1  STATIC   "dal"         45 11  10 10 0x50000000
ITEM   101 EDIT     ""            60 10  35 13 0x50810080
ITEM   -1  STATIC   "al"         105 11  10 10 0x50000000
ITEM   102 EDIT     ""           120 10  35 13 0x50810080
ITEM   -1  STATIC   "Fornitore:"  10 31  35 10 0x50000000
ITEM   103 COMBOBOX ""            45 30 170 78 0x50210003
ITEM   -1  STATIC   ""             0 58 225  1 0x50001000
ITEM   201 BUTTON   "&Conferma"   10 65  40 15 0x50010000
ITEM   202 BUTTON   "&Annulla"    55 65  40 15 0x50010000
