# The preview's "Stampa": the printer, the pages (all, the one shown or a
# range), the number of copies, "Conferma" (the default button) and "Annulla".
DIALOG 55 37 235 150
TITLE  "Stampa"
STYLE  0x80C80080
FONT   "Segoe UI" 9
ITEM   -1  BUTTON   "Stampante"              10  10 165 40 0x50000007
ITEM   101 COMBOBOX ""                       20  25 145 85 0x50210003
ITEM   -1  BUTTON   "Intervallo di stampa"   10  55 165 85 0x50000007
ITEM   102 BUTTON   "Tutte"                  20  70  85 12 0x50030009
ITEM   103 BUTTON   "Pagina corrente"        20  85  85 12 0x50000009
ITEM   104 BUTTON   "Selezione"              20 100  85 12 0x50000009
ITEM   -1  STATIC   "da"                     20 121  10 10 0x50000000
ITEM   105 EDIT     ""                       35 120  25 13 0x50810082
ITEM   -1  STATIC   "a"                      70 121   5 10 0x50000000
ITEM   106 EDIT     ""                       80 120  25 13 0x50810082
ITEM   -1  STATIC   "Copie:"                120 121  20 10 0x50000000
ITEM   107 EDIT     ""                      140 120  25 13 0x50810082
ITEM   201 BUTTON   "&Conferma"             185  15  40 15 0x50010001
ITEM   202 BUTTON   "&Annulla"              185  35  40 15 0x50010000
