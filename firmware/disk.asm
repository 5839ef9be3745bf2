; Quodlin free firmware: the disk commands of the disk types (R, W, F, C). They drive the
; drives the way the disk ROM does: the order goes into the parameter block at $BDC0-$BDC5,
; then the drive routine of the low image is called at $08E6, which returns with C = 1 on
; failure and the status in $BDC6; the whole-disk copy takes its drives at $00FD and $00FE
; and is called at $0D0E, which returns on success or leaves through the disk error exit.
;
;   R drive track side sector addr   reads a sector (512 bytes) to addr
;   W drive track side sector addr   writes a sector from addr
;   F drive track side               formats a track side (fills it with $E5)
;   C                                copies the disk of drive 0 to drive 1
;
; Success shows OK; a failure DISK STATUS ss (40: write-protected, 80: no disk). The
; commands need the RAM up to $BEFF that only the disk types have; elsewhere they say so.

DSKCMD  = $08E6         ; the low image's drive routine
DSKCPY  = $0D0E         ; the low image's whole-disk copy
PBLOCK  = $BDC0         ; command, drive, track (bit 7: side 1), sector, buffer address
PBSTAT  = $BDC6         ; the status the drive routine leaves
FMTTRK  = $00C3         ; the track to format
FMTSIDE = $00C4         ; its side: 0 for side 1, any other value for side 0
CPYSRC  = $00FD         ; the copy's source drive
CPYDST  = $00FE         ; and its destination
RAMCTL  = $0014         ; bit 6 switches on the internal RAM at $0080-$00FF

; NEEDDSK: goes back to the prompt with "NO DISK DRIVES" unless RAM reaches $BEFF. Keeps B.
        code
NEEDDSK ldaa RAMTOP
        cmpa #$BE
        bne .no
        rts
.no     ldx #MSGNDD
        jmp ERRMSG

; DSKARG: reads "drive track side" into the parameter block. Uses A, B, X.
        code
DSKARG  jsr NEEDHEX
        stab PBLOCK+1
        jsr NEEDHEX
        stab PBLOCK+2
        jsr NEEDHEX
        stab TMP                ; the side: 0 or not
        rts

; R and W: the sector order, command 2 or 3.
        code
CMDR    ldaa #2
        bra DSKRW
CMDW    ldaa #3
DSKRW   staa PBLOCK
        jsr NEEDDSK
        jsr DSKARG
        tst TMP
        beq .side0
        ldaa PBLOCK+2
        oraa #$80
        staa PBLOCK+2
.side0  jsr NEEDHEX
        stab PBLOCK+3
        jsr NEEDHEX
        std PBLOCK+4
        jsr ENDARGS
        jmp DSKGO

; F: formats the track side, command 5, through the direct-page bytes.
        code
CMDF    jsr NEEDDSK
        jsr DSKARG
        jsr ENDARGS
        ldaa #5
        staa PBLOCK
        jsr DSKRAM
        ldaa PBLOCK+2
        staa FMTTRK
        clra                    ; side 1: 0
        tst TMP
        bne .1
        inca                    ; side 0: 1
.1      staa FMTSIDE
        ; fall into DSKGO

; DSKGO: calls the drive routine and shows its result.
DSKGO   jsr DSKCMD
        bcs .fail
        ldx #MSGDOK
        jmp PUTMSG
.fail   ldx #MSGDST
        jsr PUTMSG
        jsr LBINIT
        ldaa PBSTAT
        jsr LBHEX2
        jmp LBSHOW

; C: the whole-disk copy from drive 0 to drive 1; an error leaves through the disk error
;   exit, which shows its number.
        code
CMDC    jsr NEEDDSK
        jsr ENDARGS
        jsr DSKRAM
        clr CPYSRC
        ldaa #1
        staa CPYDST
        jsr DSKCPY
        ldx #MSGCPD
        jmp PUTMSG

; DSKRAM: switches on the internal RAM that holds the disk ROM's direct-page bytes. Uses A.
        code
DSKRAM  ldaa RAMCTL
        oraa #$40
        staa RAMCTL
        rts
