# The expense notes (VARIE): the record browse of the notes in date order,
# a separator line and the list's buttons.
DIALOG 6 21 330 350
TITLE  "Varie"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   101 TWBrowse ""            10  10 310 305 0x50B10000
ITEM   -1  STATIC   ""             0 322 330   1 0x50001000
ITEM   201 BUTTON   "&Chiudi"     10 330  40  15 0x50010000
ITEM   202 BUTTON   "&Aggiungi"   55 330  40  15 0x50010000
ITEM   203 BUTTON   "&Modifica"  100 330  40  15 0x50010000
ITEM   204 BUTTON   "&Elimina"   145 330  40  15 0x50010000
ITEM   205 BUTTON   "&Pulisci"   190 330  40  15 0x50010000
ITEM   206 BUTTON   "&Ricerca"   235 330  40  15 0x50010000
ITEM   207 BUTTON   "&Stampa"    280 330  40  15 0x50010000
