; Quodlin free firmware: texts and key tables.
;
; Every text the monitor shows exists in French and in English. A message is a pair of
; string addresses, French first (PUTMSG picks one by LAYOUT); strings end with 0 and
; carry their own carriage returns. Lines stay under 32 characters so that none wraps.

; The banner, shown at reset in both languages.
BANNER  asc "MICROLOGICIEL LIBRE DE QUODLIN\r"
        asc "ROM BASIC INTROUVABLE.\r"
        asc "QUODLIN FREE FIRMWARE\r"
        asc "BASIC ROM NOT FOUND.\r"
        asc "\r"
        asc "? = AIDE / HELP\r\0"

MSGERR  dw FRERR, ENERR
FRERR   asc "ERREUR\r\0"
ENERR   asc "ERROR\r\0"

MSGNT   dw FRNT, ENNT
FRNT    asc "PAS DE CASSETTE (REMBOBINER ?)\r\0"
ENNT    asc "NO TAPE (OR REWIND IT)\r\0"

MSGNWR  dw FRNWR, ENNWR
FRNWR   asc "PAS DE CASSETTE OU PROTEGEE\r\0"
ENNWR   asc "NO TAPE OR WRITE-PROTECTED\r\0"

MSGNF   dw FRNF, ENNF
FRNF    asc "FICHIER INTROUVABLE\r\0"
ENNF    asc "FILE NOT FOUND\r\0"

MSGEOT  dw FREOT, ENEOT
FREOT   asc "FIN DE LA CASSETTE\r\0"
ENEOT   asc "END OF TAPE\r\0"

MSGBAD  dw FRBAD, ENBAD
FRBAD   asc "ERREUR DE LECTURE\r\0"
ENBAD   asc "READ ERROR\r\0"

MSGNMC  dw FRNMC, ENNMC
FRNMC   asc "PAS DU CODE MACHINE\r\0"
ENNMC   asc "NOT MACHINE CODE\r\0"

MSGAREA dw FRAREA, ENAREA
FRAREA  asc "ZONE DU MONITEUR (4200-43FF)\r\0"
ENAREA  asc "MONITOR AREA (4200-43FF)\r\0"

MSGFND  dw FRFND, ENFND
FRFND   asc "TROUVE: \0"
ENFND   asc "FOUND: \0"

MSGLDD  dw FRLDD, ENLDD
FRLDD   asc "CHARGE \0"
ENLDD   asc "LOADED \0"

MSGSAV  dw FRSAV, ENSAV
FRSAV   asc "SAUVE: \0"
ENSAV   asc "SAVED: \0"

MSGPRT  dw FRPRT, ENPRT
FRPRT   asc "IMPRIME\r\0"
ENPRT   asc "PRINTED\r\0"

MSGKEYS dw FRKEYS, ENKEYS
FRKEYS  asc "CLAVIER ALICE (AZERTY)\r\0"
ENKEYS  asc "MC-10 KEYBOARD (QWERTY)\r\0"

MSGDSK  dw FRDSK, ENDSK
FRDSK   asc "ERREUR DISQUE \0"
ENDSK   asc "DISK ERROR \0"

MSGNDD  dw FRNDD, ENNDD
FRNDD   asc "PAS DE LECTEURS DE DISQUETTE\r\0"
ENNDD   asc "NO DISK DRIVES\r\0"

MSGDOK  dw FRDOK, ENDOK
FRDOK   asc "OK\r\0"
ENDOK   asc "OK\r\0"

MSGDST  dw FRDST, ENDST
FRDST   asc "ETAT DISQUE \0"
ENDST   asc "DISK STATUS \0"

MSGCPD  dw FRCPD, ENCPD
FRCPD   asc "DISQUE 0 COPIE SUR 1\r\0"
ENCPD   asc "DISK 0 COPIED TO 1\r\0"

MSGFREE dw FRFREE, ENFREE
FRFREE  asc "RAM LIBRE: \0"
ENFREE  asc "FREE RAM: \0"

; The help screen: 14 lines, then the free RAM line, then the prompt: one screen.
MSGHELP dw FRHELP, ENHELP
FRHELP  asc "MONITEUR - NOMBRES EN HEXA\r"
        asc "D [ADR]     VOIR 64 OCTETS\r"
        asc "M ADR OC..  MODIFIER\r"
        asc "G [ADR]     LANCER (RETOUR PAR\r"
        asc "            RTS OU SWI)\r"
        asc "L [NOM]     CHARGER (CASSETTE)\r"
        asc "S DEB FIN EXEC [NOM]\r"
        asc "            SAUVER (CASSETTE)\r"
        asc "T           LISTER LA CASSETTE\r"
        asc "P DEB [FIN] IMPRIMER\r"
        asc "K           CLAVIER ALICE/MC-10\r"
        asc "?           CETTE AIDE\r"
        asc "SHIFT: 2E SIGNE  <: EFFACER\r"
        asc "BREAK: ANNULER LA LIGNE\r\0"
ENHELP  asc "MONITOR - NUMBERS IN HEX\r"
        asc "D [ADDR]    SHOW 64 BYTES\r"
        asc "M ADDR BB.. CHANGE BYTES\r"
        asc "G [ADDR]    RUN (BACK BY RTS\r"
        asc "            OR SWI)\r"
        asc "L [NAME]    LOAD FROM TAPE\r"
        asc "S FROM TO EXEC [NAME]\r"
        asc "            SAVE TO TAPE\r"
        asc "T           LIST THE TAPE\r"
        asc "P FROM [TO] PRINT A DUMP\r"
        asc "K           MC-10/ALICE KEYS\r"
        asc "?           THIS HELP\r"
        asc "SHIFT: 2ND SIGN  <: RUB OUT\r"
        asc "BREAK: CANCEL THE LINE\r\0"

; Pieces of lines, the same in both languages.
TXTPC   asc "PC=\0"
TXTA    asc " A=\0"
TXTB    asc " B=\0"
TXTX    asc " X=\0"
TXTCC   asc " CC=\0"
TXTEXEC asc " EXEC \0"
TXTBAS  asc "BASIC \0"
TXTDAT  asc "DATA  \0"
TXTCOD  asc "CODE  \0"
TXTUNK  asc "????  \0"
TXTQRY  asc " ?\0"

; ---------------------------------------------------------------------------------------
; Key tables: for each key code, row * 8 + column of the matrix, the character without
; Shift and with Shift; 0 for no character. 13 is Enter, 3 Break, 8 the left arrow (rub
; out). The two machines differ only in the legends of seven keys (codes 1, 13, 17, 23,
; 26, 43, 47); a key carries the same second sign on both, whichever its place.
MC10KEYS = *
        db '@','@', 'A','A', 'B','B', 'C','C', 'D','D', 'E','E', 'F','F', 'G','G'
        db 'H','H', 'I','I', 'J','J', 'K','K', 'L','L', 'M','M', 'N','N', 'O','O'
        db 'P','P', 'Q','Q', 'R','R', 'S','S', 'T','T', 'U','U', 'V','V', 'W','W'
        db 'X','X', 'Y','Y', 'Z','Z', 0,0,     0,0,     0,0,     13,13,   ' ',' '
        db '0','0', '1','!', '2','"', '3','#', '4','$', '5','%', '6','&', '7',$27
        db '8','(', '9',')', ':','*', ';','+', ',','<', '-','=', '.','>', '/','?'
        db 0,0,     0,0,     3,3,     8,8,     0,0,     0,0,     0,0,     0,0
ALICEKEYS = *
        db '@','@', 'Q','Q', 'B','B', 'C','C', 'D','D', 'E','E', 'F','F', 'G','G'
        db 'H','H', 'I','I', 'J','J', 'K','K', 'L','L', '/','?', 'N','N', 'O','O'
        db 'P','P', 'A','A', 'R','R', 'S','S', 'T','T', 'U','U', 'V','V', 'Z','Z'
        db 'X','X', 'Y','Y', 'W','W', 0,0,     0,0,     0,0,     13,13,   ' ',' '
        db '0','0', '1','!', '2','"', '3','#', '4','$', '5','%', '6','&', '7',$27
        db '8','(', '9',')', ':','*', 'M','M', ',','<', '-','=', '.','>', ';','+'
        db 0,0,     0,0,     3,3,     8,8,     0,0,     0,0,     0,0,     0,0
KEYSEND = *
        if KEYSEND-ALICEKEYS != 112
        fail "a key table must have 56 keys"
        endc
        if ALICEKEYS-MC10KEYS != 112
        fail "a key table must have 56 keys"
        endc
