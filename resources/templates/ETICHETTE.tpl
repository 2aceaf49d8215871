# The label list (ETICHETTE): the rows of ETICHETT, a separator line, the
# six buttons and the total number of labels (never edited, no tab stop).
DIALOG 6 21 340 350
TITLE  "Lista etichette"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   101 TWBrowse ""            10  10 320 305 0x50B10000
ITEM   -1  STATIC   ""             0 322 340   1 0x50001000
ITEM   201 BUTTON   "&Chiudi"     10 330  35  15 0x50010000
ITEM   202 BUTTON   "&Aggiungi"   50 330  35  15 0x50010000
ITEM   203 BUTTON   "&Modifica"   90 330  35  15 0x50010000
ITEM   204 BUTTON   "&Elimina"   130 330  35  15 0x50010000
ITEM   205 BUTTON   "&Stampa"    170 330  35  15 0x50010000
ITEM   206 BUTTON   "&Barre"     210 330  35  15 0x50010000
ITEM   -1  STATIC   "Totale:"    285 331  20  10 0x50000000
ITEM   102 EDIT     ""           305 330  25  13 0x50800082
