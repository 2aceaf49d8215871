# The article editor (ARTICOLO): codes, description, brand, supplier,
# prices, stock, date and the six merchandise types, then Conferma and
# Annulla under a separator line. The title ("Aggiungi" or "Modifica") is
# given by the form.
DIALOG 8 21 300 235
TITLE  ""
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
ITEM   105 COMBOBOX ""                    70  70 173 78 0x50210003
ITEM   -1  STATIC   "Prezzo acquisto:"    10  91  55 10 0x50000000
ITEM   106 EDIT     ""                    70  90  35 13 0x50810082
ITEM   -1  STATIC   "Prezzo vendita:"    140  91  55 10 0x50000000
ITEM   107 EDIT     ""                   195  90  35 13 0x50810082
ITEM   -1  STATIC   "Scorta minima:"      10 111  50 10 0x50000000
ITEM   108 EDIT     ""                    70 110  20 13 0x50810082
ITEM   -1  STATIC   "Giacenza:"          140 111  35 10 0x50000000
ITEM   109 EDIT     ""                   195 110  20 13 0x50810082
ITEM   -1  STATIC   "Data:"               10 131  20 10 0x50000000
ITEM   116 EDIT     ""                    70 130  35 13 0x50810080
ITEM   -1  STATIC   "Tipi merceologici:"  10 156  60 10 0x50000000
ITEM   110 COMBOBOX ""                    10 170  80 78 0x50210003
ITEM   111 COMBOBOX ""                   105 170  80 78 0x50210003
ITEM   112 COMBOBOX ""                   200 170  80 78 0x50210003
ITEM   113 COMBOBOX ""                    10 185  80 78 0x50210003
ITEM   114 COMBOBOX ""                   105 185  80 78 0x50210003
ITEM   115 COMBOBOX ""                   200 185  80 78 0x50210003
ITEM   -1  STATIC   ""                     0 208 300  1 0x50001000
ITEM   201 BUTTON   "&Conferma"           10 215  40 15 0x50010000
ITEM   202 BUTTON   "&Annulla"            55 215  40 15 0x50010000
