# The barcode sheets (BARRE): a shop code and a number of labels, then
# "Conferma" (add them), "Fine" (close) and "Ricerca" (the article picker).
DIALOG 60 117 170 90
TITLE  "Codici a barre"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   -1  STATIC "Codice negozio:"  10  11  55 10 0x50000000
ITEM   101 EDIT   ""                 65  10  60 13 0x50810080
ITEM   -1  STATIC "N. etichette:"    10  36  45 10 0x50000000
ITEM   102 EDIT   ""                 65  35  20 13 0x50810082
ITEM   -1  STATIC ""                  0  63 170  1 0x50001000
ITEM   201 BUTTON "&Conferma"        10  70  40 15 0x50010000
ITEM   202 BUTTON "&Fine"            55  70  40 15 0x50010000
ITEM   203 BUTTON "&Ricerca"        100  70  40 15 0x50010000
