# One row of the label list (ETICHETTA), titled "Aggiungi" or "Modifica":
# shop code, description, brand, sale price, number of labels.
DIALOG 35 99 290 145
TITLE  ""
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   -1  STATIC "Codice negozio:"  10  11  55 10 0x50000000
ITEM   101 EDIT   ""                 70  10  60 13 0x50810080
ITEM   -1  STATIC "Descrizione:"     10  31  40 10 0x50000000
ITEM   102 EDIT   ""                 70  30 210 13 0x50810080
ITEM   -1  STATIC "Marca:"           10  51  25 10 0x50000000
ITEM   103 EDIT   ""                 70  50 135 13 0x50810080
ITEM   -1  STATIC "Prezzo vendita:"  10  71  55 10 0x50000000
ITEM   104 EDIT   ""                 70  70  35 13 0x50810082
ITEM   -1  STATIC "N. etichette:"    10  91  45 10 0x50000000
ITEM   105 EDIT   ""                 70  90  20 13 0x50810082
ITEM   -1  STATIC ""                  0 118 290  1 0x50001000
ITEM   201 BUTTON "&Conferma"        10 125  40 15 0x50010000
ITEM   202 BUTTON "&Annulla"         55 125  40 15 0x50010000
