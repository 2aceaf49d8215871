# The search of the expense notes (RICVAR): period, supplier and the "Si"
# flag; "Tutti" drops the search.
DIALOG 22 97 235 110
TITLE  "Ricerca"
STYLE  0x80C80080
FONT   "MS Sans Serif" 8
ITEM   -1  STATIC   "Periodo:"     10 11  30 10 0x50000000
ITEM   -1  STATIC   "dal"          50 11  10 10 0x50000000
ITEM   101 EDIT     ""             65 10  35 13 0x50810080
ITEM   -1  STATIC   "al"          110 11  10 10 0x50000000
ITEM   102 EDIT     ""            120 10  35 13 0x50810080
ITEM   -1  STATIC   "Fornitore:"   10 36  35 10 0x50000000
ITEM   103 COMBOBOX ""             50 35 173 78 0x50210003
ITEM   -1  STATIC   "Tipo:"        10 61  20 10 0x50000000
ITEM   104 BUTTON   "Tutti"        49 59  30 12 0x50030009
ITEM   105 BUTTON   "Si"           84 59  20 12 0x50000009
ITEM   106 BUTTON   "No"          114 59  20 12 0x50000009
ITEM   -1  STATIC   ""              0 83 235  1 0x50001000
ITEM   201 BUTTON   "&Conferma"    10 90  40 15 0x50010000
ITEM   202 BUTTON   "&Annulla"     55 90  40 15 0x50010000
ITEM   203 BUTTON   "&Tutti"      100 90  40 15 0x50010000
