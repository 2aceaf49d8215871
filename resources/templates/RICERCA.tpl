# The article search (RICERCA): shop code, supplier code, text within the
# description and the brand, supplier, date range and the six type levels.
DIALOG 11 49 290 195
TITLE  "Ricerca"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   -1  STATIC   "Codice negozio:"     10  11  55 10 0x50000000
ITEM   101 EDIT     ""                    70  10  60 13 0x50810080
ITEM   -1  STATIC   "Codice fornitore:"  160  11  55 10 0x50000000
ITEM   102 EDIT     ""                   220  10  60 13 0x50810080
ITEM   -1  STATIC   "Descrizione:"        10  31  40 10 0x50000000
ITEM   103 EDIT     ""                    70  30 210 13 0x50810080
ITEM   -1  STATIC   "Marca:"              10  51  25 10 0x50000000
ITEM   104 EDIT     ""                    70  50 135 13 0x50810080
ITEM   -1  STATIC   "Fornitore:"          10  71  35 10 0x50000000
ITEM   105 COMBOBOX ""                    70  70 173 78 0x50210003
ITEM   -1  STATIC   "Data:"               10  91  20 10 0x50000000
ITEM   -1  STATIC   "dal"                 55  91  10 10 0x50000000
ITEM   112 EDIT     ""                    70  90  35 13 0x50810080
ITEM   -1  STATIC   "al"                 115  91  10 10 0x50000000
ITEM   113 EDIT     ""                   125  90  35 13 0x50810080
ITEM   -1  STATIC   "Tipi merceologici:"  10 116  60 10 0x50000000
ITEM   106 COMBOBOX ""                    10 130  80 78 0x50210003
ITEM   107 COMBOBOX ""                   105 130  80 78 0x50210003
ITEM   108 COMBOBOX ""                   200 130  80 78 0x50210003
ITEM   109 COMBOBOX ""                    10 145  80 78 0x50210003
ITEM   110 COMBOBOX ""                   105 145  80 78 0x50210003
ITEM   111 COMBOBOX ""                   200 145  80 78 0x50210003
ITEM   -1  STATIC   ""                     0 168 290  1 0x50001000
ITEM   201 BUTTON   "&Conferma"           10 175  40 15 0x50010000
ITEM   202 BUTTON   "&Annulla"            55 175  40 15 0x50010000
ITEM   203 BUTTON   "&Tutti"             100 175  40 15 0x50010000
