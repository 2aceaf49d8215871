# One expense note (VARIA): date, supplier, amount, the "Si" flag and the
# free text.
DIALOG 19 95 230 180
TITLE  "Varia"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   -1  STATIC   "Data:"        10  11  20 10 0x50000000
ITEM   101 EDIT     ""             45  10  35 13 0x50810080
ITEM   -1  STATIC   "Fornitore:"   10  36  35 10 0x50000000
ITEM   102 COMBOBOX ""             45  35 173 78 0x50210003
ITEM   -1  STATIC   "Importo:"     10  61  30 10 0x50000000
ITEM   103 EDIT     ""             45  60  45 13 0x50810082
# The check box is wider than its caption needs in the Windows font, so
# that "Si" shows whole beside the box in ours.
ITEM   104 BUTTON   "Si"          100  61  30 12 0x50010003
ITEM   -1  STATIC   "Note:"        10  86  20 10 0x50000000
ITEM   105 EDIT     ""             45  85 175 50 0x50A11004
ITEM   -1  STATIC   ""              0 153 230  1 0x50001000
ITEM   201 BUTTON   "&Conferma"    10 160  40 15 0x50010000
ITEM   202 BUTTON   "&Annulla"     55 160  40 15 0x50010000
