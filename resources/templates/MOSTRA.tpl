# The detail view of one article (MOSTRA): read-only fields and "Chiudi".
# The purchase price and the date are not shown.
DIALOG 8 21 300 215
TITLE  "Mostra"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   -1  STATIC   "Codice negozio:"     10  11  55 10 0x50000000
ITEM   101 EDIT     ""                    70  10  60 13 0x50810080
ITEM   -1  STATIC   "Codice fornitore:"  160  11  55 10 0x50000000
ITEM   102 EDIT     ""                   220  10  70 13 0x50810080
ITEM   -1  STATIC   "Descrizione:"        10  31  40 10 0x50000000
ITEM   103 EDIT     ""                    70  30 210 13 0x50810080
ITEM   -1  STATIC   "Marca:"              10  51  25 10 0x50000000
ITEM   104 EDIT     ""                    70  50 135 13 0x50810080
ITEM   -1  STATIC   "Fornitore:"          10  71  35 10 0x50000000
ITEM   105 EDIT     ""                    70  70 160 13 0x50810080
ITEM   -1  STATIC   "Prezzo vendita:"    140  91  55 10 0x50000000
ITEM   107 EDIT     ""                   195  90  35 13 0x50810082
ITEM   -1  STATIC   "Scorta minima:"      10 111  50 10 0x50000000
ITEM   108 EDIT     ""                    70 110  20 13 0x50810082
ITEM   -1  STATIC   "Giacenza:"          140 111  35 10 0x50000000
ITEM   109 EDIT     ""                   195 110  20 13 0x50810082
ITEM   -1  STATIC   "Tipi merceologici:"  10 136  60 10 0x50000000
ITEM   110 EDIT     ""                    10 150  70 13 0x50810080
ITEM   111 EDIT     ""                   105 150  70 13 0x50810080
ITEM   112 EDIT     ""                   200 150  70 13 0x50810080
ITEM   113 EDIT     ""                    10 165  70 13 0x50810080
ITEM   114 EDIT     ""                   105 165  70 13 0x50810080
ITEM   115 EDIT     ""                   200 165  70 13 0x50810080
ITEM   -1  STATIC   ""                     0 188 300  1 0x50001000
ITEM   201 BUTTON   "&Chiudi"             10 195  40 15 0x50010000
