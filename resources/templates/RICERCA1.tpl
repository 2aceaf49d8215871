# The article picker (RICERCA1): the articles in description order, a
# separator line and the four buttons.
DIALOG 6 21 310 350
TITLE  "Articoli"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   101 TWBrowse ""            10  10 290 305 0x50B10000
ITEM   -1  STATIC   ""             0 322 310   1 0x50001000
ITEM   201 BUTTON   "&Conferma"   10 330  40  15 0x50010000
ITEM   202 BUTTON   "&Annulla"    55 330  40  15 0x50010000
ITEM   203 BUTTON   "&Mostra"    100 330  40  15 0x50010000
ITEM   204 BUTTON   "&Ricerca"   145 330  40  15 0x50010000
